/*
 * Turns the text of one SELECT into a QbQuery in a single pass over its tokens, never stepping
 * back. The clauses are read in their fixed order, and each expression is kept as a run of tokens,
 * taken apart only for an alias or an outer aggregate. Columns are read first because GROUP BY and
 * ORDER BY mark those rows or append hidden ones. Whatever the builder cannot hold throws
 * ParseFailure, which ends the pass and becomes the caller's error with its position.
 */
#include "objects/querybuilder/QbParser.h"

#include "objects/querybuilder/QbKeywords.h"

#include <QSet>
#include <QStringList>

namespace {

// Holds a copy of the token, since the Reader and its token list are gone by the time the failure
// is caught.
struct ParseFailure
{
    QString message;
    SqlToken token;
};

QSet<QString> wordSet(const char* words)
{
    // The words must be in upper case, as lookups convert the token first. Exactly one space parts
    // them: where a list runs over several literals, the space at the end of a literal keeps two
    // words from merging.
    const QStringList list = QString::fromLatin1(words).split(QLatin1Char(' '));
    return QSet<QString>(list.begin(), list.end());
}

// Words that end an expression at bracket depth 0.
const QSet<QString>& clauseWords()
{
    static const QSet<QString> words = wordSet(
        "FROM WHERE GROUP HAVING ORDER UNION INTERSECT EXCEPT MINUS LIMIT OFFSET FETCH FOR INTO WINDOW "
        "JOIN INNER LEFT RIGHT CROSS FULL NATURAL STRAIGHT_JOIN USING ON PROCEDURE LOCK SELECT");
    return words;
}

// Keywords after which a word is an alias of the expression they end.
const QSet<QString>& valueWords()
{
    static const QSet<QString> words = wordSet(
        "NULL TRUE FALSE END CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP LOCALTIME LOCALTIMESTAMP USER "
        "CURRENT_USER SESSION_USER");
    return words;
}

const QSet<QString>& aggregates()
{
    // Only these functions are split from their argument; a call of another function stays whole
    // in the expression.
    static const QSet<QString> words = wordSet("COUNT SUM AVG MIN MAX");
    return words;
}

// Reads one statement once: the position only moves forward and is not reset, so each parse needs
// a new Reader.
class Reader
{
public:
    Reader(TqbType type, const QString& sql) : m_type(type), m_tokens(SqlTokenizer(QbSyntax(type)).tokenize(sql)) {}

    QbQuery query()
    {
        QbQuery q;
        expectWord("SELECT", "SELECT expected");
        if (at().isWord("TOP"))
            fail("TOP is not supported by the query builder");
        if (at().isWord("DISTINCT")) {
            q.distinct = true;
            ++m_pos;
        } else if (at().isWord("ALL")) {
            // ALL is the default in SQL, so it is skipped and not recorded.
            ++m_pos;
        }
        items(q);
        expectWord("FROM", "FROM expected");
        from(q);
        if (takeWord("WHERE"))
            q.where = expression("Condition expected after WHERE");
        if (takeWords("GROUP", "BY"))
            groupBy(q);
        if (takeWord("HAVING"))
            q.having = expression("Condition expected after HAVING");
        if (takeWords("ORDER", "BY"))
            orderBy(q);
        while (at().isSymbol(';'))
            ++m_pos;
        // Reading stops at the first token no clause took, such as UNION or LIMIT, and that token
        // is reported. If a semicolon stands just before it, it begins a second statement and gets
        // that message instead.
        if (at().kind != SqlToken::End)
            fail(m_pos > 0 && m_tokens.at(m_pos - 1).isSymbol(';') ? QStringLiteral("Only one statement is allowed")
                                                                    : unexpected());
        return q;
    }

private:
    const SqlToken& at(int ahead = 0) const
    {
        // Looking past the end gives the last token, the end token, so callers may look ahead
        // without checking the length.
        return m_tokens.at(qMin(m_pos + ahead, int(m_tokens.size()) - 1));
    }

    // Blames the token at the current position; some callers step forward first so that the right
    // token is reported.
    [[noreturn]] void fail(const QString& message) const { failAt(message, at()); }
    [[noreturn]] void failAt(const QString& message, const SqlToken& token) const { throw ParseFailure{message, token}; }

    QString unexpected() const
    {
        const SqlToken& t = at();
        if (t.kind == SqlToken::End)
            return QStringLiteral("Unexpected end of statement");
        if (t.isWord("UNION") || t.isWord("INTERSECT") || t.isWord("EXCEPT") || t.isWord("MINUS"))
            return QStringLiteral("Set operations (%1) are not supported by the query builder").arg(t.text.toUpper());
        return QStringLiteral("Unexpected \"%1\"").arg(t.text);
    }

    void expectWord(const char* word, const char* message)
    {
        if (!at().isWord(word))
            fail(at().kind == SqlToken::End ? QString::fromLatin1(message) : QString::fromLatin1(message) + QStringLiteral(", found \"%1\"").arg(at().text));
        ++m_pos;
    }

    bool takeWord(const char* word)
    {
        if (!at().isWord(word))
            return false;
        ++m_pos;
        return true;
    }

    bool takeWords(const char* first, const char* second)
    {
        // Once the first word matches, the second is required: GROUP without BY is an error, not a
        // missing clause.
        if (!at().isWord(first))
            return false;
        ++m_pos;
        expectWord(second, "BY expected");
        return true;
    }

    // Checks a token that may stand inside an expression.
    void check(const SqlToken& t) const
    {
        if (t.kind == SqlToken::Comment)
            failAt(t.unterminated ? QStringLiteral("Unterminated comment")
                                  : QStringLiteral("Comments the server runs (/*! … */) are not supported"), t);
        if (t.unterminated)
            failAt(t.kind == SqlToken::String ? QStringLiteral("Unterminated string literal")
                                              : QStringLiteral("Unterminated quoted name"), t);
    }

    // x IS [NOT] DISTINCT FROM y: this FROM belongs to the expression.
    bool isDistinctFrom(int i) const
    {
        // The word before DISTINCT tells the cases apart: in "a IS NOT DISTINCT FROM b" it is NOT,
        // so FROM stays in the expression, while in "SELECT DISTINCT FROM t" it is SELECT and FROM
        // ends the run.
        return i >= 2 && m_tokens.at(i - 1).isWord("DISTINCT") && (m_tokens.at(i - 2).isWord("IS") || m_tokens.at(i - 2).isWord("NOT"));
    }

    // Tokens up to a comma (when `commaEnds`), a clause word, a semicolon or an
    // unmatched ")" at bracket depth 0.
    QbRun run(bool commaEnds)
    {
        QbRun out;
        // Positions of the brackets still open. Clause words and commas count only while this is
        // empty, so "EXTRACT(YEAR FROM d)" and "f(a, b)" stay in one run. At the end of the text
        // the innermost open bracket is the one reported.
        QVector<int> open;
        for (;; ++m_pos) {
            const SqlToken& t = at();
            if (t.kind == SqlToken::End) {
                if (!open.isEmpty())
                    failAt(QStringLiteral("Missing \")\""), m_tokens.at(open.last()));
                return out;
            }
            check(t);
            if (open.isEmpty()) {
                if ((commaEnds && t.isSymbol(',')) || t.isSymbol(';') || t.isSymbol(')'))
                    return out;
                // The ending token is not consumed; the caller sees it next and decides whether it
                // fits.
                if (t.kind == SqlToken::Word && clauseWords().contains(t.text.toUpper()) && !isDistinctFrom(m_pos))
                    return out;
            }
            if (t.isSymbol('('))
                open << m_pos;
            else if (t.isSymbol(')'))
                open.removeLast();
            else if (t.isSymbol(';'))
                fail(QStringLiteral("Only one statement is allowed"));
            out << t;
        }
    }

    QbRun expression(const char* emptyMessage)
    {
        // Commas do not end this run, since a condition is a single item. An empty run before a
        // clause word or the end gets the caller's message, while a stray symbol, as in "WHERE )",
        // is named itself.
        QbRun r = run(false);
        if (r.isEmpty())
            fail(at().kind == SqlToken::End || at().kind == SqlToken::Word ? QString::fromLatin1(emptyMessage) : unexpected());
        return r;
    }

    QVector<QbRun> list(const char* emptyMessage)
    {
        QVector<QbRun> items;
        // Each comma must be followed by another item: in "SELECT a, FROM t" the second run is
        // empty and fails. The increment in the loop condition steps over the comma, and its
        // result is never zero there.
        do {
            QbRun r = run(true);
            if (r.isEmpty())
                fail(at().isSymbol(')') ? unexpected() : QString::fromLatin1(emptyMessage));
            items << r;
        } while (at().isSymbol(',') && ++m_pos);
        return items;
    }

    static bool isAliasToken(const SqlToken& t)
    {
        return t.kind == SqlToken::QuotedName || (t.kind == SqlToken::Word && !QbIsKeyword(t.text));
    }

    static bool endsValue(const SqlToken& t)
    {
        // Tells whether an expression may be complete at this token, so that a following word can
        // be an alias. In "price total" the word price may end it; in "a + b" the plus sign may
        // not, so b is an operand.
        switch (t.kind) {
        case SqlToken::QuotedName:
        case SqlToken::String:
        case SqlToken::Number:
            return true;
        case SqlToken::Word:
            return !QbIsKeyword(t.text) || valueWords().contains(t.text.toUpper());
        case SqlToken::Symbol:
            return t.isSymbol(')') || t.isSymbol('*');
        default:
            return false;
        }
    }

    QbColumn column(QbRun r) const
    {
        QbColumn c;
        const int n = r.size();
        // The position of AS next to last matters: in "CAST(x AS INT)" the last token is the
        // bracket, so that AS is not taken for an alias. Without AS, a word after "*" is never an
        // alias, because "a * b" is a product.
        if (n >= 3 && r.at(n - 2).isWord("AS")) {
            const SqlToken& alias = r.at(n - 1);
            if (!alias.isName() && alias.kind != SqlToken::String)
                failAt(QStringLiteral("Alias expected after AS"), alias);
            c.alias = alias;
            r.resize(n - 2);
        } else if (n >= 2 && isAliasToken(r.at(n - 1)) && endsValue(r.at(n - 2)) && !r.at(n - 2).isSymbol('*')) {
            c.alias = r.at(n - 1);
            r.resize(n - 1);
        } else if (n == 2 && r.at(1).isWord("AS")) {
            failAt(QStringLiteral("Alias expected after AS"), at());
        }
        // The alias has to be cut off first, because the aggregate is recognised only when its
        // closing bracket is the last token. "SUM(qty) AS total" thus gives the alias total, the
        // aggregate SUM and the expression qty.
        splitAggregate(r, c);
        return c;
    }

    // COUNT(x) and its kin: the aggregate goes to its own grid column.
    static void splitAggregate(const QbRun& r, QbColumn& c)
    {
        // The whole run is the expression unless the checks below all pass, so each early return
        // leaves it complete. "COUNT()" has three tokens and stays whole, as does "COUNT (x)" with
        // its space.
        c.expression = r;
        if (r.size() < 4 || r.at(0).kind != SqlToken::Word || !aggregates().contains(r.at(0).text.toUpper()) || !r.at(1).isSymbol('(')
            || r.at(1).spaceBefore)
            return;
        int depth = 0;
        for (int i = 1; i < r.size(); ++i) {
            if (r.at(i).isSymbol('('))
                ++depth;
            else if (r.at(i).isSymbol(')') && --depth == 0) {
                if (i != r.size() - 1)
                    return;  // COUNT(x) + 1, COUNT(x) OVER (…)
                // For "COUNT(DISTINCT x)", five tokens, this keeps the two from index 2 on, which
                // drops the function name and both outer brackets.
                c.aggregate = r.at(0).text.toUpper();
                c.expression = r.mid(2, r.size() - 3);
            }
        }
    }

    void items(QbQuery& q)
    {
        if (at().isWord("FROM"))
            fail(QStringLiteral("Column list expected"));
        const QVector<QbRun> runs = list("Column expected");
        // Only a lone star leaves the column list empty; in "SELECT *, a" the star becomes a
        // column row like the other.
        if (runs.size() == 1 && runs.first().size() == 1 && runs.first().first().isSymbol('*'))
            return;  // SELECT *: no columns chosen
        for (const QbRun& r : runs)
            q.columns << column(r);
    }

    SqlToken name(const char* what)
    {
        const SqlToken t = at();
        // Checked before use, so an unterminated quoted name gets its own message.
        check(t);
        if (t.isSymbol('(') && at(1).isWord("SELECT"))
            fail(QStringLiteral("Derived tables are not supported by the query builder"));
        if (!(t.kind == SqlToken::QuotedName || (t.kind == SqlToken::Word && !QbIsKeyword(t.text))))
            fail(QString::fromLatin1(what) + (t.kind == SqlToken::End ? QString() : QStringLiteral(", found \"%1\"").arg(t.text)));
        ++m_pos;
        return t;
    }

    QbSource source()
    {
        QbSource s;
        s.name = name("Table name expected");
        if (at().isSymbol('.')) {
            ++m_pos;
            // The first name turns out to be the schema only once a dot follows. A second dot or
            // an opening bracket is refused, so three-part names and table functions do not get
            // through.
            s.schema = s.name;
            s.name = name("Table name expected");
        }
        if (at().isSymbol('.') || at().isSymbol('('))
            fail(unexpected());
        if (takeWord("AS"))
            s.alias = name("Alias expected after AS");
        else if (isAliasToken(at()))
            s.alias = name("Alias expected");
        return s;
    }

    bool joinType(QbJoinType& type)
    {
        // Consumes the join words only for a join it knows; otherwise it returns false with the
        // position and the type untouched.
        if (at().isWord("JOIN") || (at().isWord("INNER") && at(1).isWord("JOIN"))) {
            type = QbJoinType::Inner;
        } else if (at().isWord("LEFT") || at().isWord("RIGHT")) {
            type = at().isWord("LEFT") ? QbJoinType::Left : QbJoinType::Right;
            if (at(1).isWord("OUTER"))
                ++m_pos;
            if (!at(1).isWord("JOIN")) {
                ++m_pos;
                fail(QStringLiteral("JOIN expected"));
            }
        } else if (at().isWord("CROSS") && at(1).isWord("JOIN")) {
            type = QbJoinType::Cross;
        } else {
            return false;
        }
        // The position is now on JOIN itself or on the word before it. For "LEFT OUTER JOIN" it
        // was moved to OUTER above, so two steps pass JOIN in that case as well.
        m_pos += at().isWord("JOIN") ? 1 : 2;
        return true;
    }

    void from(QbQuery& q)
    {
        // Brackets are accepted only in front of the first table, and each joined table may close
        // one. In the example the count goes from 2 to 1 after b and to 0 after c, leaving a flat
        // list of sources in written order.
        int open = 0;  // ( ( a JOIN b ON …) JOIN c ON …)
        while (at().isSymbol('(') && !at(1).isWord("SELECT")) {
            ++open;
            ++m_pos;
        }
        q.sources << source();
        for (;;) {
            QbSource s;
            if (at().isSymbol(',')) {
                // A comma inside the brackets is refused, as only joins may be nested there.
                if (open > 0)
                    fail(unexpected());
                ++m_pos;
                s = source();
            } else if (joinType(s.join)) {
                // The type is saved because the next line replaces the whole source, its join
                // included.
                const QbJoinType type = s.join;
                s = source();
                s.join = type;
                if (type != QbJoinType::Cross) {
                    if (at().isWord("USING"))
                        fail(QStringLiteral("USING is not supported by the query builder; write the join with ON"));
                    expectWord("ON", "ON expected");
                    s.condition = expression("Join condition expected after ON");
                }
            } else {
                break;
            }
            q.sources << s;
            // The run of the ON condition stops at an unmatched bracket without taking it, so it
            // is still here to be counted.
            if (open > 0 && at().isSymbol(')')) {
                --open;
                ++m_pos;
            }
        }
        if (open > 0)
            fail(QStringLiteral("Missing \")\""));
        if (at().isWord("NATURAL") || at().isWord("FULL") || at().isWord("STRAIGHT_JOIN") || at().isWord("JOIN"))
            fail(QStringLiteral("%1 joins are not supported by the query builder").arg(at().text.toUpper()));
    }

    void groupBy(QbQuery& q)
    {
        for (const QbRun& item : list("Expression expected after GROUP BY")) {
            // Aggregated columns are passed over, since their stored expression is only the
            // argument: with "SELECT SUM(qty)", GROUP BY qty must not mark that row. It gets a
            // hidden row of its own.
            QbColumn* row = nullptr;
            for (QbColumn& c : q.columns)
                if (c.aggregate.isEmpty() && QbSameRun(c.expression, item)) {
                    row = &c;
                    break;
                }
            if (!row) {
                QbColumn extra;
                extra.expression = item;
                extra.output = false;
                q.columns << extra;
                // Taken after the append, which may move the rows and leave earlier pointers
                // invalid.
                row = &q.columns.last();
            }
            row->grouping = true;
        }
    }

    // The row an ORDER BY item names: an output column by its alias, or by
    // its expression when it has no alias.
    QbColumn* sortedRow(QbQuery& q, const QbRun& item) const
    {
        // Aliases of all output columns are tried before any expression, so an alias wins over a
        // column of the same name.
        for (QbColumn& c : q.columns)
            if (c.output && c.alias.kind != SqlToken::End && item.size() == 1 && QbSameRun(QbRun{c.alias}, item))
                return &c;
        // Hidden rows count here too, so "GROUP BY region ORDER BY region" uses one row for both.
        for (QbColumn& c : q.columns) {
            if (c.alias.kind != SqlToken::End)
                continue;
            QbRun full = c.expression;
            if (!c.aggregate.isEmpty()) {
                // The aggregate was split off when the column was read; the call is put together
                // again so that "ORDER BY SUM(qty)" can match it.
                SqlToken fn, open, close;
                fn.kind = SqlToken::Word;
                fn.text = c.aggregate;
                open.kind = close.kind = SqlToken::Symbol;
                open.text = QStringLiteral("(");
                close.text = QStringLiteral(")");
                full.prepend(open);
                full.prepend(fn);
                full.append(close);
            }
            if (QbSameRun(full, item))
                return &c;
        }
        return nullptr;
    }

    void orderBy(QbQuery& q)
    {
        int order = 0;
        for (QbRun item : list("Expression expected after ORDER BY")) {
            QbSortType sort = QbSortType::Asc;
            // The size test keeps a lone ASC or DESC as the expression, so the item never becomes
            // empty.
            if (item.size() > 1 && (item.last().isWord("ASC") || item.last().isWord("DESC"))) {
                sort = item.last().isWord("DESC") ? QbSortType::Desc : QbSortType::Asc;
                item.removeLast();
            }
            QbColumn* row = sortedRow(q, item);
            if (row && row->sortOrder > 0)
                continue;  // sorting twice by one column changes nothing
            if (!row) {
                QbColumn extra;
                extra.expression = item;
                extra.output = false;
                q.columns << extra;
                row = &q.columns.last();
            }
            // Numbers start at 1, and 0 means not sorted. Repeats are skipped before counting, so
            // "b DESC, a, b" gives b 1 and a 2 with no gap.
            row->sortOrder = ++order;
            row->sort = sort;
        }
    }

    TqbType m_type;
    SqlTokens m_tokens;
    int m_pos = 0;
};

}  // namespace

bool QbParser::parse(const QString& sql, QbQuery& query, TParserError& error) const
{
    try {
        // The assignment happens only if the whole statement was read, so on failure the caller's
        // query keeps its former content.
        query = Reader(m_type, sql).query();
        error = TParserError();
        return true;
    } catch (const ParseFailure& failure) {
        error.ErrMsg = failure.message;
        // At the end of the text there is no token to show, so the field is left empty; the
        // position is still filled in.
        error.Token = failure.token.kind == SqlToken::End ? QString() : failure.token.text;
        error.LineNo = failure.token.line;
        error.LinePos = failure.token.column;
        error.SelStart = failure.token.offset;
        return false;
    }
}
