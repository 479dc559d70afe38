/*
 * Changes a query in place as sources are added, joined or removed and fields are ticked, working
 * on token runs rather than on SQL text. Sources are addressed by their position in the FROM list,
 * so an edit that moves or removes one makes positions and links read before it stale. ON
 * conditions are cut into AND terms by terms(), changed as a list and put back by joined(); a
 * QbLink holds a position in that list. A source with a comma join starts a chain, and link()
 * moves a whole chain where it ties its first source to an earlier chain.
 */
#include "objects/querybuilder/QbQueryEdits.h"

#include <QHash>
#include <QPair>
#include <QSet>

namespace {

SqlToken symbol(char c, bool spaceBefore = false)
{
    SqlToken t;
    t.kind = SqlToken::Symbol;
    t.text = QString(QLatin1Char(c));
    t.spaceBefore = spaceBefore;
    return t;
}

SqlToken word(const char* text)
{
    SqlToken t;
    t.kind = SqlToken::Word;
    t.text = QString::fromLatin1(text);
    t.spaceBefore = true;
    return t;
}

}  // namespace

// A relation names its child as the project does, unquoted: it matches the
// object whose name is the same apart from quotes.
bool QbQueryEdits::sameObjectName(const QString& a, const QString& b) const
{
    const SqlToken x = QbNameToken(m_type, a);
    const SqlToken y = QbNameToken(m_type, b);
    // Either test is enough: where the dialect's own comparison fails, the spellings without
    // quotes are compared regardless of case.
    return QbSameName(m_type, x, y) || SqlTokenizer::unquoted(x).compare(SqlTokenizer::unquoted(y), Qt::CaseInsensitive) == 0;
}

const QbMetaObject* QbQueryEdits::objectOf(int source) const
{
    // A failed lookup gives -1, which ends here as null instead of reaching at().
    if (source < 0 || source >= m_query.sources.size())
        return nullptr;
    const QbSource& s = m_query.sources.at(source);
    return m_metadata.find(m_type, s.schema, s.name);
}

// Builds the three tokens reference, dot, field, the shape that refersTo() and links() look for.
// The position must be valid, as it is not checked here.
QbRun QbQueryEdits::fieldRun(int source, const QString& field) const
{
    SqlToken reference = m_query.sources.at(source).reference();
    // In the FROM clause an alias usually follows a blank; here the reference opens the run, so
    // the blank is dropped.
    reference.spaceBefore = false;
    return QbRun{reference, symbol('.'), QbNameToken(m_type, field)};
}

// Only a plain field matches: x.f by its qualifier, or f alone. A longer run such as a.x + 1 or
// s.t.f fails both size tests.
bool QbQueryEdits::refersTo(const QbRun& run, int source, const QString& field) const
{
    const SqlToken fieldToken = QbNameToken(m_type, field);
    if (run.size() == 3 && run.at(1).isSymbol('.'))
        return m_query.sourceIndexOf(run.at(0), m_type) == source && QbSameName(m_type, run.at(2), fieldToken);
    if (run.size() != 1 || !QbSameName(m_type, run.at(0), fieldToken))
        return false;
    int owners = 0;  // a bare field name counts only where one source has it
    for (int i = 0; i < m_query.sources.size(); ++i)
        if (const QbMetaObject* o = objectOf(i))
            for (const QbMetaField& f : o->fields)
                if (QbSameName(m_type, QbNameToken(m_type, f.name), fieldToken)) {
                    ++owners;
                    // One hit settles this source, so each source adds at most one owner.
                    break;
                }
    // A bare id that two sources have gives 2 owners, is ambiguous and matches neither. Sources
    // without a metadata object are not counted.
    return owners == 1 && objectOf(source) != nullptr;
}

// Cuts a condition where AND stands outside parentheses, dropping that AND: a.x = b.y AND (c OR d
// AND e) gives two runs, the second with its brackets whole. An empty condition gives an empty
// list.
QVector<QbRun> QbQueryEdits::terms(const QbRun& condition) const
{
    // Starting with one empty run keeps out.last() valid; it is taken off at the end if nothing
    // was put in it.
    QVector<QbRun> out(1);
    int depth = 0;
    for (const SqlToken& t : condition) {
        if (t.isSymbol('('))
            ++depth;
        else if (t.isSymbol(')'))
            --depth;
        if (depth == 0 && t.isWord("AND") && !out.last().isEmpty()) {
            out.append(QbRun());
            continue;
        }
        out.last() << t;
    }
    if (out.last().isEmpty())
        out.removeLast();
    return out;
}

// Puts terms back together with AND between them. No part after the first may be empty, because
// its first token is changed; terms() returns no empty runs.
QbRun QbQueryEdits::joined(const QVector<QbRun>& parts) const
{
    QbRun out;
    for (QbRun part : parts) {
        if (!out.isEmpty()) {
            out << word("AND");
            // The writer puts a blank only where spaceBefore is set, so without this a term could
            // run into the AND before it. The part is a copy, so the caller's run keeps its
            // spacing.
            part.first().spaceBefore = true;
        }
        out += part;
    }
    return out;
}

// Reads the join lines out of the conditions anew on each call. Terms of another shape give no
// line but still count in k, so a link's term stays a valid index into what terms() returns.
QVector<QbLink> QbQueryEdits::links() const
{
    QVector<QbLink> out;
    for (int i = 1; i < m_query.sources.size(); ++i) {
        const QbSource& s = m_query.sources.at(i);
        if (s.join == QbJoinType::Comma || s.join == QbJoinType::Cross)
            continue;
        const QVector<QbRun> parts = terms(s.condition);
        for (int k = 0; k < parts.size(); ++k) {
            const QbRun& t = parts.at(k);
            // The seven tokens of a.x = b.y have their dots at 1 and 5 and the equals sign at 3;
            // a.x > b.y or a.x = 5 is passed over.
            if (t.size() != 7 || !t.at(1).isSymbol('.') || !t.at(3).isSymbol('=') || !t.at(5).isSymbol('.'))
                continue;
            const int a = m_query.sourceIndexOf(t.at(0), m_type);
            const int b = m_query.sourceIndexOf(t.at(4), m_type);
            if (a < 0 || b < 0 || !t.at(2).isName() || !t.at(6).isName())
                continue;
            out << QbLink{i, k, a, SqlTokenizer::unquoted(t.at(2)), b, SqlTokenizer::unquoted(t.at(6))};
        }
    }
    return out;
}

int QbQueryEdits::chainStart(int source) const
{
    while (source > 0 && m_query.sources.at(source).join != QbJoinType::Comma)
        --source;
    return source;
}

// The last source of the chain this one belongs to. In "a, b JOIN c JOIN d", chainEnd(1) is 3 and
// chainEnd(0) is 0.
int QbQueryEdits::chainEnd(int source) const
{
    while (source + 1 < m_query.sources.size() && m_query.sources.at(source + 1).join != QbJoinType::Comma)
        ++source;
    return source;
}

// Moves a chain forward in the list and returns its new first position. The chain must stand
// behind `after`, or taking it out would shift the place it goes to. For "a, b, c JOIN d", moving
// the chain at 2 after 0 gives "a, c JOIN d, b" and returns 1.
int QbQueryEdits::moveChainAfter(int chainFirst, int after)
{
    const int last = chainEnd(chainFirst);
    const QVector<QbSource> chain = m_query.sources.mid(chainFirst, last - chainFirst + 1);
    m_query.sources.remove(chainFirst, chain.size());
    for (int i = 0; i < chain.size(); ++i)
        m_query.sources.insert(after + 1 + i, chain.at(i));
    return after + 1;
}

int QbQueryEdits::addObject(const QbMetaObject& object)
{
    QbSource source;
    source.name = QbNameToken(m_type, object.name);
    if (!object.schema.isEmpty())
        source.schema = QbNameToken(m_type, object.schema);
    // Quotes come off first so that the number becomes part of the name instead of following a
    // closing quote.
    const QString bare = SqlTokenizer::unquoted(source.name);
    // Setting the alias changes what reference() returns, so each round tests the next candidate:
    // with Orders and Orders1 taken, the new source ends up as Orders2.
    for (int n = 1; m_query.sourceIndexOf(source.reference(), m_type) >= 0; ++n)
        source.alias = QbNameToken(m_type, bare + QString::number(n));
    m_query.sources << source;
    const int added = m_query.sources.size() - 1;

    // The first object already there that a relation joins it to.
    for (int other = 0; other < added; ++other) {
        const QbMetaObject* existing = objectOf(other);
        if (!existing)
            continue;
        auto pairs = [&](const QbMetaObject& master, const QbMetaObject& child, int masterSource, int childSource) {
            for (const QbMetaRelation& r : master.relations) {
                if (!sameObjectName(r.childName, child.name))
                    continue;
                for (int k = 0; k < qMin(r.keyFields.size(), r.childFields.size()); ++k)
                    link(masterSource, r.keyFields.at(k), childSource, r.childFields.at(k));
                return true;
            }
            return false;
        };
        const int self = m_query.sourceIndexOf(source.reference(), m_type);
        // The relation is tried with the existing object as master, then with the new one.
        // Stopping at the first hit ties the new source to one object only.
        if (pairs(*existing, object, other, self) || pairs(object, *existing, self, other))
            break;
    }
    // link() may have moved the new source forward, so it is found again by its reference, which
    // the alias loop made unique.
    return m_query.sourceIndexOf(source.reference(), m_type);
}

void QbQueryEdits::removeSource(int source)
{
    const SqlToken reference = m_query.sources.at(source).reference();
    auto mentions = [&](const QbRun& run) {
        for (int i = 0; i + 1 < run.size(); ++i)
            if (run.at(i + 1).isSymbol('.') && QbSameName(m_type, run.at(i), reference))
                return true;
        return false;
    };
    // Going backwards keeps the positions still to be visited unchanged when a column is removed.
    for (int i = m_query.columns.size() - 1; i >= 0; --i)
        if (mentions(m_query.columns.at(i).expression))
            m_query.columns.remove(i);
    for (int i = 0; i < m_query.sources.size(); ++i) {
        QbSource& s = m_query.sources[i];
        if (i == source || s.condition.isEmpty())
            continue;
        QVector<QbRun> kept;
        for (const QbRun& t : terms(s.condition))
            if (!mentions(t))
                kept << t;
        s.condition = joined(kept);
        // An inner or outer join would be written with an ON and nothing after it. If b goes from
        // "a JOIN b ON a.x = b.x JOIN c ON b.y = c.y", c loses its only term and becomes a cross
        // join.
        if (kept.isEmpty())
            s.join = QbJoinType::Cross;
    }
    m_query.sources.remove(source);
    if (!m_query.sources.isEmpty()) {
        // The source that is now first has nothing before it to join, so its join and any
        // condition left are reset.
        m_query.sources.first().join = QbJoinType::Comma;
        m_query.sources.first().condition.clear();
    }
}

void QbQueryEdits::link(int sourceA, const QString& fieldA, int sourceB, const QString& fieldB)
{
    if (sourceA == sourceB || sourceA < 0 || sourceB < 0)
        return;
    int earlier = qMin(sourceA, sourceB);
    int later = qMax(sourceA, sourceB);
    // The earlier source is written on the left whichever end the caller names first. Linking the
    // same two fields from either side therefore gives the same tokens, and the duplicate test
    // below finds them.
    const QString earlierField = sourceA < sourceB ? fieldA : fieldB;
    const QString laterField = sourceA < sourceB ? fieldB : fieldA;
    // An ON condition sees only its own chain of joins: a source that starts
    // a chain of its own moves, with its chain, behind the earlier one's.
    if (m_query.sources.at(later).join == QbJoinType::Comma && chainEnd(earlier) != later - 1)
        later = moveChainAfter(later, chainEnd(earlier));
    QbRun term = fieldRun(earlier, earlierField);
    term << symbol('=', true);
    QbRun right = fieldRun(later, laterField);
    right.first().spaceBefore = true;
    term += right;
    QbSource& s = m_query.sources[later];
    // These two kinds carry no condition, so the equality becomes the whole ON clause of a new
    // inner join. A source already joined keeps its join type and gains one more AND term.
    if (s.join == QbJoinType::Comma || s.join == QbJoinType::Cross) {
        s.join = QbJoinType::Inner;
        s.condition = term;
    } else {
        QVector<QbRun> parts = terms(s.condition);
        for (const QbRun& existing : parts)
            if (QbSameRun(existing, term))
                return;
        parts << term;
        s.condition = joined(parts);
    }
}

// The link must come from links() on the query as it is now. Its source is used unchecked, and
// taking out term 0 turns the former term 1 into term 0.
void QbQueryEdits::removeLink(const QbLink& link)
{
    QbSource& s = m_query.sources[link.source];
    QVector<QbRun> parts = terms(s.condition);
    if (link.term < 0 || link.term >= parts.size())
        return;
    parts.remove(link.term);
    s.condition = joined(parts);
    if (parts.isEmpty())
        s.join = QbJoinType::Cross;  // keeps later joins' conditions in scope, unlike a comma
}

void QbQueryEdits::setJoin(int source, QbJoinType join)
{
    // The first source has nothing to join to, and a source without a condition would get a join
    // with an empty ON.
    if (source > 0 && source < m_query.sources.size() && !m_query.sources.at(source).condition.isEmpty())
        m_query.sources[source].join = join;
}

bool QbQueryEdits::isOutput(int source, const QString& field) const
{
    // SUM(a.x) or a.x AS total is a column of its own and does not count as the plain field.
    for (const QbColumn& c : m_query.columns)
        if (c.output && c.aggregate.isEmpty() && c.alias.kind == SqlToken::End && refersTo(c.expression, source, field))
            return true;
    return false;
}

// Gives the answers of isOutput() without going through all columns again for each field: columns
// and fields are reduced to name keys, which are then looked up in sets.
QVector<QVector<bool>> QbQueryEdits::outputFields() const
{
    // Each column is read once: a qualified field by its source, a bare one by its name.
    QHash<QString, int> sourceByKey;  // the first source a qualifier names, as sourceIndexOf finds it
    // Runs from last to first so that the earliest source overwrites later ones of the same name,
    // as with sourceIndexOf().
    for (int i = int(m_query.sources.size()) - 1; i >= 0; --i) {
        const QString key = QbNameKey(m_type, m_query.sources.at(i).reference());
        if (!key.isNull())
            sourceByKey.insert(key, i);
    }
    QVector<QSet<QString>> qualified(m_query.sources.size());  // by source
    QSet<QString> bare;
    for (const QbColumn& c : m_query.columns) {
        if (!c.output || !c.aggregate.isEmpty() || c.alias.kind != SqlToken::End)
            continue;
        const QbRun& run = c.expression;
        if (run.size() == 3 && run.at(1).isSymbol('.') && run.at(2).isName()) {
            const int source = sourceByKey.value(QbNameKey(m_type, run.at(0)), -1);  // a null key finds none
            if (source >= 0)
                qualified[source].insert(QbNameKey(m_type, run.at(2)));
        } else if (run.size() == 1 && run.at(0).isName()) {
            bare.insert(QbNameKey(m_type, run.at(0)));
        }
    }
    QVector<QStringList> keys(m_query.sources.size());
    for (int i = 0; i < m_query.sources.size(); ++i)
        if (const QbMetaObject* object = objectOf(i))
            keys[i] = object->fieldKeys(m_type);
    // A bare name stands for a field of the one source that has a field of that name.
    struct Owners {
        int count = 0;
        int lastSource = -1;
    };
    QHash<QString, Owners> owners;
    for (int i = 0; i < keys.size() && !bare.isEmpty(); ++i)
        for (const QString& key : std::as_const(keys[i]))
            if (bare.contains(key)) {
                Owners& o = owners[key];
                // A key met twice in one object still counts as one owner, matching the break in
                // refersTo().
                if (o.lastSource != i) {
                    o.lastSource = i;
                    ++o.count;
                }
            }
    QVector<QVector<bool>> out(m_query.sources.size());
    for (int i = 0; i < keys.size(); ++i) {
        out[i].reserve(keys.at(i).size());
        // Only names that occur bare among the columns enter owners, so for others the default
        // count of 0 gives false. A bare id found in two sources has count 2 and ticks neither.
        for (const QString& key : std::as_const(keys[i]))
            out[i] << (qualified.at(i).contains(key) || owners.value(key).count == 1);
    }
    return out;
}

void QbQueryEdits::setOutput(int source, const QString& field, bool output)
{
    if (output) {
        if (!isOutput(source, field)) {
            QbColumn column;
            column.expression = fieldRun(source, field);
            m_query.columns << column;
        }
        return;
    }
    // The same field may stand in several columns, qualified or bare, so the loop goes through all
    // of them, backwards because it removes as it goes.
    for (int i = m_query.columns.size() - 1; i >= 0; --i) {
        QbColumn& c = m_query.columns[i];
        if (!c.output || !c.aggregate.isEmpty() || c.alias.kind != SqlToken::End || !refersTo(c.expression, source, field))
            continue;
        if (c.grouping || c.sortOrder > 0)
            c.output = false;  // still sorted or grouped by
        else
            m_query.columns.remove(i);
    }
}
