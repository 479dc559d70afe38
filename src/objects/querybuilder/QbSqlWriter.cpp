/*
 * Turns a query into SQL text clause by clause. Both forms of sql() go through write(), which
 * takes the clause texts from from(), groupBy() and orderBy() and leaves out clauses that are
 * empty. Token runs are written by run(), which settles for each token whether it is quoted, put
 * in upper case or copied as it stands. Where the caller passes ready column texts, runOf() picks
 * them by column position instead of calling run() again.
 */
#include "objects/querybuilder/QbSqlWriter.h"

#include "objects/querybuilder/QbKeywords.h"

#include <QStringList>

#include <algorithm>

QString QbSqlWriter::name(const SqlToken& token) const
{
    // Only bare words are changed; a token of another kind, such as a quoted name, already has its
    // final spelling.
    if (token.kind != SqlToken::Word)
        return token.text;
    // This comes before the quoting, because a keyword in quotes would be read as a name.
    if (QbIsKeyword(token.text))
        return token.text.toUpper();
    // Folding has to come before quoting, since quotes fix the case: on PostgreSQL, Orders becomes
    // "orders", the name the server would look up for the bare word.
    return QbQuotesAllNames(m_type) ? QbQuoteName(m_type, QbFoldedName(m_type, token.text)) : token.text;
}

QString QbSqlWriter::run(const QbRun& tokens) const
{
    if (tokens.size() == 1 && tokens.first().isName())
        return name(tokens.first());  // a column alone: quoted where names are
    QString out;
    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens.at(i);
        if (i > 0 && t.spaceBefore)
            out += QLatin1Char(' ');
        const int chain = qualifiedChainLength(tokens, i);
        if (chain > 0) {
            for (int k = i; k < i + chain; ++k)
                out += tokens.at(k).isName() ? name(tokens.at(k)) : tokens.at(k).text;
            // The loop's own ++i adds the last step: a chain of 3 tokens at 2 sets i to 4, and
            // reading goes on at 5.
            i += chain - 1;
            continue;
        }
        // A keyword is written in upper case unless it stands next to a dot,
        // where it names a table or a column (t.year).
        const bool qualified = (i > 0 && tokens.at(i - 1).isSymbol('.')) || (i + 1 < tokens.size() && tokens.at(i + 1).isSymbol('.'));
        if (t.kind == SqlToken::Word && !qualified && QbIsKeyword(t.text))
            out += t.text.toUpper();
        else
            out += t.text;
    }
    return out;
}

// Where names are quoted, the length of a qualified reference t.c (s.t.c,
// t.*) starting at `i` inside an expression; 0 where there is none. A chain
// that calls a function (s.f(…)), follows a dot or a cast, or holds a
// keyword (seq.NEXTVAL) is written as it stands.
int QbSqlWriter::qualifiedChainLength(const QbRun& tokens, int i) const
{
    if (!QbQuotesAllNames(m_type) || !tokens.at(i).isName())
        return 0;
    // The colon test catches the type name after a cast, as in x::text, which must not be quoted
    // as a column.
    if (i > 0 && (tokens.at(i - 1).isSymbol('.') || tokens.at(i - 1).isSymbol(':')))
        return 0;
    // `end` is one past the last token of the chain and moves by two, a dot and what follows it:
    // for s.t.c at 0 it goes 1, 3, 5, and the length is 5. A blank on either side of a dot ends
    // the chain.
    int end = i + 1;
    while (end + 1 < tokens.size() && tokens.at(end).isSymbol('.') && !tokens.at(end).spaceBefore
           && (tokens.at(end + 1).isName() || tokens.at(end + 1).isSymbol('*')) && !tokens.at(end + 1).spaceBefore) {
        end += 2;
        if (tokens.at(end - 1).isSymbol('*'))
            break;
    }
    // A name without a dot may be a function or a type rather than a column, so it is not treated
    // as a reference here.
    if (end == i + 1 || (end < tokens.size() && (tokens.at(end).isSymbol('(') || tokens.at(end).isSymbol('.'))))
        return 0;
    // Steps of two skip the dots and land on the names; a closing * is a symbol and passes the
    // test.
    for (int k = i; k < end; k += 2)
        if (tokens.at(k).kind == SqlToken::Word && QbIsKeyword(tokens.at(k).text))
            return 0;
    return end - i;
}

QString QbSqlWriter::expression(const QbColumn& column) const
{
    return aggregated(column, run(column.expression));
}

QString QbSqlWriter::aggregated(const QbColumn& column, const QString& run)
{
    return column.aggregate.isEmpty() ? run : column.aggregate + QLatin1Char('(') + run + QLatin1Char(')');
}

QString QbSqlWriter::runOf(const QbQuery& query, int column, const QStringList* expressions) const
{
    return expressions ? expressions->at(column) : run(query.columns.at(column).expression);
}

QString QbSqlWriter::source(const QbSource& source) const
{
    QString out;
    if (source.schema.kind != SqlToken::End)
        out += name(source.schema) + QLatin1Char('.');
    out += name(source.name);
    // Oracle does not accept AS before a table alias.
    if (source.alias.kind != SqlToken::End)
        out += (m_type == qbOracle ? QLatin1String(" ") : QLatin1String(" AS ")) + name(source.alias);
    return out;
}

QString QbSqlWriter::from(const QbQuery& query) const
{
    // Access wants every join after the first in parentheses:
    // FROM ((a INNER JOIN b ON …) INNER JOIN c ON …).
    int joins = 0;
    for (int i = 1; i < query.sources.size(); ++i)
        if (query.sources.at(i).join != QbJoinType::Comma)
            ++joins;
    // Nesting is used only where every source after the first is joined, as brackets cannot span a
    // comma. Three sources have 2 joins and get 1 opening bracket, closed after the second source;
    // in general the n - 2 brackets opened here match those closed in the loop.
    const bool nest = m_type == qbAccess && joins > 1 && joins == query.sources.size() - 1;
    QString out = nest ? QString(joins - 1, QLatin1Char('(')) : QString();
    for (int i = 0; i < query.sources.size(); ++i) {
        const QbSource& s = query.sources.at(i);
        if (i == 0) {
            out += source(s);
            continue;
        }
        switch (s.join) {
        case QbJoinType::Comma: out += QLatin1String(", "); break;
        case QbJoinType::Inner: out += QLatin1String(" INNER JOIN "); break;
        case QbJoinType::Left: out += QLatin1String(" LEFT JOIN "); break;
        case QbJoinType::Right: out += QLatin1String(" RIGHT JOIN "); break;
        case QbJoinType::Cross: out += QLatin1String(" CROSS JOIN "); break;
        }
        out += source(s);
        if (s.join != QbJoinType::Comma && s.join != QbJoinType::Cross)
            out += QLatin1String(" ON ") + run(s.condition);
        if (nest && i < query.sources.size() - 1)
            out += QLatin1Char(')');
    }
    return out;
}

QString QbSqlWriter::groupBy(const QbQuery& query, const QStringList* expressions) const
{
    QStringList items;
    // The expression is written without its aggregate, since grouping goes by the plain value.
    for (int i = 0; i < query.columns.size(); ++i)
        if (query.columns.at(i).grouping)
            items << runOf(query, i, expressions);
    return items.join(QLatin1String(", "));
}

QString QbSqlWriter::orderBy(const QbQuery& query, const QStringList* expressions) const
{
    QVector<int> sorted;
    for (int i = 0; i < query.columns.size(); ++i)
        if (query.columns.at(i).sortOrder > 0)
            sorted << i;
    // Columns with the same sort position keep their order in the grid, so the text comes out the
    // same each time.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&query](int a, int b) { return query.columns.at(a).sortOrder < query.columns.at(b).sortOrder; });
    QStringList items;
    for (int i : sorted) {
        const QbColumn& c = query.columns.at(i);
        // A column that is not output has no alias in the SELECT list to sort by, so its
        // expression is written out; Access always gets the expression.
        const bool byAlias = c.output && c.alias.kind != SqlToken::End && m_type != qbAccess;
        QString item = byAlias ? name(c.alias) : aggregated(c, runOf(query, i, expressions));
        if (c.sort == QbSortType::Desc)
            item += QLatin1String(" DESC");
        items << item;
    }
    return items.join(QLatin1String(", "));
}

QString QbSqlWriter::sql(const QbQuery& query) const
{
    return write(query, nullptr);
}

QString QbSqlWriter::sql(const QbQuery& query, const QStringList& expressions) const
{
    // The list needs an entry for every column, hidden ones included, because it is read by column
    // position. The check exists only in builds with assertions on.
    Q_ASSERT(expressions.size() == query.columns.size());
    return write(query, &expressions);
}

QString QbSqlWriter::write(const QbQuery& query, const QStringList* expressions) const
{
    QStringList items;
    for (int i = 0; i < query.columns.size(); ++i) {
        const QbColumn& c = query.columns.at(i);
        // A hidden column is left out of the SELECT list only; groupBy() and orderBy() still read
        // it.
        if (!c.output)
            continue;
        QString item = aggregated(c, runOf(query, i, expressions));
        if (c.alias.kind != SqlToken::End)
            item += QLatin1String(" AS ") + name(c.alias);
        items << item;
    }
    QString out = QLatin1String("SELECT ");
    if (query.distinct)
        out += QLatin1String("DISTINCT ");
    // With no output column the list would be empty and the statement invalid, so all fields are
    // selected.
    out += items.isEmpty() ? QStringLiteral("*") : items.join(QLatin1String(", "));
    if (!query.sources.isEmpty())
        out += QLatin1String(" FROM ") + from(query);
    if (!query.where.isEmpty())
        out += QLatin1String(" WHERE ") + run(query.where);
    const QString group = groupBy(query, expressions);
    if (!group.isEmpty())
        out += QLatin1String(" GROUP BY ") + group;
    if (!query.having.isEmpty())
        out += QLatin1String(" HAVING ") + run(query.having);
    const QString order = orderBy(query, expressions);
    if (!order.isEmpty())
        out += QLatin1String(" ORDER BY ") + order;
    return out;
}
