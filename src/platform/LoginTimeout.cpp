#include "platform/LoginTimeout.h"

#include "platform/SettingsStore.h"

#include <QSqlDatabase>
#include <QString>

namespace LoginTimeout {

QString section()
{
    return QStringLiteral("Settings\\General");
}

QString valueName()
{
    return QStringLiteral("LoginTimeout");
}

int seconds()
{
    const int value = SettingsStore().readInteger(section(), valueName(), DefaultSeconds);
    // Zero would mean "wait for ever" to every driver: exactly what this guards against.
    return value > 0 ? value : DefaultSeconds;
}

void apply(QSqlDatabase& db)
{
    const QString driver = db.driverName();
    QString option;
    if (driver == QLatin1String("QPSQL"))
        option = QStringLiteral("connect_timeout=%1");   // libpq counts anything under 2 s as 2 s
    else if (driver == QLatin1String("QMYSQL") || driver == QLatin1String("QMARIADB"))
        option = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1");   // also bounds the wait for the greeting
    else if (driver == QLatin1String("QODBC"))
        option = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1");
    else
        return;
    QString options = db.connectOptions().trimmed();
    if (!options.isEmpty() && !options.endsWith(QLatin1Char(';')))
        options += QLatin1Char(';');
    db.setConnectOptions(options + option.arg(seconds()));
}

} // namespace LoginTimeout
