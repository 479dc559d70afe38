/*
 * Fills the Database page's drop-down lists when they are opened and finds out whether SQL Server
 * and Oracle connections are possible on this machine. The two detection functions accept a
 * registered ODBC driver only when its library file exists, and HasSqlNativeClient also sets the
 * shared SqlServerProvider that connection strings use later. The database and schema lists follow
 * one path: check the connection fields, empty the box, read from the server under an hourglass,
 * then fill the box or show the error. The static functions turn a kind and its fields into the
 * port, statement or server text for those reads and need no window.
 */
#include "workspace/DatabaseLists.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/FileDialogs.h"
#include "platform/OdbcDataSources.h"
#include "platform/OdbcInfo.h"
#include "platform/Shell.h"
#include "workspace/DatabaseKindNames.h"
#include "workspace/DatabaseKinds.h"
#include "workspace/DatabaseWait.h"
#include "workspace/EDatabaseError.h"
#include "workspace/dmUniDac.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace {

bool driverFileExists(const QString& driverName)
{
    QString driver;
    // The registration's "Driver" value is the library's path. An entry left behind after its
    // library was removed therefore counts as not installed.
    ReadLocalMachineString(QStringLiteral("SOFTWARE\\ODBC\\ODBCINST.INI\\") + driverName, QStringLiteral("Driver"), driver);
    return !driver.isEmpty() && QFileInfo(driver).isFile();
}

// The registered driver named by one of the words whose library exists,
// read afresh from the driver list; empty when there is none.
QString installedDriverNamed(const QStringList& words)
{
    QStringList installed;
    // Entries without a library are dropped before chooseDriver sees the list; otherwise it could
    // settle on a dead entry while a working one stands beside it.
    for (const QString& name : OdbcDataSources::iniSections(OdbcDataSources::driversIniFile()))
        if (driverFileExists(name))
            installed << name;
    return OdbcInfo::chooseDriver(installed, words);
}

// The hourglass for a scope, restored however it ends.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. A copy of this
    // object would restore twice, which is why copying is deleted.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

bool DatabaseLists::HasSqlNativeClient()
{
    const struct { const char* driver; const char* provider; } clients[] = {
        {"SQL Server Native Client 11.0", "SQLNCLI11"},
        {"SQL Server Native Client 10.0", "SQLNCLI10"},
    };
    // Version 11.0 is tried first and wins when both are installed. The stored value is the
    // provider code, for example SQLNCLI11, which DatabaseKinds::SqlServerDriverName turns back
    // into the driver name.
    for (const auto& client : clients) {
        if (driverFileExists(QString::fromLatin1(client.driver))) {
            SqlServerProvider = QString::fromLatin1(client.provider);
            return true;
        }
    }
    // Where no native client exists (any Linux machine), an installed SQL
    // Server ODBC driver serves, and the connections name that driver.
    const QString odbcDriver = installedDriverNamed(DatabaseKinds::SqlServerDriverWords());
    if (!odbcDriver.isEmpty()) {
        SqlServerProvider = odbcDriver;
        return true;
    }
    // SqlServerProvider keeps its earlier value when nothing is found.
    return false;
}

bool DatabaseLists::HasOracleHome()
{
    const QString home = qEnvironmentVariable("ORACLE_HOME");
    if (!home.isEmpty() && QFileInfo(home).isDir())
        return true;
    // Without a client home, an installed Oracle ODBC driver serves.
    return !installedDriverNamed({QStringLiteral("Oracle")}).isEmpty();
}

void DatabaseLists::DatabaseListKind(const QString& Kind, const QString& Port, QString& ListKind, QString& ListPort)
{
    const QString port = Port.trimmed();
    auto orDefault = [&](const char* fallback) { return port.isEmpty() ? QString::fromLatin1(fallback) : port; };
    // Both outputs start empty, so a kind without a branch below returns two empty texts. MySQL
    // with a blank port gives 3306, and a typed " 3307 " gives 3307; Oracle gets no default and
    // may return an empty port.
    ListKind.clear();
    ListPort.clear();
    if (Kind == QLatin1String("MySQL"))
        ListKind = Kind, ListPort = orDefault("3306");
    else if (Kind == QLatin1String("PostgreSQL"))
        ListKind = Kind, ListPort = orDefault("5432");
    else if (Kind == QLatin1String("Oracle"))
        ListKind = Kind, ListPort = port;
    else if (Kind == QLatin1String("Microsoft SQL Server"))
        ListKind = QStringLiteral("SQL Server"), ListPort = orDefault("1433");
}

QString DatabaseLists::SchemaStatement(const QString& Kind)
{
    if (DatabaseKindName::IsMSSQL(Kind))
        // "_" alone would match any character and hide user schemas such as
        // dbsales; only the fixed database roles (db_owner, ...) go.
        return QStringLiteral("SELECT name FROM sys.schemas WHERE name NOT IN ('INFORMATION_SCHEMA', 'sys') "
                              "AND name NOT LIKE 'db[_]%' ORDER BY name");
    if (Kind == QLatin1String("PostgreSQL"))
        return QStringLiteral("SELECT n.nspname FROM pg_namespace n WHERE n.nspname <> 'information_schema' and "
                              "n.nspname !~ E'^pg_' ORDER BY n.nspname");
    // In Oracle each user owns a schema of the same name, so the list of users serves as the list
    // of schemas.
    if (Kind == QLatin1String("Oracle"))
        return QStringLiteral("SELECT USERNAME FROM SYS.ALL_USERS WHERE USERNAME NOT IN "
                              "('SYS','SYSTEM','DBSNMP','OUTLN') ORDER BY 1");
    return QString();
}

QString DatabaseLists::OracleServer(bool Direct, const QString& Server, const QString& Port, const QString& ServiceName)
{
    const QString service = ServiceName.trimmed();
    if (!Direct)
        return service;
    const QString port = Port.trimmed().isEmpty() ? QStringLiteral("1521") : Port.trimmed();
    // A service already marked "sid=" or "sn=" is kept, and any other gets "sn=". Server db1 with
    // a blank port and service orcl gives db1:1521:sn=orcl, while sid=XE gives db1:1521:sid=XE.
    // The prefix test is case-sensitive.
    const bool named = service.startsWith(QLatin1String("sid=")) || service.startsWith(QLatin1String("sn="));
    return Server + QLatin1Char(':') + port + QLatin1Char(':') + (named ? service : QStringLiteral("sn=") + service);
}

void DatabaseLists::cbDbNameDropDown()
{
    TMainForm* f = form();
    if (!ModelRoot || !f->CheckConnectionInfo(false))
        return;
    f->cbDbName->clear();
    f->cbDbName->setEditText(QString());
    QString kind, port;
    DatabaseListKind(f->cbDbType->currentText(), f->edDbPort->text(), kind, port);
    QString list;
    {
        // The inner block ends the hourglass and the wait before an error dialog can open below.
        const WaitCursor wait;
        const DatabaseWait databaseWait;
        list = ModelRoot->GetDatabaseList(kind, f->cbDbServer->currentText().trimmed(), port,
                                          f->edUID->text().trimmed(), f->edPWD->text().trimmed(), QString(),
                                          QString(), QString(), QString());
        // A cancelled read leaves the box empty and shows no error.
        if (databaseWait.cancelled())
            return;
    }
    const QString error = ModelRoot->Get_Project()->Get_ErrorText();
    if (!error.isEmpty()) {
        Dialogs::ShowError(error);
        return;
    }
    f->cbDbName->setEntries(list.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts));
}

void DatabaseLists::cbSchemaDropDown()
{
    TMainForm* f = form();
    if (!f->CheckConnectionInfo(false))
        return;
    const QString kind = f->cbDbType->currentText();
    const QString statement = SchemaStatement(kind);
    // Leaving before the box is emptied keeps a typed schema when the kind has no schema list, as
    // with MySQL.
    if (statement.isEmpty())
        return;
    const bool oracle = kind == QLatin1String("Oracle");
    const QString provider = DatabaseKindName::IsMSSQL(kind) ? QStringLiteral("SQL Server") : kind;
    const QString server = oracle ? OracleServer(f->chkOracleDirect->isChecked(), f->cbDbServer->currentText(),
                                                 f->edDbPort->text(), f->edOracleServiceName->text())
                                  : f->cbDbServer->currentText();
    // For a direct Oracle connection the port is already part of the server text, so it is not
    // passed a second time.
    const QString port = oracle ? QString() : f->edDbPort->text();
    const QString database = oracle ? QString() : f->cbDbName->currentText();
    // Widget texts are copied here, before the background read starts, because Qt widgets may be
    // used only from the GUI thread.
    const QString user = f->edUID->text();
    const QString password = f->edPWD->text();
    f->cbSchema->clear();
    f->cbSchema->setEditText(QString());
    // Read on a connection of its own in the background.
    auto schemas = std::make_shared<QStringList>();
    QString error;
    try {
        const WaitCursor wait;
        // The lambda holds copies of the texts and a share of the list, so the list lives as long
        // as the lambda does, even if this function has returned. A false result leaves the box
        // empty.
        if (!DatabaseWait::run([=] {
                TdmUniDac::ReadColumn(*schemas, provider, server, port, user, password, database, statement,
                                      oracle ? QStringLiteral("USERNAME") : QString());
            }))
            return;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // What was read before a failure stays.
    f->cbSchema->setEntries(*schemas);
    if (!error.isEmpty())
        Dialogs::ShowError(error);
}

void DatabaseLists::edDSNDropDown()
{
    TMainForm* f = form();
    QStringList names;
    QString error;
    // The user's data sources too (the ODBC button edits their file); what is typed stays.
    if (!OdbcDataSources::dataSources(names, error)) {
        Dialogs::ShowError(error);
        return;
    }
    f->edDSN->setEntries(names);
}

void DatabaseLists::BtnODBCClick()
{
    // The data sources are kept in a text file here; the user edits it. A
    // desktop without an editor for it is told, with the file's path.
    const QString file = OdbcDataSources::userIniFile();
    // An empty file is created first so that the editor has something to open. The QFile closes at
    // the end of the block, before the file is handed over.
    if (!QFileInfo::exists(file)) {
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly))
            return;
    }
    Shell::OpenOrTell(file);
}

void DatabaseLists::FileOpenEditButtonClick()
{
    TMainForm* f = form();
    // The filter is a member, so the Access filter stays in use for later calls; until it is first
    // set, the dialog lists all files.
    if (f->cbDbType->currentText() == QLatin1String("Microsoft Access"))
        m_openFilter = QStringLiteral("Microsoft Access Database (*.mdb *.accdb *.MDB *.ACCDB)");
    const QString current = f->FileOpenEdit->currentText();
    QString folder;
    // The dialog starts in the current file's folder only if that folder exists; otherwise it is
    // given an empty folder.
    if (!current.isEmpty() && QFileInfo(current).absoluteDir().exists())
        folder = QFileInfo(current).absolutePath();
    const QString chosen = FileDialogs::OpenFile(f, QStringLiteral("Open"), folder,
                                                 m_openFilter.isEmpty() ? QStringLiteral("All Files (*)") : m_openFilter);
    // An empty result keeps the typed path. Setting a new one fires the edit's change signal,
    // which rebuilds the shown connection string.
    if (!chosen.isEmpty())
        f->FileOpenEdit->setEditText(chosen);
}
