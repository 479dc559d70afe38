/*
 * Adds, edits and deletes custom fields, which are fields with an SQL expression of their own,
 * from the form's actions and the field grid. The commands check the current object, ask the user
 * where needed, change the model through ModelRoot by table and field name, and end in the form's
 * table synchronization. A cancelled dialog or a refused addition or edit returns before that last
 * step.
 */
#include "objects/CustomFieldCommands.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/ObjectSettingDialog.h"
#include "objects/frmSetting.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/GridRow.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldGridColumns.h"

#include <QAction>
#include <QTreeWidget>

namespace {

const QString AddCaption = QStringLiteral("Add Custom Field");
const QString EditCaption = QStringLiteral("Edit Custom Field");
const QString HelpTopic = QStringLiteral("customfields.htm");

} // namespace

// Empty text becomes two single quotes, the empty SQL string, so a custom field is not stored with
// a blank expression. That matters because dxBarBtnDeleteCustomFieldClick takes a blank expression
// as the sign of an ordinary field.
QString CustomFieldCommands::ExpressionOf(const QString& Text)
{
    const QString expression = Text.trimmed();
    return expression.isEmpty() ? QStringLiteral("''") : expression;
}

void CustomFieldCommands::setupCustomFieldCommands()
{
    TMainForm* f = form();
    const auto connect = [f](const char* name, auto handler) {
        // A name without an action is skipped. With the form as context object, Qt drops the
        // connection when the form is destroyed.
        if (QAction* action = f->barButton(QString::fromLatin1(name)))
            QObject::connect(action, &QAction::triggered, f, handler);
    };
    connect("dxBarBtnAddCustomField", [this] { dxBarBtnAddCustomFieldClick(); });
    connect("dxBarBtnEditCustomField", [this] { dxBarBtnEditCustomFieldClick(); });
    connect("dxBarBtnDeleteCustomField", [this] { dxBarBtnDeleteCustomFieldClick(); });
    f->FieldGridHandlers.EditCustomField = [this] { dxBarBtnEditCustomFieldClick(); };
    // The grid deletes all its selected rows, while the action connected above deletes the one
    // field that is current in the tree.
    f->FieldGridHandlers.DeleteCustomFields = [this] { dxBarBtnDeleteCustomFieldsClick(); };
}

void CustomFieldCommands::dxBarBtnAddCustomFieldClick()
{
    TMainForm* f = form();
    const _KWDTablePtr table = f->GetCurrentTable();
    if (!table || !ModelRoot)
        return;
    SettingDialogScope dialog(f);
    ObjectSettingDialog::Prepare(dialog.dialog(), AddCaption, HelpTopic, ObjectSettingDialog::CustomFieldDocument());
    if (!dialog->Execute())
        return;
    const QString fieldName = ObjectSettingDialog::TrimmedValue(dialog.dialog(), QStringLiteral("FldName"));
    const QString expression =
        ExpressionOf(ObjectSettingDialog::TrimmedValue(dialog.dialog(), QStringLiteral("FldSQL")));
    if (!ModelRoot->AddCustomField(table->Get_TableName(), fieldName, expression)) {
        Dialogs::MessageDlg(QStringLiteral("Failed to add Custom Field.") + ModelProject->Get_ErrorText(), mtError,
                            TMsgDlgButtons(mbOK));
        return;
    }
    const _KWDFieldPtr field = table->Get_Fields()->Get_Item(fieldName);
    if (!field)
        return;
    // AddCustomField takes no caption, so it is set afterwards on the new field, found again by
    // its name.
    field->Set_FieldCaption(ObjectSettingDialog::TrimmedValue(dialog.dialog(), QStringLiteral("FldCaption")));
    f->dxBarBtnSyncTableClick(nullptr);
}

void CustomFieldCommands::dxBarBtnEditCustomFieldClick()
{
    TMainForm* f = form();
    const _KWDTablePtr table = f->GetCurrentTable();
    const _KWDFieldPtr field = table ? f->GetCurrentField() : nullptr;
    if (!field || !ModelRoot)
        return;
    // Copied before the dialog opens: the name addresses the update and the expression tells later
    // whether anything changed.
    const QString fieldName = field->Get_FieldName();
    const QString expression = field->Get_FieldSQL();
    SettingDialogScope dialog(f);
    ObjectSettingDialog::Prepare(dialog.dialog(), EditCaption, HelpTopic, ObjectSettingDialog::CustomFieldDocument());
    VerticalGrid* grid = dialog->vgSetting;
    if (VerticalGridRow* name = grid->row(QStringLiteral("FldName"))) {
        name->setValue(fieldName);
        // UpdateCustomField finds the field by this name, so it is shown but cannot be edited.
        name->setReadOnly(true);
        name->setGreyed(true);
    }
    if (VerticalGridRow* sql = grid->row(QStringLiteral("FldSQL")))
        sql->setValue(expression);
    // The caption is edited elsewhere; this dialog never changes it.
    if (VerticalGridRow* caption = grid->row(QStringLiteral("FldCaption"))) {
        caption->setValue(field->Get_FieldCaption());
        caption->setRowVisible(false);
    }
    if (!dialog->Execute())
        return;
    const QString newExpression =
        ExpressionOf(ObjectSettingDialog::TrimmedValue(dialog.dialog(), QStringLiteral("FldSQL")));
    // Compared after trimming: with "a+b" stored, typing " a+b " counts as no change and spares
    // the update and the synchronization.
    if (newExpression == expression)
        return;
    if (!ModelRoot->UpdateCustomField(table->Get_TableName(), fieldName, newExpression)) {
        Dialogs::MessageDlg(QStringLiteral("Failed to edit Custom Field.") + ModelProject->Get_ErrorText(), mtError,
                            TMsgDlgButtons(mbOK));
        return;
    }
    if (table->Get_Fields()->Get_Item(ObjectSettingDialog::TrimmedValue(dialog.dialog(), QStringLiteral("FldName"))))
        f->dxBarBtnSyncTableClick(nullptr);
}

void CustomFieldCommands::dxBarBtnDeleteCustomFieldClick()
{
    TMainForm* f = form();
    QTreeWidgetItem* node = f->TreeView1->currentItem();
    // Field nodes sit at level 3, so the node has a parent, whose text serves as the table name
    // below.
    if (!node || ObjectTree::NodeLevel(node) != 3 || !ModelRoot)
        return;
    // Only a custom field: anything else would read the table again for nothing.
    const _KWDFieldPtr field = f->GetCurrentField();
    // The current field must bear the name of the selected node, so the expression tested belongs
    // to the field about to be deleted.
    if (!field || field->Get_FieldName() != node->text(0) || field->Get_FieldSQL().trimmed().isEmpty())
        return;
    ModelRoot->DeleteCustomField(node->parent()->text(0), node->text(0));
    f->dxBarBtnSyncTableClick(nullptr);
}

void CustomFieldCommands::dxBarBtnDeleteCustomFieldsClick()
{
    TMainForm* f = form();
    const _KWDTablePtr table = f->GetCurrentTable();
    if (!table || !ModelRoot)
        return;
    if (!Dialogs::ConfirmOkCancel(QStringLiteral("Delete selected Custom Field(s)?")))
        return;
    // The names are copied out first, so the deletions do not depend on the grid rows staying as
    // they are.
    QStringList names;
    for (const GridRow* row : f->FieldGrid->selectedRows())
        names << row->cell(FGridIdx::FieldNameColumn);
    for (const QString& name : names)
        ModelRoot->DeleteCustomField(table->Get_TableName(), name);
    // One synchronization after the loop serves all the deletions.
    f->dxBarBtnSyncTableClick(nullptr);
}
