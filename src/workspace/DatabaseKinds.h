#pragma once

#include "app/MainFormFeature.h"
#include "app/MainTypes.h"

#include <QString>

#include <functional>

class QSqlDatabase;

// Driver names used in the connection strings of GetConnStr. On this platform
// every kind is reached through unixODBC, so each names an installed driver
// of odbcinst.ini. SqlServerProvider is set at start-up by the SQL Server
// detection: a native client code ("SQLNCLI11", "SQLNCLI10") or a driver name;
// the others are filled by DatabaseKinds::DetectOdbcDriverNames.
extern QString SqlServerProvider;
extern QString MySQLOdbcDriver;
extern QString PostgreSQLOdbcDriver;
extern QString AccessOdbcDriver;
extern QString OracleOdbcDriver;

// The fields of the Database page that describe the database being entered.
struct TDatabasePageFields
{
    QString DbType;             // cbDbType text, e.g. "MySQL"
    QString FileName;           // FileOpenEdit
    QString Server;             // cbDbServer
    QString Port;               // edDbPort
    QString DbName;             // cbDbName
    QString UID;                // edUID
    QString PWD;                // edPWD
    QString OracleServiceName;  // edOracleServiceName
    QString ConnStr;            // mmConnStr
};

// Main-window services about the project's database: its kind, identifier
// quotes, quoted names, an ODBC connection string of what the Database page
// shows, and the Oracle session schema of a fresh connection. They keep no
// state; they read the model and the Database page. The static functions hold
// the rules themselves and need no window.
class DatabaseKinds : public virtual MainFormFeature
{
public:
    DatabaseKinds();

    TdbType GetDbType() const;
    bool IsMySQL() const;
    bool IsPostgreSQL() const;
    bool IsOracle() const;
    bool IsMSSQL() const;
    void GetSQLQuote(QString& sDlmtS, QString& sDlmtE) const;
    QString QuotedName(const QString& AName) const;
    QString GetConnStr(bool DbName) const;
    // Sender is a connection that has just been opened; failures of the
    // statement raise EDatabaseError.
    void ADOConnectionAfterConnect(QSqlDatabase& Sender) const;

    // The Database page hands its fields over through this reader (set when
    // the page is built). Without a page every field reads as empty.
    using DatabasePageReader = std::function<TDatabasePageFields()>;
    void setDatabasePageReader(DatabasePageReader reader) { m_pageReader = std::move(reader); }

    // The rules, without window or model.
    // Kind from the server's product name and the stored type key.
    static TdbType DbTypeOf(const QString& DbmsName, const QString& TypeKey);
    // A kind test: the page's kind text first, then the connected type key.
    static bool KindIs(const QString& Kind, const QString& PageKind, bool HasDatabase, const QString& TypeKey);
    static bool MSSQLKind(const QString& PageKind, bool HasDatabase, const QString& TypeKey);
    static void SQLQuoteOf(const QString& QuoteStyle, TdbType Kind, QString& sDlmtS, QString& sDlmtE);
    static QString QuoteName(const QString& AName, const QString& QuoteStart, const QString& QuoteEnd);
    static QString ConnStrOf(const TDatabasePageFields& Page, bool DbName);
    // A value of an ODBC connection string: enclosed in braces (inner closing
    // braces doubled) when it could otherwise end its pair or add another.
    static QString OdbcValue(const QString& Value);
    // Text with its enclosing double quotes removed (doubled quotes inside
    // become single); text that is not quoted comes back unchanged.
    static QString DequotedString(const QString& Text);
    // The Oracle statement that makes Schema the session's schema.
    static QString SessionSchemaStatement(const QString& Schema, const QString& QuoteStart, const QString& QuoteEnd);
    // Fills the driver names above that are still empty from the installed drivers.
    static void DetectOdbcDriverNames();
    // An installed driver for SQL Server connections, empty when there is none.
    static QString SqlServerOdbcDriver();
    // Words one of which a SQL Server ODBC driver's name holds.
    static QStringList SqlServerDriverWords();
    // The driver SQL Server connections name: the native client of
    // SqlServerProvider, SqlServerProvider itself when it is a driver name,
    // or else an installed SQL Server driver.
    static QString SqlServerDriverName();

private:
    _KWDDatabasePtr ProjectDatabase() const;
    bool HasDatabase() const;
    TDatabasePageFields PageFields() const;

    DatabasePageReader m_pageReader;
};
