/*
 * Reads the test servers' addresses from environment variables at each call and opens Qt SQL
 * connections with them. The two server openers share one helper, while the ODBC one passes its
 * whole connection string as the database name. A failed open is not reported here: the returned
 * handle is simply not open, and the caller has to check it.
 */
#include "support/TestDatabases.h"

namespace {
QString env(const char* name)
{
    return qEnvironmentVariable(name);
}
}

ServerAddress TestDatabases::postgres()
{
    ServerAddress address;
    // toInt() gives 0 for an unset or non-numeric variable, which isSet() reads as no server.
    address.port = env("VEXLON_TEST_PG_PORT").toInt();
    address.user = env("VEXLON_TEST_PG_USER");
    address.database = env("VEXLON_TEST_PG_DB");
    return address;
}

ServerAddress TestDatabases::mariadb()
{
    ServerAddress address;
    address.port = env("VEXLON_TEST_MYSQL_PORT").toInt();
    address.user = env("VEXLON_TEST_MYSQL_USER");
    address.password = env("VEXLON_TEST_MYSQL_PASSWORD");
    address.database = env("VEXLON_TEST_MYSQL_DB");
    address.socket = env("VEXLON_TEST_MYSQL_SOCKET");
    return address;
}

QString TestDatabases::odbcSqliteDsn()
{
    return env("VEXLON_TEST_ODBC_SQLITE_DSN");
}

bool TestDatabases::required()
{
    // Just the exact text "1" counts; "true" would leave the tests skipping.
    return env("VEXLON_TEST_REQUIRE_DB") == QLatin1String("1");
}

static QSqlDatabase openServer(const char* driver, const QString& name, const ServerAddress& address)
{
    // Qt replaces an existing connection of the same name, hence the callers' unique names.
    QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(driver), name);
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setUserName(address.user);
    db.setPassword(address.password);
    db.setDatabaseName(address.database);
    db.open();
    return db;
}

QSqlDatabase TestDatabases::openPostgres(const QString& connectionName)
{
    return openServer("QPSQL", connectionName, postgres());
}

QSqlDatabase TestDatabases::openMariaDb(const QString& connectionName)
{
    return openServer("QMYSQL", connectionName, mariadb());
}

QSqlDatabase TestDatabases::openOdbc(const QString& connectionName, const QString& connectionString)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName);
    db.setDatabaseName(connectionString);
    db.open();
    return db;
}
