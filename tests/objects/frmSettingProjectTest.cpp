// The settings dialog over a connected project: Copy Table Settings onto
// views and custom files, the copy-field rows, the checks that look at the
// project's objects and fields, audit-trail field rows and Help.

#include "QStringPrint.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/frmSetting.h"
#include "platform/Grid.h"
#include "platform/GridRow.h"
#include "platform/Shell.h"
#include "platform/VerticalGrid.h"
#include "settings/TableGridColumns.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/ScratchDatabase.h"
#include "support/TestDatabases.h"
#include "workspace/ObjectTree.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the real main form over a scratch SQLite database and drives TfrmSetting through it, as a
// menu command or as a dialog built directly. The fixture fills the globals that the form and the
// dialog share (MainForm, ModelRoot, ModelProject, ProjectName), so a test can change the model
// and then look at the grid, the tree or the dialog. Dialogs opened by a command are modal:
// answers are queued in a ModalAnswerer before trigger(), which returns once the dialog has
// closed. Dialogs built directly are shown without blocking and stay open for inspection after OK.
class SettingsOfObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A null result means that no SQLite data source is configured, so it has to be tested
        // before exec is called on it.
        scratch = ScratchDatabase::create(ScratchDatabase::SQLite);
        if (!scratch)
            VEXLON_MISSING("the SQLite data source is not configured");
        // The column names matter: items spells NOTE in capitals where orders has note, which lets
        // tests see whether field names are matched without regard to case. The columns amount and
        // qty each exist in one of the two tables, which gives the tests fields that have no
        // partner.
        ASSERT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY, note varchar(40), amount integer)",
                                 "CREATE TABLE items (id integer PRIMARY KEY, NOTE varchar(40), qty integer)",
                                 "CREATE VIEW v_orders AS SELECT id, note FROM orders"}),
                  "");
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("copying");
        ProjectName = "copying";
        ModelProject = ModelRoot->Get_Project();
        scratch->connect(ModelRoot);
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        // Browsing loads the database objects first and the custom file is added afterwards. That
        // is why "about" stands last in tree order, behind v_orders, until the names are sorted.
        form->BrowseData();
        ModelRoot->AddReport("about", "");
        ASSERT_NE(table("about"), nullptr);
        form->AddTableNode(table("about"));
    }
    // The global is cleared before the form is destroyed, so it never points at a dead form. The
    // project is released after the form that works on it.
    void TearDown() override
    {
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
    }

    _KWDTablePtr table(const QString& name) const { return ModelProject->Get_Database()->Get_Table(name); }

    // The inner call finds the group's node from the top of the grid, and the outer call looks for
    // the name below that node.
    GridRow* gridRow(const QString& group, const QString& name) const
    {
        return FindGridNode(form->TableGrid, name, FindGridNode(form->TableGrid, group, nullptr));
    }

    // Runs Copy Table Settings, choosing in the dialog as a user does.
    void copyTableSettings(const QString& source, const QString& target, QStringList* offered = nullptr)
    {
        // The answer has to be queued before the command is triggered, because trigger() does not
        // return while the dialog is open.
        ModalAnswerer answerer;
        answerer.answer([&](QWidget* widget) {
            auto* dialog = qobject_cast<TfrmSetting*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(frmSetting, dialog);
            EXPECT_EQ(dialog->windowTitle(), "Copy Table Settings");
            EXPECT_EQ(dialog->Help(), "tools.htm#copyt");
            EXPECT_FALSE(dialog->spSearch->isVisible());
            // The choices are read before either row is edited, so they are what the dialog opened
            // with.
            if (offered)
                *offered = dialog->rSourceTable->items();
            dialog->vgSetting->editValue(dialog->rSourceTable, source);
            dialog->vgSetting->editValue(dialog->rTargetTable, target);
            QTest::mouseClick(dialog->DlgButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        form->command("dxBarBtnCopyTableSettings")->trigger();
        // The global dialog pointer is null again once the command has returned.
        EXPECT_EQ(frmSetting, nullptr);
    }

    // Declared before the form, so the database outlives it even if members are destroyed without
    // an earlier reset.
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(SettingsOfObjects, CopyingOntoAViewOrACustomFileRefreshesItsRowAndNode)
{
    // Objects start with this flag on, so switching it off in the source alone makes a copy
    // visible: the target's cell goes from "True" to "False".
    table("orders")->Set_TableGen(false);
    struct Case
    {
        const char* target;
        const char* group;
        QStringList offered;
    };
    // The first copy selects its target in the tree; from then on the names
    // come alphabetically.
    for (const Case& c : {Case{"v_orders", "Views", {"", "items", "orders", "v_orders", "about"}},
                          Case{"about", "Custom Files", {"", "about", "items", "orders", "v_orders"}}}) {
        // Guards the starting point. Without it, a target that was already "False" would pass the
        // later checks with no copy made.
        ASSERT_EQ(gridRow(c.group, c.target)->cell(TblGridIdx::TableGenerateColumn), "True") << c.target;
        QStringList offered;
        copyTableSettings("orders", c.target, &offered);
        EXPECT_EQ(offered, c.offered);
        EXPECT_FALSE(table(c.target)->Get_TableGen()) << c.target;
        EXPECT_EQ(gridRow(c.group, c.target)->cell(TblGridIdx::TableGenerateColumn), "False") << c.target;
        // The copy leaves its target as the current node. This is also what changes the order of
        // the names for the second case.
        QTreeWidgetItem* node = form->TreeView1->currentItem();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(0), c.target);
        EXPECT_EQ(node->parent()->text(0), c.group);
    }
    // Updates must be on again after the copies, or the tree would stop repainting.
    EXPECT_TRUE(form->TreeView1->updatesEnabled());
}

// Both copy commands are asked for their choices before and after a selection, then the sorted
// list is put through an added object, a rebuilt tree and a rename. The leading empty entry is the
// blank choice and stays first in either order.
TEST_F(SettingsOfObjects, TablePickersListTreeOrderUntilAnObjectIsSelectedAndTheAlphabetFromThenOn)
{
    // Opens the command's dialog and reads its source table choices.
    const auto offeredBy = [this](const char* command) {
        QStringList offered;
        ModalAnswerer answerer;
        answerer.answer([&](QWidget* widget) {
            auto* dialog = qobject_cast<TfrmSetting*>(widget);
            ASSERT_NE(dialog, nullptr);
            offered = dialog->rSourceTable->items();
            // Source and target are offered the same list. That one of them is already taken is
            // checked on OK, not by leaving it out.
            EXPECT_EQ(dialog->rTargetTable->items(), offered);
            // Cancel ends the modal dialog without copying, so reading the choices leaves the
            // project as it was.
            QTest::mouseClick(dialog->DlgButtons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        form->command(command)->trigger();
        return offered;
    };
    const char* pickers[] = {"dxBarBtnCopyTableSettings", "dxBarBtnCopyFieldSettings"};
    for (const char* command : pickers)
        EXPECT_EQ(offeredBy(command), (QStringList{"", "items", "orders", "v_orders", "about"})) << command;

    // Passing true also selects the node that was found, which the check of the current table
    // confirms. This selection is what switches the pickers to the alphabet.
    QTreeWidgetItem* orders = form->FindTableNode(table("orders"), true);
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(form->GetCurrentTable()->Get_TableName(), "orders");
    for (const char* command : pickers)
        EXPECT_EQ(offeredBy(command), (QStringList{"", "about", "items", "orders", "v_orders"})) << command;

    // Objects added later, and a rebuilt tree, keep the alphabet; case does not count.
    ModelRoot->AddReport("Basics", "");
    ASSERT_NE(table("Basics"), nullptr);
    form->AddTableNode(table("Basics"));
    // "Basics" lands between "about" and "items". An order that counted case would put the capital
    // B in front of "about".
    EXPECT_EQ(offeredBy(pickers[0]), (QStringList{"", "about", "Basics", "items", "orders", "v_orders"}));
    form->BrowseData();
    // LoadedTables ends each name with a line break, the last one included, and has no blank entry
    // in front.
    EXPECT_EQ(form->LoadedTables(), "about\r\nBasics\r\nitems\r\norders\r\nv_orders\r\n");
    // A renamed entry moves to its new place.
    ObjectNames->rename("about", "zeta");
    EXPECT_EQ(form->LoadedTables(), "Basics\r\nitems\r\norders\r\nv_orders\r\nzeta\r\n");
    // The renamed entry keeps the kind it had as "about"; renaming changes its name and place
    // alone.
    EXPECT_EQ(ObjectNames->kindOf("zeta"), ObjectTree::CustomFileKind);
}

TEST_F(SettingsOfObjects, CopyTableSettingsRefusesAMissingOrSameTargetAndCancelChangesNothing)
{
    table("orders")->Set_TableGen(false);
    QStringList boxes;
    ModalAnswerer answerer;
    answerer.answer([&](QWidget* widget) {
        auto* dialog = qobject_cast<TfrmSetting*>(widget);
        ASSERT_NE(dialog, nullptr);
        QAbstractButton* ok = dialog->DlgButtons->button(QDialogButtonBox::Ok);
        dialog->vgSetting->editValue(dialog->rSourceTable, "orders");
        // A second answerer serves the boxes that open on top of the dialog while the outer answer
        // is still running. Both answers are queued before the first click, since each click
        // blocks until its box is closed.
        ModalAnswerer inner;
        inner.answerBox("OK", boxes);
        inner.answerBox("OK", boxes);
        QTest::mouseClick(ok, Qt::LeftButton);
        // The first refusal left the dialog open with its source still set, so naming the same
        // table as target is enough to reach the second check.
        dialog->vgSetting->editValue(dialog->rTargetTable, "orders");
        QTest::mouseClick(ok, Qt::LeftButton);
        QTest::mouseClick(dialog->DlgButtons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    form->command("dxBarBtnCopyTableSettings")->trigger();
    EXPECT_EQ(boxes, (QStringList{"Missing target table.", "Source table and target table should not be the same table."}));
    EXPECT_TRUE(table("items")->Get_TableGen());
    EXPECT_EQ(frmSetting, nullptr);
}

TEST_F(SettingsOfObjects, AFailedCopyShowsTheModelsErrorInsteadOfSucceedingSilently)
{
    // A name the object list still holds after the model lost the object.
    ObjectNames->add("gone", 0);
    QStringList boxes;
    ModalAnswerer answerer;
    answerer.answer([&](QWidget* widget) {
        auto* dialog = qobject_cast<TfrmSetting*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->vgSetting->editValue(dialog->rSourceTable, "gone");
        dialog->vgSetting->editValue(dialog->rTargetTable, "items");
        QTest::mouseClick(dialog->DlgButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Answers are used in the order they are queued: the first fills in the dialog, and this one
    // takes the error box that follows the click on OK.
    answerer.answerBox("OK", boxes);
    form->command("dxBarBtnCopyTableSettings")->trigger();
    EXPECT_EQ(boxes, QStringList{"Table 'gone' not found."});
    // The dialog pointer is cleared after a failed copy as well.
    EXPECT_EQ(frmSetting, nullptr);
}

TEST_F(SettingsOfObjects, CopyFieldRowsListTheTargetsFieldsAndPreselectSourceFieldsOfTheSameName)
{
    TfrmSetting dialog;
    dialog.setWindowTitle("Copy Field Settings");
    // No command has filled the pickers of this dialog, so the test supplies the choices itself.
    for (VerticalGridRow* row : {dialog.rSourceTable, dialog.rTargetTable})
        row->setItems({"", "orders", "items"});
    // With a target but no source, there is one row for each target field, without choices and
    // without a value.
    dialog.vgSetting->editValue(dialog.rTargetTable, "items");
    QStringList rows;
    for (VerticalGridRow* row : dialog.TargetFieldRows()) {
        rows << row->caption();
        EXPECT_TRUE(row->items().isEmpty());
        EXPECT_TRUE(row->isNull());
        EXPECT_EQ(TfrmSetting::RowImage(row), TfrmSetting::ImageField);
    }
    EXPECT_EQ(rows, (QStringList{"id", "NOTE", "qty"}));

    // Choosing the source fills the choices and preselects by name, ignoring case: id takes id,
    // NOTE takes note in the source's spelling, and qty finds no partner and stays empty.
    dialog.vgSetting->editValue(dialog.rSourceTable, "orders");
    QStringList chosen;
    for (VerticalGridRow* row : dialog.TargetFieldRows()) {
        EXPECT_EQ(row->items(), (QStringList{"", "id", "note", "amount"}));
        chosen << row->valueText();
    }
    EXPECT_EQ(chosen, (QStringList{"id", "note", ""}));

    // The third row is qty, which had no match, so its value can only come from this edit. That
    // makes it a good witness for what clearing the source does.
    dialog.vgSetting->editValue(dialog.TargetFieldRows().at(2), "amount");
    dialog.vgSetting->editValue(dialog.rSourceTable, QVariant());
    EXPECT_EQ(dialog.TargetFieldRows().at(2)->valueText(), "amount") << "clearing the source leaves the rows";
    // A new target replaces the rows instead of adding to them: there are still three, and the
    // third is now amount, not qty.
    dialog.vgSetting->editValue(dialog.rTargetTable, "orders");
    EXPECT_EQ(dialog.TargetFieldRows().size(), 3);
    EXPECT_EQ(dialog.TargetFieldRows().at(2)->caption(), "amount");
    dialog.vgSetting->editValue(dialog.rTargetTable, QVariant());
    EXPECT_TRUE(dialog.TargetFieldRows().isEmpty());
}

TEST_F(SettingsOfObjects, CustomFileAndFieldNamesAreCheckedAgainstTheProject)
{
    struct Case
    {
        const char* caption;
        // With 1, the current object's own name is accepted, so "About" passes for about. With 0
        // it counts as taken, so "ORDERS" is refused although orders is the current object.
        int tag;
        const char* current;
        const char* row;
        const char* value;
        // An empty message means that OK finds nothing wrong and closes the dialog.
        const char* message;
    };
    // Names are compared whole and without regard to case: "about.htm" is free although "about"
    // exists, while "V_Orders" clashes with the view v_orders. Field names are looked up in the
    // current table alone: note clashes with NOTE in items, and amount passes because only orders
    // has it.
    const Case cases[] = {
        {"Custom File", 0, "orders", "FileName", "ORDERS", "File name already exists."},
        {"Custom File", 0, "orders", "FileName", "about.htm", ""},
        {"Custom File", 1, "about", "FileName", "About", ""},
        {"Custom File", 1, "about", "FileName", "V_Orders", "File name already exists."},
        {"Add Custom Field", 0, "items", "FldName", "note", "Field 'note' already exists."},
        {"Add Custom Field", 0, "items", "FldName", "amount", ""},
    };
    for (const Case& c : cases) {
        // Selecting the node makes this object the current one, which the checks on OK depend on.
        ASSERT_NE(form->FindTableNode(table(c.current), true), nullptr);
        TfrmSetting dialog;
        dialog.setWindowTitle(c.caption);
        dialog.Tag = c.tag;
        // LoadFromFile is given the document's text here in place of a path. The setting's id
        // becomes the row's name, by which it is found below.
        dialog.LoadFromFile(QStringLiteral("<?xml version='1.0'?><qv-setting><section><setting name='n' id='%1'/>"
                                           "</section></qv-setting>")
                                .arg(c.row),
                            false);
        dialog.vgSetting->row(c.row)->setValue(c.value);
        // Shown without blocking, so after the click isVisible() tells whether OK accepted the
        // value.
        dialog.show();
        QStringList boxes;
        if (*c.message) {
            ModalAnswerer answerer;
            answerer.answerBox("OK", boxes);
            QTest::mouseClick(dialog.DlgButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        } else {
            NoDialogExpected silent;
            QTest::mouseClick(dialog.DlgButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        }
        EXPECT_EQ(boxes, *c.message ? QStringList{c.message} : QStringList()) << c.value;
        EXPECT_EQ(dialog.isVisible(), *c.message != 0) << c.value;
        EXPECT_EQ(form->GetCurrentTable()->Get_TableName(), c.current) << "the current object is restored";
    }
}

TEST_F(SettingsOfObjects, AuditTrailRowsOfferTheTablesFieldsAndLeaveAnUnknownStoredNameToTheCaller)
{
    // With a table named here, the rows become pick lists of its fields. It has to be set, like
    // the two stored names, before LoadFromNodes reads them.
    ModelProject->Set_AuditTrailTable("items");
    ModelRoot->SetSetting("AuditUser", "note");
    ModelRoot->SetSetting("AuditDate", "stamp");
    QDomDocument nodes;
    ASSERT_TRUE(nodes.setContent(QStringLiteral("<f><field id='AuditUser' desc='User'/><field id='AuditDate' desc='Date'/></f>")));
    TfrmSetting dialog;
    dialog.LoadFromNodes(nodes.documentElement().childNodes());
    VerticalGridRow* user = dialog.vgSetting->row("AuditUser");
    VerticalGridRow* date = dialog.vgSetting->row("AuditDate");
    ASSERT_TRUE(user && date);
    EXPECT_EQ(user->caption(), "User");
    EXPECT_EQ(user->editor(), VgEditor::EditablePickList);
    EXPECT_EQ(user->items(), (QStringList{"", "id", "NOTE", "qty"}));
    // The stored "note" is found without regard to case and shown in the table's own spelling.
    EXPECT_EQ(user->valueText(), "NOTE");
    // "stamp" is no field of items, so the row stays null while the stored setting keeps its text.
    EXPECT_TRUE(date->isNull());
    EXPECT_EQ(ModelRoot->GetSetting("AuditDate").toString(), "stamp") << "filling the rows writes nothing";
}

TEST_F(SettingsOfObjects, HelpOpensTheDialogsTopic)
{
    QList<QUrl> opened;
    // Takes the place of the real opener while it is in scope, so no browser starts and the
    // addresses can be examined. Returning true reports the page as opened.
    const Shell::ScopedOpener opener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    TfrmSetting dialog;
    dialog.show();
    QTest::mouseClick(dialog.DlgButtons->button(QDialogButtonBox::Help), Qt::LeftButton);
    // The first click used the topic a new dialog starts with; the second has to follow the one
    // set here.
    dialog.SetHelp("tools.htm#custom");
    QTest::mouseClick(dialog.DlgButtons->button(QDialogButtonBox::Help), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    // toLocalFile() drops the part after '#', so the topic is checked separately through
    // fragment().
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/help/tools.htm"));
    EXPECT_EQ(opened[0].fragment(), "copy");
    EXPECT_EQ(opened[1].fragment(), "custom");
    EXPECT_TRUE(dialog.isVisible());
}
