// A custom view's SQL (which a project file may carry) runs on the server
// only when that server reads it as one statement: texts that hide a second
// statement from one dialect's comment rules but not from the server's are
// refused, and the hidden statement never runs.
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "support/TestDatabases.h"

#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Opener = std::function<QSqlDatabase(const QString&)>;

// The probe table's row count after running the statements on a connection of the test's own.
int run(const Opener& open, const QStringList& statements, const QString& probe)
{
    const QString name = "custom-view-" + QUuid::createUuid().toString(QUuid::Id128);
    int rows = -1;
    {
        QSqlDatabase db = open(name);
        for (const QString& statement : statements)
            EXPECT_TRUE(QSqlQuery(db).exec(statement)) << statement.toStdString();
        QSqlQuery count(db);
        if (count.exec("SELECT COUNT(*) FROM " + probe) && count.next())
            rows = count.value(0).toInt();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

} // namespace

TEST(CustomViewStatements, ASecondStatementHiddenByAnotherDialectsCommentsIsRefused)
{
    const ServerAddress pg = TestDatabases::postgres();
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    const QString probe = "kwd_probe_" + QUuid::createUuid().toString(QUuid::Id128).left(10);
    const QString insert = "INSERT INTO " + probe + " VALUES (1)";
    const struct {
        const char* kind;
        ServerAddress server;
        Opener open;
        QString sql;
    } cases[] = {
        // MariaDB: "--1" is minus minus one, not a comment.
        {"MySQL", maria, TestDatabases::openMariaDb, "SELECT 1 AS n --1) q; " + insert + "; SELECT 1 FROM (SELECT 1"},
        // PostgreSQL nests comments, so the quote that hides the rest elsewhere is inside one.
        {"PostgreSQL", pg, TestDatabases::openPostgres,
         "SELECT 1 AS n /* /* */ ' */ ) q; " + insert + "; SELECT 1 FROM (SELECT 1 /* ' */"},
    };
    for (const auto& c : cases) {
        const ServerAddress& s = c.server;
        ASSERT_EQ(run(c.open, {"CREATE TABLE " + probe + " (n int)"}, probe), 0) << c.kind;
        _KWDPtr root = CreateCoKWD();
        root->NewProject("views");
        root->Connect(s.database, c.kind, "", "", false, "", "", s.host, QString::number(s.port), s.user, s.password,
                      "", "DIRECT", "", "");
        ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "") << c.kind;
        root->AddCustomView("Sneaky", c.sql, false);
        EXPECT_EQ(root->Get_Project()->Get_ErrorText(), "The SQL must hold exactly one statement.") << c.kind;
        EXPECT_EQ(run(c.open, {}, probe), 0) << c.kind << ": the hidden statement ran";
        run(c.open, {"DROP TABLE " + probe}, "(SELECT 0) AS gone");
    }
}
