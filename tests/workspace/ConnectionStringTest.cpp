/*
 * Table-driven checks of the connection string helpers: looking up a value, spotting extra keys,
 * naming the database and dropping passwords. They work on text alone and open no connection.
 */
#include "workspace/ConnectionString.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a QString readably when a check fails. gtest finds it by the argument's
// namespace, and QString is in the global one, so it must stay outside the anonymous namespace
// below.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Inside braces ";" does not end a value and "}}" stands for one brace, so "{a;b}}c}" reads as
// "a;b}c". A repeated key gives its first value, and a missing one an empty text.
TEST(ConnectionString, ValuesByKeyIgnoringCaseKeepTheirOwnCase)
{
    struct Case { const char* text; const char* key; const char* expected; };
    const Case cases[] = {
        {"Provider=SQLOLEDB;Data Source=Srv,1433;Initial Catalog=Shop", "data source", "Srv,1433"},
        {"provider=x;database=ShopDB", "Database", "ShopDB"},
        {"Server=h;Port=3306", "Uid", ""},
        {"Uid=u;Pwd={a;b}}c};Database=d", "Pwd", "a;b}c"},                // braces hold ";" and "}}"
        {"Extended Properties=\"Excel 8.0;HDR=Yes\";Data Source=x", "Data Source", "x"},
        {"Data Source=first;Data Source=second", "Data Source", "first"},
        {" Data Source = spaced ;x=1", "Data Source", " spaced "},           // keys trimmed, values as written
        {"Database=a=b;Uid=u", "Database", "a=b"},
        {"no pairs here;Database=d", "Database", "d"},
        {"MyDatabase=x;Database=y", "Database", "y"},                        // a longer key is another key
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionString::Value(c.text, c.key), c.expected) << c.text << " / " << c.key;
}

// The key is matched in either case, and a key written with nothing after "=" does not count.
TEST(ConnectionString, ExtraKeysCountOnlyWithAValue)
{
    struct Case { const char* text; bool extra; };
    const Case cases[] = {
        {"Provider=SQLOLEDB;Data Source=s;Integrated Security=SSPI", true},
        {"Provider=SQLOLEDB;Data Source=s;integrated security=", false},
        {"Driver={x};Server=s;CHARSET=utf8", true},
        {"Provider=SQLNCLI11;Data Source=s;Failover Partner=t", true},
        {"Provider=SQLNCLI11;Data Source=s;Initial Catalog=Shop", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionString::HasExtraKeys(c.text), c.extra) << c.text;
}

// The order in the text decides: the same two keys give "srv" or "Shop", whichever comes first.
// Text without a naming key gives an empty name, so a password cannot end up shown as one.
TEST(ConnectionString, DatabaseNameIsTheFirstNamingKeyAndNeverTheWholeText)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"Provider=SQLOLEDB;Data Source=srv;Initial Catalog=Shop", "srv"},
        {"Provider=SQLOLEDB;Initial Catalog=Shop;Data Source=srv", "Shop"},
        {"DRIVER=SQLite3;database=/tmp/shop.db", "/tmp/shop.db"},
        {"Provider=X;User Id=sa;Password=Secret1", ""},
        {"Secret1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionString::DatabaseName(c.text), c.expected) << c.text;
}

// The key stays and its value goes, quotes or braces included. A cut at the first ";" would leave
// "cret}" of "{se;cret}" behind.
TEST(ConnectionString, PasswordValuesAreDroppedFromKeptText)
{
    struct Case { const char* text; const char* password; const char* expected; };
    const Case cases[] = {
        {"DSN=Sales;UID=u;PWD=secret", "secret", "DSN=Sales;UID=u;PWD="},
        {"Provider=SQLOLEDB;Data Source=s;User Id=sa;Password={se;cret};Initial Catalog=Shop", "cret",
         "Provider=SQLOLEDB;Data Source=s;User Id=sa;Password=;Initial Catalog=Shop"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=pw", "pw",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password="},
        {"Driver={x};Server=s;pwd=\"a;b\";Database=d", "a;b", "Driver={x};Server=s;pwd=;Database=d"},
        {"Driver={x};Server=s", "", "Driver={x};Server=s"},
    };
    for (const Case& c : cases) {
        const QString kept = ConnectionString::WithoutPasswords(c.text);
        EXPECT_EQ(kept, c.expected) << c.text;
        // Skipped for an empty password, because contains() is true for an empty text.
        if (*c.password)
            EXPECT_FALSE(kept.contains(c.password)) << "no part of a password is kept: " << c.text;
    }
}

} // namespace
