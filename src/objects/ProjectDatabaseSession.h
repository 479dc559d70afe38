#pragma once

#include "app/MainTypes.h"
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
