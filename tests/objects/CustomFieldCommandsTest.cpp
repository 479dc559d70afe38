// Custom fields and custom files through the settings dialog, over a real database.
#include "QStringPrint.h"
#include "SalesProject.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDMenuItem.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/frmSetting.h"
#include "platform/Grid.h"
#include "platform/VerticalGrid.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "workspace/ObjectTree.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs the custom field and custom file commands of the main window and checks what they leave in
// the model, the tree, the grids and the name list. A command opens its dialog modally and comes
// back once the dialog has closed, so a test queues its answers in a ModalAnswerer first, then
// calls the command, then looks at the outcome. Fields and objects are looked up by name again
// after a command, because a change can make the program read the table anew and replace what was
// there before.
class ObjectSettingCommands : public SalesProject
{
protected:
    // Answers the settings dialog: checks its frame, sets the rows, clicks OK.
    void answerDialog(ModalAnswerer& answerer, const QString& caption, const QString& help,
                      const QList<std::pair<QString, QVariant>>& values)
    {
        // The lambda runs later, when the dialog opens, and by then answerDialog has returned. It
        // therefore captures by value; references to the caller's temporary strings and list would
        // dangle.
        answerer.answer([=](QWidget* w) {
            auto* dialog = qobject_cast<TfrmSetting*>(w);
            // A fatal assertion leaves only this lambda and not the test, so the checks after the
            // command still run.
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), caption);
            EXPECT_EQ(dialog->Help(), help);
            EXPECT_EQ(dialog->vgSetting->header()->sectionSize(0), 250);
            // Rows are set in list order and found by their id. Rows that are not listed keep what
            // the dialog loaded, and an unknown id ends the answer before a null row is used.
            for (const auto& [row, value] : values) {
                ASSERT_NE(dialog->vgSetting->row(row), nullptr) << row.toStdString();
                dialog->vgSetting->row(row)->setValue(value);
            }
            dialog->DlgButtons->button(QDialogButtonBox::Ok)->click();
        });
    }
};

// Name and caption lose the blanks around them, so " total " is found as "total". An expression of
// blanks alone counts as empty and is stored as '', the empty text literal of SQL.
TEST_P(ObjectSettingCommands, AddedCustomFieldWithoutExpressionGetsTwoQuotesAndItsCaption)
{
    focusRow("sales");
    ModalAnswerer answerer;
    answerDialog(answerer, "Add Custom Field", "customfields.htm",
                 {{"FldName", " total "}, {"FldCaption", " Total "}, {"FldSQL", "   "}});
    form->dxBarBtnAddCustomFieldClick();
    ASSERT_NE(field("sales", "total"), nullptr);
    EXPECT_EQ(field("sales", "total")->Get_FieldSQL(), "''");
    EXPECT_EQ(field("sales", "total")->Get_FieldCaption(), "Total");
    // The command must also bring the field grid up to date, not just the model.
    EXPECT_NE(form->FindFieldRow("total"), nullptr);
}

// Two edits of one field: the first clicks OK on unchanged values and must leave the model alone,
// the second changes the expression and must keep the caption, which the dialog hides for an
// existing field.
TEST_P(ObjectSettingCommands, EditingACustomFieldChangesOnlyItsExpressionAndOnlyWhenItChanged)
{
    ASSERT_TRUE(ModelRoot->AddCustomField("sales", "total", "amount * 2"));
    field("sales", "total")->Set_FieldCaption("Total");
    form->BrowseData();
    // A lambda and not a stored pointer: reading the table again replaces its nodes, and a pointer
    // taken before the second edit would then be stale.
    const auto fieldNode = [&] { return FindTreeNode(form->TreeView1, form->ObjectNode("Tables", "sales"), "total", false); };
    ASSERT_NE(fieldNode(), nullptr);
    form->TreeView1->setCurrentItem(fieldNode());
    ASSERT_EQ(form->GetCurrentField()->Get_FieldName(), "total");
    // A mark the table's next reading would lose with the node.
    const int markRole = Qt::UserRole + 50;
    fieldNode()->setData(0, markRole, "unread");

    ModalAnswerer answerer;
    answerer.answer([](QWidget* w) {
        auto* dialog = qobject_cast<TfrmSetting*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Edit Custom Field");
        EXPECT_EQ(dialog->vgSetting->row("FldName")->valueText(), "total");
        EXPECT_TRUE(dialog->vgSetting->row("FldName")->isReadOnly());
        EXPECT_FALSE(dialog->vgSetting->row("FldCaption")->isRowVisible());
        EXPECT_EQ(dialog->vgSetting->row("FldSQL")->valueText(), "amount * 2");
        dialog->DlgButtons->button(QDialogButtonBox::Ok)->click();
    });
    form->dxBarBtnEditCustomFieldClick();
    // Unchanged: no model call, so the table was not read again and its nodes stand.
    ASSERT_NE(fieldNode(), nullptr);
    EXPECT_EQ(fieldNode()->data(0, markRole).toString(), "unread");
    EXPECT_EQ(field("sales", "total")->Get_FieldSQL(), "amount * 2");

    // The blanks around the expression are dropped, so " amount * 3 " is stored as "amount * 3".
    answerDialog(answerer, "Edit Custom Field", "customfields.htm", {{"FldSQL", " amount * 3 "}});
    form->dxBarBtnEditCustomFieldClick();
    EXPECT_EQ(field("sales", "total")->Get_FieldSQL(), "amount * 3");
    ASSERT_NE(fieldNode(), nullptr);
    EXPECT_EQ(fieldNode()->data(0, markRole).toString(), "");   // read again
    EXPECT_EQ(field("sales", "total")->Get_FieldCaption(), "Total");
}

// Reaches the edit command through the grid's popup menu instead of the tree, with a table field
// first to show the command off and a custom field next to show it on.
TEST_P(ObjectSettingCommands, TheFieldGridsEditCommandEditsTheOneSelectedCustomField)
{
    ASSERT_TRUE(ModelRoot->AddCustomField("sales", "total", "amount * 2"));
    form->BrowseData();
    form->TreeView1->setCurrentItem(form->ObjectNode("Tables", "sales"));
    // The menu is never opened on screen, so its aboutToShow signal is sent by hand after the
    // selection is made. Without it, whatever depends on the menu opening would not see the new
    // selection.
    const auto selectOnly = [&](const QString& name) {
        GridRow* row = form->FindFieldRow(name);
        ASSERT_NE(row, nullptr);
        form->FieldGrid->clearSelection();
        form->FieldGrid->setFocusedCell(row);
        form->FieldGrid->selectRow(row);
        emit form->FieldGridMultiSelectPopupMenu->aboutToShow();
    };
    // A table field is no custom field: the command is off.
    selectOnly("amount");
    EXPECT_FALSE(form->dxBarBtnEditACustomField->isEnabled());

    selectOnly("total");
    ASSERT_TRUE(form->dxBarBtnEditACustomField->isEnabled());
    ModalAnswerer answerer;
    answerDialog(answerer, "Edit Custom Field", "customfields.htm", {{"FldSQL", "amount + 1"}});
    form->dxBarBtnEditACustomField->trigger();
    // Proves that the dialog really opened; its checks would otherwise be skipped unnoticed.
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(field("sales", "total")->Get_FieldSQL(), "amount + 1");
    // The table field selected a moment ago must not have received the expression.
    EXPECT_EQ(field("sales", "amount")->Get_FieldSQL(), "");
}

// The selection mixes a custom field with a table field. One question covers the whole selection,
// and after OK the custom field alone is gone.
TEST_P(ObjectSettingCommands, DeletingTheSelectedCustomFieldsAsksOnceAndLeavesTableFields)
{
    ASSERT_TRUE(ModelRoot->AddCustomField("sales", "total", "amount * 2"));
    form->BrowseData();
    form->TreeView1->setCurrentItem(form->ObjectNode("Tables", "sales"));
    ASSERT_NE(form->FindFieldRow("total"), nullptr);
    // The test needs both rows selected together, so the second selectRow has to add to the
    // selection and not replace it.
    form->FieldGrid->selectRow(form->FindFieldRow("total"));
    form->FieldGrid->selectRow(form->FindFieldRow("amount"));
    QStringList texts;
    ModalAnswerer answerer;
    answerer.answerBox("OK", texts);
    form->dxBarBtnDeleteCustomFieldsClick();
    EXPECT_EQ(texts, QStringList({"Delete selected Custom Field(s)?"}));
    EXPECT_EQ(field("sales", "total"), nullptr);
    EXPECT_NE(field("sales", "amount"), nullptr);
    EXPECT_EQ(form->FindFieldRow("total"), nullptr);
}

// Adds a custom file, then renames it, and follows the name through the model, the tree, the
// object list, the name list, a menu item and the current selection.
TEST_P(ObjectSettingCommands, CustomFilesAreAddedAndRenamedUnderTheirOwnGroup)
{
    ModalAnswerer answerer;
    answerDialog(answerer, "Custom File", "customfiles.htm", {{"FileName", " about "}, {"Caption", " About us "}});
    form->dxBarBtnAddFileClick();
    ASSERT_NE(object("about"), nullptr);
    EXPECT_EQ(object("about")->Get_ReportType(), "custom");
    EXPECT_EQ(object("about")->Get_TableCaption(), "About us");
    EXPECT_TRUE(object("about")->Get_IncludeFiles());   // "Use layout" starts ticked
    EXPECT_EQ(ObjectNames->kindOf("about"), 5);
    ASSERT_NE(form->TreeView1->currentItem(), nullptr);
    EXPECT_EQ(form->TreeView1->currentItem()->parent()->text(0), "Custom Files");

    // The menu item points to "about" by its URL. It is there so that the check on item 1 below
    // can show that a rename carries the links along.
    ModelProject->AddMenuItem(3, "About", 0, false, "", "", 8, "", "about", false, 0, true, 1, "");
    focusRow("about");
    answerer.answer([](QWidget* w) {
        auto* dialog = qobject_cast<TfrmSetting*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Tag, 1);
        EXPECT_EQ(dialog->vgSetting->row("FileName")->valueText(), "about");
        EXPECT_EQ(dialog->vgSetting->row("Caption")->valueText(), "About us");
        dialog->vgSetting->row("FileName")->setValue("contact");
        dialog->vgSetting->row("IncludeFiles")->setValue(false);
        // Stands while OK is clicked and ends with this lambda: a rename to a free name must go
        // through without a message box.
        NoDialogExpected silent;
        dialog->DlgButtons->button(QDialogButtonBox::Ok)->click();
    });
    form->dxBarBtnEditFileClick();
    EXPECT_EQ(object("about"), nullptr);
    ASSERT_NE(object("contact"), nullptr);
    EXPECT_FALSE(object("contact")->Get_IncludeFiles());
    EXPECT_NE(form->ObjectNode("Custom Files", "contact"), nullptr);
    EXPECT_NE(form->ObjectRow("Custom Files", "contact"), nullptr);
    EXPECT_EQ(ObjectNames->kindOf("contact"), 5);
    EXPECT_EQ(ModelProject->Get_MenuItem(1)->Get_Url(), "contact");
    // The selection has to follow the file to its new name and not fall back to another node.
    EXPECT_EQ(form->GetCurrentTable()->Get_TableName(), "contact");
}

VEXLON_SALES_ON(ObjectSettingCommands, ScratchDatabase::PostgreSQL);

} // namespace
