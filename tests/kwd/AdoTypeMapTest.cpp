/*
 * Checks how the type names and codes of several database sources become ADO type constants, with
 * one test each for SQLite, MySQL, PostgreSQL and the Qt value types of other sources. The mapping
 * functions are called with literal values and share no state with the tests, which can therefore
 * run in any order. Where a test loops over a table, each row is checked with EXPECT and prints
 * its type on failure, so one wrong row does not hide the others.
 */
#include "kwd/AdoDataType.h"
#include "kwd/AdoTypeMap.h"

#include <gtest/gtest.h>

namespace {

// Declared types SQLite accepts freely: known names map directly, the rest by
// SQLite's own affinity rules.
TEST(AdoTypeMap, SQLiteDeclaredTypes)
{
    struct Case { const char* declared; int expected; };
    // BIGINT is a known name, but UNSIGNED BIG INT is not and becomes adInteger because it
    // contains INT. In the same way NATIVE CHARACTER(70) becomes long text through CHAR, and
    // SOMETHING, which matches no rule, ends as numeric. An empty declaration gives adVariant.
    const Case cases[] = {
        {"INTEGER", adInteger},            {"int", adInteger},               {"UNSIGNED BIG INT", adInteger},
        {"BIGINT", adBigInt},              {"SMALLINT", adSmallInt},         {"TINYINT", adTinyInt},
        {"VARCHAR(40)", adVarWChar},       {"NVARCHAR(10)", adVarWChar},     {"CHAR(3)", adWChar},
        {"TEXT", adLongVarWChar},          {"VARYING CHARACTER(255)", adVarWChar}, {"NATIVE CHARACTER(70)", adLongVarWChar},
        {"CLOB", adLongVarWChar},          {"BLOB", adLongVarBinary},        {"", adVariant},
        {"REAL", adDouble},                {"FLOAT", adDouble},              {"DOUBLE PRECISION", adDouble},
        {"DECIMAL(10,5)", adNumeric},      {"NUMERIC", adNumeric},           {"BOOLEAN", adBoolean},
        {"DATE", adDBDate},                {"DATETIME", adDBTimeStamp},      {"TIMESTAMP", adDBTimeStamp},
        {"MONEY", adCurrency},             {"UNIQUEIDENTIFIER", adGUID},     {"SOMETHING", adNumeric},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdoTypeMap::fromSQLite(c.declared), c.expected) << c.declared;
}

TEST(AdoTypeMap, MySQLUnsignedBooleanAndNativeCodes)
{
    struct Case { const char* dataType; const char* columnType; int expected; int native; };
    // The column type refines the plain name: tinyint(1) is a boolean, tinyint(4) a small number,
    // and bit(1) and bit(8) differ likewise.
    const Case cases[] = {
        {"tinyint", "tinyint(1)", adBoolean, 1},      {"tinyint", "tinyint(4)", adTinyInt, 1},
        {"tinyint", "tinyint(3) unsigned", adUnsignedTinyInt, 1},
        {"int", "int(10) unsigned", adUnsignedInt, 3}, {"bigint", "bigint(20) unsigned", adUnsignedBigInt, 8},
        {"bit", "bit(1)", adBoolean, 16},             {"bit", "bit(8)", adVarBinary, 16},
        {"year", "year(4)", adSmallInt, 13},          {"enum", "enum('a','b')", adVarWChar, 247},
        {"set", "set('a','b')", adVarWChar, 248},     {"decimal", "decimal(10,2)", adNumeric, 246},
        {"longtext", "longtext", adLongVarWChar, 252}, {"geometry", "geometry", adLongVarBinary, 255},
        {"polygon", "polygon", adLongVarBinary, 255},  {"json", "longtext", adLongVarWChar, 245},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdoTypeMap::fromMySQL(c.dataType, c.columnType), c.expected) << c.columnType;
        // The native code depends on the plain name alone, so json gives 245 even where the column
        // type says longtext, whose own code is 252.
        EXPECT_EQ(AdoTypeMap::mySQLNativeType(c.dataType), c.native) << c.dataType;
    }
}

TEST(AdoTypeMap, PostgreSQLArraysEnumsAndUnknownTypes)
{
    // The two letters are the type's kind and category as PostgreSQL's pg_type catalog holds them.
    // An array has the base kind 'b' like timestamptz, yet maps to long text.
    EXPECT_EQ(AdoTypeMap::fromPostgreSQL("_int4", 'b', 'A'), adLongVarWChar);
    EXPECT_EQ(AdoTypeMap::fromPostgreSQL("mood", 'e', 'E'), adVarWChar);
    EXPECT_EQ(AdoTypeMap::fromPostgreSQL("timestamptz", 'b', 'D'), adDBTimeStamp);
    EXPECT_EQ(AdoTypeMap::fromPostgreSQL("tsvector", 'b', 'U'), adVarWChar);
}

TEST(AdoTypeMap, QtValueTypesOfOtherSources)
{
    struct Case { QMetaType::Type type; int length; int expected; };
    // For text and bytes the length decides: 50 characters stay adVarWChar, while -1 and 65535
    // give the long type, as does length 0 for bytes.
    const Case cases[] = {
        {QMetaType::Int, 10, adInteger},          {QMetaType::LongLong, 19, adBigInt},
        {QMetaType::Double, 15, adDouble},        {QMetaType::Bool, 1, adBoolean},
        {QMetaType::QString, 50, adVarWChar},     {QMetaType::QString, -1, adLongVarWChar},
        {QMetaType::QString, 65535, adLongVarWChar}, {QMetaType::QByteArray, 16, adVarBinary},
        {QMetaType::QByteArray, 0, adLongVarBinary}, {QMetaType::QDate, 10, adDBDate},
        {QMetaType::QTime, 8, adDBTime},          {QMetaType::QDateTime, 19, adDBTimeStamp},
        {QMetaType::QUuid, 16, adGUID},           {QMetaType::QVariantList, 0, adVariant},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdoTypeMap::fromMetaType(QMetaType(c.type), c.length), c.expected) << QMetaType(c.type).name();
}

}
