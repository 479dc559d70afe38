/*
 * Checks how an ODBC driver is picked from a list, how a connection string becomes the database
 * name for Qt's ODBC driver, and what a connection reports about its server. The first two checks
 * run on tables of plain text and need no database. The other two depend on the machine's ODBC
 * setup, the last one on a configured SQLite data source.
 */
#include "platform/OdbcInfo.h"

#include "support/TestDatabases.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace {

TEST(OdbcInfo, ChoosesTheFirstMatchingDriverPreferringUnicode)
{
    const QStringList drivers = {"MySQL ODBC 8.0 ANSI Driver", "PostgreSQL ANSI", "MySQL ODBC 8.0 Unicode Driver",
                                 "PostgreSQL Unicode", "FreeTDS", "ODBC Driver 18 for SQL Server", "SQLite3"};
    struct Case { QStringList words; const char* expected; };
    // The order of the driver list decides, not that of the words: "SQL Server" is the first word,
    // yet FreeTDS wins because it is listed earlier. Unicode outranks that order, so the ANSI
    // MySQL driver at the head of the list loses.
    const Case cases[] = {
        {{"MariaDB", "MySQL"}, "MySQL ODBC 8.0 Unicode Driver"},
        {{"postgresql"}, "PostgreSQL Unicode"},
        {{"SQL Server", "FreeTDS"}, "FreeTDS"},
        {{"Oracle"}, ""},
        {{"SQLite"}, "SQLite3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OdbcInfo::chooseDriver(drivers, c.words), QString::fromUtf8(c.expected)) << c.expected;
    EXPECT_TRUE(OdbcInfo::chooseDriver({}, {"MySQL"}).isEmpty());
}

TEST(OdbcInfo, ConnectionStringsAsQtsOdbcDriverTakesThem)
{
    struct Case { const char* given; const char* expected; };
    // The "DSN=" prefix goes in any case, but a string that also names a server stays whole.
    const Case cases[] = {
        {"DSN=Shop;UID=a", "Shop;UID=a"},
        {"dsn=Shop", "Shop"},
        {"Shop", "Shop"},
        {"Driver={SQLite3};Database=/tmp/x.db", "Driver={SQLite3};Database=/tmp/x.db"},
        {"DSN=Shop;Server=db1", "DSN=Shop;Server=db1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OdbcInfo::qtDatabaseName(c.given), QString::fromUtf8(c.expected)) << c.given;
}

TEST(OdbcInfo, InstalledDriversListTheDriverFile)
{
    // Every unixODBC setup of this project's machines has the SQLite3 driver.
    EXPECT_TRUE(OdbcInfo::installedDrivers().contains(QLatin1String("SQLite3")));
}

TEST(OdbcInfo, ServerInformationOfAnOpenOdbcConnection)
{
    if (TestDatabases::odbcSqliteDsn().isEmpty()) {
        VEXLON_MISSING("the SQLite ODBC data source is not configured");
    }
    const QString name = QStringLiteral("odbc-info");
    {
        QSqlDatabase db = TestDatabases::openOdbc(name, TestDatabases::odbcSqliteDsn());
        ASSERT_TRUE(db.isOpen());
        EXPECT_TRUE(OdbcInfo::dbmsName(db).contains(QLatin1String("SQLite"))) << OdbcInfo::dbmsName(db).toStdString();
        EXPECT_EQ(OdbcInfo::identifierQuote(db), QLatin1String("\""));
        db.close();
        // A closed connection has nothing to tell.
        EXPECT_TRUE(OdbcInfo::dbmsName(db).isEmpty());
    }
    // Qt wants no QSqlDatabase copy alive when a connection is removed, so db lives in the inner
    // block and is gone by now.
    QSqlDatabase::removeDatabase(name);
}

}
