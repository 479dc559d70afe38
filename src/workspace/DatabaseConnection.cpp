/*
 * Takes the values of the Database page, validates them, connects the model with them and, on
 * success, writes them into the project's database object. A connect click runs the whole path:
 * the page check, a question and removal when a database is already named, the connect itself,
 * then filling the tree and the recent lists. Failures reach the click handler as an error text on
 * the project or as an exception, and both end with the database name cleared. The global
 * DatabaseName and the model's database count are the state the steps share, so the name is set
 * after the old database is removed and before the new connect begins.
 */
#include "workspace/DatabaseConnection.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/EModelError.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/MruList.h"
#include "workspace/ConnectionConsent.h"
#include "workspace/DatabaseKindNames.h"
#include "workspace/DatabaseWait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// These are compared with the text of the database type box, so they must match its entries
// exactly.
const QString& KindAccess = DatabaseKindName::Access;
const QString& KindMySQL = DatabaseKindName::MySQL;
const QString& KindPostgreSQL = DatabaseKindName::PostgreSQL;
const QString& KindOracle = DatabaseKindName::Oracle;
const QString& KindODBC = DatabaseKindName::ODBC;
const QString SettingsLostWarning =
    QStringLiteral("WARNING: If you continue, all current settings (except project level settings) will be lost.");

// Text of spaces only counts as missing, so "  " gives true just as "" does.
bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Hourglass and a disabled widget for a scope, restored however it ends.
class BusyScope
{
public:
    // The widget is not owned and must outlive the scope. It ends up enabled whatever its state
    // was before, so pass one that is enabled at the start.
    explicit BusyScope(QWidget* widget) : m_widget(widget)
    {
        // Qt stacks override cursors, so scopes may nest as long as each set is matched by one
        // restore.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_widget->setEnabled(false);
    }
    ~BusyScope()
    {
        m_widget->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor twice for a single set.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QWidget* m_widget;
};

// Null when there is no model root or no project; callers must check.
_KWDDatabasePtr mainDatabase()
{
    const _KWDProjectPtr project = ModelRoot ? ModelRoot->Get_Project() : nullptr;
    return project ? project->Get_Database() : nullptr;
}

bool databaseLoaded()
{
    return ModelRoot && ModelRoot->Get_DatabaseCount() > 0;
}

} // namespace

// UseTable does not affect the result: (true, true) gives "Hard Code" and (false, true) gives
// "None".
QString DatabaseConnection::SecurityTypeWithoutTable(bool HardCode, bool UseTable)
{
    Q_UNUSED(UseTable);
    return HardCode ? QStringLiteral("Hard Code") : QStringLiteral("None");
}

// The names are compared case-sensitively, so "Sales" and "sales" count as two databases and get
// the replace question. The two-argument arg() fills both places in one pass, so a "%2" inside the
// current name is left as it is.
QString DatabaseConnection::ReplaceQuestion(const QString& Current, const QString& New)
{
    if (Current != New)
        return QStringLiteral("Are you sure you want to remove the current database '%1' and connect to '%2'?")
                   .arg(Current, New)
               + QStringLiteral("\n\n") + SettingsLostWarning;
    return QStringLiteral("Are you sure you want to connect to the database '%1' again?").arg(Current)
           + QStringLiteral("\n\n") + SettingsLostWarning
           + QStringLiteral(" If you have altered the database and just want to update the project, you should "
                            "click Tools -> Synchronize.");
}

bool DatabaseConnection::CheckConnectionInfo(bool CheckDb)
{
    TMainForm* f = form();
    const QString kind = f->cbDbType->currentText();
    // Returns false in every case, so each check can report and leave in one statement. The focus
    // moves only to a field that can take it, since the page may be hidden or the field disabled.
    auto fail = [](QWidget* field, const QString& text, bool error = false) {
        if (error)
            Dialogs::ShowError(text);
        else
            Dialogs::ShowInformation(text);
        if (field->isVisible() && field->isEnabled())
            field->setFocus();
        return false;
    };
    if (f->cbDbType->currentIndex() < 0)
        return fail(f->cbDbType, QStringLiteral("Please select a database type first."));
    if (kind == KindAccess && blank(f->FileOpenEdit->currentText()))
        return fail(f->FileOpenEdit, QStringLiteral("Please select a database first."));
    if (kind == KindODBC && blank(f->edDSN->currentText()))
        return fail(f->edDSN, QStringLiteral("Please select a database first."));
    if (kind == KindOracle && blank(f->edOracleServiceName->text()))
        return fail(f->edOracleServiceName, QStringLiteral("Please enter %1.")
                                                .arg(f->layoutCaption(QStringLiteral("lciOracleServiceName"))->text()));
    // The connected database's kind or the one the page now shows: either
    // being SQL Server needs a server.
    const bool mssql = f->IsMSSQL() || DatabaseKindName::IsMSSQL(kind);
    // Oracle needs a server only with the direct box checked; otherwise the service name tested
    // above is enough.
    const bool needsServer = mssql || kind == KindMySQL || kind == KindPostgreSQL
        || (kind == KindOracle && f->chkOracleDirect->isChecked());
    if (needsServer && blank(f->cbDbServer->currentText()))
        return fail(f->cbDbServer, QStringLiteral("Please enter server name or IP."));
    if (CheckDb && (mssql || kind == KindMySQL || kind == KindPostgreSQL) && blank(f->cbDbName->currentText()))
        return fail(f->cbDbName, QStringLiteral("Please enter database name."));
    if (CheckDb && kind == KindOracle && blank(f->cbSchema->currentText()))
        return fail(f->cbSchema, QStringLiteral("Please enter schema name."));
    // Comes after the blank test, so there is a path to look up here. A folder fails too, because
    // isFile accepts files only.
    if (kind == KindAccess && !QFileInfo(f->FileOpenEdit->currentText().trimmed()).isFile()) {
        f->FileOpenEdit->lineEdit()->selectAll();
        return fail(f->FileOpenEdit, QStringLiteral("Access database does not exist."), true);
    }
    return true;
}

// Whatever Info held before is discarded. The host depends on the kind: for Oracle it is the
// trimmed service name, with the port left empty, and for Access and ODBC both are empty. A kind
// that matches none of the branches gives an empty dbType.
void DatabaseConnection::GetConnectionInfo(TConnectionInfo& Info) const
{
    const TMainForm* f = form();
    const TDatabasePageValues page = f->PageValues();
    const QString kind = page.DbType;
    Info = TConnectionInfo();
    Info.dbName = TMainForm::DisplayNameOf(page);
    if (DatabaseKindName::IsServer(kind) || kind == KindOracle)
        Info.dbType = kind;
    else if (kind == KindAccess)
        Info.dbType = QStringLiteral("ACCESS");
    else if (kind == KindODBC)
        Info.dbType = QStringLiteral("ODBC");
    else
        Info.dbType = QString();
    Info.dbUID = page.UID;
    Info.dbPWD = page.PWD;
    Info.dbSchema = page.Schema;
    // Built from the fields: the shown text hides the password.
    Info.dbConnStr = DatabaseKinds::DequotedString(TMainForm::ConnStringOf(page, false));
    Info.dbPhyPath = page.FileName;
    Info.dbPath = page.MapPath;
    Info.dbUseServerMappath = false;
    Info.dbHost = DatabaseKindName::IsServer(kind) ? page.Server.trimmed()
        : kind == KindOracle        ? page.OracleServiceName.trimmed()
                                    : QString();
    Info.dbPort = DatabaseKindName::IsServer(kind) ? page.Port.trimmed() : QString();
    Info.URL = QString();
    Info.Encoding = QString();
    Info.dbConnectMethod = QString();
    Info.dbSID = QString();
}

// Does nothing without a project database. CheckConnection calls it only once the connect has left
// no error text, so the values of a failed attempt are not written here.
void DatabaseConnection::StoreConnectionInfo(const TConnectionInfo& Info)
{
    const _KWDDatabasePtr db = mainDatabase();
    if (!db)
        return;
    db->Set_DbName(Info.dbName.toString());
    db->Set_DbType(Info.dbType.toString());
    db->Set_DbUid(Info.dbUID.toString());
    db->Set_DbPwd(Info.dbPWD.toString());
    db->Set_DbPath(Info.dbPath.toString());
    db->Set_DbPhyPath(Info.dbPhyPath.toString());
    db->Set_DbSchema(Info.dbSchema.toString());
    db->Set_DbConnStr(Info.dbConnStr.toString());
}

bool DatabaseConnection::CheckConnection(bool CloseFirst)
{
    TMainForm* f = form();
    // With a database loaded and no close requested, the existing connection is kept and the
    // page's values are not read.
    if (!CloseFirst && databaseLoaded())
        return true;
    // Clears the "Connecting..." text that BtnConnectClick puts in panel 3. Being a destructor it
    // also runs when Connect throws, and as it is declared before the busy scope it runs after the
    // button and cursor are restored.
    struct Restore
    {
        TMainForm* f;
        ~Restore() { f->statusPanel(3)->clear(); }
    } restore{f};
    const BusyScope busy(f->BtnConnect);
    ModelRoot->CloseDatabase();
    TConnectionInfo info;
    GetConnectionInfo(info);
    // Built from what the page shows: the user's own, never asked about.
    ConnectionConsent::markOwn(info.dbConnStr.toString());
    ModelRoot->Connect(info.dbName, info.dbType, info.dbPath, info.dbPhyPath, info.dbUseServerMappath,
                       info.dbConnStr, info.dbSchema, info.dbHost, info.dbPort, info.dbUID, info.dbPWD, info.dbSID,
                       info.dbConnectMethod, info.URL, info.Encoding);
    // An empty error text is the sign of success. Panel 0 shows the global DatabaseName, which the
    // caller must therefore have set already.
    if (ModelRoot->Get_Project()->Get_ErrorText().isEmpty()) {
        StoreConnectionInfo(info);
        f->statusPanel(0)->setText(DatabaseName + QStringLiteral("  "));
    }
    return true;
}

// Access files and server names have separate lists; for other kinds nothing is remembered.
void DatabaseConnection::addToRecentLists(const QString& kind)
{
    TMainForm* f = form();
    auto addOnce = [](MruList* list, const QString& entry) {
        // The connection dialog keeps the server history in the same section,
        // and another running copy the same lists: what they added since this
        // list was read must not be written over.
        list->update([&entry](MruList& stored) {
            // Duplicates are judged by the stored list's own case rule. False tells that nothing
            // was added.
            if (entry.isEmpty() || stored.items().contains(entry, stored.caseSensitivity()))
                return false;
            stored.add(entry);
            return true;
        });
    };
    if (kind == KindAccess)
        addOnce(f->MRUList3, f->FileOpenEdit->currentText().trimmed());
    else if (DatabaseKindName::IsServer(kind))
        addOnce(f->ServerMRUList, f->cbDbServer->currentText().trimmed());
}

void DatabaseConnection::BtnConnectClick()
{
    TMainForm* f = form();
    if (!ModelRoot || !CheckConnectionInfo(true))
        return;
    // The lines below use the project without a null check, so one has to be open by now.
    if (ProjectName.isEmpty())
        f->NewProj();
    ModelRoot->Get_Project()->Set_LoadTablesDynamically(f->chkDynamicLoad->isChecked());
    QString name;
    f->GetDatabaseDisplayName(name);
    // Answering anything but OK leaves the current database loaded and its name unchanged.
    if (!DatabaseName.isEmpty()) {
        if (Dialogs::MessageDlg(ReplaceQuestion(DatabaseName, name), mtWarning, mbOK | mbCancel) != mrOk)
            return;
        RemoveDB(false);
    }
    // Must follow RemoveDB, which clears the name, and precede CheckConnection, which shows it.
    DatabaseName = name;
    if (name.isEmpty()) {
        UpdateGenerateButton();
        return;
    }
    f->statusPanel(3)->setText(QStringLiteral("Connecting to database, please wait...  "));
    try {
        const DatabaseWait wait;
        CheckConnection(true);
        // Tested before the error text, so that an error left by the abandoned attempt is not
        // shown.
        if (wait.cancelled()) {
            // The user gave up waiting: no database, and nothing to tell.
            DatabaseName.clear();
            f->UpdateStatusBar(true);
            UpdateGenerateButton();
            return;
        }
        const QString error = ModelRoot->Get_Project()->Get_ErrorText();
        // Throwing skips filling the tree and adding to the recent lists, so only a working
        // connection is remembered.
        if (!error.isEmpty())
            throw EModelError(error);
        const QString leftOut = ModelRoot->Get_Project()->Get_WarningText();
        f->BrowseData();
        if (!leftOut.isEmpty())
            Dialogs::MessageDlg(leftOut, mtWarning, mbOK);
        if (f->TreeView1->topLevelItemCount() > 0)
            f->TreeView1->setCurrentItem(f->TreeView1->topLevelItem(0));
        addToRecentLists(f->cbDbType->currentText());
        if (QAction* autoSync = f->command(QStringLiteral("dxBarBtnAutoSync")))
            autoSync->setChecked(ModelRoot->Get_Project()->Get_AutoSynchronize());
    } catch (const std::exception& e) {
        Dialogs::ShowError(QString::fromUtf8(e.what()));
        DatabaseName.clear();
        f->UpdateStatusBar(true);
    }
    // Reached after success and after a caught failure alike; the early returns that follow a
    // change of DatabaseName update the button themselves.
    UpdateGenerateButton();
}

// Runs after the database is closed but needs the project still open. With no reader set, "Both"
// becomes "Hard Code", "Use Table" becomes "None", and "Hard Code" stays.
void DatabaseConnection::dropSecurityTable()
{
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    bool hardCode = false;
    bool useTable = false;
    if (m_securityReader) {
        m_securityReader(hardCode, useTable);
    } else {
        // Without the Security page its boxes would show the project's own
        // type, so that type is judged directly: a user table of the removed
        // database must not outlive it.
        const QString type = project->Get_SecurityType();
        hardCode = type == QLatin1String("Hard Code") || type == QLatin1String("Both");
        useTable = type == QLatin1String("Use Table") || type == QLatin1String("Both");
    }
    project->Set_SecurityType(SecurityTypeWithoutTable(hardCode, useTable));
}

void DatabaseConnection::RemoveDB(bool CloseApp)
{
    TMainForm* f = form();
    // Tested once, before the close, because afterwards the count no longer tells whether there
    // was anything to clean up.
    if (databaseLoaded()) {
        {
            // The inner block ends the busy state right after the close, before the controls are
            // cleared and before the early return on closing.
            const BusyScope busy(f->dpDatabase);
            ModelRoot->CloseDatabase();
        }
        if (CloseApp)
            return;
        dropSecurityTable();
        DatabaseName.clear();
        f->ClearTree();
        f->ClearTableRows();
        f->ClearFieldRows();
        f->UpdateStatusBar(true);
        f->pcMain->setCurrentWidget(f->tsSettings);
        f->barButton(QStringLiteral("dxBarBtnViewTag"))->setEnabled(false);
        f->barButton(QStringLiteral("dxBarBtnEditTag"))->setEnabled(false);
    }
    UpdateGenerateButton();
}

// Asks the model afresh each time, so it has to be called after every load or removal.
void DatabaseConnection::UpdateGenerateButton()
{
    if (m_generateEnabler)
        m_generateEnabler(databaseLoaded());
}
