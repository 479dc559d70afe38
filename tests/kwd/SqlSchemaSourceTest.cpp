// The model against real servers: Connect reads tables, views and fields
// through Qt SQL; failures carry the server's reason but never the password;
// ODBC values cannot add attributes of their own.

#include "kwd/CoKWD.h"
#include "kwd/SqlSchemaSource.h"
#include "model/KWD.h"
#include "platform/OdbcInfo.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>

namespace {

// Joins the prefix to the first ten of the 32 hex digits of a new UUID; the Id128 form has no
// braces or dashes, so after a prefix such as "kwd_" the result is a valid unquoted SQL
// identifier. Runs that share a server therefore do not meet each other's objects.
QString uniqueName(const char* prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

// Runs statements on a connection of the test's own, opened by `open`.
void exec(const std::function<QSqlDatabase(const QString&)>& open, const QStringList& statements)
{
    // Qt keeps connections in one list for the process, and adding one under a name in use
    // replaces the older one, so the setup takes a fresh name.
    const QString name = uniqueName("kwd-setup-");
    {
        // The handle and its queries live only in this block: removeDatabase below must run after
        // the last of them is destroyed, or Qt warns that the connection is still in use.
        QSqlDatabase db = open(name);
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            // EXPECT rather than ASSERT lets the remaining statements run after a failure, so a
            // failed DROP VIEW does not keep the DROP TABLE after it from being tried.
            EXPECT_TRUE(query.exec(statement)) << qPrintable(statement);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The common check for the three server kinds. It relies on the caller having made a table of id,
// name varchar(40) NOT NULL and note, and a view of id and name. A failed ASSERT in here leaves
// only this helper; the calling test goes on.
void expectOrdersRead(const _KWDPtr& root, const QString& table, const QString& view)
{
    // Looked at first so that a failed Connect shows its reason rather than just an absent
    // database.
    ASSERT_TRUE(root->Get_Project()->Get_ErrorText().isEmpty()) << qPrintable(root->Get_Project()->Get_ErrorText());
    _KWDDatabasePtr database = root->Get_Project()->Get_Database();
    ASSERT_TRUE(database);
    _KWDTablePtr orders = database->Get_Table(table);
    ASSERT_TRUE(orders) << qPrintable(table);
    EXPECT_EQ(orders->Get_TableType(), "TABLE");
    _KWDFieldsPtr fields = orders->Get_Fields();
    // The lines below use the fields they look up without a null check, so a wrong count has to
    // end the helper here.
    ASSERT_EQ(fields->Get_Count(), 3);
    EXPECT_TRUE(fields->Get_Item("id")->Get_FieldPrimaryKey());
    EXPECT_EQ(fields->Get_Item("id")->Get_FieldDataType(), 3); // adInteger
    EXPECT_TRUE(fields->Get_Item("name")->Get_FieldNotNull());
    // The length comes from varchar(40) in the callers' CREATE TABLE statements.
    EXPECT_EQ(fields->Get_Item("name")->Get_FieldSize(), 40);
    EXPECT_FALSE(fields->Get_Item("note")->Get_FieldNotNull());
    _KWDTablePtr recent = database->Get_Table(view);
    ASSERT_TRUE(recent) << qPrintable(view);
    EXPECT_EQ(recent->Get_TableType(), "VIEW");
    // The view selects id and name but not note, so a count of 3 would mean the table's columns
    // were read in place of the view's.
    EXPECT_EQ(recent->Get_Fields()->Get_Count(), 2);
}

} // namespace

TEST(SqlSchemaSource, PostgreSQLConnectReadsTablesViewsAndFields)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    // PostgreSQL folds unquoted identifiers to lower case. The statements below do not quote the
    // schema, so a capital letter here would make its real name differ from the one handed to
    // Connect.
    const QString schema = uniqueName("kwd_").toLower();
    // With a schema of its own the test can use the plain names orders and recent, and one DROP
    // SCHEMA at the end takes both away.
    exec(TestDatabases::openPostgres, {"CREATE SCHEMA " + schema,
                  "CREATE TABLE " + schema + ".orders (id integer PRIMARY KEY, name varchar(40) NOT NULL, note text)",
                  "CREATE VIEW " + schema + ".recent AS SELECT id, name FROM " + schema + ".orders"});

    _KWDPtr root = CreateCoKWD();
    root->NewProject("pg");
    // The seventh argument is the schema. The MariaDB test leaves it empty and puts the unique
    // part into the table names instead.
    root->Connect(pg.database, "PostgreSQL", "", "", false, "", schema, pg.host, QString::number(pg.port), pg.user,
                  pg.password, "", "DIRECT", "", "");
    expectOrdersRead(root, "orders", "recent");
    _KWDDatabasePtr database = root->Get_Project()->Get_Database();
    EXPECT_TRUE(database->Get_DbmsName().contains("PostgreSQL"));
    EXPECT_EQ(database->Get_QuoteStart(), "\"");
    // PostgreSQL's numeric version is the major number times 10000 plus the minor, so 16.2 is
    // 160002. A dotted text would turn into 0 in toInt and fail here.
    EXPECT_GT(database->Get_DbServerVersion().toInt(), 90000);
    // The list is one text with a name on each line; splitting it demands a whole name, where a
    // plain text search would also accept a longer name that contains this one.
    EXPECT_TRUE(root->GetDatabaseList("PostgreSQL", pg.host, QString::number(pg.port), pg.user, pg.password, "", "",
                                      "", "")
                    .split('\n')
                    .contains(pg.database));

    // The alias shows that the column names come from the query's result and not from the table:
    // name is read back as label. Positions count from 1, so index 2 is the second column.
    root->AddCustomView("Named", "SELECT id, name AS label FROM " + schema + ".orders", false);
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    EXPECT_EQ(database->Get_Table("Named")->Get_Fields()->Get_ItemByIndex(2)->Get_FieldName(), "label");
    // A statement that names the connected schema's objects without it finds them.
    root->AddCustomView("Unqualified", "SELECT name FROM orders", false);
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    EXPECT_EQ(database->Get_Table("Unqualified")->Get_Fields()->Get_Count(), 1);

    // CASCADE is needed because the schema still holds the table and the view; without it
    // PostgreSQL refuses to drop a schema that is not empty.
    exec(TestDatabases::openPostgres, {"DROP SCHEMA " + schema + " CASCADE"});
}

TEST(SqlSchemaSource, MariaDbConnectReadsTablesViewsAndFields)
{
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    // The objects go straight into the shared test database, so their own names must be unique.
    // Lower case keeps them the same on servers set to store table names in lower case.
    const QString table = uniqueName("kwd_orders_").toLower();
    const QString view = uniqueName("kwd_recent_").toLower();
    exec(TestDatabases::openMariaDb, {"CREATE TABLE " + table + " (id int PRIMARY KEY, name varchar(40) NOT NULL, note text)",
                  "CREATE VIEW " + view + " AS SELECT id, name FROM " + table});

    _KWDPtr root = CreateCoKWD();
    root->NewProject("maria");
    root->Connect(maria.database, "MySQL", "", "", false, "", "", maria.host, QString::number(maria.port), maria.user,
                  maria.password, "", "DIRECT", "", "");
    expectOrdersRead(root, table, view);
    // MariaDB's numeric version is major times 10000 plus minor times 100 plus patch, so 10.6.12
    // gives 100612.
    EXPECT_GT(root->Get_Project()->Get_Database()->Get_DbServerVersion().toInt(), 50000);
    // The quote character belongs to the database and the style word to the project; Connect has
    // to set both so that they agree.
    EXPECT_EQ(root->Get_Project()->Get_Database()->Get_QuoteStart(), "`");
    EXPECT_EQ(root->Get_Project()->Get_SqlQuoteStyle(), "Back");
    EXPECT_TRUE(root->GetDatabaseList("MySQL", maria.host, QString::number(maria.port), maria.user, maria.password,
                                      "", "", "", "")
                    .split('\n')
                    .contains(maria.database));

    exec(TestDatabases::openMariaDb, {"DROP VIEW " + view, "DROP TABLE " + table});
}

TEST(SqlSchemaSource, OdbcDataSourceIsReadThroughItsName)
{
    const QString dsn = TestDatabases::odbcSqliteDsn();
    if (dsn.isEmpty()) {
        VEXLON_MISSING("ODBC variables are unset");
    }
    const QString table = uniqueName("kwd_orders_").toLower();
    const QString view = uniqueName("kwd_recent_").toLower();
    // The lambda binds the data source name, since exec wants an opener that takes only the
    // connection name. Capturing by reference is enough because exec calls it before it returns.
    exec([&](const QString& n) { return TestDatabases::openOdbc(n, dsn); }, {"CREATE TABLE " + table + " (id integer PRIMARY KEY, name varchar(40) NOT NULL, note text)",
                  "CREATE VIEW " + view + " AS SELECT id, name FROM " + table});

    _KWDPtr root = CreateCoKWD();
    root->NewProject("odbc");
    // The data source name travels in the database name's place. Host, port, user and password
    // stay empty, as the source itself says what to open.
    root->Connect(dsn, "ODBC", "", "", false, "", "", "", "", "", "", "", "DIRECT", "", "");
    expectOrdersRead(root, table, view);

    exec([&](const QString& n) { return TestDatabases::openOdbc(n, dsn); }, {"DROP VIEW " + view, "DROP TABLE " + table});
}

TEST(SqlSchemaSource, AWrongPasswordFailsWithoutShowingIt)
{
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    // An unusual text, so that finding it in the message could not be chance.
    const QString password = "Wr0ng-Pa55word";
    _KWDPtr root = CreateCoKWD();
    root->NewProject("denied");
    // Host, port, user and database are the working ones, which leaves the password as the only
    // cause of a refusal.
    root->Connect(maria.database, "MySQL", "", "", false, "", "", maria.host, QString::number(maria.port),
                  maria.user, password, "", "DIRECT", "", "");
    const QString error = root->Get_Project()->Get_ErrorText();
    // This also gives the next check its worth: a failure before the login would not contain the
    // password either, but would say nothing about how the server's message is handled.
    EXPECT_TRUE(error.contains("Access denied")) << "the server's own message: " << qPrintable(error);
    EXPECT_FALSE(error.contains(password)) << qPrintable(error);
    EXPECT_EQ(root->Get_DatabaseCount(), 0);
}

// A port the server kind cannot use is refused before any driver sees it: the
// MySQL client wraps a number past 65535 round to the real server's port, and
// drivers take their default port for text.
TEST(SqlSchemaSource, PortsOutsideTheRangeAreRefusedInsteadOfConnectingElsewhere)
{
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    const QString refused = "The port must be a number from 1 to 65535.";
    // The first port is the dangerous one: with a server on 3306 it is 68842, and cut to 16 bits
    // that is 3306 again, so without the check Connect would succeed. 0 and -1 lie below the
    // range, 33a7 only begins as a number, and the last one does not fit in 32 bits.
    for (const QString& port : {QString::number(maria.port + 65536), QString("0"), QString("-1"), QString("33a7"),
                                QString("99999999999")}) {
        SCOPED_TRACE(qPrintable(port));
        _KWDPtr root = CreateCoKWD();
        root->NewProject("ports");
        root->Connect(maria.database, "MySQL", "", "", false, "", "", maria.host, port, maria.user, maria.password,
                      "", "DIRECT", "", "");
        EXPECT_EQ(root->Get_Project()->Get_ErrorText(), refused);
        EXPECT_EQ(root->Get_DatabaseCount(), 0);
        // GetDatabaseList gets the port as an argument of its own and not from the project, so it
        // has to refuse the number too; its answer is then an empty text.
        EXPECT_EQ(root->GetDatabaseList("MySQL", maria.host, port, maria.user, maria.password, "", "", "", ""), "");
        EXPECT_EQ(root->Get_Project()->Get_ErrorText(), refused);
    }
    // The port with blanks around it is still that port.
    _KWDPtr root = CreateCoKWD();
    root->NewProject("ports");
    // The counterpart to the loop: with the same host, user and password and a usable port the
    // connection works, so the refusals above were about the port alone.
    root->Connect(maria.database, "MySQL", "", "", false, "", "", maria.host, " " + QString::number(maria.port) + " ",
                  maria.user, maria.password, "", "DIRECT", "", "");
    EXPECT_EQ(root->Get_Project()->Get_ErrorText(), "");
    EXPECT_EQ(root->Get_DatabaseCount(), 1);
}

// What Connect was given reads back from the database; with tables loaded on
// demand the objects come as names until LoadTable reads one.
TEST(SqlSchemaSource, ConnectKeepsItsValuesAndLoadsTablesOnDemand)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    const QString schema = uniqueName("kwd_").toLower();
    // The serial column makes PostgreSQL add a sequence to the schema next to the two tables and
    // the view. The count of 3 further down thus also shows that a sequence is not taken for a
    // table.
    exec(TestDatabases::openPostgres, {"CREATE SCHEMA " + schema,
                  "CREATE TABLE " + schema + ".orders (id serial PRIMARY KEY, name varchar(40) NOT NULL, note text)",
                  "CREATE TABLE " + schema + ".lines (id integer PRIMARY KEY)",
                  "CREATE VIEW " + schema + ".recent AS SELECT id, name FROM " + schema + ".orders"});

    _KWDPtr root = CreateCoKWD();
    root->NewProject("pg");
    // Has to come before Connect, which would otherwise read the fields of the tables straight
    // away.
    root->Get_Project()->Set_LoadTablesDynamically(true);
    const QString port = QString::number(pg.port);
    root->Connect(pg.database, "PostgreSQL", "", "", false, "", schema, pg.host, port, pg.user, pg.password, "",
                  "DIRECT", "", "");
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    _KWDDatabasePtr database = root->Get_Project()->Get_Database();
    ASSERT_TRUE(database);
    EXPECT_EQ(database->Get_DbName(), pg.database);
    EXPECT_EQ(database->Get_DbType(), "PostgreSQL");
    EXPECT_EQ(database->Get_DbHost(), pg.host);
    EXPECT_EQ(database->Get_DbPort(), port);
    EXPECT_EQ(database->Get_DbUid(), pg.user);
    EXPECT_EQ(database->Get_DbSchema(), schema);
    EXPECT_EQ(database->Get_DbConnectMethod(), "DIRECT");
    EXPECT_EQ(database->Get_QuoteStart(), "\"");
    EXPECT_EQ(database->Get_QuoteEnd(), "\"");

    ASSERT_EQ(database->Get_TableCount(), 3);
    // This handle is kept across LoadTable on purpose: the later checks through it show that
    // loading fills the existing object and does not put a new one in its place.
    _KWDTablePtr orders = database->Get_Table("orders");
    ASSERT_TRUE(orders);
    EXPECT_FALSE(orders->Get_Loaded());
    EXPECT_EQ(orders->Get_Fields()->Get_Count(), 0);
    // Get_Table finds an object known by name alone, while TableExists answers true only once it
    // is loaded; callers cannot swap one for the other.
    EXPECT_FALSE(database->TableExists("orders"));
    EXPECT_EQ(database->Get_Table("recent")->Get_TableType(), "VIEW");

    root->LoadTable("orders");
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    EXPECT_TRUE(orders->Get_Loaded());
    EXPECT_TRUE(database->TableExists("orders"));
    ASSERT_EQ(orders->Get_Fields()->Get_Count(), 3);
    EXPECT_TRUE(orders->Get_Fields()->Get_Item("id")->Get_FieldPrimaryKey());
    EXPECT_EQ(orders->Get_Fields()->Get_Item("name")->Get_FieldSize(), 40);
    EXPECT_FALSE(database->Get_Table("lines")->Get_Loaded()) << "only the table asked for is read";

    root->LoadTable("gone");
    EXPECT_FALSE(root->Get_Project()->Get_ErrorText().isEmpty());

    root->CloseDatabase();
    EXPECT_EQ(root->Get_DatabaseCount(), 0);

    exec(TestDatabases::openPostgres, {"DROP SCHEMA " + schema + " CASCADE"});
}

// Kinds reached through ODBC whose driver this machine lacks, and data source
// names that could add attributes, fail with a plain reason before connecting.
TEST(SqlSchemaSource, MissingDriversAndUnusableSourceNamesFailClearly)
{
    struct Case { const char* kind; QStringList driverWords; const char* dbName; const char* message; };
    // These two fail on any machine, because the name is refused before a driver matters. The
    // second has neither a connection string nor a name, so its message ends right after the colon
    // and blank.
    std::vector<Case> cases = {
        {"ODBC", {}, "Sales;DRIVER=x", "Invalid data source name: Sales;DRIVER=x"},
        {"CONNECTIONSTRING", {}, "", "Invalid data source name: "},
    };
    const QStringList drivers = OdbcInfo::installedDrivers();
    // These messages hold only where the driver is absent, so the cases are candidates until the
    // loop below has looked at the installed drivers.
    const Case byDriver[] = {
        {"Microsoft SQL Server", {"FreeTDS", "SQL Server"}, "sales", "No ODBC driver is installed for Microsoft SQL Server."},
        {"Oracle", {"Oracle"}, "", "No ODBC driver is installed for Oracle."},
        {"ACCESS", {"MDBTools", "Access"}, "shop", "No ODBC driver is installed for ACCESS."},
    };
    // With a matching driver present Connect would go on to try the server and fail with another
    // text, so such a case is left out.
    for (const Case& c : byDriver)
        if (OdbcInfo::chooseDriver(drivers, c.driverWords).isEmpty())
            cases.push_back(c);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        _KWDPtr root = CreateCoKWD();
        root->NewProject("drivers");
        // Every case is given the same file path, host, user and password. Comparing the whole
        // message shows that none of these, the password included, finds its way into it.
        root->Connect(c.dbName, c.kind, "", "/data/shop.mdb", false, "", "", "db1", "", "sa", "secret-pw", "",
                      "DIRECT", "", "");
        EXPECT_EQ(root->Get_Project()->Get_ErrorText(), QString::fromUtf8(c.message));
        EXPECT_EQ(root->Get_DatabaseCount(), 0);
    }
}

// What the model hands the SQL Server and Oracle drivers where they are installed.
TEST(SqlSchemaSource, ServerKindsReachedThroughOdbcNameTheirServerAsTheirDriversRead)
{
    struct Case { const char* kind; const char* host; const char* port; const char* dbName; const char* expected; };
    // SQL Server takes the port after a comma, and an empty port or database drops its part. For
    // Oracle the host text decides: sn= gives the short //host:port/name form, sid= needs the full
    // descriptor because the short form takes service names only, and a text without colons stays
    // an alias. The database name has no effect there. The password is in braces because its
    // semicolon would otherwise end the attribute.
    const Case cases[] = {
        {"Microsoft SQL Server", "db1", "1444", "sales",
         "DRIVER={drv};SERVER=db1,1444;DATABASE=sales;UID=sa;PWD={p;w}"},
        {"SQL Server", "db1", "", "", "DRIVER={drv};SERVER=db1;UID=sa;PWD={p;w}"},
        {"Oracle", "dbhost:1521:sn=orcl", "", "ignored", "DRIVER={drv};DBQ=//dbhost:1521/orcl;UID=sa;PWD={p;w}"},
        {"Oracle", "dbhost:1521:sid=ORCL", "", "",
         "DRIVER={drv};DBQ=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=dbhost)(PORT=1521))(CONNECT_DATA=(SID=ORCL)));"
         "UID=sa;PWD={p;w}"},
        {"Oracle", "ORCL_ALIAS", "", "", "DRIVER={drv};DBQ=ORCL_ALIAS;UID=sa;PWD={p;w}"},
    };
    for (const Case& c : cases) {
        TSchemaConnection connection;
        connection.dbType = c.kind;
        connection.dbHost = c.host;
        connection.dbPort = c.port;
        connection.dbName = c.dbName;
        connection.dbUid = "sa";
        connection.dbPwd = "p;w";
        // Only text is built here, with "drv" as the driver's name, so the test needs neither a
        // driver nor a server.
        EXPECT_EQ(TSqlSchemaSource::serverConnectionString(connection, "drv"), QString::fromUtf8(c.expected)) << c.host;
    }
}

TEST(SqlSchemaSource, OdbcValuesAreQuotedSoTheyCannotAddAttributes)
{
    // Braces only where a value needs them: some drivers keep them as part of the value.
    const struct
    {
        // Inside braces a closing brace is doubled and an opening one is not: x} becomes {x}}},
        // two for the value's own brace and one to end the quoting. A semicolon, a brace or a
        // blank at either end calls for quoting; a blank inside or an equals sign does not.
        const char* value;
        const char* expected;
    } values[] = {
        {"plain", "plain"},      {"a;DRIVER={x}", "{a;DRIVER={x}}}"}, {"{x", "{{x}"},      {"x}", "{x}}}"},
        {" lead", "{ lead}"},    {"trail ", "{trail }"},              {"in side", "in side"}, {"", ""},
        {"a=b", "a=b"},
    };
    for (const auto& v : values)
        EXPECT_EQ(TSqlSchemaSource::odbcValue(v.value), QString::fromUtf8(v.expected)) << v.value;

    TSchemaConnection c;
    c.dbType = "ODBC";
    c.dbName = "Sales Data";
    c.dbUid = "me";
    c.dbPwd = "p;w}d";
    // The blank in the source name needs no braces, while the password needs them for its
    // semicolon and has its own brace doubled.
    EXPECT_EQ(TSqlSchemaSource::odbcConnectionString(c), "DSN=Sales Data;UID=me;PWD={p;w}}d}");
    // A source name is refused rather than quoted: with a semicolon, brace or equals sign in it,
    // or with no name at all, the whole connection string comes back empty.
    for (const char* name : {"Sales;DRIVER=evil", "a{b}", "", "x=y"}) {
        c.dbName = name;
        EXPECT_EQ(TSqlSchemaSource::odbcConnectionString(c), "") << name;
    }
    c.dbConnStr = "DSN=Typed;UID=x";
    // dbName still holds x=y from the loop's last pass, which alone gives an empty result; the
    // typed string is therefore taken before the name is judged.
    EXPECT_EQ(TSqlSchemaSource::odbcConnectionString(c), "DSN=Typed;UID=x") << "a typed connection string stands";
}

// The SQLite driver would make an empty database where the file is gone, and
// a synchronisation would then remove every object of the project; it reads
// values without regard to braces, so a user name could name another file.
TEST(SqlSchemaSource, SQLiteConnectionsAreToldNotToMakeAMissingFile)
{
    QTemporaryDir folder;
    const QString ini = folder.filePath("odbc.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two sources that differ in their driver, which is what decides below. Nothing is opened, so
    // the database path need not exist.
    file.write("[Local]\nDriver=SQLite3\nDatabase=/nowhere/local.db\n\n[Remote]\nDriver=PostgreSQL Unicode\n");
    file.close();
    const QByteArray previous = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.toUtf8());

    // Where the driver is SQLite, NoCreat=1 is added. A typed string that names such a source is
    // also cut down to its DSN part: a driver that ignores braces would read the Database= inside
    // the user name as an attribute. A string with DRIVER= keeps its parts, and its closing
    // semicolon is not doubled. Strings for the other driver pass unchanged.
    const struct
    {
        const char* name;      // a data source name chosen on the page
        const char* connStr;   // or a connection string
        const char* expected;
    } cases[] = {
        {"Local", "", "DSN=Local;NoCreat=1"},
        {"Remote", "", "DSN=Remote"},
        {"", "DSN=Local;UID=x", "DSN=Local;NoCreat=1"},
        {"", "DSN={Local};UID={u;Database=/tmp/other.db;};PWD={p}", "DSN={Local};NoCreat=1"},
        {"", "Driver={SQLite3};Database=/x/y.db;", "Driver={SQLite3};Database=/x/y.db;NoCreat=1"},
        {"", "DSN=Remote;UID=x", "DSN=Remote;UID=x"},
        {"", "DRIVER={PostgreSQL Unicode};SERVER=s", "DRIVER={PostgreSQL Unicode};SERVER=s"},
    };
    for (const auto& c : cases) {
        TSchemaConnection connection;
        connection.dbType = "ODBC";
        connection.dbName = c.name;
        connection.dbConnStr = c.connStr;
        EXPECT_EQ(TSqlSchemaSource::odbcConnectionString(connection), QString::fromUtf8(c.expected))
            << c.name << c.connStr;
    }
    qputenv("ODBCINI", previous);
}

// psqlODBC keeps braces as part of a value: a user name given in braces
// names a role that does not exist.
TEST(SqlSchemaSource, APostgreSQLDataSourceConnectsWithItsUserName)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    QTemporaryDir folder;
    const QString ini = folder.filePath("odbc.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The source names server, port and database but no user, so the login can only come from what
    // Connect is given.
    file.write(QStringLiteral("[PgSource]\nDriver=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\n")
                   .arg(pg.host)
                   .arg(pg.port)
                   .arg(pg.database)
                   .toUtf8());
    file.close();
    const QByteArray previous = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.toUtf8());

    _KWDPtr root = CreateCoKWD();
    root->NewProject("pgodbc");
    root->Connect("PgSource", "ODBC", "", "", false, "", "", "", "", pg.user, pg.password, "", "DIRECT", "", "");
    EXPECT_EQ(root->Get_Project()->Get_ErrorText().toStdString(), "");
    EXPECT_EQ(root->Get_DatabaseCount(), 1);
    qputenv("ODBCINI", previous);
}
