#pragma once

#include "app/MainFormFeature.h"

#include <QString>
#include <QStringList>

// The lists that help fill the Database page: databases of the server,
// schemas, data sources, the Access file and the data-source file. At
// start-up it decides whether the database types offer SQL Server and Oracle.
class DatabaseLists : public virtual MainFormFeature
{
public:
    // A registered SQL Server Native Client ODBC driver (11.0, else 10.0),
    // else any SQL Server ODBC driver, whose library file exists; sets
    // SqlServerProvider to the client's provider or the driver's name.
    bool HasSqlNativeClient();
    // An Oracle client: ORACLE_HOME naming an existing folder, or an
    // installed Oracle ODBC driver.
    static bool HasOracleHome();

    void cbDbNameDropDown();
    void cbSchemaDropDown();
    void edDSNDropDown();
    // Opens the user's data-source file (odbc.ini) in the desktop's editor.
    void BtnODBCClick();
    void FileOpenEditButtonClick();

    // The kind text and port the model's database list is asked with.
    static void DatabaseListKind(const QString& Kind, const QString& Port, QString& ListKind, QString& ListPort);
    // The statement that lists the schemas of a kind; empty when the kind has none.
    static QString SchemaStatement(const QString& Kind);
    // The server text of an Oracle schema list.
    static QString OracleServer(bool Direct, const QString& Server, const QString& Port, const QString& ServiceName);

private:
    QString m_openFilter;
};
