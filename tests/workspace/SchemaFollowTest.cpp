// Changes that public sample schemas go through, made on PostgreSQL, MariaDB
// and SQLite behind the project's back: a key's order swapped, names that
// differ from known ones only in letter case, a view broken by a rename or a
// drop of a column it uses, a column renamed in the middle, a view's columns
// made expressions or taken from a joined table, triggers that make a SQLite
// view writable, SQLite keys that are not the rowid, a value added to an
// enumeration. Each row says what the project and the synchronisation
// report show afterwards; the developer's captions on every field the
// change did not touch survive.

#include "support/ScratchDatabase.h"

#include "kwd/AdoDataType.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <tuple>

// GoogleTest finds PrintTo through the namespace of the printed type, so this must stay outside
// the anonymous namespace below. With it a failed EXPECT_EQ shows the text itself, and the quotes
// make an empty string visible.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Kind = ScratchDatabase::Kind;

// Runs in this order in every test of the fixture, since the view needs its table. The view leaves
// out middle, so a change to that column alone does not touch people_names.
const QStringList BaseSchema = {
    "CREATE TABLE pairs (a int NOT NULL, b int NOT NULL, note varchar(20), PRIMARY KEY (a, b))",
    "CREATE TABLE people (id int PRIMARY KEY, first_name varchar(20), middle varchar(20), last_name varchar(20))",
    "CREATE VIEW people_names AS SELECT id, first_name, last_name FROM people",
};

// Change holds callbacks that take the fixture, and the fixture reads Change, so one of the two
// has to be declared ahead.
class SchemaFollow;

// One change: its statements per server (none: the server cannot hold it),
// what must be true after synchronising, and what the database holds
// besides the base schema when the project first reads it.
struct Change
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    QStringList postgres;
    QStringList maria;
    QStringList sqlite;
    std::function<void(SchemaFollow&)> expect;
    // A row that writes {} here to get to prepare leaves this function empty instead of using the
    // default, so it must be tested before it is called.
    std::function<QStringList(Kind)> before = [](Kind) { return QStringList(); };
    // What the developer set up before the change, if anything.
    std::function<void(SchemaFollow&)> prepare = nullptr;
};

const std::vector<Change>& changes();

// The parameter is a server and the index of a row in changes(). GoogleTest builds a new fixture
// for each test, so no scratch database, project or caption passes from one row to the next. The
// steps are SetUp, the row's prepare, its statements, a comparison, the synchronisation, then
// expect.
class SchemaFollow : public ::testing::TestWithParam<std::tuple<Kind, int>>
{
public:
    Kind kind() const { return std::get<0>(GetParam()); }
    // The reference stays good for the whole run, because changes() returns a static table that
    // nothing alters.
    const Change& change() const { return changes()[size_t(std::get<1>(GetParam()))]; }

    _KWDTablePtr table(const QString& name) const { return root->Get_Project()->Get_Database()->Get_Table(name); }
    QString error() const { return root->Get_Project()->Get_ErrorText(); }
    // The names come in the order the project keeps, not the database's: after SetUp people gives
    // id, last_name, first_name, middle.
    QStringList fieldNames(const QString& tableName) const
    {
        QStringList names;
        const _KWDFieldsPtr fields = table(tableName)->Get_Fields();
        // The project's collections count from 1, so the last index is the count itself.
        for (int i = 1; i <= fields->Get_Count(); ++i)
            names << fields->Get_ItemByIndex(i)->Get_FieldName();
        return names;
    }
    void expectReported(const QString& line) const
    {
        // A substring match: a line may be given by its beginning alone, and a "\n" at its end
        // demands that nothing more follows on that line. It reads the stored report, so it is of
        // use only once the test body has filled it.
        EXPECT_TRUE(report.contains(line)) << line.toStdString() << "\n" << report.toStdString();
    }
    // The pages a field is written on, as the Fields grid and the generated
    // site decide it: "add edit", "add", "edit" or "".
    QString writtenOn(const QString& tableName, const QString& fieldName) const
    {
        const _KWDFieldPtr field = table(tableName)->Get_Fields()->Get_Item(fieldName);
        // Either bit is enough, so a field whose state the provider does not know counts as
        // updatable. With neither bit the answer is "", whatever the project's own settings say.
        const bool updatable = (field->Get_FieldAttributes() & (adFldUpdatable | adFldUnknownUpdatable)) != 0;
        QStringList pages;
        // The edit-only mark takes the Add page away even when FieldAdd is on: updatable, add,
        // edit and edit-only together give "edit".
        if (updatable && field->Get_FieldAdd() && !field->Get_FieldEditOnly())
            pages << "add";
        if (updatable && field->Get_FieldEdit())
            pages << "edit";
        return pages.join(' ');
    }
    _KWDFieldPtr field(const QString& tableName, const QString& fieldName) const
    {
        return table(tableName)->Get_Fields()->Get_Item(fieldName);
    }
    // people.middle chooses among the pairs by their a, showing their note.
    void lookUpPairs() const
    {
        // The settings go through the pointer into the project itself, although this method is
        // const. They hold the table and its columns by name, which is what the rows that drop
        // pairs, rename note or respell a put to the test.
        const _KWDFieldPtr middle = field("people", "middle");
        middle->Set_FieldEditTag("SELECT");
        middle->Set_LookupTable("pairs");
        middle->Set_LinkField("a");
        middle->Set_DisplayField1("note");
    }
    // Saves the project and opens it again as a file written before the
    // fields' database defaults were kept.
    void reopenAsWrittenBeforeDefaultsWereKept()
    {
        const QString file = folder.filePath("old.vxp");
        root->SaveProject(file);
        // A failed ASSERT leaves only this helper. The calling prepare runs on, and
        // ASSERT_NO_FATAL_FAILURE in the test body then ends the test.
        ASSERT_EQ(error(), "");
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(saved.readAll());
        saved.close();
        // Guards the removal below: if the attribute were spelled otherwise, nothing would be cut
        // out and the row would pass with an ordinary file. The project therefore needs a field
        // with a default before it is saved.
        ASSERT_TRUE(text.contains(" FieldDbDefault=\"True\""));
        // Both attributes have to go, because a file from before the defaults were kept has
        // neither.
        text.remove(" FieldDbDefault=\"True\"").remove(" DbDefaultsKnown=\"True\"");
        // The new text is shorter than the old, so the file is emptied first; otherwise a tail of
        // the old XML would remain.
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
        saved.write(text.toUtf8());
        saved.close();
        // The same root opens the file, so the fixture's helpers, which go through root on each
        // call, see the reopened project.
        root->OpenProject(file, false);
        ASSERT_EQ(root->Get_Project()->Get_OpenErrorText(), "");
    }

    // Members are destroyed in reverse order, so the fixture's reference to the project is dropped
    // before the scratch database goes. Keep scratch above root.
    std::unique_ptr<ScratchDatabase> scratch;
    _KWDPtr root;
    // This, warning and differences are filled by the test body between the change and expect; in
    // prepare they are still empty.
    QString report;
    QString warning;
    int differences = 0;
    QTemporaryDir folder;

protected:
    // The change's statements on this test's server; none where it cannot hold the change.
    const QStringList& statements() const
    {
        // The last branch stands for SQLite without asking, so a further kind of server would be
        // given SQLite's statements until it gets a branch of its own.
        return kind() == ScratchDatabase::PostgreSQL ? change().postgres
               : kind() == ScratchDatabase::MariaDB  ? change().maria
                                                     : change().sqlite;
    }

    void SetUp() override
    {
        // Comes first so that no database is made for a row the server cannot hold. A skip in
        // SetUp also keeps the test body from running.
        if (statements().isEmpty())
            GTEST_SKIP() << "this server cannot hold the change";
        scratch = ScratchDatabase::create(kind());
        if (!scratch) {
            VEXLON_MISSING(ScratchDatabase::kindName(kind()) << " is not configured");
        }
        // exec returns the error text, empty on success. The row's own objects are made together
        // with the base schema, so the project's first read finds both. An empty before is passed
        // over, since calling an empty std::function throws.
        ASSERT_EQ(scratch->exec(BaseSchema + (change().before ? change().before(kind()) : QStringList())), "");
        root = CreateCoKWD();
        root->NewProject("follow");
        scratch->connect(root);
        ASSERT_EQ(error(), "");
        // With no warning at the start, a warning that a row finds later comes from its own
        // change.
        ASSERT_EQ(root->Get_Project()->Get_WarningText(), "") << "nothing left out of the plain schema";
        // Must follow connect, which brings in the tables. What prepare or the change adds later
        // gets no recorded caption and is not checked for one.
        captionEveryField();
        // The developer moved last_name up to follow id.
        table("people")->Get_Fields()->Get_Item(QStringLiteral("last_name"))->Set_FieldOrder(2);
        // The fields that last_name passes are numbered anew as well. The order becomes id,
        // last_name, first_name, middle, which differs from the database's, so a synchronisation
        // that fell back to the database's order would show.
        table("people")->Get_Fields()->Get_Item(QStringLiteral("first_name"))->Set_FieldOrder(3);
        table("people")->Get_Fields()->Get_Item(QStringLiteral("middle"))->Set_FieldOrder(4);
    }

    void captionEveryField()
    {
        const _KWDDatabasePtr database = root->Get_Project()->Get_Database();
        for (int t = 1; t <= database->Get_TableCount(); ++t) {
            const _KWDTablePtr object = database->Get_Table(t);
            const _KWDFieldsPtr fields = object->Get_Fields();
            for (int i = 1; i <= fields->Get_Count(); ++i) {
                const _KWDFieldPtr field = fields->Get_ItemByIndex(i);
                const QString key = object->Get_TableName() + '.' + field->Get_FieldName();
                // The caption holds the table and the field name, so one that lands on the wrong
                // field is noticed as well as one that is lost.
                field->Set_FieldCaption("Mine " + key);
                captions.insert(key, "Mine " + key);
            }
        }
    }

    // Every field still there under its old name kept the developer's caption.
    void expectCaptionsKept() const
    {
        const _KWDDatabasePtr database = root->Get_Project()->Get_Database();
        for (auto it = captions.begin(); it != captions.end(); ++it) {
            // The key is cut at its first dot: "people.last_name" gives the table people and the
            // field last_name. A table name with a dot in it would be cut wrongly.
            const _KWDTablePtr object = database->Get_Table(it.key().section('.', 0, 0));
            // A table that the change removed gives null, and its fields are passed over instead
            // of being looked up through it.
            const _KWDFieldPtr field = object ? object->Get_Fields()->Get_Item(it.key().section('.', 1)) : nullptr;
            // The spelling is compared exactly, so should Get_Item hand back a field now spelled
            // otherwise, such as A for a, its caption is not checked.
            if (field && field->Get_FieldName() == it.key().section('.', 1))
                EXPECT_EQ(field->Get_FieldCaption(), it.value()) << it.key().toStdString();
        }
    }

    // Keyed by "table.field" and filled once in SetUp, before the change.
    QHash<QString, QString> captions;
};

QString readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty text, which the test body reports as a failure
    // for the synchronisation report.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A view whose columns the server cannot read keeps its fields and settings,
// is marked with the server's reason, and the synchronisation says it did
// not complete for it.
void expectViewKeptUnread(SchemaFollow& t)
{
    EXPECT_TRUE(t.error().contains("did not complete for people_names")) << t.error().toStdString();
    // last_name stays in the view although people no longer has a column of that name: unread
    // columns must not be taken for removed ones.
    EXPECT_EQ(t.fieldNames("people_names"), QStringList({"id", "first_name", "last_name"}));
    EXPECT_EQ(t.table("people_names")->Get_Fields()->Get_Item(QStringLiteral("last_name"))->Get_FieldCaption(),
              "Mine people_names.last_name");
    // Checked before the reason is used below, because an empty reason would let the report line
    // match without one.
    EXPECT_FALSE(t.table("people_names")->Get_ErrorText().isEmpty());
    t.expectReported("Not synchronized: people_names (its columns cannot be read: "
                     + t.table("people_names")->Get_ErrorText());
    EXPECT_EQ(t.root->CompareTable("people_names"), 1) << "still told as not in line";
}

// Every server says it alike: pairs becomes a view, people_names a table.
const QStringList TradedKinds = {
    "DROP VIEW people_names",
    "CREATE TABLE people_names (id int PRIMARY KEY, first_name varchar(20), last_name varchar(20))",
    "CREATE TABLE pair_rows (a int NOT NULL, b int NOT NULL, note varchar(20))",
    "DROP TABLE pairs",
    "CREATE VIEW pairs AS SELECT a, b, note FROM pair_rows",
};

const std::vector<Change>& changes()
{
    // Built once, on the first call; change() and statements() hand out references into it. The
    // values of a row go by position: name, PostgreSQL, MariaDB, SQLite, expect, before, prepare.
    // Each new row adds one test per server.
    static const std::vector<Change> table = {
        {"KeyOrderSwapped",
         {"ALTER TABLE pairs DROP CONSTRAINT pairs_pkey, ADD PRIMARY KEY (b, a)"},
         {"ALTER TABLE pairs DROP PRIMARY KEY, ADD PRIMARY KEY (b, a)"},
         {"DROP TABLE pairs",
          "CREATE TABLE pairs (a int NOT NULL, b int NOT NULL, note varchar(20), PRIMARY KEY (b, a))"},
         [](SchemaFollow& t) {
             // SQLite cannot alter a primary key, so there the table is dropped and made again.
             // The columns come out the same, which leaves the key's order as the one difference
             // on every server.
             EXPECT_EQ(t.differences, 1);
             EXPECT_EQ(t.error(), "");
             EXPECT_EQ(t.table("pairs")->Get_KeyFields(), "b,a");
             t.expectReported("Key changed: pairs (a,b to b,a)");
             // Here and in later rows a comparison after the synchronisation must find nothing, or
             // the same change would be told again each time.
             EXPECT_EQ(t.root->CompareDatabase(), 0);
         }},
        {"NamesDifferingOnlyInCase",
         {"CREATE TABLE \"PAIRS\" (x int)", "ALTER TABLE pairs ADD COLUMN \"NOTE\" int"},
         {"CREATE TABLE PAIRS (x int)"},
         {}, // SQLite knows names without regard to case
         [](SchemaFollow& t) {
             EXPECT_GE(t.differences, 1) << "a new twin is a change to tell";
             EXPECT_EQ(t.error(), "");
             // The names known first stay, and neither the twin table's x nor the twin column
             // takes the place of a field.
             EXPECT_EQ(t.fieldNames("pairs"), QStringList({"a", "b", "note"}));
             const QString object = "Object skipped: PAIRS (its name differs from pairs only in case)";
             t.expectReported(object);
             EXPECT_TRUE(t.warning.contains(object)) << t.warning.toStdString();
             // Only PostgreSQL is given the twin column, since MariaDB compares column names
             // without regard to case. Its twin table needs a server that keeps table names
             // case-sensitive.
             if (t.kind() == ScratchDatabase::PostgreSQL) {
                 const QString field = "Field skipped: pairs.NOTE (its name differs from note only in case)";
                 t.expectReported(field);
                 EXPECT_TRUE(t.warning.contains(field)) << t.warning.toStdString();
             }
             EXPECT_EQ(t.root->CompareDatabase(), 0) << "told once, not again";
         }},
        {"ViewBrokenByARename",
         {"ALTER TABLE people RENAME COLUMN last_name TO surname"},
         {"ALTER TABLE people RENAME COLUMN last_name TO surname"},
         {"ALTER TABLE people RENAME COLUMN last_name TO surname"},
         [](SchemaFollow& t) {
             // The rename arrives as a field removed and another added. Without last_name the
             // order is id, first_name, middle; surname follows middle, its neighbour in the
             // database, so the second place given to last_name is not passed on.
             EXPECT_EQ(t.fieldNames("people"), QStringList({"id", "first_name", "middle", "surname"}));
             t.expectReported("Field added: people.surname");
             // MariaDB keeps the view's SELECT with the old column name, which no longer resolves,
             // so reading the view fails. The return skips the checks for the other servers.
             if (t.kind() == ScratchDatabase::MariaDB)
                 return expectViewKeptUnread(t);
             // PostgreSQL keeps the view's column names; SQLite renames them in the view too.
             EXPECT_EQ(t.error(), "");
             EXPECT_EQ(t.table("people_names")->Get_ErrorText(), "");
             EXPECT_EQ(t.fieldNames("people_names"),
                       QStringList({"id", "first_name",
                                    t.kind() == ScratchDatabase::SQLite ? "surname" : "last_name"}));
         }},
        {"ViewBrokenByADrop",
         {"ALTER TABLE people DROP COLUMN last_name CASCADE"},
         {"ALTER TABLE people DROP COLUMN last_name"},
         {"DROP TABLE people", "CREATE TABLE people (id int PRIMARY KEY, first_name varchar(20), middle varchar(20))"},
         [](SchemaFollow& t) {
             EXPECT_EQ(t.fieldNames("people"), QStringList({"id", "first_name", "middle"}));
             t.expectReported("Field removed: people.last_name");
             // MariaDB lets the column go from under the view. SQLite refuses to drop a column
             // that a view uses, so the row makes the table again without it, and the view stays
             // behind, naming a missing column.
             if (t.kind() != ScratchDatabase::PostgreSQL)
                 return expectViewKeptUnread(t);
             // PostgreSQL drops the view with the column.
             EXPECT_EQ(t.error(), "");
             // The lookup must give null here; expectCaptionsKept then passes over the view's
             // recorded captions.
             EXPECT_FALSE(t.table("people_names"));
             t.expectReported("Object removed: people_names");
         }},
        {"ColumnRenamedInTheMiddle",
         {"ALTER TABLE people RENAME COLUMN middle TO middle_name"},
         {"ALTER TABLE people RENAME COLUMN middle TO middle_name"},
         {"ALTER TABLE people RENAME COLUMN middle TO middle_name"},
         [](SchemaFollow& t) {
             EXPECT_EQ(t.error(), "");
             // The database has id, first_name, middle_name, last_name. The new field goes behind
             // first_name, which is third in the developer's order, and so comes fourth.
             EXPECT_EQ(t.fieldNames("people"), QStringList({"id", "last_name", "first_name", "middle_name"}))
                 << "after the field the database puts before it, the developer's order kept";
             t.expectReported("Field added: people.middle_name");
             t.expectReported("Field removed: people.middle");
             EXPECT_EQ(t.root->CompareDatabase(), 0);
         }},
        {"MariaDbViewColumnMadeAnExpression",
         {},
         {"CREATE OR REPLACE VIEW people_names AS"
          " SELECT id, first_name, CONCAT(first_name, ' ', middle) AS last_name FROM people"},
         {},
         [](SchemaFollow& t) {
             EXPECT_EQ(t.error(), "");
             // The server writes the view's plain columns, never the expression.
             EXPECT_EQ(t.writtenOn("people_names", "last_name"), "");
             EXPECT_EQ(t.writtenOn("people_names", "first_name"), "add edit");
             EXPECT_EQ(t.writtenOn("people_names", "id"), "add edit");
             t.expectReported("Field changed: people_names.last_name (now read-only)");
             EXPECT_EQ(t.root->CompareDatabase(), 0);
         }},
        {"MariaDbViewJoinedToASecondTable",
         {},
         {"CREATE TABLE towns (id int PRIMARY KEY, town varchar(20))",
          "CREATE OR REPLACE VIEW people_names AS"
          " SELECT p.id, p.first_name, t.town AS last_name FROM people p JOIN towns t ON t.id = p.id"},
         {},
         [](SchemaFollow& t) {
             EXPECT_EQ(t.error(), "");
             // One statement writes one table of a join: the first column's.
             EXPECT_EQ(t.writtenOn("people_names", "id"), "add edit");
             EXPECT_EQ(t.writtenOn("people_names", "first_name"), "add edit");
             EXPECT_EQ(t.writtenOn("people_names", "last_name"), "");
             t.expectReported("Field changed: people_names.last_name (now read-only)");
             // The town can still be written through its own table; only the view's column is
             // closed.
             EXPECT_EQ(t.writtenOn("towns", "town"), "add edit");
         }},
        {"SqliteViewGivenTriggers",
         {},
         {},
         {"CREATE TRIGGER people_names_add INSTEAD OF INSERT ON people_names"
          " BEGIN INSERT INTO people (id, first_name, last_name) VALUES (NEW.id, NEW.first_name, NEW.last_name); END",
          "CREATE TRIGGER people_names_edit INSTEAD OF UPDATE OF \"first_name\" ON people_names"
          " BEGIN UPDATE people SET first_name = NEW.first_name WHERE id = OLD.id; END",
          "CREATE VIEW people_firsts AS SELECT id, first_name FROM people",
          "CREATE TRIGGER people_firsts_edit INSTEAD OF UPDATE ON people_firsts"
          " BEGIN UPDATE people SET first_name = NEW.first_name WHERE id = OLD.id; END",
          "CREATE VIEW people_lasts AS SELECT id, last_name FROM people"},
         [](SchemaFollow& t) {
             EXPECT_EQ(t.error(), "");
             // The INSERT trigger opens Add for all three columns, while UPDATE OF "first_name"
             // opens Edit for that one alone. The name is quoted in the trigger, so the quotes
             // must not keep it from matching the field.
             EXPECT_EQ(t.writtenOn("people_names", "first_name"), "add edit");
             EXPECT_EQ(t.writtenOn("people_names", "id"), "add");
             EXPECT_EQ(t.writtenOn("people_names", "last_name"), "add");
             t.expectReported("Field changed: people_names.first_name (now updatable)");
             t.expectReported("Field changed: people_names.last_name (now updatable on Add only)");
             t.expectReported("Object added: people_firsts");
             // An UPDATE trigger without a column list opens Edit for each column of the view,
             // even id, which the trigger's body only compares. With no INSERT trigger, Add stays
             // closed.
             EXPECT_EQ(t.writtenOn("people_firsts", "id"), "edit");
             EXPECT_EQ(t.writtenOn("people_firsts", "first_name"), "edit");
             // A view without triggers takes nothing.
             t.expectReported("Object added: people_lasts");
             EXPECT_EQ(t.writtenOn("people_lasts", "id"), "");
             const _KWDFieldPtr last = t.table("people_lasts")->Get_Fields()->Get_Item(QStringLiteral("last_name"));
             // writtenOn would also give "" when the project's own add and edit settings are off,
             // so the attribute bits are checked directly.
             EXPECT_EQ(last->Get_FieldAttributes(), 0) << "not even unknown: the site treats the view as read-only";
             EXPECT_EQ(t.root->CompareDatabase(), 0);
         }},
        {"SqliteKeysThatAreNotTheRowid",
         {},
         {},
         {"DROP TABLE pairs",
          "CREATE TABLE pairs (a INTEGER PRIMARY KEY, b int NOT NULL, note varchar(20)) WITHOUT ROWID",
          "DROP TABLE people",
          "CREATE TABLE people (id INTEGER PRIMARY KEY DESC, first_name varchar(20), middle varchar(20),"
          " last_name varchar(20))",
          "CREATE TABLE numbered (id INTEGER, label varchar(20), PRIMARY KEY (id DESC))"},
         [](SchemaFollow& t) {
             EXPECT_EQ(t.error(), "");
             // Neither key is numbered by the database: a form must ask for it.
             t.expectReported("Field changed: pairs.a\n");
             t.expectReported("Field changed: people.id\n");
             // INTEGER PRIMARY KEY normally stands for the rowid, which SQLite numbers itself.
             // WITHOUT ROWID takes that away, so the key must be open on both pages.
             EXPECT_EQ(t.writtenOn("pairs", "a"), "add edit");
             EXPECT_TRUE(t.table("pairs")->Get_Fields()->Get_Item(QStringLiteral("a"))->Get_FieldNotNull())
                 << "a table without rowid takes no NULL key";
             // SQLite makes an exception for DESC written directly in the column's declaration:
             // such a key is an ordinary column and not the rowid.
             EXPECT_EQ(t.writtenOn("people", "id"), "add edit");
             // A key declared apart from its column is the rowid whatever its order.
             t.expectReported("Object added: numbered");
             // Here DESC stands in a separate PRIMARY KEY clause, so id is the rowid after all and
             // is written on neither page.
             EXPECT_EQ(t.writtenOn("numbered", "id"), "");
             EXPECT_EQ(t.root->CompareDatabase(), 0);
         }},
        {"ValueAddedToAnEnumeration",
         {"ALTER TYPE mood ADD VALUE 'glad'"},
         {"ALTER TABLE moods MODIFY mood enum('sad', 'ok', 'glad'), MODIFY tags set('a', 'b', 'c')"},
         {}, // SQLite has no enumerations
         [](SchemaFollow& t) {
             EXPECT_EQ(t.error(), "");
             t.expectReported("Field changed: moods.mood");
             // The change shows only because the field's type name lists the values; on PostgreSQL
             // the table itself is not altered, only its type.
             EXPECT_TRUE(t.table("moods")->Get_Fields()->Get_Item(QStringLiteral("mood"))->Get_FieldTypeName()
                             .contains("'glad'"));
             // Only MariaDB's table has the set column, which gains 'c' in the same statement.
             if (t.kind() == ScratchDatabase::MariaDB)
                 t.expectReported("Field changed: moods.tags");
             EXPECT_EQ(t.root->CompareDatabase(), 0);
         },
         [](Kind kind) {
             // moods must be there at the project's first read; made later, it would be told as an
             // added object and not as a changed field.
             if (kind == ScratchDatabase::PostgreSQL)
                 return QStringList({"CREATE TYPE mood AS ENUM ('sad', 'ok')",
                                     "CREATE TABLE moods (id int PRIMARY KEY, mood mood)"});
             if (kind == ScratchDatabase::MariaDB)
                 return QStringList({"CREATE TABLE moods (id int PRIMARY KEY, mood enum('sad', 'ok'),"
                                     " tags set('a', 'b'))"});
             // SetUp skips SQLite for this row before it calls this, because the row has no SQLite
             // statements.
             return QStringList();
         }},
        // A table and a view of the same name trade places; the fields that
        // remain keep the developer's settings (captions, checked for every row).
        {"TableAndViewTradeKinds",
         TradedKinds, TradedKinds, TradedKinds,
         [](SchemaFollow& t) {
             EXPECT_EQ(t.error(), "");
             // Both names outlive the change, so the objects have to be matched by name and turned
             // into the other kind, not removed and added.
             EXPECT_EQ(t.table("pairs")->Get_TableType(), "VIEW");
             EXPECT_EQ(t.table("people_names")->Get_TableType(), "TABLE");
             t.expectReported("Object changed: pairs (table to view)");
             t.expectReported("Object changed: people_names (view to table)");
             EXPECT_EQ(t.fieldNames("pairs"), QStringList({"a", "b", "note"}));
             EXPECT_EQ(t.table("people_names")->Get_ViewSQL(), "") << "a table has no SELECT behind it";
             // Now that people_names is a table, its key comes from the database, whereas pairs
             // below keeps the key it had as a table.
             EXPECT_EQ(t.table("people_names")->Get_KeyFields(), "id");
             EXPECT_EQ(t.table("pairs")->Get_KeyFields(), "a,b") << "a view's key is the developer's";
             EXPECT_EQ(t.root->CompareDatabase(), 0);
         }},
        {"LookupTableDropped",
         {"DROP TABLE pairs"},
         {"DROP TABLE pairs"},
         {"DROP TABLE pairs"},
         [](SchemaFollow& t) {
             EXPECT_EQ(t.error(), "");
             t.expectReported("Object removed: pairs");
             t.expectReported("Lookup removed: people.middle (its lookup table pairs is gone; edit tag SELECT to TEXT)");
             const _KWDFieldPtr middle = t.field("people", "middle");
             // All three names of the lookup are cleared together, so none is left pointing at the
             // table that is gone.
             EXPECT_EQ(middle->Get_LookupTable(), "");
             EXPECT_EQ(middle->Get_LinkField(), "");
             EXPECT_EQ(middle->Get_DisplayField1(), "");
             EXPECT_EQ(middle->Get_FieldEditTag(), "TEXT") << "a selection list with nothing to choose from";
         },
         {},
         [](SchemaFollow& t) { t.lookUpPairs(); }},
        // A rename the synchronisation sees as a field removed and another
        // added cannot be followed: the lookup keeps its name, and the report says so.
        {"LookupDisplayFieldRenamed",
         {"ALTER TABLE pairs RENAME COLUMN note TO remark"},
         {"ALTER TABLE pairs RENAME COLUMN note TO remark"},
         {"ALTER TABLE pairs RENAME COLUMN note TO remark"},
         [](SchemaFollow& t) {
             EXPECT_EQ(t.error(), "");
             t.expectReported("Field added: pairs.remark");
             t.expectReported("Lookup broken: people.middle (its display field #1 note is not a field of pairs)");
             // Unlike the row before, pairs still exists, so nothing is cleared: the old name
             // stays and the report tells of it.
             EXPECT_EQ(t.field("people", "middle")->Get_DisplayField1(), "note");
             EXPECT_EQ(t.field("people", "middle")->Get_LookupTable(), "pairs");
         },
         {},
         [](SchemaFollow& t) { t.lookUpPairs(); }},
        // Quoted names are case-sensitive: the link field must take the new spelling.
        {"LookupKeyRenamedInCaseOnly",
         {"ALTER TABLE pairs RENAME COLUMN a TO \"A\""},
         {},
         {},
         [](SchemaFollow& t) {
             EXPECT_EQ(t.error(), "");
             // Names that differ only in case are taken as one field, so this is a rename and not
             // a removal with an addition; that is what lets the lookup follow.
             t.expectReported("Field renamed: pairs.a to A");
             t.expectReported("Lookup changed: people.middle (link field a to A)");
             EXPECT_EQ(t.field("people", "middle")->Get_LinkField(), "A");
             EXPECT_FALSE(t.report.contains("Lookup broken")) << t.report.toStdString();
             EXPECT_EQ(t.root->CompareDatabase(), 0);
         },
         {},
         [](SchemaFollow& t) { t.lookUpPairs(); }},
        // A file written before the fields' database defaults were kept holds
        // none: the first synchronisation learns them without telling of changes.
        {"OldProjectWithDefaults",
         {"ALTER TABLE stock ADD COLUMN qty int DEFAULT 0"},
         {"ALTER TABLE stock ADD COLUMN qty int DEFAULT 0"},
         {"ALTER TABLE stock ADD COLUMN qty int DEFAULT 0"},
         [](SchemaFollow& t) {
             EXPECT_EQ(t.error(), "");
             t.expectReported("Field added: stock.qty");
             // status had its default all along, so learning it from the database must not be
             // reported as a change made there.
             EXPECT_FALSE(t.report.contains("database default")) << t.report.toStdString();
             EXPECT_TRUE(t.field("stock", "status")->Get_FieldDbDefault()) << "learnt from the database";
             EXPECT_TRUE(t.field("stock", "qty")->Get_FieldDbDefault());
             EXPECT_EQ(t.root->CompareDatabase(), 0);
         },
         {},
         [](SchemaFollow& t) {
             // Made here and not in before, so the synchronisation below is what brings stock into
             // the project. SetUp has then already set its captions, and stock has none recorded.
             ASSERT_EQ(t.scratch->exec({"CREATE TABLE stock (id int PRIMARY KEY, status varchar(10) NOT NULL DEFAULT 'new')"}),
                       "");
             // Puts stock.status and its default into the project; without this the saved file
             // would have no default to strip.
             t.root->Synchronize(false);
             t.reopenAsWrittenBeforeDefaultsWereKept();
             // The missing defaults alone must not count as a difference from the database.
             EXPECT_EQ(t.root->CompareDatabase(), 0) << "nothing changed since the file was written";
             t.root->Synchronize(false);
             // Takes everything after the first blank line, past the report's heading, so the
             // whole body must be this one sentence.
             EXPECT_EQ(readFile(t.root->Get_Project()->Get_SyncReportFile()).section("\n\n", 1), "No changes.\n");
             EXPECT_FALSE(t.root->Get_Modified()) << "what the file could not hold is no change";
         }},
    };
    return table;
}

TEST_P(SchemaFollow, TheProjectAndTheReportFollowTheChangeAndKeepTheDevelopersCaptions)
{
    // Most rows have no prepare. It runs before the change, while the names it uses still exist,
    // and a fatal failure in it ends the test here.
    if (change().prepare)
        ASSERT_NO_FATAL_FAILURE(change().prepare(*this));
    ASSERT_EQ(scratch->exec(statements()), "");
    // Has to come before Synchronize, which brings the project into line and leaves nothing to
    // count.
    differences = root->CompareDatabase();
    EXPECT_GE(differences, 1);
    root->Synchronize(false);
    // Copied at once, because expect makes further calls on the project, such as CompareDatabase.
    warning = root->Get_Project()->Get_WarningText();
    report = readFile(root->Get_Project()->Get_SyncReportFile());
    ASSERT_FALSE(report.isEmpty()) << error().toStdString();
    // The row's checks use EXPECT and do not stop the test, so the captions are checked even when
    // some of them fail.
    change().expect(*this);
    expectCaptionsKept();
}

// Pairs each server with each row. Range leaves out its end, so the indices run from 0 to one
// below the number of rows. Rows a server cannot hold still appear, as skipped tests.
INSTANTIATE_TEST_SUITE_P(Servers, SchemaFollow,
                         ::testing::Combine(::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB,
                                                              ScratchDatabase::SQLite),
                                            ::testing::Range(0, int(changes().size()))),
                         [](const ::testing::TestParamInfo<std::tuple<Kind, int>>& info) {
                             // GoogleTest accepts only letters, digits and underscores in such a
                             // name, so the text from kindName has to keep to them too.
                             return std::string(ScratchDatabase::kindName(std::get<0>(info.param))) + "_"
                                    + changes()[size_t(std::get<1>(info.param))].name;
                         });

// Names that differ only in case are in the database before the project
// first reads it: Connect says which were left out, and why.
TEST(SchemaFollowConnect, ConnectNamesEveryObjectAndFieldLeftOutAndWhy)
{
    // Stands apart from the fixture, whose SetUp demands that the first read gives no warning.
    // PostgreSQL is used because its quoted names keep their case, so both spellings can exist
    // side by side.
    const auto scratch = ScratchDatabase::create(ScratchDatabase::PostgreSQL);
    if (!scratch) {
        VEXLON_MISSING("PostgreSQL is not configured");
    }
    ASSERT_EQ(scratch->exec({"CREATE TABLE \"UPPER\" (id int)", "CREATE TABLE \"upper\" (id int)",
                             "CREATE TABLE spaced (\"a b\" int, \"A B\" int)"}),
              "");
    const _KWDPtr root = CreateCoKWD();
    root->NewProject("twins");
    scratch->connect(root);
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    const QString warning = root->Get_Project()->Get_WarningText();
    // One twin of each pair is kept, and the message names the skipped one first and the kept one
    // after it.
    EXPECT_TRUE(warning.contains("Object skipped: upper (its name differs from UPPER only in case)"))
        << warning.toStdString();
    // The names hold a space and are printed as they are, without quotes, after the table's name
    // and a dot.
    EXPECT_TRUE(warning.contains("Field skipped: spaced.A B (its name differs from a b only in case)"))
        << warning.toStdString();
    EXPECT_EQ(root->CompareDatabase(), 0) << "what Connect told is not a change";
}

} // namespace
