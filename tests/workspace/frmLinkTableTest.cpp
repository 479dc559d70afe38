/*
 * Tests the dialog that links tables of other databases into a project, from its naming and
 * quoting rules up to the main window's command. Three fixtures build on each other: a bare model
 * placed in the application's globals, a PostgreSQL database created for the process plus an ODBC
 * data source, and a main window over that project. Modal dialogs block their caller, so a test
 * sets up a ModalAnswerer first and then triggers the action that opens one. Model calls leave
 * their outcome in the project's error text, which tests compare with an empty string before going
 * on. Tests that need servers start with REQUIRE_SERVERS, because their SetUp returns early when a
 * server is not configured.
 */
#include "workspace/frmLinkTable.h"

#include "StoredLinkDatabase.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "kwd/CoKWD.h"
#include "kwd/KwdLinkDatabase.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDDatabases.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDLinkDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/DropDownComboBox.h"
#include "platform/GridRow.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"
#include "workspace/LinkTables.h"
#include "workspace/dmUniDac.h"
#include "workspace/frmDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Stands in the global namespace beside QString so that GoogleTest finds it by argument-dependent
// lookup. Without it a failed comparison would print the string as a container of characters.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Rows come back in the order of the tree, so comparing with a list checks order and number of
// rows as well as texts. A blank cell yields an empty string and keeps its place.
QStringList tableColumn(const TfrmLinkTable& dialog, int column)
{
    QStringList texts;
    for (int i = 0; i < dialog.tlTables->topLevelItemCount(); ++i)
        texts << dialog.tlTables->topLevelItem(i)->text(column);
    return texts;
}

// MatchExactly compares with case, so "orders" and "Orders" find different rows. If a name is
// listed twice the first row is returned, and a missing name gives null.
QTreeWidgetItem* row(const TfrmLinkTable& dialog, const QString& tableName)
{
    const auto found = dialog.tlTables->findItems(tableName, Qt::MatchExactly, TfrmLinkTable::colTableName);
    return found.isEmpty() ? nullptr : found.first();
}

// Setting the check state in code changes the item just as a user's tick would, and the dialog
// reacts to that change by filling in the link name. The assertion leaves this helper, not the
// calling test.
void tick(TfrmLinkTable& dialog, const QString& tableName, bool ticked = true)
{
    QTreeWidgetItem* item = row(dialog, tableName);
    ASSERT_NE(item, nullptr) << tableName.toStdString();
    item->setCheckState(TfrmLinkTable::colTableName, ticked ? Qt::Checked : Qt::Unchecked);
}

// Sends mouse events to the button, so it has to be enabled. When OK is expected to raise a
// message, the answerer must exist before this call, since the call returns after the message is
// closed.
void clickOk(TfrmLinkTable& dialog)
{
    QTest::mouseClick(dialog.DlgBtns->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Replaces the globals the dialog works with by objects of the fixture, so each test starts with
// an empty project called "links" and no taken names.
class LinkTableDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModelRoot = CreateCoKWD();
        ModelRoot->NewProject("links");
        // The project is taken from the model after NewProject, so ModelProject and the model's
        // own project are the same object when a test inspects the result.
        ModelProject = ModelRoot->Get_Project();
        // The global points at a member of the fixture, so a test can add taken names to the list
        // directly. TearDown has to clear the pointer before the member is destroyed.
        ObjectNames = &names;
        previousModule = dmUniDac;
        dmUniDac = &module;
    }
    // Undoes SetUp while the members still exist: the globals must not keep the addresses of
    // module and names once the fixture is gone. The project is released before the model it came
    // from.
    void TearDown() override
    {
        dmUniDac = previousModule;
        ObjectNames = nullptr;
        ModelProject.reset();
        ModelRoot.reset();
    }
    // Asks the model for its current project each time. Tests take an empty text as success of the
    // model calls before it.
    static QString error() { return ModelRoot->Get_Project()->Get_ErrorText(); }

    ObjectNameList names;
    TdmUniDac module;
    TdmUniDac* previousModule = nullptr;
};

TEST_F(LinkTableDialog, WithoutLinkedDatabasesOnlyAddIsOfferedAndOkAsksForOne)
{
    TfrmLinkTable dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.edDatabase->count(), 0);
    EXPECT_TRUE(dialog.btnAddDb->isEnabled());
    EXPECT_FALSE(dialog.btnRemoveDb->isEnabled());
    EXPECT_FALSE(dialog.btnSyncDb->isEnabled());
    // Declared before the click because OK opens a message box that waits for an answer.
    // Afterwards the dialog must still be open with the focus on the field to fill in.
    ModalAnswerer answerer;
    answerer.clickButton("OK");
    clickOk(dialog);
    EXPECT_EQ(answerer.lastText(), "Please select or create a database connection.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.edDatabase);
}

// ShowLinkTables runs the dialog itself, so the test can reach it solely from the answerer's
// callback. Cancelling gives nullopt rather than an empty list, which lets a caller tell it from
// an accepted dialog.
TEST_F(LinkTableDialog, CancelledCommandAddsNothingAndForgetsTheDialog)
{
    ModalAnswerer answerer;
    answerer.answer([](QWidget* w) {
        EXPECT_EQ(frmLinkTable, w) << "the running dialog is reachable";
        // Ends the modal loop; ShowLinkTables returns after this.
        ModalAnswerer::findButton(w, "Cancel")->click();
    });
    EXPECT_EQ(LinkTables::ShowLinkTables(), std::nullopt);
    EXPECT_EQ(answerer.answered(), 1);
    // The global pointer is valid while the dialog runs and must be null afterwards, or it would
    // point at a destroyed dialog.
    EXPECT_EQ(frmLinkTable, nullptr);
}

TEST_F(LinkTableDialog, TickingNamesEachRowUniquelyAndKeepsTypedNames)
{
    // Both names count as taken regardless of case. For the row "customers" the plain name is in
    // use, "customers2" collides with "Customers2", and "customers3" is the first free one.
    names.add("customers", 1);
    names.add("Customers2", 6);
    TfrmLinkTable dialog;
    // Rows are put straight into the tree, so the naming rule is tested without a database.
    // "orders" and "Orders" differ by case alone, as a case-sensitive server can have them.
    for (const char* table : {"customers", "orders", "Orders", "lines"}) {
        auto* item = new QTreeWidgetItem(dialog.tlTables, {table});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item has no check box in Qt until a check state is set, so each row starts with an
        // explicit unticked one.
        item->setCheckState(TfrmLinkTable::colTableName, Qt::Unchecked);
    }
    tick(dialog, "customers");
    tick(dialog, "orders");
    tick(dialog, "Orders");
    // "orders" is free and stays as it is, "Orders" then clashes with that ticked row and becomes
    // "Orders2", and "lines" is not ticked and so has no link name.
    EXPECT_EQ(tableColumn(dialog, TfrmLinkTable::colLinkTableName),
              QStringList({"customers3", "orders", "Orders2", ""}))
        << "taken by project objects (any case) and by other ticked rows";
    EXPECT_EQ(TfrmLinkTable::StateIndex(row(dialog, "orders")), 1);
    EXPECT_EQ(TfrmLinkTable::StateIndex(row(dialog, "lines")), 0);

    // A name typed while the row is unticked must survive the next tick: a generated name may fill
    // an empty cell but not replace "mine".
    tick(dialog, "customers", false);
    row(dialog, "customers")->setText(TfrmLinkTable::colLinkTableName, "mine");
    tick(dialog, "customers");
    EXPECT_EQ(row(dialog, "customers")->text(TfrmLinkTable::colLinkTableName), "mine");
    // The pairs are source table and link name in row order; the unticked "lines" is left out.
    EXPECT_EQ(dialog.TickedTables(), (QList<QPair<QString, QString>>{
                                         {"customers", "mine"}, {"orders", "orders"}, {"Orders", "Orders2"}}));
}

TEST_F(LinkTableDialog, KindQuotesAndUnquotedNamesOfTheSelectedDatabase)
{
    // The fields dbms and key are the stored values that decide kind; quoted is the input to
    // UnquotedName and name the result expected from it.
    struct Case { const char* dbms; const char* key; TdbType kind; const char* quoted; const char* name; };
    // A recognised DbmsName decides even if the key says ODBC, as for SQL Server; with an empty
    // one the key decides, in any case. Inside the quotes a doubled closing quote stands for one,
    // so [a]]b] gives a]b. SQLite is not a kind of its own here: its key gives dbODBC or dbOther,
    // and the name keeps its quotes.
    const Case cases[] = {
        {"MySQL", "MySQL", dbMySQL, "`odd``name`", "odd`name"},
        {"", "mysql", dbMySQL, "`plain`", "plain"},
        {"PostgreSQL", "", dbPostgreSQL, "\"Order \"\"Lines\"\"\"", "Order \"Lines\""},
        {"ACCESS", "", dbAccess, "[a]]b]", "a]b"},
        {"Microsoft SQL Server", "ODBC", dbMSSQL, "[dbo]", "dbo"},
        {"", "Oracle", dbOracle, "\"HR\"", "HR"},
        {"SQLite", "ODBC", dbODBC, "\"kept\"", "\"kept\""},
        {"SQLite", "CONNECTIONSTRING", dbOther, "`kept`", "`kept`"},
    };
    TfrmLinkTable dialog;
    for (const Case& c : cases) {
        auto db = std::make_shared<StoredLinkDatabase>();
        db->values = {{"DbmsName", c.dbms}, {"DbType", c.key}};
        // Db is set directly instead of choosing an entry in the combo box, so the stored values
        // are all that is needed and no connection is opened.
        dialog.Db = db;
        EXPECT_EQ(dialog.GetDbType(), c.kind) << c.dbms << "/" << c.key;
        QString start, end;
        dialog.GetSQLQuote(start, end);
        EXPECT_EQ(TfrmLinkTable::UnquotedName(c.quoted, start, end), c.name) << c.dbms << "/" << c.key;
    }
}

TEST_F(LinkTableDialog, ConnectionStringsOfTheListedKinds)
{
    using Values = QMap<QString, QString>;
    struct Case { Values stored; const char* expected; };
    // A stored connection string is passed on unchanged. For ODBC one is built from the parts: "
    // SALES " and " u " lose their blanks, and "p;w" is put in braces because a semicolon would
    // otherwise end the value. Oracle has no string of this sort and gives an empty one.
    const Case cases[] = {
        {{{"DbType", "CONNECTIONSTRING"}, {"DbConnStr", "DRIVER=SQLite3;Database=/tmp/a.db"}},
         "DRIVER=SQLite3;Database=/tmp/a.db"},
        {{{"DbType", "ODBC"}, {"DbName", " SALES "}, {"DbUid", " u "}, {"DbPwd", "p;w"}}, "DSN=SALES;UID=u;PWD={p;w}"},
        {{{"DbType", "Oracle"}}, ""},
    };
    TfrmLinkTable dialog;
    for (const Case& c : cases) {
        auto db = std::make_shared<StoredLinkDatabase>();
        db->values = c.stored;
        dialog.Db = db;
        EXPECT_EQ(dialog.GetConnStr(), c.expected) << c.stored.value("DbType").toStdString();
    }
}

TEST_F(LinkTableDialog, MariaDBTablesAreListedWithoutTheirQuotes)
{
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    // The name holds blanks and backticks so that wrong unquoting shows, and the process id keeps
    // parallel runs on one server apart.
    const QString table = "lt `odd` " + QString::number(QCoreApplication::applicationPid());
    // Doubles inner backticks and adds outer ones: for process 42, lt `odd` 42 becomes `lt ``odd``
    // 42`. The copy is needed because replace changes the string it is called on.
    const QString quoted = "`" + QString(table).replace("`", "``") + "`";
    {
        QSqlDatabase db = TestDatabases::openMariaDb("linkMaria");
        QSqlQuery(db).exec("DROP TABLE IF EXISTS " + quoted);
        ASSERT_TRUE(QSqlQuery(db).exec("CREATE TABLE " + quoted + " (id int PRIMARY KEY)"));
        db.close();
    }
    // Called after the block so that the handle db is already destroyed; Qt warns about a
    // connection removed while a handle to it still exists.
    QSqlDatabase::removeDatabase("linkMaria");
    ModelRoot->AddLinkDatabase(maria.database, "MySQL", "", "", false, "", "", maria.host, QString::number(maria.port),
                               maria.user, maria.password, "", "", "", "");
    ASSERT_EQ(error(), "");
    TfrmLinkTable dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // No entry is chosen when the dialog opens, so the test selects one, and that selection lists
    // the tables.
    dialog.edDatabase->setCurrentIndex(0);
    EXPECT_TRUE(tableColumn(dialog, TfrmLinkTable::colTableName).contains(table))
        << tableColumn(dialog, TfrmLinkTable::colTableName).join(", ").toStdString();
    EXPECT_TRUE(dialog.edDatabase->currentText().endsWith(", type: MySQL)"));
    {
        QSqlDatabase db = TestDatabases::openMariaDb("linkMaria");
        QSqlQuery(db).exec("DROP TABLE IF EXISTS " + quoted);
        db.close();
    }
    QSqlDatabase::removeDatabase("linkMaria");
}

// A project on its own PostgreSQL database: public.customers and the shared
// item table form the project; schema crm serves as a linked database. The
// SQLite data source holds another table of the shared item name.
class LinkedServers : public LinkTableDialog
{
protected:
    // Returns without creating anything when a server or data source is not configured. The member
    // database then stays empty, which tells TearDown that there is nothing to drop.
    void SetUp() override
    {
        LinkTableDialog::SetUp();
        pg = TestDatabases::postgres();
        dsn = TestDatabases::odbcSqliteDsn();
        if (!pg.isSet() || dsn.isEmpty())
            return;
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        // The names carry the process id, so test processes running side by side do not drop each
        // other's objects.
        database = "vx_link_" + suffix;
        items = "lt_items_" + suffix;
        {
            QSqlDatabase admin = TestDatabases::openPostgres("linkAdmin");
            // Clears a leftover of an earlier process with the same id. FORCE ends sessions still
            // connected to it, which would otherwise make the drop fail.
            QSqlQuery(admin).exec("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
            ASSERT_TRUE(QSqlQuery(admin).exec("CREATE DATABASE " + database));
            admin.close();
        }
        QSqlDatabase::removeDatabase("linkAdmin");
        // Both customers tables have two columns, but the second is name in public and city in
        // crm, so a test can tell which of them was read.
        run(pgConnection(), {"CREATE TABLE customers (id int PRIMARY KEY, name text)",
                             "CREATE TABLE " + items + " (id int PRIMARY KEY)", "CREATE SCHEMA crm",
                             "CREATE TABLE crm.customers (id int PRIMARY KEY, city text)",
                             "CREATE TABLE crm.orders (id int PRIMARY KEY, total numeric(10,2))"});
        // The project itself is connected to schema public, so the tables of crm can enter it just
        // as linked tables.
        ModelRoot->Connect(database, "PostgreSQL", "", "", false, "", "public", pg.host, QString::number(pg.port),
                           pg.user, pg.password, "", "DIRECT", "", "");
        ASSERT_EQ(error(), "");
        // Registers the project's tables as taken names, which makes the dialog avoid or refuse
        // them as link names.
        names.add("customers", 1);
        names.add(items, 1);
    }
    // Runs before the base class releases the model, which may still be connected to the database;
    // the drop therefore uses FORCE. The SQLite table is dropped if the test had it created.
    void TearDown() override
    {
        if (sqliteTable)
            run(TestDatabases::openOdbc("linkSqlite", dsn), {"DROP TABLE IF EXISTS " + items});
        if (!database.isEmpty()) {
            QSqlDatabase admin = TestDatabases::openPostgres("linkAdmin");
            QSqlQuery(admin).exec("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
            admin.close();
            QSqlDatabase::removeDatabase("linkAdmin");
        }
        LinkTableDialog::TearDown();
    }
    // The shared SQLite data source gets a table of the project's item name.
    void createSqliteTable()
    {
        // Set before the statements run, so that TearDown also cleans up when one of them fails.
        sqliteTable = true;
        run(TestDatabases::openOdbc("linkSqlite", dsn),
            {"DROP TABLE IF EXISTS " + items, "CREATE TABLE " + items + " (id INTEGER PRIMARY KEY, label TEXT)"});
    }
    // Returns an unopened connection named linkPg, meant to be handed straight to run(), which
    // opens, closes and removes it. A copy kept by the caller would still be in use when run()
    // removes the connection.
    QSqlDatabase pgConnection()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "linkPg");
        db.setHostName(pg.host);
        db.setPort(pg.port);
        db.setUserName(pg.user);
        db.setPassword(pg.password);
        db.setDatabaseName(database);
        return db;
    }
    // Takes a connection that may be open or not, runs the statements in order and stops at the
    // first that fails, reporting the server's message.
    static void run(QSqlDatabase db, const QStringList& statements)
    {
        // Read now because the handle is emptied before the connection is removed by name.
        const QString name = db.connectionName();
        {
            ASSERT_TRUE(db.isOpen() || db.open()) << db.lastError().text().toStdString();
            for (const QString& statement : statements) {
                // A new query for each statement is destroyed at the end of its turn, so none is
                // left active when the connection closes.
                QSqlQuery query(db);
                ASSERT_TRUE(query.exec(statement)) << statement.toStdString() << ": "
                                                   << query.lastError().text().toStdString();
            }
            db.close();
        }
        // Gives up the last handle to the connection, which Qt expects before removeDatabase.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // Returns the id of the new linked database, which AddLinkTable takes and a linked table
    // reports. An empty schema means that no single schema is chosen.
    QString addPostgreSQLLink(const QString& schema)
    {
        return ModelRoot->AddLinkDatabase(database, "PostgreSQL", "", "", false, "", schema, pg.host,
                                          QString::number(pg.port), pg.user, pg.password, "", "", "", "");
    }
    // Fills the connection dialog for the project's PostgreSQL server and connects.
    void connectPostgreSQL(QWidget* widget, const QString& schema)
    {
        auto* dialog = qobject_cast<TfrmDatabase*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->cbDbType->setCurrentIndex(dialog->cbDbType->findText("PostgreSQL"));
        dialog->cbDbServer->setEditText(pg.host);
        dialog->edDbPort->setText(QString::number(pg.port));
        dialog->edUID->setText(pg.user);
        dialog->edPWD->setText(pg.password);
        dialog->cbDbName->setEditText(database);
        dialog->cbSchema->setEditText(schema);
        // Closes the connection dialog from inside the answerer's callback; the trigger() that
        // opened it then returns to the test.
        dialog->DlgBtns->button(QDialogButtonBox::Ok)->click();
    }
    // An ODBC link needs just the data source name here; server, port and user are left alone.
    void connectDataSource(QWidget* widget)
    {
        auto* dialog = qobject_cast<TfrmDatabase*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->cbDbType->setCurrentIndex(dialog->cbDbType->findText("ODBC"));
        dialog->edDSN->setEditText(dsn);
        dialog->DlgBtns->button(QDialogButtonBox::Ok)->click();
    }

    ServerAddress pg;
    QString dsn;
    QString database;
    QString items;
    bool sqliteTable = false;
};

// As a macro it expands in the test body, so a return within the VEXLON macros leaves the test
// itself. The do-while form makes it a single statement that needs a semicolon.
#define REQUIRE_SERVERS()                                                                          \
    do {                                                                                           \
        VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");                                                   \
        if (dsn.isEmpty())                                                                         \
            VEXLON_MISSING("SQLite data source unset");                                            \
    } while (0)

TEST_F(LinkedServers, AddPostgreSQLAndSQLiteDatabasesAndLinkTablesWithClashingNames)
{
    REQUIRE_SERVERS();
    createSqliteTable();
    TfrmLinkTable dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    {
        ModalAnswerer answerer(20000);
        answerer.answer([this](QWidget* w) { connectPostgreSQL(w, "crm"); });
        // Returns once the connection dialog has been answered, so the checks after the block see
        // the finished state.
        dialog.btnAddDb->trigger();
    }
    ASSERT_EQ(error(), "");
    ASSERT_EQ(dialog.edDatabase->count(), 1);
    EXPECT_EQ(dialog.edDatabase->currentIndex(), 0) << "the new database is selected";
    EXPECT_TRUE(dialog.edDatabase->currentText().startsWith(database + " (var: "));
    EXPECT_TRUE(dialog.edDatabase->currentText().endsWith(", type: PostgreSQL)"));
    EXPECT_TRUE(dialog.btnRemoveDb->isEnabled());
    EXPECT_EQ(tableColumn(dialog, TfrmLinkTable::colTableName), QStringList({"customers", "orders"}))
        << "only the tables of the linked database's schema";

    tick(dialog, "customers");
    tick(dialog, "orders");
    // The project already has customers, so that link becomes customers2, while orders is free and
    // keeps its name.
    EXPECT_EQ(tableColumn(dialog, TfrmLinkTable::colLinkTableName), QStringList({"customers2", "orders"}));

    struct Refusal { QString name; QString message; };
    // Each entry must be refused by OK: a name equal to the other row's customers2 but for case, a
    // name of a project table, and one of blanks alone, which counts as empty.
    const Refusal refusals[] = {
        {"Customers2", "The linked table name 'Customers2' is given to more than one table."},
        {items, "The table name '" + items + "' already exists in the project."},
        {"  ", "Please enter Linked Table Name for 'orders'"},
    };
    for (const Refusal& r : refusals) {
        row(dialog, "orders")->setText(TfrmLinkTable::colLinkTableName, r.name);
        ModalAnswerer answerer;
        answerer.clickButton("OK");
        clickOk(dialog);
        EXPECT_EQ(answerer.lastText(), r.message);
        EXPECT_TRUE(dialog.isVisible());
        // After each refusal the cell to correct is current. For the duplicate this is the later
        // row, orders, not customers.
        EXPECT_EQ(dialog.tlTables->currentItem(), row(dialog, "orders"));
        EXPECT_EQ(dialog.tlTables->currentColumn(), int(TfrmLinkTable::colLinkTableName));
    }
    row(dialog, "orders")->setText(TfrmLinkTable::colLinkTableName, "crm_orders");
    clickOk(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A new dialog shows the database added through the first one, since the link is kept in the
    // project. The second database therefore gets index 1.
    TfrmLinkTable second;
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    {
        ModalAnswerer answerer(20000);
        answerer.answer([this](QWidget* w) { connectDataSource(w); });
        second.btnAddDb->trigger();
    }
    ASSERT_EQ(error(), "");
    ASSERT_EQ(second.edDatabase->count(), 2);
    EXPECT_EQ(second.edDatabase->currentIndex(), 1);
    // Cuts off everything from " (var: " on, leaving the display name, which is the data source
    // name in capitals.
    EXPECT_EQ(second.edDatabase->currentText().section(" (var: ", 0, 0), dsn.toUpper());
    EXPECT_TRUE(second.edDatabase->currentText().endsWith(", type: ODBC)"));
    ASSERT_TRUE(tableColumn(second, TfrmLinkTable::colTableName).contains(items));
    tick(second, items);
    // The same table name comes from another database system, but it is still compared with the
    // project's names and so gets a 2.
    EXPECT_EQ(row(second, items)->text(TfrmLinkTable::colLinkTableName), items + "2");
}

TEST_F(LinkedServers, ShowLinkTablesAddsTheTickedTablesWithTheLinkedColumns)
{
    REQUIRE_SERVERS();
    const QString id = addPostgreSQLLink("crm");
    ASSERT_EQ(error(), "");
    ModalAnswerer answerer(20000);
    answerer.answer([](QWidget* w) {
        auto* dialog = qobject_cast<TfrmLinkTable*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(frmLinkTable, dialog);
        dialog->edDatabase->setCurrentIndex(0);
        tick(*dialog, "customers");
        tick(*dialog, "orders");
        dialog->DlgBtns->button(QDialogButtonBox::Ok)->click();
    });
    // The result holds the link names, not the source names: customers appears as customers2.
    EXPECT_EQ(LinkTables::ShowLinkTables(), std::optional<QStringList>(QStringList({"customers2", "orders"})));
    EXPECT_EQ(frmLinkTable, nullptr);
    ASSERT_EQ(error(), "");
    const _KWDTablePtr linked = ModelProject->Get_Database()->Get_Table("customers2");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->Get_TableType(), "LINKTABLE");
    EXPECT_EQ(linked->Get_LinkDatabaseId(), id);
    ASSERT_EQ(linked->Get_Fields()->Get_Count(), 2);
    // Model collections count from 1, so item 2 is the second column. "city" proves that
    // crm.customers was read and not public.customers, whose second column is "name".
    EXPECT_EQ(linked->Get_Fields()->Get_Item(2)->Get_FieldName(), "city") << "the linked table's own columns";
    EXPECT_EQ(ModelProject->Get_Database()->Get_Table("customers")->Get_TableType(), "TABLE")
        << "the project's own table is untouched";

    // Synchronising with the linked databases reads the linked table under its own name there.
    run(pgConnection(), {"ALTER TABLE crm.customers ADD COLUMN zip varchar(10)"});
    ModelRoot->Synchronize(true);
    ASSERT_EQ(error(), "");
    // The new column zip raises the count from 2 to 3. The project's own customers must keep its
    // two columns, although it has the source table's name.
    EXPECT_EQ(linked->Get_Fields()->Get_Count(), 3);
    EXPECT_EQ(ModelProject->Get_Database()->Get_Table("customers")->Get_Fields()->Get_Count(), 2);
}

TEST_F(LinkedServers, SynchronizeReopensTheLinkedDatabaseInItsFieldsAndReconnects)
{
    REQUIRE_SERVERS();
    addPostgreSQLLink("crm");
    ASSERT_EQ(error(), "");
    TfrmLinkTable dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.edDatabase->setCurrentIndex(0);
    ModalAnswerer answerer(20000);
    answerer.answer([this](QWidget* w) {
        auto* sync = qobject_cast<TfrmDatabase*>(w);
        ASSERT_NE(sync, nullptr);
        // The callback sees the connection dialog reused for an existing link: fields filled from
        // the stored values, a renamed OK button and the database name locked.
        QPushButton* ok = sync->DlgBtns->button(QDialogButtonBox::Ok);
        EXPECT_EQ(ok->text(), "Synchronize");
        EXPECT_GE(ok->width(), 100);
        EXPECT_FALSE(sync->cbDbName->isEnabled());
        EXPECT_EQ(sync->DbTypeText(), "PostgreSQL");
        EXPECT_EQ(sync->cbDbServer->currentText(), pg.host);
        EXPECT_EQ(sync->edDbPort->text(), QString::number(pg.port));
        EXPECT_EQ(sync->edUID->text(), pg.user);
        EXPECT_EQ(sync->cbDbName->currentText(), database);
        EXPECT_EQ(sync->cbSchema->currentText(), "crm");
        // Changes the stored schema, so the table list afterwards must show public instead of crm.
        sync->cbSchema->setEditText("public");
        ok->click();
    });
    dialog.btnSyncDb->trigger();
    ASSERT_EQ(error(), "");
    EXPECT_EQ(ModelProject->Get_LinkDatabases()->Get_Count(), 1) << "changed, not added";
    EXPECT_EQ(ModelProject->Get_LinkDatabases()->Get_Item(1)->Get_DbSchema(), "public");
    EXPECT_EQ(dialog.edDatabase->currentIndex(), 0);
    EXPECT_EQ(tableColumn(dialog, TfrmLinkTable::colTableName), QStringList({"customers", items}));
}

TEST_F(LinkedServers, WithoutASchemaTheTablesOfEverySchemaButTheSystemOnesAreListed)
{
    REQUIRE_SERVERS();
    addPostgreSQLLink("");
    ASSERT_EQ(error(), "");
    TfrmLinkTable dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.edDatabase->setCurrentIndex(0);
    // customers is expected twice, as crm and public each have one and the list shows the bare
    // table name.
    EXPECT_EQ(tableColumn(dialog, TfrmLinkTable::colTableName), QStringList({"customers", "orders", "customers", items}))
        << "by schema (crm, public), then name; nothing of information_schema or pg_catalog";
}

// A stored value changed as a project file written elsewhere would give it.
void overwriteStored(const _KWDLinkDatabasePtr& db, const QString& name, const QString& value)
{
    // The stored properties are reached through the concrete class, so the value is written
    // without a setter of the interface.
    const auto stored = std::dynamic_pointer_cast<TKwdLinkDatabase>(db);
    ASSERT_NE(stored, nullptr);
    stored->props().set(name, value);
}

TEST_F(LinkedServers, TypeKeyInAnyCaseListsThroughTheDataModule)
{
    REQUIRE_SERVERS();
    addPostgreSQLLink("crm");
    ASSERT_EQ(error(), "");
    // Must happen before the dialog is created, because the entries in its combo box are made from
    // the stored values.
    overwriteStored(ModelProject->Get_LinkDatabases()->Get_Item(1), "DbType", "postgresql");
    TfrmLinkTable dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.edDatabase->itemText(0).endsWith(", type: postgresql)"));
    {
        // Limited to the block around the selection: listing must raise no message even though the
        // key is in lower case.
        const NoDialogExpected noListingError;
        dialog.edDatabase->setCurrentIndex(0);
    }
    EXPECT_EQ(tableColumn(dialog, TfrmLinkTable::colTableName), QStringList({"customers", "orders"}))
        << "the schema's tables, read as for PostgreSQL";
}

TEST_F(LinkedServers, DatabaseEntriesNameTheTypeKeysInWordsWhateverTheirCase)
{
    REQUIRE_SERVERS();
    const char* keys[] = {"access", "ConnectionString", "PostgreSQL"};
    const char* words[] = {"Microsoft Access", "Connection String", "PostgreSQL"};
    for (const char* key : keys) {
        addPostgreSQLLink("crm");
        ASSERT_EQ(error(), "");
        const _KWDDatabasesPtr links = ModelProject->Get_LinkDatabases();
        // New links are appended and items count from 1, so the item at the count is the one just
        // added.
        overwriteStored(links->Get_Item(links->Get_Count()), "DbType", key);
    }
    TfrmLinkTable dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(dialog.edDatabase->count(), 3);
    EXPECT_EQ(dialog.edDatabase->currentIndex(), -1) << "nothing is chosen for the user";
    // Combo box entries count from 0 and model items from 1, hence i + 1. The three links share
    // one database and differ in variable and type.
    for (int i = 0; i < 3; ++i) {
        const _KWDLinkDatabasePtr link = ModelProject->Get_LinkDatabases()->Get_Item(i + 1);
        EXPECT_EQ(dialog.edDatabase->itemText(i),
                  database + " (var: " + link->Get_DbVar() + ", type: " + words[i] + ")");
    }
}

// A database that cannot be listed says why and leaves the list of the one
// chosen before, through the data module as through a connection string.
TEST_F(LinkedServers, FailedListingIsShownAndKeepsThePreviousList)
{
    REQUIRE_SERVERS();
    addPostgreSQLLink("crm");
    addPostgreSQLLink("crm");
    ModelRoot->AddLinkDatabase(dsn, "ODBC", "", "", false, "", "", "", "", "", "", "", "", "", "");
    ASSERT_EQ(error(), "");
    const _KWDDatabasesPtr links = ModelProject->Get_LinkDatabases();
    overwriteStored(links->Get_Item(2), "DbPort", "1");   // nothing listens there
    // Items 2 and 3 of the model are the combo box entries 1 and 2 tried in the loop below: one
    // fails through the data module, the other through ODBC.
    overwriteStored(links->Get_Item(3), "DbName", "NO_SUCH_SOURCE_" + items);
    TfrmLinkTable dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.edDatabase->setCurrentIndex(0);
    const QStringList listed = {"customers", "orders"};
    ASSERT_EQ(tableColumn(dialog, TfrmLinkTable::colTableName), listed);
    // The tick marks the rows. If the list were cleared and read again the tick would be lost, so
    // finding it later proves that the old rows stayed.
    tick(dialog, "orders");
    for (int broken : {1, 2}) {
        ModalAnswerer answerer(20000);
        answerer.clickButton("OK");
        dialog.edDatabase->setCurrentIndex(broken);
        EXPECT_EQ(answerer.answered(), 1) << broken;
        EXPECT_EQ(answerer.lastTitle(), "Error") << broken;
        EXPECT_FALSE(answerer.lastText().trimmed().isEmpty()) << broken;
        // Driver messages often end in line breaks; the text shown must have none around it.
        EXPECT_EQ(answerer.lastText(), answerer.lastText().trimmed()) << broken;
        // Every string contains the empty string, so without this condition the check would fail
        // for a server without a password.
        if (!pg.password.isEmpty())
            EXPECT_FALSE(answerer.lastText().contains(pg.password)) << broken;
        EXPECT_EQ(tableColumn(dialog, TfrmLinkTable::colTableName), listed) << broken;
        EXPECT_EQ(TfrmLinkTable::StateIndex(row(dialog, "orders")), 1) << broken;
        // A database that cannot be listed must still be removable from the project.
        EXPECT_TRUE(dialog.btnRemoveDb->isEnabled()) << broken;
    }
}

TEST_F(LinkedServers, RemovingIsRefusedWhileLinkedTablesUseTheDatabase)
{
    REQUIRE_SERVERS();
    const QString id = addPostgreSQLLink("crm");
    // The arguments are the link's id, the table's name in the linked database and its name in the
    // project.
    ModelRoot->AddLinkTable(id, "customers", "crm_customers");
    ASSERT_EQ(error(), "");
    TfrmLinkTable dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.edDatabase->setCurrentIndex(0);
    const QString question = "Remove '" + database + "' from this project?";
    {
        // Refused at once: no question whose Yes cannot be done.
        ModalAnswerer answerer;
        answerer.clickButton("OK");
        dialog.btnRemoveDb->trigger();
        EXPECT_EQ(answerer.answered(), 1);
        EXPECT_EQ(answerer.lastText(),
                  "The database cannot be removed since the following table is linked to it: crm_customers");
    }
    ModelRoot->AddLinkTable(id, "orders", "crm_orders");
    // Links customers a second time under another name. The refusal counts linked tables rather
    // than source tables, so it speaks of three and names them in the order they were added.
    ModelRoot->AddLinkTable(id, "customers", "crm_customers_b");
    ASSERT_EQ(error(), "");
    {
        ModalAnswerer answerer;
        answerer.clickButton("OK");
        dialog.btnRemoveDb->trigger();
        EXPECT_EQ(answerer.lastText(), "The database cannot be removed since the following 3 tables are linked to "
                                       "it: crm_customers, crm_orders, crm_customers_b");
    }
    EXPECT_EQ(ModelProject->Get_LinkDatabases()->Get_Count(), 1);
    // The project's own two tables, customers and the item table, plus the three linked ones.
    EXPECT_EQ(ModelProject->Get_Database()->Get_TableCount(), 5);

    // Once no table refers to the link, the same button asks for confirmation instead of refusing.
    for (const char* table : {"crm_customers", "crm_orders", "crm_customers_b"})
        ModelProject->Get_Database()->Get_Tables()->RemoveTable(table);
    {
        ModalAnswerer answerer;
        answerer.clickButton("Cancel");
        dialog.btnRemoveDb->trigger();
        EXPECT_EQ(answerer.lastText(), question);
    }
    EXPECT_EQ(ModelProject->Get_LinkDatabases()->Get_Count(), 1) << "Cancel keeps it";
    {
        ModalAnswerer answerer;
        answerer.clickButton("OK");
        dialog.btnRemoveDb->trigger();
    }
    EXPECT_EQ(ModelProject->Get_LinkDatabases()->Get_Count(), 0);
    // Removing the last database must also empty the table list and disable the buttons that need
    // a selection.
    EXPECT_EQ(dialog.edDatabase->count(), 0);
    EXPECT_EQ(dialog.tlTables->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.btnRemoveDb->isEnabled());
    EXPECT_FALSE(dialog.btnSyncDb->isEnabled());
}

// The main window's "Add Linked Tables" over the project of LinkedServers.
class LinkedTablesCommand : public LinkedServers
{
protected:
    // The window goes first because it works on the model. The factory is cleared next, as it
    // holds its own copy of the model pointer that would outlast the base class's release.
    void TearDown() override
    {
        form.reset();
        TMainForm::setModelFactory({});
        ProjectName.clear();
        LinkedServers::TearDown();
    }
    // Links schema crm and shows the project in a main window.
    void openWindow()
    {
        addPostgreSQLLink("crm");
        ASSERT_EQ(error(), "");
        // The factory captures this copy, so the window is given the very model that the test
        // inspects.
        const _KWDPtr model = ModelRoot;
        TMainForm::setModelFactory([model] { return model; });
        ProjectName = "links";
        form = std::make_unique<TMainForm>();
        form->BrowseData();
    }
    // Runs the command, ticking the given tables of the first linked database.
    void addLinkedTables(const QStringList& ticked)
    {
        // Set up before the command is triggered. The callback captures the names by value and
        // ends the dialog with OK, even when no names are given.
        ModalAnswerer answerer(20000);
        answerer.answer([ticked](QWidget* w) {
            auto* dialog = qobject_cast<TfrmLinkTable*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->edDatabase->setCurrentIndex(0);
            for (const QString& name : ticked)
                tick(*dialog, name);
            dialog->DlgBtns->button(QDialogButtonBox::Ok)->click();
        });
        form->barButton("dxBarBtnAddLinkTable")->trigger();
        // Confirms that the command really opened the dialog; otherwise the checks in the callback
        // would not have run at all.
        ASSERT_EQ(answerer.answered(), 1);
    }

    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(LinkedTablesCommand, AddLinkedTablesCommandPutsTheTablesIntoTheTree)
{
    REQUIRE_SERVERS();
    // A fatal failure in a helper leaves just that helper; this wrapper makes the test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_NO_FATAL_FAILURE(addLinkedTables({"orders"}));

    QTreeWidgetItem* group = FindTreeNode(form->TreeView1, form->TreeView1->topLevelItem(0), "Linked Tables", false);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->childCount(), 1);
    EXPECT_EQ(group->child(0)->text(0), "orders");
    // The new linked table must also become the current node, and the grid must have a row for it.
    EXPECT_EQ(form->TreeView1->currentItem(), group->child(0));
    EXPECT_NE(form->FindTableRow("orders"), nullptr);
}

TEST_F(LinkedTablesCommand, AddLinkedTablesWithNothingTickedAddsNothingButStillRenumbersTheTables)
{
    REQUIRE_SERVERS();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    const int tableCount = ModelProject->Get_Database()->Get_TableCount();

    // The display numbers of the two shown tables disagree with their rows.
    GridRow* group = form->FindTableGroupRow("Tables");
    ASSERT_NE(group, nullptr);
    const QList<GridRow*> rows = group->childRows();
    ASSERT_EQ(rows.size(), 2);
    const _KWDTablePtr first = form->TableOfRow(rows.at(0));
    const _KWDTablePtr second = form->TableOfRow(rows.at(1));
    const int low = first->Get_DisplayOrder();
    const int high = second->Get_DisplayOrder();
    // The numbers have to agree with the row order at first. Swapping them, say 1 and 2 into 2 and
    // 1, then creates the mismatch to be repaired.
    ASSERT_LT(low, high);
    first->Set_DisplayOrder(high);
    second->Set_DisplayOrder(low);
    // Renumbering works from the current object: the first table is selected.
    QTreeWidgetItem* tables = FindTreeNode(form->TreeView1, form->TreeView1->topLevelItem(0), "Tables", false);
    ASSERT_NE(tables, nullptr);
    form->TreeView1->setCurrentItem(tables->child(0));
    ASSERT_NE(form->GetCurrentTable(), nullptr);

    // An empty list accepts the dialog without ticking anything, unlike Cancel.
    ASSERT_NO_FATAL_FAILURE(addLinkedTables({}));

    EXPECT_EQ(ModelProject->Get_Database()->Get_TableCount(), tableCount);
    QTreeWidgetItem* linked = FindTreeNode(form->TreeView1, form->TreeView1->topLevelItem(0), "Linked Tables", false);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->childCount(), 0);
    // The first row has the lower number again, so the command renumbered by row order although no
    // table was added.
    EXPECT_EQ(first->Get_DisplayOrder(), low) << "the rows' order is the numbers' order again";
    EXPECT_EQ(second->Get_DisplayOrder(), high);
}
