#include "workspace/SqlPlaceholders.h"

#include <gtest/gtest.h>

#include <ostream>

static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The audit-trail ids: the table id is the start of every field id, which a
// replacement by occurrence would tear apart.
TSqlPlaceholders AuditTrailIds()
{
    TSqlPlaceholders p;
    p.Add("AuditTrail", "\"audit\"");
    p.Add("AuditTrailUserField", "\"who\"");
    p.Add("AuditTrailUser", "\"user\"");
    p.Add("VarCharType", "VARCHAR(255)");
    return p;
}

TEST(SqlPlaceholders, LongestIdEndingAtTheNameWins)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"CREATE TABLE :AuditTrail (:AuditTrailUserField :VarCharType)",
         "CREATE TABLE \"audit\" (\"who\" VARCHAR(255))"},
        {":AuditTrailUser,:AuditTrailUserField", "\"user\",\"who\""},
        // A name that goes on past every id is no placeholder of them.
        {":AuditTrailX :AuditTrailUserFields", ":AuditTrailX :AuditTrailUserFields"},
        // Unknown placeholders, a lone colon and a colon at the end stay.
        {"x = :SchemaName || ': ' || :", "x = :SchemaName || ': ' || :"},
        {"(:AuditTrail)", "(\"audit\")"},
        {"::AuditTrail", ":\"audit\""},
        {"", ""},
    };
    const TSqlPlaceholders p = AuditTrailIds();
    for (const Case& c : cases)
        EXPECT_EQ(p.Apply(c.text), QString(c.expected)) << c.text;
}

TEST(SqlPlaceholders, InsertedTextIsNeverScannedAgain)
{
    TSqlPlaceholders p;
    p.Add("T", "\":F\"");
    p.Add("F", "\":T\"");
    p.Add("Type", "INT");
    EXPECT_EQ(p.Apply("CREATE TABLE :T (:F :Type)"), "CREATE TABLE \":F\" (\":T\" INT)");
}

TEST(SqlPlaceholders, FirstMeaningOfAnIdStaysAndEmptyIdsAreIgnored)
{
    TSqlPlaceholders p;
    p.Add("Name", "\"table\"");
    p.Add("Name", "\"field\"");
    p.Add("", "nothing");
    EXPECT_TRUE(p.Contains("Name"));
    EXPECT_FALSE(p.Contains(""));
    EXPECT_EQ(p.Apply(":Name : :"), "\"table\" : :");
}

}
