#pragma once

#include <QList>
#include <QString>

// What a connection string from a project file may hold without asking the
// user: only what the Database page and the connection dialog write for the
// database the string reaches (server, port, database, user, password, SSL
// mode, character set), a DRIVER that names an installed driver exactly as
// the driver manager reads it, and a DSN naming one of the user's data
// sources. Anything else is a finding, told to the user with what such a
// setting can do. Keys nobody listed are findings too: what they do depends on
// the driver.
class StoredConnectionRule
{
public:
    struct Finding
    {
        QString written;   // the "key=value" part, password values masked
        QString reason;    // what it can do, in the user's words
    };

    static QList<Finding> findings(const QString& connectionString);
    // The findings as lines for a message, one "part: reason" each.
    static QString describe(const QList<Finding>& findings);
};
