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
