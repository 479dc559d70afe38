/*
 * Carries the audit trail controls of the site options into the project: a change of a control
 * goes straight to the model, with no separate save. setupAuditTrailOptions puts the handlers on
 * the form's seams, and those that write to the model run only while there is a model project. The
 * column mapping and the table creation both start from the statement "AuditTrail", whose field
 * ids serve as setting names, so a created table fills the settings that the mapping dialog edits.
 * Creation keeps a fixed order: ask, check the name, run the SQL, synchronize the model, store the
 * names.
 */
#include "objects/AuditTrailOptions.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "objects/OptionControls.h"
#include "objects/ProjectDatabaseSession.h"
#include "objects/UserLevelTables.h"
#include "objects/frmSetting.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/VerticalGrid.h"
#include "workspace/EDatabaseError.h"
#include "workspace/ObjectTree.h"
#include "workspace/frmCreateTable.h"
#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/sql/XMLSqlType.h"

#include <QCheckBox>
#include <QDomElement>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <exception>
#include <functional>

const QString AuditTrailOptions::AuditTrailFolderHint =
    QStringLiteral("This path should be a subfolder relative to wwwroot, e.g. \"logs/\"");
const QString AuditTrailOptions::AuditTrailStatement = QStringLiteral("AuditTrail");

namespace {

// The kinds the program creates tables on itself.
bool CreatesTablesOn(TdbType kind)
{
    // Any other kind is turned away by btnCreateAuditTrailTableClick before its dialog opens.
    return kind == dbAccess || kind == dbMSSQL || kind == dbMySQL || kind == dbOracle || kind == dbPostgreSQL;
}

} // namespace

void AuditTrailOptions::setupAuditTrailOptions()
{
    // The page exists before its handlers; a handler without a project does nothing.
    auto guarded = [this](void (AuditTrailOptions::*handler)()) -> std::function<void()> {
        // The project is looked for at each event, not at setup, so one connection serves projects
        // opened and closed later. The lambda holds this, so the feature must live as long as the
        // seams can call it.
        return [this, handler] {
            if (OptionControls::HasModelProject())
                (this->*handler)();
        };
    };
    TSiteOptionsSeams& seams = form()->SiteOptionsSeams;
    seams.AuditTrailFolderChange = guarded(&AuditTrailOptions::edAuditTrailFolderChange);
    seams.AuditTrailFolderExit = guarded(&AuditTrailOptions::edAuditTrailFolderExit);
    // Left unguarded, as it shows a fixed text and touches no model.
    seams.AuditTrailFolderMouseMove = [this] { edAuditTrailFolderMouseMove(); };
    seams.AuditTrailLoginLogoutChange = guarded(&AuditTrailOptions::chkLogInOutAuditTrailChange);
    seams.AuditTrailToDbChange = guarded(&AuditTrailOptions::chkAuditTrailToDbChange);
    seams.AuditTrailTableDropDown = [this] { cbAuditTrailTableDropDown(); };
    seams.AuditTrailTableChange = guarded(&AuditTrailOptions::cbAuditTrailTableChange);
    seams.AuditTrailTableButtonClick = guarded(&AuditTrailOptions::cbAuditTrailTableButtonClick);
    seams.CreateAuditTrailTableClick = guarded(&AuditTrailOptions::btnCreateAuditTrailTableClick);
}

// ---------------------------------------------------------------- folder and switches

void AuditTrailOptions::edAuditTrailFolderChange()
{
    // The field keeps what the user typed; leaving it shows the stored form.
    const QString typed = form()->edAuditTrailFolder->text().trimmed();
    ModelProject->Set_AuditTrailFolder(form()->CleanPath(typed, QStringLiteral("/")));
}

void AuditTrailOptions::edAuditTrailFolderExit()
{
    form()->edAuditTrailFolder->setText(ModelProject->Get_AuditTrailFolder());
}

void AuditTrailOptions::edAuditTrailFolderMouseMove()
{
    form()->ShowStatusHint(form()->edAuditTrailFolder, AuditTrailFolderHint);
}

void AuditTrailOptions::chkLogInOutAuditTrailChange()
{
    ModelProject->Set_AuditTrailLoginLogout(form()->chkLogInOutAuditTrail->isChecked());
}

void AuditTrailOptions::chkAuditTrailToDbChange()
{
    // Also runs when the tab is shown, so the checkbox must hold the project's value by then: its
    // state is written back at the end.
    TMainForm* f = form();
    const bool toTable = f->chkAuditTrailToDb->isChecked();
    for (QWidget* folderControl : {static_cast<QWidget*>(f->lbAuditTrailFolder),
                                   static_cast<QWidget*>(f->edAuditTrailFolder),
                                   static_cast<QWidget*>(f->lbAuditTrailFolderHint)})
        folderControl->setEnabled(!toTable);
    for (QWidget* tableControl : {static_cast<QWidget*>(f->cbAuditTrailTable),
                                  static_cast<QWidget*>(f->cbAuditTrailTableButton),
                                  static_cast<QWidget*>(f->btnCreateAuditTrailTable)})
        tableControl->setEnabled(toTable);
    // Only the switch is stored. The folder and the table name stay in the model, so ticking back
    // and forth loses neither.
    ModelProject->Set_AuditTrailToDatabase(toTable);
}

// ---------------------------------------------------------------- table

void AuditTrailOptions::cbAuditTrailTableDropDown()
{
    // Reports and custom files hold no rows the site could write.
    form()->cbAuditTrailTable->setEntries(
        QStringList{QString()}
        + form()->LoadedObjectNames({ObjectTree::TableKind, ObjectTree::ViewKind, ObjectTree::CustomViewKind,
                                     ObjectTree::LinkTableKind}));
}

// The empty first entry of the list stores an empty name, which means no table.
void AuditTrailOptions::cbAuditTrailTableChange()
{
    ModelProject->Set_AuditTrailTable(form()->cbAuditTrailTable->currentText());
}

// Edits the settings that map columns to parts. The table name, the file and the statement are
// checked in turn before the dialog opens, so a refusal leaves the settings as they were.
void AuditTrailOptions::cbAuditTrailTableButtonClick()
{
    DropDownComboBox* box = form()->cbAuditTrailTable;
    if (box->currentText().trimmed().isEmpty()) {
        Dialogs::ShowError(QStringLiteral("Please select the Audit Trail Table first."));
        // A disabled or hidden box cannot take the focus.
        if (box->isEnabled() && box->isVisible())
            box->setFocus();
        return;
    }
    const QString file = TfrmCreateTable::StatementFile();
    if (!QFileInfo(file).isFile()) {
        Dialogs::ShowError(QStringLiteral("File ") + file + QStringLiteral(" not found."));
        return;
    }
    TXMLSqlType sql;
    try {
        // An existing file can still fail to parse; that gets its own message instead of an
        // exception leaving the handler.
        sql = LoadSqlDocument(file);
    } catch (const EXMLFileError&) {
        Dialogs::ShowError(QStringLiteral("Failed to load ") + file + QStringLiteral("."));
        return;
    }
    const TXMLSqlStatementType statement = sql.FindStatement(AuditTrailStatement);
    if (statement.IsNull()) {
        Dialogs::ShowError(QStringLiteral("Statement \"") + AuditTrailStatement + QStringLiteral("\" not found in ")
                           + file + QStringLiteral("."));
        return;
    }
    SettingDialogScope dialog(form());
    dialog->setWindowTitle(QStringLiteral("Field Names (Audit Trail Table)"));
    dialog->setSizeGripEnabled(false);
    // elementsByTagName finds "field" elements at any depth below the statement, not just its
    // direct children.
    dialog->LoadFromNodes(statement.DOMElement().elementsByTagName(QStringLiteral("field")));
    if (!dialog->Execute())
        return;
    // Reached only after OK. Every row is written, changed or not, and a cleared one passes on
    // empty text.
    for (const VerticalGridRow* row : dialog->vgSetting->rows())
        ModelRoot->SetSetting(row->name(), row->valueText());
}

// ---------------------------------------------------------------- creating the table

QString AuditTrailOptions::AuditTrailCaseName(const QString& Name, TdbType Kind)
{
    // Borrows the rule of the creation dialog's class, so there is one place that decides the case
    // of names.
    return TfrmCreateTable::AdjustCase(Name, Kind);
}

void AuditTrailOptions::btnCreateAuditTrailTableClick()
{
    TMainForm& f = *form();
    // Read once, so that the check, the SQL and the case of the stored names all go by the same
    // kind.
    const TdbType kind = f.GetDbType();
    if (!CreatesTablesOn(kind)) {
        Dialogs::ShowInformation(QStringLiteral("Database type not supported."));
        return;
    }
    QString statementText;
    QString tableName;
    FieldNames fields;
    {
        // The dialog lives only in this block and is gone before any database work, so its answers
        // are copied to the variables outside.
        TfrmCreateTable create;
        const int index = create.AddStatement(AuditTrailStatement);
        if (!create.Execute())
            return;
        statementText = create.GetSQL(index);
        tableName = create.GetName(index);
        for (const QString& id : create.GetFieldIds(index))
            fields.append({id, create.GetName(index, id)});
    }
    // The result is itself the message to show; empty means the name is free.
    const QString taken = NameTakenByProjectObject(tableName);
    if (!taken.isEmpty()) {
        Dialogs::ShowError(taken);
        return;
    }
    // Lives until the function returns, so it is still in force while AuditTrailTableCreated
    // synchronizes. A narrower scope would end it before that.
    const TablesLoadedAtOnce loadedAtOnce;
    // The session is local to the try block and ends before the model is synchronized. A failure
    // here returns with the project's settings untouched.
    try {
        const QString quotedSchema = f.QuotedName(ModelRoot->Get_Project()->Get_Database()->Get_DbSchema());
        ProjectDatabaseSession session(f);
        session.Run({{QStringLiteral("Creating the table ") + tableName,
                      UserLevelTables::AdjustStatement(statementText, kind, quotedSchema), QString()}});
    } catch (const std::exception& e) {
        Dialogs::ShowError(ErrorMessageOf(e));
        return;
    }
    AuditTrailTableCreated(kind, tableName, fields);
}

void AuditTrailOptions::AuditTrailTableCreated(TdbType Kind, const QString& TableName, const FieldNames& Fields)
{
    TMainForm& f = *form();
    // The table is already in the database at this point. If synchronizing fails, the project
    // keeps its former table name and mapping, but the new table is not removed.
    if (!f.SynchronizeDB(false)) {
        Dialogs::ShowError(ModelRoot->Get_Project()->Get_ErrorText());
        return;
    }
    ModelRoot->Get_Project()->Set_AuditTrailTable(AuditTrailCaseName(TableName, Kind));
    for (const auto& [id, name] : Fields)
        ModelRoot->SetSetting(id, AuditTrailCaseName(name, Kind));
    // A different text is stored by the drop-down's own change handler.
    f.cbAuditTrailTable->setEditText(TableName);
    Dialogs::ShowInformation(QStringLiteral("Table has been created successfully."));
}
