// Database views on the real servers: create, replace, drop and read them
// back, with the failures that must leave the old view in place; and the
// statements of the kinds without a server here, as text.
#include "support/ScratchDatabase.h"

#include "QStringPrint.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "objects/DatabaseViews.h"
#include "objects/ViewStatements.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"
#include "workspace/dmUniDac.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Replacing takes one of three forms: Oracle has a single CREATE OR REPLACE, PostgreSQL and Access
// drop and then create, and the other kinds here use ALTER VIEW. The statements are compared as a
// list because their order matters: the DROP has to come before the CREATE of the same name.
TEST(ViewStatements, EachKindCreatesReplacesAndDropsWithItsOwnStatements)
{
    EXPECT_EQ(ViewStatements::Create("\"v\"", "SELECT 1"), "CREATE VIEW \"v\" AS SELECT 1");
    EXPECT_EQ(ViewStatements::Drop("[v]"), "DROP VIEW [v]");
    const struct
    {
        TdbType kind;
        QStringList statements;
        // True for the two kinds whose replacement takes two statements. If the CREATE failed
        // after the DROP without a transaction around both, the old view would be lost.
        bool transaction;
    } alters[] = {
        {dbOracle, {"CREATE OR REPLACE VIEW \"V\" AS SELECT 1"}, false},
        {dbPostgreSQL, {"DROP VIEW \"V\"", "CREATE VIEW \"V\" AS SELECT 1"}, true},
        {dbAccess, {"DROP VIEW \"V\"", "CREATE VIEW \"V\" AS SELECT 1"}, true},
        {dbMySQL, {"ALTER VIEW \"V\" AS SELECT 1"}, false},
        {dbMSSQL, {"ALTER VIEW \"V\" AS SELECT 1"}, false},
        {dbODBC, {"ALTER VIEW \"V\" AS SELECT 1"}, false},
    };
    for (const auto& c : alters) {
        EXPECT_EQ(ViewStatements::Alter(c.kind, "\"V\"", "SELECT 1"), c.statements) << c.kind;
        EXPECT_EQ(ViewStatements::AlterNeedsTransaction(c.kind), c.transaction) << c.kind;
    }
}

TEST(ViewStatements, ReadingAViewBindsItsNameAndSchemasAsValues)
{
    using ViewStatements::Show;
    // The second field is a comma-separated schema list. "public, sales," has two real entries, so
    // the statement gets two placeholders in its IN list and the values are the view name followed
    // by "public" and "sales".
    ViewStatements::ShowContext pg{"shop", "public, sales,", "", 90600};
    TBoundStatement s = Show(dbPostgreSQL, "it's", "\"it's\"", pg);
    EXPECT_EQ(s.sql, "SELECT viewname, definition FROM pg_views WHERE viewname = ? AND schemaname NOT IN "
                     "('pg_catalog','information_schema') AND schemaname IN (?,?) ");
    EXPECT_EQ(s.values, QVariantList({"it's", "public", "sales"}));
    // A list of nothing but blanks and commas counts as empty, and with 70200 as the last field
    // the system schemas are not excluded either, so the name is the one condition left.
    EXPECT_EQ(Show(dbPostgreSQL, "v", "\"v\"", {"", " , ", "", 70200}).sql, "SELECT viewname, definition FROM pg_views WHERE viewname = ?");

    // SHOW CREATE VIEW takes an identifier, which cannot be bound as a value, so here the quoted
    // name goes into the text. The other kinds bind the unquoted one.
    EXPECT_EQ(Show(dbMySQL, "v", "`v`", {}).sql, "SHOW CREATE VIEW `v`");
    // With the 2005 text the schema is bound as a third value. The same call with the 2019 text
    // yields two values, without the schema.
    s = Show(dbMSSQL, "v", "[v]", {"shop", "dbo", "Microsoft SQL Server 2005", 0});
    EXPECT_EQ(s.sql, "SELECT TABLE_NAME, VIEW_DEFINITION FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_CATALOG = ? AND TABLE_NAME = ? AND TABLE_SCHEMA = ?");
    EXPECT_EQ(s.values, QVariantList({"shop", "v", "dbo"}));
    EXPECT_EQ(Show(dbMSSQL, "v", "[v]", {"shop", "dbo", "Microsoft SQL Server 2019", 0}).values.size(), 2);
    s = Show(dbOracle, "V", "\"V\"", {"", "SCOTT", "", 0});
    EXPECT_EQ(s.sql, "SELECT VIEW_NAME, TEXT FROM ALL_VIEWS WHERE VIEW_NAME = ? AND OWNER = ?");
    // Kinds without a statement for reading a view return an empty one, which the caller can test
    // with isEmpty.
    for (TdbType none : {dbAccess, dbMSSQLCE, dbODBC, dbOther})
        EXPECT_TRUE(Show(none, "v", "v", {}).isEmpty()) << none;
    EXPECT_EQ(ViewStatements::SchemaList(" public, sales,"), QStringList({"public", "sales"}));
}

TEST(UnquotedName, StripsTheQuotesOfTheDatabase)
{
    // The outer pair goes first, leaving a]]b, and then the doubled closing quote becomes a single
    // one, giving a]b.
    EXPECT_EQ(DatabaseViews::UnquotedNameOf("[a]]b]", "[", "]"), "a]b");
    EXPECT_EQ(DatabaseViews::UnquotedNameOf("\"say \"\"hi\"\"\"", "\"", "\""), "say \"hi\"");
    EXPECT_EQ(DatabaseViews::UnquotedNameOf("`a``b`", "`", "`"), "a`b");
    EXPECT_EQ(DatabaseViews::UnquotedNameOf("plain", "\"", "\""), "plain");
    // One character cannot be both the opening and the closing quote, so the text comes back as it
    // is. The same holds for a name with no closing quote, and for a database with empty quote
    // strings.
    EXPECT_EQ(DatabaseViews::UnquotedNameOf("\"", "\"", "\""), "\"");
    EXPECT_EQ(DatabaseViews::UnquotedNameOf("[open", "[", "]"), "[open");
    EXPECT_EQ(DatabaseViews::UnquotedNameOf("\"x\"", "", ""), "\"x\"");
}

// A project connected to a scratch database holding one table.
class DatabaseViewsOnServer : public ::testing::TestWithParam<ScratchDatabase::Kind>
{
protected:
    void SetUp() override
    {
        // A null result means this kind of server is not configured, and nothing below can run
        // without it.
        scratch = ScratchDatabase::create(GetParam());
        if (!scratch)
            VEXLON_MISSING(ScratchDatabase::kindName(GetParam()) << " is not configured");
        // exec returns the error text, so an empty string means that every statement succeeded.
        // The tests rely on this in both directions.
        ASSERT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY, note varchar(40))",
                                 "INSERT INTO orders VALUES (1, 'it''s')"}),
                  "");
        // The global must point at the data module before the form is built. TearDown goes the
        // other way round, destroying the form first, so the form does not outlive the pointer.
        dmUniDac = &dataModule;
        form = std::make_unique<TMainForm>();
        ModelRoot->NewProject("views");
        ProjectName = "views";
        ModelProject = ModelRoot->Get_Project();
        scratch->fillDatabasePage(*form);
        form->CheckConnection(true);
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    }

    void TearDown() override
    {
        form.reset();
        dmUniDac = nullptr;
    }

    // DoView expecting an error box; its text comes back.
    QString failing(const QString& action, QString name, QString sql)
    {
        // The answerer has to exist before DoView is called, because a modal box blocks the call
        // until something closes it.
        ModalAnswerer answerer;
        QStringList texts;
        answerer.answerBox("OK", texts);
        EXPECT_FALSE(form->DoView(action, name, sql)) << action.toStdString();
        // value(0) gives an empty string when no box appeared, so the caller's comparison fails
        // instead of reading past the end of the list.
        return texts.value(0);
    }

    // Name and sql are references, so whatever DoView writes into them reaches the test.
    bool silent(const QString& action, QString& name, QString& sql)
    {
        NoDialogExpected quiet;
        return form->DoView(action, name, sql);
    }

    QString show(const QString& name)
    {
        // The starting text shows whether DoView touched sql: a missing view gives "(false)
        // unchanged", while SQLite clears it and gives "(false) ".
        QString n = name, sql = "unchanged";
        return silent("SHOW", n, sql) ? sql : "(false) " + sql;
    }

    // Members are destroyed in reverse order, so the data module and the scratch database both
    // outlive the form.
    TdmUniDac dataModule;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
};

TEST_P(DatabaseViewsOnServer, ViewsAreCreatedReplacedDroppedAndReadBack)
{
    const bool sqlite = GetParam() == ScratchDatabase::SQLite;
    QString name = "Notes", sql = "SELECT id, note FROM orders";
    ASSERT_TRUE(silent("CREATE", name, sql));
    // The view is queried through the scratch database and not through the form, which proves that
    // it exists on the server.
    EXPECT_EQ(scratch->exec({"SELECT note FROM " + form->QuotedName("Notes")}), "");

    if (sqlite) {
        EXPECT_EQ(show("Notes"), "(false) ");  // no way to read a view's text here
        EXPECT_TRUE(failing("ALTER", "Notes", "SELECT id FROM orders").startsWith("Notes: "));
        EXPECT_EQ(scratch->exec({"SELECT note FROM " + form->QuotedName("Notes")}), "");  // the old view stays
    } else {
        EXPECT_TRUE(show("Notes").contains("note")) << show("Notes").toStdString();
        EXPECT_TRUE(show("Notes").startsWith("SELECT", Qt::CaseInsensitive)) << show("Notes").toStdString();
        EXPECT_FALSE(show("Notes").endsWith(";"));
        EXPECT_EQ(show("Missing"), "(false) unchanged");

        // A replacement that cannot be made leaves the old view.
        EXPECT_TRUE(failing("ALTER", "Notes", "SELECT id, nothing FROM orders").startsWith("Notes: "));
        EXPECT_EQ(scratch->exec({"SELECT note FROM " + form->QuotedName("Notes")}), "");
        name = "Notes";
        // The semicolon sits inside a string literal, so this still counts as one statement and
        // must be accepted.
        sql = "SELECT id, note, 'x;y' AS tag FROM orders";
        ASSERT_TRUE(silent("ALTER", name, sql));
        EXPECT_TRUE(show("Notes").contains("x;y")) << show("Notes").toStdString();
    }

    // More than one statement is never run.
    EXPECT_EQ(failing("CREATE", "Other", "SELECT 1 AS a; DROP TABLE orders"), "Other: " + DatabaseViews::SingleStatementMessage);
    // The table can still be read, so the DROP TABLE after the semicolon did not run.
    EXPECT_EQ(scratch->exec({"SELECT id FROM orders"}), "");

    name = "Notes";
    sql.clear();
    ASSERT_TRUE(silent("DROP", name, sql));
    // An error text is wanted here: the query must fail because the view is gone.
    EXPECT_NE(scratch->exec({"SELECT note FROM " + form->QuotedName("Notes")}), "");
    EXPECT_TRUE(failing("DROP", "Notes", "").startsWith("Notes: "));
}

TEST_P(DatabaseViewsOnServer, ANameWithAQuoteIsReadBackAndAViewInUseKeepsItsDefinition)
{
    if (GetParam() == ScratchDatabase::SQLite)
        GTEST_SKIP() << "SQLite views cannot be read back or replaced";
    QString name = "it's", sql = "SELECT id FROM orders";
    ASSERT_TRUE(silent("CREATE", name, sql));
    EXPECT_EQ(name, "it's");
    EXPECT_TRUE(show("it's").contains("id")) << show("it's").toStdString();

    if (GetParam() != ScratchDatabase::PostgreSQL)
        return;
    // PostgreSQL replaces by drop and create: a view another view uses
    // cannot be dropped, and the whole replacement is rolled back.
    name = "users_of_it";
    // Gives SELECT id FROM followed by the quoted name, which makes the new view depend on "it's".
    sql = form->QuotedName("it's").prepend("SELECT id FROM ");
    ASSERT_TRUE(silent("CREATE", name, sql));
    const QString before = show("it's");
    EXPECT_TRUE(failing("ALTER", "it's", "SELECT id, note FROM orders").startsWith("it's: "));
    EXPECT_EQ(show("it's"), before);
}

// The lambda turns the kind into the test name's suffix. GoogleTest needs these to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, DatabaseViewsOnServer,
                         ::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB, ScratchDatabase::SQLite),
                         [](const auto& info) { return std::string(ScratchDatabase::kindName(info.param)); });

}  // namespace
