/*
 * Checks what SchemaReader reports about PostgreSQL, MariaDB and SQLite databases against tables
 * and views that the tests create themselves. A SourceCase chooses the connection, the CREATE
 * TABLE text and the expected columns, and the parameterised fixture opens that connection, makes
 * object names unique and undoes the recorded creations in reverse order. Tests for a single
 * server open their own connection inside an inner block, because Qt wants the handles gone before
 * removeDatabase. The quoting tests at the end need no database.
 */
#include "kwd/AdoDataType.h"
#include "kwd/SchemaReader.h"
#include "support/TestDatabases.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable texts in failure messages of this file.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The sources the reader is tried on: every server through its native driver
// and through its ODBC driver.
enum class Source { PostgresNative, PostgresOdbc, MariaNative, MariaOdbc, SqliteOdbc };

// Entries are matched to columns by position, so a column added to a CREATE TABLE text needs its
// entry at the same place in the list.
struct ExpectedField
{
    const char* name;
    int type;
    int size;       // -1: not checked
    bool nullable;
    bool key;
    bool autoIncrement;
};

// The native and the ODBC case of a server use the same SQL and the same expected fields, so a
// difference between the two drivers shows up as a failure. createTable may be null for tests that
// write their own SQL.
struct SourceCase
{
    Source source;
    const char* label;
    const char* createTable;    // %1 = table name
    std::vector<ExpectedField> fields;
};

// seq is a bigserial outside the primary key, so a reader that took auto-increment from the key
// flag would fail on it. It has no NOT NULL in the text, but bigserial implies one.
const char* const PostgresTable =
    "CREATE TABLE %1 (id serial PRIMARY KEY, code varchar(40) NOT NULL, note text, created timestamp,"
    " flag boolean, ratio double precision, amount numeric(10,2), price money, big bigint, small smallint,"
    " guid uuid, data bytea, day date, at time, initial char(3), real4 real, stamp timestamptz, doc jsonb,"
    " span interval, seq bigserial, tags text[])";
// Size means bytes for plain numbers, characters for limited texts and total digits for numeric:
// integer gives 4, varchar(40) gives 40 and numeric(10,2) gives 10. Types without a fixed limit,
// such as text, bytea and jsonb, are not checked for size.
const std::vector<ExpectedField> PostgresFields = {
    {"id", adInteger, 4, false, true, true},          {"code", adVarWChar, 40, false, false, false},
    {"note", adLongVarWChar, -1, true, false, false}, {"created", adDBTimeStamp, 16, true, false, false},
    {"flag", adBoolean, 2, true, false, false},       {"ratio", adDouble, 8, true, false, false},
    {"amount", adNumeric, 10, true, false, false},    {"price", adCurrency, 8, true, false, false},
    {"big", adBigInt, 8, true, false, false},         {"small", adSmallInt, 2, true, false, false},
    {"guid", adGUID, 16, true, false, false},         {"data", adLongVarBinary, -1, true, false, false},
    {"day", adDBDate, -1, true, false, false},        {"at", adDBTime, -1, true, false, false},
    {"initial", adWChar, 3, true, false, false},      {"real4", adSingle, 4, true, false, false},
    {"stamp", adDBTimeStamp, 16, true, false, false}, {"doc", adLongVarWChar, -1, true, false, false},
    {"span", adVarWChar, -1, true, false, false},     {"seq", adBigInt, 8, false, false, true},
    {"tags", adLongVarWChar, -1, true, false, false},
};

// stamp says NULL outright because MariaDB, depending on its settings, makes a timestamp column
// without it NOT NULL.
const char* const MariaTable =
    "CREATE TABLE %1 (id int AUTO_INCREMENT PRIMARY KEY, code varchar(40) NOT NULL, note text,"
    " created datetime, flag boolean, ratio double, amount decimal(10,2), big bigint, small smallint,"
    " tiny tinyint, utiny tinyint unsigned, bin varbinary(16), data longblob, day date, at time,"
    " initial char(3), real4 float, yr year, ubig bigint unsigned, shape point, mid mediumint,"
    " kind enum('a','b'), stamp timestamp NULL, bits bit(1), fixed binary(4), udec decimal(8,2) unsigned)";
// MariaDB stores boolean as tinyint(1), so flag must be told from the plain tinyint in tiny by its
// width, and bit(1) counts as a boolean too. The size of the enum is that of its longest value, 1
// for 'a' and 'b'.
const std::vector<ExpectedField> MariaFields = {
    {"id", adInteger, 4, false, true, true},            {"code", adVarWChar, 40, false, false, false},
    {"note", adLongVarWChar, -1, true, false, false},   {"created", adDBTimeStamp, 16, true, false, false},
    {"flag", adBoolean, 2, true, false, false},         {"ratio", adDouble, 8, true, false, false},
    {"amount", adNumeric, 10, true, false, false},      {"big", adBigInt, 8, true, false, false},
    {"small", adSmallInt, 2, true, false, false},       {"tiny", adTinyInt, 1, true, false, false},
    {"utiny", adUnsignedTinyInt, 1, true, false, false}, {"bin", adVarBinary, 16, true, false, false},
    {"data", adLongVarBinary, -1, true, false, false},  {"day", adDBDate, -1, true, false, false},
    {"at", adDBTime, -1, true, false, false},           {"initial", adWChar, 3, true, false, false},
    {"real4", adSingle, 4, true, false, false},         {"yr", adSmallInt, 2, true, false, false},
    {"ubig", adUnsignedBigInt, 8, true, false, false},  {"shape", adLongVarBinary, -1, true, false, false},
    {"mid", adInteger, 4, true, false, false},          {"kind", adVarWChar, 1, true, false, false},
    {"stamp", adDBTimeStamp, 16, true, false, false},   {"bits", adBoolean, 2, true, false, false},
    {"fixed", adBinary, 4, true, false, false},         {"udec", adNumeric, 8, true, false, false},
};

// SQLite keeps the declared type name as written and accepts unknown ones, so the reader has
// nothing but these words to go by.
const char* const SqliteTable =
    "CREATE TABLE %1 (id INTEGER PRIMARY KEY, code VARCHAR(40) NOT NULL, note TEXT, created DATETIME,"
    " flag BOOLEAN, ratio DOUBLE, amount DECIMAL(10,2), big BIGINT, data BLOB, day DATE, initial CHAR(3),"
    " small SMALLINT, stamp TIMESTAMP, price MONEY, guid UUID, odd WHATEVER)";
// id is declared neither NOT NULL nor AUTOINCREMENT, yet an INTEGER PRIMARY KEY in SQLite is the
// row id, which fills itself and holds no NULL. WHATEVER becomes adNumeric, in line with SQLite's
// rule that unrecognised type names get numeric affinity.
const std::vector<ExpectedField> SqliteFields = {
    {"id", adInteger, 4, false, true, true},            {"code", adVarWChar, 40, false, false, false},
    {"note", adLongVarWChar, -1, true, false, false},   {"created", adDBTimeStamp, 16, true, false, false},
    {"flag", adBoolean, 2, true, false, false},         {"ratio", adDouble, 8, true, false, false},
    {"amount", adNumeric, 10, true, false, false},      {"big", adBigInt, 8, true, false, false},
    {"data", adLongVarBinary, -1, true, false, false},  {"day", adDBDate, -1, true, false, false},
    {"initial", adWChar, 3, true, false, false},       {"small", adSmallInt, 2, true, false, false},
    {"stamp", adDBTimeStamp, 16, true, false, false},  {"price", adCurrency, 8, true, false, false},
    {"guid", adGUID, 16, true, false, false},          {"odd", adNumeric, -1, true, false, false},
};

// The driver name in braces must match the one registered with the ODBC driver manager. Database,
// user and password are filled in by one arg call, so a percent sign and digit inside one of them
// is not taken for a marker.
QString odbcPostgres()
{
    const ServerAddress a = TestDatabases::postgres();
    return QStringLiteral("DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd=%5")
        .arg(a.host).arg(a.port).arg(a.database, a.user, a.password);
}

// Builds the same kind of text for MariaDB, again with the last three values put in together.
QString odbcMaria()
{
    const ServerAddress a = TestDatabases::mariadb();
    return QStringLiteral("DRIVER={MariaDB Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd=%5")
        .arg(a.host).arg(a.port).arg(a.database, a.user, a.password);
}

// Answers for the server address or data source, not for the driver. A missing ODBC driver is
// noticed later, when SetUp finds the connection not open.
bool configured(Source source)
{
    switch (source) {
    case Source::PostgresNative:
    case Source::PostgresOdbc: return TestDatabases::postgres().isSet();
    case Source::MariaNative:
    case Source::MariaOdbc: return TestDatabases::mariadb().isSet();
    case Source::SqliteOdbc: return !TestDatabases::odbcSqliteDsn().isEmpty();
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new Source is not handled.
    return false;
}

// The name is the Qt connection name under which the caller later removes the connection, so it
// has to differ from others in use.
QSqlDatabase open(Source source, const QString& name)
{
    switch (source) {
    case Source::PostgresNative: return TestDatabases::openPostgres(name);
    case Source::PostgresOdbc: return TestDatabases::openOdbc(name, odbcPostgres());
    case Source::MariaNative: return TestDatabases::openMariaDb(name);
    case Source::MariaOdbc: return TestDatabases::openOdbc(name, odbcMaria());
    case Source::SqliteOdbc: return TestDatabases::openOdbc(name, TestDatabases::odbcSqliteDsn());
    }
    // A default QSqlDatabase is not open, so the isOpen check of the caller catches it.
    return {};
}

// A connection with its own tables, dropped again at the end of the test.
class SchemaReaderTest : public ::testing::TestWithParam<SourceCase>
{
protected:
    void SetUp() override
    {
        // Comes before connectionName is set. TearDown also runs when SetUp stops early, and the
        // empty name tells it that there is no connection to remove.
        if (!configured(GetParam().source)) {
            VEXLON_MISSING(GetParam().label << " is not configured");
        }
        connectionName = QStringLiteral("schema-reader-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
        // The Id128 form is 32 hexadecimal digits without braces or dashes, so its last eight can
        // be part of an unquoted name. They keep runs that share a server from meeting each
        // other's tables.
        suffix = connectionName.right(8);
        db = open(GetParam().source, connectionName);
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    }

    void TearDown() override
    {
        if (db.isOpen()) {
            // Newest first, so views go before the table they read. PostgreSQL refuses to drop a
            // table that a view still depends on.
            for (auto it = created.rbegin(); it != created.rend(); ++it)
                QSqlQuery(db).exec(*it);
            db.close();
        }
        // Lets go of the fixture's handle first. Qt warns that a connection is still in use when
        // it is removed while a handle to it exists.
        db = QSqlDatabase();
        if (!connectionName.isEmpty())
            QSqlDatabase::removeDatabase(connectionName);
    }

    // Runs DDL and remembers how to undo it.
    void create(const QString& sql, const QString& drop)
    {
        QSqlQuery query(db);
        // A failed assertion leaves this helper but not the test that called it. The drop
        // statement is recorded after success, so TearDown does not try to remove something that
        // was not created.
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        created << drop;
    }

    // The base names passed in and the hexadecimal digits are lower case. PostgreSQL folds
    // unquoted names to lower case, so the name found in the catalogue equals this one exactly.
    QString name(const char* base) const { return QStringLiteral("%1_%2").arg(QLatin1String(base), suffix); }

    QString connectionName;
    QString suffix;
    QSqlDatabase db;
    // Statements that undo what was created, in the order of creation.
    QStringList created;
};

// The result points into the given list, so the list must stay alive and unchanged while it is
// used. Null means that no object has exactly this name.
const SchemaObject* findObject(const QList<SchemaObject>& objects, const QString& name)
{
    for (const SchemaObject& object : objects)
        if (object.Name == name)
            return &object;
    return nullptr;
}

TEST_P(SchemaReaderTest, ReadsTypesKeysAndNullabilityOfEveryColumn)
{
    const QString table = name("types");
    create(QString::fromLatin1(GetParam().createTable).arg(table), "DROP TABLE " + table);

    SchemaReader reader(db);
    const SchemaObject object = reader.readObject(table);
    // The reader returns an object with an empty name when it finds nothing, so this stops the
    // test before the fields are looked at.
    ASSERT_EQ(object.Name, table);
    EXPECT_FALSE(object.IsView);
    // Fatal, because the loop uses one index for both lists and would run past the end of the
    // shorter expected one.
    ASSERT_EQ(object.Fields.size(), int(GetParam().fields.size()));
    for (int i = 0; i < object.Fields.size(); ++i) {
        const ExpectedField& want = GetParam().fields[size_t(i)];
        const SchemaField& got = object.Fields[i];
        // Adds the column's name to the failures of this round, which would otherwise show nothing
        // but two values.
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.Name, QLatin1String(want.name));
        EXPECT_EQ(got.DataType, want.type) << got.NativeTypeName.toStdString();
        if (want.size >= 0)
            EXPECT_EQ(got.Size, want.size);
        EXPECT_EQ(got.Nullable, want.nullable);
        EXPECT_EQ(got.PrimaryKey, want.key);
        EXPECT_EQ(got.AutoIncrement, want.autoIncrement);
    }
    EXPECT_EQ(object.PrimaryKeys, QStringList{"id"});
    // The program names objects ignoring case.
    EXPECT_EQ(reader.readObject(table.toUpper()).Name, table);
}

TEST_P(SchemaReaderTest, ListsTablesAndViewsWithCompositeKeysInKeyOrder)
{
    const QString orders = name("orders");
    const QString lines = name("lines");
    const QString view = name("open_orders");
    create(QStringLiteral("CREATE TABLE %1 (id int NOT NULL PRIMARY KEY, customer varchar(20))").arg(orders),
           "DROP TABLE " + orders);
    // The key names line_no before order_id while the columns stand the other way round, so a
    // reader that collects key columns in table order fails.
    create(QStringLiteral("CREATE TABLE %1 (order_id int NOT NULL, line_no int NOT NULL, qty int,"
                          " PRIMARY KEY (line_no, order_id))").arg(lines),
           "DROP TABLE " + lines);
    create(QStringLiteral("CREATE VIEW %1 AS SELECT id, customer FROM %2").arg(view, orders), "DROP VIEW " + view);

    SchemaReader reader(db);
    EXPECT_TRUE(reader.tableNames().contains(orders));
    EXPECT_TRUE(reader.tableNames().contains(lines));
    EXPECT_FALSE(reader.tableNames().contains(view));
    EXPECT_TRUE(reader.viewNames().contains(view));

    // The list is kept in a variable because the two pointers found next point into it.
    const QList<SchemaObject> all = reader.readAll();
    const SchemaObject* lineTable = findObject(all, lines);
    const SchemaObject* viewObject = findObject(all, view);
    ASSERT_TRUE(lineTable && viewObject);
    EXPECT_EQ(lineTable->PrimaryKeys, (QStringList{"line_no", "order_id"}));
    EXPECT_FALSE(lineTable->field("qty")->PrimaryKey);
    // An integer that is part of a key does not fill itself, so key and integer type together are
    // not enough for the flag.
    EXPECT_FALSE(lineTable->field("line_no")->AutoIncrement);
    EXPECT_TRUE(viewObject->IsView);
    ASSERT_EQ(viewObject->Fields.size(), 2);
    EXPECT_EQ(viewObject->Fields[1].Name, QLatin1String("customer"));
    // The view declares no types, so this one has to come through from the varchar(20) column of
    // the table below it.
    EXPECT_EQ(viewObject->Fields[1].DataType, adVarWChar);
    // Tables come before views in the full read.
    EXPECT_LT(lineTable, viewObject);
}

TEST_P(SchemaReaderTest, UnknownObjectReadsAsEmptyAndNamesAreNeverPastedIntoSql)
{
    SchemaReader reader(db);
    // Not finding an object is an ordinary answer with an empty name, not an exception.
    EXPECT_TRUE(reader.readObject(QStringLiteral("no_such_table")).Name.isEmpty());
    // A name that would end the statement if it were pasted in is just a name.
    EXPECT_TRUE(reader.readObject(QStringLiteral("x' OR '1'='1")).Name.isEmpty());
}

TEST_P(SchemaReaderTest, DatabaseListNamesTheConnectedDatabase)
{
    SchemaReader reader(db);
    const QStringList databases = reader.databaseNames();
    switch (GetParam().source) {
    case Source::PostgresNative:
    case Source::PostgresOdbc:
        EXPECT_TRUE(databases.contains(TestDatabases::postgres().database)) << databases.join(',').toStdString();
        // template0 is a template that PostgreSQL allows no connections to, so it is of no use in
        // a list of databases to choose from.
        EXPECT_FALSE(databases.contains(QLatin1String("template0")));
        break;
    case Source::MariaNative:
    case Source::MariaOdbc:
        EXPECT_TRUE(databases.contains(TestDatabases::mariadb().database)) << databases.join(',').toStdString();
        break;
    case Source::SqliteOdbc:
        // SQLite calls the file it opened "main". value(0) gives an empty text for an empty list,
        // so the check fails cleanly instead of reading out of range.
        EXPECT_EQ(databases.value(0), QLatin1String("main"));
        break;
    }
}

// The product name decides the database kind (GetDbType looks for "MySQL",
// "PostgreSQL", ...), whichever driver reached the server.
TEST_P(SchemaReaderTest, ProductNameNamesTheKindOfServer)
{
    const char* expected = "";
    switch (GetParam().source) {
    case Source::PostgresNative:
    case Source::PostgresOdbc: expected = "PostgreSQL"; break;
    case Source::MariaNative:
    // MariaDB has to be reported as MySQL, whatever the server or driver calls itself, because the
    // kind is found by searching for that word.
    case Source::MariaOdbc: expected = "MySQL"; break;
    case Source::SqliteOdbc: expected = "SQLite"; break;
    }
    EXPECT_EQ(SchemaReader(db).dbmsName(), QLatin1String(expected));
}

// A name holding the source's own closing quote, created and read back with
// the reader's quotes: by the catalogue and through Qt's metadata.
TEST_P(SchemaReaderTest, NamesHoldingTheClosingQuoteAreQuotedForTheServer)
{
    SchemaReader reader(db);
    // The quote is taken from the reader, so the name suits whichever source is tested. With a
    // double quote it looks like odd_1a2b3c4d"name, and the next line turns that into
    // "odd_1a2b3c4d""name".
    const QString table = name("odd") + reader.quoteEnd() + QStringLiteral("name");
    const QString quoted = SchemaReader::quoteIdentifier(table, reader.quoteStart(), reader.quoteEnd());
    create(QStringLiteral("CREATE TABLE %1 (id int NOT NULL PRIMARY KEY, label varchar(10))").arg(quoted),
           "DROP TABLE " + quoted);
    // The reader is given the bare name, not the quoted one; the quotes are needed for the SQL
    // text alone.
    EXPECT_EQ(reader.readObject(table).Fields.size(), 2);
    // Asks for the generic way outright, because that path has to quote the name by itself, apart
    // from the catalogue queries used above.
    const SchemaObject generic = SchemaReader(db, QString(), SchemaReader::Generic).readObject(table);
    EXPECT_EQ(generic.Name, table);
    EXPECT_EQ(generic.Fields.size(), 2);
}

TEST_P(SchemaReaderTest, DefaultsAreReadAndAMissingDefaultIsEmpty)
{
    const QString table = name("defaults");
    create(QStringLiteral("CREATE TABLE %1 (id int NOT NULL PRIMARY KEY, qty int DEFAULT 5, note varchar(10))")
               .arg(table),
           "DROP TABLE " + table);
    const SchemaObject object = SchemaReader(db).readObject(table);
    ASSERT_EQ(object.Fields.size(), 3);
    // Looks for the digit instead of the whole text, so a source may report the default bare or in
    // quotes.
    EXPECT_TRUE(object.field("qty")->DefaultValue.contains(QLatin1Char('5'))) << object.field("qty")->DefaultValue.toStdString();
    EXPECT_TRUE(object.field("note")->DefaultValue.isEmpty()) << object.field("note")->DefaultValue.toStdString();
    EXPECT_TRUE(object.field("id")->DefaultValue.isEmpty());
}

// Which columns the server fills when an INSERT leaves them out, by the
// catalogue and through ODBC's column list alike: an empty text is a default, a
// default of NULL is none, a generated column's expression is none.
TEST_P(SchemaReaderTest, ColumnsWithADefaultAreToldFromColumnsWithout)
{
    const QString table = name("filled");
    // id, label and status are all NOT NULL but only status has a default, so the answer cannot be
    // taken from nullability.
    create(QStringLiteral("CREATE TABLE %1 (id int NOT NULL PRIMARY KEY, label varchar(10) NOT NULL,"
                          " status varchar(10) NOT NULL DEFAULT 'new', blank varchar(10) DEFAULT '',"
                          " none varchar(10) DEFAULT NULL)").arg(table),
           "DROP TABLE " + table);
    const struct { const char* name; bool hasDefault; } expected[] = {
        {"id", false}, {"label", false}, {"status", true}, {"blank", true}, {"none", false}};
    // Native drivers are always read by the catalogue; ODBC sources of other
    // kinds by the generic way, which asks the driver.
    std::vector<SchemaReader::Dialect> dialects = {SchemaReader(db).dialect()};
    if (db.driverName() == QLatin1String("QODBC"))
        dialects.push_back(SchemaReader::Generic);
    for (const SchemaReader::Dialect dialect : dialects) {
        const SchemaObject object = SchemaReader(db, QString(), dialect).readObject(table);
        // Stops here when columns are missing, because the loop below dereferences what field()
        // returns for each name.
        ASSERT_EQ(object.Fields.size(), 5);
        for (const auto& e : expected)
            EXPECT_EQ(object.field(e.name)->HasDefault, e.hasDefault)
                << e.name << (dialect == SchemaReader::Generic ? " (generic)" : "");
    }
}

// Columns the server computes or refuses to write, through native drivers
// and ODBC alike: a generated column (with no default), a view over a single
// table with an expression among its columns, and one that groups (never
// writable). SQLite writes no view that has no triggers.
TEST_P(SchemaReaderTest, GeneratedColumnsAndViewColumnsThatTakeNoValues)
{
    const QString table = name("computed");
    const QString plain = name("plain_view");
    const QString grouped = name("grouped_view");
    const Source source = GetParam().source;
    const bool postgres = source == Source::PostgresNative || source == Source::PostgresOdbc;
    const bool sqlite = source == Source::SqliteOdbc;
    // The three servers spell a computed column differently. PostgreSQL gets a stored one, the
    // others a virtual one that is worked out when it is read.
    const QString generated = postgres ? QStringLiteral("GENERATED ALWAYS AS (qty * 2) STORED")
                              : sqlite ? QStringLiteral("GENERATED ALWAYS AS (qty * 2) VIRTUAL")
                                       : QStringLiteral("AS (qty * 2) VIRTUAL");
    create(QStringLiteral("CREATE TABLE %1 (id int NOT NULL PRIMARY KEY, qty int, twice int %2)").arg(table, generated),
           "DROP TABLE " + table);
    create(QStringLiteral("CREATE VIEW %1 AS SELECT id, qty, qty * 2 AS doubled FROM %2").arg(plain, table),
           "DROP VIEW " + plain);
    create(QStringLiteral("CREATE VIEW %1 AS SELECT qty, count(*) AS n FROM %2 GROUP BY qty").arg(grouped, table),
           "DROP VIEW " + grouped);

    SchemaReader reader(db);
    const SchemaObject object = reader.readObject(table);
    ASSERT_EQ(object.Fields.size(), 3) << "generated columns are columns";
    EXPECT_TRUE(object.field("twice")->Generated);
    EXPECT_TRUE(object.field("twice")->DefaultValue.isEmpty()) << object.field("twice")->DefaultValue.toStdString();
    EXPECT_FALSE(object.field("twice")->HasDefault);
    EXPECT_FALSE(object.field("qty")->Generated);

    const SchemaObject plainView = reader.readObject(plain);
    const SchemaObject groupedView = reader.readObject(grouped);
    ASSERT_EQ(plainView.Fields.size(), 3);
    ASSERT_EQ(groupedView.Fields.size(), 2);
    // Checked together with ReadOnly, so that a false there on PostgreSQL and MariaDB comes with
    // the reader's word that it knows.
    EXPECT_TRUE(plainView.field("qty")->UpdatableKnown);
    // qty passes straight through from the table, so a view like this can be written on PostgreSQL
    // and MariaDB but not on SQLite.
    EXPECT_EQ(plainView.field("qty")->ReadOnly, sqlite);
    EXPECT_TRUE(plainView.field("doubled")->ReadOnly);
    EXPECT_TRUE(groupedView.field("n")->ReadOnly);
    // qty is a plain column of the table here too, but the grouping makes the whole view
    // unwritable, so looking at the column's own expression is not enough.
    EXPECT_TRUE(groupedView.field("qty")->ReadOnly);
}

// The label becomes the last part of the test's name. GoogleTest accepts letters, digits and
// underscores there and needs the names to be unique, so labels must keep to that.
std::string caseName(const ::testing::TestParamInfo<SourceCase>& info)
{
    return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SchemaReaderTest,
    ::testing::Values(SourceCase{Source::PostgresNative, "PostgreSQL", PostgresTable, PostgresFields},
                      SourceCase{Source::PostgresOdbc, "PostgreSQLOdbc", PostgresTable, PostgresFields},
                      SourceCase{Source::MariaNative, "MariaDB", MariaTable, MariaFields},
                      SourceCase{Source::MariaOdbc, "MariaDBOdbc", MariaTable, MariaFields},
                      SourceCase{Source::SqliteOdbc, "SQLiteOdbc", SqliteTable, SqliteFields}),
    caseName);

// Sources the reader has no catalogue queries for are read through Qt's own
// metadata. MariaDB's ODBC driver returns no columns there, so the reader
// describes the object from an empty result of it instead.
class GenericSchemaReaderTest : public SchemaReaderTest
{
};

// The derived fixture takes over SetUp and TearDown but forms a suite of its own, so the tests of
// the base suite are not repeated for its sources.
TEST_P(GenericSchemaReaderTest, ReadsColumnsKeysAndTypesThroughQtMetadata)
{
    const QString table = name("generic");
    create(QStringLiteral("CREATE TABLE %1 (id int NOT NULL PRIMARY KEY, label varchar(30) NOT NULL,"
                          " price double precision, created date)").arg(table),
           "DROP TABLE " + table);
    // Generic is passed in, so the choice of dialect is not left to the reader.
    SchemaReader reader(db, QString(), SchemaReader::Generic);
    const SchemaObject object = reader.readObject(table);
    ASSERT_EQ(object.Name, table);
    // The loop below runs to 4 and relies on this count.
    ASSERT_EQ(object.Fields.size(), 4);
    struct Expected { const char* name; int type; };
    const Expected expected[] = {{"id", adInteger}, {"label", adVarWChar}, {"price", adDouble}, {"created", adDBDate}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(object.Fields[i].Name, QLatin1String(expected[i].name));
        EXPECT_EQ(object.Fields[i].DataType, expected[i].type) << expected[i].name;
    }
    EXPECT_EQ(object.PrimaryKeys, QStringList{"id"});
    EXPECT_TRUE(object.Fields[0].PrimaryKey);
}

// Native drivers are absent because they are read by the catalogue. The table text is null and the
// field list empty, so a test added to this suite has to bring its own SQL, as the one above does.
INSTANTIATE_TEST_SUITE_P(
    Servers, GenericSchemaReaderTest,
    ::testing::Values(SourceCase{Source::PostgresOdbc, "PostgreSQLOdbc", nullptr, {}},
                      SourceCase{Source::MariaOdbc, "MariaDBOdbc", nullptr, {}},
                      SourceCase{Source::SqliteOdbc, "SQLiteOdbc", nullptr, {}}),
    caseName);

// PostgreSQL: another schema is read only when asked for, and the schema list
// leaves out the system schemas.
TEST(SchemaReaderPostgres, ReadsTheSchemaItIsGivenAndListsUserSchemas)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    const QString connection = QStringLiteral("schema-reader-pg-schema");
    {
        // This block ends the life of the connection handle, the query and the readers before
        // removeDatabase is called below.
        QSqlDatabase db = TestDatabases::openPostgres(connection);
        ASSERT_TRUE(db.isOpen());
        // Capitals, a blank and quotes in one name: it works only if it is quoted in SQL and
        // compared exactly in the catalogue. Quoted, it begins with "Sales ""East""_ and ends in
        // one closing quote.
        const QString schema = "Sales \"East\"_" + QUuid::createUuid().toString(QUuid::Id128).right(6);
        const QString quotedSchema = SchemaReader::quoteIdentifier(schema, "\"", "\"");
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE SCHEMA " + quotedSchema)) << query.lastError().text().toStdString();
        ASSERT_TRUE(query.exec("CREATE TABLE " + quotedSchema + ".region (id int PRIMARY KEY, label text)"));

        SchemaReader defaultSchema(db);
        EXPECT_EQ(defaultSchema.schema(), QLatin1String("public"));
        // Holds as long as the public schema of the test database has no region table of its own.
        EXPECT_FALSE(defaultSchema.tableNames().contains(QLatin1String("region")));
        EXPECT_TRUE(defaultSchema.schemaNames().contains(schema));
        EXPECT_FALSE(defaultSchema.schemaNames().contains(QLatin1String("pg_catalog")));
        EXPECT_FALSE(defaultSchema.schemaNames().contains(QLatin1String("information_schema")));

        // The schema is passed as its bare name, without the quotes used in the SQL statements
        // above.
        SchemaReader other(db, schema);
        const SchemaObject region = other.readObject(QStringLiteral("region"));
        EXPECT_EQ(region.PrimaryKeys, QStringList{"id"});
        ASSERT_EQ(region.Fields.size(), 2);
        EXPECT_EQ(region.Fields[1].DataType, adLongVarWChar);

        // CASCADE takes the region table along with the schema.
        query.exec("DROP SCHEMA " + quotedSchema + " CASCADE");
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// PostgreSQL types that are not plain base types: enums, arrays, domains.
TEST(SchemaReaderPostgres, EnumsArraysAndDomainsMapToTheirTextOrBaseType)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    const QString connection = QStringLiteral("schema-reader-pg-types");
    {
        QSqlDatabase db = TestDatabases::openPostgres(connection);
        ASSERT_TRUE(db.isOpen());
        const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(8);
        const QString mood = "mood_" + suffix, code = "code_" + suffix, table = "kinds_" + suffix;
        QSqlQuery query(db);
        // The enum and the domain have to exist before the table that uses them.
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TYPE %1 AS ENUM ('sad', 'happy')").arg(mood)));
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE DOMAIN %1 AS varchar(20)").arg(code)));
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE %1 (id bigserial PRIMARY KEY, feeling %2, tags text[],"
                                              " ref %3, amount numeric(8,3), stamp timestamptz,"
                                              " gen int GENERATED ALWAYS AS IDENTITY)")
                                   .arg(table, mood, code)))
            << query.lastError().text().toStdString();
        const SchemaObject object = SchemaReader(db).readObject(table);
        struct Expected { const char* name; int type; int size; bool autoIncrement; };
        // The domain ref must come out as its base type with the length 20 declared there. The
        // enum and the array become texts of size 0, meaning no limit is known. gen is an identity
        // column without a sequence default, so it checks a second way of being auto-increment
        // beside bigserial.
        const Expected expected[] = {
            {"id", adBigInt, 8, true},        {"feeling", adVarWChar, 0, false}, {"tags", adLongVarWChar, 0, false},
            {"ref", adVarWChar, 20, false},   {"amount", adNumeric, 8, false},  {"stamp", adDBTimeStamp, 16, false},
            {"gen", adInteger, 4, true},
        };
        ASSERT_EQ(object.Fields.size(), int(std::size(expected)));
        for (int i = 0; i < object.Fields.size(); ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(object.Fields[i].DataType, expected[i].type);
            EXPECT_EQ(object.Fields[i].Size, expected[i].size);
            EXPECT_EQ(object.Fields[i].AutoIncrement, expected[i].autoIncrement);
        }
        // numeric(8,3) is split in two: the 8 is the size checked above and the 3 is the scale.
        EXPECT_EQ(object.field("amount")->Scale, 3);
        // The table goes first, because PostgreSQL does not drop a domain or type that a column
        // still uses.
        query.exec("DROP TABLE " + table);
        query.exec("DROP DOMAIN " + code);
        query.exec("DROP TYPE " + mood);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// A PostgreSQL domain's default fills the columns of that domain (and of a
// domain over it) that have none of their own.
TEST(SchemaReaderPostgres, ADomainsDefaultIsTheDefaultOfItsColumns)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    const QString connection = QStringLiteral("schema-reader-pg-domain-defaults");
    {
        QSqlDatabase db = TestDatabases::openPostgres(connection);
        ASSERT_TRUE(db.isOpen());
        const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(8);
        const QString filled = "filled_" + suffix, inner = "inner_" + suffix, plain = "plain_" + suffix;
        const QString table = "domained_" + suffix;
        QSqlQuery query(db);
        // The order matters: inner is built on filled, and the table needs all three domains.
        // Marker %4 occurs twice, so c and d share the plain domain and differ only in the default
        // of d.
        for (const QString& statement :
             {QStringLiteral("CREATE DOMAIN %1 AS int NOT NULL DEFAULT 3").arg(filled),
              QStringLiteral("CREATE DOMAIN %1 AS %2").arg(inner, filled),
              QStringLiteral("CREATE DOMAIN %1 AS int NOT NULL").arg(plain),
              QStringLiteral("CREATE TABLE %1 (a %2, b %3, c %4, d %4 DEFAULT 5)").arg(table, filled, inner, plain)})
            ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        const SchemaObject object = SchemaReader(db).readObject(table);
        ASSERT_EQ(object.Fields.size(), 4);
        // The column a has no default in the table's own definition, so the reader has to look at
        // its domain. For b it has to go one domain further, from inner to filled.
        EXPECT_TRUE(object.field("a")->HasDefault);
        EXPECT_TRUE(object.field("b")->HasDefault) << "a domain over one with a default";
        EXPECT_FALSE(object.field("c")->HasDefault);
        // The reverse case: the domain has no default but the column does.
        EXPECT_TRUE(object.field("d")->HasDefault);
        query.exec("DROP TABLE " + table);
        // inner depends on filled, so both are dropped in one statement, after the table that used
        // them.
        query.exec(QStringLiteral("DROP DOMAIN %1, %2, %3").arg(inner, filled, plain));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// The grids treat MySQL YEAR, ENUM and SET fields apart by their native type.
TEST(SchemaReaderMaria, NativeTypeCodesOfYearEnumAndSet)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::mariadb(), "MariaDB");
    for (Source source : {Source::MariaNative, Source::MariaOdbc}) {
        // The source's number keeps the two rounds from using the same connection name.
        const QString connection = QStringLiteral("schema-reader-maria-native-%1").arg(int(source));
        {
            QSqlDatabase db = open(source, connection);
            ASSERT_TRUE(db.isOpen());
            const QString table = "native_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE %1 (y year, e enum('a','b'), s set('x','y'), i int)")
                                       .arg(table)));
            const SchemaObject object = SchemaReader(db).readObject(table);
            ASSERT_EQ(object.Fields.size(), 4);
            // The same four codes are expected natively and over ODBC, so code that relies on them
            // need not know which driver was used.
            EXPECT_EQ(object.field("y")->NativeType, 13);
            EXPECT_EQ(object.field("e")->NativeType, 247);
            EXPECT_EQ(object.field("s")->NativeType, 248);
            EXPECT_EQ(object.field("i")->NativeType, 3);
            query.exec("DROP TABLE " + table);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
}

// Over MariaDB's ODBC driver the plain table list shows other databases'
// tables; the reader lists only the connected database.
TEST(SchemaReaderMaria, OdbcTableListStaysInsideTheConnectedDatabase)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::mariadb(), "MariaDB");
    const QString connection = QStringLiteral("schema-reader-maria-list");
    {
        QSqlDatabase db = TestDatabases::openOdbc(connection, odbcMaria());
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        // Both lists are joined because a foreign object could turn up as a table or as a view.
        const QStringList names = SchemaReader(db).tableNames() + SchemaReader(db).viewNames();
        // Names from the server's own system databases. The check assumes that the connected
        // database has no table or view called user or db.
        for (const char* foreign : {"global_status", "session_status", "user", "db"})
            EXPECT_FALSE(names.contains(QLatin1String(foreign))) << foreign;
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

TEST(SchemaReaderErrors, AFailingCatalogueQueryThrowsTheServerMessage)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    const QString connection = QStringLiteral("schema-reader-closed");
    {
        QSqlDatabase db = TestDatabases::openPostgres(connection);
        ASSERT_TRUE(db.isOpen());
        // Built while the connection is still open, so the failure comes from readAll and not from
        // creating the reader.
        SchemaReader reader(db);
        db.close();
        try {
            reader.readAll();
            ADD_FAILURE() << "reading a closed connection succeeded";
        } catch (const ESchemaReadError& error) {
            // Checks merely that there is a text, because its wording comes from the driver.
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
    QSqlDatabase::removeDatabase(connection);
}

// Start and end are separate because a pair such as brackets has two different characters, and
// only the closing one matters inside a name.
struct QuoteCase
{
    const char* name;
    const char* start;
    const char* end;
    const char* expected;
};

TEST(SchemaReaderQuoting, ClosingQuoteIsDoubledInsideTheName)
{
    // In brackets a]b becomes [a]]b], while the opening bracket in a[b stays single because it
    // cannot end the name. A name that already holds two closing brackets gets four. Empty quotes
    // leave the name as it is, and a quote given in doubled form counts as a single one, so x
    // becomes "x".
    const QuoteCase cases[] = {
        {"a]b", "[", "]", "[a]]b]"},           {"a[b", "[", "]", "[a[b]"},
        {"say \"hi\"", "\"", "\"", "\"say \"\"hi\"\"\""}, {"it`s", "`", "`", "`it``s`"},
        {"plain", "", "", "plain"},            {"o'neil", "'", "'", "'o''neil'"},
        {"x", "\"\"", "\"\"", "\"x\""},        {"a]]b", "[", "]", "[a]]]]b]"},
    };
    for (const QuoteCase& c : cases)
        EXPECT_EQ(SchemaReader::quoteIdentifier(QString::fromUtf8(c.name), QString::fromUtf8(c.start),
                                                QString::fromUtf8(c.end)),
                  QString::fromUtf8(c.expected))
            << c.name;
}

// Without quotes only names that read the same either way go into a statement.
TEST(SchemaReaderQuoting, OnlyPlainNamesAreUsedUnquoted)
{
    // Letters, digits and underscores pass, in either case, as long as the first character is not
    // a digit.
    for (const char* plain : {"orders", "_tmp", "Order_Lines2"})
        EXPECT_TRUE(SchemaReader::isPlainIdentifier(QString::fromUtf8(plain))) << plain;
    // The empty name is refused too, as is a letter outside ASCII, although some servers would
    // accept it without quotes.
    for (const char* other : {"", "2nd", "a b", "x;DROP TABLE y", "a.b", "t\"", "Größe", "a-b"})
        EXPECT_FALSE(SchemaReader::isPlainIdentifier(QString::fromUtf8(other))) << other;
}

}
