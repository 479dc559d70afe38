#include "platform/LoginTimeout.h"

#include "platform/OdbcDataSources.h"
#include "platform/OdbcInfo.h"
#include "platform/SettingsStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace LoginTimeout {

QString section()
{
    return QStringLiteral("Settings\\General");
}

QString valueName()
{
    return QStringLiteral("LoginTimeout");
}

int seconds()
{
    const int value = SettingsStore().readInteger(section(), valueName(), DefaultSeconds);
    // Zero would mean "wait for ever" to every driver: exactly what this guards against.
    return value > 0 ? value : DefaultSeconds;
}

namespace {

// Appends options to those already set.
void addConnectOptions(QSqlDatabase& db, const QString& added)
{
    QString options = db.connectOptions().trimmed();
    if (!options.isEmpty() && !options.endsWith(QLatin1Char(';')))
        options += QLatin1Char(';');
    db.setConnectOptions(options + added);
}

QString attributeValue(const QStringList& attributes, const QString& key)
{
    for (const QString& attribute : attributes) {
        if (attribute.section(QLatin1Char('='), 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return attribute.section(QLatin1Char('='), 1).trimmed().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    }
    return QString();
}

// The ODBC driver a connection string or data source name reaches.
QString odbcDriverOf(const QString& databaseName, const QStringList& attributes)
{
    QString driver = attributeValue(attributes, QStringLiteral("DRIVER"));
    if (!driver.isEmpty())
        return driver;
    // Qt reads a name without a driver as a data source name, its first attribute.
    QString dsn = attributeValue(attributes, QStringLiteral("DSN"));
    if (dsn.isEmpty() && !attributes.isEmpty() && !attributes.first().contains(QLatin1Char('=')))
        dsn = attributes.first().trimmed();
    driver = OdbcDataSources::iniValue(OdbcDataSources::userIniFile(), dsn, QStringLiteral("Driver"));
    return driver.isEmpty() ? OdbcDataSources::iniValue(OdbcDataSources::systemIniFile(), dsn, QStringLiteral("Driver"))
                            : driver;
}

// The MariaDB ODBC driver ignores the login timeout the driver manager
// passes on: it takes its own keys in the connection string, added where the
// developer's string names none of them.
void applyToMariaDbOdbc(QSqlDatabase& db)
{
    const QString name = db.databaseName();
    const QStringList attributes = name.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString driver = odbcDriverOf(name, attributes);
    if (!driver.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)
        && !driver.contains(QLatin1String("maodbc"), Qt::CaseInsensitive))
        return;
    for (const char* key : {"CONN_TIMEOUT", "READ_TIMEOUT", "WRITE_TIMEOUT"}) {
        if (!attributeValue(attributes, QString::fromLatin1(key)).isEmpty())
            return;
    }
    // Qt puts "DSN=" before a name without a driver itself.
    QString connection = name.trimmed();
    if (!connection.endsWith(QLatin1Char(';')))
        connection += QLatin1Char(';');
    db.setDatabaseName(connection
                       + QStringLiteral("CONN_TIMEOUT=%1;READ_TIMEOUT=%2;WRITE_TIMEOUT=%2")
                             .arg(seconds())
                             .arg(readSeconds()));
}

// The SQLite ODBC driver waits for another program's lock as long as its
// "Timeout" key says (100 s unless given): the read time bounds it instead.
void applyToSqliteOdbc(QSqlDatabase& db)
{
    const QString name = db.databaseName();
    const QStringList attributes = name.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!odbcDriverOf(name, attributes).contains(QLatin1String("SQLite"), Qt::CaseInsensitive)
        || !attributeValue(attributes, QStringLiteral("Timeout")).isEmpty())
        return;
    QString connection = name.trimmed();
    if (!connection.endsWith(QLatin1Char(';')))
        connection += QLatin1Char(';');
    db.setDatabaseName(connection + QStringLiteral("Timeout=%1").arg(readSeconds() * 1000));
}

bool run(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    return query.exec(statement);
}

} // namespace

int readSeconds()
{
    const int value = SettingsStore().readInteger(section(), QStringLiteral("ReadTimeout"), DefaultReadSeconds);
    return value > 0 ? value : DefaultReadSeconds;
}

int answerWaitMilliseconds()
{
    return (readSeconds() + seconds()) * 1000;
}

void apply(QSqlDatabase& db)
{
    const QString driver = db.driverName();
    const int login = seconds();
    const int read = readSeconds();
    if (driver == QLatin1String("QPSQL")) {
        // libpq counts anything under 2 s as 2 s. Keepalives and the TCP user
        // timeout end a connection whose server or network went away after
        // the login, which would otherwise wait for ever.
        addConnectOptions(db, QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;"
                                             "keepalives_interval=%3;keepalives_count=3;tcp_user_timeout=%4")
                                  .arg(login)
                                  .arg(std::max(1, read / 4))
                                  .arg(std::max(1, read / 12))
                                  .arg(read * 1000));
    } else if (driver == QLatin1String("QMYSQL") || driver == QLatin1String("QMARIADB")) {
        // The connect timeout also bounds the wait for the greeting; the read
        // and write timeouts the wait for each answer after it, a little
        // longer than the server's own statement limit (limitStatements), so
        // a statement stopped there comes back with the server's reason.
        addConnectOptions(db, QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                             "MYSQL_OPT_WRITE_TIMEOUT=%2")
                                  .arg(login)
                                  .arg(answerWaitMilliseconds() / 1000));
    } else if (driver == QLatin1String("QODBC")) {
        addConnectOptions(db, QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(login));
        applyToMariaDbOdbc(db);
        applyToSqliteOdbc(db);
    }
}

void limitStatements(QSqlDatabase& db)
{
    if (!db.isOpen())
        return;
    QString server = db.driverName();
    if (server == QLatin1String("QODBC"))
        server = OdbcInfo::dbmsName(db);
    const int read = readSeconds();
    if (server == QLatin1String("QPSQL") || server.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive)) {
        run(db, QStringLiteral("SET statement_timeout = %1").arg(read * 1000));
    } else if (server == QLatin1String("QMYSQL") || server == QLatin1String("QMARIADB")
               || server.contains(QLatin1String("MySQL"), Qt::CaseInsensitive)
               || server.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)) {
        // MariaDB's limit first; MySQL names its own (for reads only). A
        // server with neither keeps the client's read timeout.
        if (!run(db, QStringLiteral("SET SESSION max_statement_time = %1").arg(read)))
            run(db, QStringLiteral("SET SESSION max_execution_time = %1").arg(read * 1000));
    }
}

} // namespace LoginTimeout
