#pragma once

#include "app/MainTypes.h"
#include "model/KWDFwd.h"
#include "workspace/AdoConnection.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class TMainForm;

// The program's own connection to the project's main database, for the
// tables it creates and fills there: the data module (dmUniDac) for MySQL,
// PostgreSQL and Oracle, a connection from the connection string for every
// other kind. Closed when it goes out of scope.
class ProjectDatabaseSession
{
public:
    // Raises EDatabaseError when the database refuses the connection.
    explicit ProjectDatabaseSession(TMainForm& form);
    ~ProjectDatabaseSession();
    ProjectDatabaseSession(const ProjectDatabaseSession&) = delete;
    ProjectDatabaseSession& operator=(const ProjectDatabaseSession&) = delete;

    QSqlDatabase& Database();
    TdbType Kind() const { return m_kind; }

    // One statement of a series: what the user is told when it fails, and
    // the table it creates (dropped again when a later one fails).
    struct Statement
    {
        QString step;
        QString sql;
        QString createdTable;   // quoted as the statement quotes it; empty when it creates none
    };
    // Runs the statements in order, each on its own. On PostgreSQL they run
    // in one transaction; elsewhere the tables created before a failure are
    // dropped again. Raises EDatabaseError naming the step that failed.
    void Run(const QList<Statement>& statements);

    // Whether the data module serves the kind (else the connection string does).
    static bool OnDataModule(TdbType kind) { return kind == dbMySQL || kind == dbPostgreSQL || kind == dbOracle; }

private:
    void runOne(const Statement& statement);

    TdbType m_kind;
    bool m_onDataModule;
    TAdoConnection m_ado;
};

// The message for a table name that the project already gives to one of its
// own objects (custom view, report, custom file, linked table): a table made
// under that name would stay hidden behind the object after the re-read.
// Empty when the name is free or names a table or view of the database.
QString NameTakenByProjectObject(const QString& TableName);

// Switches the project's load-on-demand off while the program creates tables
// (the re-read afterwards must see them all) and gives the switch back on
// every way out.
class TablesLoadedAtOnce
{
public:
    TablesLoadedAtOnce();
    ~TablesLoadedAtOnce();
    TablesLoadedAtOnce(const TablesLoadedAtOnce&) = delete;
    TablesLoadedAtOnce& operator=(const TablesLoadedAtOnce&) = delete;

private:
    _KWDProjectPtr m_project;
    bool m_was;
};
