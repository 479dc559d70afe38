#pragma once

#include "kwd/SchemaReader.h"

#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// How the program's own connection is set up for one Open: the values the
// data-access layer receives, before any connection is made.
struct TUniConnectionSettings
{
    QString ProviderName;             // "MySQL", "PostgreSQL", "Oracle", "SQL Server"
    QString Server;
    int Port = 0;                     // -1: the port text was not a number
    QString Username;
    QString Password;
    QString Database;
    QMap<QString, QString> SpecificOptions;   // "UseUnicode", "Schema", "Provider", "Authentication"
};

// The program's own connection to a database server, separate from the
// project model's: schema lists, the program's own statements, table lists of
// linked databases. One instance for the whole run (dmUniDac). Every Open
// starts from a closed module and a fresh connection; every user closes
// UniQuery1 and the connection when done.
class TdmUniDac
{
public:
    TdmUniDac();
    ~TdmUniDac();
    TdmUniDac(const TdmUniDac&) = delete;
    TdmUniDac& operator=(const TdmUniDac&) = delete;

    // Closes everything, sets the connection up for ProviderName and
    // connects. Raises EDatabaseError (the driver's message, never the
    // password) when the driver is missing, the port is unusable or the
    // server refuses.
    void Open(const QString& ProviderName, const QString& Server, const QString& Port, const QString& Username,
              const QString& Password, const QString& Database, const QString& Schema);
    // Opens a connection of its own (not this module's: safe on any thread),
    // runs the statement and appends the values of the named column (the
    // first when no name is given) to Values; raises EDatabaseError, keeping
    // what was read before the failure.
    static void ReadColumn(QStringList& Values, const QString& ProviderName, const QString& Server,
                           const QString& Port, const QString& Username, const QString& Password,
                           const QString& Database, const QString& Statement, const QString& Column = QString());
    // Closes the query and the connection. Closing what is not open does nothing.
    void Close();
    void DataModuleDestroy();

    // The connection of the last Open, and the statement runner on it.
    QSqlDatabase& UniConnection1() { return m_connection; }
    QSqlQuery& UniQuery1() { return m_query; }
    bool Connected() const { return m_connection.isOpen(); }
    // Table and view lists of the connection (its own schema when none is given).
    SchemaReader MetaData(const QString& Schema = QString()) const { return SchemaReader(m_connection, Schema); }
    const TUniConnectionSettings& Settings() const { return m_settings; }

    // The settings an Open gives, starting from those of the previous Open
    // (Oracle keeps the port and database it had).
    static TUniConnectionSettings Configure(const TUniConnectionSettings& Previous, const QString& ProviderName,
                                            const QString& Server, const QString& Port, const QString& Username,
                                            const QString& Password, const QString& Database, const QString& Schema);
    // The port Open uses: the default for an empty text, the number for
    // digits, -1 for anything else (digits beyond a number's range included).
    static int PortOf(const QString& Port, int DefaultPort);
    // SQL Server over its ODBC driver: server,port, database, and the user or
    // Windows authentication.
    static QString SqlServerConnectionString(const TUniConnectionSettings& Settings, const QString& Driver);
    // Oracle server text (host:port:sn=service, host:port:sid=SID or a net
    // service name) as a connect descriptor.
    static QString OracleConnectDescriptor(const QString& Server);

private:
    void Connect();
    void ConnectPostgreSQL();
    void ConnectMySQL();
    void ConnectSqlServer();
    void ConnectOracle();
    void AddConnection(const QString& driver);
    void SetServerValues();
    void OpenConnection();
    void RunOrFail(const QString& statement);
    // A driver's text led by what happened, naming this module's server.
    QString failureText(const QString& driverText) const;
    [[noreturn]] void Fail(const QString& message);

    TUniConnectionSettings m_settings;
    QSqlDatabase m_connection;
    QSqlQuery m_query;
    QString m_connectionName;
};

// The program's one data module, created at start-up.
extern TdmUniDac* dmUniDac;
