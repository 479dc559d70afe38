// The one-statement check against the servers themselves: for each text, the
// server runs it with several statements allowed and a hidden second
// statement (an INSERT into a probe table) tells whether the server saw more
// than one. The tokenizer's dialect, in each server mode, must agree.
#include "platform/SqlText.h"
#include "support/TestDatabases.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

const char* const Insert = "INSERT INTO vexlon_probe VALUES (1)";

struct Case {
    const char* text;   // %1 stands for the hidden INSERT
    bool postgres;      // the text is valid SQL there however it is read
    bool mariadb;
    // Refused although the server runs one statement: a ";" in a comment
    // the server executes is never let through.
    bool refusedAnyway = false;
};

const Case Cases[] = {
    {"SELECT 1 --1; %1", true, true},          // MariaDB: 1 - (-1), then a second statement
    {"SELECT 1 -- 1; %1", true, true},
    {"SELECT 1 --\t1; %1", true, true},
    {"SELECT 1 --\x01" "1; %1", true, true},   // a control character starts the comment too
    {"SELECT 1 --\n; %1", true, true},         // the comment ends with its line
    {"SELECT 1 # 2; %1", true, true},          // PostgreSQL: # is an operator
    {"SELECT 1 /* ; %1 */", true, true},
    {"SELECT 1 /* /* */ ; %1 -- */", true, true},   // PostgreSQL nests comments
    {"SELECT 1 /*! ; %1; */", true, true, true},   // MariaDB runs what /*! holds
    {"SELECT 'a\\'; %1; -- '", true, true},    // backslashes escape, or not, by mode
    {"SELECT 1 AS \"a\\\"; %1; -- \"", true, true},
    {"SELECT $x$ ; %1; $x$", true, false},
    {"SELECT $$ ; %1; $$", true, false},
    {"SELECT E'a\\'; %1; -- '", true, false},
};

// One server in one mode: the statement that sets the mode and the dialect
// the tokenizer must read the text with.
struct Mode {
    const char* setMode;
    SqlSyntax syntax;
};

class StatementProbe
{
public:
    explicit StatementProbe(QSqlDatabase db) : m_db(std::move(db)) {}

    QString prepare(const char* createProbe, const char* setMode)
    {
        return run(createProbe) + run(setMode);
    }

    // True when the server ran the hidden INSERT.
    bool ranSecondStatement(const QString& text, QString& error)
    {
        error = run("DELETE FROM vexlon_probe");
        {
            QSqlQuery query(m_db);
            query.exec(QString(text).arg(QLatin1String(Insert)));
            while (query.nextResult()) {
            }
        }
        QSqlQuery count(m_db);
        if (!count.exec("SELECT COUNT(*) FROM vexlon_probe") || !count.next()) {
            error += count.lastError().text();
            return false;
        }
        return count.value(0).toInt() > 0;
    }

private:
    QString run(const char* statement)
    {
        QSqlQuery query(m_db);
        return query.exec(QLatin1String(statement)) ? QString() : query.lastError().text();
    }

    QSqlDatabase m_db;
};

void checkServer(QSqlDatabase db, const char* createProbe, const std::vector<Mode>& modes,
                 const QVector<SqlSyntax>& allModes, bool Case::*applies)
{
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    StatementProbe probe(db);
    for (const Mode& mode : modes) {
        ASSERT_EQ(probe.prepare(createProbe, mode.setMode), "") << mode.setMode;
        createProbe = "SELECT 1";   // made once per connection
        for (const Case& c : Cases) {
            if (!(c.*applies))
                continue;
            QString error;
            const bool several = probe.ranSecondStatement(QString::fromLatin1(c.text), error);
            ASSERT_EQ(error, "") << c.text;
            const bool single = SqlText::isSingleStatement(QString(c.text).arg(Insert), mode.syntax);
            if (several || !(c.refusedAnyway && mode.syntax.executableComments))
                EXPECT_EQ(single, !several) << mode.setMode << ": " << c.text;
            else
                EXPECT_FALSE(single) << mode.setMode << ": " << c.text;
            // The check over every mode refuses whatever any mode runs twice.
            if (several)
                EXPECT_FALSE(SqlText::isSingleStatementInEach(QString(c.text).arg(Insert), allModes)) << c.text;
        }
    }
}

} // namespace

TEST(SqlTextOnServers, PostgreSqlSeesAsManyStatementsAsItsDialectCounts)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    const QVector<SqlSyntax> modes = SqlSyntax::postgreSQLModes();
    {
        QSqlDatabase db = TestDatabases::openPostgres("statements-pg");
        checkServer(db, "CREATE TEMP TABLE vexlon_probe (n int)",
                    {{"SET standard_conforming_strings = on", modes.at(0)},
                     {"SET standard_conforming_strings = off", modes.at(1)}},
                    modes, &Case::postgres);
        db.close();
    }
    QSqlDatabase::removeDatabase("statements-pg");
}

TEST(SqlTextOnServers, MariaDbSeesAsManyStatementsAsItsDialectCounts)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::mariadb(), "MariaDB");
    const QVector<SqlSyntax> modes = SqlSyntax::mySQLModes();
    {
        QSqlDatabase db = TestDatabases::openMariaDb("statements-maria");
        checkServer(db, "CREATE TEMPORARY TABLE vexlon_probe (n int)",
                    {{"SET SESSION sql_mode = ''", modes.at(0)},
                     {"SET SESSION sql_mode = 'ANSI_QUOTES'", modes.at(1)},
                     {"SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'", modes.at(2)},
                     {"SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES,ANSI_QUOTES'", modes.at(3)}},
                    modes, &Case::mariadb);
        db.close();
    }
    QSqlDatabase::removeDatabase("statements-maria");
}
