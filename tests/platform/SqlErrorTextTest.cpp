// Driver errors read as the server wrote them: without Qt's addition and
// with one full stop.

#include "platform/SqlErrorText.h"

#include <gtest/gtest.h>

#include <QSqlError>

TEST(SqlErrorText, ShowsTheServersTextOncePunctuated)
{
    const struct
    {
        const char* databaseText;
        const char* driverText;
        const char* expected;
    } cases[] = {
        {"FATAL:  password authentication failed for user \"web\"\n", "QPSQL: Unable to connect",
         "FATAL:  password authentication failed for user \"web\"."},
        {"Access denied for user 'web'@'localhost' (using password: YES)", "QMYSQL: Unable to connect",
         "Access denied for user 'web'@'localhost' (using password: YES)."},
        {"[unixODBC][Driver Manager]Data source name not found, and no default driver specified.",
         "QODBC: Unable to connect",
         "[unixODBC][Driver Manager]Data source name not found, and no default driver specified."},
        {"timeout expired..", "", "timeout expired."},
        {"Is the server running on that host?", "", "Is the server running on that host?"},
        // Only Qt's words: its driver's name goes.
        {"", "QPSQL: Unable to connect", "Unable to connect."},
        {"", "", "Cannot connect."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.databaseText);
        const QSqlError error(c.driverText, c.databaseText, QSqlError::ConnectionError);
        EXPECT_EQ(SqlErrorText(error, "Cannot connect").toStdString(), c.expected);
    }
}

// Driver texts that the servers of the tests cannot be made to give (a
// network that drops, a server that goes away) lead with what happened too;
// a text that fits no case stays as the driver wrote it.
TEST(SqlErrorText, ConnectionFailuresLeadWithWhatHappenedAndWhere)
{
    const SqlServerPlace place{"MySQL", "db.example:3306"};
    const struct
    {
        const char* driverText;
        const char* lead;   // empty: the driver's text alone
    } cases[] = {
        {"Can't connect to server on 'db.example' (110)", "The MySQL server at db.example:3306 did not answer within"},
        {"MySQL server has gone away", "The MySQL server at db.example:3306 stopped answering."},
        {"Lost connection to server at 'reading initial communication packet', system error: 0",
         "The server at db.example:3306 did not answer as a MySQL server."},
        {"Unknown server host 'db.example' (-2)", "The host of db.example:3306 was not found."},
        {"Table 'shop.orders' doesn't exist", ""},
    };
    for (const auto& c : cases) {
        const QString text = ConnectionErrorText(c.driverText, place);
        if (*c.lead) {
            EXPECT_TRUE(text.startsWith(c.lead)) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nDetails: %1.").arg(c.driverText))) << text.toStdString();
        } else {
            EXPECT_EQ(text.toStdString(), std::string(c.driverText) + ".");
        }
    }
}
