/*
 * Keeps a connection to the project's database open for the life of a session object and runs
 * lists of statements on it, undoing created tables when one fails. The constructor chooses
 * between the shared data module and a connection of its own, and Database and the destructor
 * follow that choice. A second guard switches dynamic table loading off for a scope, and a name
 * check reports clashes with project objects.
 */
#include "objects/ProjectDatabaseSession.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "workspace/ObjectTree.h"
#include "workspace/EDatabaseError.h"
#include "workspace/dmUniDac.h"

#include <QSqlError>
#include <QSqlQuery>

#include <exception>

namespace {

// Any kind other than MySQL and PostgreSQL counts as Oracle, so a further kind on the data module
// needs its own branch here.
QString providerOf(TdbType kind)
{
    return kind == dbMySQL ? QStringLiteral("MySQL") : kind == dbPostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("Oracle");
}

} // namespace

// The second initialiser reads m_kind, so m_kind must stay declared before m_onDataModule in the
// class.
ProjectDatabaseSession::ProjectDatabaseSession(TMainForm& form)
    : m_kind(form.GetDbType()), m_onDataModule(OnDataModule(m_kind))
{
    if (m_onDataModule) {
        if (!dmUniDac)
            throw EDatabaseError(QStringLiteral("The program's database connection is not available."));
        const _KWDDatabasePtr db = ModelRoot->Get_Project()->Get_Database();
        dmUniDac->Open(providerOf(m_kind), db->Get_DbHost(), db->Get_DbPort(), db->Get_DbUid(), db->Get_DbPwd(),
                       db->Get_DbName(), db->Get_DbSchema());
        return;
    }
    TMainForm* window = &form;
    // Set before Open, so that it is in place when this connection is made.
    m_ado.setAfterConnect([window](QSqlDatabase& database) { window->ADOConnectionAfterConnect(database); });
    m_ado.Open(form.GetConnStr(true));
}

ProjectDatabaseSession::~ProjectDatabaseSession()
{
    // The data module is tested again because it may have gone since the session opened.
    if (m_onDataModule && dmUniDac)
        dmUniDac->Close();
    m_ado.Close();
}

// The reference belongs to the data module or to this session, so it must not be used after the
// session ends.
QSqlDatabase& ProjectDatabaseSession::Database()
{
    return m_onDataModule ? dmUniDac->UniConnection1() : m_ado.Database();
}

void ProjectDatabaseSession::runOne(const Statement& statement)
{
    QSqlQuery query(Database());
    if (!query.exec(statement.sql))
        throw EDatabaseError(statement.step + QStringLiteral(" failed: ") + query.lastError().text());
}

void ProjectDatabaseSession::Run(const QList<Statement>& statements)
{
    QSqlDatabase& db = Database();
    // PostgreSQL undoes table creation with the rest of a transaction.
    const bool transaction = m_kind == dbPostgreSQL && db.transaction();
    // Newest first: after creating A and then B, the undo drops B before A, so a table that refers
    // to an earlier one goes first.
    QStringList created;
    try {
        for (const Statement& statement : statements) {
            runOne(statement);
            // Noted after the statement succeeds, so a table that already existed and made its
            // creation fail is not dropped.
            if (!statement.createdTable.isEmpty())
                created.prepend(statement.createdTable);
        }
    } catch (const std::exception&) {
        // This also covers PostgreSQL when the transaction could not be started: the tables are
        // then dropped one by one. Results of the drops are ignored, so the caller gets the first
        // error.
        if (transaction) {
            db.rollback();
        } else {
            for (const QString& table : created)
                QSqlQuery(db).exec(QStringLiteral("DROP TABLE ") + table);
        }
        throw;
    }
    if (transaction && !db.commit())
        throw EDatabaseError(QStringLiteral("Committing the statements failed: ") + db.lastError().text());
}

// Remembers the setting it finds, so nested guards each put back the value from before them.
TablesLoadedAtOnce::TablesLoadedAtOnce()
    : m_project(ModelRoot->Get_Project()), m_was(m_project->Get_LoadTablesDynamically())
{
    m_project->Set_LoadTablesDynamically(false);
}

TablesLoadedAtOnce::~TablesLoadedAtOnce()
{
    m_project->Set_LoadTablesDynamically(m_was);
}

// An empty result means no clash. A table or view of that name does not count as one, while the
// other kinds give a message to show.
QString NameTakenByProjectObject(const QString& TableName)
{
    const _KWDTablePtr object = ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant(TableName));
    if (!object)
        return QString();
    QString kind;
    switch (ObjectTree::ObjectKindOf(object)) {
    case ObjectTree::TableKind:
    case ObjectTree::ViewKind:
        return QString();
    case ObjectTree::CustomViewKind:
        kind = QStringLiteral("a custom view");
        break;
    case ObjectTree::LinkTableKind:
        kind = QStringLiteral("a linked table");
        break;
    case ObjectTree::CustomFileKind:
        kind = QStringLiteral("a custom file");
        break;
    // Whatever kind is left is called a report, so a new kind needs its own case.
    default:
        kind = QStringLiteral("a report");
        break;
    }
    // Both texts are filled in at once, so a "%1" in the object's name is not replaced. The name
    // is shown as the project holds it, not as it was passed in.
    return QStringLiteral("The project already has %1 named \"%2\". Please choose another table name.")
        .arg(kind, object->Get_TableName());
}
