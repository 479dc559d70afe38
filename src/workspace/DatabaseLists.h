#pragma once

#include "app/MainFormFeature.h"

// The lists that help fill the Database page. At start-up it decides whether
// the database types offer SQL Server and Oracle at all.
class DatabaseLists : public virtual MainFormFeature
{
public:
    // A registered SQL Server Native Client ODBC driver (11.0, else 10.0)
    // whose library file exists; sets SqlServerProvider.
    bool HasSqlNativeClient();
    // An Oracle client home: ORACLE_HOME naming an existing folder.
    bool HasOracleHome() const;
};
