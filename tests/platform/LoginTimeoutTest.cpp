/*
 * Checks how one stored number of seconds becomes the timeout settings of each Qt SQL driver. A
 * test writes the number through SettingsStore, then asks LoginTimeout for the seconds or lets it
 * apply them to a connection that is set up but not opened, so no server is needed. The outcome is
 * read back from the connect options or, for ODBC, also from the database name. The stored number
 * outlives the SettingsStore object that wrote it, so the fixture deletes it after each test.
 */
#include "platform/LoginTimeout.h"
#include "platform/SettingsStore.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace {

class LoginTimeoutTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The next test may count on nothing being stored, as the first check of the default does.
        SettingsStore().deleteValue(LoginTimeout::section(), LoginTimeout::valueName());
        // connectionNames() returns a list of its own, so removing connections inside the loop
        // does not disturb it.
        for (const QString& name : QSqlDatabase::connectionNames())
            if (name.startsWith("login-timeout-"))
                QSqlDatabase::removeDatabase(name);
    }

    // The connect options a connection of Driver gets, starting from Existing.
    static QString optionsFor(const QString& driver, const QString& existing = QString())
    {
        // Static, so the numbers go on across tests and no connection replaces an earlier one. The
        // existing options are set before apply(), which has to keep them and add its own behind.
        static int serial = 0;
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, QStringLiteral("login-timeout-%1").arg(++serial));
        db.setConnectOptions(existing);
        LoginTimeout::apply(db);
        return db.connectOptions();
    }
};

TEST_F(LoginTimeoutTest, TheStoredTimeIsUsedAndAnUnusableOneGivesTheDefault)
{
    // Must come before the loop, while no value is stored.
    EXPECT_EQ(LoginTimeout::seconds(), LoginTimeout::DefaultSeconds);
    const struct
    {
        QVariant stored;
        int expected;
    } cases[] = {
        {3, 3},
        {120, 120},
        // "No limit" to every driver: the program would hang again.
        {0, LoginTimeout::DefaultSeconds},
        {-5, LoginTimeout::DefaultSeconds},
        {"soon", LoginTimeout::DefaultSeconds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // The type of the stored value picks the writer, so "soon" is stored as text and seconds()
        // has to cope with something that is not a number.
        if (c.stored.typeId() == QMetaType::Int)
            SettingsStore().writeInteger(LoginTimeout::section(), LoginTimeout::valueName(), c.stored.toInt());
        else
            SettingsStore().writeString(LoginTimeout::section(), LoginTimeout::valueName(), c.stored.toString());
        EXPECT_EQ(LoginTimeout::seconds(), c.expected);
    }
}

TEST_F(LoginTimeoutTest, EachDriverGetsItsOwnOptionBesideTheOptionsItHas)
{
    SettingsStore().writeInteger(LoginTimeout::section(), LoginTimeout::valueName(), 7);
    // With 7 stored, MySQL reads and writes get 120 + 7 = 127 seconds, while tcp_user_timeout
    // counts in milliseconds: 120 s is 120000. An existing "requiressl=1" gains a separator, and
    // "CLIENT_SSL=1;" keeps its single one. Whole strings are compared, so the order of the
    // options matters as well.
    const struct
    {
        const char* driver;
        const char* existing;
        const char* expected;
    } cases[] = {
        // After the login, an answer may take the read timeout (120 s by default); the MySQL
        // client waits the login time longer, so the server's own statement limit speaks first.
        {"QPSQL", "",
         "connect_timeout=7;keepalives=1;keepalives_idle=30;keepalives_interval=10;keepalives_count=3;"
         "tcp_user_timeout=120000"},
        {"QPSQL", "requiressl=1",
         "requiressl=1;connect_timeout=7;keepalives=1;keepalives_idle=30;keepalives_interval=10;keepalives_count=3;"
         "tcp_user_timeout=120000"},
        {"QMYSQL", "", "MYSQL_OPT_CONNECT_TIMEOUT=7;MYSQL_OPT_READ_TIMEOUT=127;MYSQL_OPT_WRITE_TIMEOUT=127"},
        {"QMYSQL", "CLIENT_SSL=1;",
         "CLIENT_SSL=1;MYSQL_OPT_CONNECT_TIMEOUT=7;MYSQL_OPT_READ_TIMEOUT=127;MYSQL_OPT_WRITE_TIMEOUT=127"},
        {"QODBC", "", "SQL_ATTR_LOGIN_TIMEOUT=7"},
        // A file database has no server to wait for.
        {"QSQLITE", "QSQLITE_BUSY_TIMEOUT=10", "QSQLITE_BUSY_TIMEOUT=10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + c.existing);
        // Passes over just the cases whose Qt plugin is absent; the others still run.
        if (!QSqlDatabase::isDriverAvailable(c.driver))
            continue;
        EXPECT_EQ(optionsFor(c.driver, c.existing), c.expected);
    }
}

TEST_F(LoginTimeoutTest, TheMariaDbOdbcDriverGetsItsOwnTimeoutKeysUnlessTheStringHasSome)
{
    if (!QSqlDatabase::isDriverAvailable("QODBC"))
        GTEST_SKIP() << "no ODBC driver for Qt";
    SettingsStore().writeInteger(LoginTimeout::section(), LoginTimeout::valueName(), 7);
    // Here the read and write times stay at 120, without the 7 added. In the second case a single
    // READ_TIMEOUT is enough to keep out all three keys, CONN_TIMEOUT included.
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"DRIVER={MariaDB Unicode};SERVER=h", "DRIVER={MariaDB Unicode};SERVER=h;CONN_TIMEOUT=7;READ_TIMEOUT=120;"
                                              "WRITE_TIMEOUT=120"},
        // The developer's own keys are theirs.
        {"DRIVER={MariaDB Unicode};SERVER=h;READ_TIMEOUT=5", "DRIVER={MariaDB Unicode};SERVER=h;READ_TIMEOUT=5"},
        // Other drivers take the login timeout the driver manager passes on.
        {"DRIVER={PostgreSQL Unicode};SERVER=h", "DRIVER={PostgreSQL Unicode};SERVER=h"},
    };
    static int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", QStringLiteral("maria-timeout-%1").arg(++serial));
        // For QODBC the database name can be a whole connection string. It has to be set before
        // apply(), which reads the driver from it and extends it.
        db.setDatabaseName(c.name);
        LoginTimeout::apply(db);
        EXPECT_EQ(db.databaseName(), c.expected);
        // The login attribute is set in every case, even where the string stays as it was.
        EXPECT_EQ(db.connectOptions(), "SQL_ATTR_LOGIN_TIMEOUT=7");
    }
}

} // namespace
