/*
 * Tests the ODBC connection wrapper against real data sources: when its after-connect handler
 * runs, what stays registered with Qt after success, failure and destruction, and that passwords
 * stay out of error texts. The fixture and the PostgreSQL test skip where their source is not
 * configured, while the masking table needs no connection.
 */
#include "workspace/AdoConnection.h"

#include "support/TestDatabases.h"
#include "workspace/DatabaseKinds.h"
#include "workspace/EDatabaseError.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Qt lists a connection until removeDatabase() is called, so an empty result means that it was
// unregistered and not merely closed.
QStringList adoConnections()
{
    return QSqlDatabase::connectionNames().filter(QStringLiteral("AdoConnection-"));
}

class AdoConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (TestDatabases::odbcSqliteDsn().isEmpty()) {
            VEXLON_MISSING("the SQLite ODBC data source is not configured");
        }
        // What the Database page shows for an ODBC data source.
        page.DbType = QStringLiteral("ODBC");
        // The quotes are part of the field: a source named Shop gives "DSN=Shop" with them, and
        // ConnStrOf() makes the string to open from it.
        page.ConnStr = QStringLiteral("\"DSN=%1\"").arg(TestDatabases::odbcSqliteDsn());
    }
    TDatabasePageFields page;
};

TEST_F(AdoConnectionTest, RunsStatementsAfterTheHandlerAndClosesAtScopeEnd)
{
    // The database outlives the run, so eight random hex digits keep the table clear of one that
    // an interrupted run left.
    const QString table = "ado_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    int handlerCalls = 0;
    {
        // The inner scope runs the destructor before the last check looks at Qt's list.
        TAdoConnection connection;
        connection.setAfterConnect([&](QSqlDatabase& db) {
            ++handlerCalls;
            EXPECT_TRUE(db.isOpen());
        });
        connection.Open(DatabaseKinds::ConnStrOf(page, true));
        EXPECT_EQ(handlerCalls, 1);
        connection.Execute("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY)");
        connection.Execute("DROP TABLE " + table);
        // The table is already gone, so the statement must throw; the check after it shows that a
        // failed statement leaves the connection registered.
        EXPECT_THROW(connection.Execute("DROP TABLE " + table), EDatabaseError);
        EXPECT_EQ(adoConnections().size(), 1);
    }
    EXPECT_TRUE(adoConnections().isEmpty());
}

TEST_F(AdoConnectionTest, AFailingHandlerOrSourceLeavesNothingOpen)
{
    TAdoConnection connection;
    // The handler throws after the database has opened, so Open() must undo a working connection
    // and still pass the handler's own error on.
    connection.setAfterConnect([](QSqlDatabase&) { throw EDatabaseError(QStringLiteral("session refused")); });
    try {
        connection.Open(DatabaseKinds::ConnStrOf(page, true));
        ADD_FAILURE() << "the handler's error did not reach the caller";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QLatin1String("session refused"));
    }
    EXPECT_FALSE(connection.Connected());
    EXPECT_TRUE(adoConnections().isEmpty());

    // Without this the old handler would stay set, and the next error could not be told from the
    // handler's.
    connection.setAfterConnect(nullptr);
    try {
        connection.Open(QStringLiteral("DSN=NoSuchSource_%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
        ADD_FAILURE() << "an unknown data source opened";
    } catch (const EDatabaseError& error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_TRUE(adoConnections().isEmpty());
}

// A driver that echoes what it was given never shows the password: here the
// server names the database it cannot find, which is the password too.
TEST(AdoConnectionErrors, TheDriversMessageNeverShowsThePassword)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    const QString secret = "no_db_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // The braced form is ODBC quoting. A driver may echo the value without its braces, so the bare
    // text must be masked in both rounds.
    for (const QString& pwd : {secret, "{" + secret + "}"}) {
        const QString connStr = QStringLiteral("Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd=%5")
                                    .arg(pg.host).arg(pg.port).arg(secret, pg.user, pwd);
        TAdoConnection connection;
        try {
            connection.Open(connStr);
            ADD_FAILURE() << "a missing database opened";
        } catch (const EDatabaseError& error) {
            EXPECT_FALSE(error.message().contains(secret)) << qPrintable(error.message());
            EXPECT_TRUE(error.message().contains("********")) << qPrintable(error.message());
        }
        EXPECT_TRUE(adoConnections().isEmpty());
    }
}

TEST(AdoConnectionErrors, EveryPasswordKeyIsMasked)
{
    struct Case { const char* text; const char* connStr; const char* expected; };
    // The braced password is masked with and without its braces, so "bad {a;b} and a;b" loses
    // both. A user name equal to "pw" is no password and stays, and an empty password must leave
    // the text as it is.
    const Case cases[] = {
        {"login for s3cret failed", "DSN=x;PWD=s3cret", "login for ******** failed"},
        {"bad {a;b} and a;b", "Driver={d};Password={a;b}", "bad ******** and ********"},
        {"Jet pw failed", "DBQ=f.mdb;Jet OLEDB:Database Password=pw", "Jet ******** failed"},
        {"user pw is fine", "DSN=x;UID=pw", "user pw is fine"},
        {"empty", "DSN=x;PWD=", "empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TAdoConnection::WithoutPasswords(c.text, c.connStr), QString::fromUtf8(c.expected)) << c.connStr;
}

}

// A data source whose SQLite file is gone: the linked tables dialog and the
// lists must not make an empty database in its place.
TEST(AdoConnectionSQLite, AMissingFileIsAnErrorAndStaysMissing)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("gone.db");
    const QString ini = folder.filePath("odbc.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[GoneFile]\nDriver=SQLite3\nDatabase=" + missing.toUtf8() + "\n");
    file.close();
    // unixODBC takes the user's data sources from the file ODBCINI names. The variable belongs to
    // the whole process, so its value is kept for the tests that follow.
    const QByteArray previous = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.toUtf8());
    // Once through the data source and once by driver and path, as the file's name reaches the
    // connection differently. SQLite by itself creates a missing file on opening.
    for (const QString& connStr : {QString("DSN=GoneFile"), "DRIVER={SQLite3};Database=" + missing}) {
        TAdoConnection connection;
        EXPECT_THROW(connection.Open(connStr), EDatabaseError) << connStr.toStdString();
        EXPECT_FALSE(QFile::exists(missing)) << connStr.toStdString();
    }
    qputenv("ODBCINI", previous);
}
