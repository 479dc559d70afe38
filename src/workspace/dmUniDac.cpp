/*
 * Opens and closes a connection to MySQL, PostgreSQL, Oracle or SQL Server through Qt's SQL
 * drivers. Open first closes the old connection, has Configure work out the new settings from the
 * previous ones, and lets Connect pick the routine for the provider. Each routine registers a
 * connection, fills in its values, opens it and, for PostgreSQL and Oracle, selects the schema.
 * The steps share m_settings, m_connection and m_connectionName, so their order matters. Errors
 * found on the way end in Fail, which closes the module and throws.
 */
#include "workspace/dmUniDac.h"

#include "kwd/SqlSchemaSource.h"
#include "platform/PasswordMask.h"
#include "platform/LoginTimeout.h"
#include "platform/OdbcInfo.h"
#include "platform/SqlErrorText.h"
#include "workspace/DatabaseKinds.h"
#include "workspace/EDatabaseError.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

TdmUniDac* dmUniDac = nullptr;

namespace {

// Provider names are compared exactly, case included: "mysql" would match none of them and end in
// Connect's "Unknown database provider".
const QString MySQL = QStringLiteral("MySQL");
const QString PostgreSQL = QStringLiteral("PostgreSQL");
const QString Oracle = QStringLiteral("Oracle");
const QString SqlServer = QStringLiteral("SQL Server");

// The last return serves SQL Server. Configure asks for no default with Oracle, whose port is part
// of the server text.
int defaultPort(const QString& provider)
{
    if (provider == MySQL)
        return 3306;
    if (provider == PostgreSQL)
        return 5432;
    return 1433;
}

// PostgreSQL and Oracle both delimit identifiers with double quotes and then match them
// case-sensitively, so a schema has to arrive in the case the server stores.
QString quotedName(const QString& name)
{
    return SchemaReader::quoteIdentifier(name, QStringLiteral("\""), QStringLiteral("\""));
}

// The preferred driver wins only if it is installed. The result may be empty when found is, and
// callers test for that before they add a connection.
QString installedOdbcDriver(const QString& preferred, const QString& found)
{
    if (!preferred.isEmpty() && OdbcInfo::installedDrivers().contains(preferred))
        return preferred;
    return found;
}

}

TdmUniDac::TdmUniDac() = default;

TdmUniDac::~TdmUniDac()
{
    // Qt's registry keeps a named connection beyond the life of its handles, so the entry has to
    // be removed here and not left to the members' destructors.
    DataModuleDestroy();
}

void TdmUniDac::DataModuleDestroy()
{
    Close();
}

// Examples with a default of 5432: "" and "  " give 5432, "5433" gives 5433, " 5433" gives -1
// because only the emptiness test trims, and "99999999999" overflows to -1. "70000" is returned as
// it is; Connect applies the range.
int TdmUniDac::PortOf(const QString& Port, int DefaultPort)
{
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    if (Port.trimmed().isEmpty())
        return DefaultPort;
    if (!digits.match(Port).hasMatch())
        return -1;
    // Digits too many for a number are no port either: taking the default
    // for them would reach another server than the one asked for.
    bool ok = false;
    const int value = Port.toInt(&ok);
    return ok ? value : -1;
}

TUniConnectionSettings TdmUniDac::Configure(const TUniConnectionSettings& Previous, const QString& ProviderName,
                                            const QString& Server, const QString& Port, const QString& Username,
                                            const QString& Password, const QString& Database, const QString& Schema)
{
    TUniConnectionSettings s = Previous;
    s.ProviderName = ProviderName;
    s.Server = Server;
    s.Username = Username;
    s.Password = Password;
    // Emptied so that no option of the previous Open survives, such as "auWindows" from a SQL
    // Server connection without a user.
    s.SpecificOptions.clear();
    if (ProviderName == MySQL || ProviderName == PostgreSQL || ProviderName == Oracle)
        s.SpecificOptions.insert(QStringLiteral("UseUnicode"), QStringLiteral("True"));
    if (ProviderName == MySQL || ProviderName == PostgreSQL || ProviderName == SqlServer) {
        s.Port = PortOf(Port, defaultPort(ProviderName));
        s.Database = Database;
    }
    if (ProviderName == Oracle) {
        s.SpecificOptions.insert(QStringLiteral("Schema"), Schema);
    } else if (ProviderName == PostgreSQL) {
        // Connect puts this name into SET search_path, and PostgreSQL rejects an empty quoted
        // identifier, so a name is needed even when the caller gives none.
        s.SpecificOptions.insert(QStringLiteral("Schema"), Schema.isEmpty() ? QStringLiteral("public") : Schema);
    } else if (ProviderName == SqlServer) {
        s.SpecificOptions.insert(QStringLiteral("Provider"), QStringLiteral("prNativeClient"));
        // An empty user name is what selects Windows authentication; SqlServerConnectionString
        // reads this option and then leaves out user and password.
        if (Username.isEmpty())
            s.SpecificOptions.insert(QStringLiteral("Authentication"), QStringLiteral("auWindows"));
    }
    return s;
}

void TdmUniDac::Open(const QString& ProviderName, const QString& Server, const QString& Port,
                     const QString& Username, const QString& Password, const QString& Database,
                     const QString& Schema)
{
    Close();
    // Stored before connecting, because the connect routines, failureText and Fail all read
    // m_settings. After a failed Open it still holds the values that were tried.
    m_settings = Configure(m_settings, ProviderName, Server, Port, Username, Password, Database, Schema);
    Connect();
}

void TdmUniDac::ReadColumn(QStringList& Values, const QString& ProviderName, const QString& Server,
                           const QString& Port, const QString& Username, const QString& Password,
                           const QString& Database, const QString& Statement, const QString& Column)
{
    // The local module's destructor closes the connection on the normal way out as well as when
    // Open or Fail throws. Values is only appended to, so earlier entries stay.
    TdmUniDac module;
    module.Open(ProviderName, Server, Port, Username, Password, Database, QString());
    QSqlQuery& query = module.UniQuery1();
    if (!query.exec(Statement)) {
        module.Fail(module.failureText(SqlErrorText(query.lastError(), QStringLiteral("The list could not be read."))));
    }
    const int column = Column.isEmpty() ? 0 : query.record().indexOf(Column);
    while (query.next())
        Values << query.value(column).toString();
}

void TdmUniDac::Close()
{
    // The query goes first, then the handle, then the registry entry: removeDatabase warns and
    // breaks queries that are still in use while a handle or query refers to the connection.
    m_query = QSqlQuery();
    if (m_connection.isValid())
        m_connection.close();
    m_connection = QSqlDatabase();
    if (!m_connectionName.isEmpty()) {
        QSqlDatabase::removeDatabase(m_connectionName);
        m_connectionName.clear();
    }
}

void TdmUniDac::Fail(const QString& message)
{
    // Drivers may echo what they were given; the password never leaves here.
    QString text = message.trimmed();
    text = PasswordMask::masked(text, m_settings.Password, QStringLiteral("********"));
    // Closing before the throw means whoever catches the error finds no half-open connection.
    // Close leaves m_settings alone.
    Close();
    throw EDatabaseError(text);
}

void TdmUniDac::Connect()
{
    const QString& provider = m_settings.ProviderName;
    const bool usesPort = provider == MySQL || provider == PostgreSQL || provider == SqlServer;
    // PortOf's -1 for unusable text is turned into an error here, along with 0 and numbers above
    // 65535. Oracle is exempt because its port is not taken from this field.
    if (usesPort && (m_settings.Port < 1 || m_settings.Port > 65535))
        Fail(QStringLiteral("The port must be a number from 1 to 65535."));
    if (provider == PostgreSQL)
        ConnectPostgreSQL();
    else if (provider == MySQL)
        ConnectMySQL();
    else if (provider == SqlServer)
        ConnectSqlServer();
    else if (provider == Oracle)
        ConnectOracle();
    else
        Fail(QStringLiteral("Unknown database provider \"%1\".").arg(provider));
}

void TdmUniDac::AddConnection(const QString& driver)
{
    if (!QSqlDatabase::isDriverAvailable(driver))
        Fail(QStringLiteral("The %1 driver is not installed.").arg(m_settings.ProviderName));
    static int serial = 0;
    // addDatabase replaces a connection already registered under the same name, so a running
    // number keeps this one apart from those of other modules.
    m_connectionName = QStringLiteral("dmUniDac-%1").arg(++serial);
    m_connection = QSqlDatabase::addDatabase(driver, m_connectionName);
}

void TdmUniDac::OpenConnection()
{
    // Applied before open(), since Qt takes connection options into account only when the
    // connection is opened.
    LoginTimeout::apply(m_connection);
    if (!m_connection.open())
        Fail(failureText(SqlErrorText(m_connection.lastError(), QStringLiteral("Cannot connect to the database."))));
    LoginTimeout::limitStatements(m_connection);
    // Built only now, on the open connection, so that UniQuery1 is ready for statements as soon as
    // Open returns.
    m_query = QSqlQuery(m_connection);
}

QString TdmUniDac::failureText(const QString& driverText) const
{
    // Server "db1" with port 5432 is named as "db1:5432"; a port of 0, the initial value, adds
    // nothing.
    const QString port = m_settings.Port > 0 ? QLatin1Char(':') + QString::number(m_settings.Port) : QString();
    return ConnectionErrorText(driverText, {m_settings.ProviderName, m_settings.Server + port});
}

void TdmUniDac::RunOrFail(const QString& statement)
{
    // A query of its own leaves m_query untouched for the caller of Open.
    QSqlQuery query(m_connection);
    if (!query.exec(statement))
        Fail(failureText(SqlErrorText(query.lastError(), QStringLiteral("The statement failed."))));
}

void TdmUniDac::SetServerValues()
{
    m_connection.setHostName(m_settings.Server);
    m_connection.setPort(m_settings.Port);
    m_connection.setUserName(m_settings.Username);
    m_connection.setPassword(m_settings.Password);
    m_connection.setDatabaseName(m_settings.Database);
}

void TdmUniDac::ConnectPostgreSQL()
{
    AddConnection(QStringLiteral("QPSQL"));
    SetServerValues();
    // search_path belongs to the session, so it can be set only after opening. It then holds this
    // one schema, where unqualified names are looked up.
    OpenConnection();
    // The schema is a name, never statement text.
    RunOrFail(QStringLiteral("SET search_path TO ") + quotedName(m_settings.SpecificOptions.value("Schema")));
}

void TdmUniDac::ConnectMySQL()
{
    AddConnection(QStringLiteral("QMYSQL"));
    SetServerValues();
    OpenConnection();
}

void TdmUniDac::ConnectSqlServer()
{
    const QString driver = installedOdbcDriver(DatabaseKinds::SqlServerDriverName(), DatabaseKinds::SqlServerOdbcDriver());
    if (driver.isEmpty())
        Fail(QStringLiteral("The SQL Server driver is not installed."));
    AddConnection(QStringLiteral("QODBC"));
    // QODBC accepts a whole connection string as the database name, so server, port and login
    // travel in it and SetServerValues is not used.
    m_connection.setDatabaseName(SqlServerConnectionString(m_settings, driver));
    OpenConnection();
}

void TdmUniDac::ConnectOracle()
{
    const QString descriptor = OracleConnectDescriptor(m_settings.Server);
    // Qt's native Oracle driver is preferred and ODBC is the fallback; both get the same connect
    // descriptor.
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI"))) {
        AddConnection(QStringLiteral("QOCI"));
        m_connection.setDatabaseName(descriptor);
        m_connection.setUserName(m_settings.Username);
        m_connection.setPassword(m_settings.Password);
    } else {
        const QString driver = installedOdbcDriver(OracleOdbcDriver, OdbcInfo::findDriver({Oracle}));
        if (driver.isEmpty())
            Fail(QStringLiteral("The Oracle driver is not installed."));
        AddConnection(QStringLiteral("QODBC"));
        // The four values go into a single arg() call, which replaces in one pass. With chained
        // calls a password containing "%1" would itself be taken for a place marker.
        m_connection.setDatabaseName(QStringLiteral("Driver={%1};DBQ=%2;Uid=%3;Pwd=%4")
                                         .arg(driver, DatabaseKinds::OdbcValue(descriptor),
                                              DatabaseKinds::OdbcValue(m_settings.Username),
                                              DatabaseKinds::OdbcValue(m_settings.Password)));
    }
    OpenConnection();
    // Without a schema the session stays in the one Oracle gives the user at login.
    const QString schema = m_settings.SpecificOptions.value(QStringLiteral("Schema"));
    if (!schema.isEmpty())
        RunOrFail(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + quotedName(schema));
}

QString TdmUniDac::SqlServerConnectionString(const TUniConnectionSettings& Settings, const QString& Driver)
{
    // Server "db1" and port 1433 form the one value "db1,1433"; SQL Server separates the port with
    // a comma, not a colon.
    QString s = QStringLiteral("Driver={%1};Server=%2;Database=%3")
                    .arg(Driver, DatabaseKinds::OdbcValue(Settings.Server + QLatin1Char(',') + QString::number(Settings.Port)),
                         DatabaseKinds::OdbcValue(Settings.Database));
    if (Settings.SpecificOptions.value(QStringLiteral("Authentication")) == QLatin1String("auWindows"))
        return s + QStringLiteral(";Trusted_Connection=Yes");
    return s + QStringLiteral(";Uid=") + DatabaseKinds::OdbcValue(Settings.Username) + QStringLiteral(";Pwd=")
           + DatabaseKinds::OdbcValue(Settings.Password);
}

QString TdmUniDac::OracleConnectDescriptor(const QString& Server)
{
    return TSqlSchemaSource::oracleConnectDescriptor(Server);
}
