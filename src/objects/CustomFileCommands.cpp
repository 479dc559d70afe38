/*
 * Adds a custom file to the project and edits an existing one through the shared settings dialog.
 * Both click handlers fill the dialog's rows first and write to the model only after Execute
 * returns true. storeFileSettings then copies the rows that adding and editing have in common, and
 * the main form shows the result under the group caption of custom files.
 */
#include "objects/CustomFileCommands.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/ObjectSettingDialog.h"
#include "objects/frmSetting.h"
#include "platform/VerticalGrid.h"

#include <QAction>

namespace {

const QString Caption = QStringLiteral("Custom File");
const QString HelpTopic = QStringLiteral("customfiles.htm");

QString customFilesGroup()
{
    return ObjectTree::GroupCaptionOf(ObjectTree::CustomFileKind);
}

// The dialog's caption and "Use layout" choices onto the custom file (an empty check counts as off).
void storeFileSettings(const TfrmSetting& Dialog, const _KWDTablePtr& File)
{
    File->Set_TableCaption(ObjectSettingDialog::TrimmedValue(Dialog, QStringLiteral("Caption")));
    File->Set_IncludeFiles(TrueFalseToBool(ObjectSettingDialog::TrimmedValue(Dialog, QStringLiteral("IncludeFiles"))));
}

} // namespace

void CustomFileCommands::setupCustomFileCommands()
{
    TMainForm* f = form();
    // A button the form does not have is skipped. The form is the connection's context object, so
    // Qt drops the connection when the form is destroyed.
    if (QAction* add = f->barButton(QStringLiteral("dxBarBtnAddFile")))
        QObject::connect(add, &QAction::triggered, f, [this] { dxBarBtnAddFileClick(); });
    if (QAction* edit = f->barButton(QStringLiteral("dxBarBtnEditFile")))
        QObject::connect(edit, &QAction::triggered, f, [this] { dxBarBtnEditFileClick(); });
}

void CustomFileCommands::dxBarBtnAddFileClick()
{
    TMainForm* f = form();
    if (!ModelRoot || !ModelProject)
        return;
    SettingDialogScope dialog(f);
    ObjectSettingDialog::Prepare(dialog.dialog(), Caption, HelpTopic, ObjectSettingDialog::CustomFileDocument());
    // The dialog takes no values from an unnamed section; a new file starts with the document's "1".
    dialog->vgSetting->row(QStringLiteral("IncludeFiles"))->setValue(true);
    if (!dialog->Execute())
        return;
    const QString name = ObjectSettingDialog::TrimmedValue(dialog.dialog(), QStringLiteral("FileName"));
    ModelRoot->AddReport(name, QString());
    // The new file is fetched by its name; if the project has none under it, nothing more is set
    // or shown.
    const _KWDTablePtr file = ProjectObject(name);
    if (!file)
        return;
    file->Set_ReportType(QStringLiteral("custom"));
    storeFileSettings(dialog.dialog(), file);
    f->ShowNewObject(name, customFilesGroup());
}

void CustomFileCommands::dxBarBtnEditFileClick()
{
    TMainForm* f = form();
    const _KWDTablePtr file = f->GetCurrentTable();
    if (!file || !ModelProject)
        return;
    const QString N = file->Get_TableName();
    // Declared before the dialog scope, so it is destroyed after it on every return, a cancelled
    // dialog included.
    BookmarkGuard bookmark(*f);
    SettingDialogScope dialog(f);
    ObjectSettingDialog::Prepare(dialog.dialog(), Caption, HelpTopic, ObjectSettingDialog::CustomFileDocument());
    dialog->Tag = 1;   // the file's own name is no clash
    VerticalGrid* grid = dialog->vgSetting;
    grid->row(QStringLiteral("FileName"))->setValue(N);
    grid->row(QStringLiteral("Caption"))->setValue(file->Get_TableCaption());
    grid->row(QStringLiteral("IncludeFiles"))->setValue(file->Get_IncludeFiles());
    if (!dialog->Execute())
        return;
    const QString newName = ObjectSettingDialog::TrimmedValue(dialog.dialog(), QStringLiteral("FileName"));
    // The settings go through the object pointer, so they do not depend on the name. The rename
    // comes next, because the refresh and the display after it already use the new name.
    storeFileSettings(dialog.dialog(), file);
    f->RenameShownObject(customFilesGroup(), N, newName);
    f->RefreshReport(newName);
    f->ShowChangedObject(file, customFilesGroup(), newName);
}
