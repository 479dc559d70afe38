#include "kwd/SqlSchemaSource.h"

#include "kwd/AdoDataType.h"
#include "kwd/AdoTypeMap.h"
#include "kwd/SchemaReader.h"
#include "platform/LoginTimeout.h"
#include "platform/PasswordMask.h"
#include "platform/SqlErrorText.h"
#include "platform/StalledServerGuard.h"
#include "platform/OdbcDataSources.h"
#include "platform/OdbcInfo.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace {

QAtomicInt ConnectionCounter;

bool isKind(const TSchemaConnection& c, const char* kind)
{
    return c.dbType.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

// Keeps the password out of a driver's message, where it stands as a value.
QString scrubbed(const QString& text, const TSchemaConnection& c)
{
    return PasswordMask::masked(text, c.dbPwd).trimmed();
}

// Kinds whose server is reached by host and port; a data source, a typed
// connection string and a file name carry their own.
bool usesPort(const TSchemaConnection& c)
{
    return !isKind(c, "ODBC") && !isKind(c, "CONNECTIONSTRING") && !isKind(c, "ACCESS");
}

// An empty port means the server's default. Anything else must be a port: a
// driver would quietly take its default for text, or wrap a large number
// round to another port, and so reach some other server.
bool validPort(const QString& port)
{
    const QString text = port.trimmed();
    if (text.isEmpty())
        return true;
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    return isNumber && value >= 1 && value <= 65535;
}

// A value of a data source's entry (the user's file first, then the system's).
QString dataSourceValue(const QString& name, std::initializer_list<const char*> keys)
{
    for (const QString& file : {OdbcDataSources::userIniFile(), OdbcDataSources::systemIniFile()}) {
        for (const char* key : keys) {
            const QString value = OdbcDataSources::iniValue(file, name, QLatin1String(key));
            if (!value.isEmpty())
                return value;
        }
    }
    return QString();
}

// The server a connection goes to, as its failures name it.
SqlServerPlace placeOf(const TSchemaConnection& c)
{
    if (isKind(c, "PostgreSQL") || isKind(c, "MySQL")) {
        const QString port = c.dbPort.trimmed();
        const QString defaultPort = isKind(c, "MySQL") ? QStringLiteral("3306") : QStringLiteral("5432");
        return {c.dbType, c.dbHost + QLatin1Char(':') + (port.isEmpty() ? defaultPort : port)};
    }
    const QStringList attributes = TSqlSchemaSource::connectionAttributes(c.dbConnStr);
    QString driver;
    QString source = c.dbName;
    QString host;
    QString port;
    const auto is = [](const QString& key, const char* name) {
        return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    for (const QString& attribute : attributes) {
        const QString key = attribute.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value =
            attribute.section(QLatin1Char('='), 1).trimmed().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        if (is(key, "DRIVER"))
            driver = value;
        else if (is(key, "DSN") && driver.isEmpty()) {
            source = value;
            driver = TSqlSchemaSource::dataSourceDriver(value);
            host = dataSourceValue(value, {"Servername", "Server"});
            port = dataSourceValue(value, {"Port"});
        } else if (is(key, "Database"))
            source = value;
        else if (is(key, "Server") || is(key, "Servername"))
            host = value;
        else if (is(key, "Port"))
            port = value;
    }
    if (driver.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        return {QStringLiteral("SQLite"), source};
    // A server is where it listens, not the database it holds.
    if (!host.isEmpty())
        source = port.isEmpty() ? host : host + QLatin1Char(':') + port;
    return {driver.isEmpty() ? c.dbType : driver, source};
}

// A connection attribute's value (the first of the keys found), braces off.
QString attributeValue(const QStringList& attributes, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        for (const QString& attribute : attributes) {
            if (attribute.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return attribute.section(QLatin1Char('='), 1).trimmed().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        }
    }
    return QString();
}

// The PostgreSQL server a connection goes to over TCP, as host and port;
// false for other servers and for a local socket.
bool postgreSqlServer(const QSqlDatabase& db, const QString& odbcConnection, QString& host, int& port)
{
    constexpr int DefaultPort = 5432;
    if (db.driverName() == QLatin1String("QPSQL")) {
        host = db.hostName();
        port = db.port() > 0 ? db.port() : DefaultPort;
        return !host.isEmpty();
    }
    if (db.driverName() != QLatin1String("QODBC"))
        return false;
    const QStringList attributes = TSqlSchemaSource::connectionAttributes(odbcConnection);
    QString driver = attributeValue(attributes, {"DRIVER"});
    const QString source = attributeValue(attributes, {"DSN"});
    if (driver.isEmpty() && !source.isEmpty())
        driver = TSqlSchemaSource::dataSourceDriver(source);
    if (!driver.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive)
        && !driver.contains(QLatin1String("psqlodbc"), Qt::CaseInsensitive))
        return false;
    // The string's own values first, then the data source's.
    const auto sourceValue = [&source](const char* key) {
        const QString user = OdbcDataSources::iniValue(OdbcDataSources::userIniFile(), source, QLatin1String(key));
        return user.isEmpty() ? OdbcDataSources::iniValue(OdbcDataSources::systemIniFile(), source, QLatin1String(key))
                              : user;
    };
    host = attributeValue(attributes, {"Server", "Servername"});
    if (host.isEmpty() && !source.isEmpty())
        host = sourceValue("Servername").isEmpty() ? sourceValue("Server") : sourceValue("Servername");
    QString portText = attributeValue(attributes, {"Port"});
    if (portText.isEmpty() && !source.isEmpty())
        portText = sourceValue("Port");
    bool isNumber = false;
    port = portText.toInt(&isNumber);
    if (!isNumber || port < 1 || port > 65535)
        port = DefaultPort;
    return !host.isEmpty();
}

// A driver's text as the user reads it, without the password.
QString failureText(const QString& driverText, const TSchemaConnection& c)
{
    return scrubbed(ConnectionErrorText(driverText, placeOf(c)), c);
}

// One connection for one read, closed and removed however the read ends.
// A server that stops answering after the login has its connection ended at
// the read time limit (StalledServerGuard), and the read fails saying so.
class TOpenConnection
{
public:
    explicit TOpenConnection(const TSchemaConnection& c)
        : m_name(QStringLiteral("vexlon-model-%1").arg(ConnectionCounter.fetchAndAddRelaxed(1)))
    {
        if (usesPort(c) && !validPort(c.dbPort))
            m_error = QStringLiteral("The port must be a number from 1 to 65535.");
        else if (isKind(c, "PostgreSQL") || isKind(c, "MySQL"))
            openNative(c);
        else
            openOdbc(c);
        if (hasStalled()) {
            m_error = stalledText();
            close();
        }
    }

    ~TOpenConnection()
    {
        m_guard.reset();
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool isOpen() const { return db().isOpen(); }
    QString error() const { return m_error; }
    // Whether the server stopped answering and the connection was ended.
    bool hasStalled() const { return m_guard && m_guard->hasEndedConnection(); }
    QString stalledText() const { return NoAnswerText(m_stalledPlace); }

private:
    void openNative(const TSchemaConnection& c)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(isKind(c, "MySQL") ? "QMYSQL" : "QPSQL", m_name);
        db.setHostName(c.dbHost);
        if (!c.dbPort.trimmed().isEmpty())
            db.setPort(c.dbPort.trimmed().toInt());
        // Listing the databases of a PostgreSQL server still needs one to connect to.
        const bool noDatabase = c.dbName.isEmpty() && isKind(c, "PostgreSQL");
        db.setDatabaseName(noDatabase ? QStringLiteral("postgres") : c.dbName);
        db.setUserName(c.dbUid);
        db.setPassword(c.dbPwd);
        finishOpen(db, c);
        if (db.isOpen() && isKind(c, "PostgreSQL") && !c.dbSchema.isEmpty())
            useSchema(db, c);
        else if (db.isOpen() && !c.dbSchema.isEmpty())
            requireSchema(db, c);
    }

    // MySQL reads the catalogue of the schema it is given: one that does not
    // exist would read as a database without tables.
    void requireSchema(QSqlDatabase& db, const TSchemaConnection& c)
    {
        m_error = missingSchemaError(db, c);
        if (!m_error.isEmpty())
            close();
    }

    // The developer's statements (custom views, reports) name the objects of
    // the connected schema without it. The schema is a name, never SQL text.
    void useSchema(QSqlDatabase& db, const TSchemaConnection& c)
    {
        m_error = missingSchemaError(db, c);
        if (!m_error.isEmpty()) {
            close();
            return;
        }
        QSqlQuery query(db);
        const QString schema = SchemaReader::quoteIdentifier(c.dbSchema, QStringLiteral("\""), QStringLiteral("\""));
        if (query.exec(QStringLiteral("SET search_path TO ") + schema))
            return;
        m_error = scrubbed(SqlErrorText(query.lastError()), c);
        close();
    }

    // PostgreSQL accepts a search path naming no schema and then lists
    // nothing, and MySQL lists nothing of a schema that is not there: a
    // missing schema would read as an empty database, and a synchronisation
    // would remove every object of the project.
    static QString missingSchemaError(const QSqlDatabase& db, const TSchemaConnection& c)
    {
        QSqlQuery exists(db);
        exists.prepare(isKind(c, "PostgreSQL")
                           ? QStringLiteral("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = ?")
                           : QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
        exists.addBindValue(c.dbSchema);
        if (!exists.exec())
            return scrubbed(SqlErrorText(exists.lastError()), c);
        return exists.next() ? QString() : QStringLiteral("Schema '%1' does not exist.").arg(c.dbSchema);
    }

    void openOdbc(const TSchemaConnection& c)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        const QString connectionString = TSqlSchemaSource::odbcConnectionString(c);
        if (connectionString.isEmpty()) {
            m_error = isKind(c, "ODBC") || isKind(c, "CONNECTIONSTRING")
                ? PasswordMask::masked(QStringLiteral("Invalid data source name: %1")
                                           .arg(PasswordMask::withoutPasswordValues(c.dbName)),
                                       c.dbPwd)
                : QStringLiteral("No ODBC driver is installed for %1.").arg(c.dbType);
            return;
        }
        db.setDatabaseName(OdbcInfo::qtDatabaseName(connectionString));
        finishOpen(db, c, connectionString);
    }

    // A PostgreSQL server that takes the login and then says nothing is not
    // bounded by its driver (native or ODBC): the guard ends the connection.
    void finishOpen(QSqlDatabase& db, const TSchemaConnection& c, const QString& odbcConnection = QString())
    {
        LoginTimeout::apply(db);
        QString host;
        int port = 0;
        if (postgreSqlServer(db, odbcConnection, host, port)) {
            m_guard = std::make_unique<StalledServerGuard>(host, port, LoginTimeout::answerWaitMilliseconds());
            m_stalledPlace = {QStringLiteral("PostgreSQL"), host + QLatin1Char(':') + QString::number(port)};
        }
        const bool opened = db.open();
        if (m_guard)
            m_guard->opened(db);
        if (!opened && !hasStalled())
            m_error = failureText(SqlErrorText(db.lastError()), c);
        LoginTimeout::limitStatements(db);
        if (!db.isOpen() && m_error.isEmpty())
            m_error = QStringLiteral("Cannot connect to the database.");
    }

    // The guard ends before the socket it watches is closed.
    void close()
    {
        m_guard.reset();
        db().close();
    }

    QString m_name;
    SqlServerPlace m_stalledPlace;
    QString m_error;
    std::unique_ptr<StalledServerGuard> m_guard;
};

// The server version as one number (MySQL 5.7.30 is 50730), or empty.
QString serverVersion(const QSqlDatabase& db, SchemaReader::Dialect dialect)
{
    QSqlQuery query(db);
    if (dialect == SchemaReader::PostgreSQL && query.exec(QStringLiteral("SHOW server_version_num")) && query.next())
        return query.value(0).toString();
    if (dialect == SchemaReader::MySQL && query.exec(QStringLiteral("SELECT VERSION()")) && query.next()) {
        const QStringList parts = query.value(0).toString().section(QLatin1Char('-'), 0, 0).split(QLatin1Char('.'));
        int number = 0;
        for (int i = 0; i < 3; ++i)
            number = number * 100 + (i < parts.size() ? parts[i].toInt() : 0);
        return QString::number(number);
    }
    return QString();
}

QString productName(const SchemaReader& reader, const TSchemaConnection& c)
{
    if (c.dbType.compare(QLatin1String("Microsoft SQL Server"), Qt::CaseInsensitive) == 0
        && !reader.dbmsName().contains(QLatin1String("SQL Server")))
        return QStringLiteral("Microsoft SQL Server");
    return reader.dbmsName();
}

// ADO attribute bits: updatable, unless the database numbers, computes or
// refuses the column; a view's column is "unknown" where the server says
// nothing about it.
int attributesOf(const SchemaField& field, bool isView)
{
    if (field.AutoIncrement || field.Generated || field.ReadOnly)
        return 0;
    return isView && !field.UpdatableKnown ? adFldUnknownUpdatable : adFldUpdatable;
}

} // namespace

bool TSqlSchemaSource::isValidDataSourceName(const QString& name)
{
    // The driver manager reads the name up to the next ";" and takes no quotes,
    // so a name may not hold the characters ODBC reserves.
    static const QString reserved = QStringLiteral("[]{}(),;?*=!@\\");
    if (name.trimmed().isEmpty())
        return false;
    for (QChar c : name) {
        if (reserved.contains(c) || c.unicode() < 32)
            return false;
    }
    return true;
}

QString TSqlSchemaSource::dataSourceDriver(const QString& name)
{
    const QString driver = OdbcDataSources::iniValue(OdbcDataSources::userIniFile(), name, QStringLiteral("Driver"));
    return driver.isEmpty()
        ? OdbcDataSources::iniValue(OdbcDataSources::systemIniFile(), name, QStringLiteral("Driver"))
        : driver;
}

// Attributes of a connection string, split at the semicolons outside braces.
QStringList TSqlSchemaSource::connectionAttributes(const QString& connectionString)
{
    QStringList attributes;
    QString current;
    bool braced = false;
    for (int i = 0; i < connectionString.size(); ++i) {
        const QChar c = connectionString.at(i);
        if (braced && c == QLatin1Char('}') && i + 1 < connectionString.size() && connectionString.at(i + 1) == c) {
            current += QLatin1String("}}");
            ++i;
            continue;
        }
        if (c == QLatin1Char('{') || c == QLatin1Char('}'))
            braced = c == QLatin1Char('{');
        if (c == QLatin1Char(';') && !braced) {
            attributes << current;
            current.clear();
        } else {
            current += c;
        }
    }
    attributes << current;
    attributes.removeAll(QString());
    return attributes;
}

// For SQLite's driver: it makes an empty database where the file is gone,
// which a synchronisation would read as every object removed, so it is told
// not to; and it reads values without regard to braces, so a user name or
// password (SQLite has no login) holding "Database=..." would point it at
// another file: those two are left out.
QString TSqlSchemaSource::withoutCreating(const QString& connectionString)
{
    const QStringList attributes = connectionAttributes(connectionString);
    const auto keyOf = [](const QString& attribute) { return attribute.section(QLatin1Char('='), 0, 0).trimmed().toUpper(); };
    const auto valueOf = [](const QString& attribute) { return attribute.section(QLatin1Char('='), 1).trimmed(); };
    QString driver;
    for (const QString& attribute : attributes) {
        if (keyOf(attribute) == QLatin1String("DRIVER"))
            driver = valueOf(attribute);
        else if (keyOf(attribute) == QLatin1String("DSN") && driver.isEmpty())
            driver = dataSourceDriver(valueOf(attribute).remove(QLatin1Char('{')).remove(QLatin1Char('}')));
    }
    if (!driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return connectionString;
    QStringList kept;
    for (const QString& attribute : attributes) {
        if (keyOf(attribute) != QLatin1String("UID") && keyOf(attribute) != QLatin1String("PWD"))
            kept << attribute;
    }
    return kept.join(QLatin1Char(';')) + QStringLiteral(";NoCreat=1");
}

QString TSqlSchemaSource::odbcBraced(const QString& value)
{
    QString inner = value;
    inner.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + inner + QLatin1Char('}');
}

// Some drivers (psqlODBC) keep the braces as part of a value, so only the
// values that could not be read back whole without them get them.
QString TSqlSchemaSource::odbcValue(const QString& value)
{
    const bool needsBraces = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{'))
        || value.contains(QLatin1Char('}'))
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    return needsBraces ? odbcBraced(value) : value;
}

QString TSqlSchemaSource::odbcConnectionString(const TSchemaConnection& c)
{
    // A connection string typed by the developer (ODBC, free connection
    // string) is theirs to write and is used as it stands.
    if (isKind(c, "ODBC") || isKind(c, "CONNECTIONSTRING")) {
        if (!c.dbConnStr.trimmed().isEmpty())
            return withoutCreating(c.dbConnStr);
        if (!isValidDataSourceName(c.dbName))
            return QString();
        QString dsn = QStringLiteral("DSN=") + c.dbName;
        if (!c.dbUid.isEmpty())
            dsn += QStringLiteral(";UID=") + odbcValue(c.dbUid) + QStringLiteral(";PWD=") + odbcValue(c.dbPwd);
        return withoutCreating(dsn);
    }
    if (isKind(c, "ACCESS")) {
        const QString driver = OdbcInfo::findDriver({QStringLiteral("MDBTools"), QStringLiteral("Access")});
        return driver.isEmpty() ? QString()
                                : QStringLiteral("DRIVER=") + odbcBraced(driver) + QStringLiteral(";DBQ=")
                + odbcValue(c.dbPhyPath);
    }
    const QString driver = isKind(c, "Oracle")
        ? OdbcInfo::findDriver({QStringLiteral("Oracle")})
        : OdbcInfo::findDriver({QStringLiteral("FreeTDS"), QStringLiteral("SQL Server")});
    return driver.isEmpty() ? QString() : serverConnectionString(c, driver);
}

QString TSqlSchemaSource::serverConnectionString(const TSchemaConnection& c, const QString& driver)
{
    QString text = QStringLiteral("DRIVER=") + odbcBraced(driver);
    if (isKind(c, "Oracle")) {
        // The Oracle driver knows the database by its connect descriptor.
        text += QStringLiteral(";DBQ=") + odbcValue(oracleConnectDescriptor(c.dbHost));
    } else {
        // SQL Server drivers take the port after the server name.
        const QString port = c.dbPort.trimmed();
        text += QStringLiteral(";SERVER=") + odbcValue(port.isEmpty() ? c.dbHost : c.dbHost + QLatin1Char(',') + port);
        if (!c.dbName.isEmpty())
            text += QStringLiteral(";DATABASE=") + odbcValue(c.dbName);
    }
    return text + QStringLiteral(";UID=") + odbcValue(c.dbUid) + QStringLiteral(";PWD=") + odbcValue(c.dbPwd);
}

QString TSqlSchemaSource::oracleConnectDescriptor(const QString& server)
{
    static const QRegularExpression direct(QStringLiteral("^(.+):(\\d+):(sn|sid)=(.+)$"));
    const QRegularExpressionMatch m = direct.match(server);
    if (!m.hasMatch())
        return server;
    if (m.captured(3) == QLatin1String("sn"))
        return QStringLiteral("//%1:%2/%3").arg(m.captured(1), m.captured(2), m.captured(4));
    return QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2))(CONNECT_DATA=(SID=%3)))")
        .arg(m.captured(1), m.captured(2), m.captured(4));
}

TSchemaObject TSqlSchemaSource::toSchemaObject(const SchemaObject& object)
{
    TSchemaObject result;
    result.name = object.Name;
    result.type = object.IsView ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
    for (const SchemaField& f : object.Fields) {
        TSchemaField field;
        field.name = f.Name;
        field.dataType = f.DataType;
        field.nativeType = f.NativeType;
        field.typeName = f.NativeTypeName;
        field.size = f.Size;
        field.notNull = !f.Nullable;
        field.primaryKey = f.PrimaryKey || object.PrimaryKeys.contains(f.Name);
        field.autoIncrement = f.AutoIncrement;
        field.generated = f.Generated;
        field.hasDefault = f.HasDefault;
        field.insertRefused = f.InsertRefused;
        field.updateRefused = f.UpdateRefused;
        field.attributes = attributesOf(f, object.IsView);
        field.supported = f.DataType != 0;
        result.fields << field;
    }
    result.primaryKeys = object.PrimaryKeys;
    result.readError = object.ReadError;
    return result;
}

bool TSqlSchemaSource::withReader(const TSchemaConnection& connection, QString& error,
                                  const std::function<void(const QSqlDatabase&, SchemaReader&)>& read)
{
    TOpenConnection open(connection);
    if (!open.isOpen()) {
        error = open.error();
        return false;
    }
    try {
        SchemaReader reader(open.db(), connection.dbSchema);
        read(open.db(), reader);
    } catch (const ESchemaReadError& e) {
        error = open.hasStalled() ? open.stalledText() : failureText(e.message(), connection);
        return false;
    }
    // A read whose connection was ended may have taken a failure for "nothing there".
    if (open.hasStalled()) {
        error = open.stalledText();
        return false;
    }
    return true;
}

void TSqlSchemaSource::readServerInfo(const TSchemaConnection& connection, const QSqlDatabase& db,
                                      SchemaReader& reader, TSchemaInfo& schema)
{
    schema.dbmsName = productName(reader, connection);
    schema.serverVersion = serverVersion(db, reader.dialect());
    schema.quoteStart = reader.quoteStart();
    schema.quoteEnd = reader.quoteEnd();
}

bool TSqlSchemaSource::readSchema(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error)
{
    return withReader(connection, error, [&](const QSqlDatabase& db, SchemaReader& reader) {
        readServerInfo(connection, db, reader, schema);
        for (const SchemaObject& object : reader.readAll())
            schema.objects << toSchemaObject(object);
    });
}

bool TSqlSchemaSource::readObjectNames(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error)
{
    return withReader(connection, error, [&](const QSqlDatabase& db, SchemaReader& reader) {
        readServerInfo(connection, db, reader, schema);
        const auto add = [&schema](const QStringList& names, const QString& type) {
            for (const QString& name : names)
                schema.objects << TSchemaObject{name, type, QString(), QString(), {}};
        };
        add(reader.tableNames(), QStringLiteral("TABLE"));
        add(reader.viewNames(), QStringLiteral("VIEW"));
    });
}

bool TSqlSchemaSource::readObject(const TSchemaConnection& connection, const QString& name, TSchemaObject& object,
                                  QString& error)
{
    return withReader(connection, error, [&](const QSqlDatabase&, SchemaReader& reader) {
        const SchemaObject found = reader.readObject(name);
        object = found.Name.isEmpty() ? TSchemaObject() : toSchemaObject(found);
    });
}

bool TSqlSchemaSource::readQuery(const TSchemaConnection& connection, const QString& sql, TSchemaObject& object,
                                 QString& error)
{
    TOpenConnection open(connection);
    if (!open.isOpen()) {
        error = open.error();
        return false;
    }
    // The developer's SELECT, wrapped so that no row is fetched.
    QString statement = sql.trimmed();
    while (statement.endsWith(QLatin1Char(';')))
        statement.chop(1);
    QSqlQuery query(open.db());
    if (!query.exec(QStringLiteral("SELECT * FROM (%1) vexlon_query WHERE 1=0").arg(statement))) {
        error = open.hasStalled() ? open.stalledText() : failureText(SqlErrorText(query.lastError()), connection);
        return false;
    }
    const QSqlRecord record = query.record();
    object = TSchemaObject();
    object.type = QStringLiteral("CUSTOMVIEW");
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        TSchemaField field;
        field.name = f.name();
        field.dataType = AdoTypeMap::fromMetaType(f.metaType(), f.length());
        field.size = f.length() > 0 ? f.length() : AdoTypeMap::fixedSize(field.dataType);
        field.typeName = QString::fromLatin1(f.metaType().name());
        field.supported = field.dataType != 0;
        field.attributes = 8;
        object.fields << field;
    }
    return true;
}

bool TSqlSchemaSource::listDatabases(const TSchemaConnection& connection, QStringList& names, QString& error)
{
    return withReader(connection, error,
                      [&](const QSqlDatabase&, SchemaReader& reader) { names = reader.databaseNames(); });
}
