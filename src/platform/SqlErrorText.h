#pragma once

#include <QString>

class QSqlError;

// What a database driver said, as the user reads it: the server's or driver
// manager's own text without Qt's addition ("QPSQL: Unable to connect"),
// ending in one full stop (or its own question or exclamation mark). The
// fallback when the driver said nothing.
QString SqlErrorText(const QSqlError& error, const QString& fallback = QString());
// The same punctuation for any text.
QString PunctuatedOnce(const QString& text);

// Where a failed connection was going, for messages that say so.
struct SqlServerPlace
{
    QString kind;      // "PostgreSQL", "MariaDB", "SQLite", ...
    QString address;   // "host:port", a database file or a data source name
};

// A failure to connect, or a statement stopped by a time limit, as the user
// reads it: what happened first (the server at host:port refused, did not
// answer as that kind of server, was not found, refused the login, took too
// long), then the driver's own text as a detail. A text that fits none of
// these is the driver's text alone.
QString ConnectionErrorText(const QString& driverText, const SqlServerPlace& place);

// A server that took the login and then did not answer a request within the
// read time and the login time together, after which the program ended the
// connection itself.
QString NoAnswerText(const SqlServerPlace& place);
