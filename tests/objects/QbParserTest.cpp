/*
 * Runs SQL texts through QbParser and QbSqlWriter and compares the outcome with a table of
 * expected strings. The parser fills a QbQuery, the writer turns that back into SQL, and both are
 * given the same TqbType, which decides comments, quoting and case. Success and refusal both come
 * back as one string, so a single kind of table serves accepted queries, folded names and error
 * messages alike.
 */
#include "objects/querybuilder/QbParser.h"
#include "objects/querybuilder/QbSqlWriter.h"

#include <gtest/gtest.h>

namespace {

// The SQL the builder gives back for `text`, or "error: message @line:column token".
std::string rewrite(TqbType type, const char* text)
{
    QbQuery query;
    TParserError error;
    // On failure `error` supplies all parts of the string. At the end of the text the token is
    // empty, so the result ends in a blank after the column, as in "@1:1 ".
    if (!QbParser(type).parse(QString::fromUtf8(text), query, error))
        return QStringLiteral("error: %1 @%2:%3 %4").arg(error.ErrMsg).arg(error.LineNo).arg(error.LinePos).arg(error.Token).toStdString();
    const QString sql = QbSqlWriter(type).sql(query);
    // What the builder writes it reads back to the same text.
    QbQuery again;
    // Parses into a fresh query, so nothing from the first pass can hide a loss in the second.
    if (!QbParser(type).parse(sql, again, error))
        return "not read back: " + sql.toStdString() + " (" + error.ErrMsg.toStdString() + ")";
    // The first output may differ from the input, as when "a asc" becomes "a", but a second pass
    // must change nothing. This catches SQL that can be read back but with another meaning.
    const QString second = QbSqlWriter(type).sql(again);
    if (second != sql)
        return "not a fixed point: " + sql.toStdString() + " -> " + second.toStdString();
    return sql.toStdString();
}

// `expected` holds either the rewritten SQL or the full error string, in the form `rewrite`
// returns.
struct Case
{
    TqbType type;
    const char* text;
    const char* expected;
};

void check(const std::vector<Case>& cases)
{
    // A failing case does not stop the rest, and its input text is printed with it.
    for (const Case& c : cases)
        EXPECT_EQ(rewrite(c.type, c.text), c.expected) << c.text;
}

// Keywords, spacing between parts, AS and join names are made uniform, and the default ASC is
// dropped. Expressions and conditions keep their own spacing: "v.id=u.id" stays closed up, and
// "sum(a) - 1" keeps its lower case although a lone count(*) becomes COUNT(*).
TEST(QbParser, WritesAcceptedQueriesOnOneLineWithLiteralsAndQuotedNamesAsWritten)
{
    // Blanks that carry meaning must survive: the two inside 'a  b', and the one in "a- -1",
    // without which the two minus signs would start a comment.
    check({
        {qbSQL, "select  a,\n b\tfrom t", "SELECT a, b FROM t"},
        {qbSQL, "select a from t -- note\nwhere x = 'a  b'", "SELECT a FROM t WHERE x = 'a  b'"},
        {qbSQL, "select /* c */ a from t", "SELECT a FROM t"},
        {qbSQL, "select \"a \"\"q\"\"\" from [t]]x]", "SELECT \"a \"\"q\"\"\" FROM [t]]x]"},
        {qbMySQL, "select `a``b`, 'it\\'s', \"dq\" from t # note", "SELECT `a``b`, 'it\\'s', \"dq\" FROM t"},
        {qbMySQL, "select ';' from t;", "SELECT ';' FROM t"},
        {qbSQL, "select distinct a x, b as \"Y\", count(*) n from s.t as u group by a, b",
         "SELECT DISTINCT a AS x, b AS \"Y\", COUNT(*) AS n FROM s.t AS u GROUP BY a, b"},
        {qbSQL, "select a from t order by b", "SELECT a FROM t ORDER BY b"},
        {qbSQL, "select a, b from t order by b desc, a asc", "SELECT a, b FROM t ORDER BY b DESC, a"},
        {qbSQL, "select a as k from t order by k desc", "SELECT a AS k FROM t ORDER BY k DESC"},
        {qbSQL, "select a from t left outer join u on t.id = u.id right join v on v.id=u.id",
         "SELECT a FROM t LEFT JOIN u ON t.id = u.id RIGHT JOIN v ON v.id=u.id"},
        {qbSQL, "select a from t, u, v where t.id = u.id", "SELECT a FROM t, u, v WHERE t.id = u.id"},
        {qbSQL, "select a from t join u on (t.id = u.id) cross join v", "SELECT a FROM t INNER JOIN u ON (t.id = u.id) CROSS JOIN v"},
        {qbAccess, "select a from (t inner join u on t.id = u.id) inner join v on v.id = u.id",
         "SELECT a FROM (t INNER JOIN u ON t.id = u.id) INNER JOIN v ON v.id = u.id"},
        {qbSQL, "select a from t where a is not null and b in (select c from d)",
         "SELECT a FROM t WHERE a IS NOT NULL AND b IN (SELECT c FROM d)"},
        {qbSQL, "select a is distinct from b from t", "SELECT a IS DISTINCT FROM b FROM t"},
        {qbSQL, "select t.year, year from t", "SELECT t.year, YEAR FROM t"},
        {qbSQL, "select sum(a) - 1 from t group by b having count(*)>1",
         "SELECT sum(a) - 1 FROM t GROUP BY b HAVING count(*)>1"},
        {qbSQL, "select a - -1, a- -1 from t", "SELECT a - -1, a- -1 FROM t"},
    });
}

// Unquoted names fold to lower case for PostgreSQL and upper case for Oracle before they are
// quoted, since quoting stops the server from folding them. Names already quoted keep their case,
// and MySQL's stay as written.
TEST(QbParser, QuotesEveryNameFoldedWhereTheServerFoldsUnquotedNames)
{
    // Inside expressions, names qualified by a table are quoted, so T.B becomes "t"."b", while the
    // bare names in "a + B", the function s.f and the literal 'x.y' are left alone. CURRENT_DATE
    // and USER stay bare because quotes would turn them into column names.
    check({
        {qbPostgreSQL, "select Name, t.\"Mixed\", t.* from Shop.Items t order by Name",
         "SELECT \"name\", \"t\".\"Mixed\", \"t\".* FROM \"shop\".\"items\" AS \"t\" ORDER BY \"name\""},
        {qbPostgreSQL, "select current_date, user from t", "SELECT CURRENT_DATE, USER FROM \"t\""},
        {qbPostgreSQL, "select a + B as Total from t order by Total",
         "SELECT a + B AS \"total\" FROM \"t\" ORDER BY \"total\""},
        {qbPostgreSQL, "select t.a + 1, s.f(t.b), t.year from t where T.B > 0 and t.\"C\" = 'x.y'",
         "SELECT \"t\".\"a\" + 1, s.f(\"t\".\"b\"), t.year FROM \"t\" WHERE \"t\".\"b\" > 0 AND \"t\".\"C\" = 'x.y'"},
        {qbOracle, "select ename from emp e", "SELECT \"ENAME\" FROM \"EMP\" \"E\""},
        {qbMySQL, "select Name from Items", "SELECT Name FROM Items"},
    });
}

// Lines and columns count from 1, and the position is that of the offending token: "union" after
// the 16 characters of "select a from t " is at 1:17. A missing closing parenthesis is reported at
// the opening one, and a text that ends too early at the column after its last character, as 1:23
// for 22 characters.
TEST(QbParser, RefusesWhatItCannotShowAndSaysWhere)
{
    check({
        {qbSQL, "", "error: SELECT expected @1:1 "},
        {qbSQL, "update t set a = 1", "error: SELECT expected, found \"update\" @1:1 update"},
        {qbSQL, "select a from t union select b from u",
         "error: Set operations (UNION) are not supported by the query builder @1:17 union"},
        {qbSQL, "with x as (select 1) select * from x", "error: SELECT expected, found \"with\" @1:1 with"},
        {qbSQL, "select a from (select 1) d", "error: Derived tables are not supported by the query builder @1:15 ("},
        {qbSQL, "select a from t join u using (id)",
         "error: USING is not supported by the query builder; write the join with ON @1:24 using"},
        {qbSQL, "select a from t;\nselect b from u", "error: Only one statement is allowed @2:1 select"},
        {qbSQL, "select (a from t", "error: Missing \")\" @1:8 ("},
        {qbSQL, "select a) from t", "error: FROM expected, found \")\" @1:9 )"},
        {qbSQL, "select a from t where (b = 1", "error: Missing \")\" @1:23 ("},
        {qbSQL, "select a from t\nwhere b = 'open", "error: Unterminated string literal @2:11 'open"},
        {qbSQL, "select a, from t", "error: Column expected @1:11 from"},
        {qbSQL, "select a from t left u on 1=1", "error: JOIN expected @1:22 u"},
        {qbSQL, "select a from t join u", "error: ON expected @1:23 "},
        {qbSQL, "select a from t limit 1", "error: Unexpected \"limit\" @1:17 limit"},
        {qbSQL, "select a from t natural join u", "error: NATURAL joins are not supported by the query builder @1:17 natural"},
        {qbMySQL, "select a /*!, b */ from t", "error: Comments the server runs (/*! … */) are not supported @1:10 /*!, b */"},
        {qbMSSQL, "select top 5 a from t", "error: TOP is not supported by the query builder @1:8 top"},
    });
}

}  // namespace
