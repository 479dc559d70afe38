// A developer's working day on the whole window, on each test server: connect
// from an empty window, set up tables in the Tables grid, save, follow schema
// changes, link a table of another database, close and come back through the
// recent list; replace the database and go back through the history.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/DropDownComboBox.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/GridRow.h"
#include "platform/MruList.h"
#include "platform/OdbcDataSources.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "settings/TableGridColumns.h"
#include "settings/frmCheckList.h"
#include "workspace/ObjectTree.h"
#include "workspace/dmUniDac.h"
#include "workspace/frmDatabase.h"
#include "workspace/frmLinkTable.h"
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

// Readable failures for texts and lists of texts.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
// Prints a list on one line with a bar between the entries, so two lists in a failed comparison
// can be read side by side; an empty list prints as [].
static void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(" | ").toStdString() << ']';
}

namespace {

using namespace TblGridIdx;

// Compared as a whole with the text of a message box, so a change of wording in the program fails
// here. The last test uses it the other way round, as the text that must not appear.
const QString SynchronizedAskReport = "Project has been successfully synchronized with the database.\n\n"
                                      "Do you want to view the report of synchronization?";

// Runs each test once per server kind, against a real window and a scratch database. A modal box
// or dialog blocks the click or trigger that opens it, so the tests queue the answer first and
// then act. The open project lives in globals (ModelProject, ProjectName, ProjectFileName,
// DatabaseName), which the tests read and TearDown clears for the next run.
class WorkingDay : public ::testing::TestWithParam<ScratchDatabase::Kind>
{
protected:
    // The order matters: the database module must be in its global and the old settings erased
    // before the window is built.
    void SetUp() override
    {
        // Null when this kind of server has no configuration. The statements below dereference it,
        // so nothing after this branch may run in that case.
        scratch = ScratchDatabase::create(GetParam());
        if (!scratch) {
            VEXLON_MISSING(ScratchDatabase::kindName(GetParam()) << " is not configured");
        }
        // exec() gives back the error text, so an empty text means that both statements worked.
        ASSERT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY, customer varchar(40), note varchar(100))",
                                 "CREATE TABLE customers (id integer PRIMARY KEY, name varchar(40))"}),
                  "");
        // Kept for TearDown: module is a member of the fixture, so the global must not go on
        // pointing to it after the test.
        previousModule = dmUniDac;
        dmUniDac = &module;   // as the program's entry makes it
        SettingsStore store;
        // Clears what earlier runs left. The first test expects a recent list with just its own
        // file in it.
        for (const char* section : {"ProjectMRUList", "Settings", "Menu", "General"})
            store.eraseSection(section);
        store.sync();
        form = std::make_unique<TMainForm>();
        form->resize(1200, 800);
        form->show();
        // The tests append file names straight to this folder, as in projects + "shop.vxp", so it
        // has to end with a separator.
        form->GetProjectsFolder(projects);
        QDir(projects).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(projects));
    }

    // Takes things down in the reverse order of their use: the project is closed while its window
    // still exists, the window goes while the global module is still alive, and the module pointer
    // is put back last.
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp stopped early, so the window may not exist
        // yet.
        if (form && !ProjectName.isEmpty())
            form->ClearProj(true);
        form.reset();
        ProjectName.clear();
        ProjectFileName.clear();
        DatabaseName.clear();
        ModelProject.reset();
        // An empty path would make QDir stand for the current directory, and this call would then
        // delete the working directory with everything in it.
        if (!projects.isEmpty())
            QDir(projects).removeRecursively();
        // If SetUp ended before the swap, previousModule is still null and writing it back would
        // wipe the global.
        if (dmUniDac == &module)
            dmUniDac = previousModule;
    }

    // The Database page as the developer fills it for a scratch database.
    void fillDatabasePage(const ScratchDatabase& db)
    {
        // findText() gives -1 for a kind the page does not offer, which leaves the box without a
        // selection; the check on the next line catches that.
        form->cbDbType->setCurrentIndex(form->cbDbType->findText(db.pageKind()));
        ASSERT_EQ(form->cbDbType->currentText(), db.pageKind());
        // A SQLite database is reached through the name of its ODBC data source alone, so the
        // server, port and login fields are left as they are.
        if (db.kind() == ScratchDatabase::SQLite) {
            form->edDSN->setEditText(db.name());
            return;
        }
        const ServerAddress server =
            db.kind() == ScratchDatabase::PostgreSQL ? TestDatabases::postgres() : TestDatabases::mariadb();
        form->cbDbServer->setEditText(server.host);
        form->edDbPort->setText(QString::number(server.port));
        form->edUID->setText(server.user);
        form->edPWD->setText(server.password);
        // On PostgreSQL a scratch database is a schema inside the shared test database, so its
        // name goes into the schema box. On MariaDB it is a database of its own.
        if (db.kind() == ScratchDatabase::PostgreSQL) {
            form->cbDbName->setEditText(server.database);
            form->cbSchema->setEditText(db.name());
        } else {
            form->cbDbName->setEditText(db.name());
        }
    }

    // Queued answers ------------------------------------------------------------
    void answerBox(const QString& button) { answerer.answerBox(button, texts); }

    // Commands as the user reaches them -------------------------------------------
    static QAction* findIn(QMenu* menu, const char* name)
    {
        // Looks only at the menu's own entries, not into submenus, and compares object names, so
        // captions may change freely.
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        return nullptr;
    }
    // Showing the menu emits aboutToShow, which gives the program its chance to update the
    // entries; the state is read only after that. A missing entry is reported as a failure and
    // also counts as disabled, so a caller that expects false cannot pass by a mistyped name.
    bool enabledIn(QMenu* menu, const char* name)
    {
        menu->popup(QPoint(0, 0));
        menu->hide();
        QAction* action = findIn(menu, name);
        EXPECT_NE(action, nullptr) << name;
        return action && action->isEnabled();
    }
    // trigger() does nothing on a disabled action, so the state is checked first; otherwise the
    // test would go on as if the command had run. The call returns once the command is finished,
    // including any modal dialog it opened.
    void choose(QMenu* menu, const char* name)
    {
        ASSERT_TRUE(enabledIn(menu, name)) << name;
        findIn(menu, name)->trigger();
    }
    // Opens a project through its entry in the recent list and fails if no entry has this path.
    void chooseRecent(const QString& path)
    {
        form->FileMenu->popup(QPoint(0, 0));
        form->FileMenu->hide();
        for (QAction* entry : form->MRUList->actions()) {
            // In a menu text a single ampersand marks the shortcut letter, so a literal one is
            // doubled: a path with "a&b" is shown as "a&&b".
            if (entry->text() == QString(path).replace('&', "&&")) {
                entry->trigger();
                return;
            }
        }
        FAIL() << "no recent entry " << path.toStdString();
    }

    // What the window shows ---------------------------------------------------------
    QTreeWidgetItem* node(const QStringList& path) const
    {
        // The walk starts below the root item, which bears the database's name, so a path begins
        // with a group such as "Tables". An empty tree or a text not found gives null, and the
        // loop then carries the null to the end.
        QTreeWidgetItem* found = form->TreeView1->topLevelItem(0);
        for (const QString& text : path)
            found = found ? FindTreeNode(form->TreeView1, found, text, false) : nullptr;
        return found;
    }
    // A missing node and a node without children both give an empty list.
    QStringList childTexts(const QStringList& path) const
    {
        QStringList texts;
        if (QTreeWidgetItem* parent = node(path))
            for (int i = 0; i < parent->childCount(); ++i)
                texts << parent->child(i)->text(0);
        return texts;
    }
    // Reads the rows under a group row in the grid's own order, so a comparison checks the order
    // as well as the names.
    QStringList gridNames(const QString& group) const
    {
        QStringList names;
        if (GridRow* groupRow = form->FindTableGroupRow(group))
            for (GridRow* member : groupRow->childRows())
                names << member->cell(TableNameColumn);
        return names;
    }
    // Clicks a cell of the Tables grid.
    void click(const QString& table, const QString& columnId)
    {
        Grid* grid = form->TableGrid;
        GridRow* row = form->FindTableRow(table);
        ASSERT_NE(row, nullptr) << table.toStdString();
        QTreeView* view = grid->view();
        // A user clicks what the window shows: the grid is brought up and laid out first.
        if (!view->isVisible()) {
            form->ShowTableGrid();
            QCoreApplication::processEvents();
        }
        // The column id is turned into the model's column number here, so the click does not
        // depend on a fixed column position.
        const QModelIndex index = grid->model()->indexOf(row, grid->model()->logicalIndex(columnId));
        // Without scrolling, a cell outside the visible part has a rectangle beyond the viewport
        // and the click would miss it. The rectangle is in viewport coordinates, which is why the
        // event goes to the viewport and not to the view.
        view->scrollTo(index);
        const QRect cell = view->visualRect(index);
        ASSERT_TRUE(view->viewport()->rect().contains(cell.center())) << columnId.toStdString();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Types through the real cell editor instead of setting the caption in the model, so the
    // grid's path from editor to table is tested too.
    void typeCaption(const QString& table, const QString& caption)
    {
        Grid* grid = form->TableGrid;
        ASSERT_TRUE(grid->openEditor(form->FindTableRow(table), TableCaptionColumn));
        auto* line = qobject_cast<QLineEdit*>(grid->openEditorWidget());
        ASSERT_NE(line, nullptr);
        // With the old caption selected, the first key replaces it instead of adding to it.
        line->selectAll();
        QTest::keyClicks(line, caption);
        // Ends the edit before the caller goes on; until then the new text sits in the line edit.
        grid->closeOpenEditor();
    }
    // The marker text keeps a missing row apart from a row whose cell is empty.
    QString gridCell(const QString& table, const QString& columnId) const
    {
        GridRow* row = form->FindTableRow(table);
        return row ? row->cell(columnId) : QString("<no row>");
    }

    // The model ---------------------------------------------------------------------
    static _KWDDatabasePtr database() { return ModelProject ? ModelProject->Get_Database() : nullptr; }
    // Null when no project is open or the table is unknown, so callers check the result before
    // they use it.
    static _KWDTablePtr table(const QString& name)
    {
        const _KWDDatabasePtr db = database();
        return db ? db->Get_Table(QVariant(name)) : nullptr;
    }
    // Also false when the table itself is missing. An expected false therefore proves something
    // only next to a check that finds another field of the same table.
    static bool hasField(const QString& tableName, const QString& fieldName)
    {
        const _KWDTablePtr t = table(tableName);
        return t && t->Get_Fields()->Get_Item(QVariant(fieldName));
    }
    // False for a missing table too, so the tests compare it with an earlier reading instead of
    // expecting a fixed value.
    static bool addOption(const QString& name) { return table(name) && table(name)->Get_TableAdd(); }

    // Connects from the Database page with the Connect button.
    void connectFromPage(const ScratchDatabase& db)
    {
        fillDatabasePage(db);
        QTest::mouseClick(form->BtnConnect, Qt::LeftButton);
    }

    // Declared first and so destroyed last, after the module that connects to it.
    std::unique_ptr<ScratchDatabase> scratch;
    // Stands before the window so that it outlives it even if the window is not reset earlier.
    TdmUniDac module;
    TdmUniDac* previousModule = nullptr;
    std::unique_ptr<TMainForm> form;
    ModalAnswerer answerer{20000};
    // Gets one entry for each answered message box, in order; file choices add none. Tests clear
    // it between steps so that a count covers only the boxes of the last step.
    QStringList texts;
    QString projects;
};

// A second database of another kind to link tables from: PostgreSQL, or
// SQLite where the project's own database is PostgreSQL.
ScratchDatabase::Kind linkKindFor(ScratchDatabase::Kind own)
{
    return own == ScratchDatabase::PostgreSQL ? ScratchDatabase::SQLite : ScratchDatabase::PostgreSQL;
}

// Fills the connection dialog of a linked database and connects.
void connectLinkDialog(QWidget* widget, const ScratchDatabase& db)
{
    // The cast gives null when something else came up, such as an error box, and the failure then
    // names that window by its title.
    auto* dialog = qobject_cast<TfrmDatabase*>(widget);
    ASSERT_NE(dialog, nullptr) << "the connection dialog, not " << widget->windowTitle().toStdString();
    if (db.kind() == ScratchDatabase::SQLite) {
        // A SQLite link is opened through the ODBC entry by its data source name.
        dialog->cbDbType->setCurrentIndex(dialog->cbDbType->findText("ODBC"));
        dialog->edDSN->setEditText(db.name());
    } else {
        const ServerAddress pg = TestDatabases::postgres();
        dialog->cbDbType->setCurrentIndex(dialog->cbDbType->findText("PostgreSQL"));
        dialog->cbDbServer->setEditText(pg.host);
        dialog->edDbPort->setText(QString::number(pg.port));
        dialog->edUID->setText(pg.user);
        dialog->edPWD->setText(pg.password);
        dialog->cbDbName->setEditText(pg.database);
        // As on the Database page, the scratch database is a schema within the shared test
        // database, so only this box tells it apart from others on the server.
        dialog->cbSchema->setEditText(db.name());
    }
    dialog->DlgBtns->button(QDialogButtonBox::Ok)->click();
}

} // namespace

// One long run in which each step builds on the state left by the one before. The caption "Open
// orders" and the switched option are set once at the start and checked again after the
// synchronisation and after reopening, since they exist only in the project and not in the
// database.
TEST_P(WorkingDay, ConnectSetUpSynchronizeLinkCloseAndReopenFromTheRecentList)
{
    // The MariaDB and SQLite runs link to PostgreSQL, so they need that server too; without it the
    // next check fails the test instead of skipping it.
    auto link = ScratchDatabase::create(linkKindFor(GetParam()));
    ASSERT_TRUE(link);
    ASSERT_EQ(link->exec({"CREATE TABLE stock (sku varchar(20) PRIMARY KEY, amount integer)"}), "");

    // An empty window: nothing to save or synchronise.
    EXPECT_FALSE(enabledIn(form->FileMenu, "FileSaveItem"));
    EXPECT_FALSE(enabledIn(form->FileMenu, "Close1"));
    EXPECT_FALSE(enabledIn(form->ToolsMenu, "dxBarBtnSync"));

    connectFromPage(*scratch);
    // No box at all came up, so there was no question and no error. The rest of the test needs the
    // connection, hence the ASSERT.
    ASSERT_EQ(texts, QStringList());
    // A new project carries this name until Save As gives it the base name of the file, "shop"
    // further down.
    ASSERT_EQ(ProjectName, "project1");
    ASSERT_FALSE(DatabaseName.isEmpty());
    EXPECT_EQ(form->TreeView1->topLevelItem(0)->text(0), DatabaseName);
    EXPECT_EQ(childTexts({"Tables"}), QStringList({"customers", "orders"}));
    EXPECT_EQ(gridNames("Tables"), QStringList({"customers", "orders"}));
    EXPECT_TRUE(enabledIn(form->FileMenu, "FileSaveItem"));
    EXPECT_TRUE(enabledIn(form->ToolsMenu, "dxBarBtnSync"));

    // Set up the orders table in the Tables grid.
    typeCaption("orders", "Open orders");
    // The starting value is read and not assumed. The later checks only ask for the opposite of
    // it, so they hold whatever the default is.
    const bool addBefore = addOption("orders");
    click("orders", TableAddColumn);
    ASSERT_NE(addOption("orders"), addBefore) << "the check cell switches the option";
    EXPECT_EQ(table("orders")->Get_TableCaption(), "Open orders");

    // Save As into the projects folder.
    const QString file = projects + "shop.vxp";
    // Queued before the command, because the file dialog opens inside it and would wait for an
    // answer.
    answerer.chooseFile(file);
    choose(form->FileMenu, "FileSaveAsItem");
    ASSERT_EQ(ProjectFileName, file);
    EXPECT_EQ(ProjectName, "shop");
    EXPECT_TRUE(form->windowTitle().contains("shop")) << form->windowTitle().toStdString();
    EXPECT_EQ(form->MRUList1->items(), QStringList{file});

    // The database changes; Tools > Synchronize follows it.
    QStringList changes = {"ALTER TABLE orders ADD COLUMN shipped varchar(20)", "ALTER TABLE orders DROP COLUMN note",
                           "CREATE TABLE invoices (id integer PRIMARY KEY, total integer)", "DROP TABLE customers"};
    // Changes the database behind the open project. The four statements cover a column added, a
    // column dropped, a table added and a table dropped.
    ASSERT_EQ(scratch->exec(changes), "");
    // Two boxes follow: "Yes" lets the synchronisation run and "No" declines the report offered
    // afterwards, so texts[1] is the question about the report.
    answerBox("Yes");
    answerBox("No");
    choose(form->ToolsMenu, "dxBarBtnSync");
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], SynchronizedAskReport);
    texts.clear();
    EXPECT_TRUE(hasField("orders", "shipped"));
    EXPECT_FALSE(hasField("orders", "note"));
    // The new table comes last, not in alphabetical order: synchronising keeps the known tables in
    // place and appends, while the first load listed customers before orders.
    EXPECT_EQ(childTexts({"Tables"}), QStringList({"orders", "invoices"}));
    EXPECT_EQ(childTexts({"Tables", "orders"}), QStringList({"id", "customer", "shipped"}));
    EXPECT_EQ(gridNames("Tables"), QStringList({"orders", "invoices"})) << "the grid follows the tree";
    EXPECT_EQ(table("orders")->Get_TableCaption(), "Open orders");
    EXPECT_EQ(gridCell("orders", TableCaptionColumn), "Open orders");
    EXPECT_NE(addOption("orders"), addBefore) << "the settings survive the synchronisation";

    // A table of another database is linked through the tree's context menu.
    form->TreeView1->setCurrentItem(node({"Tables", "orders"}));
    // Runs while the linked tables dialog is open, during the trigger further down. It captures
    // the local link by reference, which is sound because that trigger returns before the test
    // ends.
    answerer.answer([&](QWidget* widget) {
        auto* dialog = qobject_cast<TfrmLinkTable*>(widget);
        ASSERT_NE(dialog, nullptr) << "the linked tables dialog, not " << widget->windowTitle().toStdString();
        {
            // The button opens a second modal dialog from within the first one's answer, so it
            // gets an answerer of its own. The block ends that answerer before the table list is
            // read.
            ModalAnswerer inner(20000);
            inner.answer([&](QWidget* w) { connectLinkDialog(w, *link); });
            dialog->btnAddDb->trigger();
        }
        const auto found = dialog->tlTables->findItems("stock", Qt::MatchExactly, TfrmLinkTable::colTableName);
        // Collected only for the failure message, to show which tables the dialog did list.
        QStringList listed;
        for (int i = 0; i < dialog->tlTables->topLevelItemCount(); ++i)
            listed << dialog->tlTables->topLevelItem(i)->text(TfrmLinkTable::colTableName);
        ASSERT_EQ(found.size(), 1) << "the linked database's tables are listed: " << listed.join(",").toStdString()
                                   << " db " << dialog->edDatabase->currentText().toStdString();
        // The check mark, not the selection, picks the table to link.
        found.first()->setCheckState(TfrmLinkTable::colTableName, Qt::Checked);
        QTest::mouseClick(dialog->DlgBtns->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Calls the popup handler directly, without showing the context menu, so the action's state is
    // read after the handler has seen the selected node.
    form->TreeViewPopupMenuPopup();
    QAction* addLinked = form->findChild<QAction*>("dxBarBtnAddLinkTable");
    ASSERT_NE(addLinked, nullptr);
    ASSERT_TRUE(addLinked->isEnabled());
    addLinked->trigger();
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    ASSERT_TRUE(table("stock"));
    // A linked table sits in the same model collection as the others; its type sets it apart, and
    // the tree and the grid show it in a group of its own.
    EXPECT_EQ(table("stock")->Get_TableType(), "LINKTABLE");
    EXPECT_EQ(childTexts({"Linked Tables"}), QStringList{"stock"});
    EXPECT_EQ(gridNames("Linked Tables"), QStringList{"stock"});

    // Automatic synchronisation on, save, close.
    form->dxBarBtnAutoSync->trigger();
    // Must be on before the save, because reopening depends on the setting stored in the project
    // file.
    ASSERT_TRUE(ModelProject->Get_AutoSynchronize());
    choose(form->FileMenu, "FileSaveItem");
    ASSERT_EQ(texts, QStringList());
    choose(form->FileMenu, "Close1");
    ASSERT_EQ(texts, QStringList()) << "a saved project closes without a question";
    EXPECT_TRUE(ProjectName.isEmpty());
    EXPECT_TRUE(DatabaseName.isEmpty());
    EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
    EXPECT_TRUE(form->TableGrid->allRows().isEmpty()) << "no rows of the closed project";
    EXPECT_FALSE(enabledIn(form->FileMenu, "FileSaveItem"));

    // The database changes again while the project is closed; the recent
    // list opens it synchronised.
    ASSERT_EQ(scratch->exec({"ALTER TABLE orders ADD COLUMN packed varchar(20)"}), "");
    // One answer is enough this time: automatic synchronisation asks nothing beforehand and only
    // offers the report.
    answerBox("No");
    chooseRecent(file);
    EXPECT_EQ(texts, QStringList{SynchronizedAskReport});
    ASSERT_EQ(ProjectName, "shop");
    EXPECT_EQ(ProjectFileName, file);
    EXPECT_FALSE(DatabaseName.isEmpty());
    EXPECT_TRUE(hasField("orders", "packed"));
    EXPECT_EQ(table("orders")->Get_TableCaption(), "Open orders");
    EXPECT_NE(addOption("orders"), addBefore);
    // The project's own database has no stock table, so this shows that synchronising does not
    // take a linked table for a dropped one.
    ASSERT_TRUE(table("stock"));
    EXPECT_EQ(table("stock")->Get_TableType(), "LINKTABLE");
    EXPECT_EQ(childTexts({"Tables"}), QStringList({"orders", "invoices"}));
    EXPECT_EQ(childTexts({"Linked Tables"}), QStringList{"stock"});
    EXPECT_TRUE(node({"Tables", "orders", "packed"}));
    EXPECT_EQ(gridCell("orders", TableCaptionColumn), "Open orders");
    EXPECT_EQ(gridNames("Linked Tables"), QStringList{"stock"});
    EXPECT_TRUE(form->dxBarBtnAutoSync->isChecked());
    EXPECT_EQ(form->cbDbType->currentText(), scratch->pageKind()) << "the Database page shows the project's database";
    if (GetParam() == ScratchDatabase::SQLite) {
        // Compared without regard to case, as only the data source meant matters here.
        EXPECT_EQ(form->edDSN->currentText().toUpper(), scratch->name().toUpper());
    } else {
        const ServerAddress server =
            GetParam() == ScratchDatabase::PostgreSQL ? TestDatabases::postgres() : TestDatabases::mariadb();
        EXPECT_EQ(form->cbDbServer->currentText(), server.host);
        EXPECT_EQ(form->edDbPort->text(), QString::number(server.port));
        EXPECT_EQ(form->edUID->text(), server.user);
        // The password itself is not compared, only that the field hides it.
        EXPECT_EQ(form->edPWD->echoMode(), QLineEdit::Password);
    }
    EXPECT_TRUE(enabledIn(form->FileMenu, "FileSaveItem"));
}

// Two saves give two versions, the first with the scratch database and the second with its
// replacement. Going back must restore both the tables and the caption typed before the first
// save.
TEST_P(WorkingDay, ReplaceTheDatabaseThenRevertFromTheHistory)
{
    auto other = ScratchDatabase::create(GetParam());
    ASSERT_TRUE(other);
    ASSERT_EQ(other->exec({"CREATE TABLE parts (id integer PRIMARY KEY, label varchar(40))"}), "");

    connectFromPage(*scratch);
    ASSERT_EQ(ProjectName, "project1");
    typeCaption("orders", "First caption");
    const QString file = projects + "day.vxp";
    answerer.chooseFile(file);
    choose(form->FileMenu, "FileSaveAsItem");
    ASSERT_EQ(ProjectFileName, file);
    // A copy, because the global takes the new name as soon as the other database is connected.
    const QString firstDatabase = DatabaseName;

    // Connecting another database removes the current one after the warning.
    fillDatabasePage(*other);
    answerBox("OK");
    QTest::mouseClick(form->BtnConnect, Qt::LeftButton);
    ASSERT_EQ(texts.size(), 1);
    // PostgreSQL's databases are named by the database, not the schema.
    if (GetParam() == ScratchDatabase::PostgreSQL) {
        // Both scratch databases are schemas of one PostgreSQL database, so the name stays the
        // same and the program speaks of connecting again.
        EXPECT_TRUE(texts[0].startsWith("Are you sure you want to connect to the database '" + firstDatabase
                                        + "' again?"))
            << texts[0].toStdString();
    } else {
        // By now DatabaseName holds the new database, so the expected text names the old one from
        // the copy and the new one from the global.
        EXPECT_TRUE(texts[0].startsWith("Are you sure you want to remove the current database '" + firstDatabase
                                        + "' and connect to '" + DatabaseName + "'?"))
            << texts[0].toStdString();
        EXPECT_NE(DatabaseName, firstDatabase);
    }
    texts.clear();
    // One root item means that the new database took the old one's place and was not added beside
    // it.
    EXPECT_EQ(form->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(form->TreeView1->topLevelItem(0)->text(0), DatabaseName);
    EXPECT_EQ(childTexts({"Tables"}), QStringList{"parts"});
    EXPECT_EQ(gridNames("Tables"), QStringList{"parts"}) << "no rows of the removed database";
    EXPECT_FALSE(table("orders"));
    // This save makes the second version. Connecting alone adds none, as the count in the history
    // shows.
    choose(form->FileMenu, "FileSaveItem");

    // History: back to the version with the first database.
    answerer.answer([](QWidget* dialog) {
        auto* list = qobject_cast<TfrmCheckList*>(dialog);
        ASSERT_NE(list, nullptr) << "the history list, not " << dialog->windowTitle().toStdString();
        ASSERT_EQ(list->ItemList2->count(), 2);
        list->ItemList2->setCurrentRow(list->ItemList2->count() - 1);   // the oldest version
        list->DlgButtons->button(QDialogButtonBox::Ok)->click();
    });
    answerBox("OK");
    choose(form->FileMenu, "dxBarBtnHistory");
    ASSERT_EQ(texts.size(), 1);
    // The last row gives version 1, so the list runs from the newest to the oldest. Only the start
    // is compared, because what follows the bracket is not fixed here.
    EXPECT_TRUE(texts[0].startsWith("Revert project to version 1 (")) << texts[0].toStdString();
    ASSERT_EQ(ProjectName, "day");
    EXPECT_EQ(ProjectFileName, file);
    EXPECT_EQ(DatabaseName, firstDatabase);
    // The condition keeps a missing table from being dereferenced, so it shows up as a wrong text
    // and not as a crash.
    EXPECT_EQ(table("orders") ? table("orders")->Get_TableCaption() : QString(), "First caption");
    EXPECT_EQ(form->TreeView1->topLevelItem(0) ? form->TreeView1->topLevelItem(0)->text(0) : QString(), firstDatabase);
    EXPECT_EQ(childTexts({"Tables"}), QStringList({"customers", "orders"}));
    EXPECT_EQ(gridNames("Tables"), QStringList({"customers", "orders"}));
    EXPECT_EQ(gridCell("orders", TableCaptionColumn), "First caption");
}

// A database gone while the project was closed (a dropped schema or
// database, a SQLite file removed) must not read as an empty one: opening
// with automatic synchronisation would otherwise remove every object and its
// settings and call that a success.
TEST_P(WorkingDay, ADatabaseGoneWhileClosedKeepsTheProjectsObjects)
{
    // A separate database that the test can destroy, while the fixture's scratch stays in place.
    auto gone = ScratchDatabase::create(GetParam());
    ASSERT_EQ(gone->exec({"CREATE TABLE parts (id integer PRIMARY KEY, label varchar(40))"}), "");
    connectFromPage(*gone);
    ASSERT_EQ(ProjectName, "project1");
    typeCaption("parts", "All parts");
    // Switched on before Save As, so that the setting is in the file and Close has no unsaved
    // change to ask about.
    form->dxBarBtnAutoSync->trigger();
    const QString file = projects + "parts.vxp";
    answerer.chooseFile(file);
    choose(form->FileMenu, "FileSaveAsItem");
    choose(form->FileMenu, "Close1");
    // SQLite's data source stays and names a file that is gone.
    const QString sqliteFile = GetParam() == ScratchDatabase::SQLite
        ? OdbcDataSources::iniValue(OdbcDataSources::userIniFile(), gone->name(), "Database")
        : QString();
    // Empty for the server kinds, where destroying the scratch object removes the database or
    // schema. For SQLite only the file is deleted and the object is kept, so the data source still
    // exists.
    if (sqliteFile.isEmpty())
        gone.reset();
    else
        ASSERT_TRUE(QFile::remove(sqliteFile));

    answerBox("OK");
    chooseRecent(file);
    ASSERT_EQ(texts.size(), 1);
    // The wording of the error differs between servers, so the check only rules out the message of
    // success.
    EXPECT_NE(texts[0], SynchronizedAskReport);
    EXPECT_TRUE(ProjectName.isEmpty()) << "the open stops at the error";
    // SQLite by default creates a missing file when it is opened, which would leave an empty
    // database that looks valid.
    if (!sqliteFile.isEmpty())
        EXPECT_FALSE(QFile::exists(sqliteFile)) << "no empty database made in its place";

    texts.clear();
    answerer.chooseFile(file);
    // Automatic synchronisation is still on and the database is still gone, yet no box is expected
    // and none is answered: this command must open the project from its file alone.
    choose(form->FileMenu, "FileOpenItem2");
    EXPECT_EQ(texts, QStringList());
    ASSERT_EQ(ProjectName, "parts");
    ASSERT_TRUE(table("parts")) << "the project file still holds the table";
    EXPECT_EQ(table("parts")->Get_TableCaption(), "All parts");
    EXPECT_EQ(childTexts({"Tables"}), QStringList{"parts"});
}

// The last argument names each run after its server kind. GoogleTest accepts only letters, digits
// and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Servers, WorkingDay,
                         ::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB,
                                           ScratchDatabase::SQLite),
                         [](const auto& info) { return std::string(ScratchDatabase::kindName(info.param)); });
