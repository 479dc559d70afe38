/*
 * Tests the dialog that collects table and field names and turns the statement templates of
 * src/sql.xml into CREATE TABLE text. A test registers statements with AddStatement, runs the
 * modal Execute with a scripted answer, then reads the outcome through GetSQL, GetName and
 * GetFieldIds under the index AddStatement returned. Server kind, identifier quotes and schema
 * come from the global ModelRoot and ModelProject, so a test that depends on them connects the
 * model before it runs the dialog. The fixture points the global folders at a temporary install
 * folder and drops the model afterwards. The last tests run the produced SQL on PostgreSQL,
 * MariaDB and an ODBC SQLite source.
 */
#include "workspace/frmCreateTable.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "kwd/CoKWD.h"
#include "kwd/SchemaSource.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDFields.h"
#include "model/KWDTable.h"
#include "platform/Grid.h"
#include "platform/GridRow.h"
#include "support/CreateTableNames.h"
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"
#include "support/TestFolders.h"
#include "workspace/dmUniDac.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// googletest finds this by argument-dependent lookup, so it has to stand in the global namespace,
// where QString lives, and not in the unnamed one below. Without it a failed comparison would not
// show the string as readable text. It is static so that other test files can define their own.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Interaction = std::function<void(TfrmCreateTable& dialog)>;

// The project's install folder and model for one test, given back afterwards.
class CreateTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppFolder = AppFolder;
        m_savedProgramFolder = ProgramFolder;
        // Both folders start as the same place. A test about the difference between them assigns
        // them separately, which is fine because the values to restore were taken before this
        // line.
        AppFolder = ProgramFolder = TempInstallFolder::buildFolder();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so the next test gets the real folders back
        // and no model from this one. The project is let go before the root it was obtained from.
        AppFolder = m_savedAppFolder;
        ProgramFolder = m_savedProgramFolder;
        ModelProject.reset();
        ModelRoot.reset();
    }

    // Runs Execute, answering the dialog with `interact` (OK is clicked by the
    // interaction itself when it wants the dialog to close with OK).
    bool execute(TfrmCreateTable& dialog, const Interaction& interact)
    {
        // Execute blocks until the dialog closes, so the answer has to be registered first and
        // runs inside that call. Capturing by reference works because everything captured outlives
        // Execute. An ASSERT that fails inside the lambda leaves only the lambda, not the test.
        ModalAnswerer answerer;
        answerer.answer([&](QWidget* shown) {
            auto* form = qobject_cast<TfrmCreateTable*>(shown);
            ASSERT_EQ(form, &dialog);
            interact(dialog);
        });
        return dialog.Execute();
    }

    // The tests compare the result with nullptr to learn whether a name is open for editing.
    static QLineEdit* nameEditor(TfrmCreateTable& dialog) { return CreateTableNames::editor(dialog); }
    // Replaces the text of the open name editor as the user types it.
    static void typeName(TfrmCreateTable& dialog, const QString& name) { CreateTableNames::type(dialog, name); }
    // Types the names row by row, Enter moving to the next row, then OK.
    static void typeNamesAndOk(TfrmCreateTable& dialog, const QStringList& names)
    {
        // The rows are in display order, each table followed by its fields. The name list may be
        // shorter than the rows, and the rows it does not reach keep the names the dialog offered.
        const QList<GridRow*> rows = dialog.tlNames->allRows();
        ASSERT_LE(names.size(), rows.size());
        for (int i = 0; i < names.size(); ++i) {
            ASSERT_EQ(dialog.tlNames->focusedRow(), rows.at(i));
            // A null QString() keeps the offered name and only moves on, while an empty but
            // non-null "" is typed and really blanks the name.
            if (!names.at(i).isNull())
                typeName(dialog, names.at(i));
            if (i + 1 < rows.size()) {
                // The focus change is waited for, because the next round asks for the editor again
                // and would otherwise type into the row just left. The last row gets no Enter, as
                // there is no row to move to.
                QTest::keyClick(nameEditor(dialog), Qt::Key_Return);
                ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.tlNames->focusedRow() == rows.at(i + 1); }, 2000));
            }
        }
        ModalAnswerer::findButton(&dialog, "OK")->click();
    }

    QString m_savedAppFolder;
    QString m_savedProgramFolder;
};

// ---- the statement file ------------------------------------------------------

TEST_F(CreateTableTest, FileProblemsAndMissingStatementsAreErrorsWithoutTheDialog)
{
    // A null contents pointer means that the file does not exist, while "" writes an empty file.
    // The %1 in message stands for the full path of the statement file.
    struct Case { const char* contents; const char* id; const char* message; };
    // The cases go from no file, through text that is not well-formed XML, to a readable file
    // whose statement lacks something. In the last two, B has a table without an id and then a
    // table without SQL, and A is complete both times.
    const Case cases[] = {
        {nullptr, "AuditTrail", "File %1 not found."},
        {"<sql><statements><statement id='A'></statements></sql>", "A", "Failed to load %1."},
        {"", "A", "Failed to load %1."},
        // The second id is missing: nothing is offered, so no index can reach
        // the next statement's SQL.
        {"<sql><statements><statement id='A'><table id='T' name='t'/><sql>x</sql></statement>"
         "<statement id='C'><table id='C' name='c'/><sql>y</sql></statement></statements></sql>",
         "B", "Statement \"B\" not found in %1."},
        {"<sql><statements><statement id='A'><table id='T' name='t'/><sql>x</sql></statement>"
         "<statement id='B'><table name='b'/><sql>x</sql></statement></statements></sql>",
         "B", "Statement \"B\" in %1 has no table id or no SQL text."},
        {"<sql><statements><statement id='A'><table id='T' name='t'/><sql>x</sql></statement>"
         "<statement id='B'><table id='T' name='t'/></statement></statements></sql>",
         "B", "Statement \"B\" in %1 has no table id or no SQL text."},
    };
    // Each case gets its own folder. The statement file is removed first, so the case without
    // contents really has none.
    for (const Case& c : cases) {
        TempInstallFolder folder;
        folder.remove("src/sql.xml");
        if (c.contents)
            folder.writeFile("src/sql.xml", c.contents);
        ProgramFolder = folder.path();
        TfrmCreateTable dialog;
        // The id under test is added between A and C, so a problem in the middle has to spoil the
        // whole call and not only its own entry.
        dialog.AddStatement("A");
        dialog.AddStatement(c.id);
        dialog.AddStatement("C");
        // This answers the error box. The dialog has an OK button as well, so it is the title
        // "Error" below that shows the box came up instead of the dialog.
        ModalAnswerer answerer;
        answerer.clickButton("OK");
        EXPECT_FALSE(dialog.Execute()) << c.message;
        EXPECT_EQ(answerer.lastTitle(), "Error");
        // The path is joined without a separator, so this relies on path() ending with one.
        EXPECT_EQ(answerer.lastText(), QString(c.message).arg(folder.path() + "src/sql.xml"));
        // All three indexes are checked, also that of A. With B missing, A was complete in the
        // file and still yields no SQL, so a caller never gets part of the set.
        EXPECT_TRUE(dialog.GetSQL(0).isEmpty() && dialog.GetSQL(1).isEmpty() && dialog.GetSQL(2).isEmpty());
        EXPECT_TRUE(dialog.GetName(0).isEmpty());
    }
}

// The statement file is the one beside the program, also when the install
// folder of the other data files ("GitPath") is another folder.
TEST_F(CreateTableTest, StatementFileIsReadBesideTheProgramNotFromTheInstallFolder)
{
    // Both files are alike but for the default table name, so the name that comes back tells which
    // one was read. The datatypes element can stay empty because the statement spells out INT and
    // has no type placeholder.
    const auto statementFile = [](const char* tableName) {
        return QByteArray("<sql><statements><statement id='A'><table id='T' desc='Table' name='") + tableName
               + "'/><sql>CREATE TABLE :T (x INT)</sql></statement></statements><datatypes/></sql>";
    };
    TempInstallFolder install, program;
    install.writeFile("src/sql.xml", statementFile("FromInstallFolder"));
    program.writeFile("src/sql.xml", statementFile("FromProgramFolder"));
    AppFolder = install.path();
    ProgramFolder = program.path();
    TfrmCreateTable dialog;
    const int index = dialog.AddStatement("A");
    // OK is clicked without typing, so the dialog returns the default name from the file. No model
    // is connected here, and the name is expected with its case unchanged.
    ASSERT_TRUE(execute(dialog, [](TfrmCreateTable& d) { ModalAnswerer::findButton(&d, "OK")->click(); }));
    EXPECT_EQ(dialog.GetName(index), "FromProgramFolder");

    // Without the file beside the program the install folder's is not taken.
    program.remove("src/sql.xml");
    // A new dialog is used so that nothing the first one has read can answer for the missing file.
    // The install folder still holds its own copy at this point.
    TfrmCreateTable second;
    second.AddStatement("A");
    ModalAnswerer answerer;
    answerer.clickButton("OK");
    EXPECT_FALSE(second.Execute());
    EXPECT_EQ(answerer.lastText(), "File " + program.path() + "src/sql.xml not found.");
}

// ---- kinds, quotes and names -----------------------------------------------------

// A connected server as the model's schema source reports it: product name
// and identifier quotes, no objects.
class ServerInfo : public TSchemaSource
{
public:
    explicit ServerInfo(TSchemaInfo info) : m_info(std::move(info)) {}
    // The comma operator copies the prepared info and then yields true, so connecting succeeds
    // without a server. The other three reads fail with a text, which leaves the model nothing but
    // the product name and the quotes.
    bool readSchema(const TSchemaConnection&, TSchemaInfo& schema, QString&) override { return (schema = m_info), true; }
    bool readObject(const TSchemaConnection&, const QString&, TSchemaObject&, QString& e) override { return fail(e); }
    bool readQuery(const TSchemaConnection&, const QString&, TSchemaObject&, QString& e) override { return fail(e); }
    bool listDatabases(const TSchemaConnection&, QStringList&, QString& e) override { return fail(e); }

private:
    static bool fail(QString& error) { return (error = QStringLiteral("not offered")), false; }
    TSchemaInfo m_info;
};

// Gives the test a new model that believes it is connected to the given product. It can be called
// again in a loop, since each call replaces both globals. It returns void because ASSERT needs
// that, and a failure here ends this function and not the calling test.
void connectModel(const QString& product, const QString& typeKey, const QString& quoteStart, const QString& quoteEnd,
                  const QString& schema)
{
    TSchemaInfo info;
    info.dbmsName = product;
    info.quoteStart = quoteStart;
    info.quoteEnd = quoteEnd;
    // The factory keeps its own copy of info, because the model may call it after this function's
    // local variable is gone.
    ModelRoot = CreateCoKWD([info] { return std::make_unique<ServerInfo>(info); });
    ModelRoot->NewProject("create");
    // The project belongs to the root just made, so it is fetched again on each call. A pointer
    // kept from the previous root would describe the previous server.
    ModelProject = ModelRoot->Get_Project();
    ModelRoot->Connect("db", typeKey, "", "", false, "", schema, "host", "", "user", "secret", "", "DIRECT", "", "");
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
}

TEST_F(CreateTableTest, NamesAreCaseAdjustedQuotedAndTypedPerKind)
{
    // The columns are the server as reported, the name as typed, the plain name GetName returns,
    // the start of the statement, and one field each of the short and the long text type.
    struct Case {
        const char* product; const char* key; const char* start; const char* end; const char* schema;
        const char* typed; const char* name; const char* create; const char* user; const char* memo;
    };
    // Folding applies to fields as well as tables: Oracle turns AuditTrail into AUDITTRAIL and
    // User into USER, while SQL Server keeps both as typed. A closing quote inside a name is
    // doubled, so Audit]Trail becomes [Audit]]Trail]. A schema is quoted on its own and put in
    // front, as in [sales].[AuditTrail].
    const Case cases[] = {
        {"MySQL", "MySQL", "`", "`", "", "AuditTrail", "audittrail", "CREATE TABLE `audittrail` (",
         "`user` VARCHAR(255)", "`keyvalue` LONGTEXT"},
        {"PostgreSQL", "PostgreSQL", "\"", "\"", "", "Audit_Log", "audit_log", "CREATE TABLE \"audit_log\" (",
         "\"user\" VARCHAR(255)", "\"keyvalue\" TEXT"},
        {"Oracle", "Oracle", "\"", "\"", "", "AuditTrail", "AUDITTRAIL", "CREATE TABLE \"AUDITTRAIL\" (",
         "\"USER\" VARCHAR2(255)", "\"KEYVALUE\" CLOB"},
        {"Microsoft SQL Server", "ODBC", "[", "]", "sales", "AuditTrail", "AuditTrail",
         "CREATE TABLE [sales].[AuditTrail] (", "[User] NVARCHAR(255)", "[KeyValue] NVARCHAR(MAX)"},
        // A name that already holds a dot is not put in the schema again.
        {"Microsoft SQL Server", "ODBC", "[", "]", "sales", "dbo.Audit", "dbo.Audit", "CREATE TABLE [dbo.Audit] (",
         "[User] NVARCHAR(255)", "[KeyValue] NVARCHAR(MAX)"},
        {"MS Jet", "ACCESS", "[", "]", "", "Audit]Trail", "Audit]Trail", "CREATE TABLE [Audit]]Trail] (",
         "[User] VARCHAR(255)", "[KeyValue] LONGTEXT"},
        // A server without identifier quotes still gets its names as
        // identifiers; a kind the file has no types for keeps the type
        // placeholders, so the server refuses the statement.
        {"SQLite", "ODBC", "", "", "", "Audit\"Trail", "Audit\"Trail", "CREATE TABLE \"Audit\"\"Trail\" (",
         "\"User\" VARCHAR(255)", "\"KeyValue\" TEXT"},
        {"Other Server", "ODBC", "", "", "", "Audit", "Audit", "CREATE TABLE \"Audit\" (", "\"User\" :VarCharType",
         "\"KeyValue\" :MemoType"},
    };
    for (const Case& c : cases) {
        // The model is connected before the dialog is made, so that names and types follow this
        // case's server and not the one before.
        connectModel(c.product, c.key, c.start, c.end, c.schema);
        TfrmCreateTable dialog;
        const int index = dialog.AddStatement("AuditTrail");
        ASSERT_TRUE(execute(dialog, [&](TfrmCreateTable& d) { typeNamesAndOk(d, {c.typed}); })) << c.product;
        EXPECT_EQ(dialog.GetName(index), QString(c.name)) << c.product;
        const QString sql = dialog.GetSQL(index);
        EXPECT_TRUE(sql.startsWith(c.create)) << sql.toStdString();
        EXPECT_TRUE(sql.contains(c.user)) << sql.toStdString();
        EXPECT_TRUE(sql.contains(c.memo)) << sql.toStdString();
        // Whether types are expected is read from the case itself: a colon in the user column, as
        // in "User" :VarCharType, means that the placeholder stays. The next check then looks for
        // a colon anywhere in the statement, so one unreplaced placeholder in any other field
        // fails a typed case too.
        const bool typed = !QString(c.user).contains(':');
        EXPECT_EQ(sql.contains(':'), !typed) << "the placeholders left: " << sql.toStdString();
    }
}

// The user's locale has no say in how names are folded: under a Turkish one
// "ID" would otherwise become "ıd" and "id" become "İD".
TEST_F(CreateTableTest, NamesAreFoldedTheSameUnderATurkishLocale)
{
    // The member saved is built before the constructor body runs, so it holds the old default
    // locale. The destructor puts that back even when an ASSERT leaves the test early.
    struct DefaultLocale {
        QLocale saved;
        explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
        ~DefaultLocale() { QLocale::setDefault(saved); }
    } turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    struct Case {
        const char* product; const char* quote; const char* typed; const char* name; const char* create;
        const char* field;
    };
    // The product name doubles as the type key here, which is why the table has no key column.
    // Both names contain the letter i, where Turkish folding differs.
    const Case cases[] = {
        {"MySQL", "`", "Invoice_Items", "invoice_items", "CREATE TABLE `invoice_items` (", "`id`"},
        {"Oracle", "\"", "Invoice_Items", "INVOICE_ITEMS", "CREATE TABLE \"INVOICE_ITEMS\" (", "\"ID\""},
    };
    for (const Case& c : cases) {
        connectModel(c.product, c.product, c.quote, c.quote, "");
        TfrmCreateTable dialog;
        const int index = dialog.AddStatement("AuditTrail");
        ASSERT_TRUE(execute(dialog, [&](TfrmCreateTable& d) { typeNamesAndOk(d, {c.typed}); })) << c.product;
        EXPECT_EQ(dialog.GetName(index), QString(c.name)) << c.product;
        // The field names the caller records are those the statement creates.
        const QString field = QString(c.field).mid(1).chopped(1);
        // The expected name is the quoted fragment without its first and last character, so "ID"
        // in quotes gives ID. Checking both against one value keeps GetName and the statement text
        // from drifting apart.
        EXPECT_EQ(dialog.GetName(index, "AuditTrailIdField"), field) << c.product;
        const QString sql = dialog.GetSQL(index);
        EXPECT_TRUE(sql.startsWith(c.create)) << sql.toStdString();
        EXPECT_TRUE(sql.contains(c.field)) << sql.toStdString();
    }
}

// Shows that a caller can pass its own SQL to GetSQL and have the ids in it replaced, and that
// lookups stay within one statement even when two were edited in the same dialog.
TEST_F(CreateTableTest, CallersTemplatesAndFieldLookups)
{
    connectModel("MySQL", "MySQL", "`", "`", "");
    TfrmCreateTable dialog;
    const int levels = dialog.AddStatement("UserLevels");
    const int permissions = dialog.AddStatement("UserLevelPermissions");
    // The third name belongs to the third row, UserLevelName of the first statement. The null in
    // between keeps UserLevelID, and the rows of the second statement are not reached.
    ASSERT_TRUE(execute(dialog, [&](TfrmCreateTable& d) { typeNamesAndOk(d, {"Levels", QString(), "LevelName"}); }));
    // Each id after a colon becomes the quoted, folded name: :UserLevels gives `levels` and
    // :UserLevelName gives `levelname`. The literal 'Anonymous' keeps its capital, so folding
    // touches names only.
    EXPECT_EQ(dialog.GetSQL(levels, "INSERT INTO :UserLevels (:UserLevelID, :UserLevelName) VALUES (-2, 'Anonymous')"),
              "INSERT INTO `levels` (`userlevelid`, `levelname`) VALUES (-2, 'Anonymous')");
    // The field id shared by both statements means each statement's own field.
    EXPECT_EQ(dialog.GetName(levels, "UserLevelName"), "levelname");
    // UserLevelName is a field of the first statement only, so asking the second one gives an
    // empty string and not the other statement's name.
    EXPECT_EQ(dialog.GetName(permissions, "UserLevelName"), "");
    EXPECT_EQ(dialog.GetName(permissions, "TableName"), "tablename");
    EXPECT_EQ(dialog.GetName(permissions), "userlevelpermissions");
    // Only field ids are listed, without the table's own id, and the order is compared too.
    EXPECT_EQ(dialog.GetFieldIds(permissions), QStringList({"UserLevelID", "TableName", "Permission"}));
    // Two statements make 0 and 1 the valid indexes, so -1 and 2 lie just outside at either end.
    // The lookups answer with empty values.
    for (int outside : {-1, 2}) {
        EXPECT_EQ(dialog.GetSQL(outside), "");
        EXPECT_EQ(dialog.GetName(outside), "");
        EXPECT_EQ(dialog.GetName(outside, "TableName"), "");
        EXPECT_TRUE(dialog.GetFieldIds(outside).isEmpty());
    }
}

// ---- editing and the name check --------------------------------------------------

TEST_F(CreateTableTest, TabAndEnterMoveToTheNextRowAndStayOnTheLast)
{
    connectModel("PostgreSQL", "PostgreSQL", "\"", "\"", "");
    TfrmCreateTable dialog;
    dialog.AddStatement("UserLevels");
    // The checks run while the dialog is open. They end with Cancel, which is why Execute returns
    // false at the end.
    const bool ok = execute(dialog, [&](TfrmCreateTable& d) {
        EXPECT_EQ(d.windowTitle(), "Create Table");
        EXPECT_EQ(d.lblInfo->text(),
                  "Change the table/field names below if necessary, then click OK to create the table(s). ");
        const QList<GridRow*> rows = d.tlNames->allRows();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows.at(0)->cell(TfrmCreateTable::colTableField), "User Level Table");
        EXPECT_EQ(rows.at(1)->parentRow(), rows.at(0));
        // The images are compared by cache key, which is equal when both refer to the same image
        // data, so no pixels need comparing.
        EXPECT_EQ(rows.at(0)->image().cacheKey(), ImageLists::mainImage(ImageLists::TableImage).cacheKey());
        EXPECT_EQ(rows.at(2)->image().cacheKey(), ImageLists::mainImage(ImageLists::FieldImage).cacheKey());
        ASSERT_EQ(d.tlNames->focusedRow(), rows.at(0)) << "the first name is ready for typing";
        ASSERT_NE(nameEditor(d), nullptr);
        EXPECT_EQ(d.tlNames->focusedColumn(), TfrmCreateTable::colName);
        QTest::keyClick(nameEditor(d), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.tlNames->focusedRow() == rows.at(1); }, 2000));
        ASSERT_NE(nameEditor(d), nullptr);
        // Key_Enter is the key of the number pad and Key_Return the main one. Qt reports them
        // separately, so both are pressed in this test.
        QTest::keyClick(nameEditor(d), Qt::Key_Enter);
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.tlNames->focusedRow() == rows.at(2); }, 2000));
        typeName(d, "Label");
        QTest::keyClick(nameEditor(d), Qt::Key_Return);
        // No focus change can be waited for here, since none is expected. The pending events are
        // handled twice, so that a move queued by the key, or by an event of the first round,
        // would have shown before the checks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(d.tlNames->focusedRow(), rows.at(2)) << "Enter in the last row keeps it";
        EXPECT_NE(nameEditor(d), nullptr);
        EXPECT_TRUE(d.isVisible()) << "Enter moves on; it does not press OK";
        ModalAnswerer::findButton(&d, "Cancel")->click();
    });
    EXPECT_FALSE(ok);
}

// Checks that OK reports one problem at a time, the first from the top, and leads the user to that
// row.
TEST_F(CreateTableTest, OkRefusesBlanksAndEmptyNamesAtTheFirstSuchRow)
{
    connectModel("PostgreSQL", "PostgreSQL", "\"", "\"", "");
    // badRow counts from 0 over all rows of both statements. The name fixed is what UserLevelID of
    // the second statement, row 4, becomes once blanks are removed and the case is folded.
    struct Case { QStringList names; int badRow; const char* message; const char* fixed; };
    // Rows: UserLevels, its two fields, UserLevelPermissions, its three fields.
    const Case cases[] = {
        {{QString(), QString(), QString(), QString(), "User Level", "Table Name"}, 4,
         "Table/Field names should not contain spaces.", "userlevel"},
        {{QString(), "", QString(), QString(), "Also Bad"}, 1, "Table/Field names should not be empty.", "alsobad"},
    };
    for (const Case& c : cases) {
        TfrmCreateTable dialog;
        dialog.AddStatement("UserLevels");
        const int second = dialog.AddStatement("UserLevelPermissions");
        // Two answerers are nested. The outer one serves the dialog, and the inner one has to
        // exist before the names are typed, because the OK click at the end of typeNamesAndOk
        // returns only after the warning was answered.
        ModalAnswerer answerer;
        answerer.answer([&](QWidget*) {
            ModalAnswerer warning;
            warning.clickButton("OK");
            typeNamesAndOk(dialog, c.names);
            EXPECT_EQ(warning.lastTitle(), "Warning");
            EXPECT_EQ(warning.lastText(), c.message);
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
            // In the first case rows 4 and 5 both hold a blank, and row 4 is the one to be shown.
            // In the second, the empty row 1 comes before the blank in row 4, so the message is
            // about emptiness.
            const GridRow* bad = dialog.tlNames->allRows().at(c.badRow);
            EXPECT_EQ(dialog.tlNames->focusedRow(), bad);
            ASSERT_NE(nameEditor(dialog), nullptr) << "the offending name is open for editing";
            // Fixing the names lets OK close the dialog.
            for (GridRow* row : dialog.tlNames->allRows())
                row->setCell(TfrmCreateTable::colName, row->cell(TfrmCreateTable::colName).remove(' '));
            // Row 1 is the empty name of the second case, which removing blanks cannot mend. In
            // the first case this merely renames a valid field.
            dialog.tlNames->allRows().at(1)->setCell(TfrmCreateTable::colName, "Name");
            // The editor was opened on the refused name before the cells were changed, so it is
            // closed before OK is clicked again.
            dialog.tlNames->closeOpenEditor();
            ModalAnswerer::findButton(&dialog, "OK")->click();
        });
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.GetName(second, "UserLevelID"), c.fixed);
    }
}

// ---- real servers ------------------------------------------------------------------

// A test's own connection, closed and removed at scope end.
class TestConnection
{
public:
    // The opener is a plain function pointer, so one class serves each kind of server. The name is
    // kept because removing the connection needs it.
    TestConnection(QSqlDatabase (*open)(const QString&), const QString& name) : m_name(name), db(open(name)) {}
    ~TestConnection()
    {
        // The order matters: Qt warns that a connection is still in use when it is removed while a
        // QSqlDatabase refers to it, so the handle is emptied first. Queries on db should be gone
        // by then, which holds when they are declared after this object.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

private:
    QString m_name;

public:
    QSqlDatabase db;
};

// Ten hexadecimal digits of a random id keep apart the objects of test runs that share a server.
// The Id128 form has no braces or dashes, so the digits could stand in an unquoted name.
QString uniqueName(const QString& prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

// Runs statements the way the callers do: through the program's own
// connection module, one statement at a time.
void runStatements(const QString& provider, const QString& schema, const QStringList& statements)
{
    // Host, port, user and database are taken from the model, so the model has to be connected
    // first. A statement that fails ends this function, and the ones after it are not run.
    const _KWDDatabasePtr db = ModelProject->Get_Database();
    TdmUniDac dm;
    dm.Open(provider, db->Get_DbHost(), db->Get_DbPort(), db->Get_DbUid(), db->Get_DbPwd(), db->Get_DbName(), schema);
    for (const QString& statement : statements)
        ASSERT_TRUE(dm.UniQuery1().exec(statement.trimmed()))
            << statement.toStdString() << "\n" << dm.UniQuery1().lastError().text().toStdString();
    dm.Close();
}

// Returns the column names in the order of creation. Schema and table are bound as values, so a
// name with quotes is compared as it is and needs no escaping. On MariaDB the database name takes
// the place of the schema. A table that does not exist gives an empty list.
QStringList columnsOf(QSqlDatabase db, const QString& schema, const QString& table)
{
    QSqlQuery query(db);
    query.prepare("SELECT column_name FROM information_schema.columns WHERE table_schema = ? AND table_name = ? "
                  "ORDER BY ordinal_position");
    query.addBindValue(schema);
    query.addBindValue(table);
    EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Names that hold quotes, statement characters and placeholder look-alikes
// become exactly these identifiers on the server, in lower case.
TEST_F(CreateTableTest, PostgreSQLAuditTrailWithTrickyNames)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    // The schema name is used unquoted in the SQL below, which PostgreSQL folds to lower case.
    // Lowering it here makes the text match in columnsOf, where it is compared as a value.
    const QString schema = uniqueName("create_").toLower();
    {
        // The block closes this connection at its end, so the same connection name can be used
        // again for the clean-up.
        TestConnection admin(TestDatabases::openPostgres, "create-admin");
        ASSERT_TRUE(QSqlQuery(admin.db).exec("CREATE SCHEMA " + schema));
    }
    ModelRoot = CreateCoKWD();
    ModelRoot->NewProject("pg");
    ModelProject = ModelRoot->Get_Project();
    ModelRoot->Connect(pg.database, "PostgreSQL", "", "", false, "", schema, pg.host, QString::number(pg.port), pg.user,
                       pg.password, "", "DIRECT", "", "");
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");

    // The quote could end the identifier, the semicolon the statement, and the dashes could start
    // a comment.
    const QString table = "Audit\"Log;--";
    // Two names look like placeholders: one like a field id, one like a type. They have to survive
    // as column names, so text already put into the statement must not be searched for
    // placeholders again.
    const QStringList names = {table, QString(), ":AuditTrailUserField", ":VarCharType", "Who)--"};
    TfrmCreateTable dialog;
    const int index = dialog.AddStatement("AuditTrail");
    ASSERT_TRUE(execute(dialog, [&](TfrmCreateTable& d) { typeNamesAndOk(d, names); }));
    const QString sql = dialog.GetSQL(index);
    EXPECT_TRUE(sql.startsWith("CREATE TABLE \"audit\"\"log;--\" (")) << sql.toStdString();
    runStatements("PostgreSQL", schema, {sql});

    {
        TestConnection check(TestDatabases::openPostgres, "create-check");
        EXPECT_EQ(columnsOf(check.db, schema, "audit\"log;--"),
                  QStringList({"id", ":audittrailuserfield", ":varchartype", "who)--", "action", "table", "field",
                               "keyvalue", "oldvalue", "newvalue"}));
    }

    // The model read the schema before the table existed. Synchronising makes it read again, and
    // the lookup then uses the unquoted name GetName returns, with its single quote character.
    ModelRoot->Synchronize(false);
    EXPECT_EQ(ModelProject->Get_ErrorText(), "");
    const _KWDTablePtr created = ModelProject->Get_Database()->Get_Table(dialog.GetName(index));
    ASSERT_TRUE(created) << "the new table is in the project after synchronising";
    EXPECT_EQ(created->Get_TableName(), "audit\"log;--");

    TestConnection admin(TestDatabases::openPostgres, "create-admin");
    // This setting lasts for the session, so it has to go over the connection that drops the
    // schema. It silences the notice about the objects dropped along with it. CASCADE is needed
    // because the schema still holds the table.
    QSqlQuery(admin.db).exec("SET client_min_messages = warning");
    QSqlQuery(admin.db).exec("DROP SCHEMA " + schema + " CASCADE");
}

// The user level tables as the security command makes them: both statements,
// the built-in levels through the caller's own INSERT templates.
TEST_F(CreateTableTest, MariaDbUserLevelTablesWithTheirRows)
{
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    ModelRoot = CreateCoKWD();
    ModelRoot->NewProject("maria");
    ModelProject = ModelRoot->Get_Project();
    ModelRoot->Connect(maria.database, "MySQL", "", "", false, "", "", maria.host, QString::number(maria.port),
                       maria.user, maria.password, "", "DIRECT", "", "");
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");

    // The backtick is the quote character of MySQL and MariaDB, so both the table and one field
    // put the doubling to the test.
    const QString levels = uniqueName("Levels`");
    const QString permissions = uniqueName("Perm_");
    TfrmCreateTable dialog;
    const int a = dialog.AddStatement("UserLevels");
    const int b = dialog.AddStatement("UserLevelPermissions");
    ASSERT_TRUE(execute(dialog, [&](TfrmCreateTable& d) {
        typeNamesAndOk(d, {levels, QString(), "Level`Name", permissions});
    }));
    // arg fills the lowest number left, so the first call sets the id and the second the name. The
    // ids after the colons remain for GetSQL to replace.
    const QString insert = "INSERT INTO :UserLevels (:UserLevelID, :UserLevelName) VALUES (%1, '%2')";
    // The order counts: the levels table has to exist before its three rows are inserted.
    runStatements("MySQL", "",
                  {dialog.GetSQL(a), dialog.GetSQL(a, insert.arg(-2).arg("Anonymous")),
                   dialog.GetSQL(a, insert.arg(-1).arg("Administrator")), dialog.GetSQL(a, insert.arg(0).arg("Default")),
                   dialog.GetSQL(b)});

    TestConnection check(TestDatabases::openMariaDb, "create-check");
    EXPECT_EQ(columnsOf(check.db, maria.database, levels.toLower()), QStringList({"userlevelid", "level`name"}));
    EXPECT_EQ(columnsOf(check.db, maria.database, permissions.toLower()),
              QStringList({"userlevelid", "tablename", "permission"}));
    QSqlQuery rows(check.db);
    // The doubled backticks are written out by hand here, so the check does not lean on the
    // dialog's own quoting. Sorting by the first column puts -2 before -1 and 0.
    ASSERT_TRUE(rows.exec("SELECT `userlevelid`, `level``name` FROM `" + levels.toLower().replace("`", "``")
                          + "` ORDER BY 1"));
    QStringList read;
    while (rows.next())
        read << rows.value(0).toString() + "=" + rows.value(1).toString();
    EXPECT_EQ(read, QStringList({"-2=Anonymous", "-1=Administrator", "0=Default"}));

    ModelRoot->Synchronize(false);
    EXPECT_EQ(ModelProject->Get_ErrorText(), "");
    EXPECT_TRUE(ModelProject->Get_Database()->Get_Table(dialog.GetName(a)));
    EXPECT_TRUE(ModelProject->Get_Database()->Get_Table(dialog.GetName(b)));

    // The names are lowered as the dialog folded them and their backticks doubled again, otherwise
    // the DROP would not reach the tables created above.
    for (const QString& table : {levels, permissions})
        QSqlQuery(check.db).exec("DROP TABLE `" + table.toLower().replace("`", "``") + "`");
}

}

namespace {

// Fits openOdbc, which also wants the data source, to the one-argument opener that TestConnection
// takes.
QSqlDatabase openSqliteSource(const QString& name)
{
    return TestDatabases::openOdbc(name, TestDatabases::odbcSqliteDsn());
}

// Through an ODBC data source the statement takes the SQLite types, runs on
// the source and its table is found by the model.
TEST_F(CreateTableTest, OdbcSQLiteSourceTakesItsOwnTypes)
{
    const QString dsn = TestDatabases::odbcSqliteDsn();
    if (dsn.isEmpty()) {
        VEXLON_MISSING("ODBC variables are unset");
    }
    ModelRoot = CreateCoKWD();
    ModelRoot->NewProject("odbc");
    ModelProject = ModelRoot->Get_Project();
    ModelRoot->Connect(dsn, "ODBC", "", "", false, "", "", "", "", "", "", "", "DIRECT", "", "");
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");

    // The quote in the name has to be doubled in the statement and come back single from the
    // source.
    const QString table = uniqueName("AuditTrail") + "\"x";
    TfrmCreateTable dialog;
    const int index = dialog.AddStatement("AuditTrail");
    ASSERT_TRUE(execute(dialog, [&](TfrmCreateTable& d) { typeNamesAndOk(d, {table}); }));
    const QString sql = dialog.GetSQL(index);
    EXPECT_TRUE(sql.contains(" INTEGER NOT NULL")) << sql.toStdString();
    {
        // This connection is closed at the end of the block, before the model opens the same
        // source to synchronise.
        TestConnection source(openSqliteSource, "create-odbc");
        QSqlQuery query(source.db);
        ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }
    ModelRoot->Synchronize(false);
    EXPECT_EQ(ModelProject->Get_ErrorText(), "");
    // The name is looked up as typed, since names for this kind are not folded.
    const _KWDTablePtr created = ModelProject->Get_Database()->Get_Table(table);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->Get_Fields()->Get_Count(), 10);
    {
        TestConnection source(openSqliteSource, "create-odbc");
        // replace changes the string it is called on, so it works on a copy of the constant name.
        QSqlQuery(source.db).exec("DROP TABLE \"" + QString(table).replace("\"", "\"\"") + "\"");
    }
}

}
