/*
 * Lets the user describe one database connection and stores it in the project as a linked
 * database. The kind chosen in cbDbType steers the rest: which rows show, which checks apply and
 * how the boxes become a connection string. SetConnectionInfo takes a stored link apart into the
 * boxes, and GetConnectionInfo gathers them again for SaveLinkDatabase, which hands them to the
 * model. Db links the two ends: when it is null, Connect adds a new link, otherwise it updates
 * that one. The kinds must be in the box before SetConnectionInfo runs, because a kind that is not
 * offered cannot be selected.
 */
#include "workspace/frmDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/EModelError.h"
#include "model/KWD.h"
#include "model/KWDDatabases.h"
#include "model/KWDLinkDatabase.h"
#include "model/KWDProject.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/FileDialogs.h"
#include "platform/HourglassCursor.h"
#include "platform/OdbcDataSources.h"
#include "platform/OdbcInfo.h"
#include "platform/Shell.h"
#include "workspace/ConnectionConsent.h"
#include "workspace/ConnectionString.h"
#include "workspace/DatabaseKindNames.h"
#include "workspace/DatabasePortBox.h"
#include "workspace/DatabaseKinds.h"
#include "workspace/DatabaseLists.h"
#include "workspace/EDatabaseError.h"
#include "workspace/DatabaseWait.h"
#include "workspace/dmUniDac.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

// This is the text shown in the kind box and compared with DbTypeText. The kind stored in the
// project is "CONNECTIONSTRING", so the two must not be mixed up.
const QString TfrmDatabase::ConnectionStringType = QStringLiteral("Connection String");

namespace {

// Blanks count as empty, so a box holding only spaces fails the same checks as an untouched one.
bool isEmptyText(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A blank port gives the default and a typed one is trimmed: with "3306" as the default, "  "
// gives "3306" and " 3307 " gives "3307".
QString portOrDefault(const QString& port, const char* defaultPort)
{
    return isEmptyText(port) ? QString::fromLatin1(defaultPort) : port.trimmed();
}

// The file name of a path written with either kind of separator.
QString fileNameOf(const QString& path)
{
    // lastIndexOf gives -1 for a separator that does not occur, so the larger value is the last
    // separator of either kind. In "C:\data\shop.mdb" that is 7 and the result is "shop.mdb";
    // without a separator -1 + 1 = 0 returns the whole text. A path that ends in a separator gives
    // an empty name.
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

// Letter case is ignored, so "DB1" and "db1" are one entry of a history.
bool listed(const MruList& list, const QString& item)
{
    return list.items().contains(item, Qt::CaseInsensitive);
}

void addToHistory(MruList& list, const QString& item)
{
    // On the list as stored, which the main window and other running copies add to too.
    list.update([&item](MruList& stored) {
        // An item that is already listed is not added again, so it keeps its place and spelling.
        // The test runs on the list passed in, not on the copy this dialog loaded earlier.
        if (item.isEmpty() || listed(stored, item))
            return false;
        stored.add(item);
        return true;
    });
}

// Null while there is no model, so callers have to allow for a missing project.
_KWDProjectPtr currentProject()
{
    return ModelRoot ? ModelRoot->Get_Project() : nullptr;
}

} // namespace

TfrmDatabase::TfrmDatabase(QWidget* parent)
    : QDialog(parent),
      MRUList3(QStringLiteral("frmDatabase.MRUList3"), 4),
      MRUList4(QStringLiteral("frmDatabase.MRUList4"), 4),
      ServerMRUList(QStringLiteral("ServerMRUList"), 10)
{
    setObjectName(QStringLiteral("frmDatabase"));
    setWindowTitle(QStringLiteral("Database Connection"));
    buildFields();
    setFixedSize(ScaleDpi(544), ScaleDpi(372));
    // This has to follow buildFields, because it fills cbDbType and shows or hides rows, and
    // neither exists before that call.
    SetDbTypes(DefaultDbTypes());
}

TfrmDatabase::~TfrmDatabase() = default;

// Creates every box once, for all kinds together; a change of kind later only shows or hides rows.
// Text typed for one kind therefore survives in its hidden box while another kind is selected.
void TfrmDatabase::buildFields()
{
    auto* outer = new QVBoxLayout(this);
    m_layout = new QFormLayout;
    outer->addLayout(m_layout);
    // The stretch takes up the height that hidden rows give back, which keeps the buttons at the
    // bottom of the fixed-size window.
    outer->addStretch();

    cbDbType = new QComboBox(this);
    cbDbType->setObjectName(QStringLiteral("cbDbType"));
    cbDbType->setMaxVisibleItems(10);
    FileOpenEdit = new DropDownComboBox(this);
    FileOpenEdit->setObjectName(QStringLiteral("FileOpenEdit"));
    FileOpenEditButton = new QToolButton(this);
    FileOpenEditButton->setText(QStringLiteral("..."));
    edMappath = new QLineEdit(this);
    edMappath->setObjectName(QStringLiteral("edMappath"));
    cbDbServer = new DropDownComboBox(this);
    cbDbServer->setObjectName(QStringLiteral("cbDbServer"));
    edDbPort = new QLineEdit(this);
    edDbPort->setObjectName(QStringLiteral("edDbPort"));
    edDSN = new DropDownComboBox(this);
    edDSN->setObjectName(QStringLiteral("edDSN"));
    edDSNButton = new QToolButton(this);
    edDSNButton->setText(QStringLiteral("..."));
    edDSNButton->setToolTip(QStringLiteral("Edit your data sources"));
    edOracleServiceName = new QLineEdit(this);
    edOracleServiceName->setObjectName(QStringLiteral("edOracleServiceName"));
    edUID = new QLineEdit(this);
    edUID->setObjectName(QStringLiteral("edUID"));
    edPWD = new QLineEdit(this);
    edPWD->setObjectName(QStringLiteral("edPWD"));
    edPWD->setEchoMode(QLineEdit::Password);
    cbDbName = new DropDownComboBox(this);
    cbDbName->setObjectName(QStringLiteral("cbDbName"));
    cbSchema = new DropDownComboBox(this);
    cbSchema->setObjectName(QStringLiteral("cbSchema"));
    edConnStr = new DropDownComboBox(this);
    edConnStr->setObjectName(QStringLiteral("edConnStr"));
    edConnStrButton = new QToolButton(this);
    edConnStrButton->setText(QStringLiteral("..."));
    edConnStrButton->setToolTip(QStringLiteral("Start from an installed driver"));

    addItem(QStringLiteral("Database type"), cbDbType);
    addItem(QStringLiteral("Database file"), withButton(FileOpenEdit, FileOpenEditButton));
    addItem(QStringLiteral("Database path\n(relative to application root)"), edMappath);
    addItem(QStringLiteral("Server"), cbDbServer);
    addItem(QStringLiteral("Port (if not default)"), edDbPort);
    addItem(QStringLiteral("System DSN"), withButton(edDSN, edDSNButton));
    addItem(QStringLiteral("Service name"), edOracleServiceName);
    addItem(QStringLiteral("Username"), edUID);
    addItem(QStringLiteral("Password"), edPWD);
    addItem(QStringLiteral("Database"), cbDbName);
    addItem(QStringLiteral("Schema"), cbSchema);
    addItem(QStringLiteral("Connection string"), withButton(edConnStr, edConnStrButton));

    DlgBtns = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    DlgBtns->setObjectName(QStringLiteral("DlgBtns"));
    // Only the caption changes. The button is still the standard Ok button, and the other methods
    // find it by that role.
    DlgBtns->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Connect"));
    outer->addWidget(DlgBtns);

    connect(cbDbType, &QComboBox::currentIndexChanged, this, [this] { cbDbTypeChange(); });
    DatabasePortBox::Attach(edDbPort);
    connect(FileOpenEdit, &DropDownComboBox::dropDown, this, [this] { FileOpenEditDropDown(); });
    connect(edConnStr, &DropDownComboBox::dropDown, this, [this] { edConnStrDropDown(); });
    connect(cbDbServer, &DropDownComboBox::dropDown, this, [this] { cbDbServerDropDown(); });
    connect(edDSN, &DropDownComboBox::dropDown, this, [this] { edDSNDropDown(); });
    connect(cbDbName, &DropDownComboBox::dropDown, this, [this] { cbDbNameDropDown(); });
    connect(cbSchema, &DropDownComboBox::dropDown, this, [this] { cbSchemaDropDown(); });
    connect(FileOpenEditButton, &QToolButton::clicked, this, [this] { FileOpenEditButtonClick(); });
    connect(edDSNButton, &QToolButton::clicked, this, [this] { edDSNButtonClick(); });
    connect(edConnStrButton, &QToolButton::clicked, this, [this] { edConnStrButtonClick(); });
    // The click is connected instead of the box's accepted signal to QDialog::accept, so the
    // dialog closes only after DlgBtnsOKClick has checked and saved the input.
    connect(DlgBtns->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] { DlgBtnsOKClick(); });
    connect(DlgBtns, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Adding the box to the row's layout makes the holder its parent. setItemVisible relies on this to
// tell a box with a button from one that sits in the form directly.
QWidget* TfrmDatabase::withButton(QWidget* box, QToolButton* button)
{
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 1);
    row->addWidget(button);
    // Focus given to the holder goes on to the box, so the row behaves like one without a button.
    holder->setFocusProxy(box);
    return holder;
}

void TfrmDatabase::addItem(const QString& caption, QWidget* field)
{
    m_layout->addRow(caption, field);
}

void TfrmDatabase::setItemVisible(QWidget* field, bool visible)
{
    // A box with a button beside it sits in a holder row.
    QWidget* row = field->parentWidget() != this ? field->parentWidget() : field;
    // The layout knows a row only by the widget that addItem was given, which is the holder for
    // boxes with a button. The caption is hidden together with its field.
    m_layout->setRowVisible(row, visible);
}

QStringList TfrmDatabase::DefaultDbTypes()
{
    // The main window's list wins whenever it has entries, so both places offer the same kinds in
    // the same order.
    if (MainForm && MainForm->cbDbType && MainForm->cbDbType->count() > 0) {
        QStringList types;
        for (int i = 0; i < MainForm->cbDbType->count(); ++i)
            types << MainForm->cbDbType->itemText(i);
        return types;
    }
    // Without that list, Access, MySQL, PostgreSQL and ODBC are offered in any case. SQL Server
    // needs a provider name, which BuildConnStr writes into the string, and Oracle needs an Oracle
    // home.
    QStringList types{DatabaseKindName::Access};
    if (!SqlServerProvider.isEmpty())
        types << DatabaseKindName::MSSQL;
    types << DatabaseKindName::MySQL << DatabaseKindName::PostgreSQL;
    if (DatabaseLists::HasOracleHome())
        types << DatabaseKindName::Oracle;
    types << DatabaseKindName::ODBC;
    return types;
}

void TfrmDatabase::SetDbTypes(const QStringList& types)
{
    // Clearing and refilling would signal changes of kind halfway through, so signals are held
    // back and the rows are brought up to date once at the end.
    const QSignalBlocker blocker(cbDbType);
    cbDbType->clear();
    cbDbType->addItems(types);
    // An empty list leaves nothing selected. DbTypeText then gives an empty text, which CheckInput
    // refuses.
    cbDbType->setCurrentIndex(types.isEmpty() ? -1 : 0);
    ApplyFieldVisibility();
}

QString TfrmDatabase::DbTypeText() const
{
    return cbDbType->currentIndex() < 0 ? QString() : cbDbType->currentText();
}

// Field visibility and focus --------------------------------------------------------

void TfrmDatabase::ApplyFieldVisibility()
{
    // The rows shown must match what BuildConnStr and CheckInput read for the same kind. Access,
    // for example, shows a password but no username, because its connection string has room for
    // the password only. A connection string hides both, since it carries them itself.
    const QString type = DbTypeText();
    const bool access = type == DatabaseKindName::Access;
    const bool oracle = type == DatabaseKindName::Oracle;
    const bool odbc = type == DatabaseKindName::ODBC;
    const bool server = DatabaseKindName::IsServer(type);
    setItemVisible(FileOpenEdit, access);
    setItemVisible(edMappath, access);
    setItemVisible(edDSN, odbc);
    setItemVisible(edUID, odbc || server || oracle);
    setItemVisible(edPWD, type != ConnectionStringType);
    setItemVisible(edConnStr, type == ConnectionStringType);
    setItemVisible(cbDbServer, server);
    setItemVisible(edDbPort, server);
    setItemVisible(cbDbName, server);
    setItemVisible(edOracleServiceName, oracle);
    setItemVisible(cbSchema, oracle || type == DatabaseKindName::PostgreSQL || type == DatabaseKindName::MSSQL);
}

void TfrmDatabase::FocusFirstBox()
{
    const QString type = DbTypeText();
    QWidget* box = nullptr;
    if (type == DatabaseKindName::Access)
        box = FileOpenEdit;
    else if (DatabaseKindName::IsServer(type))
        box = cbDbServer;
    else if (type == DatabaseKindName::Oracle)
        box = edOracleServiceName;
    else if (type == DatabaseKindName::ODBC)
        box = edDSN;
    else if (type == ConnectionStringType)
        box = edConnStr;
    // setFocus is skipped for a box that is hidden or switched off, as the boxes are before the
    // dialog is shown.
    if (box && box->isVisible() && box->isEnabled())
        box->setFocus();
}

// Runs when the user picks a kind. Code that selects one blocks the signal and has to call
// ApplyFieldVisibility itself, as SetConnectionInfo does. Focus moves only while the dialog is the
// active window, so a change made in the background does not pull it in.
void TfrmDatabase::cbDbTypeChange()
{
    ApplyFieldVisibility();
    if (isActiveWindow())
        FocusFirstBox();
}

// Connection text -------------------------------------------------------------------

QString TfrmDatabase::BuildConnStr(bool IncludeDbName) const
{
    // Each kind has its own syntax: OLE DB keys for Access, SQL Server and Oracle, ODBC keys for
    // MySQL, PostgreSQL and data sources, and the typed text as it stands for a connection string.
    // IncludeDbName matters only to SQL Server, MySQL and PostgreSQL; the other kinds ignore it.
    const QString type = DbTypeText();
    const QString port = edDbPort->text().trimmed();
    // Text that is no integer is left out of the string, which then names no port at all.
    const bool portGiven = IsInteger(port);
    if (type == DatabaseKindName::Access) {
        // A file ending in .accdb, in any letter case, takes the ACE provider; any other name,
        // including one without a suffix, takes Jet.
        const QString file = FileOpenEdit->currentText();
        QString text = QFileInfo(file).suffix().compare(QLatin1String("ACCDB"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") + DatabaseKinds::OdbcValue(file)
            : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + DatabaseKinds::OdbcValue(file);
        if (!isEmptyText(edPWD->text()))
            text += QStringLiteral(";Jet OLEDB:Database Password=") + DatabaseKinds::OdbcValue(edPWD->text());
        return text;
    }
    if (DatabaseKindName::IsMSSQL(type)) {
        // SQL Server takes the port after a comma in Data Source. Server "db1", port "1435",
        // database "shop" and no username end in "Data Source=db1,1435;Initial
        // Catalog=shop;Trusted_Connection=Yes". FillSqlServerFields takes the same form apart
        // again.
        QString text = QStringLiteral("Provider=") + SqlServerProvider
            + QStringLiteral(";Persist Security Info=False;Data Source=") + cbDbServer->currentText().trimmed();
        if (portGiven)
            text += QLatin1Char(',') + port;
        if (IncludeDbName)
            text += QStringLiteral(";Initial Catalog=") + cbDbName->currentText().trimmed();
        // The username decides how to log in. With one, the string carries it and the password;
        // without one, the Windows account is used and a typed password is left out.
        if (!isEmptyText(edUID->text()))
            text += QStringLiteral(";User Id=") + edUID->text().trimmed() + QStringLiteral(";Password=")
                + edPWD->text().trimmed();
        else
            text += QStringLiteral(";Trusted_Connection=Yes");
        return text;
    }
    // The schema is no part of this string. GetConnectionInfo passes it on separately, and
    // FillOracleFields reads it back from the linked database.
    if (type == DatabaseKindName::Oracle)
        return QStringLiteral("Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=") + edOracleServiceName->text()
            + QStringLiteral(";User Id=") + edUID->text() + QStringLiteral(";Password=") + edPWD->text();
    if (type == DatabaseKindName::MySQL || type == DatabaseKindName::PostgreSQL) {
        // ODBC values that hold ";" or braces are enclosed, so a typed value
        // can never add attributes of its own.
        const bool mysql = type == DatabaseKindName::MySQL;
        QString text = QStringLiteral("Driver={") + (mysql ? MySQLOdbcDriver : PostgreSQLOdbcDriver)
            + QStringLiteral("};Server=") + DatabaseKinds::OdbcValue(cbDbServer->currentText());
        if (portGiven)
            text += QStringLiteral(";Port=") + port;
        if (mysql)
            text += QStringLiteral(";Option=16419;Stmt=");
        if (IncludeDbName)
            text += QStringLiteral(";Database=") + DatabaseKinds::OdbcValue(cbDbName->currentText());
        // FillMySQLFieldsFromConnStr reads these same keys back (Server, Port, Database, Uid,
        // Pwd), so a key renamed here has to be renamed there too.
        return text + QStringLiteral(";Uid=") + DatabaseKinds::OdbcValue(edUID->text()) + QStringLiteral(";Pwd=")
            + DatabaseKinds::OdbcValue(edPWD->text());
    }
    if (type == ConnectionStringType)
        return edConnStr->currentText();
    if (type == DatabaseKindName::ODBC)
        return QStringLiteral("DSN=") + DatabaseKinds::OdbcValue(edDSN->currentText()) + QStringLiteral(";UID=")
            + DatabaseKinds::OdbcValue(edUID->text()) + QStringLiteral(";PWD=") + DatabaseKinds::OdbcValue(edPWD->text());
    // Reached when no kind is selected.
    return QString();
}

QString TfrmDatabase::GetDatabaseName() const
{
    // The source of the name depends on the kind: the file name for Access, the schema for Oracle,
    // the data source for ODBC, a key of the string for a connection string and the database box
    // for the rest. The result can be empty, which DlgBtnsOKClick checks before saving.
    const QString type = DbTypeText();
    if (type == DatabaseKindName::Access)
        return fileNameOf(FileOpenEdit->currentText().trimmed());
    if (type == DatabaseKindName::Oracle)
        return cbSchema->currentText().trimmed();
    // A data source is listed in capitals, so "Sales" becomes "SALES". SetConnectionInfo fills the
    // DSN box from this stored name.
    if (type == DatabaseKindName::ODBC)
        return edDSN->currentText().trimmed().toUpper();
    if (type == ConnectionStringType)
        return ConnectionString::DatabaseName(edConnStr->currentText()).trimmed();
    return cbDbName->currentText().trimmed();
}

void TfrmDatabase::GetConnectionInfo(TConnectionInfo& Info) const
{
    const QString type = DbTypeText();
    // Starting from a fresh record keeps values the caller had in Info from mixing with those of
    // the boxes.
    Info = TConnectionInfo();
    // The id is not known from the boxes; SaveLinkDatabase takes it from Db.
    Info.dbID.clear();
    Info.dbName = GetDatabaseName();
    Info.dbUID = edUID->text();
    Info.dbPWD = edPWD->text();
    if (DatabaseKindName::IsServer(type)) {
        Info.dbType = type;
        Info.dbHost = cbDbServer->currentText().trimmed();
        Info.dbPort = edDbPort->text().trimmed();
    } else if (type == DatabaseKindName::Oracle) {
        Info.dbType = DatabaseKindName::Oracle;
        // Oracle has no server box, so its service name is stored as the host.
        Info.dbHost = edOracleServiceName->text().trimmed();
    } else if (type == DatabaseKindName::Access) {
        // The stored kind is not the text of the kind box. SetConnectionInfo compares with these
        // same spellings, so a change here would keep stored links from being recognised.
        Info.dbType = QStringLiteral("ACCESS");
    } else if (type == DatabaseKindName::ODBC) {
        Info.dbType = QStringLiteral("ODBC");
    } else if (type == ConnectionStringType) {
        Info.dbType = QStringLiteral("CONNECTIONSTRING");
    }
    // From here on the boxes are read whatever the kind is, including those whose rows are hidden.
    Info.dbPath = edMappath->text();
    Info.dbPhyPath = FileOpenEdit->currentText();
    Info.dbSchema = cbSchema->currentText();
    Info.dbConnStr = BuildConnStr(true);
    Info.dbUseServerMappath = false;
    Info.URL = QString();
    Info.Encoding = QString();
    Info.dbConnectMethod = QString();
    Info.dbSID = QString();
}

// Reads the string stored with the linked database, not what the boxes hold now. A link not yet
// added gives an empty text.
QString TfrmDatabase::ConnStrValue(const QString& Key) const
{
    return Db ? ConnectionString::Value(Db->Get_DbConnStr(), Key) : QString();
}

// This also looks at the stored string, so it is false while a new link is being entered.
bool TfrmDatabase::HasExtraConnKeys() const
{
    return Db && ConnectionString::HasExtraKeys(Db->Get_DbConnStr());
}

// Reading a linked database back -----------------------------------------------------

bool TfrmDatabase::SelectDbType(const QString& type)
{
    // MatchFixedString ignores letter case. When the kind is not offered, the selection stays as
    // it was and the result is false.
    const int index = cbDbType->findText(type, Qt::MatchFixedString);
    if (index < 0)
        return false;
    // With the signal blocked, rows and focus do not change while a link is still being read;
    // SetConnectionInfo updates the rows at its end.
    const QSignalBlocker blocker(cbDbType);
    cbDbType->setCurrentIndex(index);
    return true;
}

void TfrmDatabase::FillSqlServerFields(const QString& connStr)
{
    const ConnectionString c(connStr);
    const QString source = c.value(QStringLiteral("Data Source"));
    // "db1,1435" splits at position 3 into server "db1" and port "1435". Without a comma the whole
    // text is the server and the port box is emptied, so no earlier port stays behind.
    const int comma = source.indexOf(QLatin1Char(','));
    cbDbServer->setEditText(comma < 0 ? source : source.left(comma));
    edDbPort->setText(comma < 0 ? QString() : source.mid(comma + 1));
    edUID->setText(c.value(QStringLiteral("User Id")));
    edPWD->setText(c.value(QStringLiteral("Password")));
    cbDbName->setEditText(c.value(QStringLiteral("Initial Catalog")));
}

void TfrmDatabase::FillMySQLFieldsFromConnStr(const QString& connStr)
{
    // PostgreSQL links without a stored host are read here as well, which works because
    // BuildConnStr writes the same keys for both kinds.
    const ConnectionString c(connStr);
    cbDbServer->setEditText(c.value(QStringLiteral("Server")));
    edDbPort->setText(c.value(QStringLiteral("Port")));
    edUID->setText(c.value(QStringLiteral("Uid")));
    edPWD->setText(c.value(QStringLiteral("Pwd")));
    cbDbName->setEditText(c.value(QStringLiteral("Database")));
}

void TfrmDatabase::FillOracleFields(const QString& connStr)
{
    const ConnectionString c(connStr);
    edOracleServiceName->setText(c.value(QStringLiteral("Data Source")));
    edUID->setText(c.value(QStringLiteral("User Id")));
    edPWD->setText(c.value(QStringLiteral("Password")));
    // Db must be set here. Both ways to this method start in SetConnectionInfo, inside its test
    // for Db.
    cbSchema->setEditText(Db->Get_DbSchema());
}

void TfrmDatabase::RecogniseConnectionString(const QString& connStr)
{
    // Tries to show a stored connection string in the boxes of a known kind: SQL Server by its
    // provider, then MySQL by its driver, then Oracle by its provider. If none fits, or the kind
    // is not offered, the string goes into its own box whole.
    const ConnectionString c(connStr);
    // The boxes have no place for extra keys, and BuildConnStr would write the string back without
    // them. A string that has some is therefore not taken apart.
    const bool extra = HasExtraConnKeys();
    const QString provider = c.value(QStringLiteral("Provider"));
    // Like the other kinds, SQL Server's fields only when the kind is offered;
    // otherwise the string stays a string instead of another kind's empty fields.
    if (!extra && cbDbType->findText(DatabaseKindName::MSSQL) >= 0
        && (provider.contains(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive)
            || provider.contains(QLatin1String("SQLNCLI"), Qt::CaseInsensitive))) {
        SelectDbType(DatabaseKindName::MSSQL);
        FillSqlServerFields(connStr);
        return;
    }
    // The test for an empty driver name is needed because contains is true for an empty text, and
    // then every string would pass for MySQL.
    if (!extra && !MySQLOdbcDriver.isEmpty()
        && c.value(QStringLiteral("Driver")).contains(MySQLOdbcDriver, Qt::CaseInsensitive)
        && cbDbType->findText(DatabaseKindName::MySQL) >= 0) {
        SelectDbType(DatabaseKindName::MySQL);
        FillMySQLFieldsFromConnStr(connStr);
        return;
    }
    if (!extra && provider.contains(QLatin1String("OraOLEDB"), Qt::CaseInsensitive)
        && cbDbType->findText(DatabaseKindName::Oracle) >= 0) {
        SelectDbType(DatabaseKindName::Oracle);
        FillOracleFields(connStr);
        return;
    }
    // The kind is never among the offered ones, yet a stored connection
    // string must reopen as one rather than as some other kind's empty fields.
    if (cbDbType->findText(ConnectionStringType) < 0) {
        // The first entry added to an empty box becomes the selected one, which would signal a
        // change of kind before the string is in place.
        const QSignalBlocker blocker(cbDbType);
        cbDbType->addItem(ConnectionStringType);
    }
    SelectDbType(ConnectionStringType);
    edConnStr->setEditText(connStr);
}

void TfrmDatabase::SetConnectionInfo(const _KWDLinkDatabasePtr& ADb)
{
    // A null link is allowed and leaves the boxes as they are; Connect then adds a new link
    // instead of updating one.
    Db = ADb;
    // A stored port is shown as it is; only typing is checked.
    const QSignalBlocker quietPort(edDbPort);
    if (Db) {
        const QString type = Db->Get_DbType();
        const QString connStr = Db->Get_DbConnStr();
        const bool mysql = type.compare(DatabaseKindName::MySQL, Qt::CaseInsensitive) == 0;
        const bool postgres = type.compare(DatabaseKindName::PostgreSQL, Qt::CaseInsensitive) == 0;
        // The kinds are compared as GetConnectionInfo stores them, so Access is "ACCESS" here and
        // not the text of the kind box.
        if (type == QLatin1String("ACCESS")) {
            SelectDbType(DatabaseKindName::Access);
            edMappath->setText(Db->Get_DbPath());
            FileOpenEdit->setEditText(Db->Get_DbPhyPath());
            edPWD->setText(Db->Get_DbPwd());
        } else if (DatabaseKindName::IsMSSQL(type)) {
            SelectDbType(DatabaseKindName::MSSQL);
            FillSqlServerFields(connStr);
            // IsMSSQL decides which boxes are used, but the schema is restored only when the
            // stored kind is this very name, in any letter case.
            if (type.compare(DatabaseKindName::MSSQL, Qt::CaseInsensitive) == 0)
                cbSchema->setEditText(Db->Get_DbSchema());
        } else if (mysql || postgres) {
            SelectDbType(mysql ? DatabaseKindName::MySQL : DatabaseKindName::PostgreSQL);
            // A stored host means the separate values were saved with the link, and they are used
            // as they are. Without one, the connection string is the only source.
            if (!Db->Get_DbHost().isEmpty()) {
                cbDbServer->setEditText(Db->Get_DbHost());
                edDbPort->setText(Db->Get_DbPort());
                edUID->setText(Db->Get_DbUid());
                edPWD->setText(Db->Get_DbPwd());
                cbDbName->setEditText(Db->Get_DbName());
            } else {
                FillMySQLFieldsFromConnStr(connStr);
            }
            if (postgres)
                cbSchema->setEditText(Db->Get_DbSchema());
        } else if (type == DatabaseKindName::ODBC) {
            SelectDbType(DatabaseKindName::ODBC);
            // For ODBC the stored database name is the data source name, as GetDatabaseName made
            // it.
            edDSN->setEditText(Db->Get_DbName());
            edUID->setText(Db->Get_DbUid());
            edPWD->setText(Db->Get_DbPwd());
        } else if (type == DatabaseKindName::Oracle) {
            SelectDbType(DatabaseKindName::Oracle);
            FillOracleFields(connStr);
        } else if (type == QLatin1String("CONNECTIONSTRING")) {
            RecogniseConnectionString(connStr);
        }
    }
    // Something must be selected for the rows to make sense, so the first kind steps in if there
    // is one.
    if (cbDbType->currentIndex() < 0 && cbDbType->count() > 0) {
        const QSignalBlocker blocker(cbDbType);
        cbDbType->setCurrentIndex(0);
    }
    // The kind was selected with signals blocked, so cbDbTypeChange has not run and the rows still
    // belong to the previous kind.
    ApplyFieldVisibility();
}

void TfrmDatabase::SetSynchronizeMode()
{
    QPushButton* ok = DlgBtns->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("Synchronize"));
    ok->setMinimumWidth(ScaleDpi(100));
    // The user can no longer edit the name, but CheckInput and BuildConnStr still read it. It must
    // have been filled in, normally by SetConnectionInfo.
    cbDbName->setEnabled(false);
}

// Checks ----------------------------------------------------------------------------

bool TfrmDatabase::Refuse(const QString& message, int kind, QWidget* focus)
{
    // The message comes first and the focus moves after it is closed, so the user lands in the box
    // to correct. The result is always false, which lets a check report and fail in one return.
    Dialogs::MessageDlg(message, static_cast<TMsgDlgType>(kind), mbOK);
    if (focus)
        focus->setFocus();
    return false;
}

bool TfrmDatabase::CheckInput(bool CheckDbName)
{
    // Checks run from the kind to the address to the name, and the first failure ends them with
    // one message. CheckDbName is false when the name is still to be picked from a list. For
    // Oracle the schema takes the place of the database name.
    const QString type = DbTypeText();
    if (type.isEmpty())
        return Refuse(QStringLiteral("Please select a database type first."), mtInformation, cbDbType);
    const QString selectFirst = QStringLiteral("Please select a database first.");
    if (type == DatabaseKindName::Access && isEmptyText(FileOpenEdit->currentText()))
        return Refuse(selectFirst, mtInformation, FileOpenEdit);
    if (type == DatabaseKindName::ODBC && isEmptyText(edDSN->currentText()))
        return Refuse(selectFirst, mtInformation, edDSN);
    if (type == ConnectionStringType && isEmptyText(edConnStr->currentText()))
        return Refuse(selectFirst, mtInformation, edConnStr);
    if (type == DatabaseKindName::Oracle && isEmptyText(edOracleServiceName->text()))
        return Refuse(QStringLiteral("Please enter service name."), mtInformation, edOracleServiceName);
    if (DatabaseKindName::IsServer(type) && isEmptyText(cbDbServer->currentText()))
        return Refuse(QStringLiteral("Please enter server name or IP."), mtInformation, cbDbServer);
    if (CheckDbName && DatabaseKindName::IsServer(type) && isEmptyText(cbDbName->currentText()))
        return Refuse(QStringLiteral("Please enter database name."), mtInformation, cbDbName);
    if (CheckDbName && type == DatabaseKindName::Oracle && isEmptyText(cbSchema->currentText()))
        return Refuse(QStringLiteral("Please enter schema name."), mtInformation, cbSchema);
    // A folder is no database file, and its name would give an empty database name.
    if (type == DatabaseKindName::Access && !QFileInfo(FileOpenEdit->currentText().trimmed()).isFile()) {
        Refuse(QStringLiteral("Access database does not exist."), mtError, FileOpenEdit);
        // The whole path is selected so that typing replaces it. A combo box that is not editable
        // has no line edit, hence the test.
        if (FileOpenEdit->lineEdit())
            FileOpenEdit->lineEdit()->selectAll();
        return false;
    }
    return true;
}

// Drop-down lists and buttons -------------------------------------------------------

void TfrmDatabase::FileOpenEditDropDown()
{
    // The history is loaded at each opening, so entries stored since the last time appear too.
    MRUList3.load();
    FileOpenEdit->setEntries(MRUList3.items());
}

void TfrmDatabase::edConnStrDropDown()
{
    MRUList4.load();
    // Entries are saved without passwords; one put in by hand or by an older
    // settings file is not shown either.
    QStringList entries;
    for (const QString& entry : MRUList4.items())
        entries << ConnectionString::WithoutPasswords(entry);
    edConnStr->setEntries(entries);
}

void TfrmDatabase::cbDbServerDropDown()
{
    ServerMRUList.load();
    QStringList servers = ServerMRUList.items();
    // The local machine is offered after the remembered servers unless the history already has it.
    if (!servers.contains(QLatin1String("localhost")))
        servers << QStringLiteral("localhost");
    cbDbServer->setEntries(servers);
}

void TfrmDatabase::edDSNDropDown()
{
    // The user's data sources too (the "..." button edits their file); what is typed stays.
    QStringList names;
    QString error;
    if (!OdbcDataSources::dataSources(names, error)) {
        // The old entries are dropped on failure, so the list does not show data sources that
        // could not be read this time.
        edDSN->setEntries({});
        Dialogs::MessageDlg(error, mtError, mbOK);
        return;
    }
    edDSN->setEntries(names);
}

void TfrmDatabase::cbDbNameDropDown()
{
    // The name itself is not checked, because it is what the user is about to pick; the server
    // must be there to ask.
    if (!CheckInput(false))
        return;
    cbDbName->setEditText(QString());
    cbDbName->setEntries({});
    const QString type = DbTypeText();
    const QString port = edDbPort->text();
    QString kind;
    QString kindPort;
    // The comma joins two assignments into one statement, so both depend on the condition. Unlike
    // the connection string, this request gets a definite port: an empty box means 3306 for MySQL,
    // 5432 for PostgreSQL and 1433 for SQL Server.
    if (type == DatabaseKindName::MySQL)
        kind = DatabaseKindName::MySQL, kindPort = portOrDefault(port, "3306");
    else if (type == DatabaseKindName::PostgreSQL)
        kind = DatabaseKindName::PostgreSQL, kindPort = portOrDefault(port, "5432");
    else if (type == DatabaseKindName::Oracle)
        kind = DatabaseKindName::Oracle, kindPort = port.trimmed();
    else if (type == DatabaseKindName::MSSQL)
        kind = QStringLiteral("SQL Server"), kindPort = portOrDefault(port, "1433");
    QString names;
    {
        // The inner block ends the hourglass and the wait before any message box opens.
        const HourglassCursor hourglass;
        const DatabaseWait wait;
        names = ModelRoot->GetDatabaseList(kind, cbDbServer->currentText().trimmed(), kindPort,
                                           edUID->text().trimmed(), edPWD->text().trimmed(), QString(), QString(),
                                           QString(), QString());
        // After a cancel the list stays empty and no message follows.
        if (wait.cancelled())
            return;
    }
    // The model does not report a failed request through its return value here; the project's
    // error text tells whether the names can be used.
    const QString error = ModelErrorText();
    if (!error.isEmpty()) {
        Dialogs::MessageDlg(error, mtError, mbOK);
        return;
    }
    // The names arrive as one text with line breaks. Empty parts are skipped, so "a\nb\n" gives
    // two entries and an empty answer gives none.
    cbDbName->setEntries(names.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

void TfrmDatabase::cbSchemaDropDown()
{
    const QString type = DbTypeText();
    // SQL Server and PostgreSQL keep schemas inside a database, so its name is needed first. For
    // Oracle the same check would demand the schema, which is just what is being chosen.
    if (!CheckInput(type != DatabaseKindName::Oracle))
        return;
    // Each query leaves out schemas of the system. In LIKE every underscore stands for any one
    // character, so 'db__%' drops names of four or more characters starting with "db": db_owner
    // goes and dbo stays. The PostgreSQL pattern '^pg_' drops names such as pg_catalog.
    if (type == DatabaseKindName::MSSQL)
        FillSchemaList(QStringLiteral("SQL Server"), cbDbServer->currentText(), edDbPort->text(),
                       cbDbName->currentText(),
                       QStringLiteral("SELECT name FROM sys.schemas WHERE name NOT IN ('INFORMATION_SCHEMA', 'sys') "
                                      "AND name NOT LIKE 'db__%' ORDER BY name"));
    else if (type == DatabaseKindName::Oracle)
        FillSchemaList(DatabaseKindName::Oracle, edOracleServiceName->text(), QString(), QString(),
                       QStringLiteral("SELECT USERNAME FROM SYS.ALL_USERS WHERE USERNAME NOT IN "
                                      "('SYS','SYSTEM','DBSNMP','OUTLN') ORDER BY 1"));
    else if (type == DatabaseKindName::PostgreSQL)
        FillSchemaList(DatabaseKindName::PostgreSQL, cbDbServer->currentText(), edDbPort->text(), cbDbName->currentText(),
                       QStringLiteral("SELECT n.nspname FROM pg_namespace n WHERE n.nspname <> 'information_schema' "
                                      "and n.nspname !~ E'^pg_' ORDER BY n.nspname"));
}

void TfrmDatabase::FillSchemaList(const QString& provider, const QString& server, const QString& port,
                                  const QString& database, const QString& query)
{
    // The box and its list are emptied before reading, so after an error or a cancel no schema of
    // another database is left to choose.
    cbSchema->setEditText(QString());
    cbSchema->setEntries({});
    // Read on a connection of its own in the background.
    auto schemas = std::make_shared<QStringList>();
    // The boxes are read before the background work starts, because widgets may be used only on
    // the GUI thread. The lambda copies these texts and the shared pointer, so the list stays
    // alive for the work even if this method returns first.
    const QString user = edUID->text();
    const QString password = edPWD->text();
    try {
        const HourglassCursor hourglass;
        if (!DatabaseWait::run([=] {
                TdmUniDac::ReadColumn(*schemas, provider, server, port, user, password, database, query);
            }))
            return;
    } catch (const EDatabaseError& error) {
        // The hourglass is already gone here, as leaving the try block destroyed it.
        Dialogs::MessageDlg(error.message(), mtError, mbOK);
        return;
    }
    cbSchema->setEntries(*schemas);
}

void TfrmDatabase::FileOpenEditButtonClick()
{
    // The dialog opens in the folder of the current file: "/data/shop.mdb" opens "/data" if that
    // exists. A blank box is tested separately, since an empty path has no folder of its own.
    const QString folder = QFileInfo(FileOpenEdit->currentText().trimmed()).absolutePath();
    const QString file = FileDialogs::OpenFile(
        this, QStringLiteral("Open"), QDir(folder).exists() && !FileOpenEdit->currentText().trimmed().isEmpty()
            ? folder : QString(),
        QStringLiteral("Microsoft Access Database (*.mdb *.accdb *.MDB *.ACCDB)"));
    // An empty result means the user cancelled, and the path in the box is kept.
    if (!file.isEmpty())
        FileOpenEdit->setEditText(file);
}

void TfrmDatabase::edDSNButtonClick()
{
    // Data sources are kept in the driver manager's ini file; the desktop's
    // editor stands in for a data source administrator.
    Shell::OpenOrTell(OdbcDataSources::userIniFile());
}

void TfrmDatabase::edConnStrButtonClick()
{
    // The installed drivers stand in for a connection-string builder: the
    // chosen one starts the string, the rest is the developer's to add.
    QMenu drivers(this);
    for (const QString& driver : OdbcInfo::installedDrivers())
        drivers.addAction(driver);
    // A greyed entry tells the user why there is nothing to choose, where an empty menu would show
    // nothing.
    if (drivers.isEmpty())
        drivers.addAction(QStringLiteral("No ODBC drivers are installed"))->setEnabled(false);
    // The menu opens below the button, and the result is null when it is closed without a choice.
    // The action belongs to the local menu, so its text must be used before this method returns.
    const QAction* chosen = drivers.exec(edConnStrButton->mapToGlobal(QPoint(0, edConnStrButton->height())));
    if (!chosen || !chosen->isEnabled())
        return;
    // Inside braces ODBC reads "}}" as one closing brace, so a driver called "A}B" is written as
    // "DRIVER={A}}B};". The new text replaces whatever the box held.
    edConnStr->setEditText(QStringLiteral("DRIVER={") + QString(chosen->text()).replace(QLatin1Char('}'), QStringLiteral("}}"))
                           + QStringLiteral("};"));
}

// Saving and closing ----------------------------------------------------------------

QString TfrmDatabase::ModelErrorText() const
{
    // The model leaves the reason of a failure in the project, and an empty text means success.
    // Without a project there is no error to report.
    const _KWDProjectPtr project = currentProject();
    return project ? project->Get_ErrorText() : QString();
}

void TfrmDatabase::UpdateHistory()
{
    // Called only after a successful save, so mistyped paths and servers do not enter the lists.
    // Oracle and ODBC links have no history, and connection strings are stored without their
    // passwords.
    const QString type = DbTypeText();
    if (type == DatabaseKindName::Access)
        addToHistory(MRUList3, FileOpenEdit->currentText().trimmed());
    else if (type == ConnectionStringType)
        addToHistory(MRUList4, ConnectionString::WithoutPasswords(edConnStr->currentText().trimmed()));
    else if (DatabaseKindName::IsServer(type))
        addToHistory(ServerMRUList, cbDbServer->currentText().trimmed());
}

bool TfrmDatabase::SaveLinkDatabase()
{
    QPushButton* ok = DlgBtns->button(QDialogButtonBox::Ok);
    // The button is off while the model works, so a second click cannot start another save. Both
    // handlers and the normal path below turn it on again.
    ok->setEnabled(false);
    bool saved = false;
    // Declared outside the try block because cancelled is still asked after it.
    const DatabaseWait wait;
    try {
        const HourglassCursor hourglass;
        TConnectionInfo info;
        GetConnectionInfo(info);
        // What the user typed is theirs; the stored string shown unchanged
        // is still the project file's.
        const QString connStr = info.dbConnStr.toString();
        // A new link or a changed string is marked as the user's own; an unchanged one is not, so
        // saving a link without edits does not alter its standing.
        if (!Db || connStr != Db->Get_DbConnStr())
            ConnectionConsent::markOwn(connStr);
        if (Db) {
            ModelRoot->UpdateLinkDatabase(Db->Get_DbId(), info.dbName, info.dbType, info.dbPath, info.dbPhyPath,
                                          info.dbUseServerMappath, info.dbConnStr, info.dbSchema, info.dbHost,
                                          info.dbPort, info.dbUID, info.dbPWD, info.dbSID, info.dbConnectMethod,
                                          info.URL, info.Encoding);
            saved = ModelErrorText().isEmpty();
        } else {
            const QString id = ModelRoot->AddLinkDatabase(info.dbName, info.dbType, info.dbPath, info.dbPhyPath,
                                                          info.dbUseServerMappath, info.dbConnStr, info.dbSchema,
                                                          info.dbHost, info.dbPort, info.dbUID, info.dbPWD,
                                                          info.dbSID, info.dbConnectMethod, info.URL, info.Encoding);
            // Adding has one more way to fail than updating: no error text but also no id.
            saved = ModelErrorText().isEmpty() && !id.isEmpty();
            // The dialog now stands for the new link, so a further save would update it and not
            // add a second one.
            if (saved)
                Db = currentProject()->Get_LinkDatabases()->Get_ItemById(id);
        }
        if (saved)
            UpdateHistory();
    } catch (const EModelError& error) {
        ok->setEnabled(true);
        Dialogs::MessageDlg(error.message(), mtError, mbOK);
        return false;
    } catch (const std::exception& error) {
        ok->setEnabled(true);
        Dialogs::MessageDlg(QString::fromLocal8Bit(error.what()), mtError, mbOK);
        return false;
    }
    ok->setEnabled(true);
    // Given up by the user: the dialog stays as it was, without a message.
    if (wait.cancelled())
        return false;
    // Failures that raised an exception have returned already. If saved is false and there is no
    // text, AddLinkDatabase gave back an empty id, and the general message covers that case.
    const QString error = ModelErrorText();
    if (!saved && !error.isEmpty())
        Dialogs::MessageDlg(error, mtError, mbOK);
    else if (!saved)
        Dialogs::MessageDlg(QStringLiteral("The linked database was not added."), mtError, mbOK);
    return saved;
}

void TfrmDatabase::DlgBtnsOKClick()
{
    // Three steps must succeed in turn: the boxes are filled, the connection has a name, and the
    // model has stored it. After a failure the dialog stays open with its input kept.
    if (!CheckInput(true))
        return;
    // CheckInput looks only at whether the boxes are filled, and a filled connection string can
    // still lack a name.
    if (GetDatabaseName().isEmpty()) {
        // The name is what the project lists the database under; without one
        // nothing is saved, and the dialog says why instead of closing.
        const bool connStr = DbTypeText() == ConnectionStringType;
        Refuse(connStr ? QStringLiteral("The connection string names no database (Data Source, Initial Catalog or "
                                        "Database).")
                       : QStringLiteral("Please enter database name."),
               mtInformation, connStr ? static_cast<QWidget*>(edConnStr) : cbDbName);
        return;
    }
    if (!SaveLinkDatabase())
        return;
    accept();
}

// Both accept and reject end here. Only acceptance is tested, so an error text left by a failed
// attempt does not stop the user from cancelling.
void TfrmDatabase::done(int result)
{
    // A model error keeps the dialog open.
    if (result == QDialog::Accepted && !ModelErrorText().isEmpty())
        return;
    QDialog::done(result);
}

void TfrmDatabase::keyPressEvent(QKeyEvent* event)
{
    // Escape does not cancel this dialog.
    if (event->key() == Qt::Key_Escape) {
        // QDialog::keyPressEvent would answer Escape with reject, so the key must not reach it.
        // The Cancel button still closes the dialog.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
