// Synchronising a project with a database whose schema the test changes on
// PostgreSQL, MariaDB and SQLite: the question, the report, the messages, the
// refusal of another database kind, a failed comparison that keeps the
// working connection, one object at a time, and the automatic switch.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "kwd/CoKWD.h"
#include "kwd/SqlSchemaSource.h"
#include "model/KWD.h"
#include "platform/DropDownComboBox.h"
#include "platform/Shell.h"
#include "workspace/ObjectTree.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Runs the window's synchronising commands against scratch databases and compares what the user is
// told with what the model and the tree hold afterwards. The fixture creates the tables orders and
// gone, connects a window to them and lets the tests change the schema from outside. Answers are
// given to MessageLog before a command is triggered, in the order in which the boxes will appear,
// and the recorded boxes are read afterwards. ProjectName, DatabaseName and ModelProject are
// globals shared with the window, so the fixture clears them. The tests after the parameterised
// suite build their own window.
const QString Altered = "The database has been altered. Do you want to synchronize this project with it?";
const QString Synchronized = "Project has been successfully synchronized with the database.";
const QString ViewReport = "Do you want to view the report of synchronization?";

// What a message box showed and which buttons it offered.
struct Shown
{
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// A dialog that is not a message box gives an empty Shown, so a later comparison of its text fails
// instead of passing unnoticed. The mnemonic mark is taken out of the captions: "&Yes" is recorded
// as "Yes".
Shown describe(QWidget* dialog)
{
    Shown shown;
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        shown.text = box->text();
        shown.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            shown.buttons << button->text().remove('&');
    }
    return shown;
}

// Records every message box and answers it with the next button given.
class MessageLog
{
public:
    // Each call adds one answer for one box. The handler holds a pointer to this log, so the log
    // has to live until the last box has been answered.
    void answer(ModalAnswerer& answerer, const QString& button)
    {
        answerer.answer([this, button](QWidget* dialog) {
            // Recorded before the click, because the click closes the box.
            shown.push_back(describe(dialog));
            QAbstractButton* b = ModalAnswerer::findButton(dialog, button);
            // A failed ASSERT leaves only this handler and not the test body; the box then stays
            // without a click from here.
            ASSERT_NE(b, nullptr) << "no button " << button.toStdString();
            b->click();
        });
    }
    std::vector<Shown> shown;
};

// Catches what the program hands to the desktop to open.
class OpenedFiles
{
public:
    QStringList paths;

private:
    // Declared after `paths`, so the list exists before the first call can arrive and is destroyed
    // after the opener. Returning true tells the program that the file was opened, and
    // toLocalFile() gives a plain path that can be compared with the report's.
    Shell::ScopedOpener m_opener{[this](const QUrl& url) {
        paths << url.toLocalFile();
        return true;
    }};
};

// A file that cannot be opened reads as empty text, so a missing report shows up as a failed
// contains() check.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Each test body runs once for every database kind instantiated below. Its SQL therefore has to be
// accepted by PostgreSQL, MariaDB and SQLite alike, or be chosen by kind.
class SynchronizeDatabase : public ::testing::TestWithParam<ScratchDatabase::Kind>
{
protected:
    void SetUp() override
    {
        scratch = ScratchDatabase::create(GetParam());
        if (!scratch) {
            VEXLON_MISSING(ScratchDatabase::kindName(GetParam()) << " is not configured");
        }
        // The tests rely on these names: orders gains and loses columns, gone is dropped, and both
        // have a primary key that the database itself names.
        ASSERT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY, customer varchar(40), note varchar(100))",
                                 "CREATE TABLE gone (id integer PRIMARY KEY)"}),
                  "");
        form = std::make_unique<TMainForm>();
        ModelRoot->NewProject("sync");
        ProjectName = "sync";
        ModelProject = ModelRoot->Get_Project();
        fillDatabasePage();
        // The result is not looked at here; the error text checked next tells whether connecting
        // worked.
        form->CheckConnection(true);
        ASSERT_EQ(errorText(), "");
        // Fills the tree, which shownNode() only searches and never adds to.
        form->BrowseData();
        // The global name as it is after a good connection, for comparison once a synchronisation
        // was refused or failed.
        connectedName = DatabaseName;
    }

    // The Database page as the developer filled it to connect.
    void fillDatabasePage()
    {
        scratch->fillDatabasePage(*form);
        ASSERT_EQ(form->cbDbType->currentText(), scratch->pageKind());
    }

    // A typing mistake in the database's name on the page.
    void mistypeDatabaseName()
    {
        // The page takes the SQLite scratch database from the DSN field and a server's database
        // from the name field, so the wrong name goes into the field that counts for this kind.
        if (scratch->kind() == ScratchDatabase::SQLite)
            form->edDSN->setEditText(scratch->missingName());
        else
            form->cbDbName->setEditText(scratch->missingName());
    }

    // The test framework calls this also when SetUp() stopped early, and `form` may then still be
    // empty; resetting an empty pointer does nothing.
    void TearDown() override
    {
        form.reset();
        ProjectName.clear();
        ProjectFileName.clear();
        DatabaseName.clear();
        ModelProject.reset();
    }

    // This and the lookups below start from ModelRoot on each call, so they follow the project
    // that is open now, also after NewProject() or OpenProject() has replaced it.
    static QString errorText() { return ModelRoot->Get_Project()->Get_ErrorText(); }
    static _KWDDatabasePtr database() { return ModelRoot->Get_Project()->Get_Database(); }
    static _KWDTablePtr table(const QString& name) { return database()->Get_Table(QVariant(name)); }
    // Null for a missing table as well as for a missing field, so a false result alone does not
    // prove that the table is still there.
    static _KWDFieldPtr field(const QString& tableName, const QString& fieldName)
    {
        const _KWDTablePtr t = table(tableName);
        return t ? t->Get_Fields()->Get_Item(QVariant(fieldName)) : nullptr;
    }

    // The tree node of a group, object or field; null when the tree has none.
    QTreeWidgetItem* shownNode(const QStringList& path) const
    {
        // Walks down one name per level from the database node. Once a level is not found the node
        // stays null for the rest of the path.
        QTreeWidgetItem* node = form->TreeView1->topLevelItem(0);
        for (const QString& text : path)
            node = node ? FindTreeNode(form->TreeView1, node, text, false) : nullptr;
        return node;
    }

    // The tree node of an object (or of its field), made when the tree does
    // not show it yet.
    QTreeWidgetItem* treeNode(const QString& group, const QString& object, const QString& fieldName = QString())
    {
        QTreeWidget* tree = form->TreeView1;
        if (!tree->topLevelItem(0))
            tree->addTopLevelItem(new QTreeWidgetItem({DatabaseName}));
        QTreeWidgetItem* node = tree->topLevelItem(0);
        // The field name may be left out: the empty text ends the walk, so treeNode("Tables",
        // "orders") returns the object's node and a third name goes one level deeper. Names are
        // compared without regard to case, and a level that is missing is created under its
        // parent, which then owns it.
        for (const QString& text : {group, object, fieldName}) {
            if (text.isEmpty())
                break;
            QTreeWidgetItem* child = nullptr;
            for (int i = 0; i < node->childCount() && !child; ++i) {
                if (node->child(i)->text(0).compare(text, Qt::CaseInsensitive) == 0)
                    child = node->child(i);
            }
            node = child ? child : new QTreeWidgetItem(node, {text});
        }
        return node;
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
    QString connectedName;
};

} // namespace

TEST_P(SynchronizeDatabase, AlteredDatabaseFollowsOnYesKeepsSettingsAndOffersTheReport)
{
    // Captions exist only in the project, not in the database, so they are lost if the
    // synchronisation replaces the objects instead of updating them.
    field("orders", "customer")->Set_FieldCaption("Client");
    table("orders")->Set_TableCaption("All orders");
    QStringList changes = {"ALTER TABLE orders ADD COLUMN shipped varchar(20)", "ALTER TABLE orders DROP COLUMN note",
                           "CREATE TABLE newcomer (id integer PRIMARY KEY)", "DROP TABLE gone"};
    // An empty text means that this kind offers no statement for the change. The checks of the new
    // size and of the "Field changed" line are then left out.
    const QString typeChange = scratch->changeColumnType("orders", "customer", "varchar(80)");
    if (!typeChange.isEmpty())
        changes << typeChange;
    ASSERT_EQ(scratch->exec(changes), "");

    OpenedFiles opened;
    ModalAnswerer answerer;
    MessageLog log;
    // The first Yes agrees to synchronise, the second asks to view the report.
    log.answer(answerer, "Yes");
    log.answer(answerer, "Yes");
    form->dxBarBtnSync->trigger();

    ASSERT_EQ(log.shown.size(), 2u);
    EXPECT_EQ(log.shown[0].text, Altered);
    EXPECT_EQ(log.shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(log.shown[1].text, Synchronized + "\n\n" + ViewReport);
    EXPECT_EQ(log.shown[1].icon, QMessageBox::Information);
    EXPECT_EQ(errorText(), "");

    ASSERT_TRUE(field("orders", "shipped"));
    EXPECT_FALSE(field("orders", "note"));
    EXPECT_TRUE(table("newcomer"));
    EXPECT_FALSE(table("gone"));
    // On the kinds that can change a column's type this very field was altered too, so its caption
    // has to survive an update of the field and not merely an untouched one.
    EXPECT_EQ(field("orders", "customer")->Get_FieldCaption(), "Client");
    EXPECT_EQ(table("orders")->Get_TableCaption(), "All orders");
    if (!typeChange.isEmpty())
        EXPECT_EQ(field("orders", "customer")->Get_FieldSize(), 80);

    EXPECT_TRUE(shownNode({"Tables", "orders", "shipped"})) << "the tree shows the new field";
    EXPECT_FALSE(shownNode({"Tables", "orders", "note"}));
    EXPECT_TRUE(shownNode({"Tables", "newcomer"}));
    EXPECT_FALSE(shownNode({"Tables", "gone"}));
    EXPECT_EQ(form->TreeView1->currentItem(), form->TreeView1->topLevelItem(0)) << "the database node";

    const QString report = ModelProject->Get_SyncReportFile();
    // Exactly one file was handed to the desktop, and it is the report the project names.
    ASSERT_EQ(opened.paths, QStringList{report});
    const QString text = readFile(report);
    for (const char* line : {"Field added: orders.shipped", "Field removed: orders.note", "Object added: newcomer",
                             "Object removed: gone"})
        EXPECT_TRUE(text.contains(line, Qt::CaseInsensitive)) << line << "\n" << text.toStdString();
    if (!typeChange.isEmpty())
        EXPECT_TRUE(text.contains("Field changed: orders.customer")) << text.toStdString();
    EXPECT_TRUE(form->dxBarBtnSync->isEnabled());
}

// A key the developer chose where the database names none (a view, a table
// without primary key) survives a change of the object, less fields gone.
TEST_P(SynchronizeDatabase, AKeyTheDatabaseDoesNotNameStaysTheDevelopersChoice)
{
    // Neither object has a key in the database: loose is created without a primary key, and a view
    // has none to report.
    ASSERT_EQ(scratch->exec({"CREATE TABLE loose (code varchar(10), label varchar(20), extra varchar(20))",
                             "CREATE VIEW open_orders AS SELECT id, customer FROM orders"}),
              "");
    // Brings both objects into the project first, since a key can only be chosen for a table the
    // model already knows.
    ASSERT_TRUE(form->SynchronizeDB(false));
    ASSERT_TRUE(table("loose") && table("open_orders"));
    ASSERT_EQ(table("open_orders")->Get_KeyFields(), "");
    table("loose")->Set_KeyFields("code,label");
    table("open_orders")->Set_KeyFields("id");
    // All three objects are altered on purpose, because one that had not changed would keep its
    // key without proving anything. Of "code,label" the column label is dropped, which leaves
    // "code"; the view gains note and keeps "id"; orders gains shipped and keeps the key the
    // database names.
    ASSERT_EQ(scratch->exec({"ALTER TABLE loose DROP COLUMN label", "DROP VIEW open_orders",
                             "CREATE VIEW open_orders AS SELECT id, customer, note FROM orders",
                             "ALTER TABLE orders ADD COLUMN shipped varchar(20)"}),
              "");

    ASSERT_TRUE(form->SynchronizeDB(false));
    ASSERT_TRUE(field("open_orders", "note")) << "the view changed";
    EXPECT_EQ(table("open_orders")->Get_KeyFields(), "id");
    EXPECT_EQ(table("loose")->Get_KeyFields(), "code") << "less the field gone";
    EXPECT_EQ(table("orders")->Get_KeyFields(), "id") << "the database's own key";
}

TEST_P(SynchronizeDatabase, SynchronisedWithoutAReportSaysSoWithOneButtonAndOpensNothing)
{
    ASSERT_EQ(scratch->exec({"ALTER TABLE orders ADD COLUMN shipped varchar(20)"}), "");
    // A file where the temporary folder should be: the report cannot be
    // written, whoever runs the test.
    QTemporaryDir folder;
    QFile notAFolder(folder.filePath("file"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // A null result means the variable was not set at all, which differs from set but empty. The
    // restoring code below needs that difference to choose between removing the variable and
    // writing it back.
    const QByteArray tempFolder = qgetenv("TMPDIR");
    qputenv("TMPDIR", notAFolder.fileName().toUtf8());
    OpenedFiles opened;
    ModalAnswerer answerer;
    MessageLog log;
    log.answer(answerer, "Yes");
    // Without a report there is nothing to offer, so the second box has OK in place of Yes and No.
    log.answer(answerer, "OK");
    form->dxBarBtnSync->trigger();
    // Restored before the first ASSERT, which could leave the test early and pass the unusable
    // folder on to the tests that follow.
    if (tempFolder.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tempFolder);

    ASSERT_EQ(log.shown.size(), 2u);
    EXPECT_EQ(ModelProject->Get_SyncReportFile(), "");
    EXPECT_EQ(log.shown[1].text, Synchronized);
    EXPECT_EQ(log.shown[1].icon, QMessageBox::Information);
    EXPECT_EQ(log.shown[1].buttons, QStringList{"OK"});
    EXPECT_TRUE(opened.paths.isEmpty());
    EXPECT_TRUE(field("orders", "shipped"));
}

TEST_P(SynchronizeDatabase, UnalteredDatabaseSaysSoAndNoOnTheQuestionChangesNothing)
{
    {
        // This round has an answerer and a log of its own, so that the second round counts only
        // its own box.
        ModalAnswerer answerer;
        MessageLog log;
        log.answer(answerer, "OK");
        form->dxBarBtnSync->trigger();
        ASSERT_EQ(log.shown.size(), 1u);
        EXPECT_EQ(log.shown[0].text, "The database has not been altered.");
        EXPECT_EQ(log.shown[0].icon, QMessageBox::Information);
    }
    ASSERT_EQ(scratch->exec({"ALTER TABLE orders ADD COLUMN shipped varchar(20)"}), "");
    // Starts from a table node, so the later check shows that the command moved the selection to
    // the database node even though the answer was No.
    form->TreeView1->setCurrentItem(shownNode({"Tables", "orders"}));
    ModalAnswerer answerer;
    MessageLog log;
    log.answer(answerer, "No");
    form->dxBarBtnSync->trigger();
    // One box only: after No neither a result nor a report is announced.
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].text, Altered);
    EXPECT_FALSE(field("orders", "shipped")) << "nothing is synchronised on No";
    EXPECT_EQ(form->TreeView1->currentItem(), form->TreeView1->topLevelItem(0)) << "the database node";
    EXPECT_TRUE(form->dxBarBtnSync->isEnabled());
}

TEST_P(SynchronizeDatabase, AnotherDatabaseKindIsRefusedBeforeAnythingIsWritten)
{
    const QString storedType = database()->Get_DbType();
    const QString storedName = database()->Get_DbName();
    // The page now names another kind and a file that does not exist. The single box speaks of the
    // kind and not of the file, so the refusal comes ahead of any failure to open it.
    form->cbDbType->setCurrentIndex(form->cbDbType->findText("Microsoft Access"));
    form->FileOpenEdit->setEditText("/nowhere/else.mdb");

    ModalAnswerer answerer;
    MessageLog log;
    log.answer(answerer, "OK");
    form->dxBarBtnSync->trigger();

    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].text, "Changing database type of a project is not allowed. Synchronization cancelled.");
    EXPECT_EQ(log.shown[0].icon, QMessageBox::Critical);
    // Model and global still hold the values from before the command, so nothing from the page was
    // taken over.
    EXPECT_EQ(database()->Get_DbType(), storedType);
    EXPECT_EQ(database()->Get_DbName(), storedName);
    EXPECT_EQ(DatabaseName, connectedName);
}

// A typing mistake on the Database page must not break a project that works:
// the page's values stay in the project only when the comparison succeeds.
TEST_P(SynchronizeDatabase, FailedComparisonPutsTheWorkingConnectionBack)
{
    // Read before the page is changed: these are the values the project has to hold again after
    // the failure.
    const QString name = database()->Get_DbName();
    const QString connStr = database()->Get_DbConnStr();
    const QString password = database()->Get_DbPwd();
    const QString secret = "Typo-Secret-42";
    mistypeDatabaseName();
    // The wrong database name is what makes the comparison fail on each kind. The password is
    // typed so that the box can be searched for it, because an error text may quote connection
    // details.
    form->edPWD->setText(secret);
    {
        ModalAnswerer answerer;
        MessageLog log;
        log.answer(answerer, "OK");
        form->dxBarBtnSync->trigger();
        ASSERT_EQ(log.shown.size(), 1u);
        EXPECT_EQ(log.shown[0].icon, QMessageBox::Critical);
        EXPECT_FALSE(log.shown[0].text.isEmpty());
        EXPECT_FALSE(log.shown[0].text.contains(secret));
        EXPECT_EQ(log.shown[0].buttons, QStringList{"OK"}) << "no report to view after a failed comparison";
    }
    EXPECT_EQ(database()->Get_DbName(), name);
    EXPECT_EQ(database()->Get_DbConnStr(), connStr);
    EXPECT_EQ(database()->Get_DbPwd(), password);
    EXPECT_EQ(DatabaseName, connectedName);

    // Equal fields alone would not show that the connection works. With the page corrected, a
    // comparison that finds nothing altered has really read the database.
    fillDatabasePage();
    ModalAnswerer answerer;
    MessageLog log;
    log.answer(answerer, "OK");
    form->dxBarBtnSync->trigger();
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].text, "The database has not been altered.") << "the project still works";
}

TEST_P(SynchronizeDatabase, OneObjectFromItsFieldNodeIsComparedSynchronisedAndNamed)
{
    QTreeWidgetItem* refreshed = nullptr;
    // Stands in for the rebuilding of the object's field nodes and notes which node was to be
    // rebuilt.
    form->setSyncObjectRefresh([&](QTreeWidgetItem* node) { refreshed = node; });
    QTreeWidgetItem* objectNode = treeNode("Tables", "orders");
    // The selection is the field id, one level below the table. The command has to go up to the
    // object, and the hook must receive that object's node and not the field's.
    form->TreeView1->setCurrentItem(treeNode("Tables", "orders", "id"));
    ASSERT_EQ(scratch->exec({"ALTER TABLE orders ADD COLUMN shipped varchar(20)"}), "");

    // One schema change serves both rounds: the first takes the new column over, so the second
    // finds no difference and must not ask for a rebuild.
    const struct
    {
        const char* message;
        bool refreshes;
    } rounds[] = {{"The table 'orders' has been successfully synchronized with the database.", true},
                  {"The table 'orders' has not been altered.", false}};
    for (const auto& round : rounds) {
        // Cleared for each round, or the node noted in the first would be taken for a call in the
        // second.
        refreshed = nullptr;
        ModalAnswerer answerer;
        MessageLog log;
        log.answer(answerer, "OK");
        form->dxBarBtnSyncTable->trigger();
        ASSERT_EQ(log.shown.size(), 1u);
        EXPECT_EQ(log.shown[0].text, round.message);
        EXPECT_EQ(log.shown[0].icon, QMessageBox::Information);
        EXPECT_EQ(refreshed, round.refreshes ? objectNode : nullptr);
        EXPECT_TRUE(field("orders", "shipped"));
    }
}

TEST_P(SynchronizeDatabase, OneObjectGoneFromTheDatabaseIsToldAsAFailure)
{
    // The node is selected while the table still exists; dropping it afterwards leaves the tree
    // and the model with an object the database no longer has.
    form->TreeView1->setCurrentItem(treeNode("Tables", "gone"));
    ASSERT_EQ(scratch->exec({"DROP TABLE gone"}), "");
    ModalAnswerer answerer;
    MessageLog log;
    log.answer(answerer, "OK");
    form->dxBarBtnSyncTable->trigger();
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].icon, QMessageBox::Critical);
    // The box passes on the model's own error text, which has to name the object.
    EXPECT_EQ(log.shown[0].text, errorText());
    EXPECT_TRUE(log.shown[0].text.contains("gone")) << log.shown[0].text.toStdString();
}

TEST_P(SynchronizeDatabase, OneObjectThatCannotBeComparedIsNotCalledUnaltered)
{
    form->TreeView1->setCurrentItem(treeNode("Tables", "orders"));
    // Works on the connection stored in the model, whereas mistypeDatabaseName() changes only the
    // page. The comparison itself then fails, and finding no differences must not be mistaken for
    // an unaltered table.
    scratch->misdirect(database());
    ModalAnswerer answerer;
    MessageLog log;
    log.answer(answerer, "OK");
    form->dxBarBtnSyncTable->trigger();
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].icon, QMessageBox::Critical);
    EXPECT_NE(log.shown[0].text, "The table 'orders' has not been altered.");
    EXPECT_EQ(log.shown[0].text, errorText());
}

TEST_P(SynchronizeDatabase, OneObjectForAnotherCommandIsSynchronisedSilently)
{
    form->TreeView1->setCurrentItem(treeNode("Tables", "orders"));
    ASSERT_EQ(scratch->exec({"ALTER TABLE orders ADD COLUMN shipped varchar(20)"}), "");
    {
        NoDialogExpected noDialog;
        // A null sender marks a call on behalf of another command, which shows no message;
        // trigger() in the tests above goes through the action and does show one.
        form->dxBarBtnSyncTableClick(nullptr);
    }
    EXPECT_TRUE(field("orders", "shipped"));
    EXPECT_TRUE(shownNode({"Tables", "orders", "shipped"})) << "the object's field nodes are rebuilt";
}

// Synchronising keeps open what the user opened in the tree (and closed
// what they closed); one object renamed in letter case only shows the
// database's spelling in its node.
TEST_P(SynchronizeDatabase, TheTreeKeepsItsOpenNodesAndShowsANameRenamedInCase)
{
    // One node is opened and one closed, against whatever state the tree started with, so that
    // neither opening nor closing everything during the rebuild would satisfy the checks.
    shownNode({"Tables", "orders"})->setExpanded(true);
    shownNode({"Views"})->setExpanded(false);
    ASSERT_EQ(scratch->exec({"ALTER TABLE orders ADD COLUMN shipped varchar(20)"}), "");
    ASSERT_TRUE(form->SynchronizeDB(false));
    ASSERT_TRUE(shownNode({"Tables", "orders", "shipped"}));
    EXPECT_TRUE(shownNode({"Tables", "orders"})->isExpanded());
    // A sibling nobody opened stays closed, so the open state belongs to single nodes and is not
    // spread over the group.
    EXPECT_FALSE(shownNode({"Tables", "gone"})->isExpanded());
    EXPECT_TRUE(shownNode({"Tables"})->isExpanded());
    EXPECT_FALSE(shownNode({"Views"})->isExpanded());

    // A rename in case only needs a different form for each kind. PostgreSQL folds an unquoted
    // name to lower case, hence the quotes. SQLite compares table names without regard to case and
    // would find the new name already taken, hence the step through orders_renamed.
    const QStringList rename = scratch->kind() == ScratchDatabase::PostgreSQL
        ? QStringList{"ALTER TABLE orders RENAME TO \"Orders\""}
        : scratch->kind() == ScratchDatabase::MariaDB
        ? QStringList{"RENAME TABLE orders TO Orders"}
        : QStringList{"ALTER TABLE orders RENAME TO orders_renamed", "ALTER TABLE orders_renamed RENAME TO Orders"};
    ASSERT_EQ(scratch->exec(rename), "");
    // The same pointer is read again after the command, so the object's node has to be changed in
    // place; only its field nodes may be replaced.
    QTreeWidgetItem* node = shownNode({"Tables", "orders"});
    form->TreeView1->setCurrentItem(node);
    ModalAnswerer answerer;
    MessageLog log;
    log.answer(answerer, "OK");
    form->dxBarBtnSyncTable->trigger();
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].icon, QMessageBox::Information) << log.shown[0].text.toStdString();
    // Asking for "orders" still finds the table because the lookup ignores case; the stored name
    // shows that the new spelling was taken over.
    EXPECT_EQ(table("orders")->Get_TableName(), "Orders");
    EXPECT_EQ(node->text(0), "Orders");
    EXPECT_TRUE(node->isExpanded());
    EXPECT_TRUE(shownNode({"Tables", "Orders", "shipped"}));
}

TEST_P(SynchronizeDatabase, SynchronisingFromAFieldNodeLeavesItsObjectSelected)
{
    // Selects a node that the command itself will delete while it rebuilds the fields of orders.
    form->TreeView1->setCurrentItem(treeNode("Tables", "orders", "id"));
    ASSERT_EQ(scratch->exec({"ALTER TABLE orders ADD COLUMN shipped varchar(20)"}), "");
    {
        ModalAnswerer answerer;
        MessageLog log;
        log.answer(answerer, "OK");
        form->dxBarBtnSyncTable->trigger();
        ASSERT_EQ(log.shown.size(), 1u);
    }
    // The field nodes were rebuilt, the selected one with them: the object is selected instead of nothing.
    QTreeWidgetItem* current = form->TreeView1->currentItem();
    ASSERT_NE(current, nullptr);
    // The node exists, so treeNode() only finds it here and adds nothing.
    EXPECT_EQ(current, treeNode("Tables", "orders"));
    EXPECT_TRUE(current->isSelected());
}

// The tree is rebuilt when the main database was brought up to date, also
// when a linked database failed afterwards; never after the main one failed.
TEST_P(SynchronizeDatabase, TreeIsRebuiltOnlyWhenTheMainDatabaseWasSynchronised)
{
    QTemporaryDir linkFolder;
    // The linked database is a SQLite file of its own on each kind, so it can be made unreachable
    // without touching the main database.
    const QString linkConnStr = "DRIVER=SQLite3;Database=" + linkFolder.filePath("link.db");
    {
        ScratchDatabase::execOdbc(linkConnStr, {"CREATE TABLE remote (id integer PRIMARY KEY)"});
    }
    const QString linkId = ModelRoot->AddLinkDatabase("link", "ODBC", "", "", false, linkConnStr, "", "", "", "", "",
                                                      "", "DIRECT", "", "");
    ASSERT_EQ(errorText(), "");
    ModelRoot->AddLinkTable(linkId, "remote", "remote_here");
    ASSERT_EQ(errorText(), "");
    // No database object stands behind this node, so a tree rebuilt from the model drops it.
    // Present means the tree was left alone, absent means it was rebuilt.
    const auto marker = [&] { return shownNode({"Tables", "marker"}); };
    const auto placeMarker = [&] { new QTreeWidgetItem(shownNode({"Tables"}), {"marker"}); };

    placeMarker();
    ASSERT_EQ(scratch->exec({"ALTER TABLE orders ADD COLUMN shipped varchar(20)"}), "");
    EXPECT_TRUE(form->SynchronizeDB(true));
    EXPECT_FALSE(marker()) << "rebuilt after success";
    EXPECT_TRUE(shownNode({"Tables", "orders", "shipped"}));

    placeMarker();
    // The whole folder is removed and not just the file, because SQLite could create a missing
    // file again as an empty database, but not inside a missing folder.
    ASSERT_TRUE(linkFolder.remove());
    ASSERT_EQ(scratch->exec({"CREATE TABLE later (id integer PRIMARY KEY)"}), "");
    // The result is false although the main database was done. Which database failed is told by
    // Get_ErrorDbVar(), and only that separates this case from the one further down.
    EXPECT_FALSE(form->SynchronizeDB(true));
    EXPECT_NE(ModelRoot->Get_ErrorDbVar(), database()->Get_DbVar());
    EXPECT_FALSE(marker()) << "rebuilt: the main database was brought up to date";
    EXPECT_TRUE(shownNode({"Tables", "later"}));
    const QString report = readFile(ModelProject->Get_SyncReportFile());
    EXPECT_TRUE(report.contains("Object added: later")) << "the report tells what was done\n" << report.toStdString();
    EXPECT_TRUE(report.contains("Linked database " + ModelRoot->Get_ErrorDbVar() + " not synchronized"))
        << report.toStdString();

    placeMarker();
    // Now the main database is the one that fails. The report path of the previous step was still
    // set, so the last check shows that a failed run clears it.
    scratch->misdirect(database());
    EXPECT_FALSE(form->SynchronizeDB(false));
    EXPECT_TRUE(marker()) << "left as it was after the main database failed";
    EXPECT_EQ(ModelProject->Get_SyncReportFile(), "") << "no report of an earlier synchronisation";
}

// A project file written before the main database had a variable of its own
// keeps none; the model then names the failed main database by the variable
// it generates with, and the tree still stays as it was.
TEST_P(SynchronizeDatabase, AMainDatabaseWithoutAStoredVariableThatFailsLeavesTheTree)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("novar.vxp");
    ModelRoot->SaveProject(file);
    ASSERT_EQ(errorText(), "");
    QByteArray xml = readFile(file).toUtf8();
    // The variable is taken out by editing the saved file. replace() would remove each occurrence,
    // so the count is checked first to make sure that only the main database is hit.
    const QByteArray stored = "DbVar=\"" + database()->Get_DbVar().toUtf8() + "\"";
    ASSERT_EQ(xml.count(stored), 1) << "the main database's variable is saved once";
    QFile edited(file);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_GT(edited.write(xml.replace(stored, "")), 0);
    edited.close();
    // False leaves out automatic synchronisation, so the failure comes from the call under test
    // and not from opening.
    ModelRoot->OpenProject(file, false);
    // Opening puts another project object in place, and the global has to be fetched again to
    // follow it.
    ModelProject = ModelRoot->Get_Project();
    ASSERT_EQ(ModelProject->Get_OpenErrorText(), "");
    // Confirms the starting point: the opened project really has no variable for its main
    // database.
    ASSERT_EQ(database()->Get_DbVar(), "");
    form->BrowseData();

    new QTreeWidgetItem(shownNode({"Tables"}), {"marker"});
    scratch->misdirect(database());
    EXPECT_FALSE(form->SynchronizeDB(true));
    // The stored variable is empty while the error names "conn", so comparing the two texts
    // directly would not recognise the main database as the one that failed.
    EXPECT_EQ(ModelRoot->Get_ErrorDbVar(), "conn");
    EXPECT_TRUE(shownNode({"Tables", "marker"})) << "left as it was after the main database failed";
    EXPECT_TRUE(shownNode({"Tables", "orders"}));
}

// After a synchronisation wrote its report, a later failure offers no report:
// the one there is tells of the earlier synchronisation.
TEST_P(SynchronizeDatabase, AFailureAfterASynchronisationOffersNoEarlierReport)
{
    ASSERT_EQ(scratch->exec({"ALTER TABLE orders ADD COLUMN shipped varchar(20)"}), "");
    {
        ModalAnswerer answerer;
        MessageLog log;
        log.answer(answerer, "Yes");
        // The report is written but not viewed, so a file exists that the later failure could
        // offer by mistake.
        log.answer(answerer, "No");
        form->dxBarBtnSync->trigger();
        ASSERT_EQ(log.shown.size(), 2u);
        ASSERT_EQ(log.shown[1].text, Synchronized + "\n\n" + ViewReport);
    }
    // The path is kept now, because the project may no longer give it after the next run; the file
    // itself is looked for at the end.
    const QString earlier = ModelProject->Get_SyncReportFile();
    mistypeDatabaseName();
    OpenedFiles opened;
    ModalAnswerer answerer;
    MessageLog log;
    log.answer(answerer, "OK");
    form->dxBarBtnSync->trigger();
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(log.shown[0].buttons, QStringList{"OK"});
    EXPECT_FALSE(log.shown[0].text.contains(ViewReport));
    EXPECT_FALSE(QFile::exists(earlier));
    EXPECT_TRUE(opened.paths.isEmpty());
}

TEST_P(SynchronizeDatabase, SettingsAndTheSwitchSurviveSaveAndAnAutomaticOpen)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("sync.vxp");
    // Saves the project, adds a column to orders, and opens the project again
    // with automatic synchronisation, as "&Open..." does.
    const auto saveAlterAndReopen = [&](const QString& column) {
        ModelRoot->SaveProject(file);
        ASSERT_EQ(errorText(), "");
        ASSERT_EQ(scratch->exec({"ALTER TABLE orders ADD COLUMN " + column + " varchar(20)"}), "");
        // Another project comes in between, so what is checked after opening was read from the
        // file and is not left over in memory.
        ModelRoot->NewProject("other");
        // True only permits the automatic synchronisation. Both rounds pass it, and the switch
        // saved in the project decides whether it takes place.
        ModelRoot->OpenProject(file, true);
        ModelProject = ModelRoot->Get_Project();
        ASSERT_EQ(errorText(), "");
        ASSERT_EQ(ModelProject->Get_OpenErrorText(), "");
    };
    field("orders", "customer")->Set_FieldCaption("Client");
    form->dxBarBtnAutoSync->trigger();
    ASSERT_TRUE(form->dxBarBtnAutoSync->isChecked());
    EXPECT_TRUE(ModelProject->Get_AutoSynchronize());

    saveAlterAndReopen("shipped");
    // An ASSERT inside the lambda ends only the lambda, so the test body has to ask for itself
    // whether to go on.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(ModelProject->Get_AutoSynchronize());
    EXPECT_EQ(field("orders", "customer")->Get_FieldCaption(), "Client");
    EXPECT_TRUE(field("orders", "shipped")) << "opened with automatic synchronisation";
    EXPECT_TRUE(readFile(ModelProject->Get_SyncReportFile()).contains("Field added: orders.shipped"));

    // Triggering a checkable action turns it over, so the second trigger switches off.
    form->dxBarBtnAutoSync->trigger();
    EXPECT_FALSE(ModelProject->Get_AutoSynchronize()) << "the switch turns off again";

    saveAlterAndReopen("packed");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(field("orders", "shipped"));
    // The column shipped was already in the project when it was saved the second time, while
    // packed exists only in the database. That the first is there and the second is not shows that
    // nothing was synchronised on opening.
    EXPECT_FALSE(field("orders", "packed")) << "with the switch off the project stays as it was saved";
    EXPECT_EQ(ModelProject->Get_SyncReportFile(), "");
}

// The kind's name becomes the end of each test name, so it may contain only letters, digits and
// underscores and must differ between the kinds.
INSTANTIATE_TEST_SUITE_P(Servers, SynchronizeDatabase,
                         ::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB,
                                           ScratchDatabase::SQLite),
                         [](const auto& info) { return std::string(ScratchDatabase::kindName(info.param)); });

namespace {
// The real model, noting which one-object synchronisation it was asked for.
class RecordingModel : public TCoKWD
{
public:
    // The model gets a function that makes a new schema source whenever it is called, not one
    // shared source.
    RecordingModel() : TCoKWD([] { return std::make_unique<TSqlSchemaSource>(); }) {}
    void SynchronizeTable(const QString& name) override
    {
        // Noted before the real work, so the request counts even if the synchronisation then
        // fails.
        calls << "table " + name;
        TCoKWD::SynchronizeTable(name);
    }
    void SynchronizeLinkTable(const QString& name) override
    {
        calls << "link " + name;
        TCoKWD::SynchronizeLinkTable(name);
    }
    QStringList calls;
};
} // namespace

// Whether an object is a linked table is the selected object's own matter,
// also when the model's current object has moved elsewhere meanwhile.
TEST(SynchronizeCommand, LinkedTableIsDecidedByTheSelectedObject)
{
    auto scratch = ScratchDatabase::create(ScratchDatabase::SQLite);
    if (!scratch) {
        VEXLON_MISSING("the SQLite data source is not configured");
    }
    ASSERT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY)"}), "");
    QTemporaryDir linkFolder;
    const QString linkConnStr = "DRIVER=SQLite3;Database=" + linkFolder.filePath("link.db");
    ASSERT_EQ(ScratchDatabase::execOdbc(linkConnStr, {"CREATE TABLE remote (id integer PRIMARY KEY)"}), "");
    std::shared_ptr<RecordingModel> model;
    // Set before the window is created, since the window gets its model from this factory. The
    // assignment also keeps a pointer in the test, so that `calls` can be read from the very model
    // the window uses.
    TMainForm::setModelFactory([&] { return model = std::make_shared<RecordingModel>(); });
    auto form = std::make_unique<TMainForm>();
    ModelRoot->NewProject("link");
    ProjectName = "link";
    // Connects through the model directly; the Database page plays no part in this test.
    scratch->connect(ModelRoot);
    const QString linkId = ModelRoot->AddLinkDatabase("link", "ODBC", "", "", false, linkConnStr, "", "", "", "", "",
                                                      "", "DIRECT", "", "");
    ModelRoot->AddLinkTable(linkId, "remote", "remote_here");
    ASSERT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
    form->BrowseData();
    const _KWDTablesPtr tables = ModelRoot->Get_Project()->Get_Database()->Get_Tables();

    // In both cases the selected object and the model's current one are of different sorts, so a
    // decision taken from the wrong one would record the other call.
    const struct
    {
        const char* group;
        const char* selected;
        const char* current;
        const char* call;
    } cases[] = {{"Linked Tables", "remote_here", "orders", "link remote_here"},
                 {"Tables", "orders", "remote_here", "table orders"}};
    for (const auto& c : cases) {
        QTreeWidgetItem* group = FindTreeNode(form->TreeView1, form->TreeView1->topLevelItem(0), c.group, false);
        // This lookup also selects the node it finds, which the one for the group does not.
        ASSERT_TRUE(FindTreeNode(form->TreeView1, group, c.selected, true)) << c.selected;
        // Comes after the selection in the tree, so that the model's current object ends up as the
        // other table whatever selecting the node did to it.
        tables->SelectTable(c.current);
        model->calls.clear();
        form->dxBarBtnSyncTableClick(nullptr);
        // Exactly one call with the exact name, so a second synchronisation of the same object
        // would fail here too.
        EXPECT_EQ(model->calls, QStringList{c.call});
        EXPECT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "") << c.selected;
    }
    form.reset();
    // The factory refers to a local variable of this test, so it is taken out before that variable
    // goes and before another window is made.
    TMainForm::setModelFactory({});
    ProjectName.clear();
    ModelProject.reset();
}

// Each command exists once, in its menu, whoever made it first.
TEST(SynchronizeCommand, CommandsAreTheMenusOwnItems)
{
    auto form = std::make_unique<TMainForm>();
    // Each row pairs the name an action is found by with the pointer the window itself uses.
    // Finding one action per name shows that no second one was made beside it.
    const struct
    {
        const char* name;
        QMenu* menu;
        QAction* handled;
        const char* hint;
    } commands[] = {
        {"dxBarBtnSync", form->ToolsMenu, form->dxBarBtnSync, "Synchronize"},
        {"dxBarBtnAutoSync", form->ToolsMenu, form->dxBarBtnAutoSync, "Auto Synchronize"},
        // the tree's menu fills at first use
        {"dxBarBtnSyncTable", nullptr, form->dxBarBtnSyncTable, "Synchronize Table/View"},
        {"dxBarBtnSortTables", form->ToolsMenu, form->dxBarBtnSortTables, "Sort Tables Alphabetically"},
        {"dxBarBtnShowLoadedTablesOnly", form->ViewMenu, form->dxBarBtnShowLoadedTablesOnly,
         "Show Loaded Tables Only"}};
    for (const auto& c : commands) {
        EXPECT_EQ(form->findChildren<QAction*>(c.name).size(), 1) << c.name;
        // A command without a menu in its row passes here; only its name and hint are checked.
        EXPECT_TRUE(!c.menu || c.menu->actions().contains(c.handled)) << c.name;
        EXPECT_EQ(c.handled->toolTip(), c.hint);
    }
    EXPECT_TRUE(form->dxBarBtnAutoSync->isCheckable());
    EXPECT_TRUE(form->dxBarBtnShowLoadedTablesOnly->isCheckable());
    // The two synchronising commands show the same picture.
    EXPECT_FALSE(form->dxBarBtnSync->icon().isNull());
    // Copies of one icon share their cache key, so equal keys mean the same picture and not just a
    // similar one.
    EXPECT_EQ(form->dxBarBtnSyncTable->icon().cacheKey(), form->dxBarBtnSync->icon().cacheKey());
    form.reset();
    ModelProject.reset();
}

TEST(SynchronizeCommand, DoesNothingWithoutProjectOrDatabase)
{
    auto form = std::make_unique<TMainForm>();
    // Watches both triggers below: one with no project name, one with a project that has no
    // database yet.
    NoDialogExpected noDialog;
    ProjectName.clear();
    form->dxBarBtnSync->trigger();
    // A project is open from here on, so the command gets past the first condition and has to stop
    // at the missing database.
    ProjectName = "empty";
    ModelRoot->NewProject("empty");
    form->dxBarBtnSync->trigger();
    EXPECT_TRUE(form->dxBarBtnSync->isEnabled());
    ProjectName.clear();
    form.reset();
    ModelProject.reset();
}

TEST(SynchronizeCommand, DatabaseKindChangesByPageKindStoredTypeAndConnectionString)
{
    // A stored connection string is judged by the provider or driver it names: "Driver={PostgreSQL
    // Unicode}" fits the page kind PostgreSQL but counts as changed for MySQL. Otherwise the
    // stored type decides, without regard to case, so "mysql" matches "MySQL", and "Microsoft SQL
    // Server 2019" still matches its kind. An empty stored type counts as changed.
    const struct
    {
        const char* page;
        const char* stored;
        const char* connStr;
        bool changed;
    } cases[] = {
        {"PostgreSQL", "PostgreSQL", "", false},
        {"mysql", "MySQL", "", false},
        {"Microsoft Access", "ACCESS", "", false},
        {"MySQL", "ACCESS", "", true},
        {"Connection String", "CONNECTIONSTRING", "", false},
        {"Microsoft SQL Server", "CONNECTIONSTRING", "Provider=SQLNCLI11;Server=s", false},
        {"Microsoft SQL Server", "CONNECTIONSTRING", "Provider=sqloledb;Server=s", false},
        {"MySQL", "CONNECTIONSTRING", "Driver={MySQL ODBC 8.0 Driver};Server=s", false},
        {"PostgreSQL", "CONNECTIONSTRING", "Driver={PostgreSQL Unicode}", false},
        {"Oracle", "CONNECTIONSTRING", "Provider=OraOLEDB.Oracle", false},
        {"MySQL", "CONNECTIONSTRING", "Driver={PostgreSQL Unicode}", true},
        {"Microsoft SQL Server", "SQL Server", "", false},
        {"Microsoft SQL Server", "Microsoft SQL Server 2019", "", false},
        {"Microsoft SQL Server", "MySQL", "", true},
        {"Microsoft SQL Server", "", "", true},
        {"ODBC", "PostgreSQL", "", true},
    };
    // The function is static, so the table of cases needs neither a window nor a database.
    for (const auto& c : cases)
        EXPECT_EQ(TMainForm::DatabaseTypeChanged(c.page, c.stored, c.connStr), c.changed)
            << c.page << " / " << c.stored << " / " << c.connStr;
}
