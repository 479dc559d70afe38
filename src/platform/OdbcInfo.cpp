/*
 * Goes past Qt's SQL classes to the ODBC functions: the driver list comes from the ODBC installer
 * library, and the questions about a connection use the raw handle taken out of the QODBC driver.
 * The table questions run on a statement of their own, freed before they return. Without a usable
 * handle, or when ODBC refuses the call, the answer is empty and no error is reported, so callers
 * cannot tell a failure from "none". Choosing a driver from a given list and rewriting a
 * connection string work on text alone.
 */
#include "platform/OdbcInfo.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <map>
#include <vector>

namespace {

// The connection handle QODBC exposes as a "SQLHANDLE" variant.
SQLHDBC connectionHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QODBC"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The handle is read from the variant as raw bytes, so its size has to match first.
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(SQLHDBC)))
        return nullptr;
    // The handle still belongs to the Qt driver: it must not be freed here and is good only while
    // the connection stays open.
    return *static_cast<const SQLHDBC*>(handle.constData());
}

QString infoText(const QSqlDatabase& db, SQLUSMALLINT what)
{
    SQLHDBC hdbc = connectionHandle(db);
    if (!hdbc)
        return {};
    char buffer[512] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(hdbc, what, buffer, sizeof buffer, &length);
    if (!SQL_SUCCEEDED(rc))
        return {};
    // A source without identifier quoting answers with one blank, which trimming turns into an
    // empty text.
    return QString::fromUtf8(buffer).trimmed();
}

}

QStringList OdbcInfo::installedDrivers()
{
    // The list comes back as NUL-separated names ending with a double NUL.
    std::vector<char> buffer(64 * 1024, '\0');
    WORD used = 0;
    // One byte less than the buffer is offered, so the last NUL stays; the resulting 65535 is also
    // the largest number a WORD holds.
    if (!SQLGetInstalledDrivers(buffer.data(), WORD(buffer.size() - 1), &used))
        return {};
    QStringList names;
    const char* p = buffer.data();
    const char* end = buffer.data() + buffer.size() - 1;
    while (p < end && *p) {
        const QString name = QString::fromUtf8(p);
        if (!names.contains(name))
            names << name;
        // Steps over the name and its NUL: in "AB", NUL, "CD", NUL, NUL the pointer goes from 0 to
        // 3 to 6, where the empty name ends the loop.
        p += qstrlen(p) + 1;
    }
    return names;
}

QString OdbcInfo::findDriver(const QStringList& nameWords)
{
    return chooseDriver(installedDrivers(), nameWords);
}

QString OdbcInfo::chooseDriver(const QStringList& drivers, const QStringList& nameWords)
{
    QStringList matches;
    for (const QString& driver : drivers) {
        for (const QString& word : nameWords) {
            if (driver.contains(word, Qt::CaseInsensitive)) {
                matches << driver;
                // One matching word is enough; going on could list the driver once per word.
                break;
            }
        }
    }
    // The matches stand in the order of the drivers, not of the words, so an earlier word gives no
    // preference.
    for (const QString& driver : matches)
        if (driver.contains(QLatin1String("Unicode"), Qt::CaseInsensitive))
            return driver;
    return matches.value(0);
}

QString OdbcInfo::qtDatabaseName(const QString& connectionString)
{
    const QLatin1String dsn("DSN=");
    const QString text = connectionString.trimmed();
    if (text.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)
        || text.contains(QLatin1String("SERVER="), Qt::CaseInsensitive) || !text.startsWith(dsn, Qt::CaseInsensitive))
        return connectionString;
    // "DSN=Sales;UID=me" becomes "Sales;UID=me".
    return text.mid(dsn.size());
}

QString OdbcInfo::dbmsName(const QSqlDatabase& db)
{
    return infoText(db, SQL_DBMS_NAME);
}

QString OdbcInfo::identifierQuote(const QSqlDatabase& db)
{
    return infoText(db, SQL_IDENTIFIER_QUOTE_CHAR);
}

QStringList OdbcInfo::primaryKeyColumns(const QSqlDatabase& db, const QString& table)
{
    SQLHDBC hdbc = connectionHandle(db);
    SQLHSTMT stmt = nullptr;
    if (!hdbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt)))
        return {};
    QByteArray name = table.toUtf8();
    std::map<int, QString> columns;   // by key sequence
    if (SQL_SUCCEEDED(SQLPrimaryKeys(stmt, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(name.data()),
                                     SQLSMALLINT(name.size())))) {
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            char column[512] = {};
            SQLLEN columnLength = 0;
            SQLSMALLINT sequence = 0;
            SQLLEN sequenceLength = 0;
            // Columns 4 and 5 are the column's name and its place in the key, read in rising order
            // as ODBC drivers may demand. The map then sorts by place, whatever order the rows
            // come in.
            SQLGetData(stmt, 4, SQL_C_CHAR, column, sizeof column, &columnLength);
            SQLGetData(stmt, 5, SQL_C_SSHORT, &sequence, 0, &sequenceLength);
            if (columnLength > 0)
                columns[sequence] = QString::fromUtf8(column);
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    QStringList keys;
    for (const auto& entry : columns)
        keys << entry.second;
    return keys;
}

QHash<QString, QVariant> OdbcInfo::columnDefaults(const QSqlDatabase& db, const QString& table)
{
    SQLHDBC hdbc = connectionHandle(db);
    SQLHSTMT stmt = nullptr;
    if (!hdbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt)))
        return {};
    QByteArray name = table.toUtf8();
    QHash<QString, QVariant> defaults;
    if (SQL_SUCCEEDED(SQLColumns(stmt, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(name.data()),
                                 SQLSMALLINT(name.size()), nullptr, 0))) {
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            // The table name is a search pattern ("_" matches any letter):
            // only the table's own rows count.
            char tableName[512] = {};
            char column[512] = {};
            char value[4096] = {};
            SQLLEN tableLength = 0;
            SQLLEN columnLength = 0;
            SQLLEN valueLength = 0;
            // Columns 3, 4 and 13 are the table name, the column name and its default, again read
            // in rising order.
            SQLGetData(stmt, 3, SQL_C_CHAR, tableName, sizeof tableName, &tableLength);
            SQLGetData(stmt, 4, SQL_C_CHAR, column, sizeof column, &columnLength);
            const SQLRETURN rc = SQLGetData(stmt, 13, SQL_C_CHAR, value, sizeof value, &valueLength);
            // A null default gives no entry, while a default that is an empty text does get one.
            if (QString::fromUtf8(tableName) != table || columnLength <= 0 || !SQL_SUCCEEDED(rc)
                || valueLength == SQL_NULL_DATA)
                continue;
            defaults.insert(QString::fromUtf8(column), QString::fromUtf8(value));
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return defaults;
}
