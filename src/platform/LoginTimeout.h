#pragma once

class QSqlDatabase;
class QString;

// How long opening a database connection may wait for the server. A server
// name or port typed wrong, or a dropped tunnel, otherwise leaves the program
// waiting minutes for TCP to give up, or for ever on a server that accepts the
// connection and then says nothing.
//
// The time is read from the settings store ("Settings\General",
// "LoginTimeout", in seconds) and is DefaultSeconds when not set there.
namespace LoginTimeout {

constexpr int DefaultSeconds = 15;
// How long an answer may take once connected ("ReadTimeout" in the same
// section): long enough for the catalogue of a large database.
constexpr int DefaultReadSeconds = 120;

QString section();
QString valueName();

// The time in seconds; a missing or unusable value gives the default.
int seconds();
int readSeconds();
// How long the client waits for any answer once connected before it ends the
// connection itself: the read time, and the login time more, so that a
// statement the server stops at the read time comes back with its reason.
int answerWaitMilliseconds();

// Gives the connection the times as the connect options its driver takes
// (QPSQL, QMYSQL/QMARIADB, QODBC), keeping options already set. Call before
// open(). A connection string stays as it is, but for the timeout keys of the
// MariaDB ODBC driver, added when it names none.
void apply(QSqlDatabase& db);

// Bounds every statement of an open connection by the read time, on the
// server's side, so a statement that runs or waits too long ends with the
// server's error instead of holding the program: PostgreSQL's
// statement_timeout, MariaDB's max_statement_time (MySQL's
// max_execution_time). SQLite's wait for a lock is bounded by apply().
void limitStatements(QSqlDatabase& db);

} // namespace LoginTimeout
