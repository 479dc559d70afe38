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

QString section();
QString valueName();

// The time in seconds; a missing or unusable value gives the default.
int seconds();

// Gives the connection the time as the connect option its driver takes
// (QPSQL, QMYSQL/QMARIADB, QODBC), keeping options already set. Call before
// open(). A connection string stays as it is.
void apply(QSqlDatabase& db);

} // namespace LoginTimeout
