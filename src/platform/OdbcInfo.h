#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QStringList>

class QSqlDatabase;

// What unixODBC knows about its drivers and about an open QODBC connection:
// the installed driver names of odbcinst.ini (ODBCSYSINI respected) and the
// connection's own SQLGetInfo answers.
class OdbcInfo
{
public:
    // Names of the installed drivers, in the order of odbcinst.ini.
    static QStringList installedDrivers();
    // The first installed driver whose name contains one of the given words
    // (ignoring case); among those, one whose name also says "Unicode" wins.
    // Empty when none is installed.
    static QString findDriver(const QStringList& nameWords);
    // The same choice among the given driver names.
    static QString chooseDriver(const QStringList& drivers, const QStringList& nameWords);
    // A connection string as Qt's ODBC driver must be given it: that driver
    // puts "DSN=" before any text naming neither a driver nor a server, so a
    // data-source string loses its own leading "DSN=".
    static QString qtDatabaseName(const QString& connectionString);
    // SQL_DBMS_NAME of an open QODBC connection; empty for other drivers.
    static QString dbmsName(const QSqlDatabase& db);
    // SQL_IDENTIFIER_QUOTE_CHAR of an open QODBC connection; empty when the
    // source has none or the connection is not ODBC.
    static QString identifierQuote(const QSqlDatabase& db);
    // Primary key columns of a table in key order (SQLPrimaryKeys), asked
    // with exact name lengths: some drivers find nothing when Qt asks.
    static QStringList primaryKeyColumns(const QSqlDatabase& db, const QString& table);
    // The columns of a table that have a default (SQLColumns' COLUMN_DEF,
    // as the driver writes it), by column name.
    static QHash<QString, QVariant> columnDefaults(const QSqlDatabase& db, const QString& table);
};
