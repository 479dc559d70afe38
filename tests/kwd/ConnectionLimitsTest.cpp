// Connections against real servers that fail, wait or find nothing: the
// message says what happened and where, the driver's words follow as a
// detail, and a statement or a lock never holds the program longer than the
// read time limit.
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/LoginTimeout.h"
#include "platform/SettingsStore.h"
#include "SilentServerPeer.h"
#include "support/TestDatabases.h"
#include "workspace/EDatabaseError.h"
#include "workspace/dmUniDac.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Readable failures for texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class ConnectionLimits : public ::testing::Test
{
protected:
    void SetUp() override { SettingsStore().writeInteger(LoginTimeout::section(), QStringLiteral("ReadTimeout"), 2); }
    void TearDown() override
    {
        SettingsStore().writeInteger(LoginTimeout::section(), QStringLiteral("ReadTimeout"), LoginTimeout::DefaultReadSeconds);
        SettingsStore().deleteValue(LoginTimeout::section(), LoginTimeout::valueName());
    }

    // The model's error text after connecting a fresh project.
    static QString connectError(const QString& kind, const QString& database, const QString& schema,
                                const QString& host, const QString& port, const QString& user,
                                const QString& password, const QString& connStr = QString())
    {
        _KWDPtr root = CreateCoKWD();
        root->NewProject(QStringLiteral("limits"));
        root->Connect(database, kind, "", "", false, connStr, schema, host, port, user, password, "", "DIRECT", "",
                      "");
        EXPECT_EQ(root->Get_DatabaseCount(), 0) << kind.toStdString();
        return root->Get_Project()->Get_ErrorText();
    }
};

// A port nothing listens on: bound, then released.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

TEST_F(ConnectionLimits, ConnectFailuresSayWhatHappenedAndKeepTheDriversTextAsADetail)
{
    const ServerAddress pg = TestDatabases::postgres();
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    const QString closed = QString::number(closedPort());
    const QString mariaPort = QString::number(maria.port);
    struct Case {
        QString kind, host, port, user, password, database;
        QString lead;     // the message's first line
        QString detail;   // part of the driver's own words after it
        QString connStr = QString();
    };
    const QString pgOdbc = "DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=" + closed + ";Database=" + pg.database
        + ";Uid=" + pg.user;
    // A one-letter password stands in many words of the driver's text.
    const QString mariaOdbc = "DRIVER={MariaDB Unicode};Server=127.0.0.1;Port=" + mariaPort + ";Database="
        + maria.database + ";Uid=" + maria.user + ";Pwd=e";
    const Case cases[] = {
        {"PostgreSQL", "127.0.0.1", mariaPort, pg.user, "", pg.database,
         "The server at 127.0.0.1:" + mariaPort + " did not answer as a PostgreSQL server.", "SSL negotiation"},
        {"PostgreSQL", "127.0.0.1", closed, pg.user, "", pg.database,
         "The PostgreSQL server at 127.0.0.1:" + closed + " refused the connection: no server listens there.",
         "refused"},
        {"MySQL", "127.0.0.1", closed, maria.user, maria.password, maria.database,
         "The MySQL server at 127.0.0.1:" + closed + " could not be reached: no server listens there, or none "
         "answered in time.",
         "Can't connect"},
        {"PostgreSQL", "no-such-host.invalid", "", pg.user, "", pg.database,
         "The host of no-such-host.invalid:5432 was not found.", "no-such-host.invalid"},
        {"MySQL", "127.0.0.1", mariaPort, maria.user, "not-the-password", maria.database,
         "The MySQL server at 127.0.0.1:" + mariaPort + " refused the login.", "Access denied"},
        // Through ODBC the server is named by its host, not by the database it holds.
        {"ODBC", "", "", "", "", "pg", "The PostgreSQL Unicode server at 127.0.0.1:" + closed
             + " refused the connection: no server listens there.", "refused", pgOdbc},
        {"ODBC", "", "", "", "e", "maria", "The MariaDB Unicode server at 127.0.0.1:" + mariaPort
             + " refused the login.", "Access denied for user", mariaOdbc},
    };
    for (const Case& c : cases) {
        const QString error = connectError(c.kind, c.database, "", c.host, c.port, c.user, c.password, c.connStr);
        EXPECT_EQ(error.section("\n", 0, 0).toStdString(), c.lead.toStdString());
        EXPECT_TRUE(error.section("\n\nDetails: ", 1).contains(c.detail, Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_FALSE(error.contains("not-the-password"));
    }
    // A data source name holding a password is not echoed with it.
    EXPECT_EQ(connectError("ODBC", "Sales;PWD=Secret1", "", "", "", "", ""), "Invalid data source name: Sales;PWD=***");
}

TEST_F(ConnectionLimits, ASchemaThatIsNotThereIsReportedInsteadOfReadingNoTables)
{
    const ServerAddress pg = TestDatabases::postgres();
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    const struct {
        const char* kind;
        ServerAddress server;
    } cases[] = {{"PostgreSQL", pg}, {"MySQL", maria}};
    for (const auto& c : cases) {
        const ServerAddress& s = c.server;
        EXPECT_EQ(connectError(c.kind, s.database, "no_such_schema", s.host, QString::number(s.port), s.user,
                               s.password),
                  "Schema 'no_such_schema' does not exist.")
            << c.kind;
    }
}

// The program's own statements end at the read time limit with the server's
// reason, named as such; the test takes as long as that limit.
TEST_F(ConnectionLimits, ASlowStatementIsStoppedByTheServerAtTheReadTimeLimit)
{
    const ServerAddress pg = TestDatabases::postgres();
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    const struct {
        const char* provider;
        ServerAddress server;
        const char* statement;
    } cases[] = {{"PostgreSQL", pg, "SELECT pg_sleep(60)"}, {"MySQL", maria, "SELECT SLEEP(60)"}};
    for (const auto& c : cases) {
        const ServerAddress& s = c.server;
        QElapsedTimer clock;
        clock.start();
        QString error;
        try {
            QStringList values;
            TdmUniDac::ReadColumn(values, c.provider, s.host, QString::number(s.port), s.user, s.password,
                                  s.database, c.statement);
        } catch (const EDatabaseError& e) {
            error = e.message();
        }
        EXPECT_LT(clock.elapsed(), 30000) << c.provider;
        EXPECT_TRUE(error.startsWith(QStringLiteral("The %1 server at %2:%3 stopped a statement that ran longer than "
                                                    "the read time limit of 2 seconds (\"ReadTimeout\").")
                                         .arg(c.provider, s.host)
                                         .arg(s.port)))
            << error.toStdString();
    }
}

// Another program holds a write lock on the SQLite file: connecting through
// ODBC gives up at the read time limit and says the file was locked.
TEST_F(ConnectionLimits, ASqliteDatabaseLockedByAnotherProgramFailsAtTheReadTimeLimit)
{
    if (TestDatabases::odbcSqliteDsn().isEmpty())
        VEXLON_MISSING("the SQLite ODBC data source is not set up");
    QTemporaryDir folder;
    const QString file = folder.filePath("locked.db");
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "lock-holder");
        holder.setDatabaseName(file);
        ASSERT_TRUE(holder.open());
        QSqlQuery query(holder);
        ASSERT_TRUE(query.exec("CREATE TABLE items (id INTEGER PRIMARY KEY)"));
        ASSERT_TRUE(query.exec("BEGIN EXCLUSIVE"));
        ASSERT_TRUE(query.exec("INSERT INTO items VALUES (1)"));
        QElapsedTimer clock;
        clock.start();
        const QString error =
            connectError("ODBC", "locked", "", "", "", "", "", "DRIVER=SQLite3;Database=" + file);
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_TRUE(error.startsWith("The SQLite database " + file + " stayed locked by another program for longer "
                                     "than the read time limit of 2 seconds (\"ReadTimeout\")."))
            << error.toStdString();
        query.exec("ROLLBACK");
        holder.close();
    }
    QSqlDatabase::removeDatabase("lock-holder");
}

// A server that takes the login and then never answers: Connect gives up at
// the read time limit (and the login time more) and names the server, where
// it used to wait for ever. The peer ends a connection the client keeps past
// twice that, so a missing limit fails the test instead of holding it.
TEST_F(ConnectionLimits, AServerThatStopsAnsweringAfterTheLoginFailsAtTheReadTimeLimit)
{
    SettingsStore().writeInteger(LoginTimeout::section(), LoginTimeout::valueName(), 2);
    const int limit = LoginTimeout::answerWaitMilliseconds();
    const struct {
        SilentServerPeer::Kind kind;
        const char* provider;
        const char* lead;
        const char* connection;   // an ODBC connection string, with the port as %1
    } cases[] = {
        {SilentServerPeer::PostgreSQL, "PostgreSQL",
         "The PostgreSQL server at 127.0.0.1:%1 did not answer within 4 seconds, the read time limit of 2 seconds "
         "(\"ReadTimeout\") and the login time of 2 seconds (\"LoginTimeout\"): the connection was ended.",
         nullptr},
        // The same server through its ODBC driver, whose read waits for ever.
        {SilentServerPeer::PostgreSQL, "ODBC",
         "The PostgreSQL server at 127.0.0.1:%1 did not answer within 4 seconds, the read time limit of 2 seconds "
         "(\"ReadTimeout\") and the login time of 2 seconds (\"LoginTimeout\"): the connection was ended.",
         "DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=silent;UID=someone;PWD=secret"},
        // The MySQL client's own read timeout ends the wait; its text cannot tell a
        // silent server from one that went away.
        {SilentServerPeer::MariaDB, "MySQL", "The MySQL server at 127.0.0.1:%1 stopped answering.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.provider);
        SilentServerPeer peer(c.kind, 2 * limit);
        ASSERT_GT(peer.port(), 0);
        const QString port = QString::number(peer.port());
        const QString connection = c.connection ? QString::fromLatin1(c.connection).arg(port) : QString();
        QElapsedTimer clock;
        clock.start();
        const QString error = c.connection
            ? connectError(c.provider, "", "", "", "", "", "", connection)
            : connectError(c.provider, "silent", "", "127.0.0.1", port, "someone", "secret");
        const qint64 elapsed = clock.elapsed();
        EXPECT_GE(elapsed, limit);
        EXPECT_LT(elapsed, limit + 3000);
        EXPECT_EQ(error.section("\n", 0, 0).toStdString(), QString::fromLatin1(c.lead).arg(port).toStdString());
        peer.stop();
        EXPECT_EQ(peer.loginsAccepted(), 1);
        EXPECT_EQ(peer.connectionsEndedByClient(), 1);
    }
}
