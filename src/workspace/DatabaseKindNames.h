#pragma once

#include <QString>

// The database kinds as the Database page's type list names them.
namespace DatabaseKindName {
inline const QString Access = QStringLiteral("Microsoft Access");
inline const QString MSSQL = QStringLiteral("Microsoft SQL Server");
inline const QString MySQL = QStringLiteral("MySQL");
inline const QString PostgreSQL = QStringLiteral("PostgreSQL");
inline const QString Oracle = QStringLiteral("Oracle");
inline const QString ODBC = QStringLiteral("ODBC");

// SQL Server kinds carry more words ("Microsoft SQL Server 2019", ...).
inline bool IsMSSQL(const QString& kind)
{
    return kind.contains(MSSQL, Qt::CaseInsensitive);
}
inline bool IsServer(const QString& kind)
{
    return IsMSSQL(kind) || kind == MySQL || kind == PostgreSQL;
}
}
