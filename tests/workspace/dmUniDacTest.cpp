/*
 * Checks how TdmUniDac turns a provider, address and login into connection settings and ODBC
 * connection texts, how it reports opens that cannot work, and how its connections begin and end.
 * The settings tests call static functions and need no server, and the failing opens are expected
 * to throw EDatabaseError before one is asked. The fixture tests open real PostgreSQL and MariaDB
 * sessions, ask the server through UniQuery1 where it stands, and use Qt's list of connection
 * names to find connections left behind.
 */
#include "workspace/dmUniDac.h"

#include "platform/OdbcInfo.h"
#include "support/TestDatabases.h"
#include "workspace/EDatabaseError.h"

#include <QSqlError>
#include <QUuid>

#include <gtest/gtest.h>

#include <ostream>

// Stands outside the unnamed namespace because GoogleTest finds it through the namespace of
// QString, the global one.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Configure does not throw on a bad port; it stores -1, and Open refuses it later with a message.
TEST(dmUniDacSettings, PortFollowsTheProviderDefaultAndRefusesOtherText)
{
    struct Case { const char* provider; const char* port; int expected; };
    // Blank text counts as no port and gives the default, but " 3307" and "3307\n" are refused, so
    // the text is not trimmed before it is read. 99999999999 does not fit into a 32-bit int and
    // becomes -1 as well.
    const Case cases[] = {
        {"MySQL", "", 3306},          {"MySQL", "3307", 3307},       {"MySQL", "33a7", -1},
        {"MySQL", "   ", 3306},       {"MySQL", " 3307", -1},        {"MySQL", "-1", -1},
        {"MySQL", "99999999999", -1}, {"MySQL", "3307\n", -1}, {"PostgreSQL", "", 5432},    {"PostgreSQL", "5433", 5433},
        {"SQL Server", "", 1433},     {"SQL Server", "1434", 1434},
    };
    for (const Case& c : cases) {
        const TUniConnectionSettings s =
            TdmUniDac::Configure({}, c.provider, "host", c.port, "user", "pw", "db", "");
        EXPECT_EQ(s.Port, c.expected) << c.provider << " port '" << c.port << "'";
    }
}

TEST(dmUniDacSettings, SpecificOptionsPerProvider)
{
    using Options = QMap<QString, QString>;
    struct Case { const char* provider; const char* user; const char* schema; Options expected; };
    // An empty schema becomes "public" for PostgreSQL, stays empty for Oracle and is left out for
    // MySQL. SQL Server without a user switches to Windows authentication. The whole map is
    // compared, so an extra option fails too.
    const Case cases[] = {
        {"PostgreSQL", "u", "", {{"UseUnicode", "True"}, {"Schema", "public"}}},
        {"PostgreSQL", "u", "sales", {{"UseUnicode", "True"}, {"Schema", "sales"}}},
        {"MySQL", "u", "ignored", {{"UseUnicode", "True"}}},
        {"Oracle", "u", "", {{"UseUnicode", "True"}, {"Schema", ""}}},
        {"Oracle", "u", "HR", {{"UseUnicode", "True"}, {"Schema", "HR"}}},
        {"SQL Server", "", "", {{"Provider", "prNativeClient"}, {"Authentication", "auWindows"}}},
        {"SQL Server", "sa", "", {{"Provider", "prNativeClient"}}},
    };
    for (const Case& c : cases) {
        const TUniConnectionSettings s = TdmUniDac::Configure({}, c.provider, "h", "", c.user, "pw", "db", c.schema);
        EXPECT_EQ(s.SpecificOptions, c.expected) << c.provider << " user '" << c.user << "'";
    }
}

// The first argument of Configure is the settings of the open before. For Oracle the port and
// database passed in, 9999 and "other", are ignored and 3307 and "shop" stay, while server and
// user are replaced.
TEST(dmUniDacSettings, OracleKeepsThePortAndDatabaseOfThePreviousOpen)
{
    const TUniConnectionSettings mysql = TdmUniDac::Configure({}, "MySQL", "h", "3307", "u", "p", "shop", "");
    const TUniConnectionSettings oracle =
        TdmUniDac::Configure(mysql, "Oracle", "dbhost:1521:sn=orcl", "9999", "hr", "p", "other", "HR");
    EXPECT_EQ(oracle.Port, 3307);
    EXPECT_EQ(oracle.Database, QLatin1String("shop"));
    EXPECT_EQ(oracle.Server, QLatin1String("dbhost:1521:sn=orcl"));
    EXPECT_EQ(oracle.Username, QLatin1String("hr"));
}

TEST(dmUniDacSettings, ConnectionTextsOfTheOdbcProviders)
{
    struct Case { const char* server; const char* expected; };
    // "sn=" gives the short form with a service name and "sid=" the full descriptor; a text
    // without these parts goes through unchanged as an alias.
    const Case descriptors[] = {
        {"dbhost:1521:sn=orcl", "//dbhost:1521/orcl"},
        {"dbhost:1521:sid=ORCL", "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=dbhost)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))"},
        {"ORCL_ALIAS", "ORCL_ALIAS"},
    };
    for (const Case& c : descriptors)
        EXPECT_EQ(TdmUniDac::OracleConnectDescriptor(c.server), QString::fromUtf8(c.expected)) << c.server;

    // No user leads to a trusted connection, and the empty port to 1433.
    const TUniConnectionSettings windows = TdmUniDac::Configure({}, "SQL Server", "db1", "", "", "", "sales", "");
    EXPECT_EQ(TdmUniDac::SqlServerConnectionString(windows, "FreeTDS"),
              QLatin1String("Driver={FreeTDS};Server=db1,1433;Database=sales;Trusted_Connection=Yes"));
    // A semicolon separates the entries of an ODBC connection string, so the password "a;b" must
    // stand in braces or it would be cut after the "a".
    const TUniConnectionSettings login = TdmUniDac::Configure({}, "SQL Server", "db1", "1444", "sa", "a;b", "s", "");
    EXPECT_EQ(TdmUniDac::SqlServerConnectionString(login, "FreeTDS"),
              QLatin1String("Driver={FreeTDS};Server=db1,1444;Database=s;Uid=sa;Pwd={a;b}"));
}

// Opens that fail before any server is asked.
TEST(dmUniDacOpen, UnusablePortsAndMissingDriversFailClearly)
{
    struct Case { const char* provider; const char* port; const char* message; };
    // 70000 and 0 are readable numbers outside 1 to 65535, while "33a7" and 99999999999 cannot be
    // read as a port; all four must give the same message.
    std::vector<Case> cases = {
        {"MySQL", "33a7", "The port must be a number from 1 to 65535."},
        {"PostgreSQL", "70000", "The port must be a number from 1 to 65535."},
        {"PostgreSQL", "0", "The port must be a number from 1 to 65535."},
        {"MySQL", "99999999999", "The port must be a number from 1 to 65535."},
        {"SQLite", "", "Unknown database provider \"SQLite\"."},
    };
    const QStringList drivers = OdbcInfo::installedDrivers();
    // Added only where no driver is found, because with a driver the open would go on to look for
    // a server.
    if (OdbcInfo::chooseDriver(drivers, {"SQL Server", "FreeTDS"}).isEmpty())
        cases.push_back({"SQL Server", "", "The SQL Server driver is not installed."});
    // Oracle can be reached through Qt's own driver or through ODBC, so both must be absent before
    // this message is due.
    if (!QSqlDatabase::isDriverAvailable("QOCI") && OdbcInfo::chooseDriver(drivers, {"Oracle"}).isEmpty())
        cases.push_back({"Oracle", "", "The Oracle driver is not installed."});
    for (const Case& c : cases) {
        TdmUniDac dm;
        try {
            dm.Open(c.provider, "127.0.0.1", c.port, "user", "secret-pw", "db", "");
            ADD_FAILURE() << c.provider << " opened";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.provider;
        }
        EXPECT_FALSE(dm.Connected());
    }
}

class dmUniDacServers : public ::testing::Test
{
protected:
    // Qt keeps connection names for the whole process, so this counts the connections of every
    // TdmUniDac object alive, not just those of dm.
    static QStringList moduleConnections()
    {
        return QSqlDatabase::connectionNames().filter(QStringLiteral("dmUniDac-"));
    }
    TdmUniDac dm;
};

TEST_F(dmUniDacServers, PostgreSQLSessionUsesTheSchemaAsAName)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    // Capitals, spaces, quotes and a semicolon survive only if the name is quoted as an
    // identifier. The random ending keeps runs apart, and the 34 characters stay below
    // PostgreSQL's limit of 63 bytes, so nothing is cut off.
    const QString schema = "Dm \"Sales\"; DROP TABLE keep_" + QUuid::createUuid().toString(QUuid::Id128).left(6);
    dm.Open("PostgreSQL", pg.host, QString::number(pg.port), pg.user, pg.password, pg.database, "");
    ASSERT_TRUE(dm.UniQuery1().exec("SELECT current_schema()") && dm.UniQuery1().next());
    EXPECT_EQ(dm.UniQuery1().value(0).toString(), QLatin1String("public"));
    // A quote inside a quoted identifier is doubled. The copy is needed because replace() changes
    // the string it is called on.
    ASSERT_TRUE(dm.UniQuery1().exec("CREATE SCHEMA \"" + QString(schema).replace("\"", "\"\"") + "\""));
    dm.Close();
    // Reading tables without a connection must throw; an empty list would look like an empty
    // database.
    EXPECT_THROW(dm.MetaData().tableNames(), ESchemaReadError);

    dm.Open("PostgreSQL", pg.host, QString::number(pg.port), pg.user, pg.password, pg.database, schema);
    ASSERT_TRUE(dm.UniQuery1().exec("SELECT current_schema()") && dm.UniQuery1().next());
    EXPECT_EQ(dm.UniQuery1().value(0).toString(), schema);
    // The table name has no schema, so it lands in the session's current one, where the next line
    // looks for it.
    ASSERT_TRUE(dm.UniQuery1().exec("CREATE TABLE linked_orders (id int PRIMARY KEY)"));
    EXPECT_EQ(dm.MetaData(schema).tableNames(), QStringList{"linked_orders"});
    // Dropping with CASCADE makes the server send a notice about the objects that go with the
    // schema; this keeps it quiet.
    dm.UniQuery1().exec("SET client_min_messages = warning");
    dm.UniQuery1().exec("DROP SCHEMA \"" + QString(schema).replace("\"", "\"\"") + "\" CASCADE");
    dm.Close();
    EXPECT_FALSE(dm.Connected());
    EXPECT_FALSE(dm.UniQuery1().isActive());
}

TEST_F(dmUniDacServers, EveryOpenStartsAFreshConnectionAndClosesThePrevious)
{
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    dm.Open("MySQL", maria.host, QString::number(maria.port), maria.user, maria.password, maria.database, "");
    // Copies of a QSqlDatabase share one connection, so this handle still shows whether the old
    // connection was closed after the next open.
    QSqlDatabase first = dm.UniConnection1();
    ASSERT_TRUE(first.isOpen());
    ASSERT_TRUE(dm.UniQuery1().exec("SELECT DATABASE()") && dm.UniQuery1().next());
    EXPECT_EQ(dm.UniQuery1().value(0).toString(), maria.database);

    dm.Open("MySQL", maria.host, QString::number(maria.port), maria.user, maria.password, maria.database, "");
    EXPECT_FALSE(first.isOpen());
    EXPECT_NE(dm.UniConnection1().connectionName(), first.connectionName());
    // The previous connection must be removed from Qt's list as well as closed, or each open would
    // leave a name behind.
    EXPECT_EQ(moduleConnections().size(), 1);
    dm.Close();
    EXPECT_TRUE(moduleConnections().isEmpty());
    dm.Close();   // closing twice does nothing
}

TEST_F(dmUniDacServers, RefusedLoginsGiveTheServerMessageWithoutThePassword)
{
    const ServerAddress maria = TestDatabases::mariadb();
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    struct Case { const char* provider; ServerAddress address; QString database; const char* expectedWord; };
    const Case cases[] = {
        {"MySQL", maria, maria.database, "Access denied"},
        // The test server trusts its users: an unknown database is what it refuses.
        {"PostgreSQL", pg, "no_such_db_" + QUuid::createUuid().toString(QUuid::Id128).left(6), "does not exist"},
    };
    const QString password = QStringLiteral("Wrong-Secret-4711");
    for (const Case& c : cases) {
        try {
            dm.Open(c.provider, c.address.host, QString::number(c.address.port), c.address.user, password,
                    c.database, "");
            ADD_FAILURE() << c.provider << " accepted the login";
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.expectedWord))) << error.message().toStdString();
            // The server's message is passed on to the user, so it must not carry the password
            // that was tried.
            EXPECT_FALSE(error.message().contains(password)) << error.message().toStdString();
        }
        EXPECT_FALSE(dm.Connected());
        // A failed open has to remove the connection it had registered, so the next case starts
        // with none.
        EXPECT_TRUE(moduleConnections().isEmpty());
    }
}

}
