/*
 * Answers questions about data sources in two ways. Lists of names come from the driver manager,
 * asked through an environment handle that lives for one listing; the ini files are only checked
 * for existence there, so that a missing system file gives its own error. Values and section names
 * are read straight from an ini file, line by line, with nothing kept between calls. The file
 * paths are worked out anew from the environment variables at each call.
 */
#include "platform/OdbcDataSources.h"

#include <QFile>

#include <QDir>
#include <QFileInfo>

#include <sql.h>
#include <sqlext.h>

namespace {

// One environment handle for one question, freed however it ends.
class OdbcEnvironment
{
public:
    OdbcEnvironment()
    {
        // A failed allocation leaves the null handle, which tells the caller to give up and the
        // destructor to free nothing.
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env) != SQL_SUCCESS) {
            m_env = SQL_NULL_HENV;
            return;
        }
        // The driver manager refuses to list sources on an environment until its ODBC version is
        // set.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~OdbcEnvironment()
    {
        if (m_env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    OdbcEnvironment(const OdbcEnvironment&) = delete;
    OdbcEnvironment& operator=(const OdbcEnvironment&) = delete;

    SQLHENV handle() const { return m_env; }

private:
    SQLHENV m_env = SQL_NULL_HENV;
};

} // namespace

namespace {

// The names the driver manager lists from `first` on; false when it cannot be asked.
bool listDataSources(SQLUSMALLINT first, QStringList& names)
{
    OdbcEnvironment env;
    if (env.handle() == SQL_NULL_HENV)
        return false;
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = first;
    for (;;) {
        const SQLRETURN rc = SQLDataSources(env.handle(), direction, name, sizeof name, &nameLength, description,
                                            sizeof description, &descriptionLength);
        if (rc == SQL_NO_DATA)
            return true;
        // Names found before an error stay in the list, so only the return value tells whether the
        // listing is complete.
        if (!SQL_SUCCEEDED(rc))
            return false;
        const QString found = QString::fromLocal8Bit(reinterpret_cast<const char*>(name));
        // A source met twice keeps its first place and spelling: "Sales", then "SALES" gives just
        // "Sales".
        if (!names.contains(found, Qt::CaseInsensitive))
            names << found;
        // Only the first call names the starting point; repeating it would return the first name
        // for ever.
        direction = SQL_FETCH_NEXT;
    }
}

} // namespace

bool OdbcDataSources::systemDataSources(QStringList& names, QString& error)
{
    names.clear();
    if (!QFileInfo(systemIniFile()).isFile()) {
        error = QStringLiteral("The system data sources cannot be read: %1 does not exist.").arg(systemIniFile());
        return false;
    }
    if (!listDataSources(SQL_FETCH_FIRST_SYSTEM, names)) {
        error = QStringLiteral("The data sources cannot be read: the ODBC driver manager cannot be asked.");
        return false;
    }
    return true;
}

bool OdbcDataSources::dataSources(QStringList& names, QString& error)
{
    names.clear();
    // A user data source file alone is enough: the system file is optional then.
    if (!QFileInfo(userIniFile()).isFile())
        return systemDataSources(names, error);
    // SQL_FETCH_FIRST gives the user sources and then the system ones, where
    // SQL_FETCH_FIRST_SYSTEM gives the system's alone.
    if (!listDataSources(SQL_FETCH_FIRST, names)) {
        error = QStringLiteral("The data sources cannot be read: the ODBC driver manager cannot be asked.");
        return false;
    }
    return true;
}

QString OdbcDataSources::systemIniFile()
{
    const QString folder = qEnvironmentVariable("ODBCSYSINI");
    return (folder.isEmpty() ? QStringLiteral("/etc") : folder) + QStringLiteral("/odbc.ini");
}

QString OdbcDataSources::userIniFile()
{
    // Unlike ODBCSYSINI, which names a folder, ODBCINI names the file itself.
    const QString configured = qEnvironmentVariable("ODBCINI");
    return configured.isEmpty() ? QDir::homePath() + QStringLiteral("/.odbc.ini") : configured;
}

QString OdbcDataSources::driversIniFile()
{
    const QString folder = qEnvironmentVariable("ODBCSYSINI");
    return (folder.isEmpty() ? QStringLiteral("/etc") : folder) + QStringLiteral("/odbcinst.ini");
}

QString OdbcDataSources::iniValue(const QString& file, const QString& section, const QString& key)
{
    QFile ini(file);
    if (!ini.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inSection = false;
    while (!ini.atEnd()) {
        const QString line = QString::fromUtf8(ini.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // The first "=" splits the line, so "Option = a=b" gives "a=b"; a line that starts with
        // "=" has no key and is passed over. The first match wins, also across sections of the
        // same name.
        if (inSection && equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return QString();
}

QStringList OdbcDataSources::iniSections(const QString& file)
{
    QFile ini(file);
    if (!ini.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList sections;
    while (!ini.atEnd()) {
        const QString line = QString::fromUtf8(ini.readLine()).trimmed();
        // A section that stands twice in the file is listed twice.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            sections << line.mid(1, line.size() - 2).trimmed();
    }
    return sections;
}
