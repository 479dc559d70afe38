#include "workspace/Synchronization.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "app/MainTypes.h"
#include "model/KWD.h"
#include "platform/Dialogs.h"
#include "platform/HourglassCursor.h"
#include "platform/Shell.h"
#include "workspace/ConnectionConsent.h"
#include "workspace/DatabaseWait.h"
#include "workspace/FeatureCommand.h"
#include "workspace/ObjectTree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>

namespace {
const QString ReportQuestion = QStringLiteral("Do you want to view the report of synchronization?");
const QString SyncSucceeded = QStringLiteral("Project has been successfully synchronized with the database.");
const QString LinkTableType = QStringLiteral("LINKTABLE");
const QString MainDbVar = QStringLiteral("conn");
const int ObjectLevel = 2;
const int FieldLevel = 3;
const int SyncImage = 64;

_KWDProjectPtr project()
{
    return ModelRoot ? ModelRoot->Get_Project() : nullptr;
}

_KWDDatabasePtr mainDatabase()
{
    const _KWDProjectPtr p = project();
    return p ? p->Get_Database() : nullptr;
}

QString errorText()
{
    const _KWDProjectPtr p = project();
    return p ? p->Get_ErrorText() : QString();
}

QString warningText()
{
    const _KWDProjectPtr p = project();
    return p ? p->Get_WarningText() : QString();
}

// A success that left something out says so with it.
QString withWarning(const QString& text, const QString& warning)
{
    return warning.isEmpty() ? text : text + QStringLiteral("\n\n") + warning;
}

QString syncReportFile()
{
    const _KWDProjectPtr p = project();
    return p ? p->Get_SyncReportFile() : QString();
}

bool containsText(const QString& text, const char* part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

// A stored connection-string project is still that kind of database when its
// string names the driver of the kind the page shows.
bool connectionStringFits(const QString& pageKind, const QString& connStr)
{
    if (pageKind == QLatin1String("Connection String"))
        return true;
    if ((containsText(connStr, "SQLOLEDB") || containsText(connStr, "SQLNCLI"))
        && pageKind == QLatin1String("Microsoft SQL Server"))
        return true;
    return (containsText(connStr, "MySQL ODBC") && pageKind == QLatin1String("MySQL"))
        || (containsText(connStr, "PostgreSQL") && pageKind == QLatin1String("PostgreSQL"))
        || (containsText(connStr, "OraOLEDB") && pageKind == QLatin1String("Oracle"));
}

// The server and port the model connects to. The page's connection string
// names them too, so a comparison after the developer changed them on the
// page must reach the server now named there, not the one connected before.
void storeServer(const _KWDDatabasePtr& database, const TConnectionInfo& info)
{
    database->Set_DbHost(info.dbHost.toString());
    database->Set_DbPort(info.dbPort.toString());
}

// The connection values the Database page writes into the project (those
// StoreConnectionInfo writes, and the server), kept so that a failed
// comparison can put the working values back.
TConnectionInfo storedConnection(const _KWDDatabasePtr& database)
{
    TConnectionInfo info;
    info.dbName = database->Get_DbName();
    info.dbType = database->Get_DbType();
    info.dbUID = database->Get_DbUid();
    info.dbPWD = database->Get_DbPwd();
    info.dbPath = database->Get_DbPath();
    info.dbPhyPath = database->Get_DbPhyPath();
    info.dbSchema = database->Get_DbSchema();
    info.dbConnStr = database->Get_DbConnStr();
    info.dbHost = database->Get_DbHost();
    info.dbPort = database->Get_DbPort();
    return info;
}

// Disables a command while it runs, re-enabled on every way out.
class CommandBusy
{
public:
    explicit CommandBusy(QAction* command) : m_command(command) { m_command->setEnabled(false); }
    ~CommandBusy() { m_command->setEnabled(true); }
    CommandBusy(const CommandBusy&) = delete;
    CommandBusy& operator=(const CommandBusy&) = delete;

private:
    QAction* m_command;
};

void openReport(const QString& path)
{
    // The user's viewer for text files stands in for the editor the report
    // was written for; the path goes as a file URL, never through a shell.
    Shell::OpenUrlOrTell(QUrl::fromLocalFile(path));
}
} // namespace

// ---------------------------------------------------------------- setup

void Synchronization::setupSynchronization()
{
    TMainForm* mainForm = form();
    dxBarBtnSync = FindOrMakeFeatureCommand(mainForm, mainForm->ToolsMenu, QStringLiteral("dxBarBtnSync"),
                                            QStringLiteral("&Synchronize"), false);
    dxBarBtnAutoSync = FindOrMakeFeatureCommand(mainForm, mainForm->ToolsMenu, QStringLiteral("dxBarBtnAutoSync"),
                                                QStringLiteral("&Auto Synchronize"), true);
    // The tree's context-menu command joins the menu the tree's owner builds.
    dxBarBtnSyncTable = FindOrMakeFeatureCommand(mainForm, nullptr, QStringLiteral("dxBarBtnSyncTable"),
                                                 QStringLiteral("S&ynchronize Table/View"), false);
    // The window's command set may have made them without hints.
    dxBarBtnSync->setToolTip(QStringLiteral("Synchronize"));
    dxBarBtnAutoSync->setToolTip(QStringLiteral("Auto Synchronize"));
    dxBarBtnSyncTable->setToolTip(QStringLiteral("Synchronize Table/View"));
    // Both synchronising commands carry the synchronise picture (the one the
    // linked-tables dialog's button shows); the style's own where the program
    // draws none.
    QIcon syncImage = ImageLists::mainImage(SyncImage);
    if (syncImage.isNull())
        syncImage = QApplication::style()->standardIcon(QStyle::SP_BrowserReload);
    dxBarBtnSync->setIcon(syncImage);
    dxBarBtnSyncTable->setIcon(syncImage);
    QObject::connect(dxBarBtnSync, &QAction::triggered, form(), [this] { dxBarBtnSyncClick(); });
    QObject::connect(dxBarBtnAutoSync, &QAction::triggered, form(), [this] { dxBarBtnAutoSyncClick(); });
    QObject::connect(dxBarBtnSyncTable, &QAction::triggered, form(),
                     [this] { dxBarBtnSyncTableClick(dxBarBtnSyncTable); });
}

// ---------------------------------------------------------------- type check

bool Synchronization::DatabaseTypeChanged(const QString& PageKind, const QString& StoredType,
                                          const QString& StoredConnStr)
{
    if (PageKind.compare(StoredType, Qt::CaseInsensitive) == 0)
        return false;
    if (StoredType == QLatin1String("ACCESS"))
        return PageKind != QLatin1String("Microsoft Access");
    if (StoredType == QLatin1String("CONNECTIONSTRING"))
        return !connectionStringFits(PageKind, StoredConnStr);
    const QString sqlServer = QStringLiteral("Microsoft SQL Server");
    // A project without a stored type names no kind at all, so it is no
    // SQL Server database either (an empty text is found in every text).
    const bool nearSqlServer = !StoredType.isEmpty()
                            && (sqlServer.contains(StoredType, Qt::CaseInsensitive)
                                || StoredType.contains(sqlServer, Qt::CaseInsensitive));
    return !(PageKind == sqlServer && nearSqlServer);
}

// ---------------------------------------------------------------- whole project

void Synchronization::dxBarBtnSyncClick()
{
    if (ProjectName.isEmpty() || !ModelRoot || ModelRoot->Get_DatabaseCount() == 0)
        return;
    CommandBusy busy(dxBarBtnSync);
    QCoreApplication::processEvents();
    const _KWDDatabasePtr database = mainDatabase();
    if (!database)
        return;
    if (DatabaseTypeChanged(form()->cbDbType->currentText(), database->Get_DbType(), database->Get_DbConnStr())) {
        Dialogs::MessageDlg(
            QStringLiteral("Changing database type of a project is not allowed. Synchronization cancelled."),
            mtError, mbOK);
        return;
    }
    if (!form()->CheckConnectionInfo(true))
        return;
    const DatabaseWait wait;
    const int result = compareWithPageValues();
    const QString error = errorText().trimmed();
    if (wait.cancelled()) {
        // Given up by the user: nothing compared, nothing to tell.
    } else if (result > 0) {
        if (Dialogs::MessageDlg(
                QStringLiteral("The database has been altered. Do you want to synchronize this project with it?"),
                mtConfirmation, mbYes | mbNo)
            == mrYes) {
            const bool synchronized = SynchronizeDB(true);
            if (!wait.cancelled())
                reportSynchronization(synchronized);
        }
    } else if (result == 0) {
        if (error.isEmpty())
            Dialogs::MessageDlg(QStringLiteral("The database has not been altered."), mtInformation, mbOK);
        else
            Dialogs::MessageDlg(errorText(), mtError, mbOK);
    } else if (result == -1) {
        reportCompareFailure();
    }
    selectDatabaseNode();
}

// The page's values go into the project for the comparison, and stay there
// only when the comparison works: a mistyped value cannot break a working
// project.
int Synchronization::compareWithPageValues()
{
    TMainForm* mainForm = form();
    const _KWDDatabasePtr database = mainDatabase();
    const TConnectionInfo previous = storedConnection(database);
    const QString previousName = DatabaseName;
    const auto putBack = [&] {
        mainForm->StoreConnectionInfo(previous);
        storeServer(database, previous);
        DatabaseName = previousName;
    };
    mainForm->GetDatabaseDisplayName(DatabaseName);
    TConnectionInfo page;
    mainForm->GetConnectionInfo(page);
    // Built from what the page shows: the user's own, never asked about.
    ConnectionConsent::markOwn(page.dbConnStr.toString());
    mainForm->StoreConnectionInfo(page);
    storeServer(database, page);
    int result = -1;
    try {
        HourglassCursor hourglass;
        result = ModelRoot->CompareDatabase();
    } catch (...) {
        putBack();
        throw;
    }
    // Storing the old values back leaves the comparison's error text alone.
    if (result < 0 || !errorText().trimmed().isEmpty())
        putBack();
    return result;
}

void Synchronization::reportSynchronization(bool synchronized)
{
    if (synchronized) {
        const QString text = withWarning(SyncSucceeded, m_syncWarning);
        const TMsgDlgType kind = m_syncWarning.isEmpty() ? mtInformation : mtWarning;
        if (QFileInfo::exists(syncReportFile()))
            offerReport(text, kind);
        else
            Dialogs::MessageDlg(text, kind, mbOK);
        return;
    }
    reportCompareFailure();
}

void Synchronization::reportCompareFailure()
{
    const QString error = errorText().trimmed();
    if (error.isEmpty())
        return;
    if (QFileInfo::exists(syncReportFile()))
        offerReport(error, mtError);
    else
        Dialogs::MessageDlg(error, mtError, mbOK);
}

// The question to view the report comes only with a report to view.
void Synchronization::offerReport(const QString& text, TMsgDlgType kind)
{
    const QString path = syncReportFile();
    if (Dialogs::MessageDlg(text + QStringLiteral("\n\n") + ReportQuestion, kind, mbYes | mbNo) == mrYes)
        openReport(path);
}

bool Synchronization::SynchronizeDB(bool CheckLinkDb)
{
    QCoreApplication::processEvents();
    {
        HourglassCursor hourglass;
        ModelRoot->Synchronize(CheckLinkDb);
    }
    m_syncWarning = warningText();
    const bool synchronized = errorText().isEmpty();
    const _KWDDatabasePtr database = mainDatabase();
    // A failure in a linked database still leaves the main database brought
    // up to date, so the tree shows it.
    // The model names a main database without a variable of its own by the
    // one it is generated with.
    const QString mainVar = !database || database->Get_DbVar().isEmpty() ? MainDbVar : database->Get_DbVar();
    const bool mainUpdated = synchronized || (database && ModelRoot->Get_ErrorDbVar() != mainVar);
    if (mainUpdated) {
        const ObjectTree::ExpandedNodes expanded = form()->ExpandedTreeNodes();
        form()->BrowseData();
        form()->RestoreExpandedTreeNodes(expanded);
        // The current object may be one the database no longer has.
        form()->UpdateStatusBar(false);
    }
    return synchronized;
}

void Synchronization::selectDatabaseNode()
{
    QTreeWidget* tree = form()->TreeView1;
    if (QTreeWidgetItem* first = tree->topLevelItem(0))
        tree->setCurrentItem(first);
}

// ---------------------------------------------------------------- one object

void Synchronization::dxBarBtnSyncTableClick(QObject* Sender)
{
    QTreeWidgetItem* node = form()->TreeView1->currentItem();
    if (!node)
        return;
    if (ObjectTree::NodeLevel(node) == FieldLevel)
        node = node->parent();
    // The database and group nodes name no object.
    if (ObjectTree::NodeLevel(node) != ObjectLevel || !ModelRoot)
        return;
    const QString name = node->text(0);
    const DatabaseWait wait;
    if (Sender != dxBarBtnSyncTable) {
        synchronizeObject(name, node);
        return;
    }
    const int differences = ModelRoot->CompareTable(name);
    if (wait.cancelled())
        return;
    if (differences >= 1) {
        // A synchronisation the model refused is told as such, never as a success.
        const bool synchronized = synchronizeObject(name, node);
        if (wait.cancelled())
            return;
        if (!synchronized)
            Dialogs::MessageDlg(errorText(), mtError, mbOK);
        else
            Dialogs::MessageDlg(
                withWarning(QStringLiteral("The table '%1' has been successfully synchronized with the database.")
                                .arg(name),
                            m_syncWarning),
                m_syncWarning.isEmpty() ? mtInformation : mtWarning, mbOK);
        return;
    }
    const _KWDDatabasePtr database = mainDatabase();
    const _KWDTablePtr table = database ? database->Get_Table(QVariant(name)) : nullptr;
    const bool linked = ObjectTree::NodeGroupCaption(node) == QLatin1String("Linked Tables");
    if (linked && table && !table->Get_ErrorText().isEmpty()) {
        Dialogs::MessageDlg(table->Get_ErrorText(), mtError, mbOK);
        return;
    }
    // A comparison that could not be made says why, not that nothing changed.
    if (!errorText().trimmed().isEmpty()) {
        Dialogs::MessageDlg(errorText(), mtError, mbOK);
        return;
    }
    Dialogs::MessageDlg(QStringLiteral("The table '%1' has not been altered.").arg(name), mtInformation, mbOK);
}

// Whether the object is a linked table is the object's own matter, not the
// current object's: the two differ when the tree's selection moved without
// the model following.
bool Synchronization::synchronizeObject(const QString& name, QTreeWidgetItem* node)
{
    const _KWDDatabasePtr database = mainDatabase();
    const _KWDTablePtr table = database ? database->Get_Table(QVariant(name)) : nullptr;
    if (table && table->Get_TableType() == LinkTableType)
        ModelRoot->SynchronizeLinkTable(name);
    else
        ModelRoot->SynchronizeTable(name);
    form()->SetTreeView1Tag(2);
    m_syncWarning = warningText();
    const bool synchronized = errorText().isEmpty();
    if (m_objectRefresh)
        m_objectRefresh(node);
    return synchronized;
}

// ---------------------------------------------------------------- switch

void Synchronization::dxBarBtnAutoSyncClick()
{
    if (const _KWDProjectPtr p = project())
        p->Set_AutoSynchronize(dxBarBtnAutoSync->isChecked());
}
