// The advanced security dialog over a real project: its published
// properties, the level tree's commands, the permission grid and what
// closing with OK writes to the model.
#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/RelatedProgram.h"
#include "objects/frmAdvSecu.h"
#include "objects/frmUserLevel.h"
#include "platform/CheckListBox.h"
#include "platform/DropDownComboBox.h"
#include "platform/Grid.h"
#include "platform/SettingsStore.h"
#include "settings/frmCheckList.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/ScratchDatabase.h"
#include "support/TestDatabases.h"
#include "QStringPrint.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the dialog against a scratch SQLite database with a real main form and project. SetUp
// builds the model, openDialog copies security texts and anonymous masks from it into the dialog,
// and the tests then call the dialog's handlers directly. Reads through the dialog (textOf,
// DefaultUserLevels, AnonymousUser) show its working copy, while reads through table() show the
// model, which changes when Execute ends with OK. A security text is a list of index, quoted name
// and mask. The mask bits used here are Delete 2, Edit 4, List 8, View 32 and Search 64.
class AdvSecuTest : public ::testing::Test
{
protected:
    // The order matters: the form and the project must exist before the scratch connection goes
    // into the model, and BrowseData must have run before table() can look up the tables and the
    // view. A fatal failure here makes googletest leave out the test body but still run TearDown,
    // so TearDown has to cope with members that were never filled.
    void SetUp() override
    {
        scratch = ScratchDatabase::create(ScratchDatabase::SQLite);
        if (!scratch)
            VEXLON_MISSING("the SQLite data source is not configured");
        // The result of exec is compared with an empty text, so a failing statement shows its
        // error in the test output. The view and the four tables' integer columns give the dialog
        // both kinds of database object and fields to offer as user ID or level.
        ASSERT_EQ(scratch->exec({"CREATE TABLE users (id integer PRIMARY KEY, login varchar(20), lvl integer, "
                                 "parent integer)",
                                 "CREATE TABLE orders (id integer PRIMARY KEY, owner integer)",
                                 "CREATE TABLE products (id integer PRIMARY KEY, maker integer)",
                                 "CREATE VIEW v_orders AS SELECT id, owner FROM orders"}),
                  "");
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("security");
        ProjectName = "security";
        ModelProject = ModelRoot->Get_Project();
        scratch->connect(ModelRoot);
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
        // The report exists in the project alone, so browsing the database cannot bring it in. It
        // is therefore added by hand, to the model and to ObjectNames, before its security text is
        // set through table() below.
        ModelRoot->AddReport("order_report", "orders");
        ObjectNames->add("order_report", 4);
        ModelProject->Set_SecurityTable("users");
        database = ModelProject->Get_Database();
        // Sales has 45 here (32+8+4+1) but 13 (8+4+1) on each object. The two masks differ on
        // purpose of the checks: a command that copied the project's default into an object, or
        // the other way round, would show up in the expected texts.
        database->Set_DefaultUserLevels("0,\"Default\",8;1,\"Sales\",45");
        for (const char* name : {"orders", "products", "v_orders", "order_report"})
            table(name)->Set_TableSecurity("0,\"Default\",8;1,\"Sales\",13");
        // Of the four objects only orders gets an anonymous mask here, so a test that clicks in
        // another object's Anonymous row can tell a new bit from one that was already set.
        table("orders")->Set_AnonymousPermissions(8);
    }
    // The dialog goes first because it was constructed with a reference to the form. The MainForm
    // global is cleared before the form is destroyed, so it never points at a deleted window.
    void TearDown() override
    {
        dialog.reset();
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
        // The table picker test installs a probe whose lambda holds references to that test's
        // local variables. An empty probe has to replace it here, or a later check of an open file
        // would reach variables that are gone.
        RelatedProgram::SetFileOpenProbe({});
    }

    _KWDTablePtr table(const QString& name) const { return database->Get_Table(name); }

    // The dialog filled from the model as the Security page fills it, shown.
    void openDialog()
    {
        dialog = std::make_unique<TfrmAdvSecu>(*form);
        dialog->SetDefaultUserLevels(database->Get_DefaultUserLevels());
        QList<TObjectSecurity> levels;
        QList<TObjectPermission> anonymous;
        // The order of this list is kept in what the dialog hands back: orders is first, and the
        // permission test reads its anonymous mask with AnonymousUser().at(0).
        for (const char* name : {"orders", "products", "v_orders", "order_report"}) {
            levels.append({name, TTableSecurity(table(name)->Get_TableSecurity())});
            anonymous.append({name, table(name)->Get_AnonymousPermissions()});
        }
        dialog->SetUserLevels(levels);
        dialog->SetAnonymousUser(anonymous);
        // Shown without a modal loop, so that a test can go on driving the dialog line by line.
        // Tests that need the real OK or Cancel path hide it again and then call Execute.
        dialog->show();
        ASSERT_TRUE(dialog->Showing());
    }
    // Searches the children of the User Levels node by exact, case-sensitive text. Those children
    // include the built-in Anonymous and Administrator entries, which TreeLevelNames leaves out.
    // The result is null when the node itself or the name is missing.
    QTreeWidgetItem* levelNode(const QString& name) const
    {
        QTreeWidgetItem* levels = dialog->FindUserLevelsNode();
        for (int i = 0; levels && i < levels->childCount(); ++i)
            if (levels->child(i)->text(0) == name)
                return levels->child(i);
        return nullptr;
    }
    void chooseLevel(const QString& name)
    {
        QTreeWidgetItem* node = levelNode(name);
        ASSERT_NE(node, nullptr) << name.toStdString();
        // Making the node current is what a click in the tree would do: the window title, Level()
        // and the masks in TableGrid follow the current node, so this must come before
        // permissionRow is read for a level.
        dialog->TreeView1->setCurrentItem(node);
    }
    // The row is looked up anew on each call, so a test holds no row pointer across a change of
    // level. Its cells show the masks of the level that is current at that moment.
    GridRow* permissionRow(const QString& name) const { return dialog->TableGrid->findRow("Table", name); }
    // Reads the dialog's copy, not the model, so a change is visible before OK. The text
    // "(missing)" keeps an object that has dropped out of the list apart from one whose security
    // text is empty.
    QString textOf(const QString& name) const
    {
        for (const TObjectSecurity& object : dialog->UserLevels())
            if (object.Name == name)
                return object.Security.SecurityAsString();
        return "(missing)";
    }
    // Answers the user level dialog: name and mask typed, OK pressed from
    // the dialog's own loop. A refusal's message goes to `messages` and the
    // dialog is then cancelled.
    static void answerUserLevel(ModalAnswerer& answers, const QString& name, bool list,
                                QStringList* messages = nullptr)
    {
        // The name and the flag are captured by value because this answer runs later, when the
        // dialog opens, and by then the caller's arguments may be gone. The timer has frmUserLevel
        // as its context, so the click is dropped if that dialog is destroyed first.
        answers.answer([name, list](QWidget*) {
            frmUserLevel->edDesc->setText(name);
            frmUserLevel->chkList->setChecked(list);
            QTimer::singleShot(0, frmUserLevel, []() {
                QTest::mouseClick(frmUserLevel->RzDialogButtons1->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
        });
        if (!messages)
            return;
        // For a refusal three answers are queued in the order in which the windows need them: the
        // typing above, OK on the message box, then a cancel for the entry dialog, which is still
        // open after the refusal.
        answers.answerBox("OK", *messages);
        answers.answer([](QWidget*) { frmUserLevel->reject(); });
    }

    // Members are destroyed in reverse order, so even without the resets in TearDown the dialog
    // would go before the form it refers to, and the form before the scratch database.
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TfrmAdvSecu> dialog;
    _KWDDatabasePtr database;
};

// The stored text names a level Administrator and a lowercase default at index 2. The tree is
// expected to drop the first, since Administrator is built in, and to show the second as Default
// in front of Sales, so neither name appears twice.
TEST_F(AdvSecuTest, TheTreeShowsTheBuiltInLevelsThenTheProjectsLevelsAndTheGridRowsKindByKind)
{
    database->Set_DefaultUserLevels("0,\"Administrator\",111;1,\"Sales\",45;2,\"default\",8");
    openDialog();
    EXPECT_EQ(dialog->TreeLevelNames(), QStringList({"Default", "Sales"}));
    EXPECT_EQ(dialog->FindUserLevelsNode()->child(0)->text(0), "Anonymous");
    EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->tsUserID);
    EXPECT_EQ(dialog->windowTitle(), "Advanced Security - User ID");
    EXPECT_EQ(dialog->dxBarCbUserIDField->itemText(0), "(Disabled)");
    EXPECT_EQ(dialog->dxBarCbUserLevelField->itemText(0), "(Disabled)");
    // Index 0 is the "(Disabled)" entry, so a real field is found at 1 or later, and -1 means that
    // it is not offered.
    EXPECT_GE(dialog->dxBarCbUserLevelField->findText("lvl"), 1);
    EXPECT_EQ(dialog->dxBarCbUserLevelField->findText("login"), -1) << "numeric fields only";

    QStringList userIDRows;
    for (GridRow* row : dialog->UserIDGrid->allRows())
        userIDRows << row->cell("colTable");
    EXPECT_FALSE(userIDRows.contains("users")) << "the user table itself is not listed";
    EXPECT_TRUE(userIDRows.contains("orders"));

    chooseLevel("Sales");
    EXPECT_EQ(dialog->windowTitle(), "Advanced Security - User Levels (Sales)");
    QStringList rows;
    for (GridRow* row : dialog->TableGrid->allRows())
        rows << row->cell("Table");
    // With the report in the last row, the view has to be in the one before it, which is size
    // minus 2. The check does not depend on how many tables come first.
    EXPECT_EQ(rows.indexOf("v_orders"), rows.size() - 2) << "views after tables, reports last";
    EXPECT_EQ(rows.last(), "order_report");
    // Each cell holds the value of its own bit, or 0 when the bit is off. The object mask 13 is
    // 8+4+1, so List shows 8 and Edit 4, while Delete, bit 2, shows 0.
    EXPECT_EQ(permissionRow("orders")->cell("List"), "8");
    EXPECT_EQ(permissionRow("orders")->cell("Edit"), "4");
    EXPECT_EQ(permissionRow("orders")->cell("Delete"), "0");
}

// The handler is called with a row and a column name instead of a mouse position, so the test does
// not depend on the grid's layout. Each accepted click flips one bit of the current level in that
// object's text.
TEST_F(AdvSecuTest, PermissionClicksChangeTheLevelsMaskButReportsTakeOnlyListAndAdministratorNothing)
{
    openDialog();
    chooseLevel("Sales");
    // Sales starts at 13 on orders. The click on Delete adds 2 and gives 15, and the click on List
    // takes 8 away and leaves 7, while the Default entry in the same text stays at 8.
    dialog->TableGridMouseUp(permissionRow("orders"), "Delete", Qt::LeftButton);
    EXPECT_EQ(permissionRow("orders")->cell("Delete"), "2");
    dialog->TableGridMouseUp(permissionRow("orders"), "List", Qt::LeftButton);
    EXPECT_EQ(permissionRow("orders")->cell("List"), "0");
    EXPECT_EQ(textOf("orders"), "0,\"Default\",8;1,\"Sales\",7");

    {
        ModalAnswerer answers;
        QStringList messages;
        answers.answerBox("OK", messages);
        dialog->TableGridMouseUp(permissionRow("order_report"), "Edit", Qt::LeftButton);
        EXPECT_EQ(messages, QStringList{"Use the 'List' column only for Report or Custom File."});
    }
    EXPECT_EQ(permissionRow("order_report")->cell("Edit"), "4");
    // The List column works for a report: 13 without 8 is 5. The bit 4 behind Edit is still there
    // because the refused click above changed nothing.
    dialog->TableGridMouseUp(permissionRow("order_report"), "List", Qt::LeftButton);
    EXPECT_EQ(textOf("order_report"), "0,\"Default\",8;1,\"Sales\",5");

    chooseLevel("Administrator");
    EXPECT_EQ(permissionRow("orders")->cell("List"), "") << "shown as greyed ticks";
    {
        ModalAnswerer answers;
        QStringList messages;
        answers.answerBox("OK", messages);
        dialog->TableGridMouseUp(permissionRow("orders"), "List", Qt::LeftButton);
        EXPECT_EQ(messages, QStringList{"Administrator level cannot be edited."});
    }

    // Anonymous masks are kept in a list of their own and not in the security texts, so the result
    // is read through AnonymousUser. Setting View adds 32 to the stored 8.
    chooseLevel("Anonymous");
    EXPECT_EQ(permissionRow("orders")->cell("List"), "8");
    dialog->TableGridMouseUp(permissionRow("orders"), "View", Qt::LeftButton);
    EXPECT_EQ(dialog->AnonymousUser().at(0).Permit, 8 | 32);
}

// A column command works on every object for the current level. The report gets the Search bit
// too, although a single click in its row is restricted to List, and the Sales entries keep their
// 13.
TEST_F(AdvSecuTest, SelectAllSetsTheColumnsBitForTheLevelOnEveryObject)
{
    openDialog();
    chooseLevel("Default");
    // This call tells the dialog which column the menu was opened on, and SelectAll1 and
    // UnselectAll1 then act on that column. The popup is hidden at once since the test triggers
    // the actions itself.
    dialog->TableGridHeaderMenu("Search", QPoint(0, 0));
    dialog->PopupMenu2->hide();
    dialog->SelectAll1->trigger();
    // The Default mask goes from 8 to 72, which is 8+64. Clearing the List column afterwards
    // removes the 8 and leaves 64.
    for (const char* name : {"orders", "products", "v_orders", "order_report"})
        EXPECT_EQ(textOf(name), "0,\"Default\",72;1,\"Sales\",13") << name;
    EXPECT_EQ(permissionRow("products")->cell("Search"), "64");
    dialog->TableGridHeaderMenu("List", QPoint(0, 0));
    dialog->PopupMenu2->hide();
    dialog->UnselectAll1->trigger();
    EXPECT_EQ(textOf("orders"), "0,\"Default\",64;1,\"Sales\",13");
}

// Follows one new level through adding, moving and deleting. After each command the project's
// default text and the objects' texts must list the same names under the same indexes, while each
// keeps its own masks.
TEST_F(AdvSecuTest, AddingDeletingAndDraggingLevelsReachesEveryObject)
{
    openDialog();
    dialog->SelectTopNode("User Levels");
    {
        ModalAnswerer answers;
        // The blanks around the name are trimmed before it is used. The ticked List box becomes
        // the starting mask 8, which goes into the project's default text and into the text of
        // each object.
        answerUserLevel(answers, "  Buyers ", true);
        dialog->AddUserLevel1->trigger();
    }
    EXPECT_EQ(dialog->TreeLevelNames(), QStringList({"Default", "Sales", "Buyers"}));
    EXPECT_EQ(dialog->Level(), "Buyers") << "the new level is selected";
    EXPECT_EQ(dialog->DefaultUserLevels(), "0,\"Default\",8;1,\"Sales\",45;2,\"Buyers\",8");
    EXPECT_EQ(textOf("products"), "0,\"Default\",8;1,\"Sales\",13;2,\"Buyers\",8");

    {
        ModalAnswerer answers;
        QStringList messages;
        // Level names are compared without regard to case, so SALES clashes with Sales. The
        // message repeats the name as typed, not the stored spelling.
        answerUserLevel(answers, "SALES", false, &messages);
        dialog->AddUserLevel1->trigger();
        EXPECT_EQ(messages, QStringList{"User level \"SALES\" already exists."}) << "checked against the tree";
    }

    // The first argument is the dragged node and the second the node it is dropped on, and the
    // dragged level lands in front of the target. Indexes are then renumbered from tree order
    // while masks travel with their names: Sales becomes 2 and keeps 13 on orders and 45 in the
    // defaults.
    dialog->TreeView1DragDrop(levelNode("Buyers"), levelNode("Default"));
    EXPECT_EQ(dialog->TreeLevelNames(), QStringList({"Buyers", "Default", "Sales"}));
    EXPECT_EQ(textOf("orders"), "0,\"Buyers\",8;1,\"Default\",8;2,\"Sales\",13")
        << "the dragged level is level 0 after synchronising";
    EXPECT_EQ(dialog->DefaultUserLevels(), "0,\"Buyers\",8;1,\"Default\",8;2,\"Sales\",45");

    chooseLevel("Sales");
    // The popup handler decides from the current node whether deleting is allowed. It has to be
    // called by hand because the test triggers the action without opening the menu.
    dialog->PopupMenu1Popup();
    EXPECT_TRUE(dialog->DeleteUserLevel1->isEnabled());
    dialog->DeleteUserLevel1->trigger();
    EXPECT_EQ(dialog->TreeLevelNames(), QStringList({"Buyers", "Default"}));
    EXPECT_EQ(textOf("v_orders"), "0,\"Buyers\",8;1,\"Default\",8");
    // The protection goes by position, not by name. After the drag Buyers stands third, behind
    // Anonymous and Administrator, and so cannot be deleted, although it was added by the user a
    // moment ago.
    chooseLevel("Buyers");
    dialog->PopupMenu1Popup();
    EXPECT_FALSE(dialog->DeleteUserLevel1->isEnabled()) << "the first three children are fixed";
}

// Covers both ways of renaming, the tree's own editor and the Edit command, since both have to
// refuse the same clashes.
TEST_F(AdvSecuTest, RenamingALevelRefusesTakenAndBuiltInNamesAndRenamesItEverywhere)
{
    // Buyers gets mask 1 in the defaults and 2 on the objects, so the texts after renaming show
    // that only the name was replaced and no mask was copied across.
    database->Set_DefaultUserLevels("0,\"Default\",8;1,\"Sales\",45;2,\"Buyers\",1");
    for (const char* name : {"orders", "products"})
        table(name)->Set_TableSecurity("0,\"Default\",8;1,\"Sales\",13;2,\"Buyers\",2");
    openDialog();
    chooseLevel("Buyers");
    QTreeWidgetItem* node = levelNode("Buyers");
    EXPECT_TRUE(dialog->TreeView1Editing(node));
    EXPECT_FALSE(dialog->TreeView1Editing(levelNode("Default")));
    struct Case
    {
        const char* name;
        const char* message;
    };
    // The first three names clash, ignoring case, with a project level or a built-in one. The last
    // two contain a comma or a double quote, characters that separate and enclose the parts of a
    // security text.
    const Case refused[] = {{"sales", "User level \"sales\" already exists."},
                            {"Administrator", "User level \"Administrator\" already exists."},
                            {"anonymous", "User level \"anonymous\" already exists."},
                            {"a,b", "Please use alphanumeric characters only."},
                            {"say \"hi\"", "Please use alphanumeric characters only."}};
    for (const Case& c : refused) {
        ModalAnswerer answers;
        QStringList messages;
        answers.answerBox("OK", messages);
        // Committing the text is enough to start the check. On a refusal the dialog puts the old
        // text back into the node, so each round of the loop starts from Buyers again.
        node->setText(0, c.name);   // as the tree's editor commits it
        EXPECT_EQ(messages, QStringList{c.message}) << c.name;
        EXPECT_EQ(node->text(0), "Buyers") << c.name;
    }
    node->setText(0, "Traders");
    EXPECT_EQ(dialog->Level(), "Traders");
    EXPECT_EQ(textOf("products"), "0,\"Default\",8;1,\"Sales\",13;2,\"Traders\",2");

    chooseLevel("Sales");
    {
        ModalAnswerer answers;
        QStringList messages;
        // This clash also differs in case only: the level is stored as Traders. Sales stays as it
        // was because the entry dialog is cancelled after the message.
        answerUserLevel(answers, "traders", true, &messages);
        dialog->EditUserLevel1->trigger();
        EXPECT_EQ(messages, QStringList{"User level \"traders\" already exists."})
            << "an edit may not merge two levels";
    }
    {
        ModalAnswerer answers;
        // The ticked List box leaves the project mask at 45, which already contains the 8.
        answerUserLevel(answers, "Sellers", true);
        dialog->EditUserLevel1->trigger();
    }
    EXPECT_EQ(dialog->DefaultUserLevels(), "0,\"Default\",8;1,\"Sellers\",45;2,\"Traders\",1");
    EXPECT_EQ(textOf("orders"), "0,\"Default\",8;1,\"Sellers\",13;2,\"Traders\",2") << "object masks stay";
}

// Changes one setting of each kind in the dialog, closes it with a real click on OK and then reads
// the model. A field name that the user table does not have is ignored, and the property reads
// back empty.
TEST_F(AdvSecuTest, OKWritesAnonymousMasksUserIDFieldsAndTheUserLevelLookup)
{
    // The setting is stored outside the fixture, so a value left there would change the mask
    // written below. Without it, the dialog uses its own default of 104.
    SettingsStore().deleteValue("Settings\\General", "DefaultUserIDAllow");
    // A mask of 0 appears as an unticked colAllowViewAll, and a mask other than 0 as a ticked one.
    // Products starts unticked and orders ticked, and the test swaps the two so that both
    // directions are written.
    table("products")->Set_UserIDAllow(0);
    openDialog();
    dialog->SetUserIDField("id");
    dialog->SetUserLevelField("lvl");
    EXPECT_EQ(dialog->UserLevelField(), "lvl");
    dialog->SetParentUserIDField("nothing such");
    EXPECT_EQ(dialog->ParentUserIDField(), "");
    GridRow* orders = dialog->UserIDGrid->findRow("colTable", "orders");
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->cell("colAllowViewAll"), "True");
    orders->setCell("colUserIDField", "owner");
    GridRow* products = dialog->UserIDGrid->findRow("colTable", "products");
    EXPECT_EQ(products->cell("colAllowViewAll"), "False");
    products->setCell("colAllowViewAll", "True");
    orders->setCell("colAllowViewAll", "False");
    chooseLevel("Anonymous");
    dialog->TableGridMouseUp(permissionRow("products"), "Search", Qt::LeftButton);
    // The dialog is still open without a loop from openDialog. It is hidden so that Execute can
    // show it again as a modal dialog, which the queued answer then closes.
    dialog->hide();

    ModalAnswerer answers;
    answers.answer([this](QWidget*) {
        QTest::mouseClick(dialog->DlgButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(table("products")->Get_AnonymousPermissions(), 64);
    EXPECT_EQ(table("orders")->Get_AnonymousPermissions(), 8);
    // The chosen user ID field is stored on the security table itself, while each other table
    // keeps its own field from the grid.
    EXPECT_EQ(table("users")->Get_UserIDField(), "id");
    EXPECT_EQ(table("orders")->Get_UserIDField(), "owner");
    EXPECT_EQ(table("orders")->Get_UserIDAllow(), 0);
    // Ticking the box writes the default mask 104, which is 8+32+64, so List, View and Search.
    // Unticking it on orders has written 0 above.
    EXPECT_EQ(table("products")->Get_UserIDAllow(), 104);
    const _KWDFieldPtr level = table("users")->Get_Fields()->Get_Item("lvl");
    // Each line pairs a level number with its label and ends in CR LF. Anonymous and Administrator
    // have the fixed values -2 and -1, and the project's levels follow under their own indexes, so
    // the field can be edited as a list of names.
    EXPECT_EQ(level->Get_UserValues(),
              "\"-2\",\"Anonymous\"\r\n\"-1\",\"Administrator\"\r\n\"0\",\"Default\"\r\n\"1\",\"Sales\"\r\n");
    EXPECT_EQ(level->Get_OptionSource(), "Values");
    EXPECT_EQ(level->Get_FieldEditTag(), "SELECT");
}

// Runs the same dialog object twice. The grid edit survives the cancelled run, so the second run
// proves that OK, and not the edit itself, moves the value into the model.
TEST_F(AdvSecuTest, AllowViewAllTakesTheUsersSettingAndCancelWritesNothing)
{
    // The user's value 40 is 8+32 and differs from the default of 104, so the mask read at the end
    // shows which of the two was used.
    SettingsStore().writeInteger("Settings\\General", "DefaultUserIDAllow", 40);
    openDialog();
    dialog->UserIDGrid->findRow("colTable", "products")->setCell("colUserIDField", "maker");
    dialog->hide();
    {
        ModalAnswerer answers;
        answers.answer([this](QWidget*) { dialog->reject(); });
        EXPECT_FALSE(dialog->Execute());
    }
    EXPECT_EQ(table("products")->Get_UserIDField(), "");
    {
        ModalAnswerer answers;
        answers.answer([this](QWidget*) { dialog->accept(); });
        EXPECT_TRUE(dialog->Execute());
    }
    EXPECT_EQ(table("products")->Get_UserIDField(), "maker");
    EXPECT_EQ(table("products")->Get_UserIDAllow(), 40);
    // The store outlives the test, so the value is removed again to keep it from other tests.
    SettingsStore().deleteValue("Settings\\General", "DefaultUserIDAllow");
}

// The seven names are three for the table of levels and four for the table of permissions. The
// Migrate button depends on the tick, on all seven names and on a handler being present.
TEST_F(AdvSecuTest, DynamicLevelsNeedAUserLevelFieldAndAllSevenNamesToMigrate)
{
    openDialog();
    {
        ModalAnswerer answers;
        QStringList messages;
        answers.answerBox("OK", messages);
        // Ticking the box without a chosen level field brings up the message, but the groups are
        // enabled all the same, as the next check shows.
        dialog->chkUseDynamicUserLevel->setChecked(true);
        EXPECT_EQ(messages, QStringList{"To enable User Level Security, you must select a User Level field."});
    }
    EXPECT_TRUE(dialog->gbUserLevelTable->isEnabled());
    // A handler that does nothing is enough, since the test looks at the button's state and never
    // presses it. UpdateDynamicButtons is called because setting the handler does not refresh the
    // button by itself.
    dialog->OnMigrate = [](TfrmAdvSecu&) {};
    dialog->UpdateDynamicButtons();
    EXPECT_FALSE(dialog->btnMigrate->isEnabled());
    dialog->cbUserLevelTable->showPopup();
    EXPECT_GE(dialog->cbUserLevelTable->findText("v_orders"), 0);
    EXPECT_EQ(dialog->cbUserLevelTable->findText("order_report"), -1) << "tables and views only";
    dialog->cbUserLevelTable->hidePopup();
    // Fills six of the seven boxes and leaves out cbUserLevelPrivFld, so the button must still be
    // disabled after the loop. The casts give the boxes one common pointer type, which the braced
    // list needs.
    for (QComboBox* box : {(QComboBox*)dialog->cbUserLevelTable, (QComboBox*)dialog->cbUserLevelIDFld,
                           (QComboBox*)dialog->cbUserLevelNameFld, (QComboBox*)dialog->cbUserLevelPrivTable,
                           (QComboBox*)dialog->cbTableNameFld, (QComboBox*)dialog->cbUserLevelFld})
        box->setEditText("x");
    EXPECT_FALSE(dialog->btnMigrate->isEnabled());
    dialog->cbUserLevelPrivFld->setEditText("x");
    EXPECT_TRUE(dialog->btnMigrate->isEnabled());
    dialog->chkUseDynamicUserLevel->setChecked(false);
    EXPECT_FALSE(dialog->btnMigrate->isEnabled());
    EXPECT_FALSE(dialog->gbUserLevelPrivTable->isEnabled());
}

// The picker lists tables of this project and of the related file together. Each tick must go back
// to where its table came from: products to the model, ext_a to the file.
TEST_F(AdvSecuTest, TheTablePickerWritesTheProjectFlagsAndOnlyTheRelatedFilesFlags)
{
    QTemporaryDir folder;
    const QString fdq = folder.filePath("Sales.fdq");
    const QByteArray original = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project>\n  <Database>\n"
                                "    <Table TblName=\"ext_a\" TblUserLevelPriv=\"1\"/>\n  </Database>\n</Project>\n";
    {
        QFile file(fdq);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    int probes = 0;
    // Reports the file as open on the first call and as closed from the second on, so pressing
    // Retry once gets past the message.
    RelatedProgram::SetFileOpenProbe([&probes, &fdq](const QString& file) {
        EXPECT_EQ(file, fdq);
        return ++probes == 1;
    });
    openDialog();
    dialog->SetRelatedProject(fdq);
    ModalAnswerer answers;
    QStringList messages;
    // The three answers are queued in the order in which the windows appear: the note, the
    // open-file message, then the list. They must be in place before the button handler runs
    // because it does not return until the list is closed.
    answers.answerBox("OK", messages);      // the note about the related project
    answers.answerBox("Retry", messages);   // the file is open the first time
    answers.answer([](QWidget*) {
        CheckListBox* list = frmCheckList->ItemList;
        for (int i = 0; i < list->Count(); ++i) {
            if (list->Caption(i) == "products")
                list->SetItemChecked(i, true);
            if (list->Caption(i) == "ext_a")
                list->SetItemChecked(i, false);
        }
        frmCheckList->accept();
    });
    dialog->cbTableNameFldButtonClick();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(1), "The file is currently opened by Plenwick. Please close it first.");
    EXPECT_TRUE(table("products")->Get_TableUserLevelPriv());
    EXPECT_FALSE(table("orders")->Get_TableUserLevelPriv());
    QFile file(fdq);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected text is the original with one flag changed from 1 to 0. Comparing the whole
    // file also proves that the declaration, the indentation and the line ends were left alone.
    QByteArray expected = original;
    expected.replace("TblUserLevelPriv=\"1\"", "TblUserLevelPriv=\"0\"");
    EXPECT_EQ(QString(file.readAll()), QString(expected));
}

} // namespace

namespace {

// The command has to check the objects' texts before it changes anything, because a new level goes
// into all of them. One unreadable text must leave the tree and the defaults as they were.
TEST_F(AdvSecuTest, AMalformedSecurityTextStopsACommandWithTheObjectNamedAndChangesNothing)
{
    // The second entry has no mask. Filling the dialog with this text raises no message; the
    // complaint comes when a command needs to change the levels.
    table("products")->Set_TableSecurity("0,\"Default\",8;1,\"Sales\"");
    openDialog();
    dialog->SelectTopNode("User Levels");
    ModalAnswerer answers;
    QStringList messages;
    answerUserLevel(answers, "Buyers", true);
    answers.answerBox("OK", messages);
    dialog->AddUserLevel1->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).contains("\"products\"")) << messages.at(0).toStdString();
    EXPECT_TRUE(messages.at(0).contains("0,\"Default\",8;1,\"Sales\"")) << messages.at(0).toStdString();
    EXPECT_EQ(dialog->TreeLevelNames(), QStringList({"Default", "Sales"}));
    EXPECT_EQ(dialog->DefaultUserLevels(), "0,\"Default\",8;1,\"Sales\",45");
}

} // namespace
