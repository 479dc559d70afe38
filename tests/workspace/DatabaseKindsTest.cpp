/*
 * Checks how the database kind, identifier quotes, ODBC connection strings and Oracle session
 * statement are worked out from a product name, a type key and the texts of the Database page. The
 * first tests feed tables of literal cases to static DatabaseKinds functions, the middle ones read
 * live widgets or open real ODBC connections, and the last ones go through a project model whose
 * schema source is a stub. Two sets of globals are shared: the five ODBC driver names, which a
 * DriverNames guard saves before a test changes them, and ModelRoot with ModelProject, which the
 * ConnectedModel fixture builds and clears.
 */
#include "workspace/DatabaseKinds.h"

#include "app/Globals.h"
#include "kwd/CoKWD.h"
#include "model/KWDProject.h"
#include "platform/OdbcInfo.h"
#include "support/TestDatabases.h"
#include "workspace/EDatabaseError.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the global
// namespace, where QString lives, and not in the anonymous one below. Without it a failed
// comparison would print a QString as a container of single characters.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Driver names as this machine's odbcinst.ini has them, restored afterwards.
class DriverNames
{
public:
    // Takes copies in a fixed order that the destructor repeats by index; a sixth driver name
    // would need the array size, this list and the destructor changed together.
    DriverNames()
        : m_saved{SqlServerProvider, MySQLOdbcDriver, PostgreSQLOdbcDriver, AccessOdbcDriver, OracleOdbcDriver}
    {
    }
    // Runs on every way out of the test, including the early return of a failed ASSERT, so later
    // tests see the names that were in force before.
    ~DriverNames()
    {
        SqlServerProvider = m_saved[0];
        MySQLOdbcDriver = m_saved[1];
        PostgreSQLOdbcDriver = m_saved[2];
        AccessOdbcDriver = m_saved[3];
        OracleOdbcDriver = m_saved[4];
    }
    // Overwrites the globals without saving them. A DriverNames object must already exist in the
    // calling scope, or the earlier values are lost.
    static void set(const QString& sqlServer, const QString& mysql, const QString& postgres, const QString& access,
                    const QString& oracle)
    {
        SqlServerProvider = sqlServer;
        MySQLOdbcDriver = mysql;
        PostgreSQLOdbcDriver = postgres;
        AccessOdbcDriver = access;
        OracleOdbcDriver = oracle;
    }

private:
    QString m_saved[5];
};

// The product name is matched on part of its text: "PostgreSQL 15.4" with key "ODBC" gives
// dbPostgreSQL. The last row shows that MySQL is looked for in both texts before PostgreSQL is
// looked for in either, so key "MySQL" wins over product "PostgreSQL".
TEST(DatabaseKinds, KindFollowsProductNameFirstThenTypeKey)
{
    // A product such as "SQLite" matches no known server, so its key decides: "ODBC" gives dbODBC,
    // while "CONNECTIONSTRING" gives dbOther.
    struct Case { const char* product; const char* key; TdbType expected; };
    const Case cases[] = {
        {"", "", dbOther},
        {"MySQL", "", dbMySQL},
        {"", "mysql", dbMySQL},
        {"PostgreSQL 15.4", "ODBC", dbPostgreSQL},
        {"", "POSTGRESQL", dbPostgreSQL},
        {"MS Jet", "", dbAccess},
        {"", "ACCESS", dbAccess},
        {"Microsoft SQL Server", "ODBC", dbMSSQL},
        {"microsoft sql server", "Microsoft SQL Server", dbMSSQL},
        // The type key alone does not make SQL Server.
        {"", "Microsoft SQL Server", dbOther},
        {"Oracle", "", dbOracle},
        {"", "oracle", dbOracle},
        {"SQLite", "ODBC", dbODBC},
        {"ODBC source", "", dbODBC},
        {"SQLite", "CONNECTIONSTRING", dbOther},
        // MySQL is decided before everything else.
        {"PostgreSQL", "MySQL", dbMySQL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseKinds::DbTypeOf(c.product, c.key), c.expected) << c.product << " / " << c.key;
}

TEST(DatabaseKinds, KindTestsAskThePageFirstThenTheConnectedDatabase)
{
    // The type key counts only when hasDb is true. Row three has an empty page, a database and key
    // "mysql", so it answers true; row four has the better spelled key but no database, so it
    // answers false.
    struct Case { const char* kind; const char* page; bool hasDb; const char* key; bool expected; };
    const Case cases[] = {
        {"MySQL", "MySQL", false, "", true},
        {"MySQL", "mysql", false, "", false},        // page text compared exactly
        {"MySQL", "", true, "mysql", true},          // type key ignoring case
        {"MySQL", "", false, "MySQL", false},        // no database loaded
        {"Oracle", "MySQL", true, "Oracle", true},   // page MySQL, Oracle connected: both answer True
        {"MySQL", "MySQL", true, "Oracle", true},
        {"PostgreSQL", "ODBC", true, "ODBC", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseKinds::KindIs(c.kind, c.page, c.hasDb, c.key), c.expected)
            << c.kind << " page " << c.page << " key " << c.key;

    // SQL Server has its own test because its key is matched on part of the text: "MICROSOFT SQL
    // SERVER 2019" is accepted, ignoring case, whereas the page text must still be exact.
    EXPECT_TRUE(DatabaseKinds::MSSQLKind("Microsoft SQL Server", false, ""));
    EXPECT_FALSE(DatabaseKinds::MSSQLKind("microsoft sql server", false, ""));
    EXPECT_TRUE(DatabaseKinds::MSSQLKind("", true, "MICROSOFT SQL SERVER 2019"));
    EXPECT_FALSE(DatabaseKinds::MSSQLKind("", false, "Microsoft SQL Server"));
}

// A recognised style overrides the kind: "DoubleQuote" with dbMSSQL gives double quotes although
// that kind alone gives brackets. An empty style, or one such as "Default" that names no quote,
// falls back to the kind.
TEST(DatabaseKinds, QuotesComeFromTheStyleBeforeTheKind)
{
    struct Case { const char* style; TdbType kind; const char* start; const char* end; };
    const Case cases[] = {
        {"Bracket", dbMySQL, "[", "]"},   {"DoubleQuote", dbMSSQL, "\"", "\""}, {"single", dbOther, "'", "'"},
        {"BackQuote", dbOracle, "`", "`"}, {"None", dbMSSQL, "", ""},            {"", dbAccess, "[", "]"},
        {"", dbMSSQL, "[", "]"},           {"", dbMySQL, "`", "`"},              {"", dbOracle, "\"", "\""},
        {"", dbPostgreSQL, "\"", "\""},    {"", dbODBC, "", ""},                 {"", dbOther, "", ""},
        {"Default", dbMySQL, "`", "`"},
    };
    for (const Case& c : cases) {
        // The preset letters make the rows that expect empty quotes meaningful: a function that
        // left its output arguments untouched would fail them.
        QString start = "x", end = "y";
        DatabaseKinds::SQLQuoteOf(c.style, c.kind, start, end);
        EXPECT_EQ(start, QString::fromUtf8(c.start)) << c.style << " kind " << c.kind;
        EXPECT_EQ(end, QString::fromUtf8(c.end)) << c.style << " kind " << c.kind;
    }
}

// Each kind's own quotes around a name holding every quote character: only
// the closing quote of that kind is doubled.
TEST(DatabaseKinds, NamesQuotedPerKind)
{
    // For dbMSSQL the "]" after the a becomes "]]" while the later "[" stays single, giving
    // [a]]b`c"d'e[f]. For dbODBC and dbOther both quotes are empty, so the name must come back
    // unchanged.
    const QString name = QStringLiteral("a]b`c\"d'e[f");
    struct Case { TdbType kind; const char* expected; };
    const Case cases[] = {
        {dbAccess, "[a]]b`c\"d'e[f]"},     {dbMSSQL, "[a]]b`c\"d'e[f]"},
        {dbMySQL, "`a]b``c\"d'e[f`"},      {dbOracle, "\"a]b`c\"\"d'e[f\""},
        {dbPostgreSQL, "\"a]b`c\"\"d'e[f\""}, {dbODBC, "a]b`c\"d'e[f"},
        {dbOther, "a]b`c\"d'e[f"},
    };
    for (const Case& c : cases) {
        QString start, end;
        // The null style leaves the choice of quotes to the kind, so each row tests SQLQuoteOf and
        // QuoteName working together.
        DatabaseKinds::SQLQuoteOf(QString(), c.kind, start, end);
        EXPECT_EQ(DatabaseKinds::QuoteName(name, start, end), QString::fromUtf8(c.expected)) << "kind " << c.kind;
    }
}

TEST(DatabaseKinds, ConnectionStringPerKind)
{
    DriverNames saved;
    // Five different names are used so that a string built with another kind's driver cannot pass
    // by accident.
    DriverNames::set("ODBC Driver 18 for SQL Server", "MariaDB Unicode", "PostgreSQL Unicode", "MDBTools",
                     "Oracle 21 ODBC driver");
    // The page is filled by position: kind, file, server, port, database name, user, password,
    // then the Oracle source and the shown connection string. Fields left off the end stay
    // default, so inserting a member in TDatabasePageFields shifts these rows. The bool says
    // whether the database name goes into the string.
    struct Case { TDatabasePageFields page; bool dbName; const char* expected; };
    // Points the rows pin down: server, port, database and user are trimmed, and so is the SQL
    // Server password, but an Access password keeps its spaces unless it is wholly blank, when PWD
    // is left out. Port "14x3" is not a number and is dropped, whereas " 1433 " becomes ",1433"
    // after the server. SQL Server without a user asks for Trusted_Connection instead of sending
    // Uid and Pwd.
    const Case cases[] = {
        {{"Microsoft Access", "/data/shop.ACCDB"}, true, "Driver={MDBTools};DBQ=/data/shop.ACCDB"},
        {{"Microsoft Access", "/data/shop.mdb", "", "", "", "", "   "}, true, "Driver={MDBTools};DBQ=/data/shop.mdb"},
        {{"Microsoft Access", "/data/shop.mdb", "", "", "", "", " secret "}, true,
         "Driver={MDBTools};DBQ=/data/shop.mdb;PWD= secret "},
        {{"Microsoft SQL Server", "", " db1 ", " 1433 ", " sales ", "", ""}, true,
         "Driver={ODBC Driver 18 for SQL Server};Server=db1,1433;Database=sales;Trusted_Connection=Yes"},
        {{"Microsoft SQL Server", "", "db1", "14x3", "sales", " sa ", " pw "}, false,
         "Driver={ODBC Driver 18 for SQL Server};Server=db1;Uid=sa;Pwd=pw"},
        {{"Oracle", "", "", "", "", "hr", "pw", "orcl"}, true, "Driver={Oracle 21 ODBC driver};DBQ=orcl;Uid=hr;Pwd=pw"},
        {{"MySQL", "", "localhost", " 3307 ", "shop", "root", "pw"}, true,
         "Driver={MariaDB Unicode};Server=localhost;Port=3307;Database=shop;Uid=root;Pwd=pw"},
        {{"MySQL", "", "localhost", "", "shop", "root", "pw"}, false,
         "Driver={MariaDB Unicode};Server=localhost;Uid=root;Pwd=pw"},
        {{"PostgreSQL", "", "pg", "5432", "shop", "app", "a;b}c"}, true,
         "Driver={PostgreSQL Unicode};Server=pg;Port=5432;Database=shop;Uid=app;Pwd={a;b}}c}"},
        {{"ODBC", "", "", "", "", "", "", "", "\"DSN=Shop;Uid=a\"\"b\""}, true, "DSN=Shop;Uid=a\"b"},
        {{"ODBC", "", "", "", "", "", "", "", "DSN=Shop"}, true, "DSN=Shop"},
        // Kind texts other than the exact ones use the shown connection string.
        {{"mysql", "", "h", "", "", "", "", "", "DSN=x"}, true, "DSN=x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseKinds::ConnStrOf(c.page, c.dbName), QString::fromUtf8(c.expected)) << c.expected;
}

// A provider code such as SQLNCLI11 is translated into the ODBC driver's name, because the Driver
// key needs the name as installed; a text that is already a driver name passes through. Both the
// lookup and the finished string are checked, so the two cannot drift apart.
TEST(DatabaseKinds, SqlServerConnectionsNameTheNativeClientDriver)
{
    DriverNames saved;
    struct Case { const char* provider; const char* driver; };
    const Case cases[] = {
        {"SQLNCLI11", "SQL Server Native Client 11.0"},
        {"SQLNCLI10", "SQL Server Native Client 10.0"},
        {"ODBC Driver 18 for SQL Server", "ODBC Driver 18 for SQL Server"},
    };
    for (const Case& c : cases) {
        DriverNames::set(c.provider, "", "", "", "");
        EXPECT_EQ(DatabaseKinds::SqlServerDriverName(), QLatin1String(c.driver));
        const TDatabasePageFields page{"Microsoft SQL Server", "", "db1", "", "sales", "sa", "pw"};
        EXPECT_EQ(DatabaseKinds::ConnStrOf(page, true),
                  QStringLiteral("Driver={%1};Server=db1;Database=sales;Uid=sa;Pwd=pw").arg(c.driver));
    }
}

// A value holding a semicolon, equals sign, brace or quote is wrapped in braces and its closing
// braces are doubled: "p}w" becomes "{p}}w}". Unwrapped, "a;Database=x" would end at the semicolon
// and the rest would be read as another key. Spaces alone need no wrapping.
TEST(DatabaseKinds, ConnectionStringValuesCannotAddKeys)
{
    struct Case { const char* value; const char* expected; };
    const Case cases[] = {
        {"plain", "plain"},           {"", ""},
        {"a;Database=x", "{a;Database=x}"}, {"a=b", "{a=b}"},
        {"{x}", "{{x}}}"},             {"p}w", "{p}}w}"},
        {"say \"hi\"", "{say \"hi\"}"}, {"o'neil", "{o'neil}"},
        {"with space", "with space"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseKinds::OdbcValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.expected)) << c.value;
}

// Only a text that begins with a double quote is unwrapped. Reading stops at the first quote that
// is not doubled, so "a" tail gives a, and a doubled quote inside stands for one. If no closing
// quote is found the text comes back as it was, opening quote included.
TEST(DatabaseKinds, DequotingTakesTheFirstQuotedSection)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"", ""},
        {"DSN=x", "DSN=x"},
        {"\"DSN=x\"", "DSN=x"},
        {"\"a\"\"b\"", "a\"b"},
        {"\"a\" tail", "a"},
        {"\"unfinished", "\"unfinished"},
        {"x\"y\"", "x\"y\""},
        {"\"\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseKinds::DequotedString(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

// The schema is placed in the statement as text, so its quoting decides where the name ends. With
// quotes given, the closing one is doubled inside the name.
TEST(DatabaseKinds, SessionSchemaIsAlwaysAQuotedOrPlainName)
{
    struct Case { const char* schema; const char* start; const char* end; const char* expected; };
    // The row with a trailing newline guards the check for a plain name: a regular expression
    // ending in "$" can accept "HR" followed by a newline, and the name would then go out
    // unquoted.
    const Case cases[] = {
        {"HR", "\"", "\"", "ALTER SESSION SET CURRENT_SCHEMA = \"HR\""},
        {"a\"b", "\"", "\"", "ALTER SESSION SET CURRENT_SCHEMA = \"a\"\"b\""},
        {"a]b", "[", "]", "ALTER SESSION SET CURRENT_SCHEMA = [a]]b]"},
        {"HR", "", "", "ALTER SESSION SET CURRENT_SCHEMA = HR"},
        // Without quote characters a name that is not plain is quoted all the same.
        {"HR; DROP USER X", "", "", "ALTER SESSION SET CURRENT_SCHEMA = \"HR; DROP USER X\""},
        {" HR", "", "", "ALTER SESSION SET CURRENT_SCHEMA = \" HR\""},
        {"HR\n", "", "", "ALTER SESSION SET CURRENT_SCHEMA = \"HR\n\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseKinds::SessionSchemaStatement(c.schema, c.start, c.end), QString::fromUtf8(c.expected))
            << c.schema;
}

// The driver list of this machine (the test services' copy of odbcinst.ini)
// has both an ANSI and a Unicode PostgreSQL driver.
TEST(DatabaseKindsDrivers, DriverNamesComeFromTheInstalledDriversPreferringUnicode)
{
    // The ANSI driver has to be present for the preference to mean anything: with only the Unicode
    // one installed, any choice would give the expected name.
    if (!OdbcInfo::installedDrivers().contains(QLatin1String("PostgreSQL ANSI")))
        GTEST_SKIP() << "the PostgreSQL and MariaDB ODBC drivers are not installed";
    DriverNames saved;
    // Detection fills only names that are empty, so they are cleared first; otherwise the values
    // already in force would be compared.
    DriverNames::set("", "", "", "", "");
    DatabaseKinds::DetectOdbcDriverNames();
    EXPECT_EQ(MySQLOdbcDriver, QLatin1String("MariaDB Unicode"));
    EXPECT_EQ(PostgreSQLOdbcDriver, QLatin1String("PostgreSQL Unicode"));

    // Names already set are kept.
    MySQLOdbcDriver = "Chosen";
    // One name is set and the other emptied before the second detection, which shows that each
    // name is decided on its own.
    PostgreSQLOdbcDriver.clear();
    DatabaseKinds::DetectOdbcDriverNames();
    EXPECT_EQ(MySQLOdbcDriver, QLatin1String("Chosen"));
    EXPECT_EQ(PostgreSQLOdbcDriver, QLatin1String("PostgreSQL Unicode"));
}

// The Database page hands its widgets' texts over through the reader; the
// connection string follows what is typed there.
TEST(DatabaseKindsPage, ConnectionStringFollowsThePageWidgets)
{
    DriverNames saved;
    DriverNames::set("", "MariaDB Unicode", "PostgreSQL Unicode", "", "");
    QComboBox cbDbType;
    cbDbType.addItems({"Microsoft Access", "MySQL", "PostgreSQL", "ODBC"});
    QLineEdit cbDbServer, edDbPort, cbDbName, edUID, edPWD;
    DatabaseKinds kinds;
    // The reader captures the widgets by reference and is called again at every question, so it
    // sees their current texts. The widgets are declared before kinds and therefore outlive it; a
    // reader must not be kept longer than the widgets it reads.
    kinds.setDatabasePageReader([&] {
        TDatabasePageFields page;
        page.DbType = cbDbType.currentText();
        page.Server = cbDbServer.text();
        page.Port = edDbPort.text();
        page.DbName = cbDbName.text();
        page.UID = edUID.text();
        page.PWD = edPWD.text();
        return page;
    });
    // The combo box is not editable, so this works only for a text that is among the items added
    // above.
    cbDbType.setCurrentText("PostgreSQL");
    QTest::keyClicks(&cbDbServer, "127.0.0.1");
    QTest::keyClicks(&edDbPort, "5433");
    QTest::keyClicks(&cbDbName, "shop");
    QTest::keyClicks(&edUID, "app");
    // The typed password holds a semicolon and a second Uid key, so it must arrive as
    // Pwd={x;Uid=root} and leave the user "app" alone.
    QTest::keyClicks(&edPWD, "x;Uid=root");
    EXPECT_EQ(kinds.GetConnStr(true),
              QLatin1String("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5433;Database=shop;Uid=app;Pwd={x;Uid=root}"));
    EXPECT_TRUE(kinds.IsPostgreSQL());
    EXPECT_FALSE(kinds.IsMySQL());

    // No reader is set again here: the changed kind alone has to switch both the answers and the
    // driver.
    cbDbType.setCurrentText("MySQL");
    EXPECT_TRUE(kinds.IsMySQL());
    // With false the database name is left out although the page still holds "shop", so Uid
    // follows Port directly.
    EXPECT_TRUE(kinds.GetConnStr(false).startsWith("Driver={MariaDB Unicode};Server=127.0.0.1;Port=5433;Uid=app"));
}

// The strings open real connections through the installed ODBC drivers, and a
// value holding separators stays one value.
class ConnStrServers : public ::testing::Test
{
protected:
    // Runs after the test body has returned, when its QSqlDatabase and QSqlQuery locals are gone.
    // Qt requires that before a connection is removed.
    void TearDown() override
    {
        for (const QString& name : m_names)
            QSqlDatabase::removeDatabase(name);
    }
    // Each connection gets a fresh UUID as its name, since addDatabase replaces an existing
    // connection of the same name. QODBC takes the database name as the full connection string.
    // The result of open is left to the caller to check through isOpen, because one test expects a
    // refusal.
    QSqlDatabase openOdbc(const QString& connStr)
    {
        const QString name = QUuid::createUuid().toString();
        m_names << name;
        QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", name);
        db.setDatabaseName(connStr);
        db.open();
        return db;
    }

private:
    QStringList m_names;
};

TEST_F(ConnStrServers, PostgreSQLStringReachesTheNamedDatabaseOnly)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    DriverNames saved;
    // Emptied so that detection picks the drivers installed here instead of keeping names set
    // earlier.
    DriverNames::set("", "", "", "", "");
    DatabaseKinds::DetectOdbcDriverNames();
    ASSERT_FALSE(PostgreSQLOdbcDriver.isEmpty());
    const ServerAddress pg = TestDatabases::postgres();
    // The server trusts local users, so the password is not checked: what
    // counts is that it cannot switch the database.
    const TDatabasePageFields page{"PostgreSQL", "", pg.host, QString::number(pg.port), pg.database, pg.user,
                                   "x;Database=template1"};
    // The password goes out as Pwd={x;Database=template1}. Without the braces the string would
    // carry a second Database key.
    QSqlDatabase db = openOdbc(DatabaseKinds::ConnStrOf(page, true));
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    QSqlQuery query(db);
    // The server itself is asked which database the session is in, as the connection string could
    // not prove it.
    ASSERT_TRUE(query.exec("SELECT current_database()") && query.next());
    EXPECT_EQ(query.value(0).toString(), pg.database);
    db.close();
}

TEST_F(ConnStrServers, MariaDBStringCarriesAPasswordWithSeparators)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::mariadb(), "MariaDB");
    DriverNames saved;
    DriverNames::set("", "", "", "", "");
    DatabaseKinds::DetectOdbcDriverNames();
    ASSERT_FALSE(MySQLOdbcDriver.isEmpty());
    const ServerAddress maria = TestDatabases::mariadb();
    // The random part keeps runs that share a server from colliding on one user. The Id128 form is
    // hexadecimal digits only, without braces or dashes, so it needs no escaping in the SQL below.
    const QString user = "kinds_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // Holds every character that is special in a connection string value; it is sent as
    // {p;w}}d={x}}'"}.
    const QString password = "p;w}d={x}'\"";
    {
        QSqlDatabase admin = openOdbc(DatabaseKinds::ConnStrOf(
            {"MySQL", "", maria.host, QString::number(maria.port), maria.database, maria.user, maria.password}, true));
        ASSERT_TRUE(admin.isOpen()) << admin.lastError().text().toStdString();
        QSqlQuery create(admin);
        // CREATE USER takes no bound values; user and password are this test's own literals.
        ASSERT_TRUE(create.exec(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'p;w}d={x}''\"'").arg(user)))
            << create.lastError().text().toStdString();
    }
    // The new user has been granted nothing, so it may log in but not select a database; hence the
    // empty name and the false passed to ConnStrOf.
    const TDatabasePageFields page{"MySQL", "", maria.host, QString::number(maria.port), "", user, password};
    QSqlDatabase db = openOdbc(DatabaseKinds::ConnStrOf(page, false));
    EXPECT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    db.close();

    // "p;w" is what would arrive if the value were cut at its first closing brace. Its refusal
    // shows that the server really compares passwords, so the login above proves that the whole
    // text got through.
    const TDatabasePageFields wrong{"MySQL", "", maria.host, QString::number(maria.port), "", user, "p;w"};
    QSqlDatabase refused = openOdbc(DatabaseKinds::ConnStrOf(wrong, false));
    EXPECT_FALSE(refused.isOpen());

    // Once the user exists the test uses only EXPECT checks, so a failure still reaches this
    // clean-up.
    QSqlDatabase admin = openOdbc(DatabaseKinds::ConnStrOf(
        {"MySQL", "", maria.host, QString::number(maria.port), maria.database, maria.user, maria.password}, true));
    QSqlQuery(admin).exec(QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(user));
}

}

// ---- the services on a real project model ---------------------------------

namespace {

// A connected server as the model's schema seam reports it: product name and
// identifier quotes, no objects.
class ServerInfoSource : public TSchemaSource
{
public:
    explicit ServerInfoSource(TSchemaInfo info) : m_info(std::move(info)) {}
    // Succeeds for whatever connection it is given, so the tests need no server and Connect sees
    // exactly the product name and quotes they chose.
    bool readSchema(const TSchemaConnection&, TSchemaInfo& schema, QString&) override
    {
        schema = m_info;
        return true;
    }
    // This and the two methods below fail with an error text, so a test that strays beyond the
    // schema information gets a refusal instead of invented data.
    bool readObject(const TSchemaConnection&, const QString&, TSchemaObject&, QString& error) override
    {
        error = QStringLiteral("no objects");
        return false;
    }
    bool readQuery(const TSchemaConnection&, const QString&, TSchemaObject&, QString& error) override
    {
        error = QStringLiteral("no queries");
        return false;
    }
    bool listDatabases(const TSchemaConnection&, QStringList&, QString& error) override
    {
        error = QStringLiteral("no list");
        return false;
    }

private:
    TSchemaInfo m_info;
};

// A model whose project is connected to a server with the given product
// name and quotes, under the given type key and schema.
class ConnectedModel : public ::testing::Test
{
protected:
    // The project was obtained from the root, so it is let go first. Clearing both globals keeps
    // one test's connection from answering in the next.
    void TearDown() override
    {
        ModelProject.reset();
        ModelRoot.reset();
    }
    // Replaces any earlier model, so a test may call it repeatedly to change servers. It must
    // return void because it uses ASSERT macros, and a failed one leaves only this helper, not the
    // calling test.
    void connect(const QString& product, const QString& typeKey, const QString& quoteStart, const QString& quoteEnd,
                 const QString& schema = QString())
    {
        TSchemaInfo info;
        info.dbmsName = product;
        info.quoteStart = quoteStart;
        info.quoteEnd = quoteEnd;
        // The factory captures info by value and so does not depend on this function's local once
        // it has returned; each call makes its own source.
        ModelRoot = CreateCoKWD([info] { return std::make_unique<ServerInfoSource>(info); });
        ModelRoot->NewProject(QStringLiteral("kinds"));
        ModelProject = ModelRoot->Get_Project();
        ModelRoot->Connect("db", typeKey, "", "", false, "", schema, "host", "", "user", "secret", "", "DIRECT", "",
                           "");
        ASSERT_TRUE(ModelProject->Get_ErrorText().isEmpty()) << ModelProject->Get_ErrorText().toStdString();
        ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1);
    }
    // GoogleTest builds a new fixture for each test, so a page reader set in one test is not seen
    // by another.
    DatabaseKinds kinds;
};

TEST_F(ConnectedModel, WithoutADatabaseTheKindIsOtherAndQuotesAreEmpty)
{
    // Builds the model without calling connect, since that helper would add the database whose
    // absence is tested here.
    ModelRoot = CreateCoKWD([] { return std::make_unique<ServerInfoSource>(TSchemaInfo()); });
    ModelRoot->NewProject(QStringLiteral("kinds"));
    ModelProject = ModelRoot->Get_Project();
    EXPECT_EQ(kinds.GetDbType(), dbOther);
    // Preset so that the check below proves the quotes were emptied, not merely left alone.
    QString start = "x", end = "y";
    kinds.GetSQLQuote(start, end);
    EXPECT_TRUE(start.isEmpty() && end.isEmpty());
    EXPECT_FALSE(kinds.IsMySQL() || kinds.IsPostgreSQL() || kinds.IsOracle() || kinds.IsMSSQL());
}

// Two answers differ on purpose: GetDbType goes by the product name and finds SQL Server, while
// IsMSSQL looks at the page and the type key and does not.
TEST_F(ConnectedModel, SqlServerThroughAnOdbcSourceIsSqlServer)
{
    connect("Microsoft SQL Server", "ODBC", "[", "]");
    EXPECT_EQ(kinds.GetDbType(), dbMSSQL);
    EXPECT_FALSE(kinds.IsMSSQL());   // the type key is "ODBC", the page shows nothing
    QString start, end;
    kinds.GetSQLQuote(start, end);
    EXPECT_EQ(start + end, QLatin1String("[]"));
    EXPECT_EQ(kinds.QuotedName("a]b"), QLatin1String("[a]]b]"));
}

TEST_F(ConnectedModel, PageKindAndConnectedKindBothAnswer)
{
    connect("Oracle", "Oracle", "\"", "\"");
    kinds.setDatabasePageReader([] {
        TDatabasePageFields page;
        page.DbType = QStringLiteral("MySQL");
        return page;
    });
    EXPECT_TRUE(kinds.IsMySQL());
    EXPECT_TRUE(kinds.IsOracle());
    EXPECT_FALSE(kinds.IsPostgreSQL());
    // GetDbType ignores the page, so it gives one kind even where two of the Is tests answer true.
    EXPECT_EQ(kinds.GetDbType(), dbOracle);
    EXPECT_EQ(kinds.QuotedName("say \"hi\""), QLatin1String("\"say \"\"hi\"\"\""));
}

// The session statement runs on the given connection only for Oracle with a
// schema; an in-memory SQLite connection, which knows no ALTER SESSION, shows
// whether it ran (its error comes back as an exception).
TEST_F(ConnectedModel, SessionSchemaRunsOnlyForOracleWithASchema)
{
    const QString name = QStringLiteral("kinds-after-connect");
    {
        // The inner block ends the life of this handle before removeDatabase is called at the
        // bottom, as Qt requires.
        QSqlDatabase sender = QSqlDatabase::addDatabase("QSQLITE", name);
        sender.setDatabaseName(":memory:");
        ASSERT_TRUE(sender.open());
        struct Case { const char* product; const char* key; const char* schema; bool runs; };
        // A schema of blanks counts as none. The last row has no product name, so the key "Oracle"
        // alone makes the kind Oracle and the statement is still sent.
        const Case cases[] = {
            {"Oracle", "Oracle", "HR", true},
            {"Oracle", "Oracle", "   ", false},
            {"PostgreSQL", "PostgreSQL", "HR", false},
            {"", "Oracle", "HR", true},
        };
        for (const Case& c : cases) {
            connect(c.product, c.key, "\"", "\"", c.schema);
            bool raised = false;
            try {
                kinds.ADOConnectionAfterConnect(sender);
            } catch (const EDatabaseError& error) {
                raised = true;
                EXPECT_FALSE(error.message().isEmpty());
            }
            // Compared in both directions: an exception is required where the statement should
            // run, and its absence shows that nothing was sent in the other cases.
            EXPECT_EQ(raised, c.runs) << c.product << " schema '" << c.schema << "'";
        }
        sender.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}
