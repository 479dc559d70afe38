// A project on PostgreSQL with linked databases on MariaDB and SQLite at
// once, all three holding a table of the same name, followed over a working
// day: linking through the dialog, the linked side changing, synchronising
// again and again, saving and opening.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"
#include "workspace/ObjectTree.h"
#include "workspace/dmUniDac.h"
#include "workspace/frmLinkTable.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets up one project with three databases, each with a table "items" whose other columns differ,
// so the field list alone tells which database a table was read from. The tests link tables
// through the dialog, change the servers behind the project's back and synchronise. SetUp has to
// link the databases before BrowseData(), and TearDown restores the global data module and names.
class LinkedDatabasesOverTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main = ScratchDatabase::create(ScratchDatabase::PostgreSQL);
        maria = ScratchDatabase::create(ScratchDatabase::MariaDB);
        if (!main || !maria || TestDatabases::odbcSqliteDsn().isEmpty()) {
            VEXLON_MISSING("the test servers are not configured");
        }
        ASSERT_EQ(main->exec({"CREATE TABLE items (id integer PRIMARY KEY, name varchar(40))"}), "");
        ASSERT_EQ(maria->exec({"CREATE TABLE items (id integer PRIMARY KEY, label varchar(40), qty integer)"}), "");
        // The file lies in a temporary folder owned by the fixture, so it goes when the fixture
        // does.
        sqliteConnStr = "DRIVER=SQLite3;Database=" + sqliteFolder.filePath("link.db");
        ASSERT_EQ(ScratchDatabase::execOdbc(sqliteConnStr, {"CREATE TABLE items (id integer PRIMARY KEY, note text)"}),
                  "");
        // Saved before the global is pointed at the fixture's own module, so that TearDown can put
        // the earlier one back.
        previousModule = dmUniDac;
        dmUniDac = &module;
        form = std::make_unique<TMainForm>();
        ModelRoot->NewProject("linked");
        ProjectName = "linked";
        ModelProject = ModelRoot->Get_Project();
        main->connect(ModelRoot);
        // The model's calls report failure through the project's error text, so it is checked
        // after each step that could fail.
        ASSERT_EQ(errorText(), "");
        const ServerAddress server = TestDatabases::mariadb();
        // The returned id is kept, because a linked table is tied to its database by this id and
        // not by its name.
        mariaId = ModelRoot->AddLinkDatabase(maria->name(), "MySQL", "", "", false, "", "", server.host,
                                             QString::number(server.port), server.user, server.password, "", "", "",
                                             "");
        ASSERT_EQ(errorText(), "");
        // As the connection dialog stores a connection string: named by its file.
        sqliteId = ModelRoot->AddLinkDatabase(sqliteFolder.filePath("link.db"), "CONNECTIONSTRING", "", "", false,
                                              sqliteConnStr, "", "", "", "", "", "", "", "", "");
        ASSERT_EQ(errorText(), "");
        form->BrowseData();
    }

    void TearDown() override
    {
        // The form goes first, while the data module it may use is still in place.
        form.reset();
        // If SetUp stopped before installing the module, the global is someone else's and
        // previousModule is still null, so nothing is written back.
        if (dmUniDac == &module)
            dmUniDac = previousModule;
        ProjectName.clear();
        ProjectFileName.clear();
        DatabaseName.clear();
        ModelProject.reset();
    }

    static QString errorText() { return ModelRoot->Get_Project()->Get_ErrorText(); }
    static _KWDTablePtr table(const QString& name)
    {
        return ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant(name));
    }
    // The fields are counted from 1. An unknown table gives an empty list, so a comparison fails
    // with a readable message instead of a crash.
    static QStringList fieldNames(const QString& tableName)
    {
        QStringList names;
        const _KWDTablePtr t = table(tableName);
        for (int i = 1; t && i <= t->Get_Fields()->Get_Count(); ++i)
            names << t->Get_Fields()->Get_Item(i)->Get_FieldName();
        return names;
    }

    // "Add Lin&ked Tables" from the tree: the linked database at the given
    // combo index, the named table ticked; the name the dialog proposes kept.
    void linkThroughTheDialog(int databaseIndex, const QString& tableName)
    {
        // Has to be in place before the trigger at the end, which opens the modal dialog and
        // returns only when it is closed.
        ModalAnswerer answerer(20000);
        answerer.answer([&](QWidget* w) {
            auto* dialog = qobject_cast<TfrmLinkTable*>(w);
            // An ASSERT in here leaves only the lambda. The failure is still recorded, which is
            // why the callers ask HasFatalFailure().
            ASSERT_NE(dialog, nullptr);
            {
                NoDialogExpected silent; // a listing failure would show a box
                // Choosing the database makes the dialog list its tables, so this comes before the
                // search for the row.
                dialog->edDatabase->setCurrentIndex(databaseIndex);
            }
            // An exact match, and just one row, so that the tick cannot land on another table with
            // a similar name.
            const auto rows = dialog->tlTables->findItems(tableName, Qt::MatchExactly, TfrmLinkTable::colTableName);
            ASSERT_EQ(rows.size(), 1) << tableName.toStdString() << " in " << dialog->edDatabase->currentText().toStdString();
            // The tick makes the dialog propose a linked name that is still free; here it is
            // accepted unchanged.
            rows.first()->setCheckState(TfrmLinkTable::colTableName, Qt::Checked);
            dialog->DlgBtns->button(QDialogButtonBox::Ok)->click();
        });
        form->barButton("dxBarBtnAddLinkTable")->trigger();
        ASSERT_EQ(answerer.answered(), 1);
    }

    // Looks for the node inside the "Linked Tables" group only. It gives null when the group or
    // the node is missing, so the caller can test it directly.
    QTreeWidgetItem* linkedNode(const QString& name) const
    {
        QTreeWidgetItem* group =
            FindTreeNode(form->TreeView1, form->TreeView1->topLevelItem(0), "Linked Tables", false);
        return group ? FindTreeNode(form->TreeView1, group, name, false) : nullptr;
    }

    std::unique_ptr<ScratchDatabase> main;
    std::unique_ptr<ScratchDatabase> maria;
    QTemporaryDir sqliteFolder;
    QString sqliteConnStr;
    QString mariaId;
    QString sqliteId;
    TdmUniDac module;
    TdmUniDac* previousModule = nullptr;
    std::unique_ptr<TMainForm> form;
};

} // namespace

// Each linked table keeps reading its own table of its own database, also
// on the second and later synchronisations and after a save and open.
TEST_F(LinkedDatabasesOverTime, SameNamedTablesStayWithTheirDatabasesOverRepeatedSynchronisations)
{
    // Index 0 is the MariaDB database, linked first in SetUp. "items" is taken by the project's
    // own table, so this one becomes "items2".
    linkThroughTheDialog(0, "items");
    ASSERT_FALSE(HasFatalFailure());
    // Index 1 is the SQLite database. "items" and "items2" are both taken now, which leaves
    // "items3".
    linkThroughTheDialog(1, "items");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(errorText(), "");
    EXPECT_EQ(fieldNames("items"), QStringList({"id", "name"}));
    EXPECT_EQ(fieldNames("items2"), QStringList({"id", "label", "qty"}));
    EXPECT_EQ(fieldNames("items3"), QStringList({"id", "note"}));
    EXPECT_EQ(table("items2")->Get_LinkDatabaseId(), mariaId);
    EXPECT_EQ(table("items3")->Get_LinkDatabaseId(), sqliteId);
    EXPECT_TRUE(linkedNode("items2"));
    EXPECT_TRUE(linkedNode("items3"));

    // Each round changes both linked databases and lists the fields expected afterwards. The
    // changes add up: "qty" goes in round two while "shipped" from round one stays.
    const struct
    {
        const char* mariaChange;
        const char* sqliteChange;
        QStringList mariaFields;
        QStringList sqliteFields;
    } rounds[] = {
        {"ALTER TABLE items ADD COLUMN shipped varchar(10)", "ALTER TABLE items ADD COLUMN due text",
         {"id", "label", "qty", "shipped"}, {"id", "note", "due"}},
        {"ALTER TABLE items DROP COLUMN qty", "ALTER TABLE items ADD COLUMN later text",
         {"id", "label", "shipped"}, {"id", "note", "due", "later"}},
    };
    for (const auto& round : rounds) {
        // The change is made directly on the server, so the project learns of it only by
        // synchronising.
        ASSERT_EQ(maria->exec({round.mariaChange}), "");
        ASSERT_EQ(ScratchDatabase::execOdbc(sqliteConnStr, {round.sqliteChange}), "");
        EXPECT_TRUE(form->SynchronizeDB(true)) << errorText().toStdString();
        // The main database is not altered in either round, so its own "items" must keep the same
        // two fields. A mix-up of the equal names would show here first.
        EXPECT_EQ(fieldNames("items"), QStringList({"id", "name"})) << round.mariaChange;
        EXPECT_EQ(fieldNames("items2"), round.mariaFields) << round.mariaChange;
        EXPECT_EQ(fieldNames("items3"), round.sqliteFields) << round.mariaChange;
        EXPECT_TRUE(linkedNode("items2")) << "the tree is rebuilt with the linked tables";
        // The project calls the table "items2", but it has to be read under its own name "items"
        // in the linked database.
        EXPECT_EQ(table("items2")->Get_SchemaName(), "items") << "the name in the linked database stays";
    }

    // One linked table at a time from its tree node, after the synchronisations.
    ASSERT_EQ(maria->exec({"ALTER TABLE items ADD COLUMN packed integer"}), "");
    // The command below is given only its button and no table name, so the table it works on comes
    // from the form's state; this step has to come first.
    ASSERT_TRUE(FindTreeNode(form->TreeView1, linkedNode("items2")->parent(), "items2", true));
    {
        // Scoped to this one command. It must exist before the click, because the message box
        // blocks until it is answered.
        ModalAnswerer answerer;
        answerer.clickButton("OK");
        form->dxBarBtnSyncTableClick(form->barButton("dxBarBtnSyncTable"));
        EXPECT_EQ(answerer.answered(), 1);
        EXPECT_EQ(answerer.lastText(), "The table 'items2' has been successfully synchronized with the database.") << answerer.lastText().toStdString();
    }
    // Starting from id, label, shipped after the second round, "packed" is added at the end.
    EXPECT_EQ(fieldNames("items2"), QStringList({"id", "label", "shipped", "packed"}));

    QTemporaryDir folder;
    const QString file = folder.filePath("linked.vxp");
    ModelRoot->SaveProject(file);
    ASSERT_EQ(errorText(), "");
    // Replaces the open project, so that what is checked later can only have come from the file.
    ModelRoot->NewProject("other");
    // Changed between saving and opening: the file still holds "label", and only a synchronisation
    // that finds the right database again can remove it.
    ASSERT_EQ(maria->exec({"ALTER TABLE items DROP COLUMN label"}), "");
    ModelRoot->OpenProject(file, false);
    // The global still refers to the earlier project, so it is fetched again after the open.
    ModelProject = ModelRoot->Get_Project();
    ASSERT_EQ(errorText(), "");
    EXPECT_EQ(table("items2")->Get_LinkDatabaseId(), mariaId);
    EXPECT_EQ(table("items3")->Get_LinkDatabaseId(), sqliteId);
    EXPECT_TRUE(form->SynchronizeDB(true)) << errorText().toStdString();
    // The saved fields were id, label, shipped, packed; without "label" three are left.
    EXPECT_EQ(fieldNames("items2"), QStringList({"id", "shipped", "packed"}));
    // Nothing changed in SQLite since the second round, so its list is the same as then.
    EXPECT_EQ(fieldNames("items3"), QStringList({"id", "note", "due", "later"}));
    EXPECT_EQ(fieldNames("items"), QStringList({"id", "name"}));
}
