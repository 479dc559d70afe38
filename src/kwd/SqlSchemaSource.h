#pragma once

#include "kwd/SchemaSource.h"

#include <functional>

class QSqlDatabase;
class SchemaReader;
struct SchemaObject;

// Reads schemas through Qt SQL: opens a connection from the connection values
// (native PostgreSQL and MySQL drivers, ODBC for the other kinds), reads it
// with the SchemaReader, and closes it again.
class TSqlSchemaSource : public TSchemaSource
{
public:
    bool readSchema(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error) override;
    bool readObjectNames(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error) override;
    bool readObject(const TSchemaConnection& connection, const QString& name, TSchemaObject& object,
                    QString& error) override;
    bool readQuery(const TSchemaConnection& connection, const QString& sql, TSchemaObject& object,
                   QString& error) override;
    bool listDatabases(const TSchemaConnection& connection, QStringList& names, QString& error) override;

    // The ODBC connection string for the connection values, every value quoted
    // (or, for a data source name, checked) so that none can add attributes of
    // its own. Empty when no driver fits or the data source name is not valid.
    static QString odbcConnectionString(const TSchemaConnection& connection);
    // The string for a server kind reached through ODBC (SQL Server, Oracle)
    // with the given driver.
    static QString serverConnectionString(const TSchemaConnection& connection, const QString& driver);
    // An Oracle server text (host:port:sn=service, host:port:sid=SID or a net
    // service name) as a connect descriptor.
    static QString oracleConnectDescriptor(const QString& server);
    // Whether a data source name can stand in a connection string as it is.
    static bool isValidDataSourceName(const QString& name);
    // The driver a data source names (the user's file first, then the system's).
    static QString dataSourceDriver(const QString& name);
    // A SQLite connection string told not to make a missing file, without
    // the login values the driver would misread; others as they stand.
    static QString withoutCreating(const QString& connectionString);
    // Attributes of a connection string, split at semicolons outside braces.
    static QStringList connectionAttributes(const QString& connectionString);
    // An ODBC attribute value as it stands, or enclosed in braces (inner
    // closing braces doubled) where it holds ";", a brace, or blanks at
    // either end.
    static QString odbcValue(const QString& value);
    // The value always enclosed in braces (driver names).
    static QString odbcBraced(const QString& value);
    static TSchemaObject toSchemaObject(const SchemaObject& object);

private:
    // Opens the connection, runs the read, and closes it; false with a reason
    // (password removed) when it cannot connect or the read fails.
    static void readServerInfo(const TSchemaConnection& connection, const QSqlDatabase& db, SchemaReader& reader,
                               TSchemaInfo& schema);
    static bool withReader(const TSchemaConnection& connection, QString& error,
                           const std::function<void(const QSqlDatabase&, SchemaReader&)>& read);
};
