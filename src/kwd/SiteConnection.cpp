#include "kwd/SiteConnection.h"

#include "kwd/SchemaSource.h"
#include "platform/OdbcDataSources.h"

#include <QHash>

namespace {

bool kindIs(const QString& kind, const char* name)
{
    return kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The key=value pairs of an ODBC connection string, keys in upper case;
// braces around a value ("{a;b}") keep its semicolons.
QHash<QString, QString> odbcPairs(const QString& text)
{
    QHash<QString, QString> pairs;
    int i = 0;
    while (i < text.size()) {
        const int equals = text.indexOf(QLatin1Char('='), i);
        if (equals < 0)
            break;
        const QString key = text.mid(i, equals - i).trimmed().toUpper();
        QString value;
        int j = equals + 1;
        if (j < text.size() && text.at(j) == QLatin1Char('{')) {
            for (++j; j < text.size(); ++j) {
                if (text.at(j) == QLatin1Char('}')) {
                    if (j + 1 < text.size() && text.at(j + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        ++j;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text.at(j);
            }
            const int semicolon = text.indexOf(QLatin1Char(';'), j);
            i = semicolon < 0 ? text.size() : semicolon + 1;
        } else {
            const int semicolon = text.indexOf(QLatin1Char(';'), j);
            value = text.mid(j, semicolon < 0 ? -1 : semicolon - j).trimmed();
            i = semicolon < 0 ? text.size() : semicolon + 1;
        }
        if (!key.isEmpty())
            pairs.insert(key, value);
    }
    return pairs;
}

// A data source's entry, from the user's data-source file first.
QHash<QString, QString> dataSourcePairs(const QString& dsn)
{
    QHash<QString, QString> pairs;
    for (const QString& file : {OdbcDataSources::userIniFile(), OdbcDataSources::systemIniFile()}) {
        const QString driver = OdbcDataSources::iniValue(file, dsn, QStringLiteral("Driver"));
        if (driver.isEmpty())
            continue;
        pairs.insert(QStringLiteral("DRIVER"), driver);
        for (const char* key : {"Database", "Servername", "Server", "Port", "UserName", "User", "UID"}) {
            const QString value = OdbcDataSources::iniValue(file, dsn, QLatin1String(key));
            if (!value.isEmpty())
                pairs.insert(QString::fromLatin1(key).toUpper(), value);
        }
        break;
    }
    return pairs;
}

QString first(const QHash<QString, QString>& pairs, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QString value = pairs.value(QLatin1String(key));
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// One "Key=value" of an ADO.NET connection string; a value holding a
// separator or quote goes in double quotes, its quotes doubled.
QString adoPair(const QString& key, const QString& value)
{
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\''))
        || value != value.trimmed())
        return key + QLatin1Char('=') + QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QLatin1String("\"\""))
            + QLatin1Char('"');
    return key + QLatin1Char('=') + value;
}

QString joined(std::initializer_list<std::pair<const char*, QString>> pairs)
{
    QStringList parts;
    for (const auto& [key, value] : pairs) {
        if (!value.trimmed().isEmpty())
            parts << adoPair(QLatin1String(key), value.trimmed());
    }
    return parts.join(QLatin1Char(';'));
}

TSiteConnection server(const char* provider, const QString& host, const QString& port, const QString& database,
                       const QString& user)
{
    TSiteConnection site;
    site.provider = QLatin1String(provider);
    if (site.provider == QLatin1String("Npgsql"))
        site.connectionString = joined({{"Host", host}, {"Port", port}, {"Database", database}, {"Username", user}});
    else
        site.connectionString = joined({{"Server", host}, {"Port", port}, {"Database", database}, {"User ID", user}});
    return site;
}

TSiteConnection fromOdbc(const TSchemaConnection& c)
{
    QHash<QString, QString> pairs = odbcPairs(c.dbConnStr);
    const QString dsn = pairs.contains(QStringLiteral("DSN")) ? pairs.value(QStringLiteral("DSN"))
                                                              : (c.dbConnStr.trimmed().isEmpty() ? c.dbName : QString());
    if (!pairs.contains(QStringLiteral("DRIVER")) && !dsn.isEmpty()) {
        const QHash<QString, QString> entry = dataSourcePairs(dsn);
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (!pairs.contains(it.key()))
                pairs.insert(it.key(), it.value());
        }
    }
    const QString driver = pairs.value(QStringLiteral("DRIVER")).toLower();
    const QString user = c.dbUid.isEmpty() ? first(pairs, {"UID", "USERNAME", "USER"}) : c.dbUid;
    if (driver.contains(QLatin1String("sqlite"))) {
        TSiteConnection site;
        site.provider = QStringLiteral("Sqlite");
        site.connectionString = joined({{"Data Source", first(pairs, {"DATABASE"})}, {"Mode", QStringLiteral("ReadWrite")}});
        return site;
    }
    if (driver.contains(QLatin1String("postgres")))
        return server("Npgsql", first(pairs, {"SERVERNAME", "SERVER"}), first(pairs, {"PORT"}),
                      first(pairs, {"DATABASE"}), user);
    if (driver.contains(QLatin1String("maria")) || driver.contains(QLatin1String("mysql")))
        return server("MySqlConnector", first(pairs, {"SERVER", "SERVERNAME"}), first(pairs, {"PORT"}),
                      first(pairs, {"DATABASE"}), user);
    return {};
}

} // namespace

TSiteConnection TSiteConnection::from(const TSchemaConnection& c)
{
    TSiteConnection site;
    if (kindIs(c.dbType, "PostgreSQL"))
        site = server("Npgsql", c.dbHost, c.dbPort, c.dbName, c.dbUid);
    else if (kindIs(c.dbType, "MySQL"))
        site = server("MySqlConnector", c.dbHost, c.dbPort, c.dbName, c.dbUid);
    else if (kindIs(c.dbType, "ODBC") || kindIs(c.dbType, "CONNECTIONSTRING"))
        site = fromOdbc(c);
    // The site reads the schema the program read: the same search path.
    if (site.provider == QLatin1String("Npgsql") && !c.dbSchema.trimmed().isEmpty())
        site.connectionString += QLatin1Char(';') + adoPair(QStringLiteral("Search Path"), c.dbSchema.trimmed());
    return site;
}

QJsonObject TSiteConnection::toJson() const
{
    return {{QStringLiteral("Provider"), provider}, {QStringLiteral("ConnectionString"), connectionString}};
}
