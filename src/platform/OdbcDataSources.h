#pragma once

#include <QString>
#include <QStringList>

// The data sources unixODBC knows, and where the user keeps their own.
class OdbcDataSources
{
public:
    // Names of the system data sources (odbc.ini of ODBCSYSINI, or the
    // system folder), in the driver manager's order. False with a reason
    // when the driver manager cannot be asked.
    static bool systemDataSources(QStringList& names, QString& error);
    // The user's own data source file: ODBCINI when set, else ~/.odbc.ini.
    static QString userIniFile();
};
