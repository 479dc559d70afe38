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
