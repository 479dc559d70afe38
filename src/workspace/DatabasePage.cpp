/*
 * Builds the Database page, moves values between its fields and the stored database, and composes
 * the connection string shown on it as a piece of quoted code text. Typed values go from
 * PageValues through ConnStringOf to one builder per kind; stored values come back through
 * ValuesOfStoredDatabase and showValues. setupDatabasePage has to run before the other page
 * methods, since it creates the widgets, connects them and registers the reader that DatabaseKinds
 * uses. showValues blocks the widgets' signals, so its caller must refresh the rows and the string
 * afterwards, which cbDbTypeChange does. m_shownKind remembers the kind last shown, so that a
 * change of type can tell a default port from a typed one.
 */
#include "workspace/DatabasePage.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/EventCallback.h"
#include "platform/MruList.h"
#include "platform/WholeNumberBox.h"
#include "workspace/ConnectionString.h"
#include "workspace/DatabaseKindNames.h"
#include "workspace/DatabasePortBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These are references, so the kind texts exist once, in DatabaseKindName, and the == tests here
// use the same text as other users of that header.
const QString& KindAccess = DatabaseKindName::Access;
const QString& KindMSSQL = DatabaseKindName::MSSQL;
const QString& KindMySQL = DatabaseKindName::MySQL;
const QString& KindPostgreSQL = DatabaseKindName::PostgreSQL;
const QString& KindOracle = DatabaseKindName::Oracle;
const QString& KindODBC = DatabaseKindName::ODBC;
// The mask has a fixed length, so the shown string does not give away how long the password is.
const QString MaskedPassword = QStringLiteral("********");
const QString PathHint = QStringLiteral("This path is relative to wwwroot.");

// Upper case of the letters a to z only.
QString upperAscii(QString text)
{
    // Accented and other non-ASCII letters stay as they are: café.mdb becomes CAFé.MDB.
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return text;
}

QString fileNamePart(const QString& path)
{
    // Both separators count, whichever comes last. Without one both searches give -1, and mid(0)
    // returns the whole text.
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString quoted(QString text)
{
    // Doubles inner quotes and adds the outer pair: a"b becomes "a""b".
    // DatabaseKinds::DequotedString undoes exactly this.
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A typed value that would end its pair early (a ";") or be read as an
// enclosure is enclosed, so that it reads back whole and can never add a key.
bool needsEnclosing(const QString& value)
{
    // An equals sign or a brace in the middle does not count: a=b stays bare, while a;b is
    // enclosed. This is a narrower test than DatabaseKinds::OdbcValue, which also encloses for
    // those characters.
    return value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('{'))
           || value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''));
}

// ODBC encloses in braces, "}" doubled inside.
QString odbcValue(const QString& value)
{
    if (!needsEnclosing(value))
        return value;
    return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

// The other providers enclose in double quotes, doubled inside.
QString providerValue(const QString& value)
{
    if (!needsEnclosing(value))
        return value;
    // The builders later pass the whole string through quoted, which doubles these quotes again: a
    // password a;b is "a;b" here and ""a;b"" in the finished text.
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString accessDataSource(const QString& path, const QString& name)
{
    // The file name stands in code text: a quote or backslash in it is
    // escaped like the path's; a value that would end its pair is enclosed.
    const QString escaped = DatabasePage::EscapeCodeString(path + name);
    // Ends the string literal that is open at this point, joins a function call and opens a new
    // literal. Path ~/data/ with shop.mdb and qv_Server.MapPath gives " +
    // qv_Server.MapPath("~/data/shop.mdb") + " for the caller to continue.
    auto call = [&](const char* function) {
        return QStringLiteral("\" + ") + QLatin1String(function) + QStringLiteral("(\"") + escaped
               + QStringLiteral("\") + \"");
    };
    if (path.isEmpty())
        return QStringLiteral("|DataDirectory|\\") + DatabasePage::EscapeCodeString(name);
    if (path.startsWith(QLatin1Char('~')))
        return call("qv_Server.MapPath");
    if (path.startsWith(QLatin1Char('.')))
        return call("qv_ServerMapPath");
    // Only a local path is written as a plain value, so only here can a semicolon need enclosing.
    // The enclosing comes before the escaping, because the quotes it adds must be escaped for the
    // code text as well.
    if (MainWindowCommands::IsLocalPath(path))
        return DatabasePage::EscapeCodeString(providerValue(path + name));
    // Other paths are joined to qv_AppRoot() when the code runs. The new literal stays open after
    // the file name, and accessConnString closes it.
    return QStringLiteral("\" + qv_AppRoot() + \"") + escaped;
}

QString accessConnString(const TDatabasePageValues& page, const QString& password)
{
    const QString file = page.FileName.trimmed();
    // The file extension picks the provider, ignoring case; a name that does not end in .accdb,
    // even an empty one, gets the Jet provider.
    const bool accdb = file.endsWith(QLatin1String(".ACCDB"), Qt::CaseInsensitive);
    QString s = QLatin1Char('"')
        + (accdb ? QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=")
                 : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source="));
    s += accessDataSource(MainWindowCommands::CleanPath(page.MapPath, QStringLiteral("/")), fileNamePart(file));
    // The test looks at the page's password, but the text written is the one passed in, which may
    // be the mask.
    if (!page.PWD.trimmed().isEmpty())
        s += QStringLiteral(";Jet OLEDB:Database Password=") + DatabasePage::EscapeCodeString(password);
    else if (accdb)
        s += QStringLiteral(";Persist Security Info=False;");
    // Closes the literal that was opened at the start. After a function call this leaves + "" at
    // the end, as in MapPath("~/data/shop.mdb") + "", and the removal below takes that off.
    s += QLatin1Char('"');
    // An empty string appended at the end says nothing.
    return s.remove(QStringLiteral(" + \"\""), Qt::CaseInsensitive);
}

QString sqlServerConnString(const TDatabasePageValues& page, const QString& password)
{
    QString source = page.Server.trimmed();
    // The port joins the server after a comma, db1,1433, which is the form valuesOfSqlServer
    // splits again.
    if (IsInteger(page.Port.trimmed()))
        source += QLatin1Char(',') + page.Port.trimmed();
    QString s = QStringLiteral("Provider=") + SqlServerProvider
        + QStringLiteral(";Persist Security Info=False;Data Source=") + providerValue(source);
    if (!page.DbName.trimmed().isEmpty())
        s += QStringLiteral(";Initial Catalog=") + providerValue(page.DbName.trimmed());
    // Without a username the string asks for the integrated login and leaves the password out.
    if (!page.UID.trimmed().isEmpty())
        s += QStringLiteral(";User Id=") + providerValue(page.UID.trimmed()) + QStringLiteral(";Password=")
            + providerValue(password.trimmed());
    else
        s += QStringLiteral(";Trusted_Connection=Yes");
    return quoted(s);
}

QString serverConnString(const TDatabasePageValues& page, const QString& password)
{
    // MySQL and PostgreSQL share this layout, and no key says which of the two it is.
    // valuesOfServer reads the same key names back, so a renamed key has to change in both.
    QString s = QStringLiteral("Server=") + providerValue(page.Server);
    if (IsInteger(page.Port.trimmed()))
        s += QStringLiteral(";Port=") + page.Port.trimmed();
    if (!page.DbName.isEmpty())
        s += QStringLiteral(";Database=") + providerValue(page.DbName);
    s += QStringLiteral(";Uid=") + providerValue(page.UID) + QStringLiteral(";Pwd=") + providerValue(password);
    return quoted(s);
}

QString oracleConnString(const TDatabasePageValues& page, const QString& password)
{
    QString source = page.OracleServiceName.trimmed();
    // A direct connection replaces the TNS name with a full descriptor, so no local name lookup is
    // needed. Server db1, a blank port and service orcl give HOST=db1, PORT=1521 and
    // SERVICE_NAME=orcl.
    if (page.OracleDirect) {
        const QString port = page.Port.trimmed().isEmpty() ? QStringLiteral("1521") : page.Port.trimmed();
        source = QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=") + page.Server.trimmed()
            + QStringLiteral(")(PORT=") + port + QStringLiteral("))(CONNECT_DATA=(SERVICE_NAME=") + source
            + QStringLiteral(")))");
    }
    return quoted(QStringLiteral("Data Source=") + providerValue(source) + QStringLiteral(";User Id=")
                  + providerValue(page.UID) + QStringLiteral(";Password=") + providerValue(password));
}

QString odbcConnString(const TDatabasePageValues& page, const QString& password)
{
    // An ODBC string encloses its values with braces, so it uses odbcValue where the other
    // builders use providerValue.
    return quoted(QStringLiteral("DSN=") + odbcValue(page.DSN) + QStringLiteral(";UID=") + odbcValue(page.UID)
                  + QStringLiteral(";PWD=") + odbcValue(password));
}

// The entry of Kinds with the text Kind (ignoring case); empty when absent.
QString offeredKind(const QStringList& kinds, const QString& kind)
{
    // Returns the list's own spelling rather than the argument, so that later == tests and the
    // combo box lookup match. An empty result makes showValues select no entry.
    for (const QString& k : kinds)
        if (k.compare(kind, Qt::CaseInsensitive) == 0)
            return k;
    return QString();
}

void valuesOfSqlServer(const QString& connStr, TDatabasePageValues& values)
{
    const QString source = DatabasePage::ConnStrValue(connStr, QStringLiteral("Data Source"));
    // Splits db1,1433 into server db1 and port 1433. Without a comma the port is emptied, so an
    // earlier port does not linger.
    const int comma = source.indexOf(QLatin1Char(','));
    values.Server = comma < 0 ? source : source.left(comma);
    values.Port = comma < 0 ? QString() : source.mid(comma + 1);
    values.UID = DatabasePage::ConnStrValue(connStr, QStringLiteral("User Id"));
    values.PWD = DatabasePage::ConnStrValue(connStr, QStringLiteral("Password"));
    values.DbName = DatabasePage::ConnStrValue(connStr, QStringLiteral("Initial Catalog"));
}

void valuesOfServer(const QString& connStr, TDatabasePageValues& values)
{
    values.Server = DatabasePage::ConnStrValue(connStr, QStringLiteral("Server"));
    values.Port = DatabasePage::ConnStrValue(connStr, QStringLiteral("Port"));
    values.UID = DatabasePage::ConnStrValue(connStr, QStringLiteral("Uid"));
    values.PWD = DatabasePage::ConnStrValue(connStr, QStringLiteral("Pwd"));
    values.DbName = DatabasePage::ConnStrValue(connStr, QStringLiteral("Database"));
}

void valuesOfOracle(const QString& connStr, const QString& schema, TDatabasePageValues& values)
{
    values.OracleServiceName = DatabasePage::ConnStrValue(connStr, QStringLiteral("Data Source"));
    values.UID = DatabasePage::ConnStrValue(connStr, QStringLiteral("User Id"));
    values.PWD = DatabasePage::ConnStrValue(connStr, QStringLiteral("Password"));
    // The string has no key for the schema, so it is taken from the stored database instead.
    values.Schema = schema;
}

bool hasExtraOptions(const QString& connStr)
{
    // The page has no fields for these options, so a string rebuilt from the page would lose them;
    // one that sets any of them is not taken over. A key with an empty value counts as absent.
    for (const char* key : {"charset", "OSAuthent", "Integrated Security", "Packet Size", "MarsConn", "Encrypt",
                            "AttachDbFilename", "Failover Partner", "Network Library"})
        if (!DatabasePage::ConnStrValue(connStr, QLatin1String(key)).isEmpty())
            return true;
    return false;
}

// A free connection string of a kind the page can show; false when none fits.
bool valuesOfFreeConnString(const QString& connStr, const QString& schema, const QStringList& kinds,
                            TDatabasePageValues& values)
{
    if (hasExtraOptions(connStr))
        return false;
    const QString provider = DatabasePage::ConnStrValue(connStr, QStringLiteral("Provider"));
    const QString driver = DatabasePage::ConnStrValue(connStr, QStringLiteral("Driver"));
    if (provider.contains(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive)
        || provider.contains(QLatin1String("SQLNCLI"), Qt::CaseInsensitive)) {
        values.DbType = offeredKind(kinds, KindMSSQL);
        valuesOfSqlServer(connStr, values);
        return true;
    }
    // The empty check matters because contains() is true for an empty text: with no MySQL driver
    // found, each string that gets this far would otherwise pass for MySQL.
    if (!MySQLOdbcDriver.isEmpty() && driver.contains(MySQLOdbcDriver, Qt::CaseInsensitive)
        && !offeredKind(kinds, KindMySQL).isEmpty()) {
        values.DbType = KindMySQL;
        valuesOfServer(connStr, values);
        return true;
    }
    if (provider.contains(QLatin1String("OraOLEDB"), Qt::CaseInsensitive) && !offeredKind(kinds, KindOracle).isEmpty()) {
        values.DbType = KindOracle;
        valuesOfOracle(connStr, schema, values);
        return true;
    }
    return false;
}

// The page's values for the model's database (see ValuesOfStoredDatabase).
bool valuesOfDatabase(const _KWDDatabase& db, const QStringList& kinds, TDatabasePageValues& values)
{
    // Needs ModelRoot to be set; both callers get here only after finding a database through it.
    // The setting is the one chkOracleDirectChange writes.
    const bool direct = TrueFalseToBool(ModelRoot->GetSetting(QStringLiteral("OracleDirect")).toString());
    return DatabasePage::ValuesOfStoredDatabase(db.Get_DbType(), db.Get_DbConnStr(), db.Get_DbName(), db.Get_DbUid(),
                                                db.Get_DbPwd(), db.Get_DbPath(), db.Get_DbPhyPath(),
                                                db.Get_DbSchema(), direct, kinds, values);
}

} // namespace

// The page owns the four histories through plain pointers. They are loaded here and deleted in the
// destructor, so a further list belongs in both loops as well as in the initialisers.
DatabasePage::DatabasePage()
    : MRUList3(new MruList(QStringLiteral("DbMRUList"), 10, Qt::CaseSensitive)),
      ServerMRUList(new MruList(QStringLiteral("ServerMRUList"), 10)),
      MRUList4(new MruList(QStringLiteral("ConnStrMRUList"), 10)),
      URLMRUList(new MruList(QStringLiteral("URLMRUList")))
{
    for (MruList* list : {MRUList3, ServerMRUList, MRUList4, URLMRUList})
        list->load();
}

DatabasePage::~DatabasePage()
{
    for (MruList* list : {MRUList3, ServerMRUList, MRUList4, URLMRUList})
        delete list;
}

// ---- rules -------------------------------------------------------------

QString DatabasePage::EscapeCodeString(const QString& S)
{
    QString result = S;
    // Backslashes must go first. The other way round, the backslash added before each quote would
    // itself be doubled. For example, a\b"c becomes a\\b\"c.
    result.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    result.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return result;
}

QString DatabasePage::ConnStringOf(const TDatabasePageValues& Page, bool MaskPassword)
{
    // An empty password stays empty even when masking is asked for, so the shown string still
    // tells whether one is set. The masked form is for display; DatabaseFields asks for the real
    // one.
    const QString password = MaskPassword && !Page.PWD.isEmpty() ? MaskedPassword : Page.PWD;
    const QString& kind = Page.DbType;
    if (kind == KindAccess)
        return accessConnString(Page, password);
    if (DatabaseKindName::IsMSSQL(kind))
        return sqlServerConnString(Page, password);
    if (kind == KindMySQL || kind == KindPostgreSQL)
        return serverConnString(Page, password);
    if (kind == KindOracle)
        return oracleConnString(Page, password);
    if (kind == KindODBC)
        return odbcConnString(Page, password);
    // An unknown kind, or none selected, gives an empty string.
    return QString();
}

QString DatabasePage::DisplayNameOf(const TDatabasePageValues& Page)
{
    // The display name of /data/shop.mdb is SHOP.MDB. Only Access and ODBC names are upper-cased;
    // a schema or database name is shown as typed.
    if (Page.DbType == KindAccess)
        return upperAscii(fileNamePart(Page.FileName));
    if (Page.DbType == KindOracle)
        return Page.Schema;
    if (Page.DbType == KindODBC)
        return upperAscii(Page.DSN);
    return Page.DbName;
}

QString DatabasePage::ConnStrValue(const QString& ConnStr, const QString& Key)
{
    // The same reading as the connection dialog's, so a braced value (a
    // password holding ";") reads back whole.
    return ConnectionString::Value(ConnStr, Key);
}

// Writes only the fields that belong to the stored kind and leaves the others as the caller passed
// them. A caller that wants nothing left over must pass empty values, as DatabaseFields does,
// while TabDatabaseShow starts from the page on purpose. A false result means the page cannot
// represent the database.
bool DatabasePage::ValuesOfStoredDatabase(const QString& TypeKey, const QString& ConnStr, const QString& DbName,
                                          const QString& DbUid, const QString& DbPwd, const QString& DbPath,
                                          const QString& DbPhyPath, const QString& DbSchema, bool OracleDirect,
                                          const QStringList& Kinds, TDatabasePageValues& Values)
{
    if (TypeKey == QLatin1String("ACCESS")) {
        Values.DbType = offeredKind(Kinds, KindAccess);
        Values.MapPath = DbPath;
        Values.FileName = DbPhyPath;
        Values.PWD = DbPwd;
    } else if (DatabaseKindName::IsMSSQL(TypeKey)) {
        Values.DbType = offeredKind(Kinds, KindMSSQL);
        valuesOfSqlServer(ConnStr, Values);
        // Only the plain SQL Server key takes over the stored schema; a longer one, such as with a
        // year after it, leaves Schema as passed.
        if (TypeKey.compare(KindMSSQL, Qt::CaseInsensitive) == 0)
            Values.Schema = DbSchema;
    } else if (TypeKey.compare(KindMySQL, Qt::CaseInsensitive) == 0
               || TypeKey.compare(KindPostgreSQL, Qt::CaseInsensitive) == 0) {
        Values.DbType = offeredKind(Kinds, TypeKey);
        valuesOfServer(ConnStr, Values);
        if (TypeKey.compare(KindPostgreSQL, Qt::CaseInsensitive) == 0)
            Values.Schema = DbSchema;
    } else if (TypeKey == KindODBC) {
        Values.DbType = offeredKind(Kinds, KindODBC);
        Values.DSN = DbName;
        Values.UID = DbUid;
        Values.PWD = DbPwd;
    } else if (TypeKey == KindOracle) {
        Values.DbType = offeredKind(Kinds, KindOracle);
        valuesOfOracle(ConnStr, DbSchema, Values);
        Values.OracleDirect = OracleDirect;
    } else if (TypeKey == QLatin1String("CONNECTIONSTRING")) {
        if (!valuesOfFreeConnString(ConnStr, DbSchema, Kinds, Values)) {
            // The kind is cleared so that the string is not shown under whichever type the caller
            // had before.
            Values.DbType.clear();
            return false;
        }
    } else {
        return false;
    }
    return true;
}

// ---- the page ------------------------------------------------------------

QWidget* DatabasePage::addRow(const QString& name, const QString& caption, QWidget* field, QWidget* button)
{
    // The row starts without a parent and is adopted when it is added to m_rows, so m_rows must
    // exist by then. Names must be unique, because a second insert under the same name replaces
    // the first and the earlier row could no longer be shown or hidden.
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, row);
    label->setMinimumWidth(140);
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field, 1);
    if (button)
        layout->addWidget(button);
    m_items.insert(name, row);
    m_captions.insert(name, label);
    m_rows->addWidget(row);
    return row;
}

QWidget* DatabasePage::layoutItem(const QString& name) const
{
    return m_items.value(name);
}

QLabel* DatabasePage::layoutCaption(const QString& name) const
{
    return m_captions.value(name);
}

void DatabasePage::showLayoutItem(const QString& name, bool visible)
{
    // An unknown name is ignored without notice, so a misspelt one shows up only as a row that
    // never changes.
    if (QWidget* item = m_items.value(name))
        item->setVisible(visible);
}

namespace {
template <class W>
W* named(W* widget, const char* name)
{
    // Returns the widget itself, so that creating, naming and storing it fit in one expression.
    widget->setObjectName(QLatin1String(name));
    return widget;
}
}

void DatabasePage::buildFields(QWidget* page)
{
    auto* group = named(new QWidget(page), "lcDataSource");
    // addRow appends to m_rows, so it is set before the first row, and the order of the calls
    // below is the order on the page. The page must already have a layout, since the group is
    // added to it at the end.
    m_rows = new QVBoxLayout(group);
    cbDbType = named(new QComboBox, "cbDbType");
    cbDbType->setMaxVisibleItems(10);
    addRow(QStringLiteral("lciDbType"), QStringLiteral("Database type"), cbDbType);
    buildFileFields();
    buildServerFields();
    buildLoginFields();
    buildResultFields();
    page->layout()->addWidget(group);
}

void DatabasePage::buildFileFields()
{
    FileOpenEdit = named(new DropDownComboBox, "FileOpenEdit");
    FileOpenEditButton = named(new QToolButton, "FileOpenEditButton");
    FileOpenEditButton->setText(QStringLiteral("..."));
    addRow(QStringLiteral("lciDbFile"), QStringLiteral("Database file"), FileOpenEdit, FileOpenEditButton);
    edMappath = named(new QLineEdit, "edMappath");
    // Without tracking, Qt sends mouse moves only while a button is held down, and the path hint
    // would not appear on plain hovering.
    edMappath->setMouseTracking(true);
    QLabel* hint = named(new QLabel(QStringLiteral("(relative to wwwroot)")), "lciDbPathHint");
    QWidget* pathRow = addRow(QStringLiteral("lciDbPath"), QStringLiteral("Database path"), edMappath, hint);
    // Registers the same row under a second name, the one cbDbTypeChange uses to show or hide it.
    m_items.insert(QStringLiteral("lcgDbPath"), pathRow);
}

void DatabasePage::buildServerFields()
{
    // cbDbTypeChange keeps this row hidden, yet the box's state is still used: it decides whether
    // server and port are shown for Oracle and which data source form is written.
    chkOracleDirect = named(new QCheckBox(QStringLiteral("Direct")), "chkOracleDirect");
    addRow(QStringLiteral("lciOracleDirect"), QStringLiteral("Connection method"), chkOracleDirect);
    chkURLConnect = named(new QCheckBox(QStringLiteral("URL")), "chkURLConnect");
    addRow(QStringLiteral("lciConnectMethod"), QString(), chkURLConnect);
    edConnectUrl = named(new DropDownComboBox, "edConnectUrl");
    btnTestURL = named(new QPushButton(QStringLiteral("Test")), "btnTestURL");
    addRow(QStringLiteral("lcgPHPURLConnect"), QStringLiteral("URL"), edConnectUrl, btnTestURL);
    cbDbServer = named(new DropDownComboBox, "cbDbServer");
    addRow(QStringLiteral("lciServer"), QStringLiteral("Server"), cbDbServer);
    edDbPort = named(new QLineEdit, "edDbPort");
    addRow(QStringLiteral("lciPort"), QStringLiteral("Port (if not default)"), edDbPort);
    edDSN = named(new DropDownComboBox, "edDSN");
    BtnODBC = named(new QToolButton, "BtnODBC");
    BtnODBC->setText(QStringLiteral("..."));
    addRow(QStringLiteral("lciDSN"), QStringLiteral("System DSN"), edDSN, BtnODBC);
    edOracleServiceName = named(new QLineEdit, "edOracleServiceName");
    addRow(QStringLiteral("lciOracleServiceName"), QStringLiteral("TNS name"), edOracleServiceName);
}

void DatabasePage::buildLoginFields()
{
    edUID = named(new QLineEdit, "edUID");
    addRow(QStringLiteral("lciUserId"), QStringLiteral("Username"), edUID);
    edPWD = named(new QLineEdit, "edPWD");
    edPWD->setEchoMode(QLineEdit::Password);
    addRow(QStringLiteral("lciPassword"), QStringLiteral("Password"), edPWD);
    cbDbName = named(new DropDownComboBox, "cbDbName");
    addRow(QStringLiteral("lciDbName"), QStringLiteral("Database"), cbDbName);
    cbSchema = named(new DropDownComboBox, "cbSchema");
    addRow(QStringLiteral("lciSchema"), QStringLiteral("Schema"), cbSchema);
}

void DatabasePage::buildResultFields()
{
    mmConnStr = named(new QPlainTextEdit, "mmConnStr");
    mmConnStr->setReadOnly(true);
    mmConnStr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmConnStr->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(window); }"));
    mmConnStr->setMaximumHeight(90);
    addRow(QStringLiteral("lciResultConnStr"), QString(), mmConnStr);
    chkDynamicLoad = named(new QCheckBox(QStringLiteral("Load tables dynamically")), "chkDynamicLoad");
    addRow(QStringLiteral("lciLoadTable"), QString(), chkDynamicLoad);
    BtnConnect = named(new QPushButton(QStringLiteral("Connect")), "BtnConnect");
    addRow(QStringLiteral("lciBtnConnect"), QString(), BtnConnect);
    // These rows carry no caption text, so the label is hidden to give the field the full width.
    // lciConnectMethod comes from buildServerFields, which must therefore have run first, or the
    // lookup would return null.
    for (const char* name : {"lciResultConnStr", "lciLoadTable", "lciBtnConnect", "lciConnectMethod"})
        m_captions.value(QLatin1String(name))->hide();
}

void DatabasePage::connectHandlers()
{
    TMainForm* f = form();
    // The widget is the connection's context object, so the connection ends together with the
    // widget.
    auto onChange = [this](DropDownComboBox* box) {
        QObject::connect(box, &QComboBox::editTextChanged, box, [this] { UpdateConnString(); });
    };
    // cbSchema is left out because no builder puts the schema into the connection string.
    for (DropDownComboBox* box : {FileOpenEdit, cbDbServer, edDSN, cbDbName})
        onChange(box);
    for (QLineEdit* edit : {edOracleServiceName, edUID, edPWD})
        QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { UpdateConnString(); });
    // A type picked by the user goes through cbDbTypeChosen, which may swap the port. Code that
    // fills the page calls cbDbTypeChange directly and leaves the port alone.
    QObject::connect(cbDbType, &QComboBox::currentIndexChanged, cbDbType, [this] { cbDbTypeChosen(); });
    m_portBox = DatabasePortBox::Attach(edDbPort, [this] { edDbPortChange(); });
    QObject::connect(edMappath, &QLineEdit::textChanged, edMappath, [this] { edMappathChange(); });
    QObject::connect(chkOracleDirect, &QCheckBox::toggled, chkOracleDirect, [this] { chkOracleDirectChange(); });
    QObject::connect(chkDynamicLoad, &QCheckBox::toggled, chkDynamicLoad, [this] { chkDynamicLoadChange(); });
    QObject::connect(chkURLConnect, &QCheckBox::toggled, chkURLConnect, [this] {
        showLayoutItem(QStringLiteral("lcgPHPURLConnect"), false);
    });
    QObject::connect(cbDbServer, &DropDownComboBox::dropDown, cbDbServer, [this] { cbDbServerDropDown(); });
    QObject::connect(FileOpenEdit, &DropDownComboBox::dropDown, FileOpenEdit, [this] { FileOpenEditDropDown(); });
    QObject::connect(edConnectUrl, &DropDownComboBox::dropDown, edConnectUrl,
                     [this] { edConnectUrl->setEntries(URLMRUList->items()); });
    QObject::connect(cbDbName, &DropDownComboBox::dropDown, cbDbName, [f] { f->cbDbNameDropDown(); });
    QObject::connect(cbSchema, &DropDownComboBox::dropDown, cbSchema, [f] { f->cbSchemaDropDown(); });
    QObject::connect(edDSN, &DropDownComboBox::dropDown, edDSN, [f] { f->edDSNDropDown(); });
    QObject::connect(BtnODBC, &QToolButton::clicked, BtnODBC, [f] { f->BtnODBCClick(); });
    QObject::connect(FileOpenEditButton, &QToolButton::clicked, FileOpenEditButton,
                     [f] { f->FileOpenEditButtonClick(); });
    QObject::connect(BtnConnect, &QPushButton::clicked, BtnConnect, [f] { f->BtnConnectClick(); });
    // The path hint shows while the mouse is over the field.
    new EventCallback(edMappath, QEvent::MouseMove, [this] { edMappathMouseMove(); });
}

void DatabasePage::setupDatabasePage(QWidget* tabDatabase)
{
    // The widgets must exist before the handlers are connected to them, and both must be done
    // before the closing cbDbTypeChange, which shows the right rows and writes the first string.
    buildFields(tabDatabase);
    connectHandlers();
    if (auto* layout = qobject_cast<QVBoxLayout*>(tabDatabase->layout()))
        layout->addStretch();
    // From here on DatabaseKinds reads real fields instead of empty ones. The lambda keeps a
    // pointer to this object, so the page must live as long as the reader is in use.
    form()->setDatabasePageReader([this] { return DatabaseFields(); });
    // Coming back to the page shows the connected database again.
    QTabWidget* pages = form()->PageControl2;
    QObject::connect(pages, &QTabWidget::currentChanged, tabDatabase, [this, pages, tabDatabase] {
        if (pages->currentWidget() == tabDatabase)
            TabDatabaseShow();
    });
    cbDbTypeChange();
}

QStringList DatabasePage::kinds() const
{
    QStringList result;
    for (int i = 0; i < cbDbType->count(); ++i)
        result << cbDbType->itemText(i);
    return result;
}

TDatabasePageValues DatabasePage::PageValues() const
{
    // Texts are taken as typed, with their blanks; the builders trim the ones where blanks should
    // not count.
    TDatabasePageValues v;
    v.DbType = cbDbType->currentText();
    v.FileName = FileOpenEdit->currentText();
    v.MapPath = edMappath->text();
    v.OracleDirect = chkOracleDirect->isChecked();
    v.Server = cbDbServer->currentText();
    v.Port = edDbPort->text();
    v.DSN = edDSN->currentText();
    v.OracleServiceName = edOracleServiceName->text();
    v.UID = edUID->text();
    v.PWD = edPWD->text();
    v.DbName = cbDbName->currentText();
    v.Schema = cbSchema->currentText();
    return v;
}

TDatabasePageFields DatabasePage::DatabaseFields() const
{
    TDatabasePageValues values = PageValues();
    QString connStr;
    const _KWDDatabasePtr db = ModelRoot && ModelRoot->Get_DatabaseCount() > 0 && ModelRoot->Get_Project()
        ? ModelRoot->Get_Project()->Get_Database()
        : nullptr;
    if (db) {
        // Unsaved edits on the page never stand for the connected database.
        const QStringList allKinds = {KindAccess, KindMSSQL, KindMySQL, KindPostgreSQL, KindOracle, KindODBC};
        // Emptied first because only the stored kind's own fields are written; otherwise typed
        // text would survive in the rest.
        values = TDatabasePageValues();
        valuesOfDatabase(*db, allKinds, values);
        connStr = db->Get_DbConnStr();
    } else {
        // Built with the real password, since this string is meant for connecting, and without the
        // outer quotes that the shown form has.
        connStr = DatabaseKinds::DequotedString(ConnStringOf(values, false));
    }
    TDatabasePageFields fields;
    fields.DbType = values.DbType;
    fields.FileName = values.FileName;
    fields.Server = values.Server;
    fields.Port = values.Port;
    fields.DbName = values.DbName;
    fields.UID = values.UID;
    fields.PWD = values.PWD;
    fields.OracleServiceName = values.OracleServiceName;
    // The DSN has no field of its own here, so for ODBC it reaches DatabaseKinds inside this
    // string, for example DSN=Shop;UID=u;PWD=p.
    fields.ConnStr = connStr;
    return fields;
}

void DatabasePage::GetDatabaseDisplayName(QString& Name) const
{
    Name = DisplayNameOf(PageValues());
}

void DatabasePage::UpdateConnString()
{
    TDatabasePageValues values = PageValues();
    // While the user corrects the port, the string shows the last one taken;
    // Connect checks the port as the box shows it.
    if (m_portBox)
        values.Port = m_portBox->Value();
    mmConnStr->setPlainText(ConnStringOf(values, true));
}

void DatabasePage::showValues(const TDatabasePageValues& values)
{
    // Without the blockers each setter would run its handler on a half-filled page: the path would
    // be written to the stored database and the Oracle checkbox to the settings. The signals come
    // back when the blockers go out of scope, and nothing is replayed.
    const QSignalBlocker b1(cbDbType), b2(FileOpenEdit), b3(edMappath), b4(cbDbServer), b5(edDbPort), b6(edDSN),
        b7(edOracleServiceName), b8(edUID), b9(edPWD), b10(cbDbName), b11(cbSchema), b12(chkOracleDirect);
    // Index -1 selects nothing. It results from an empty kind and also from one the list does not
    // hold.
    cbDbType->setCurrentIndex(values.DbType.isEmpty() ? -1 : cbDbType->findText(values.DbType));
    FileOpenEdit->setEditText(values.FileName);
    edMappath->setText(values.MapPath);
    cbDbServer->setEditText(values.Server);
    edDbPort->setText(values.Port);
    edDSN->setEditText(values.DSN);
    edOracleServiceName->setText(values.OracleServiceName);
    edUID->setText(values.UID);
    edPWD->setText(values.PWD);
    cbDbName->setEditText(values.DbName);
    cbSchema->setEditText(values.Schema);
    chkOracleDirect->setChecked(values.OracleDirect);
}

void DatabasePage::TabDatabaseShow()
{
    TMainForm* f = form();
    const _KWDProjectPtr project = ModelRoot ? ModelRoot->Get_Project() : nullptr;
    const _KWDDatabasePtr db = ModelRoot && ModelRoot->Get_DatabaseCount() > 0 && project ? project->Get_Database()
                                                                                           : nullptr;
    if (db) {
        TDatabasePageValues values = PageValues();
        // A free connection string is shown even if it does not fit the page; its kind is then
        // empty and the step further down selects the first type.
        if (valuesOfDatabase(*db, kinds(), values) || db->Get_DbType() == QLatin1String("CONNECTIONSTRING")) {
            showValues(values);
            // Setting the checkbox in showValues sent no signal, so its handler is called by hand.
            if (values.DbType == KindOracle)
                chkOracleDirectChange();
        }
        UpdateConnString();
    } else if (!(ModelRoot && ModelRoot->Get_HasProject()) && !ProjectName.isEmpty()) {
        // The project is being closed (it still has its name): the next one
        // starts from an empty page of the same kind, with none of its
        // server, port, database or credentials. Without a project the page
        // keeps what the user is typing for the next connect.
        TDatabasePageValues empty;
        empty.DbType = cbDbType->currentText();
        showValues(empty);
    }
    if (cbDbType->currentIndex() < 0 && cbDbType->count() > 0) {
        // The blocker keeps this automatic choice from running cbDbTypeChosen, which treats a
        // change as the user's and might replace the port.
        const QSignalBlocker blocker(cbDbType);
        cbDbType->setCurrentIndex(0);
    }
    // Runs whichever branch was taken, because the changes above were made with signals blocked
    // and the rows, caption and m_shownKind may still belong to the former kind.
    cbDbTypeChange();
    if (ModelRoot && ModelRoot->Get_HasProject() && project) {
        // Blocked so that showing the project's value does not write it straight back to the
        // project.
        const QSignalBlocker blocker(chkDynamicLoad);
        chkDynamicLoad->setChecked(project->Get_LoadTablesDynamically());
    }
    f->UpdateGenerateButton();
}

QString DatabasePage::DefaultPortOf(const QString& Kind)
{
    if (Kind == KindMySQL)
        return QStringLiteral("3306");
    if (Kind == KindPostgreSQL)
        return QStringLiteral("5432");
    if (Kind == KindMSSQL)
        return QStringLiteral("1433");
    if (Kind == KindOracle)
        return QStringLiteral("1521");
    // Access and ODBC have no port; cbDbTypeChosen reads the empty text as a sign to leave the
    // port alone.
    return QString();
}

void DatabasePage::cbDbTypeChosen()
{
    // A PostgreSQL port left under MySQL reaches a server that never
    // answers that kind's login. An empty port already means the kind's
    // default and stays empty, as the shown string has it.
    const QString kind = cbDbType->currentText();
    const QString port = edDbPort->text().trimmed();
    const QString newDefault = DefaultPortOf(kind);
    // Only the previous kind's default is replaced. Going from PostgreSQL to MySQL turns 5432 into
    // 3306, while a typed 5433 stays.
    if (!newDefault.isEmpty() && !port.isEmpty() && port == DefaultPortOf(m_shownKind))
        edDbPort->setText(newDefault);
    // Must come last, since it overwrites m_shownKind, which the comparison above still needs.
    cbDbTypeChange();
}

void DatabasePage::cbDbTypeChange()
{
    const QString kind = cbDbType->currentText();
    m_shownKind = kind;
    const bool access = kind == KindAccess;
    const bool mssql = kind == KindMSSQL;
    const bool server = mssql || kind == KindMySQL || kind == KindPostgreSQL;
    const bool oracle = kind == KindOracle;
    const bool odbc = kind == KindODBC;
    const bool direct = chkOracleDirect->isChecked();
    showLayoutItem(QStringLiteral("lciDbFile"), access);
    showLayoutItem(QStringLiteral("lcgDbPath"), access);
    // Oracle needs a server and port only for a direct connection; otherwise the TNS name covers
    // both.
    showLayoutItem(QStringLiteral("lciServer"), server || (oracle && direct));
    showLayoutItem(QStringLiteral("lciPort"), server || (oracle && direct));
    showLayoutItem(QStringLiteral("lciDSN"), odbc);
    showLayoutItem(QStringLiteral("lciOracleServiceName"), oracle);
    showLayoutItem(QStringLiteral("lciUserId"), server || oracle || odbc);
    showLayoutItem(QStringLiteral("lciPassword"), access || server || oracle || odbc);
    showLayoutItem(QStringLiteral("lciDbName"), server);
    // These are the kinds for which DatabaseLists::SchemaStatement has a statement.
    showLayoutItem(QStringLiteral("lciSchema"), mssql || kind == KindPostgreSQL || oracle);
    for (const char* name : {"lciOracleDirect", "lciConnectMethod", "lcgPHPURLConnect"})
        showLayoutItem(QLatin1String(name), false);
    // The caption is used without a null check, so the row must keep this exact name in
    // buildServerFields.
    m_captions.value(QStringLiteral("lciOracleServiceName"))
        ->setText(direct ? QStringLiteral("Service name") : QStringLiteral("TNS name"));
    // Comes after the rows are switched, because a field that is still hidden is not given the
    // focus.
    focusFirstField(kind);
    UpdateConnString();
}

void DatabasePage::focusFirstField(const QString& kind)
{
    const TMainForm* f = form();
    // While another window is active the focus stays where it is.
    if (!f->isActiveWindow())
        return;
    // The casts give the branches one common type, which the conditional operator needs as the
    // fields are of different widget classes.
    QWidget* first = kind == KindAccess ? static_cast<QWidget*>(FileOpenEdit)
        : kind == KindMSSQL || kind == KindMySQL || kind == KindPostgreSQL ? static_cast<QWidget*>(cbDbServer)
        : kind == KindOracle ? static_cast<QWidget*>(edOracleServiceName)
        : kind == KindODBC ? static_cast<QWidget*>(edDSN)
                           : nullptr;
    // isVisible() is also false while a parent is hidden, so nothing gets the focus when another
    // tab is in front.
    if (first && first->isVisible() && first->isEnabled())
        first->setFocus();
}

// Each port the box takes (DatabasePortBox) shows in the string at once.
void DatabasePage::edDbPortChange()
{
    UpdateConnString();
}

void DatabasePage::edMappathChange()
{
    // The string is refreshed even without a database; the rest writes each edit straight into the
    // stored database, with no separate save step.
    UpdateConnString();
    if (!ModelRoot || ModelRoot->Get_DatabaseCount() <= 0)
        return;
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    if (const _KWDDatabasePtr db = project ? project->Get_Database() : nullptr)
        db->Set_DbPath(MainWindowCommands::CleanPath(edMappath->text(), QStringLiteral("\\")));
}

void DatabasePage::chkOracleDirectChange()
{
    // Toggling the box under another kind must not change the stored Oracle setting.
    if (cbDbType->currentText() != KindOracle)
        return;
    const bool direct = chkOracleDirect->isChecked();
    // Stored as 1 or 0 and read back by valuesOfDatabase when the page is shown again.
    if (ModelRoot)
        ModelRoot->SetSetting(QStringLiteral("OracleDirect"), direct ? 1 : 0);
    showLayoutItem(QStringLiteral("lciServer"), direct);
    showLayoutItem(QStringLiteral("lciPort"), direct);
    m_captions.value(QStringLiteral("lciOracleServiceName"))
        ->setText(direct ? QStringLiteral("Service name") : QStringLiteral("TNS name"));
    UpdateConnString();
}

void DatabasePage::chkDynamicLoadChange()
{
    // Without an open project there is nowhere to keep the choice, and TabDatabaseShow sets the
    // box from the project once there is one.
    if (!ModelRoot || !ModelRoot->Get_HasProject())
        return;
    if (const _KWDProjectPtr project = ModelRoot->Get_Project())
        project->Set_LoadTablesDynamically(chkDynamicLoad->isChecked());
}

void DatabasePage::cbDbServerDropDown()
{
    // Read afresh: the connection dialog adds to the same history.
    ServerMRUList->load();
    QStringList entries = ServerMRUList->items();
    // localhost is offered even with an empty history. It goes last, and only if the history does
    // not already hold it in some letter case.
    if (!entries.contains(QStringLiteral("localhost"), Qt::CaseInsensitive))
        entries << QStringLiteral("localhost");
    cbDbServer->setEntries(entries);
}

void DatabasePage::FileOpenEditDropDown()
{
    // Read afresh, like the server list: another running copy adds to it too.
    MRUList3->load();
    FileOpenEdit->setEntries(MRUList3->items());
}

void DatabasePage::edMappathMouseMove()
{
    form()->ShowStatusHint(edMappath, PathHint);
}
