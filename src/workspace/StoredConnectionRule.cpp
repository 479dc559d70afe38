#include "workspace/StoredConnectionRule.h"

#include "kwd/SqlSchemaSource.h"
#include "platform/OdbcConnectionText.h"
#include "platform/OdbcDataSources.h"
#include "platform/OdbcInfo.h"
#include "platform/PasswordMask.h"
#include "workspace/ConnectionString.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

// The database a string reaches, by the driver it names or its data source's.
enum class Reach { PageStrings, PostgreSQL, MySQL, SQLite, SQLServer, Oracle, Access, OtherDriver };

bool is(const QString& key, const char* name)
{
    return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool isAnyOf(const QString& key, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (is(key, name))
            return true;
    return false;
}

Reach reachOfDriver(const QString& driver)
{
    // The driver's name and its library's file name both tell the kind.
    const QString library = OdbcDataSources::iniValue(OdbcDataSources::driversIniFile(), driver, QStringLiteral("Driver"));
    const QString words = driver + QLatin1Char(' ') + QFileInfo(library.isEmpty() ? driver : library).fileName();
    const auto has = [&words](std::initializer_list<const char*> parts) {
        for (const char* part : parts)
            if (words.contains(QLatin1String(part), Qt::CaseInsensitive))
                return true;
        return false;
    };
    if (has({"PostgreSQL", "psqlodbc"}))
        return Reach::PostgreSQL;
    if (has({"MariaDB", "MySQL", "maodbc", "myodbc"}))
        return Reach::MySQL;
    if (has({"SQLite"}))
        return Reach::SQLite;
    if (has({"SQL Server", "FreeTDS", "tdsodbc"}))
        return Reach::SQLServer;
    if (has({"Oracle"}))
        return Reach::Oracle;
    if (has({"MDBTools", "Access"}))
        return Reach::Access;
    return Reach::OtherDriver;
}

bool isInstalledDriver(const QString& name)
{
    // Exactly as read, blanks included (the driver manager finds names in any
    // case): unixODBC loads a name it does not find as a library path.
    return OdbcInfo::installedDrivers().contains(name, Qt::CaseInsensitive);
}

// A data source is found by name in the user's own files or the system's; a
// name found in neither reaches no driver (the driver manager refuses it),
// so only a name that could be read otherwise is told.
bool isDataSourceName(const QString& name)
{
    return name == name.trimmed() && TSqlSchemaSource::isValidDataSourceName(name);
}

bool isOwnDataSource(const QString& name)
{
    const QStringList own = OdbcDataSources::iniSections(OdbcDataSources::userIniFile())
        + OdbcDataSources::iniSections(OdbcDataSources::systemIniFile());
    return isDataSourceName(name) && own.contains(name, Qt::CaseInsensitive)
        && name.compare(QLatin1String("ODBC Data Sources"), Qt::CaseInsensitive) != 0;
}

Reach reachOf(const OdbcConnectionText& text)
{
    for (const OdbcConnectionText::Attribute& a : text.attributes())
        if (is(a.key, "DRIVER") && isInstalledDriver(a.value))
            return reachOfDriver(a.value);
    for (const OdbcConnectionText::Attribute& a : text.attributes())
        if (is(a.key, "DSN") && isOwnDataSource(a.value))
            return reachOfDriver(TSqlSchemaSource::dataSourceDriver(a.value));
    return Reach::PageStrings;
}

// The keys the page and the connection dialog write, besides DRIVER and DSN
// (checked by value) and the login.
bool isWrittenKey(Reach reach, const QString& key)
{
    if (isAnyOf(key, {"UID", "PWD"}))
        return true;
    switch (reach) {
    case Reach::PostgreSQL:
        return isAnyOf(key, {"Server", "Servername", "Port", "Database", "SSLMode"});
    case Reach::MySQL:
        return isAnyOf(key, {"Server", "Port", "Database", "DB", "Option", "Stmt", "CHARSET"});
    case Reach::SQLite:
        return isAnyOf(key, {"Database", "NoCreat"});
    case Reach::SQLServer:
        return isAnyOf(key, {"Server", "Port", "Database", "Trusted_Connection"});
    case Reach::Oracle:
    case Reach::Access:
        return is(key, "DBQ");
    case Reach::OtherDriver:
        return isAnyOf(key, {"Server", "Port", "Database"});
    case Reach::PageStrings:
        // The site strings of the page, which name no driver.
        return isAnyOf(key, {"Provider", "Persist Security Info", "Data Source", "Initial Catalog", "User Id",
                             "Password", "Trusted_Connection", "ChunkSize", "Jet OLEDB:Database Password", "Server",
                             "Port", "Database", "Uid", "Pwd"});
    }
    return false;
}

// Values the page writes for the keys that take only some: anything else is
// not what the page would write.
bool isWrittenValue(const QString& key, const QString& value)
{
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    static const QRegularExpression name(QStringLiteral("\\A[A-Za-z0-9_]+\\z"));
    static const QStringList sslModes = {QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                         QStringLiteral("require"), QStringLiteral("verify-ca"),
                                         QStringLiteral("verify-full")};
    if (isAnyOf(key, {"Port", "Option"}))
        return digits.match(value).hasMatch();
    if (is(key, "SSLMode"))
        return sslModes.contains(value, Qt::CaseInsensitive);
    if (is(key, "CHARSET"))
        return name.match(value).hasMatch();
    if (is(key, "Stmt"))   // a statement run on every connect: the page leaves it empty
        return value.isEmpty();
    if (is(key, "NoCreat"))
        return value == QLatin1String("1");
    // A server or database is a name; "=" would make it a further connection string to some clients.
    if (isAnyOf(key, {"Server", "Servername", "Database", "DB"}))
        return !value.contains(QLatin1Char('=')) && !value.contains(QLatin1String("://"));
    return true;
}

// What a setting the page never writes can do, as far as it is known.
QString reasonOf(const QString& key)
{
    const QString upper = key.toUpper();
    if (isAnyOf(key, {"pqopt", "sslkey", "sslcert", "sslrootcert", "LoadExt", "PLUGIN_DIR", "PLUGINDIR", "Setup",
                      "TranslationDLL", "TranslationLib", "FILEDSN", "SAVEFILE", "DRIVER"}))
        return QStringLiteral("can make the driver load a library or a file of settings into this program");
    if (isAnyOf(key, {"INITSTMT", "ConnSettings", "Stmt", "InitCommand", "init_command", "Init Command"}))
        return QStringLiteral("runs SQL on the database when connecting");
    if (upper.contains(QLatin1String("TIMEOUT")))
        return QStringLiteral("sets its own time limit in place of yours (\"LoginTimeout\", \"ReadTimeout\")");
    return QStringLiteral("a setting the Database page never writes; what it does depends on the driver");
}

QString maskedPart(const QString& written)
{
    return PasswordMask::withoutPasswordValues(written);
}

} // namespace

QList<StoredConnectionRule::Finding> StoredConnectionRule::findings(const QString& connectionString)
{
    const OdbcConnectionText text(connectionString);
    const Reach reach = reachOf(text);
    QList<Finding> found;
    QSet<QString> toldKeys;
    const auto add = [&](const QString& written, const QString& key, const QString& reason) {
        found << Finding{maskedPart(written), reason};
        toldKeys.insert(key.toUpper());
    };
    for (const OdbcConnectionText::Attribute& a : text.attributes()) {
        if (is(a.key, "DRIVER")) {
            // An empty name loads nothing: the driver manager refuses it.
            if (!a.value.isEmpty() && !isInstalledDriver(a.value))
                add(a.written, a.key,
                    QStringLiteral("names no installed driver: the driver manager would load it as a library into "
                                   "this program"));
        } else if (is(a.key, "DSN")) {
            if (a.braced || !isDataSourceName(a.value))
                add(a.written, a.key, QStringLiteral("is no data source name as the driver manager reads it"));
        } else if (!isWrittenKey(reach, a.key)) {
            add(a.written, a.key, reasonOf(a.key));
        } else if (!isWrittenValue(a.key, a.value)) {
            add(a.written, a.key, is(a.key, "Stmt") ? reasonOf(a.key)
                                                   : QStringLiteral("a value the Database page would not write"));
        } else if (a.braced && !OdbcConnectionText::needsBraces(a.value)) {
            add(a.written, a.key, QStringLiteral("a value in braces the Database page would write without them"));
        }
    }
    // Some drivers find keys inside braced values too.
    for (const QString& piece : text.piecesIgnoringBraces()) {
        const QString key = OdbcConnectionText::keyOf(piece);
        if (toldKeys.contains(key.toUpper()) || is(key, "DRIVER") || is(key, "DSN") || isWrittenKey(reach, key))
            continue;
        bool asWritten = false;
        for (const OdbcConnectionText::Attribute& a : text.attributes())
            asWritten = asWritten || a.key.compare(key, Qt::CaseInsensitive) == 0;
        // A piece inside a password shows its key only.
        bool inPassword = false;
        for (const OdbcConnectionText::Attribute& a : text.attributes())
            inPassword = inPassword || (ConnectionString::IsPasswordKey(a.key) && a.written.contains(piece));
        if (!asWritten)
            add(inPassword ? key + QStringLiteral("=***") : piece, key, reasonOf(key) + QStringLiteral(" (found inside braces, where some drivers read it)"));
    }
    return found;
}

QString StoredConnectionRule::describe(const QList<Finding>& findings)
{
    QStringList lines;
    for (const Finding& finding : findings)
        lines << QStringLiteral("%1: %2").arg(finding.written, finding.reason);
    return lines.join(QLatin1Char('\n'));
}
