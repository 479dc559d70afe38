#pragma once

#include <QSqlDatabase>
#include <QString>

// The database servers that scripts/services.sh starts, as the tests reach
// them. Addresses come from the environment; where they are unset a test
// skips, unless VEXLON_TEST_REQUIRE_DB=1 (CI), where it fails.
struct ServerAddress
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    QString user;
    QString password;
    QString database;
    QString socket;
    bool isSet() const { return port > 0; }
};

class TestDatabases
{
public:
    static ServerAddress postgres();
    static ServerAddress mariadb();
    // The private ODBC setup's SQLite3 data source name, empty when unset.
    static QString odbcSqliteDsn();
    static bool required();

    // Opens a fresh connection under a unique name; the caller closes it.
    static QSqlDatabase openPostgres(const QString& connectionName);
    static QSqlDatabase openMariaDb(const QString& connectionName);
    // A data source name, or a connection string holding DRIVER= (QODBC prefixes
    // anything else with "DSN=").
    static QSqlDatabase openOdbc(const QString& connectionName, const QString& connectionString);
};

// Skips the test, or fails it where the servers are required (CI), saying
// what is missing; `message` is streamed, as into FAIL().
#define VEXLON_MISSING(message)                                                                \
    do {                                                                                       \
        if (TestDatabases::required())                                                         \
            FAIL() << message << " (VEXLON_TEST_REQUIRE_DB=1)";                                \
        GTEST_SKIP() << message << " (run scripts/services.sh start)";                         \
    } while (0)

// Skips the test (or fails it in CI) when the server's variables are unset.
#define VEXLON_REQUIRE_SERVER(address, what)                                                   \
    do {                                                                                       \
        if (!(address).isSet())                                                                \
            VEXLON_MISSING(what " server variables are unset");                                \
    } while (0)
