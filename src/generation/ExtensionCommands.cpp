#include "generation/ExtensionCommands.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/frmCodeEditor.h"
#include "generation/frmExtension.h"
#include "model/KWD.h"

#include <QAction>

#include <memory>

namespace {

// Holds the dialog in frmExtension while a command shows it.
class ShownExtensionDialog
{
public:
    explicit ShownExtensionDialog(QWidget* Parent) : FDialog(std::make_unique<TfrmExtension>(Parent))
    {
        frmExtension = FDialog.get();
    }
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
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.ScriptsModified())
        ModelProject->Set_GlobalScripts(dialog.ScriptsText());
    if (dialog.StylesheetsModified())
        ModelProject->Set_GlobalStylesheets(dialog.StylesheetsText());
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
    dialog->SetSettings(EditTag ? field->Get_EditTemplate() : field->Get_ViewTemplate());
    if (!dialog->Execute())
        return false;
    Settings = dialog->Settings();
    if (EditTag)
        field->Set_EditTemplate(Settings);
    else
        field->Set_ViewTemplate(Settings);
    const TExtensionRow* row = dialog->CurrentRow();
    const QString code = Settings.isEmpty() || !row ? QString() : row->Code;
    ModelRoot->SetCustomTemplateCode(QStringLiteral("Template"), QStringLiteral("Field"),
                                     EditTag ? QStringLiteral("EditTemplate") : QStringLiteral("ViewTemplate"),
                                     ModelProject->Get_CodeLanguage(), 0, table->Get_TableName(), field->Get_FieldName(),
                                     code);
    return true;
}

void ExtensionCommands::miApplyColToAllClick()
{
    if (frmExtension)
        frmExtension->ApplyColToAll();
}

void ExtensionCommands::miApplyRowToAllClick()
{
    if (frmExtension)
        frmExtension->ApplyRowToAll();
}
