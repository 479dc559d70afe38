#pragma once

#include <QString>
#include <QStringList>

// The data sources unixODBC knows, and where the user keeps their own.
class OdbcDataSources
{
public:
    // Names of the system data sources, in the driver manager's order.
    // False with a reason when there is no system data source file or the
    // driver manager cannot be asked.
    static bool systemDataSources(QStringList& names, QString& error);
    // Names of the user's data sources, then the system's (a name once).
    // False with a reason when neither can be read.
    static bool dataSources(QStringList& names, QString& error);
    // The system data source file: odbc.ini in ODBCSYSINI when set, else in /etc.
    static QString systemIniFile();
    // The user's own data source file: ODBCINI when set, else ~/.odbc.ini.
    static QString userIniFile();
    // The driver list (odbcinst.ini) of the same setup.
    static QString driversIniFile();
    // Value Key of [Section] in an ODBC ini file (names compared ignoring
    // case, blanks around "=" trimmed); empty when absent or unreadable.
    static QString iniValue(const QString& file, const QString& section, const QString& key);
    // The section names of an ODBC ini file in file order; empty when unreadable.
    static QStringList iniSections(const QString& file);
};
