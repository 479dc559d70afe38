/*
 * Connects main window commands to the extensions dialog and to the script and stylesheet editor.
 * The dialog lives for one command, and for that time frmExtension points to it, which is how the
 * pop-up commands reach it. EditCustomTag moves a tag's settings text from the current field into
 * the dialog and back, and the custom tag code goes to the model under keys that CustomTagKeys
 * takes from the current table and field.
 */
#include "generation/ExtensionCommands.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/frmCodeEditor.h"
#include "generation/ExtensionSettingsText.h"
#include "generation/frmExtension.h"
#include "model/KWD.h"

#include <QAction>

#include <memory>
#include <optional>

namespace {

// Holds the dialog in frmExtension while a command shows it.
class ShownExtensionDialog
{
public:
    explicit ShownExtensionDialog(QWidget* Parent) : FDialog(std::make_unique<TfrmExtension>(Parent))
    {
        frmExtension = FDialog.get();
    }
    // The body runs before FDialog is destroyed, so frmExtension is already null when the dialog
    // goes away.
    ~ShownExtensionDialog() { frmExtension = nullptr; }
    TfrmExtension* operator->() const { return FDialog.get(); }

private:
    std::unique_ptr<TfrmExtension> FDialog;
};

} // namespace

void ExtensionCommands::setupExtensionCommands()
{
    TMainForm* mainForm = form();
    if (!mainForm)
        return;
    mainForm->CodePage::ShowExtensionsDialog = [this] { ShowExtensions(); };
    QObject::connect(mainForm->command(QStringLiteral("dxBarBtnScripts")), &QAction::triggered, mainForm,
                     [this] { dxBarBtnScriptsClick(); });
}

void ExtensionCommands::dxBarBtnScriptsClick()
{
    if (!ModelProject)
        return;
    TfrmCodeEditor dialog(form());
    dialog.ShowListPages();
    dialog.SetLanguage(TpsLanguage::psHTML);
    dialog.setWindowTitle(QStringLiteral("Scripts & Stylesheets"));
    if (dialog.exec() == QDialog::Accepted)
        dialog.StoreChangedLists();
}

void ExtensionCommands::ShowExtensions()
{
    ShownExtensionDialog dialog(form());
    dialog->HideCancel();
    dialog->Execute();
}

bool ExtensionCommands::EditCustomTag(bool EditTag, QString& Settings)
{
    TMainForm* mainForm = form();
    const _KWDTablePtr table = mainForm ? mainForm->GetCurrentTable() : nullptr;
    const _KWDFieldPtr field = mainForm ? mainForm->GetCurrentField() : nullptr;
    if (!table || !field)
        return false;
    ShownExtensionDialog dialog(mainForm);
    dialog->SetCaption(EditTag ? TfrmExtension::CustomEditTagMode : TfrmExtension::CustomViewTagMode);
    dialog->SetSettings(EditTag ? field->Get_EditTemplate() : WithAddressKeys(field->Get_ViewTemplate()));
    // When Execute returns false, both the field and the caller's Settings stay untouched.
    if (!dialog->Execute())
        return false;
    Settings = dialog->Settings();
    if (EditTag)
        field->Set_EditTemplate(Settings);
    else
        field->Set_ViewTemplate(Settings);
    // An empty settings text means no custom tag, so the code is cleared even when a row is still
    // chosen. The row pointer comes from the dialog and is used before the dialog is destroyed at
    // the end of this method.
    const TExtensionRow* row = dialog->CurrentRow();
    SetCustomTagCode(EditTag, Settings.isEmpty() || !row ? QString() : row->Code);
    return true;
}

namespace {

// The model keys of a field's custom tag code, or none without a current field.
struct TCustomTagKeys
{
    QString ScriptName, Language, TableName, FieldName;
};

std::optional<TCustomTagKeys> CustomTagKeys(TMainForm* MainForm, bool EditTag)
{
    const _KWDTablePtr table = MainForm ? MainForm->GetCurrentTable() : nullptr;
    const _KWDFieldPtr field = MainForm ? MainForm->GetCurrentField() : nullptr;
    // Reading and writing the code share these keys, so both reach the same entry. ModelRoot and
    // ModelProject are tested here as well, which lets the callers use ModelRoot without a test of
    // their own.
    if (!table || !field || !ModelRoot || !ModelProject)
        return std::nullopt;
    return TCustomTagKeys{EditTag ? QStringLiteral("EditTemplate") : QStringLiteral("ViewTemplate"),
                          ModelProject->Get_CodeLanguage(), table->Get_TableName(), field->Get_FieldName()};
}

} // namespace

QString ExtensionCommands::CustomTagCode(bool EditTag)
{
    const std::optional<TCustomTagKeys> keys = CustomTagKeys(form(), EditTag);
    if (!keys)
        return QString();
    return ModelRoot->GetCustomTemplateCode(QStringLiteral("Template"), QStringLiteral("Field"), keys->ScriptName,
                                            keys->Language, 0, keys->TableName, keys->FieldName);
}

void ExtensionCommands::SetCustomTagCode(bool EditTag, const QString& Code)
{
    const std::optional<TCustomTagKeys> keys = CustomTagKeys(form(), EditTag);
    if (keys)
        ModelRoot->SetCustomTemplateCode(QStringLiteral("Template"), QStringLiteral("Field"), keys->ScriptName,
                                         keys->Language, 0, keys->TableName, keys->FieldName, Code);
}

void ExtensionCommands::miApplyColToAllClick()
{
    // ShownExtensionDialog sets this pointer back to null, so a click after the dialog has closed
    // does nothing.
    if (frmExtension)
        frmExtension->ApplyColToAll();
}

void ExtensionCommands::miApplyRowToAllClick()
{
    if (frmExtension)
        frmExtension->ApplyRowToAll();
}
