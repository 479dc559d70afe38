/*
 * Creates a uniquely named schema, database or SQLite data source, runs SQL on it and removes it
 * in the destructor. create() picks the setup by kind, and every statement then goes through
 * run(), which opens a short-lived connection of its own for each batch. The form, connect and
 * misdirect helpers pass the same name on to the program under test, so both sides reach the same
 * data.
 */
#include "support/ScratchDatabase.h"

#include "app/MainForm.h"
#include "model/KWD.h"
#include "platform/DropDownComboBox.h"
#include "support/TestDatabases.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
QString uniqueName()
{
    // Gives "vxsync_" plus 12 lower-case hex digits, 19 characters in all. The name starts with a
    // letter and needs no quoting in SQL, and PostgreSQL's folding of unquoted names to lower case
    // leaves it unchanged.
    return QStringLiteral("vxsync_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QString sqliteConnectionString(const QString& file)
{
    return QStringLiteral("DRIVER=SQLite3;Database=") + file;
}
}

ScratchDatabase::ScratchDatabase(Kind kind)
    : m_kind(kind), m_name(uniqueName())
{
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::create(Kind kind)
{
    const bool configured = kind == PostgreSQL ? TestDatabases::postgres().isSet()
                          : kind == MariaDB    ? TestDatabases::mariadb().isSet()
                                               : !TestDatabases::odbcSqliteDsn().isEmpty();
    if (!configured)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ScratchDatabase> scratch(new ScratchDatabase(kind));
    if (kind == SQLite)
        scratch->addDataSource();
    // The statement contains the scratch name, so run() sends no prelude, which would select
    // something that does not exist yet.
    if (kind == PostgreSQL)
        scratch->exec({"CREATE SCHEMA " + scratch->m_name});
    else if (kind == MariaDB)
        scratch->exec({"CREATE DATABASE " + scratch->m_name});
    return scratch;
}

// The file gets a data source name of its own, in a private copy of the
// test setup's data source list, so the project reaches it by name as the
// Database page describes it.
void ScratchDatabase::addDataSource()
{
    m_previousOdbcIni = qEnvironmentVariable("ODBCINI");
    QFile original(m_previousOdbcIni);
    // When no list is set or it cannot be read, the copy holds just the new entry.
    QByteArray text = original.open(QIODevice::ReadOnly) ? original.readAll() : QByteArray();
    // The leading newline keeps the section header on a line of its own even if the original does
    // not end with one.
    text += "\n[" + m_name.toUtf8() + "]\nDriver=SQLite3\nDatabase=" + m_folder.filePath("test.db").toUtf8() + "\n";
    const QString copy = m_folder.filePath("odbc.ini");
    QFile file(copy);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    // This changes the environment of the whole process, so other data source lookups see the copy
    // too until the destructor puts the old path back.
    qputenv("ODBCINI", copy.toUtf8());
}

ScratchDatabase::~ScratchDatabase()
{
    // Runs before the members are destroyed, so the variable no longer points into m_folder when
    // that folder is deleted.
    if (m_kind == SQLite)
        qputenv("ODBCINI", m_previousOdbcIni.toUtf8());
    // PostgreSQL refuses to drop a schema that still holds objects unless CASCADE is given.
    if (m_kind == PostgreSQL)
        exec({"DROP SCHEMA " + m_name + " CASCADE"});
    else if (m_kind == MariaDB)
        exec({"DROP DATABASE " + m_name});
}

const char* ScratchDatabase::kindName(Kind kind)
{
    return kind == PostgreSQL ? "PostgreSQL" : kind == MariaDB ? "MariaDB" : "SQLite";
}

QString ScratchDatabase::pageKind() const
{
    // Differs from kindName(): MariaDB goes by "MySQL" and SQLite by "ODBC". fillDatabasePage()
    // looks this text up in the type list, so it has to match an entry there.
    return m_kind == PostgreSQL ? QStringLiteral("PostgreSQL")
         : m_kind == MariaDB    ? QStringLiteral("MySQL")
                                : QStringLiteral("ODBC");
}

QString ScratchDatabase::exec(const QStringList& statements) const
{
    if (m_kind == SQLite)
        return execOdbc(sqliteConnectionString(m_folder.filePath("test.db")), statements);
    // Selects the scratch area, so that tests can write table names without a prefix.
    const QString prelude = m_kind == PostgreSQL ? "SET search_path TO " + m_name : "USE " + m_name;
    return run(m_kind == PostgreSQL ? TestDatabases::openPostgres : TestDatabases::openMariaDb, statements, prelude,
               m_name);
}

QString ScratchDatabase::execOdbc(const QString& connectionString, const QStringList& statements)
{
    return run([&](const QString& name) { return TestDatabases::openOdbc(name, connectionString); }, statements,
               QString(), QString());
}

// The prelude runs before each statement that does not name the scratch
// schema or database itself.
QString ScratchDatabase::run(const std::function<QSqlDatabase(const QString&)>& open, const QStringList& statements,
                             const QString& prelude, const QString& scratchName)
{
    // A fresh name per call, because Qt replaces an existing connection that is added under the
    // same name.
    const QString name = QStringLiteral("scratch-") + QUuid::createUuid().toString(QUuid::Id128);
    QString failure;
    {
        // The connection and its queries live in this inner block, so they are gone before
        // removeDatabase(), which otherwise warns that the connection is still in use.
        QSqlDatabase db = open(name);
        for (const QString& statement : statements) {
            // For example, "CREATE TABLE t (id int)" on MariaDB is preceded by "USE vxsync_...",
            // while "DROP DATABASE vxsync_..." runs alone.
            if (!prelude.isEmpty() && !statement.contains(scratchName))
                QSqlQuery(db).exec(prelude);
            QSqlQuery query(db);
            // Later statements still run after a failure, but only the first failure is kept. An
            // empty result means that all of them succeeded.
            if (!query.exec(statement) && failure.isEmpty())
                failure = statement + ": " + query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

QString ScratchDatabase::changeColumnType(const QString& table, const QString& column, const QString& type) const
{
    if (m_kind == PostgreSQL)
        return "ALTER TABLE " + table + " ALTER COLUMN " + column + " TYPE " + type;
    // MODIFY COLUMN restates the whole definition, so attributes left out of the type text, such
    // as NOT NULL, are not carried over.
    if (m_kind == MariaDB)
        return "ALTER TABLE " + table + " MODIFY COLUMN " + column + " " + type;
    return QString();
}

void ScratchDatabase::fillDatabasePage(TMainForm& form) const
{
    form.cbDbType->setCurrentIndex(form.cbDbType->findText(pageKind()));
    // The data source entry already names the driver and file, so no server fields are filled.
    if (m_kind == SQLite) {
        form.edDSN->setEditText(m_name);
        return;
    }
    const ServerAddress server = m_kind == PostgreSQL ? TestDatabases::postgres() : TestDatabases::mariadb();
    form.cbDbServer->setEditText(server.host);
    form.edDbPort->setText(QString::number(server.port));
    form.edUID->setText(server.user);
    form.edPWD->setText(server.password);
    // On PostgreSQL the scratch area is a schema inside the configured database; on MariaDB it is
    // the database itself.
    if (m_kind == PostgreSQL) {
        form.cbDbName->setEditText(server.database);
        form.cbSchema->setEditText(m_name);
    } else {
        form.cbDbName->setEditText(m_name);
    }
}

void ScratchDatabase::connect(const _KWDPtr& root) const
{
    // Same split as on the Database page: PostgreSQL passes the configured database first and the
    // scratch name later, while the other two pass the scratch name first.
    if (m_kind == PostgreSQL) {
        const ServerAddress pg = TestDatabases::postgres();
        root->Connect(pg.database, "PostgreSQL", "", "", false, "", m_name, pg.host, QString::number(pg.port), pg.user,
                      pg.password, "", "DIRECT", "", "");
    } else if (m_kind == MariaDB) {
        const ServerAddress maria = TestDatabases::mariadb();
        root->Connect(m_name, "MySQL", "", "", false, "", "", maria.host, QString::number(maria.port), maria.user,
                      maria.password, "", "DIRECT", "", "");
    } else {
        root->Connect(m_name, "ODBC", "", "", false, "", "", "", "", "", "", "", "DIRECT", "", "");
    }
}

void ScratchDatabase::misdirect(const _KWDDatabasePtr& database) const
{
    // Only the project's stored connection changes. m_name stays as it was, so exec() and the
    // destructor still reach the real scratch database.
    database->Set_DbName(missingName());
    if (m_kind == SQLite) // a data source is reached through its stored connection string
        database->Set_DbConnStr("DSN=" + missingName());
}

QString ScratchDatabase::missingName() const
{
    // Built on the unique name, so it is very unlikely to match anything that exists on the
    // server.
    return m_name + "_missing";
}
