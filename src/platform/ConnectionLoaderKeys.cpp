#include "platform/ConnectionLoaderKeys.h"

#include "platform/OdbcInfo.h"

#include <QStringList>

namespace ConnectionLoaderKeys {

namespace {

// Keys whose value is a library, a folder libraries are loaded from, or a
// file of further connection settings (which may name a driver library).
const QStringList& loadingKeys()
{
    static const QStringList keys{QStringLiteral("LOADEXT"),        QStringLiteral("FILEDSN"),
                                  QStringLiteral("SAVEFILE"),       QStringLiteral("PLUGIN_DIR"),
                                  QStringLiteral("PLUGINDIR"),      QStringLiteral("SETUP"),
                                  QStringLiteral("TRANSLATIONDLL"), QStringLiteral("TRANSLATIONLIB")};
    return keys;
}

// Every piece between semicolons, braces or not: some drivers (SQLite's)
// look for their keys without regard to braces.
QStringList attributesOf(const QString& text)
{
    return text.split(QLatin1Char(';'));
}

QString unbraced(QString value)
{
    value = value.trimmed();
    if (value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')))
        value = value.mid(1, value.size() - 2);
    return value.trimmed();
}

// unixODBC loads a driver that is not a registered name as a library path.
bool isInstalledDriverName(const QString& value)
{
    return OdbcInfo::installedDrivers().contains(unbraced(value), Qt::CaseInsensitive);
}

} // namespace

QString loaderKeyOf(const QString& connectionString)
{
    for (const QString& attribute : attributesOf(connectionString)) {
        const int equals = attribute.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = attribute.left(equals).trimmed().toUpper();
        const QString value = attribute.mid(equals + 1);
        if (unbraced(value).isEmpty())
            continue;
        if (loadingKeys().contains(key) || (key == QLatin1String("DRIVER") && !isInstalledDriverName(value)))
            return attribute.trimmed();
    }
    return QString();
}

QString refusal(const QString& connectionString)
{
    const QString key = loaderKeyOf(connectionString);
    if (key.isEmpty())
        return QString();
    return QStringLiteral("The connection string asks to load code from outside the program (%1), which a stored "
                          "connection string may not do. Install the driver in odbcinst.ini, or name the data "
                          "source in odbc.ini, and connect through its name.")
        .arg(key);
}

} // namespace ConnectionLoaderKeys
