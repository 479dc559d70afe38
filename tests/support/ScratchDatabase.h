#pragma once

#include "model/KWDFwd.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMainForm;

// A private database on one of the test servers, removed again at the end:
// a schema of its own on PostgreSQL, a database of its own on MariaDB, a file
// of its own, reached by a data source name of its own, for SQLite through
// ODBC. Tests change its schema behind the
// project's back and see the project follow.
class ScratchDatabase
{
public:
    enum Kind { PostgreSQL, MariaDB, SQLite };

    // Null when the server of that kind is not configured (the caller skips).
    static std::unique_ptr<ScratchDatabase> create(Kind kind);
    ~ScratchDatabase();

    static const char* kindName(Kind kind);
    // Every kind, and the name of a kind as a parameterised test's suffix
    // (INSTANTIATE_TEST_SUITE_P(Servers, Fixture, ScratchDatabase::allKinds(), ScratchDatabase::paramName)).
    static std::vector<Kind> allKinds() { return {PostgreSQL, MariaDB, SQLite}; }
    static std::string paramName(const ::testing::TestParamInfo<Kind>& info) { return kindName(info.param); }
    Kind kind() const { return m_kind; }
    // The schema (PostgreSQL), database (MariaDB) or data source name (SQLite).
    QString name() const { return m_name; }
    // The kind text the Database page shows for this database.
    QString pageKind() const;

    // Runs statements in order; the first failure is returned as its text.
    QString exec(const QStringList& statements) const;
    // The same on an ODBC connection string of the test's own.
    static QString execOdbc(const QString& connectionString, const QStringList& statements);
    // A column's type change in this dialect; empty where the dialect has none.
    QString changeColumnType(const QString& table, const QString& column, const QString& type) const;
    // Fills the main window's Database page as a developer would to connect.
    void fillDatabasePage(TMainForm& form) const;
    // Connects the model's open project to the database.
    void connect(const _KWDPtr& root) const;
    // Points the project's stored connection at a database that does not exist.
    void misdirect(const _KWDDatabasePtr& database) const;
    // The name of a database (or data source) that does not exist.
    QString missingName() const;

private:
    explicit ScratchDatabase(Kind kind);
    void addDataSource();
    static QString run(const std::function<QSqlDatabase(const QString&)>& open, const QStringList& statements,
                       const QString& prelude, const QString& scratchName);

    Kind m_kind;
    QString m_name;          // schema, database or file name
    QTemporaryDir m_folder;  // the SQLite file's folder
    QString m_previousOdbcIni;
};
