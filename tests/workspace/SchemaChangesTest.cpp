// Reading a small schema on PostgreSQL, MariaDB and SQLite, then changing it
// the way a database's maintainers do (a key moved to other columns, a table
// renamed in letter case only, auto-increment added and dropped, a generated
// column added) and synchronising: each change reaches the project and the
// report, and every setting the developer made on what did not change stays.

#include "support/ScratchDatabase.h"

#include "kwd/AdoDataType.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages of this file.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The same schema and the same changes in each server's own words.
struct Dialect
{
    ScratchDatabase::Kind kind;
    // Run in the order given: the view comes last because it reads entries and notes.
    QStringList schema;
    // Also in order, as later statements use names that earlier ones made, such as Items.
    QStringList changes;
};

// Gives a reference to a static, so it stays valid after the call; a kind that is neither
// PostgreSQL nor MariaDB gets the SQLite texts. In SQLite the type word decides about numbering:
// INTEGER PRIMARY KEY is the row id and numbers itself, INT PRIMARY KEY does not. Swapping the two
// words is therefore how items.id loses and notes.id gains auto-increment there.
const Dialect& dialectOf(ScratchDatabase::Kind kind)
{
    // PostgreSQL folds unquoted names to lower case, so B and Items need quotes to keep their
    // capitals. The constraint entries_pkey is the name the server gives the key by itself. A
    // serial column numbers through its default, so dropping the default ends the numbering, while
    // notes.id gets it as an identity column.
    static const Dialect postgres{
        ScratchDatabase::PostgreSQL,
        {"CREATE TABLE entries (a int NOT NULL, b int NOT NULL, qty int NOT NULL,"
         " total int GENERATED ALWAYS AS (qty * 2) STORED, PRIMARY KEY (b, a))",
         "CREATE TABLE items (id serial PRIMARY KEY, name text)",
         "CREATE TABLE notes (id int PRIMARY KEY, body text)",
         "CREATE VIEW entry_notes AS SELECT l.a, l.b, n.body FROM entries l JOIN notes n ON n.id = l.a"},
        {"ALTER TABLE entries DROP CONSTRAINT entries_pkey, ADD PRIMARY KEY (qty, a)",
         "ALTER TABLE entries RENAME COLUMN b TO \"B\"",
         "ALTER TABLE items RENAME TO \"Items\"",
         "ALTER TABLE \"Items\" ALTER COLUMN id DROP DEFAULT",
         "ALTER TABLE notes ALTER COLUMN id ADD GENERATED ALWAYS AS IDENTITY",
         "ALTER TABLE notes ADD COLUMN len int GENERATED ALWAYS AS (length(body)) STORED"}};
    // MODIFY states the whole column again, so leaving AUTO_INCREMENT out drops it from Items.id
    // and writing it adds it to notes.id.
    static const Dialect maria{
        ScratchDatabase::MariaDB,
        {"CREATE TABLE entries (a int NOT NULL, b int NOT NULL, qty int NOT NULL,"
         " total int AS (qty * 2) VIRTUAL, PRIMARY KEY (b, a))",
         "CREATE TABLE items (id int AUTO_INCREMENT PRIMARY KEY, name text)",
         "CREATE TABLE notes (id int PRIMARY KEY, body text)",
         "CREATE VIEW entry_notes AS SELECT l.a, l.b, n.body FROM entries l JOIN notes n ON n.id = l.a"},
        {"ALTER TABLE entries DROP PRIMARY KEY, ADD PRIMARY KEY (qty, a)",
         "ALTER TABLE entries RENAME COLUMN b TO B",
         "RENAME TABLE items TO Items",
         "ALTER TABLE Items MODIFY id int NOT NULL",
         "ALTER TABLE notes MODIFY id int NOT NULL AUTO_INCREMENT",
         "ALTER TABLE notes ADD COLUMN len int AS (length(body)) PERSISTENT"}};
    // SQLite changes keys and auto-increment by making the table anew, and
    // renames in letter case only through another name.
    static const Dialect sqlite{
        ScratchDatabase::SQLite,
        {"CREATE TABLE entries (a INT NOT NULL, b INT NOT NULL, qty INT NOT NULL,"
         " total INT GENERATED ALWAYS AS (qty * 2) VIRTUAL, PRIMARY KEY (b, a))",
         "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)",
         "CREATE TABLE notes (id INT PRIMARY KEY, body TEXT)",
         "CREATE VIEW entry_notes AS SELECT l.a, l.b, n.body FROM entries l JOIN notes n ON n.id = l.a"},
        {"DROP TABLE entries",
         "CREATE TABLE entries (a INT NOT NULL, B INT NOT NULL, qty INT NOT NULL,"
         " total INT GENERATED ALWAYS AS (qty * 2) VIRTUAL, PRIMARY KEY (qty, a))",
         "DROP TABLE items",
         "CREATE TABLE Items (id INT PRIMARY KEY, name TEXT)",
         "DROP TABLE notes",
         "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT,"
         " len INT GENERATED ALWAYS AS (length(body)) VIRTUAL)"}};
    return kind == ScratchDatabase::PostgreSQL ? postgres : kind == ScratchDatabase::MariaDB ? maria : sqlite;
}

// A file that can't be opened gives an empty text, so a check that a line is in it fails with a
// message instead of stopping the run.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Either flag is enough: a field counts as read-only just when both bits are missing. The field is
// dereferenced, so it must not be null.
bool updatable(const _KWDFieldPtr& field)
{
    return (field->Get_FieldAttributes() & (adFldUpdatable | adFldUnknownUpdatable)) != 0;
}

// Runs its tests once per server kind. A test starts with a fresh scratch database holding the
// dialect's schema and a project named changes that has already read it.
class SchemaChanges : public ::testing::TestWithParam<ScratchDatabase::Kind>
{
protected:
    void SetUp() override
    {
        // Null means that this server is not set up for the test run.
        scratch = ScratchDatabase::create(GetParam());
        if (!scratch) {
            VEXLON_MISSING(ScratchDatabase::kindName(GetParam()) << " is not configured");
        }
        // An empty text means success; otherwise the comparison prints what exec gave back. The
        // schema must be in place before the connect below, which reads it into the project.
        ASSERT_EQ(scratch->exec(dialectOf(GetParam()).schema), "");
        root = CreateCoKWD();
        root->NewProject("changes");
        scratch->connect(root);
        // A fatal failure in SetUp keeps Google Test from running the test body, so the tests can
        // rely on a project that was read without error.
        ASSERT_EQ(error(), "");
    }

    // Asks the project of the moment, so it stays right after NewProject or OpenProject has put
    // another one in place.
    QString error() const { return root->Get_Project()->Get_ErrorText(); }
    _KWDTablePtr table(const QString& name) const { return root->Get_Project()->Get_Database()->Get_Table(name); }
    _KWDFieldPtr field(const QString& tableName, const QString& fieldName) const
    {
        // A missing table gives a null field instead of a crash, so that a test can assert on the
        // field alone.
        const _KWDTablePtr t = table(tableName);
        return t ? t->Get_Fields()->Get_Item(fieldName) : nullptr;
    }

    // Declared before root and so destroyed after it: the project is released while its database
    // still exists.
    std::unique_ptr<ScratchDatabase> scratch;
    _KWDPtr root;
};

} // namespace

// Looks at the first reading only, before anything is changed. The next test builds on these
// starting values: key b,a, Add off for items.id and on for notes.id.
TEST_P(SchemaChanges, KeysInTheirOwnOrderGeneratedAndAutoIncrementColumnsAreReadAsTheDatabaseHasThem)
{
    EXPECT_EQ(table("entries")->Get_KeyFields(), "b,a") << "the key's order, not the columns'";
    EXPECT_TRUE(field("entries", "a")->Get_FieldPrimaryKey());
    EXPECT_TRUE(field("entries", "b")->Get_FieldPrimaryKey());
    EXPECT_FALSE(field("entries", "qty")->Get_FieldPrimaryKey());

    ASSERT_TRUE(field("entries", "total")) << "a generated column is a column";
    // The generated column total can be listed but neither added nor edited, because the database
    // works it out from qty. The plain column qty next to it shows that the switches are not off
    // for the whole table.
    EXPECT_FALSE(updatable(field("entries", "total")));
    EXPECT_FALSE(field("entries", "total")->Get_FieldAdd());
    EXPECT_FALSE(field("entries", "total")->Get_FieldEdit());
    EXPECT_TRUE(field("entries", "total")->Get_FieldList());
    EXPECT_TRUE(field("entries", "qty")->Get_FieldAdd());
    EXPECT_TRUE(field("entries", "qty")->Get_FieldEdit());

    EXPECT_FALSE(field("items", "id")->Get_FieldAdd()) << "the database numbers it";
    EXPECT_TRUE(field("notes", "id")->Get_FieldAdd());
    ASSERT_TRUE(table("entry_notes"));
    EXPECT_EQ(table("entry_notes")->Get_TableType(), "VIEW");
    // Three fields: a and b from entries and body from notes.
    EXPECT_EQ(table("entry_notes")->Get_Fields()->Get_Count(), 3);
    // CompareDatabase gives the number of differences, so 0 means that project and database agree.
    EXPECT_EQ(root->CompareDatabase(), 0) << "reading twice finds nothing changed";
}

TEST_P(SchemaChanges, EachChangeReachesTheProjectAndTheReportAndUntouchedSettingsStay)
{
    // The relationship names items as its master, so the rename of that table has something to
    // carry over.
    ASSERT_TRUE(root->Get_Project()->AddRelationship("items", "entries"));
    // These settings sit where the changes come close without touching them: qty and a become the
    // new key, notes gets a new column beside body, and the view reads from both changed tables. A
    // synchronise that built a table anew from the database would lose them.
    field("entries", "qty")->Set_FieldCaption("Quantity");
    field("entries", "a")->Set_FieldCaption("Article");
    table("notes")->Set_TableCaption("Memos");
    field("notes", "body")->Set_FieldAdd(false);
    field("entry_notes", "body")->Set_FieldCaption("Memo");
    // A view has no primary key in the database, so its key is set by hand and must survive.
    table("entry_notes")->Set_KeyFields("a,b");

    ASSERT_EQ(scratch->exec(dialectOf(GetParam()).changes), "");
    // Only a lower bound; which changes were found is checked line by line in the report further
    // down.
    EXPECT_GE(root->CompareDatabase(), 5);
    root->Synchronize(false);
    ASSERT_EQ(error(), "");

    // The key moved to other columns, one of them renamed in case.
    EXPECT_EQ(table("entries")->Get_KeyFields(), "qty,a");
    EXPECT_TRUE(field("entries", "qty")->Get_FieldPrimaryKey());
    EXPECT_TRUE(field("entries", "a")->Get_FieldPrimaryKey());
    ASSERT_TRUE(field("entries", "B"));
    // The stored name is checked too, because finding the field does not show which spelling it
    // holds.
    EXPECT_EQ(field("entries", "B")->Get_FieldName(), "B") << "the database's spelling";
    EXPECT_FALSE(field("entries", "B")->Get_FieldPrimaryKey());

    // The table renamed in case only, and what names it.
    ASSERT_TRUE(table("Items"));
    EXPECT_EQ(table("Items")->Get_TableName(), "Items");
    // Exactly one, so the relationship was neither dropped nor doubled by the rename.
    // Relationships are counted from 1.
    ASSERT_EQ(root->Get_Project()->Get_RelationshipCount(), 1);
    EXPECT_EQ(root->Get_Project()->Get_Relationship(1)->Get_MasterTable(), "Items");

    // Auto-increment dropped and added: Add and Edit decided as for a new field.
    EXPECT_TRUE(updatable(field("Items", "id")));
    // Add was off while the database numbered the column. A field whose numbering ends is decided
    // anew, so this value must not stay like the developer's settings do.
    EXPECT_TRUE(field("Items", "id")->Get_FieldAdd());
    EXPECT_TRUE(field("Items", "id")->Get_FieldEdit());
    EXPECT_FALSE(updatable(field("notes", "id")));
    // The other way round: Add was on at the first reading and goes off when the database starts
    // numbering.
    EXPECT_FALSE(field("notes", "id")->Get_FieldAdd());
    EXPECT_FALSE(field("notes", "id")->Get_FieldEdit());
    ASSERT_TRUE(field("notes", "len"));
    // Computed from body, so len gets the same switches as total in entries.
    EXPECT_FALSE(field("notes", "len")->Get_FieldAdd());
    EXPECT_FALSE(field("notes", "len")->Get_FieldEdit());

    // What did not change keeps the developer's settings.
    EXPECT_EQ(field("entries", "qty")->Get_FieldCaption(), "Quantity");
    EXPECT_EQ(field("entries", "a")->Get_FieldCaption(), "Article");
    EXPECT_EQ(table("notes")->Get_TableCaption(), "Memos");
    // Still off, although id changed and len was added in the same table.
    EXPECT_FALSE(field("notes", "body")->Get_FieldAdd());
    EXPECT_EQ(field("entry_notes", "body")->Get_FieldCaption(), "Memo");
    // A view's key is the developer's (SQLite's view takes the column's new spelling).
    EXPECT_EQ(table("entry_notes")->Get_KeyFields().toLower(), "a,b");

    // The key line gives the old key as b,a, with the name b from before the rename, and the new
    // one as qty,a. Renames in letter case have lines of their own instead of showing as one thing
    // removed and another added.
    const QString report = readFile(root->Get_Project()->Get_SyncReportFile());
    for (const char* line : {"Key changed: entries (b,a to qty,a)", "Field renamed: entries.b to B",
                             "Object renamed: items to Items", "Field changed: Items.id (now updatable)",
                             "Field changed: notes.id (now auto-increment)", "Field added: notes.len"})
        EXPECT_TRUE(report.contains(QLatin1String(line))) << line << "\n" << report.toStdString();

    EXPECT_EQ(root->CompareDatabase(), 0) << "synchronised is in line";
    // With nothing left to do, synchronising still writes a report, and that report says so.
    root->Synchronize(false);
    EXPECT_TRUE(readFile(root->Get_Project()->Get_SyncReportFile()).contains("No changes."));
}

// All changes are made in the database, but only items is compared and synchronised, which shows
// that one object can be brought in line while the others wait.
TEST_P(SchemaChanges, OneObjectRenamedInCaseIsComparedAndSynchronisedOnItsOwn)
{
    ASSERT_EQ(scratch->exec(dialectOf(GetParam()).changes), "");
    // Asked for by the old name, which the project still holds, while the database already says
    // Items.
    EXPECT_GE(root->CompareTable("items"), 1);
    root->SynchronizeTable("items");
    ASSERT_EQ(error(), "");
    // The old spelling still finds the table, as the look-up ignores letter case; the name it
    // holds must be the new one.
    EXPECT_EQ(table("items")->Get_TableName(), "Items");
    // The end of the numbering arrives through the single-table way too, not just through
    // Synchronize.
    EXPECT_TRUE(field("Items", "id")->Get_FieldAdd());
    EXPECT_EQ(root->CompareTable("Items"), 0);
}

// The key the developer chose on a table that has a primary key is theirs
// until the database's key changes: an unrelated change, a save and an open
// leave it.
TEST_P(SchemaChanges, TheDevelopersKeyStaysUntilTheDatabasesKeyChanges)
{
    // The key is moved from id to body in two places, the table's key list and the flags of the
    // two fields, and the test sets both so that they agree.
    table("notes")->Set_KeyFields("body");
    field("notes", "id")->Set_FieldPrimaryKey(false);
    field("notes", "body")->Set_FieldPrimaryKey(true);
    // The folder and the project file in it are removed when the test leaves this scope.
    QTemporaryDir folder;
    const QString file = folder.filePath("keys.vxp");
    root->SaveProject(file);
    ASSERT_EQ(error(), "");
    // Another project takes the place of the saved one, so what is checked after OpenProject must
    // come from the file.
    root->NewProject("other");
    root->OpenProject(file, false);
    ASSERT_EQ(root->Get_Project()->Get_OpenErrorText(), "");
    // The project's key is body and the database's is id, yet this is no difference: only a change
    // of the database's own key would count.
    EXPECT_EQ(root->CompareDatabase(), 0);

    ASSERT_EQ(scratch->exec({"ALTER TABLE notes ADD COLUMN extra int"}), "");
    // Exactly 1, for the column extra. A 2 would mean that the developer's key was taken for a
    // change.
    EXPECT_EQ(root->CompareTable("notes"), 1);
    root->Synchronize(false);
    ASSERT_EQ(error(), "");
    // Synchronising the table for the sake of extra must leave both the key list and the two flags
    // as the developer set them.
    EXPECT_EQ(table("notes")->Get_KeyFields(), "body");
    EXPECT_TRUE(field("notes", "body")->Get_FieldPrimaryKey());
    EXPECT_FALSE(field("notes", "id")->Get_FieldPrimaryKey());
    EXPECT_FALSE(readFile(root->Get_Project()->Get_SyncReportFile()).contains("Key changed"));
}

namespace {

// A table whose columns have and lack database defaults, then one default
// dropped and another added, in each server's words.
QStringList defaultsSchema(ScratchDatabase::Kind kind)
{
    // SQLite gets its own type words; the other two servers share one text.
    if (kind == ScratchDatabase::SQLite)
        return {"CREATE TABLE stock (id INT PRIMARY KEY, label TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'new',"
                " qty INT DEFAULT 0, note TEXT DEFAULT NULL)"};
    return {"CREATE TABLE stock (id int PRIMARY KEY, label varchar(20) NOT NULL,"
            " status varchar(10) NOT NULL DEFAULT 'new', qty int DEFAULT 0, note varchar(20) DEFAULT NULL)"};
}

// SQLite can't alter the default of a column in place, so its table is dropped and made again with
// the new defaults. The other two take the same ALTER COLUMN statements. In both ways status loses
// its default and label gets an empty text as one.
QStringList defaultsChanges(ScratchDatabase::Kind kind)
{
    if (kind == ScratchDatabase::SQLite)
        return {"DROP TABLE stock",
                "CREATE TABLE stock (id INT PRIMARY KEY, label TEXT NOT NULL DEFAULT '', status TEXT NOT NULL,"
                " qty INT DEFAULT 0, note TEXT DEFAULT NULL)"};
    return {"ALTER TABLE stock ALTER COLUMN status DROP DEFAULT", "ALTER TABLE stock ALTER COLUMN label SET DEFAULT ''"};
}

} // namespace

// Whether the database fills a column left out of an INSERT is kept per
// field, saved with the project, and followed when it changes (an empty
// text and NULL are told apart: DEFAULT '' fills, DEFAULT NULL does not).
TEST_P(SchemaChanges, AColumnsDatabaseDefaultReachesTheProjectFieldAndItsChangeIsSynchronised)
{
    ASSERT_EQ(scratch->exec(defaultsSchema(GetParam())), "");
    // SetUp has already read the database into a project without stock, so a new project is made
    // and connected to read it again.
    root->NewProject("defaults");
    scratch->connect(root);
    ASSERT_EQ(error(), "");
    ASSERT_TRUE(table("stock"));
    struct Expected { const char* field; bool before; bool after; };
    // The columns are name, value after the first reading and value after the change. Only label
    // and status differ between the two. The default 0 of qty counts as filled, while note has
    // DEFAULT NULL, which fills nothing, and id has no default.
    const Expected expected[] = {
        {"id", false, false}, {"label", false, true}, {"status", true, false}, {"qty", true, true}, {"note", false, false}};
    for (const Expected& e : expected)
        EXPECT_EQ(field("stock", e.field)->Get_FieldDbDefault(), e.before) << e.field;

    QTemporaryDir folder;
    const QString file = folder.filePath("defaults.vxp");
    root->SaveProject(file);
    ASSERT_EQ(error(), "");
    // Looks at the saved text itself, so the flag must be in the file and not merely be worked out
    // again on opening.
    EXPECT_TRUE(readFile(file).contains("FieldDbDefault=\"True\""));
    // The open project is replaced first, so the flag of status below is read back from the file.
    root->NewProject("other");
    root->OpenProject(file, false);
    ASSERT_EQ(root->Get_Project()->Get_OpenErrorText(), "");
    EXPECT_TRUE(field("stock", "status")->Get_FieldDbDefault()) << "kept in the project file";
    EXPECT_EQ(root->CompareTable("stock"), 0);

    ASSERT_EQ(scratch->exec(defaultsChanges(GetParam())), "");
    // One difference each for label and status; qty, note and id are unchanged. On SQLite the
    // table was made anew, and that must not count as a further change.
    EXPECT_EQ(root->CompareTable("stock"), 2);
    root->Synchronize(false);
    ASSERT_EQ(error(), "");
    for (const Expected& e : expected)
        EXPECT_EQ(field("stock", e.field)->Get_FieldDbDefault(), e.after) << e.field;
    // The two directions have different wording: status lost its default and label gained one.
    const QString report = readFile(root->Get_Project()->Get_SyncReportFile());
    for (const char* line : {"Field changed: stock.status (no database default now)",
                             "Field changed: stock.label (now with a database default)"})
        EXPECT_TRUE(report.contains(QLatin1String(line))) << line << "\n" << report.toStdString();
    EXPECT_EQ(root->CompareTable("stock"), 0);
}

// Runs the tests above for the three kinds. The function at the end names them after the server
// instead of by index.
INSTANTIATE_TEST_SUITE_P(Servers, SchemaChanges,
                         ::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB,
                                           ScratchDatabase::SQLite),
                         [](const ::testing::TestParamInfo<ScratchDatabase::Kind>& info) {
                             // Google Test accepts only letters, digits and underscores here, and
                             // the names must differ from each other, so kindName has to keep to
                             // that.
                             return std::string(ScratchDatabase::kindName(info.param));
                         });

// What a PostgreSQL database holds beyond plain tables: a partitioned table
// (one table, its partitions left out), a materialized view (a view whose
// columns never take values), views that do and do not take values, an enum,
// NOT NULL domains (also one over another) and a text search vector a
// trigger keeps.
TEST(SchemaChangesPostgres, ObjectsAndColumnTypesBeyondPlainTablesReadAsTheServerTellsThem)
{
    const auto scratch = ScratchDatabase::create(ScratchDatabase::PostgreSQL);
    if (!scratch) {
        VEXLON_MISSING("PostgreSQL is not configured");
    }
    // The order matters: types and domains come before the table that uses them, code_text before
    // short_code, rentals before its partition, and the views last. An empty result means that all
    // of it was accepted.
    ASSERT_EQ(scratch->exec({
                  "CREATE TYPE mood AS ENUM ('low', 'high')",
                  "CREATE DOMAIN code_text AS varchar(10) NOT NULL",
                  "CREATE DOMAIN short_code AS code_text",
                  "CREATE DOMAIN free_text AS varchar(20)",
                  "CREATE TABLE films (id serial PRIMARY KEY, title text NOT NULL, feeling mood, code code_text,"
                  " short short_code, note free_text, fulltext tsvector NOT NULL DEFAULT ''::tsvector)",
                  "CREATE TABLE rentals (id int NOT NULL, day date NOT NULL, film_id int, PRIMARY KEY (day, id))"
                  " PARTITION BY RANGE (day)",
                  "CREATE TABLE rentals_2026 PARTITION OF rentals FOR VALUES FROM ('2026-01-01') TO ('2027-01-01')",
                  "CREATE VIEW film_titles AS SELECT id, title, upper(title) AS shout FROM films",
                  "CREATE VIEW film_rentals AS SELECT r.id, r.day, f.title FROM rentals r JOIN films f ON f.id = r.film_id",
                  "CREATE MATERIALIZED VIEW film_counts AS SELECT film_id, count(*) AS n FROM rentals GROUP BY film_id",
              }),
              "");
    _KWDPtr root = CreateCoKWD();
    root->NewProject("films");
    scratch->connect(root);
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    // Fetched once and kept, since this test opens no other project and does not synchronise.
    const _KWDDatabasePtr database = root->Get_Project()->Get_Database();
    // Gives null for a missing table or view, so the caller can tell it from a field that exists.
    const auto field = [&](const char* table, const char* name) {
        const _KWDTablePtr t = database->Get_Table(QString::fromLatin1(table));
        return t ? t->Get_Fields()->Get_Item(QString::fromLatin1(name)) : nullptr;
    };

    ASSERT_TRUE(database->Get_Table(QStringLiteral("rentals")));
    EXPECT_EQ(database->Get_Table(QStringLiteral("rentals"))->Get_TableType(), "TABLE");
    // The key is declared as day, id while the columns stand as id, day, so this also checks the
    // key's own order on a partitioned table.
    EXPECT_EQ(database->Get_Table(QStringLiteral("rentals"))->Get_KeyFields(), "day,id");
    EXPECT_FALSE(database->Get_Table(QStringLiteral("rentals_2026"))) << "partitions are part of their table";
    ASSERT_TRUE(database->Get_Table(QStringLiteral("film_counts")));
    EXPECT_EQ(database->Get_Table(QStringLiteral("film_counts"))->Get_TableType(), "VIEW");

    // An enum has no type of its own in the project: feeling is read as text and stays open for
    // adding.
    EXPECT_EQ(field("films", "feeling")->Get_FieldDataType(), adVarWChar);
    EXPECT_TRUE(field("films", "feeling")->Get_FieldAdd());
    EXPECT_TRUE(field("films", "code")->Get_FieldNotNull()) << "the domain is NOT NULL";
    // The size comes from varchar(10) inside the domain, as the column itself names only
    // code_text.
    EXPECT_EQ(field("films", "code")->Get_FieldSize(), 10);
    // The column short is two steps away from the rule: short_code has no NOT NULL of its own and
    // takes it from code_text. The column note uses a domain without the rule and must stay
    // optional, so being a domain is not enough.
    EXPECT_TRUE(field("films", "short")->Get_FieldNotNull()) << "a domain over a NOT NULL domain";
    EXPECT_EQ(field("films", "short")->Get_FieldDataType(), adVarWChar);
    EXPECT_FALSE(field("films", "note")->Get_FieldNotNull());
    EXPECT_TRUE(field("films", "title")->Get_FieldNotNull());
    EXPECT_FALSE(field("films", "fulltext")->Get_FieldNotNull()) << "the trigger fills it, no form asks for it";
    // The table declares fulltext NOT NULL with a default, but the project treats it as optional
    // and read-only, so Add and Edit are off.
    EXPECT_FALSE(updatable(field("films", "fulltext")));
    EXPECT_FALSE(field("films", "fulltext")->Get_FieldAdd());
    EXPECT_FALSE(field("films", "fulltext")->Get_FieldEdit());

    // Views: the server says per column whether a value can be written.
    EXPECT_TRUE(updatable(field("film_titles", "title")));
    EXPECT_TRUE(field("film_titles", "title")->Get_FieldEdit());
    EXPECT_FALSE(updatable(field("film_titles", "shout")));
    EXPECT_FALSE(field("film_titles", "shout")->Get_FieldEdit());
    EXPECT_FALSE(updatable(field("film_rentals", "title"))) << "a view over a join";
    EXPECT_FALSE(updatable(field("film_counts", "n")));
    // In rentals film_id is an ordinary column, so only the materialized view it is read through
    // makes it read-only.
    EXPECT_FALSE(updatable(field("film_counts", "film_id"))) << "a materialized view takes no values";
    EXPECT_FALSE(field("film_counts", "film_id")->Get_FieldAdd());
    EXPECT_EQ(root->CompareDatabase(), 0);
}

// The MariaDB counterpart for views, on a small schema of its own: one generated column, one plain
// view and one grouped view.
TEST(SchemaChangesMaria, ViewsTakeValuesWhereTheServerSaysSo)
{
    const auto scratch = ScratchDatabase::create(ScratchDatabase::MariaDB);
    if (!scratch) {
        VEXLON_MISSING("MariaDB is not configured");
    }
    ASSERT_EQ(scratch->exec({"CREATE TABLE films (id int AUTO_INCREMENT PRIMARY KEY, title varchar(40) NOT NULL,"
                             " shout varchar(40) AS (upper(title)) PERSISTENT)",
                             "CREATE VIEW film_titles AS SELECT id, title FROM films",
                             "CREATE VIEW title_counts AS SELECT title, count(*) AS n FROM films GROUP BY title"}),
              "");
    _KWDPtr root = CreateCoKWD();
    root->NewProject("films");
    scratch->connect(root);
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    const _KWDDatabasePtr database = root->Get_Project()->Get_Database();
    // The table is dereferenced without a null step, so the names passed must be ones created
    // above.
    const auto field = [&](const char* table, const char* name) {
        return database->Get_Table(QString::fromLatin1(table))->Get_Fields()->Get_Item(QString::fromLatin1(name));
    };
    EXPECT_FALSE(updatable(field("films", "shout")));
    EXPECT_TRUE(updatable(field("film_titles", "title")));
    // Taking values in the view also switches Add on, so the field is treated like that of a
    // table.
    EXPECT_TRUE(field("film_titles", "title")->Get_FieldAdd());
    // The column title is only copied from films, but the view groups its rows, and MariaDB can't
    // write through a grouped view. So title is read-only here and writable in film_titles.
    EXPECT_FALSE(updatable(field("title_counts", "title")));
    EXPECT_FALSE(field("title_counts", "title")->Get_FieldAdd());
    EXPECT_FALSE(field("title_counts", "n")->Get_FieldEdit());
}
