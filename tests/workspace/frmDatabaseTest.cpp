/*
 * Tests the dialog in which a linked database is entered: how its boxes become a connection
 * string, how stored settings return to the boxes, what is checked, and what happens on OK. Many
 * tests set the boxes through fill and then either call a method such as CheckInput directly or
 * show the dialog and click OK. That click goes through the global model, whose error text and
 * number of linked databases the fixture reads back. The fixture sets known provider and driver
 * names, gives each test a new model and connection module, and clears the stored recent lists
 * before and after. A ModalAnswerer has to exist before the call that raises its message box.
 */
#include "workspace/frmDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDDatabases.h"
#include "model/KWDLinkDatabase.h"
#include "model/KWDProject.h"
#include "platform/DropDownComboBox.h"
#include "platform/OdbcDataSources.h"
#include "platform/OdbcInfo.h"
#include "platform/ProblemMark.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"
#include "StoredLinkDatabase.h"
#include "workspace/DatabaseKinds.h"
#include "workspace/dmUniDac.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QMap>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// It stays outside the unnamed namespace so that googletest finds it through QString, and static
// so that it does not clash with the same helper in another test file.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The order matters: the first entry is the one a dialog starts with, and one test takes the first
// six to leave "Connection String" out.
const QStringList AllTypes = {"Microsoft Access", "Microsoft SQL Server", "MySQL", "PostgreSQL", "Oracle", "ODBC",
                              "Connection String"};

// The boxes of the dialog, by the captions the rules use.
struct Boxes
{
    // The cases fill this by position, so the order of the members is part of each table below.
    // Members left out at the end are empty: {"PostgreSQL", "", "", "h"} sets the type and the
    // server only. A new member belongs at the end, and in read, fill and the comparison too.
    QString type, file, path, server, port, dsn, service, user, password, database, schema, connStr;
};

void fill(TfrmDatabase& dialog, const Boxes& b)
{
    // The type goes first, because changing it sets off the dialog's own handling. The boxes are
    // written after that, so they end up with the values of the case. Each box is written, also
    // with an empty text, so one dialog can serve many cases.
    dialog.cbDbType->setCurrentIndex(dialog.cbDbType->findText(b.type));
    dialog.FileOpenEdit->setEditText(b.file);
    dialog.edMappath->setText(b.path);
    dialog.cbDbServer->setEditText(b.server);
    {
        // The signals are blocked for this one assignment only, and the other boxes report their
        // changes as usual.
        const QSignalBlocker quiet(dialog.edDbPort);   // a port with a letter is a case here, not a typing error
        dialog.edDbPort->setText(b.port);
    }
    dialog.edDSN->setEditText(b.dsn);
    dialog.edOracleServiceName->setText(b.service);
    dialog.edUID->setText(b.user);
    dialog.edPWD->setText(b.password);
    dialog.cbDbName->setEditText(b.database);
    dialog.cbSchema->setEditText(b.schema);
    dialog.edConnStr->setEditText(b.connStr);
}

// Lists the values in the order of the members of Boxes. Two lines swapped here would still
// compile, since they are all strings.
Boxes read(const TfrmDatabase& dialog)
{
    return {dialog.DbTypeText(),           dialog.FileOpenEdit->currentText(), dialog.edMappath->text(),
            dialog.cbDbServer->currentText(), dialog.edDbPort->text(),          dialog.edDSN->currentText(),
            dialog.edOracleServiceName->text(), dialog.edUID->text(),           dialog.edPWD->text(),
            dialog.cbDbName->currentText(),  dialog.cbSchema->currentText(),    dialog.edConnStr->currentText()};
}

bool operator==(const Boxes& a, const Boxes& b)
{
    return a.type == b.type && a.file == b.file && a.path == b.path && a.server == b.server && a.port == b.port
        && a.dsn == b.dsn && a.service == b.service && a.user == b.user && a.password == b.password
        && a.database == b.database && a.schema == b.schema && a.connStr == b.connStr;
}

// googletest prints Boxes in failure messages through this operator. It and the comparison stand
// in the namespace of Boxes, where argument-dependent lookup finds them.
std::ostream& operator<<(std::ostream& os, const Boxes& b)
{
    return os << "{" << b.type.toStdString() << " file=" << b.file.toStdString() << " server=" << b.server.toStdString()
              << " port=" << b.port.toStdString() << " dsn=" << b.dsn.toStdString()
              << " service=" << b.service.toStdString() << " user=" << b.user.toStdString()
              << " password=" << b.password.toStdString() << " db=" << b.database.toStdString()
              << " schema=" << b.schema.toStdString() << " connStr=" << b.connStr.toStdString() << "}";
}

class frmDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These names are global settings, so they are kept and put back in TearDown. The values
        // set here appear word for word in the expected connection strings, for example
        // Provider=SQLNCLI11.
        savedProvider = SqlServerProvider;
        savedMySQL = MySQLOdbcDriver;
        savedPostgreSQL = PostgreSQLOdbcDriver;
        SqlServerProvider = "SQLNCLI11";
        MySQLOdbcDriver = "MariaDB Unicode";
        PostgreSQLOdbcDriver = "PostgreSQL Unicode";
        // Entries left by an earlier run would show up in the lists and change what they contain.
        clearHistory();
        ModelRoot = CreateCoKWD();
        ModelRoot->NewProject("links");
        ModelProject = ModelRoot->Get_Project();
        previousModule = dmUniDac;
        // The global pointer leads to a member of this fixture, and googletest builds a new
        // fixture for each test, so no open connection is carried from one test to the next.
        dmUniDac = &module;
    }
    void TearDown() override
    {
        // The pointer is put back first, because module is destroyed together with the fixture
        // right after the test.
        dmUniDac = previousModule;
        ModelProject.reset();
        ModelRoot.reset();
        SqlServerProvider = savedProvider;
        MySQLOdbcDriver = savedMySQL;
        PostgreSQLOdbcDriver = savedPostgreSQL;
        clearHistory();
    }
    // Empties the three stored lists the dialog works with: two recent lists of its own and the
    // list of servers. The final sync writes the deletion out, so a list loaded later does not see
    // the old entries.
    static void clearHistory()
    {
        SettingsStore store;
        for (const char* section : {"frmDatabase.MRUList3", "frmDatabase.MRUList4", "ServerMRUList"})
            store.eraseSection(section);
        store.sync();
    }
    // Both helpers ask ModelRoot each time, so they reflect the state after the latest click.
    static QString error() { return ModelRoot->Get_Project()->Get_ErrorText(); }
    static int linkCount() { return ModelRoot->Get_Project()->Get_LinkDatabases()->Get_Count(); }

    // Shows the dialog and clicks its OK button; message boxes are answered by the caller.
    static void clickOk(TfrmDatabase& dialog)
    {
        // The click returns only when the dialog is done with it. If a message box comes up in
        // between, its answer has to be registered before this is called.
        QTest::mouseClick(dialog.DlgBtns->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    TdmUniDac module;
    TdmUniDac* previousModule = nullptr;
    QString savedProvider, savedMySQL, savedPostgreSQL;
};

TEST_F(frmDatabaseTest, TypeListIsTheMainWindowsOwnAndStartsAtItsFirstEntry)
{
    // The provider name decides whether SQL Server is offered, so it is cleared before the dialog
    // is made. TearDown restores it.
    SqlServerProvider.clear();
    TfrmDatabase alone;
    EXPECT_EQ(alone.cbDbType->findText("Microsoft SQL Server"), -1) << "not offered without a native client";
    EXPECT_EQ(alone.DbTypeText(), "Microsoft Access");

    auto form = std::make_unique<TMainForm>();
    // The main window's list is changed and made known before the dialog exists. MainForm can be
    // null again right afterwards, which shows that the dialog has taken its types over by then.
    MainForm = form.get();
    form->cbDbType->clear();
    form->cbDbType->addItems({"MySQL", "Microsoft SQL Server", "ODBC"});
    TfrmDatabase dialog;
    MainForm = nullptr;
    QStringList types;
    for (int i = 0; i < dialog.cbDbType->count(); ++i)
        types << dialog.cbDbType->itemText(i);
    EXPECT_EQ(types, QStringList({"MySQL", "Microsoft SQL Server", "ODBC"}));
    EXPECT_EQ(dialog.DbTypeText(), "MySQL");
    // The dialog is not shown here, so isVisible would be false for each box. isVisibleTo tells
    // what would be seen if it were.
    EXPECT_FALSE(dialog.edDSN->isVisibleTo(&dialog)) << "the first type's fields are shown";
    EXPECT_TRUE(dialog.cbDbServer->isVisibleTo(&dialog));
}

TEST_F(frmDatabaseTest, ConnectionStringOfEveryType)
{
    struct Case { Boxes boxes; const char* expected; };
    // The file ending picks the Access provider whatever its case, and a password of blanks adds
    // no password part. A blank SQL Server user means a trusted connection, so the password x is
    // dropped. Port 1433 is joined to the server as srv,1433, but 14a3 is no number and is left
    // out. The password p;Database=other goes into braces, so its semicolon cannot begin a new
    // key.
    const Case cases[] = {
        {{"Microsoft Access", "/data/Shop.AccDb", "", "", "", "", "", "", "   "},
         "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/data/Shop.AccDb"},
        {{"Microsoft Access", "/data/shop.mdb", "", "", "", "", "", "", "pw"},
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/shop.mdb;Jet OLEDB:Database Password=pw"},
        {{"Microsoft SQL Server", "", "", " srv ", "1433", "", "", " ", "x", " Shop "},
         "Provider=SQLNCLI11;Persist Security Info=False;Data Source=srv,1433;Initial Catalog=Shop;"
         "Trusted_Connection=Yes"},
        {{"Microsoft SQL Server", "", "", "srv", "14a3", "", "", " sa ", " pw ", "Shop"},
         "Provider=SQLNCLI11;Persist Security Info=False;Data Source=srv;Initial Catalog=Shop;User Id=sa;"
         "Password=pw"},
        {{"MySQL", "", "", "db1", "3307", "", "", "u", "p", "shop"},
         "Driver={MariaDB Unicode};Server=db1;Port=3307;Option=16419;Stmt=;Database=shop;Uid=u;Pwd=p"},
        {{"PostgreSQL", "", "", "db1", "", "", "", "u", "p", "shop"},
         "Driver={PostgreSQL Unicode};Server=db1;Database=shop;Uid=u;Pwd=p"},
        {{"PostgreSQL", "", "", "db1", "5433", "", "", "u", "p;Database=other", "shop"},
         "Driver={PostgreSQL Unicode};Server=db1;Port=5433;Database=shop;Uid=u;Pwd={p;Database=other}"},
        {{"Oracle", "", "", "", "", "", "XE", "hr", "pw"},
         "Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=XE;User Id=hr;Password=pw"},
        {{"ODBC", "", "", "", "", "Sales", "", "u", "p"}, "DSN=Sales;UID=u;PWD=p"},
        {{"Connection String", "", "", "", "", "", "", "", "", "", "", "DSN=x;UID=y"}, "DSN=x;UID=y"},
    };
    // One dialog serves all cases, which works because fill overwrites each box.
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    for (const Case& c : cases) {
        fill(dialog, c.boxes);
        EXPECT_EQ(dialog.BuildConnStr(true), c.expected) << c.boxes;
    }
}

TEST_F(frmDatabaseTest, DerivedDatabaseNameNeverShowsAPassword)
{
    struct Case { Boxes boxes; const char* expected; };
    // Access gives the file name without its folder, Oracle the schema, ODBC the source in
    // capitals. For a connection string the first key that names a database wins: with Data Source
    // in front the result is srv, with Initial Catalog in front it is Shop. The last string has no
    // such key and gives nothing, not some other part of itself.
    const Case cases[] = {
        {{"Microsoft Access", "/data/Shop.mdb"}, "Shop.mdb"},
        {{"Oracle", "", "", "", "", "", "XE", "", "", "", "HR"}, "HR"},
        {{"ODBC", "", "", "", "", "sales"}, "SALES"},
        {{"MySQL", "", "", "h", "", "", "", "", "", " shop "}, "shop"},
        {{"Connection String", "", "", "", "", "", "", "", "", "", "", "Data Source=srv;Initial Catalog=Shop"}, "srv"},
        {{"Connection String", "", "", "", "", "", "", "", "", "", "", "Initial Catalog=Shop;Data Source=srv"}, "Shop"},
        {{"Connection String", "", "", "", "", "", "", "", "", "", "", "provider=x;database=Shop"}, "Shop"},
        {{"Connection String", "", "", "", "", "", "", "", "", "", "", "Provider=X;User Id=sa;Password=Secret1"}, ""},
    };
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    for (const Case& c : cases) {
        fill(dialog, c.boxes);
        EXPECT_EQ(dialog.GetDatabaseName(), c.expected) << c.boxes;
    }
}

TEST_F(frmDatabaseTest, StoredLinkedDatabasesReadBackIntoTheirFields)
{
    using Values = QMap<QString, QString>;
    struct Case { Values stored; Boxes expected; };
    // A server of srv,1444 is split into server and port, and the type is matched without regard
    // to case, so mysql selects MySQL. A general connection string becomes SQL Server when its
    // parts fit the boxes, but stays text when it holds Integrated Security, which has no box.
    // Types without a port box leave the 99 set below untouched, while server types clear it. An
    // unknown type falls back to the first entry.
    const Case cases[] = {
        {{{"DbType", "Microsoft SQL Server"},
          {"DbConnStr", "Provider=SQLNCLI11;Data Source=srv,1444;Initial Catalog=Shop;User Id=sa;Password=pw"},
          {"DbSchema", "dbo"}},
         {"Microsoft SQL Server", "", "", "srv", "1444", "", "", "sa", "pw", "Shop", "dbo"}},
        {{{"DbType", "Microsoft SQL Server"}, {"DbConnStr", "Provider=SQLNCLI11;Data Source=srv;Initial Catalog=Shop"}},
         {"Microsoft SQL Server", "", "", "srv", "", "", "", "", "", "Shop"}},
        {{{"DbType", "mysql"}, {"DbConnStr", "driver={x};server=Host1;port=3307;uid=U;pwd=P;database=Shop"}},
         {"MySQL", "", "", "Host1", "3307", "", "", "U", "P", "Shop"}},
        {{{"DbType", "PostgreSQL"}, {"DbHost", "pg"}, {"DbPort", "5433"}, {"DbUid", "u"}, {"DbPwd", "p"},
          {"DbName", "shop"}, {"DbSchema", "crm"}},
         {"PostgreSQL", "", "", "pg", "5433", "", "", "u", "p", "shop", "crm"}},
        {{{"DbType", "ODBC"}, {"DbName", "SALES"}, {"DbUid", "u"}, {"DbPwd", "p"}},
         {"ODBC", "", "", "", "99", "SALES", "", "u", "p"}},
        {{{"DbType", "ACCESS"}, {"DbPath", "db/"}, {"DbPhyPath", "/data/shop.mdb"}, {"DbPwd", "p"}},
         {"Microsoft Access", "/data/shop.mdb", "db/", "", "99", "", "", "", "p"}},
        {{{"DbType", "Oracle"}, {"DbConnStr", "Provider=OraOLEDB.Oracle;Data Source=XE;User Id=hr;Password=pw"},
          {"DbSchema", "HR"}},
         {"Oracle", "", "", "", "99", "", "XE", "hr", "pw", "", "HR"}},
        {{{"DbType", "CONNECTIONSTRING"},
          {"DbConnStr", "Provider=SQLOLEDB;Data Source=srv,1500;Initial Catalog=Shop;User Id=sa;Password=pw"}},
         {"Microsoft SQL Server", "", "", "srv", "1500", "", "", "sa", "pw", "Shop"}},
        {{{"DbType", "CONNECTIONSTRING"},
          {"DbConnStr", "Provider=SQLOLEDB;Data Source=srv;Integrated Security=SSPI;Initial Catalog=Shop"}},
         {"Connection String", "", "", "", "99", "", "", "", "", "", "",
          "Provider=SQLOLEDB;Data Source=srv;Integrated Security=SSPI;Initial Catalog=Shop"}},
        {{{"DbType", "Microsoft SQL Server"}, {"DbConnStr", "Data Source=srv,14x4"}},
         {"Microsoft SQL Server", "", "", "srv", "14x4"}},   // shown as stored, no message on opening
        {{{"DbType", "SOMETHING ELSE"}}, {"Microsoft Access", "", "", "", "99"}},
    };
    for (const Case& c : cases) {
        // A new dialog is needed for each case, since the entry "Connection String" may be added
        // to the list and would still be there for the next.
        TfrmDatabase dialog;
        dialog.SetDbTypes(AllTypes.mid(0, 6));   // "Connection String" joins the list when a database needs it
        {
            const QSignalBlocker quiet(dialog.edDbPort);
            dialog.edDbPort->setText("99");   // a port the stored value does not give is cleared
        }
        auto stored = std::make_shared<StoredLinkDatabase>();
        stored->values = c.stored;
        dialog.SetConnectionInfo(stored);
        EXPECT_EQ(read(dialog), c.expected) << c.stored.value("DbType").toStdString() << " "
                                          << c.stored.value("DbConnStr").toStdString();
        // The dialog keeps the very object it was given, not a copy.
        EXPECT_EQ(dialog.Db, stored);
    }
}

// Without a SQL Server client the kind is not offered: a stored SQL Server
// connection string then reopens as the string it is, ready to synchronise.
TEST_F(frmDatabaseTest, SqlServerStringWithoutTheKindOfferedStaysAConnectionString)
{
    // Where SQL Server is offered, a string of this form is split into server, database, user and
    // password, as the test before shows.
    const QString text = "Provider=SQLNCLI11;Data Source=srv;Initial Catalog=Shop;User Id=sa;Password=pw";
    TfrmDatabase dialog;
    // "Connection String" is missing from this list as well, so the dialog has to add it by itself
    // for the stored value.
    dialog.SetDbTypes({"Microsoft Access", "MySQL", "PostgreSQL", "ODBC"});
    auto stored = std::make_shared<StoredLinkDatabase>();
    stored->values = {{"DbType", "CONNECTIONSTRING"}, {"DbConnStr", text}};
    dialog.SetConnectionInfo(stored);
    EXPECT_EQ(dialog.DbTypeText(), "Connection String");
    EXPECT_EQ(dialog.edConnStr->currentText(), text);
    EXPECT_TRUE(dialog.edConnStr->isVisibleTo(&dialog));
    // Data Source comes before Initial Catalog in the string, so the server gives the name.
    EXPECT_EQ(dialog.GetDatabaseName(), "srv");
}

TEST_F(frmDatabaseTest, EachTypeShowsItsOwnFields)
{
    // The names in shown have to follow the order of the list boxes below, because the visible
    // ones are collected in that order and compared as a list.
    struct Case { const char* type; QStringList shown; };
    const Case cases[] = {
        {"Microsoft Access", {"FileOpenEdit", "edMappath", "edPWD"}},
        {"Microsoft SQL Server", {"cbDbServer", "edDbPort", "edUID", "edPWD", "cbDbName", "cbSchema"}},
        {"MySQL", {"cbDbServer", "edDbPort", "edUID", "edPWD", "cbDbName"}},
        {"PostgreSQL", {"cbDbServer", "edDbPort", "edUID", "edPWD", "cbDbName", "cbSchema"}},
        {"Oracle", {"edOracleServiceName", "edUID", "edPWD", "cbSchema"}},
        {"ODBC", {"edDSN", "edUID", "edPWD"}},
        {"Connection String", {"edConnStr"}},
    };
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QStringList boxes = {"FileOpenEdit", "edMappath", "cbDbServer", "edDbPort", "edDSN", "edOracleServiceName",
                               "edUID", "edPWD", "cbDbName", "cbSchema", "edConnStr"};
    for (const Case& c : cases) {
        // The same dialog goes through the types one after another, so a box that one type shows
        // and the next does not has to be hidden again.
        dialog.cbDbType->setCurrentIndex(dialog.cbDbType->findText(c.type));
        QStringList shown;
        for (const QString& name : boxes)
            if (dialog.findChild<QWidget*>(name)->isVisibleTo(&dialog))
                shown << name;
        EXPECT_EQ(shown, c.shown) << c.type;
    }
}

TEST_F(frmDatabaseTest, ChecksStopAtTheFirstMissingValueAndFocusItsBox)
{
    QTemporaryDir folder;
    // checkName is passed on to CheckInput, and focus is the object name of the box that should
    // get the cursor.
    struct Case { Boxes boxes; bool checkName; const char* message; const char* focus; };
    // Each case fills in what comes before the missing value: PostgreSQL has a server but no
    // database, Oracle a service but no schema. Blanks count as missing. MySQL shows that the
    // server is asked for even without the name check. In the last case the path exists but is a
    // folder, which is not accepted as a database file.
    const Case cases[] = {
        {{"Microsoft Access", "  "}, true, "Please select a database first.", "FileOpenEdit"},
        {{"ODBC"}, true, "Please select a database first.", "edDSN"},
        {{"Connection String"}, true, "Please select a database first.", "edConnStr"},
        {{"Oracle"}, true, "Please enter service name.", "edOracleServiceName"},
        {{"MySQL", "", "", "  "}, false, "Please enter server name or IP.", "cbDbServer"},
        {{"PostgreSQL", "", "", "h"}, true, "Please enter database name.", "cbDbName"},
        {{"Oracle", "", "", "", "", "", "XE"}, true, "Please enter schema name.", "cbSchema"},
        {{"Microsoft Access", "/no/such/folder/shop.mdb"}, true, "Access database does not exist.", "FileOpenEdit"},
        {{"Microsoft Access", folder.path() + "/"}, true, "Access database does not exist.", "FileOpenEdit"},
    };
    for (const Case& c : cases) {
        TfrmDatabase dialog;
        dialog.SetDbTypes(AllTypes);
        fill(dialog, c.boxes);
        ModalAnswerer answerer;
        answerer.clickButton("OK");
        EXPECT_FALSE(dialog.CheckInput(c.checkName)) << c.message;
        EXPECT_EQ(answerer.lastText(), c.message) << c.boxes;
        ASSERT_NE(dialog.focusWidget(), nullptr) << c.message;
        const QWidget* focused = dialog.focusWidget();
        // An editable combo box may hold the focus in its inner line edit, so the parent's name is
        // accepted as well.
        EXPECT_TRUE(focused->objectName() == c.focus || focused->parentWidget()->objectName() == c.focus)
            << c.message << " focused " << focused->objectName().toStdString();
    }
    // Without the name check a server kind passes with its server alone.
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    fill(dialog, {"PostgreSQL", "", "", "h"});
    // The database and the schema are blank here, which would fail with the name check on, as the
    // PostgreSQL case above does.
    EXPECT_TRUE(dialog.CheckInput(false));
}

// The dialog's port box behaves as the Database page's: a letter marks it
// without a word, leaving it says so once and shows the last port taken.
TEST_F(frmDatabaseTest, PortWithALetterIsMarkedAsItIsTypedAndRefusedOnLeaving)
{
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    dialog.cbDbType->setCurrentIndex(dialog.cbDbType->findText("MySQL"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Leaving a box is noticed through focus events, which need an active window, so the test
    // makes sure of that before it moves the focus.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.edDbPort->setFocus();
    {
        // Fails the test if a message comes up while the letter is typed, as the mark alone should
        // report it.
        NoDialogExpected silent;
        QTest::keyClicks(dialog.edDbPort, "33a");
    }
    EXPECT_EQ(dialog.edDbPort->text(), "33a");
    EXPECT_EQ(ProblemMark::Of(dialog.edDbPort), "Port number is not a valid integer");
    {
        ModalAnswerer answerer;
        QStringList texts;
        answerer.answerBox("OK", texts);
        // Moving the focus away raises the message inside this call, so the answer was registered
        // before it. The list holds exactly one text, which shows that it is said once.
        dialog.edUID->setFocus();
        EXPECT_EQ(texts, QStringList({"Port number is not a valid integer\nThe port stays 33."}));
    }
    // 33 was the last valid number on the way to 33a, so that is what the box returns to, and its
    // mark is gone.
    EXPECT_EQ(dialog.edDbPort->text(), "33");
    EXPECT_EQ(ProblemMark::Of(dialog.edDbPort), "");
    dialog.edDbPort->setFocus();
    // This second guard lasts to the end of the test, so it also covers leaving the box with
    // blanks in it.
    NoDialogExpected silent;
    dialog.edDbPort->clear();
    QTest::keyClicks(dialog.edDbPort, "  ");   // blanks are no port at all: accepted without a message
    EXPECT_EQ(dialog.edDbPort->text(), "  ");
    EXPECT_EQ(ProblemMark::Of(dialog.edDbPort), "");
    dialog.edUID->setFocus();
}

TEST_F(frmDatabaseTest, DatabaseListWithoutServerAsksForItAndCallsNothing)
{
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    // Everything but the server is given, and the name box holds text of its own, so that a change
    // to it would be seen.
    fill(dialog, {"PostgreSQL", "", "", "", "", "", "", "u", "p", "typed"});
    ModalAnswerer answerer;
    answerer.clickButton("OK");
    // Opening the list is what makes the dialog fetch the names, so the message about the missing
    // server comes up inside this call.
    dialog.cbDbName->showPopup();
    EXPECT_EQ(answerer.lastText(), "Please enter server name or IP.");
    EXPECT_EQ(dialog.cbDbName->currentText(), "typed") << "the box is left as it was";
    EXPECT_EQ(dialog.cbDbName->count(), 0);
}

TEST_F(frmDatabaseTest, ServerListOffersLocalhostOnceAndEachServerOnce)
{
    // localhost is put into the history on purpose: the dialog offers it anyway, and it must not
    // appear twice. The list is saved because the dialog made below reads the stored one.
    MruList servers("ServerMRUList", 10);
    servers.add("db1");
    servers.add("localhost");
    servers.save();
    TfrmDatabase dialog;
    dialog.cbDbServer->showPopup();
    QStringList entries;
    for (int i = 0; i < dialog.cbDbServer->count(); ++i)
        entries << dialog.cbDbServer->itemText(i);
    EXPECT_EQ(entries, QStringList({"localhost", "db1"}));

    // With an empty history localhost is still offered, so it does not depend on having been used
    // before.
    clearHistory();
    TfrmDatabase fresh;
    fresh.cbDbServer->showPopup();
    EXPECT_EQ(fresh.cbDbServer->itemText(0), "localhost");
}

TEST_F(frmDatabaseTest, DataSourceButtonOpensTheUsersDataSourceFile)
{
    QList<QUrl> opened;
    // Takes the place of the desktop's file opening while it is in scope, so no program starts
    // during the test. Returning false plays the desktop that cannot open the file, which leads to
    // the message below.
    const Shell::ScopedOpener opener([&](const QUrl& url) {
        opened << url;
        return false;   // a desktop without an editor for it
    });
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    dialog.cbDbType->setCurrentIndex(dialog.cbDbType->findText("ODBC"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ModalAnswerer answers;
    answers.clickButton("OK");
    QTest::mouseClick(dialog.edDSNButton, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toLocalFile(), OdbcDataSources::userIniFile());
    // The user is told where the file is, to open it another way.
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(answers.lastText().contains(OdbcDataSources::userIniFile())) << qPrintable(answers.lastText());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(frmDatabaseTest, ChangingTheTypeMovesTheFocusToItsFirstBoxAndEscapeKeepsTheDialog)
{
    struct Case { const char* type; const char* focus; };
    // Neighbouring entries differ, and the first differs from the dialog's starting type,
    // Microsoft Access. Each step is therefore a real change, since selecting the current entry
    // again would send no signal. MySQL and SQL Server share a first box, so the focus has to end
    // there twice.
    const Case cases[] = {
        {"MySQL", "cbDbServer"}, {"Microsoft SQL Server", "cbDbServer"}, {"Oracle", "edOracleServiceName"},
        {"ODBC", "edDSN"},       {"Connection String", "edConnStr"},     {"Microsoft Access", "FileOpenEdit"},
    };
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const Case& c : cases) {
        dialog.cbDbType->setCurrentIndex(dialog.cbDbType->findText(c.type));
        ASSERT_NE(dialog.focusWidget(), nullptr);
        const QWidget* focused = dialog.focusWidget();
        EXPECT_TRUE(focused->objectName() == c.focus || focused->parentWidget()->objectName() == c.focus)
            << c.type << " focused " << focused->objectName().toStdString();
    }
    // A plain QDialog closes on Escape, so the dialog has to hold back that default.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << "Escape does not cancel";
}

TEST_F(frmDatabaseTest, BrowsingForAnAccessFileReplacesTheBox)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("Shop.accdb");
    // The chosen file has to exist, because canonicalFilePath returns an empty string for a
    // missing one and the comparison below would then prove nothing.
    QFile create(file);
    ASSERT_TRUE(create.open(QIODevice::WriteOnly));
    create.close();
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    // This file need not exist. Only its folder matters, as the place where browsing starts.
    dialog.FileOpenEdit->setEditText(folder.filePath("old.mdb"));
    ModalAnswerer answerer;
    answerer.chooseFile(file);
    QTest::mouseClick(dialog.FileOpenEditButton, Qt::LeftButton);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, and the texts could then differ for the same place.
    EXPECT_EQ(QFileInfo(answerer.lastFolder()).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath())
        << "starts in the folder of the current file";
    EXPECT_EQ(QFileInfo(dialog.FileOpenEdit->currentText()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
}

TEST_F(frmDatabaseTest, ConnectionStringStartsFromAnInstalledDriver)
{
    const QStringList drivers = OdbcInfo::installedDrivers();
    if (drivers.isEmpty())
        GTEST_SKIP() << "no ODBC driver installed";
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    dialog.cbDbType->setCurrentIndex(dialog.cbDbType->findText("Connection String"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QStringList offered;
    // Opens the driver list and picks the entry at index, or closes the list when index is
    // negative. The texts offered are collected each time, so the caller can compare them with the
    // installed drivers.
    const auto choose = [&](int index) {
        // The list is a pop-up menu: answered once it is open.
        QTimer::singleShot(0, &dialog, [&, index] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            offered.clear();
            for (QAction* action : menu->actions())
                offered << action->text();
            if (index < 0) {
                menu->close();
                return;
            }
            menu->setActiveAction(menu->actions().at(index));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.edConnStrButton, Qt::LeftButton);
    };
    // A text is put in first so that closing the list can be told from choosing: the first leaves
    // it alone, the second replaces it as a whole.
    dialog.edConnStr->setEditText("typed");
    choose(-1);
    EXPECT_EQ(offered, drivers);
    EXPECT_EQ(dialog.edConnStr->currentText(), "typed") << "closing the list keeps the box";
    choose(0);
    EXPECT_EQ(dialog.edConnStr->currentText(), "DRIVER={" + drivers.first() + "};");
}

TEST_F(frmDatabaseTest, ConnectionStringNamingNoDatabaseKeepsTheDialogOpenAndSavesNothing)
{
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    // The string has only a provider and a login, from which no database name can be derived. The
    // password is in it to show that the message does not repeat the text.
    fill(dialog, {"Connection String", "", "", "", "", "", "", "", "", "", "", "Provider=X;User Id=sa;Password=Secret1"});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ModalAnswerer answerer;
    answerer.clickButton("OK");
    clickOk(dialog);
    // Exactly one message is expected, so the attempt ends there and no second complaint from the
    // model follows.
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_FALSE(answerer.lastText().contains("Secret1"));
    EXPECT_TRUE(answerer.lastText().contains("names no database")) << answerer.lastText().toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // Neither the model nor the recent list may keep anything of the refused string.
    EXPECT_EQ(linkCount(), 0);
    EXPECT_TRUE(dialog.MRUList4.items().isEmpty());
}

TEST_F(frmDatabaseTest, ModelErrorIsShownAndTheDialogStaysOpenWithItsFields)
{
    TfrmDatabase dialog;
    dialog.SetDbTypes(AllTypes);
    // Nothing listens on port 1, so the model cannot connect.
    const Boxes boxes{"PostgreSQL", "", "", "127.0.0.1", "1", "", "", "u", "Secret1", "shop", "public"};
    fill(dialog, boxes);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ModalAnswerer answerer(20000);
    answerer.clickButton("OK");
    clickOk(dialog);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_FALSE(answerer.lastText().isEmpty());
    EXPECT_FALSE(answerer.lastText().contains("Secret1"));
    EXPECT_NE(error(), "");
    EXPECT_TRUE(dialog.isVisible());
    // The boxes still hold what was typed, so the user can correct a value and try again. Db stays
    // null because no linked database came out of the attempt.
    EXPECT_EQ(read(dialog), boxes);
    EXPECT_EQ(dialog.Db, nullptr);
    EXPECT_TRUE(dialog.DlgBtns->button(QDialogButtonBox::Ok)->isEnabled());
    // accept is called directly, without the button, to show that the check sits in closing
    // itself. reject still works, so the user can always leave the dialog.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "closing with OK waits for the model error to go";
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

// The driver's complaint about a typed connection string is shown, never the
// password the string carries.
TEST_F(frmDatabaseTest, FailingConnectionStringShowsNoPasswordOfIt)
{
    // The strings differ in how the password is written: under PWD, in braces with a semicolon
    // inside, and under Password. Splitting at each semicolon would tear the second one apart.
    // Each names a database, so it passes the check for a name and gets as far as connecting.
    const char* strings[] = {
        "DRIVER={No Such Driver};Database=shop;PWD=Secret1",
        "DSN=NoSuchSource;Database=shop;PWD={Secret1;x}",
        "DRIVER=SQLite3;Database=/no/such/folder/shop.db;Password=Secret1",
    };
    for (const char* text : strings) {
        TfrmDatabase dialog;
        dialog.SetDbTypes(AllTypes);
        fill(dialog, {"Connection String", "", "", "", "", "", "", "", "", "", "", text});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ModalAnswerer answerer(20000);
        answerer.clickButton("OK");
        clickOk(dialog);
        EXPECT_EQ(answerer.answered(), 1) << text;
        EXPECT_FALSE(answerer.lastText().isEmpty()) << text;
        EXPECT_FALSE(answerer.lastText().contains("Secret1")) << answerer.lastText().toStdString();
        // The model's own error text is checked too, since it can be shown elsewhere than in this
        // message.
        EXPECT_FALSE(error().contains("Secret1")) << error().toStdString();
        EXPECT_TRUE(dialog.isVisible()) << text;
        EXPECT_EQ(linkCount(), 0) << text;
    }
}

TEST_F(frmDatabaseTest, PostgreSQLLinkedDatabaseFromTheListsAndItsServerInTheHistory)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    // The same database is linked twice, so that afterwards the model has two links while the
    // server history has the server once.
    for (int run = 0; run < 2; ++run) {
        TfrmDatabase dialog;
        dialog.SetDbTypes(AllTypes);
        // Database and schema are left out on purpose, as they come from the lists below. Those
        // lists connect with the values given here.
        fill(dialog, {"PostgreSQL", "", "", pg.host, QString::number(pg.port), "", "", pg.user, pg.password});
        dialog.cbDbName->showPopup();
        QStringList names;
        for (int i = 0; i < dialog.cbDbName->count(); ++i)
            names << dialog.cbDbName->itemText(i);
        ASSERT_TRUE(names.contains(pg.database)) << names.join(",").toStdString() << " " << error().toStdString();
        // The database is set before the schema list is opened, because schemas belong to a
        // database.
        dialog.cbDbName->setEditText(pg.database);
        dialog.cbSchema->showPopup();
        ASSERT_GE(dialog.cbSchema->findText("public"), 0);
        dialog.cbSchema->setEditText("public");
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // No answerer is set up, since a successful link is expected to close the dialog without a
        // message.
        clickOk(dialog);
        ASSERT_EQ(error(), "");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_NE(dialog.Db, nullptr);
        EXPECT_EQ(dialog.Db->Get_DbType(), "PostgreSQL");
        EXPECT_EQ(dialog.Db->Get_DbName(), pg.database);
        EXPECT_EQ(dialog.Db->Get_DbHost(), pg.host);
        EXPECT_EQ(dialog.Db->Get_DbSchema(), "public");
    }
    EXPECT_EQ(linkCount(), 2);
    TfrmDatabase later;
    // A new dialog reads the stored history, so this also shows that the server was saved and not
    // only remembered by the dialog that used it.
    later.cbDbServer->showPopup();
    QStringList servers;
    for (int i = 0; i < later.cbDbServer->count(); ++i)
        servers << later.cbDbServer->itemText(i);
    EXPECT_EQ(servers.count(pg.host), 1);
    EXPECT_EQ(servers.count("localhost"), 1);
}

TEST_F(frmDatabaseTest, SQLiteLinkedDatabasesThroughADataSourceAndAConnectionString)
{
    const QString dsn = TestDatabases::odbcSqliteDsn();
    if (dsn.isEmpty()) {
        VEXLON_MISSING("SQLite data source unset");
    }
    TfrmDatabase byName;
    byName.SetDbTypes(AllTypes);
    byName.cbDbType->setCurrentIndex(byName.cbDbType->findText("ODBC"));
    // The sources are put into the box when its list opens, so the entry can be looked up only
    // after this.
    byName.edDSN->showPopup();
    const int entry = byName.edDSN->findText(dsn);
    ASSERT_GE(entry, 0) << "the data sources are listed";
    byName.edDSN->setCurrentIndex(entry);
    byName.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&byName));
    clickOk(byName);
    ASSERT_EQ(error(), "");
    ASSERT_NE(byName.Db, nullptr);
    // The name is kept in capitals, the same rule GetDatabaseName follows for ODBC.
    EXPECT_EQ(byName.Db->Get_DbName(), dsn.toUpper());
    EXPECT_EQ(byName.Db->Get_DbType(), "ODBC");

    // A connection string is kept in the recent list without its password.
    QTemporaryDir folder;
    const QString file = folder.filePath("shop.db");
    {
        // The file is made with Qt's own SQLite driver, so the database exists before ODBC opens
        // it. The handle ends with the block, since the connection may be removed only when
        // nothing refers to it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "frmDatabaseTest");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)");
        db.close();
    }
    QSqlDatabase::removeDatabase("frmDatabaseTest");
    TfrmDatabase byString;
    byString.SetDbTypes(AllTypes);
    fill(byString, {"Connection String", "", "", "", "", "", "", "", "", "", "",
                    "DRIVER=SQLite3;Database=" + file + ";PWD=Secret1"});
    byString.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&byString));
    clickOk(byString);
    ASSERT_EQ(error(), "");
    ASSERT_NE(byString.Db, nullptr);
    // The name comes from the Database key, and the file is given with its full path.
    EXPECT_EQ(byString.Db->Get_DbName(), file);
    // A list of its own is loaded from the store, so the check is on what was saved. The key PWD
    // stays with nothing behind it, which leaves the rest of the string ready to be picked again.
    MruList recent("frmDatabase.MRUList4", 4);
    recent.load();
    EXPECT_EQ(recent.items(), QStringList({"DRIVER=SQLite3;Database=" + file + ";PWD="}));
    // The link by data source and the one by connection string stand side by side in the same
    // project.
    EXPECT_EQ(linkCount(), 2);
}

} // namespace
