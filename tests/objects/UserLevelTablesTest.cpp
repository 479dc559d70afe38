// The dynamic user level tables on real servers: creating them through the
// Create Table dialog, migrating the static levels into them twice, a
// failing creation that leaves nothing half made, the kinds that are
// refused, and the statement text each kind needs.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/ProjectDatabaseSession.h"
#include "objects/TableSecurity.h"
#include "objects/UserLevelTables.h"
#include "objects/frmAdvSecu.h"
#include "platform/DropDownComboBox.h"
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"
#include "workspace/dmUniDac.h"

#include <QAbstractButton>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Drives the level dialog against scratch databases and compares the rows and message boxes that
// result. The fixture builds a connected project with two tables and two static levels; a test
// then creates the level tables or names them by hand, migrates, and reads the rows back over a
// session of its own. Message boxes are modal, so their answers are queued before the command that
// raises them. The server kinds and the ODBC kind have separate suites because only the servers
// can create tables. The last two tests need no database and check statement and name quoting
// alone.
std::string text(const QStringList& list)
{
    return list.join(" | ").toStdString();
}

// Owns everything a test touches and also sets the program's globals to it, so the order of
// building in SetUp and of releasing in TearDown matters.
class UserLevelTablesTest : public ::testing::TestWithParam<ScratchDatabase::Kind>
{
protected:
    void SetUp() override
    {
        scratch = ScratchDatabase::create(GetParam());
        // The database must exist from here on, since the next statement uses the pointer.
        if (!scratch)
            VEXLON_MISSING(ScratchDatabase::kindName(GetParam()) << " is not configured");
        // exec returns the error text, so an empty string means success. The tables are made
        // before the form connects, so they are there when it reads the database.
        ASSERT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY, owner integer)",
                                 "CREATE TABLE products (id integer PRIMARY KEY, maker integer)"}),
                  "");
        // The globals are set step by step as their objects come to exist: the data module before
        // the form is built, MainForm before the project is connected.
        dmUniDac = &dataModule;
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("levels");
        ProjectName = "levels";
        ModelProject = ModelRoot->Get_Project();
        scratch->fillDatabasePage(*form);
        form->CheckConnection(true);
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
        // This text is put before each table name in the permission rows, which is why the tests
        // expect shop_orders and not orders.
        ModelProject->Set_ProjectId("shop_");
        // Switched on so that the tests can see it is on again after a creation, successful or
        // not.
        ModelProject->Set_LoadTablesDynamically(true);
        dialog = std::make_unique<TfrmAdvSecu>(*form);
        TTableSecurity orders;
        // A level's position becomes its id: Default is 0 and the second level is 1. The second
        // name carries an apostrophe, a blank and double quotes, so a statement that quotes it
        // badly would fail or store another name.
        orders.SetSecurityAsStringList({{"Default", 8}, {"O'Brien \"x\"", 111}});
        TTableSecurity products;
        products.SetSecurityAsStringList({{"Default", 0}, {"O'Brien \"x\"", 40}});
        dialog->SetUserLevels({{"orders", orders}, {"products", products}});
        // The anonymous user's masks are kept apart from the levels and end up as permission rows
        // under id -2.
        dialog->SetAnonymousUser({{"orders", 8}, {"products", 0}});
    }
    // Also runs when SetUp stopped early, so each step must cope with something that was not
    // built. The dialog goes first because it was built on a reference to the form, and MainForm
    // is cleared before the form it points to is destroyed.
    void TearDown() override
    {
        dialog.reset();
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
        dmUniDac = nullptr;
    }

    // Runs "&Create tables", the Create Table dialog answered with OK; the
    // texts of the boxes that follow are returned.
    QStringList createTables()
    {
        QStringList boxes;
        ModalAnswerer answers;
        // The first modal window is the Create Table dialog and is left at its defaults; the boxes
        // after it are answered and recorded.
        answers.answer([](QWidget* create) { ModalAnswerer::findButton(create, "OK")->click(); });
        answers.answerBox("OK", boxes);
        dialog->OnCreateTables(*dialog);
        return boxes;
    }
    // Says Yes to the opening question and OK to the closing report. It fits only runs without a
    // question about leftover rows, which needs one more answer in between.
    QStringList migrate()
    {
        QStringList boxes;
        ModalAnswerer answers;
        answers.answerBox("Yes", boxes);
        answers.answerBox("OK", boxes);
        dialog->OnMigrate(*dialog);
        return boxes;
    }
    // Every row of a table, ordered, as "a,b,c" texts.
    QStringList rows(const QString& table, const QStringList& columns)
    {
        // The session is declared before the query so that the query is destroyed first, while its
        // connection is still open.
        ProjectDatabaseSession session(*form);
        const _KWDDatabasePtr db = ModelProject->Get_Database();
        QStringList quoted;
        for (const QString& column : columns)
            quoted << form->QuotedName(column);
        QSqlQuery query(session.Database());
        // Ordering by all the columns makes the result independent of insertion order, so two runs
        // can be compared as text. A failed statement is reported but yields an empty list instead
        // of ending the test.
        EXPECT_TRUE(query.exec("SELECT " + quoted.join(", ") + " FROM " + form->QuotedName(table) + " ORDER BY "
                               + quoted.join(", ")));
        QStringList result;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i)
                values << query.value(i).toString();
            result << values.join(",");
        }
        return result;
    }
    QString box(DropDownComboBox* combo) const { return combo->currentText(); }

    TdmUniDac dataModule;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TfrmAdvSecu> dialog;
};

// Empty on purpose: a suite name of its own lets these tests be instantiated for the two servers
// and not for ODBC.
class ServerUserLevelTablesTest : public UserLevelTablesTest
{
};

} // namespace

TEST_P(ServerUserLevelTablesTest, CreatedTablesHoldTheBuiltInLevelsAndMigratingTwiceGivesTheSameRows)
{
    EXPECT_EQ(text(createTables()), "Tables have been created successfully.");
    EXPECT_TRUE(ModelProject->Get_LoadTablesDynamically()) << "the switch is given back";
    // The names are read back from the dialog rather than assumed, because servers may differ in
    // the case they give them; the checks below therefore compare in lower case.
    const QString levels = box(dialog->cbUserLevelTable);
    const QString permissions = box(dialog->cbUserLevelPrivTable);
    EXPECT_EQ(levels.toLower(), "userlevels");
    EXPECT_EQ(permissions.toLower(), "userlevelpermissions");
    EXPECT_NE(ModelProject->Get_Database()->Get_Table(QVariant(levels)), nullptr) << "known after the re-read";
    EXPECT_NE(ModelProject->Get_Database()->Get_Table(QVariant(permissions)), nullptr);
    const QStringList levelColumns = {box(dialog->cbUserLevelIDFld), box(dialog->cbUserLevelNameFld)};
    const QStringList permissionColumns = {box(dialog->cbUserLevelFld), box(dialog->cbTableNameFld),
                                           box(dialog->cbUserLevelPrivFld)};
    // Creation alone fills in the three built-in levels; the project's own level arrives only with
    // the migration.
    EXPECT_EQ(text(rows(levels, levelColumns)), "-2,Anonymous | -1,Administrator | 0,Default");

    // Three holders times two tables give six permission rows: -2 for the anonymous user, 0 for
    // Default and 1 for the second level. Administrator, -1, has a level row but no permission
    // rows.
    const QString expectedLevels = "-2,Anonymous | -1,Administrator | 0,Default | 1,O'Brien \"x\"";
    const QString expectedPermissions = "-2,shop_orders,8 | -2,shop_products,0 | 0,shop_orders,8 | "
                                        "0,shop_products,0 | 1,shop_orders,111 | 1,shop_products,40";
    // The second run finds its own rows already there and must neither duplicate them nor fail on
    // them, nor ask about leftovers, hence exactly two boxes each time.
    for (int run = 1; run <= 2; ++run) {
        const QStringList boxes = migrate();
        ASSERT_EQ(boxes.size(), 2) << run;
        EXPECT_EQ(boxes.last(), "User Level permissions have been migrated successfully.") << run;
        EXPECT_EQ(text(rows(levels, levelColumns)), expectedLevels.toStdString()) << run;
        EXPECT_EQ(text(rows(permissions, permissionColumns)), expectedPermissions.toStdString()) << run;
    }
}

TEST_P(ServerUserLevelTablesTest, RowsOfDeletedLevelsAreOfferedForDeletion)
{
    // A first migration with both levels gives the six permission rows that the later runs start
    // from.
    createTables();
    migrate();
    TTableSecurity onlyDefault;
    onlyDefault.SetSecurityAsStringList({{"Default", 8}});
    // With the second level gone, its rows for orders and products are left over, the "2 row(s)"
    // the middle box speaks of.
    dialog->SetUserLevels({{"orders", onlyDefault}, {"products", onlyDefault}});
    const QStringList permissionColumns = {box(dialog->cbUserLevelFld), box(dialog->cbTableNameFld)};
    const QString permissions = box(dialog->cbUserLevelPrivTable);
    // The order of the answers matters: No keeps all six rows, so the same two are offered again,
    // and Yes then brings the table down to four.
    for (const char* answer : {"No", "Yes"}) {
        QStringList boxes;
        ModalAnswerer answers;
        answers.answerBox("Yes", boxes);
        answers.answerBox(answer, boxes);
        answers.answerBox("OK", boxes);
        dialog->OnMigrate(*dialog);
        ASSERT_EQ(boxes.size(), 3) << answer;
        EXPECT_TRUE(boxes.at(1).contains("2 row(s)")) << boxes.at(1).toStdString();
        EXPECT_EQ(rows(permissions, permissionColumns).size(), QString(answer) == "No" ? 6 : 4) << answer;
    }
}

TEST_P(ServerUserLevelTablesTest, AFailingCreationLeavesNothingHalfMadeAndNamesTheStep)
{
    // The permission table is there already: the level table is made and
    // filled first, then the second table fails.
    // (Named as the dialog names it for both servers: in lower case.)
    ASSERT_EQ(scratch->exec({"CREATE TABLE userlevelpermissions (x integer)"}), "");
    ModelProject->Set_LoadTablesDynamically(true);
    // A single box is expected: the failure report takes the place of the success message and no
    // second message follows.
    const QStringList boxes = createTables();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith("Creating the table ")) << boxes.first().toStdString();
    // The message must name the second table, the one that failed, and not the level table that
    // was made before it.
    EXPECT_TRUE(boxes.first().contains("UserLevelPermissions", Qt::CaseInsensitive)) << boxes.first().toStdString();
    EXPECT_TRUE(ModelProject->Get_LoadTablesDynamically());
    EXPECT_EQ(box(dialog->cbUserLevelTable), "") << "the dialog's names change only after a good re-read";
    // The level table is gone again, so creating it anew works.
    EXPECT_EQ(scratch->exec({"CREATE TABLE userlevels (x integer)"}), "");
}

TEST_P(ServerUserLevelTablesTest, ATableNameTheProjectGivesToACustomViewIsRefusedBeforeAnythingIsMade)
{
    // The custom view exists in the project only and the database has no object of that name, so
    // the refusal must come from a check of the project and not from a server error.
    ModelRoot->AddCustomView("UserLevelPermissions", "SELECT id FROM orders", false);
    EXPECT_EQ(text(createTables()),
              "The project already has a custom view named \"UserLevelPermissions\". Please choose another table name.");
    EXPECT_EQ(box(dialog->cbUserLevelTable), "");
    // Creating the table by hand would fail if the command had already made it.
    EXPECT_EQ(scratch->exec({"CREATE TABLE userlevels (x integer)"}), "") << "no table was made";
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerUserLevelTablesTest,
                         ::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB),
                         ScratchDatabase::paramName);

// Separate from the server suite because here the tables have to be made by the test itself.
class OdbcUserLevelTablesTest : public UserLevelTablesTest
{
};

TEST_P(OdbcUserLevelTablesTest, AnOdbcSourceMigratesButCreatesNoTables)
{
    QStringList boxes;
    {
        // The block ends this answerer before migrate() sets up its own. createTables() can't be
        // used, as it expects a Create Table dialog and here the refusal is the only window.
        ModalAnswerer answers;
        answers.answerBox("OK", boxes);
        dialog->OnCreateTables(*dialog);
    }
    EXPECT_EQ(text(boxes), "Database type not supported.");
    ASSERT_EQ(scratch->exec({"CREATE TABLE levels (id integer PRIMARY KEY, name varchar(50))",
                             "CREATE TABLE rights (lvl integer, tbl varchar(80), mask integer)"}),
              "");
    // Nothing was created through the dialog, so its seven boxes are still to be filled. The names
    // differ from the default ones, which shows that the migration goes by the boxes.
    const std::pair<DropDownComboBox*, const char*> names[] = {
        {dialog->cbUserLevelTable, "levels"}, {dialog->cbUserLevelIDFld, "id"},   {dialog->cbUserLevelNameFld, "name"},
        {dialog->cbUserLevelPrivTable, "rights"}, {dialog->cbTableNameFld, "tbl"}, {dialog->cbUserLevelFld, "lvl"},
        {dialog->cbUserLevelPrivFld, "mask"},
    };
    for (const auto& [combo, name] : names)
        combo->setCurrentText(name);
    // Both tables start empty, so the first run must add the built-in levels as well; the second
    // must leave the same four levels and six permissions.
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(migrate().last().toStdString(), "User Level permissions have been migrated successfully.");
        EXPECT_EQ(text(rows("levels", {"id", "name"})), "-2,Anonymous | -1,Administrator | 0,Default | 1,O'Brien \"x\"");
        EXPECT_EQ(rows("rights", {"lvl", "tbl", "mask"}).size(), 6) << run;
    }
}

TEST_P(OdbcUserLevelTablesTest, ACustomViewIsRefusedBeforeAnythingIsWritten)
{
    ModelRoot->AddCustomView("cv_orders", "SELECT id FROM orders", false);
    // The view's name is put in the level table box alone; that one choice is enough for the
    // refusal.
    dialog->cbUserLevelTable->setCurrentText("cv_orders");
    QStringList boxes;
    ModalAnswerer answers;
    answers.answerBox("Yes", boxes);
    answers.answerBox("OK", boxes);
    dialog->OnMigrate(*dialog);
    EXPECT_EQ(boxes.last(), "Migrating data to Custom View is not supported.");
}

INSTANTIATE_TEST_SUITE_P(Odbc, OdbcUserLevelTablesTest, ::testing::Values(ScratchDatabase::SQLite),
                         ScratchDatabase::paramName);

// AdjustStatement trims the text and then changes only what the given kind needs.
TEST(UserLevelStatements, EachKindGetsTheStatementTextItNeeds)
{
    struct Case
    {
        TdbType kind;
        const char* sql;
        const char* adjusted;
    };
    // For Oracle the schema placeholder is replaced whatever its case, by the schema text exactly
    // as passed in, quotes included, while other placeholders such as :T stay. For Access a named
    // key constraint is renamed to PrimaryKey, but only where CONSTRAINT is in capitals; the
    // lower-case one passes unchanged. PostgreSQL keeps even the schema placeholder, and a blank
    // text becomes empty.
    const Case cases[] = {
        {dbOracle, "CREATE TABLE :SchemaName.:T (x int)", "CREATE TABLE \"SHOP\".:T (x int)"},
        {dbOracle, "GRANT ON :schemaname.t", "GRANT ON \"SHOP\".t"},
        {dbAccess, "CREATE TABLE t (id int, CONSTRAINT pk_t PRIMARY KEY (id))",
         "CREATE TABLE t (id int, CONSTRAINT PrimaryKey PRIMARY KEY (id))"},
        {dbAccess, "CREATE TABLE t (id int PRIMARY KEY)", "CREATE TABLE t (id int PRIMARY KEY)"},
        {dbAccess, "CREATE TABLE t (id int, constraint pk PRIMARY KEY (id))",
         "CREATE TABLE t (id int, constraint pk PRIMARY KEY (id))"},
        {dbPostgreSQL, "  CREATE TABLE :SchemaName.t (x int)\n", "CREATE TABLE :SchemaName.t (x int)"},
        {dbMySQL, "   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserLevelTables::AdjustStatement(c.sql, c.kind, "\"SHOP\"").toStdString(), c.adjusted) << c.sql;
}

TEST(UserLevelStatements, SqlServerNamesTakeTheSchemaUnlessTheyCarryOne)
{
    struct Case
    {
        TdbType kind;
        const char* schema;
        const char* name;
        const char* quoted;
    };
    // Only SQL Server puts the schema in front, and only if one is given and the name has no dot:
    // "sales.Levels" is quoted as a whole, as one name. Access ignores the schema. A closing
    // bracket inside a name is doubled, so User]Levels becomes [User]]Levels].
    const Case cases[] = {
        {dbMSSQL, "dbo", "UserLevels", "[dbo].[UserLevels]"}, {dbMSSQL, "dbo", "sales.Levels", "[sales.Levels]"},
        {dbMSSQL, "", "UserLevels", "[UserLevels]"},          {dbAccess, "dbo", "User]Levels", "[User]]Levels]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserLevelTables::QuoteTableName(c.name, c.kind, c.schema, "[", "]").toStdString(), c.quoted) << c.name;
    // With the same character opening and closing, a quote inside the name is doubled too.
    EXPECT_EQ(UserLevelTables::QuoteTableName("a\"b", dbPostgreSQL, "", "\"", "\"").toStdString(), "\"a\"\"b\"");
}
