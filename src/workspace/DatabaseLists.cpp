#include "workspace/DatabaseLists.h"

#include "app/MainHelpers.h"
#include "workspace/DatabaseKinds.h"

#include <QFileInfo>

namespace {
bool driverFileExists(const QString& driverName)
{
    QString driver;
    ReadLocalMachineString(QStringLiteral("SOFTWARE\\ODBC\\ODBCINST.INI\\") + driverName, QStringLiteral("Driver"), driver);
    return !driver.isEmpty() && QFileInfo(driver).isFile();
}
}

bool DatabaseLists::HasSqlNativeClient()
{
    const struct { const char* driver; const char* provider; } clients[] = {
        {"SQL Server Native Client 11.0", "SQLNCLI11"},
        {"SQL Server Native Client 10.0", "SQLNCLI10"},
    };
    for (const auto& client : clients) {
        if (driverFileExists(QString::fromLatin1(client.driver))) {
            SqlServerProvider = QString::fromLatin1(client.provider);
            return true;
        }
    }
    return false;
}

bool DatabaseLists::HasOracleHome() const
{
    const QString home = qEnvironmentVariable("ORACLE_HOME");
    return !home.isEmpty() && QFileInfo(home).isDir();
}
