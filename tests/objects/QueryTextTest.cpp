/*
 * Checks the text and type helpers of the query builder through tables of cases: a row holds an
 * input and the exact result due, and a failure prints the input. The text cases name a dialect,
 * because what counts as a comment, an escape or a quoted name differs between servers. They cover
 * flattening SQL to one line, cutting the head off a view's definition, mapping ADO type codes and
 * deciding which names to quote.
 */
#include "objects/querybuilder/FieldType.h"
#include "objects/querybuilder/QbMetadata.h"
#include "objects/querybuilder/QueryText.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    TqbType type;
    const char* text;
    const char* expected;
};

// A comment begun by -- or # runs to the end of its line, so on a single line it would swallow
// what follows; it becomes a block comment instead. A semicolon inside a literal or comment is not
// an ending one and stays.
TEST(NormalizeQuerySQL, GivesOneLineWithoutEndingSemicolonsAndKeepsLiteralsAndFilters)
{
    const TextCase cases[] = {
        {qbSQL, "  SELECT a\r\n  FROM   t ;; \n", "SELECT a FROM t"},
        {qbSQL, "SELECT 'a  b\tc' FROM t;", "SELECT 'a  b\tc' FROM t"},
        {qbSQL, "SELECT a FROM t -- note\nWHERE x = 1", "SELECT a FROM t /* note */ WHERE x = 1"},
        {qbSQL, "SELECT a FROM t -- ends here;", "SELECT a FROM t /* ends here; */"},
        {qbMySQL, "SELECT 'it\\'s  ;' FROM t # note;\n;", "SELECT 'it\\'s  ;' FROM t /* note; */"},
        {qbMySQL, "SELECT \"a  b\" FROM t", "SELECT \"a  b\" FROM t"},
        {qbSQL, "", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(NormalizeQuerySQL(QString::fromUtf8(c.text), c.type).toStdString(), c.expected) << c.text;
}

// An AS inside a quoted name such as `a as b`, or inside the select, must not be taken for the end
// of the head. CREATE TABLE with AS is no view and comes back whole.
TEST(ExtractViewSelect, CutsTheCreateViewHeadAndKeepsTheSelect)
{
    const TextCase cases[] = {
        {qbSQL, "create   view x\r\nAS select 1", "select 1"},
        {qbSQL, "select\tname  from t", "select name from t"},
        {qbMySQL, "CREATE ALGORITHM=UNDEFINED DEFINER=`root`@`%` SQL SECURITY DEFINER VIEW `a as b` AS select 'x  AS y' AS `c`",
         "select 'x  AS y' AS `c`"},
        {qbPostgreSQL, "CREATE VIEW v (a, b) AS SELECT 1, 2", "SELECT 1, 2"},
        {qbSQL, " SELECT a AS b FROM t", "SELECT a AS b FROM t"},
        {qbSQL, "CREATE TABLE t AS SELECT 1", "CREATE TABLE t AS SELECT 1"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ExtractViewSelect(QString::fromUtf8(c.text), c.type).toStdString(), c.expected) << c.text;
}

TEST(AdoTypeToFieldType, MapsEveryAdoCodeAndDecimalsByTheBcdSwitch)
{
    const std::pair<int, TFieldType> cases[] = {
        {0, ftUnknown}, {2, ftSmallint}, {16, ftSmallint}, {3, ftInteger}, {10, ftInteger}, {19, ftInteger},
        {4, ftFloat}, {5, ftFloat}, {6, ftBCD}, {7, ftDateTime}, {64, ftDateTime}, {135, ftDateTime},
        {8, ftWideString}, {130, ftWideString}, {202, ftWideString}, {9, ftIDispatch}, {11, ftBoolean},
        {12, ftVariant}, {138, ftVariant}, {13, ftInterface}, {17, ftWord}, {18, ftWord}, {20, ftLargeint},
        {21, ftLargeint}, {72, ftGuid}, {128, ftBytes}, {129, ftFixedChar}, {133, ftDate}, {134, ftTime},
        {136, ftDataSet}, {200, ftString}, {201, ftMemo}, {203, ftMemo}, {204, ftVarBytes}, {205, ftBlob},
        {146, ftUnknown}, {-1, ftUnknown}, {1000, ftUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdoTypeToFieldType(c.first, false), c.second) << c.first;
    // These three codes follow the switch, giving ftBCD with it and ftFloat without. Code 6 above
    // is ftBCD even with the switch off.
    for (int decimal : {14, 131, 139}) {
        EXPECT_EQ(AdoTypeToFieldType(decimal, true), ftBCD) << decimal;
        EXPECT_EQ(AdoTypeToFieldType(decimal, false), ftFloat) << decimal;
    }
}

TEST(TQbMetadata, QuotesOnlyNamesTheServerWouldNotReadBackAsWritten)
{
    // Visible marks take the place of real quote characters, so a case shows whether the rule
    // quotes, not how.
    const auto quote = [](const QString& n) { return "<" + n + ">"; };
    const struct
    {
        TqbType type;
        const char* name;
        const char* expected;
    } cases[] = {
        {qbPostgreSQL, "items", "items"}, {qbPostgreSQL, "Items", "<Items>"}, {qbPostgreSQL, "my items", "<my items>"},
        {qbOracle, "EMP", "<EMP>"},       {qbMySQL, "Items", "Items"},        {qbMySQL, "a-b", "<a-b>"},
        {qbSQL, "", "<>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQbMetadata::ruleName(c.type, c.name, quote).toStdString(), c.expected) << c.name;
}

}  // namespace
