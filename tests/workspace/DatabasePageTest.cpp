/*
 * Tests the Database page of the main window, from the text rules behind it up to connections with
 * real servers. The first tests call static functions or a lone combo box; the later ones use a
 * fixture that builds a new TMainForm per test, drives its widgets and then compares the page, the
 * model reached through ModelRoot and the globals ProjectName and DatabaseName. Message boxes open
 * inside the click, popup or focus change that causes them, so their answers are queued in a
 * ModalAnswerer beforehand. Globals, environment variables and stored settings outlive a single
 * test, so tests that change them clear, restore or first reset them.
 */
#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/DropDownComboBox.h"
#include "platform/LoginTimeout.h"
#include "platform/MruList.h"
#include "platform/OdbcInfo.h"
#include "platform/ProblemMark.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"
#include "workspace/ConnectionString.h"
#include "workspace/DatabaseKinds.h"
#include "workspace/dmUniDac.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The order matters: one test removes entry 1 to take SQL Server off the list and then expects
// entry 0, Microsoft Access, to be selected.
const QStringList AllKinds = {"Microsoft Access", "Microsoft SQL Server", "MySQL", "PostgreSQL", "Oracle", "ODBC"};

// A SQLite file with one table, reached through the ODBC driver by a
// connection string (no data source needed).
class SqliteFile
{
public:
    // The table name goes into the SQL text as it is, so pass a plain identifier. The member dir
    // already exists when the body runs, which is why its path can be used here.
    explicit SqliteFile(const QString& table = "items")
    {
        path = dir.filePath("shop.db");
        {
            // The inner block ends the life of the QSqlDatabase handle before removeDatabase is
            // called; Qt warns about a connection still in use when a handle or query is left.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "page-test-sqlite");
            db.setDatabaseName(path);
            db.open();
            // The query is a temporary and is gone at the end of this statement, so it holds
            // nothing open when the database is closed.
            QSqlQuery(db).exec("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, name TEXT)");
            db.close();
        }
        // Frees the fixed connection name, so a test can make a second SqliteFile, as the data
        // source test and the New and Close loop do.
        QSqlDatabase::removeDatabase("page-test-sqlite");
    }
    // Needs an ODBC driver registered under the name SQLite3. The path is written without quoting,
    // which works as long as the temporary folder has no semicolon in its name.
    QString connectionString() const { return "Driver=SQLite3;Database=" + path; }

    // Owns the folder and deletes it with the file inside, so a SqliteFile has to stay in scope
    // for as long as the test uses the database.
    QTemporaryDir dir;
    QString path;
};

// The main window with every kind on the Database page, shown and active so
// that focus moves can be seen.
class DatabasePageTest : public ::testing::Test
{
protected:
    // A failed ASSERT in here makes gtest skip the test body but still run TearDown, so TearDown
    // must cope with a setup that stopped half way.
    void SetUp() override
    {
        // The data module comes before the form, so that dmUniDac is set by the time any code of
        // the form runs. One that already exists is used as it is.
        if (!dmUniDac) {
            m_dataModule = std::make_unique<TdmUniDac>();
            dmUniDac = m_dataModule.get();
        }
        form = std::make_unique<TMainForm>();
        // Replaces the list the form starts with, so the six kinds are there whatever clients or
        // drivers the machine has. Tests of the real list call FillDatabaseTypes themselves.
        form->cbDbType->clear();
        form->cbDbType->addItems(AllKinds);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Both page controls are switched, so that the clicks and focus moves of the tests act on
        // widgets that are on show.
        form->PageControl2->setCurrentWidget(form->TabDatabase);
        form->pcMain->setCurrentWidget(form->tsSettings);
    }

    // The order is the reverse of the setup: the project is closed through the form while the form
    // still exists, then the form goes, then the globals are emptied. The data module is last, so
    // that dmUniDac is still valid during the closing steps.
    void TearDown() override
    {
        // Handlers of a test may capture its locals.
        form->setGenerateButtonEnabler({});
        form->setSecurityBoxesReader({});
        if (ModelRoot && !ProjectName.isEmpty())
            form->ClearProj(true);
        form.reset();
        ProjectName.clear();
        DatabaseName.clear();
        // Drops the project also where ClearProj was passed over because ProjectName was empty.
        ModelProject.reset();
        if (m_dataModule) {
            // The global is nulled before its object is destroyed, so it does not point at a
            // module that is being torn down.
            dmUniDac = nullptr;
            m_dataModule.reset();
        }
    }

    // Selecting the kind that is already shown is no change, so no change handler runs. A test
    // that needs the handler has to go through another kind first.
    void selectKind(const QString& kind) { form->cbDbType->setCurrentText(kind); }

    // Types into a field the way a user does.
    static void type(QWidget* field, const QString& text)
    {
        // Both setters emit the signal for changed text but not textEdited, which Qt keeps for
        // real typing; tests that need key events use QTest::keyClicks. A field that is no combo
        // box must be a QLineEdit, as the cast is unchecked.
        if (auto* combo = qobject_cast<QComboBox*>(field))
            combo->setEditText(text);
        else
            static_cast<QLineEdit*>(field)->setText(text);
    }

    void fillServer(const QString& kind, const ServerAddress& server)
    {
        // The kind is chosen first because a change of kind may swap the port for its own default:
        // with 5432 left from PostgreSQL, choosing MySQL puts 3306 in the box. The server's own
        // port, typed afterwards, then stands.
        selectKind(kind);
        type(form->cbDbServer, server.host);
        type(form->edDbPort, QString::number(server.port));
        type(form->edUID, server.user);
        type(form->edPWD, server.password);
        type(form->cbDbName, server.database);
    }

    // Clicks Connect; Answers answer the boxes that come, in order.
    void clickConnect(ModalAnswerer* answers = nullptr)
    {
        // A message box runs its own event loop inside this call, so by the time the click returns
        // the queued answers have been used. An answer still pending means that a box was missing.
        // Without a ModalAnswerer nothing is checked here.
        QTest::mouseClick(form->BtnConnect, Qt::LeftButton);
        if (answers)
            EXPECT_EQ(answers->pending(), 0) << "an expected box did not come";
    }

    // A new project with the SQLite file connected through the model (the
    // tests then give the database the kind and values they need).
    void connectNewProject(const SqliteFile& file)
    {
        // Goes straight to the model, past the page and its checks, so the fields of the page stay
        // as they were. A failed ASSERT ends this helper but not the test that called it.
        form->NewProj();
        ModelRoot->Connect("SHOP", "ODBC", "", "", false, file.connectionString(), "", "", "", "", "", "", "", "",
                           "");
        ASSERT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
    }

    // Opens the list of Box with the server at a port nothing listens on;
    // gives the text of the error box that comes.
    QString openListOfRefusingServer(const QString& kind, DropDownComboBox* box, const QString& password)
    {
        // The kind comes before the port for the same reason as in fillServer. Port 1 on the local
        // machine normally has no listener, so the connection is refused at once instead of
        // running into a timeout.
        selectKind(kind);
        type(form->cbDbServer, "127.0.0.1");
        type(form->edDbPort, "1");
        type(form->edPWD, password);
        // The old entry and text are there to be cleared: callers check that a failed fetch leaves
        // neither the entry nor, for the database list, the text behind.
        box->setEntries({"stale"});
        type(box, "stale");
        ModalAnswerer answers;
        // The answer must be queued before showPopup, because the fetch and its error box happen
        // inside that call and would otherwise block the test.
        answers.clickButton("OK");
        box->showPopup();
        box->hidePopup();
        EXPECT_EQ(answers.pending(), 0) << "no error box came";
        return answers.lastText();
    }

    // The test SQLite data source; left empty (the test failed or skipped)
    // when it is not configured.
    static void odbcDataSource(QString& dsn)
    {
        // The name comes back through a parameter because gtest's fatal failures and skips need a
        // function that returns void. Leaving this helper does not leave the test, so callers have
        // to return themselves when the name is empty.
        dsn = TestDatabases::odbcSqliteDsn();
        if (!dsn.isEmpty())
            return;
        VEXLON_MISSING("ODBC data source unset");
    }

    // Looks the database up afresh on each call, so after a reconnect it gives the new object; a
    // pointer kept from before may belong to the removed one. There must be a project.
    _KWDDatabasePtr database() const { return ModelRoot->Get_Project()->Get_Database(); }

    std::unique_ptr<TMainForm> form;

private:
    // Filled only when the fixture made the data module itself. While it is empty, TearDown leaves
    // dmUniDac alone, as somebody else owns that module.
    std::unique_ptr<TdmUniDac> m_dataModule;
};

// The widget has its window's focus, or the part of it that takes typing
// does. (Without a window manager no window is active again once a message
// box closes; the window's focus widget is what it will give the focus to.)
bool hasFocus(QWidget* widget)
{
    // focusWidget() is null as long as nothing in the window has taken the focus, and that counts
    // as no focus.
    QWidget* focus = widget->window()->focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

// An environment variable set for a scope and put back afterwards.
class ScopedEnv
{
public:
    // The old value is read in the initialiser list, before the body overwrites it. The name is
    // kept as a bare pointer, so it has to outlive the object; the tests pass string literals.
    ScopedEnv(const char* name, const QString& value) : m_name(name), m_saved(qgetenv(name))
    {
        // A null or empty QString sets the variable to an empty value here rather than removing
        // it, on Unix. The ORACLE_HOME tests use this as "no Oracle home".
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv()
    {
        // qgetenv gives a null array for a variable that was not set, which differs from one that
        // was set but empty. Writing an empty value back for the first would leave a variable
        // behind that was not there before.
        if (m_saved.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, m_saved);
    }
    // Not copyable, since a copy would put the variable back a second time, at the end of a
    // different scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    QByteArray m_saved;
};

// A server that takes every connection and never says a word, as a database
// server behind a dropped tunnel or a wrong port does. The connections stay
// open until the server goes, so no driver sees the end of one.
class SilentServer
{
public:
    // Port 0 lets the system choose a free port. Nothing takes the connections off the queue: the
    // operating system completes the TCP handshake by itself, so a client gets through even while
    // its driver blocks this very thread.
    SilentServer() { m_server.listen(QHostAddress::LocalHost, 0); }
    bool isListening() const { return m_server.isListening(); }
    // Means something only while the server listens, since serverPort() is 0 otherwise. The tests
    // therefore assert isListening() before they use it.
    QString port() const { return QString::number(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

// The login timeout in the settings store for a scope.
class ScopedLoginTimeout
{
public:
    explicit ScopedLoginTimeout(int seconds)
    {
        SettingsStore().writeInteger(LoginTimeout::section(), LoginTimeout::valueName(), seconds);
    }
    // Deletes the value instead of writing an earlier one back, so code that reads the store after
    // the scope finds no login timeout there.
    ~ScopedLoginTimeout() { SettingsStore().deleteValue(LoginTimeout::section(), LoginTimeout::valueName()); }
    ScopedLoginTimeout(const ScopedLoginTimeout&) = delete;
    ScopedLoginTimeout& operator=(const ScopedLoginTimeout&) = delete;
};

// ---------------------------------------------------------------- rules

TEST(DatabasePageRules, ShownConnectionStringPerKind)
{
    // A global that goes into the SQL Server string, so it is fixed here for the expected text and
    // cleared at the end for the tests that follow.
    SqlServerProvider = "SQLNCLI11";
    struct Case { const char* what; TDatabasePageValues page; QString expected; };
    // Gives values with just the kind set. Each case then adds what it is about, and the rest
    // stays at its default.
    auto page = [](const char* kind) { TDatabasePageValues v; v.DbType = kind; return v; };
    TDatabasePageValues accessPlain = page("Microsoft Access");
    // With no path beside it, the file is expected below the |DataDirectory| placeholder under its
    // bare name, demo.mdb; the folder /data is dropped.
    accessPlain.FileName = "/data/demo.mdb";
    TDatabasePageValues accessMapped = accessPlain;
    // A path starting with "~/" is resolved by the running site, so the expected text is an
    // expression: the literal ends after "Data Source=" and a MapPath call on "~/App_Data/" plus
    // "demo.mdb" is added.
    accessMapped.MapPath = "~/App_Data/";
    TDatabasePageValues accdb = page("Microsoft Access");
    // The capitals show that the extension is compared without regard to case: .ACCDB still picks
    // the ACE provider. The relative path "data" gets a slash and is put behind qv_AppRoot().
    accdb.FileName = "/data/Demo.ACCDB";
    accdb.MapPath = "data";
    TDatabasePageValues accessPassword = accessPlain;
    // A drive path is used as it stands, with each backslash doubled because the result is a
    // string literal. The awkward characters in the password must not show, as the mask replaces
    // it whole.
    accessPassword.MapPath = "C:\\sites\\db";
    accessPassword.PWD = "a\\b\"c";
    TDatabasePageValues mssql = page("Microsoft SQL Server");
    // The blanks around the server are trimmed and the port is joined to it by a comma, giving
    // "srv,1434". With no user name the string asks for a trusted connection instead of naming a
    // user.
    mssql.Server = " srv ";
    mssql.Port = "1434";
    mssql.DbName = "shop";
    TDatabasePageValues mysql = page("MySQL");
    mysql.Server = "db";
    // A port that is no number is left out of the string rather than passed on. The user is given
    // without a password, so "Pwd=" appears with nothing behind it, not even the mask.
    mysql.Port = "x";
    mysql.DbName = "shop";
    mysql.UID = "u";
    TDatabasePageValues oracleDirect = page("Oracle");
    // In direct mode the server, port and service name are built into a full descriptor. The port
    // is left empty here, and 1521 is expected in its place.
    oracleDirect.OracleDirect = true;
    oracleDirect.Server = "dbhost";
    oracleDirect.OracleServiceName = "orcl";
    oracleDirect.UID = "scott";
    TDatabasePageValues odbc = page("ODBC");
    // For ODBC the UID and PWD keys are expected even when both are empty.
    odbc.DSN = "Shop";
    const Case cases[] = {
        {"Access, no path", accessPlain,
         "\"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=|DataDirectory|\\demo.mdb\""},
        {"Access, path under the site root", accessMapped,
         "\"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\" + qv_Server.MapPath(\"~/App_Data/demo.mdb\")"},
        {"accdb without password, relative path", accdb,
         "\"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\" + qv_AppRoot() + \"data/Demo.ACCDB;Persist Security "
         "Info=False;\""},
        {"Access with password on a drive path", accessPassword,
         "\"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\\\sites\\\\db\\\\demo.mdb;Jet OLEDB:Database "
         "Password=********\""},
        {"SQL Server with port, no user", mssql,
         "\"Provider=SQLNCLI11;Persist Security Info=False;Data Source=srv,1434;Initial Catalog=shop;"
         "Trusted_Connection=Yes\""},
        {"MySQL with a port that is no number", mysql, "\"Server=db;Database=shop;Uid=u;Pwd=\""},
        {"Oracle direct without port", oracleDirect,
         "\"Data Source=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=dbhost)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME="
         "orcl)));User Id=scott;Password=\""},
        {"ODBC with empty user and password", odbc, "\"DSN=Shop;UID=;PWD=\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabasePage::ConnStringOf(c.page, true), c.expected) << c.what;
    SqlServerProvider.clear();
}

TEST(DatabasePageRules, ThePasswordIsMaskedOnlyInTheShownText)
{
    // Fields for each of the kinds are filled at once, so the same values give a string with a
    // password whichever kind is being tried.
    for (const QString& kind : AllKinds) {
        TDatabasePageValues page;
        page.DbType = kind;
        page.FileName = "/d/x.mdb";
        page.UID = "user";
        // The quote mark and the semicolon may be escaped in the finished string, so the checks
        // look for the plain letters before them, not for the whole password.
        page.PWD = "Secr\"et;9";
        page.OracleServiceName = "orcl";
        page.DSN = "Shop";
        const QString shown = DatabasePage::ConnStringOf(page, true);
        EXPECT_FALSE(shown.contains("Secr")) << qPrintable(kind);
        EXPECT_TRUE(shown.contains("********")) << qPrintable(kind);
        // The same call without masking has to contain the password. This proves that the letters
        // are missing above because of the mask and not because the kind leaves the password out.
        EXPECT_TRUE(DatabasePage::ConnStringOf(page, false).contains("Secr")) << qPrintable(kind);
    }
}

TEST(DatabasePageRules, TypedValuesHoldingSemicolonsReadBackWholeAndAddNoKey)
{
    SqlServerProvider = "SQLNCLI11";
    // Written without quoting, the semicolon would end the user name and "Server=elsewhere" would
    // be read as a key of its own, sending the connection to another server.
    const QString user = "u;Server=elsewhere";
    // Holds a semicolon, both kinds of quote and a closing brace, so whichever way a value is
    // wrapped, a character that could end it early is inside.
    const QString password = "p;\"w'd}";
    TDatabasePageValues page;
    page.Server = "srv";
    page.DbName = "shop;x";
    page.OracleServiceName = "orcl";
    page.DSN = "Shop";
    page.UID = user;
    page.PWD = password;
    for (const QString& kind : {"Microsoft SQL Server", "MySQL", "PostgreSQL", "Oracle", "ODBC"}) {
        page.DbType = kind;
        // DequotedString turns the source literal into the plain string that is stored, so what is
        // read back below has gone through both layers of quoting.
        const QString stored = DatabaseKinds::DequotedString(DatabasePage::ConnStringOf(page, false));
        // The ODBC string is checked key by key. A Server key in it could come only from the user
        // name, as a data source string has none of its own.
        if (kind == "ODBC") {
            EXPECT_EQ(ConnectionString::Value(stored, "UID"), user) << qPrintable(stored);
            EXPECT_EQ(ConnectionString::Value(stored, "PWD"), password) << qPrintable(stored);
            EXPECT_FALSE(ConnectionString(stored).hasKey("Server")) << qPrintable(stored);
            continue;
        }
        TDatabasePageValues back;
        // The separate values are passed empty, so whatever arrives in back was read out of the
        // string.
        ASSERT_TRUE(DatabasePage::ValuesOfStoredDatabase(kind, stored, "", "", "", "", "", "", false, AllKinds,
                                                         back));
        EXPECT_EQ(back.UID, user) << qPrintable(stored);
        EXPECT_EQ(back.PWD, password) << qPrintable(stored);
        if (kind == "Oracle") {
            EXPECT_EQ(back.OracleServiceName, "orcl") << qPrintable(stored);
        } else {
            EXPECT_EQ(back.Server, "srv") << qPrintable(stored);
            EXPECT_EQ(back.DbName, "shop;x") << qPrintable(stored);
        }
    }
    SqlServerProvider.clear();
}

TEST(DatabasePageRules, StoredConnectionsReadBack)
{
    struct Case
    {
        const char* typeKey;
        const char* connStr;
        QString kind, server, port, uid, pwd, dbName, schema;
        bool recognised;
    };
    // Each row gives a type, a stored string and the fields expected from it. "srv,1434" splits at
    // the comma into server and port. Inside braces "}}" stands for one "}", so "{p;Server=x}}}"
    // reads as "p;Server=x}" and the server stays "db". A CONNECTIONSTRING type counts as SQL
    // Server in the row that names an Initial Catalog and is not recognised in the row without
    // one; unrecognised rows leave every field empty.
    const Case cases[] = {
        {"Microsoft SQL Server", "Provider=SQLNCLI11;Data Source=srv,1434;User Id=sa;Password=pw;Initial Catalog=shop",
         "Microsoft SQL Server", "srv", "1434", "sa", "pw", "shop", "dbo", true},
        {"Microsoft SQL Server", "Provider=SQLNCLI11;Data Source=srv", "Microsoft SQL Server", "srv", "", "", "", "",
         "dbo", true},
        {"mysql", "Server=db;Port=3307;Database=shop;Uid=u;Pwd=p", "MySQL", "db", "3307", "u", "p", "shop", "", true},
        {"PostgreSQL", "Server=pg;Database=shop;Uid=u;Pwd=p", "PostgreSQL", "pg", "", "u", "p", "shop", "dbo", true},
        // Blanks around keys do not hide them; a braced password keeps its ";" and "=".
        {"PostgreSQL", "Server=pg; Database=shop", "PostgreSQL", "pg", "", "", "", "shop", "dbo", true},
        {"mysql", "Server=db;Uid=u;Pwd={p;Server=x}}};Database=shop", "MySQL", "db", "", "u", "p;Server=x}", "shop", "",
         true},
        {"CONNECTIONSTRING", "Provider=SQLOLEDB;Data Source=s;Initial Catalog=c", "Microsoft SQL Server", "s", "", "",
         "", "c", "", true},
        {"CONNECTIONSTRING", "Provider=SQLOLEDB;Data Source=s;Integrated Security=SSPI", "", "", "", "", "", "", "",
         false},
        {"Sybase", "Server=s", "", "", "", "", "", "", "", false},
    };
    for (const Case& c : cases) {
        TDatabasePageValues v;
        // N, U and P are passed as separate values and must not turn up in the result: the second
        // row has no user in its string and expects an empty one, not U. The "dbo" passed here
        // comes back for the SQL Server and PostgreSQL types, while MySQL and CONNECTIONSTRING
        // rows expect no schema.
        const bool recognised = DatabasePage::ValuesOfStoredDatabase(c.typeKey, c.connStr, "N", "U", "P", "", "",
                                                                     "dbo", false, AllKinds, v);
        EXPECT_EQ(recognised, c.recognised) << c.connStr;
        EXPECT_EQ(v.DbType, c.kind) << c.connStr;
        EXPECT_EQ(v.Server, c.server) << c.connStr;
        EXPECT_EQ(v.Port, c.port) << c.connStr;
        EXPECT_EQ(v.UID, c.uid) << c.connStr;
        EXPECT_EQ(v.PWD, c.pwd) << c.connStr;
        EXPECT_EQ(v.DbName, c.dbName) << c.connStr;
        EXPECT_EQ(v.Schema, c.schema) << c.connStr;
    }
    // A kind the list does not offer selects nothing.
    TDatabasePageValues v;
    DatabasePage::ValuesOfStoredDatabase("Microsoft SQL Server", "Data Source=s", "", "", "", "", "", "", false,
                                         {"Microsoft Access", "MySQL"}, v);
    EXPECT_EQ(v.DbType, "");
}

TEST(DatabasePageRules, CleanPathAndDisplayNames)
{
    // With "/" as separator, quotes and outer blanks go, doubled slashes become one except after
    // "http:", and a closing separator is added. A drive path keeps its backslashes, doubled ones
    // too, and gets a backslash at the end. An empty path stays empty, as a lone separator would
    // mean the root.
    const std::pair<const char*, const char*> paths[] = {
        {" \"uploads//images/\" ", "uploads/images/"},
        {"C:\\data\\\\files", "C:\\data\\\\files\\"},
        {"http://host//a/b", "http://host/a/b/"},
        {"logs\\audit", "logs/audit/"},
        {"", ""},
    };
    for (const auto& [path, expected] : paths)
        EXPECT_EQ(TMainForm::CleanPath(path, "/"), expected) << path;

    TDatabasePageValues access;
    access.DbType = "Microsoft Access";
    // Only the ASCII letters are raised to capitals, so the "ü" stays small. The folder is dropped
    // and the extension kept.
    access.FileName = "/data/Müller-db.mdb";
    EXPECT_EQ(DatabasePage::DisplayNameOf(access), QString("MüLLER-DB.MDB"));
    TDatabasePageValues oracle;
    oracle.DbType = "Oracle";
    // An Oracle database goes by its schema, in the spelling typed, while the ODBC name below is
    // put in capitals.
    oracle.Schema = "Scott";
    EXPECT_EQ(DatabasePage::DisplayNameOf(oracle), "Scott");
    TDatabasePageValues odbc;
    odbc.DbType = "ODBC";
    odbc.DSN = "shop";
    EXPECT_EQ(DatabasePage::DisplayNameOf(odbc), "SHOP");
}

TEST(DatabaseListRules, KindsPortsAndOracleServers)
{
    struct Case { const char* kind; const char* port; const char* listKind; const char* listPort; };
    // An empty port becomes the kind's usual one, except for Oracle, which gets none here. Blanks
    // around a port are trimmed. ODBC has no list of databases, so both results are empty even
    // though a port was given.
    const Case cases[] = {
        {"MySQL", "", "MySQL", "3306"},         {"MySQL", " 3307 ", "MySQL", "3307"},
        {"PostgreSQL", "", "PostgreSQL", "5432"}, {"Oracle", "", "Oracle", ""},
        {"Microsoft SQL Server", "", "SQL Server", "1433"}, {"ODBC", "12", "", ""},
    };
    for (const Case& c : cases) {
        QString kind, port;
        DatabaseLists::DatabaseListKind(c.kind, c.port, kind, port);
        EXPECT_EQ(kind, c.listKind) << c.kind;
        EXPECT_EQ(port, c.listPort) << c.kind;
    }
    // The direct form is host:port:name, with 1521 for an empty port and "sn=" before a plain
    // service name. A name that already starts with "sid=" is kept as it is, but only in small
    // letters: "SID=ORCL" is treated as a plain name and becomes "sn=SID=ORCL". Without direct
    // mode just the trimmed name counts, and host and port are ignored.
    EXPECT_EQ(DatabaseLists::OracleServer(true, "dbhost", "", "orcl"), "dbhost:1521:sn=orcl");
    EXPECT_EQ(DatabaseLists::OracleServer(true, "dbhost", "1522", "sid=ORCL"), "dbhost:1522:sid=ORCL");
    EXPECT_EQ(DatabaseLists::OracleServer(true, "dbhost", "", "SID=ORCL"), "dbhost:1521:sn=SID=ORCL");
    EXPECT_EQ(DatabaseLists::OracleServer(false, "dbhost", "1", " tns "), "tns");
}

TEST(DatabaseConnectionRules, SecurityTypeLosesItsTablePart)
{
    // The first argument alone decides between "Hard Code" and "None". The second, which stands
    // for the user table, makes no difference in any of the four combinations.
    EXPECT_EQ(DatabaseConnection::SecurityTypeWithoutTable(false, true), "None");
    EXPECT_EQ(DatabaseConnection::SecurityTypeWithoutTable(true, true), "Hard Code");
    EXPECT_EQ(DatabaseConnection::SecurityTypeWithoutTable(true, false), "Hard Code");
    EXPECT_EQ(DatabaseConnection::SecurityTypeWithoutTable(false, false), "None");
}

TEST(DropDownComboBoxTest, OpeningTheListLetsHandlersFillItAndKeepsTheTypedText)
{
    DropDownComboBox box;
    box.setEditText("typed");
    QSignalSpy opened(&box, &DropDownComboBox::dropDown);
    // The handler runs inside showPopup, before the list opens, so the entries it sets are already
    // in the list shown. A plain QComboBox selects the first entry put into an empty list, which
    // would turn "typed" into "one"; the check on currentText guards against that.
    QObject::connect(&box, &DropDownComboBox::dropDown, &box, [&box] { box.setEntries({"one", "two"}); });
    box.show();
    box.showPopup();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentText(), "typed");
    box.hidePopup();
}

// ---------------------------------------------------------------- the page

TEST_F(DatabasePageTest, EachKindShowsItsFieldsAndFocusesTheFirst)
{
    // Items: file+path, server+port, DSN, service, user, password, database, schema.
    struct Case { const char* kind; const char* visible; };
    // The position in this array is the position of the digit in a case: "00011101" for Oracle
    // shows items 3, 4, 5 and 7, which are service name, user, password and schema.
    const char* items[] = {"lciDbFile", "lciServer", "lciDSN", "lciOracleServiceName",
                           "lciUserId", "lciPassword", "lciDbName", "lciSchema"};
    const Case cases[] = {
        {"Microsoft Access", "10000100"}, {"Microsoft SQL Server", "01001111"}, {"MySQL", "01001110"},
        {"PostgreSQL", "01001111"},       {"Oracle", "00011101"},               {"ODBC", "00101100"},
    };
    // In the order of the cases, so the two arrays have to be changed together.
    QWidget* firstFields[] = {form->FileOpenEdit, form->cbDbServer, form->cbDbServer, form->cbDbServer,
                              form->edOracleServiceName, form->edDSN};
    int i = 0;
    for (const Case& c : cases) {
        // Moves to a different kind first, so that selecting the wanted one is a real change.
        // Microsoft Access cannot be its own detour and goes through ODBC.
        selectKind(c.kind == QString("Microsoft Access") ? "ODBC" : "Microsoft Access");
        selectKind(c.kind);
        // isVisibleTo asks whether the item would be seen if the tab were shown, so the result
        // depends on what the page hid and not on the state of the window.
        for (int item = 0; item < 8; ++item)
            EXPECT_EQ(form->layoutItem(items[item])->isVisibleTo(form->TabDatabase), c.visible[item] == '1')
                << c.kind << " " << items[item];
        EXPECT_EQ(form->layoutItem("lcgDbPath")->isVisibleTo(form->TabDatabase), c.visible[0] == '1') << c.kind;
        // These two items stay hidden for each of the six kinds, Oracle included.
        EXPECT_FALSE(form->layoutItem("lciOracleDirect")->isVisibleTo(form->TabDatabase));
        EXPECT_FALSE(form->layoutItem("lcgPHPURLConnect")->isVisibleTo(form->TabDatabase));
        EXPECT_TRUE(hasFocus(firstFields[i++])) << c.kind;
    }
}

TEST_F(DatabasePageTest, OracleDirectShowsServerAndPortAndRenamesTheService)
{
    selectKind("Oracle");
    EXPECT_EQ(form->layoutCaption("lciOracleServiceName")->text(), "TNS name");
    // The tick is expected to act at once in two places: the page shows the server fields and
    // renames the caption, and the OracleDirect setting of the model becomes 1. No Connect is
    // needed for that.
    form->chkOracleDirect->setChecked(true);
    EXPECT_TRUE(form->layoutItem("lciServer")->isVisibleTo(form->TabDatabase));
    EXPECT_TRUE(form->layoutItem("lciPort")->isVisibleTo(form->TabDatabase));
    EXPECT_EQ(form->layoutCaption("lciOracleServiceName")->text(), "Service name");
    EXPECT_EQ(ModelRoot->GetSetting("OracleDirect").toInt(), 1);
    form->chkOracleDirect->setChecked(false);
    EXPECT_FALSE(form->layoutItem("lciServer")->isVisibleTo(form->TabDatabase));
    EXPECT_EQ(ModelRoot->GetSetting("OracleDirect").toInt(), 0);
}

TEST_F(DatabasePageTest, ShownStringFollowsTheFieldsAndHidesThePassword)
{
    selectKind("MySQL");
    // Real key events, so the string is rebuilt on each letter. Port and database stay empty and
    // their keys are then missing from the text, rather than present without a value.
    QTest::keyClicks(form->cbDbServer->lineEdit(), "db1");
    QTest::keyClicks(form->edUID, "me");
    QTest::keyClicks(form->edPWD, "hunter2");
    EXPECT_EQ(form->mmConnStr->toPlainText(), "\"Server=db1;Uid=me;Pwd=********\"");
    EXPECT_TRUE(form->mmConnStr->isReadOnly());
    // The connection built for the model has the real password.
    TConnectionInfo info;
    form->GetConnectionInfo(info);
    // The string for the model has no surrounding quotes either, since those belong to the literal
    // shown on the page.
    EXPECT_EQ(info.dbConnStr.toString(), "Server=db1;Uid=me;Pwd=hunter2");
    EXPECT_EQ(info.dbType.toString(), "MySQL");
    EXPECT_EQ(info.dbHost.toString(), "db1");
}

TEST_F(DatabasePageTest, AnotherKindTakesItsOwnDefaultPortInsteadOfThePreviousKinds)
{
    const struct
    {
        const char* from;
        const char* port;
        const char* to;
        const char* expected;
    } cases[] = {
        {"PostgreSQL", "5432", "MySQL", "3306"},
        {"MySQL", "3306", "Microsoft SQL Server", "1433"},
        {"MySQL", "3307", "PostgreSQL", "3307"},   // a port of the user's own stays
        {"MySQL", "", "PostgreSQL", ""},           // none means the kind's default
        {"PostgreSQL", "5432", "ODBC", "5432"},    // a kind without a port changes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.port + " to " + c.to);
        // The starting kind is selected before the port is typed, so the port counts as belonging
        // to that kind. This also overwrites what the case before has left in the box.
        selectKind(c.from);
        type(form->edDbPort, c.port);
        selectKind(c.to);
        EXPECT_EQ(form->edDbPort->text(), c.expected);
    }
}

// The port box never interrupts typing: a letter only marks it and the
// string keeps the last port taken; an emptied box is the kind's default
// port; leaving a marked box says so once and shows the kept port again.
TEST_F(DatabasePageTest, APortThatIsNoNumberIsMarkedWhileTypedAndRefusedOnLeaving)
{
    selectKind("PostgreSQL");
    type(form->cbDbServer, "pg");
    // The box needs the focus to begin with, because the refusal at the end is set off by losing
    // it.
    form->edDbPort->setFocus();
    ASSERT_TRUE(hasFocus(form->edDbPort));
    {
        // Covers the typing only. The block has to end before the focus moves on, since leaving
        // the box is the point where a message is expected.
        NoDialogExpected silent;
        form->edDbPort->selectAll();
        // The selected text is replaced by the first key, so the box holds exactly 5433 after four
        // keys.
        QTest::keyClicks(form->edDbPort, "5433");
        EXPECT_TRUE(form->mmConnStr->toPlainText().contains("Port=5433"));
        QTest::keyClick(form->edDbPort, Qt::Key_X);
        EXPECT_EQ(form->edDbPort->text(), "5433x");
        EXPECT_EQ(ProblemMark::Of(form->edDbPort), "Port number is not a valid integer");
        // The semicolon is part of the search, so "Port=5433x" would not count as a match.
        EXPECT_TRUE(form->mmConnStr->toPlainText().contains("Port=5433;")) << "the last port taken";
        EXPECT_FALSE(form->mmConnStr->toPlainText().contains("5433x"));
        // Emptied to retype: the kind's default port, no mark.
        form->edDbPort->selectAll();
        QTest::keyClick(form->edDbPort, Qt::Key_Delete);
        EXPECT_EQ(ProblemMark::Of(form->edDbPort), "");
        EXPECT_FALSE(form->mmConnStr->toPlainText().contains("Port="));
        // The digits are taken as they come, 4 and then 46; the "x" marks the box and 46 remains
        // the port in use.
        QTest::keyClicks(form->edDbPort, "46x");
        EXPECT_EQ(ProblemMark::Of(form->edDbPort), "Port number is not a valid integer");
        EXPECT_TRUE(form->mmConnStr->toPlainText().contains("Port=46;"));
        // Another field's change keeps the port taken, too.
        type(form->cbDbServer, "pg2");
        EXPECT_TRUE(form->mmConnStr->toPlainText().contains("Server=pg2;Port=46;")) << qPrintable(form->mmConnStr->toPlainText());
    }
    ModalAnswerer answers;
    QStringList texts;
    // Gathers the text of each box it answers, so comparing with a list of one entry also proves
    // that the message came just once.
    answers.answerBox("OK", texts);
    // The focus change is handled inside this call, box included, so the results can be checked
    // right after it.
    form->edUID->setFocus();
    EXPECT_EQ(texts, QStringList({"Port number is not a valid integer\nThe port stays 46."}));
    EXPECT_EQ(form->edDbPort->text(), "46");
    EXPECT_EQ(ProblemMark::Of(form->edDbPort), "");
    EXPECT_TRUE(form->mmConnStr->toPlainText().contains("Port=46;"));
}

TEST_F(DatabasePageTest, ServerListOffersRecentServersAndLocalhostOnce)
{
    // The list offered is the stored one (the connection dialog adds to it too).
    form->ServerMRUList->clear();
    form->ServerMRUList->add("dbhost");
    // Saving is needed because opening the popup reads the stored list; an entry that is only in
    // memory would not be offered.
    form->ServerMRUList->save();
    form->cbDbServer->showPopup();
    form->cbDbServer->hidePopup();
    ASSERT_EQ(form->cbDbServer->count(), 2);
    EXPECT_EQ(form->cbDbServer->itemText(0), "dbhost");
    EXPECT_EQ(form->cbDbServer->itemText(1), "localhost");
    // Differs from "localhost" in case only. The count staying at 2 shows that the fixed entry is
    // not added when the list already has it in another spelling.
    form->ServerMRUList->add("LOCALHOST");
    form->ServerMRUList->save();
    form->cbDbServer->showPopup();
    form->cbDbServer->hidePopup();
    EXPECT_EQ(form->cbDbServer->count(), 2);
}

TEST_F(DatabasePageTest, FileListOffersTheRecentDatabaseFiles)
{
    // The list offered is the stored one: another running copy of the program
    // may have added to it since this one started.
    form->MRUList3->clear();
    form->MRUList3->add("/data/old.mdb");
    form->MRUList3->save();
    // Works on the same stored list as the form's MRUList3, which knows nothing of the new entry.
    // The file can therefore appear only if the popup reads the store again. load() comes first,
    // since saving without it would lose old.mdb.
    MruList otherCopy("DbMRUList", 10, Qt::CaseSensitive);
    otherCopy.load();
    otherCopy.add("/data/new.accdb");
    otherCopy.save();
    selectKind("Microsoft Access");
    type(form->FileOpenEdit, "typed.mdb");
    form->FileOpenEdit->showPopup();
    form->FileOpenEdit->hidePopup();
    ASSERT_EQ(form->FileOpenEdit->count(), 2);
    EXPECT_EQ(form->FileOpenEdit->itemText(0), "/data/new.accdb");
    EXPECT_EQ(form->FileOpenEdit->itemText(1), "/data/old.mdb");
    EXPECT_EQ(form->FileOpenEdit->currentText(), "typed.mdb");
}

TEST_F(DatabasePageTest, ChecksStopConnectWithTheirMessageAndFocus)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("none.mdb");
    // A real folder with a database extension, so neither the name nor the mere existence of the
    // path gives it away.
    const QString folder = dir.filePath("folder.mdb");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case
    {
        const char* kind;
        std::function<void(TMainForm&)> fill;
        const char* message;
    };
    const auto nothing = [](TMainForm&) {};
    // Each row fills in just enough to pass the checks before the one it is about, so the rows
    // also fix the order of the checks: Oracle in direct mode asks for the service name before the
    // server, and without it for the TNS name before the schema.
    const Case cases[] = {
        {"Microsoft Access", [](TMainForm& f) { f.FileOpenEdit->setEditText("   "); },
         "Please select a database first."},
        {"Microsoft Access", [&](TMainForm& f) { f.FileOpenEdit->setEditText(missing); },
         "Access database does not exist."},
        // A folder is no database file.
        {"Microsoft Access", [&](TMainForm& f) { f.FileOpenEdit->setEditText(folder); },
         "Access database does not exist."},
        {"ODBC", nothing, "Please select a database first."},
        {"Oracle", nothing, "Please enter TNS name."},
        {"Oracle", [](TMainForm& f) { f.chkOracleDirect->setChecked(true); }, "Please enter Service name."},
        {"Oracle",
         [](TMainForm& f) {
             f.chkOracleDirect->setChecked(true);
             f.edOracleServiceName->setText("orcl");
         },
         "Please enter server name or IP."},
        {"Oracle", [](TMainForm& f) { f.edOracleServiceName->setText("orcl"); }, "Please enter schema name."},
        {"MySQL", nothing, "Please enter server name or IP."},
        {"PostgreSQL", [](TMainForm& f) { f.cbDbServer->setEditText("pg"); }, "Please enter database name."},
        {"Microsoft SQL Server", [](TMainForm& f) { f.cbDbServer->setEditText("sql"); },
         "Please enter database name."},
    };
    // One widget per case, in the same order; a new case needs its entry here at the same place.
    QWidget* focusOf[] = {form->FileOpenEdit, form->FileOpenEdit, form->FileOpenEdit, form->edDSN, form->edOracleServiceName,
                          form->edOracleServiceName, form->cbDbServer, form->cbSchema, form->cbDbServer,
                          form->cbDbName, form->cbDbName};
    int i = 0;
    for (const Case& c : cases) {
        // Starts each case from an empty page, so that a value left by an earlier case cannot
        // satisfy a check. Going through ODBC also makes the selection below a change of kind for
        // most cases.
        selectKind("ODBC");
        for (QLineEdit* e : {form->edOracleServiceName, form->edUID, form->edPWD})
            e->clear();
        for (QComboBox* b : std::initializer_list<QComboBox*>{form->FileOpenEdit, form->edDSN, form->cbDbServer,
                                                              form->cbDbName, form->cbSchema})
            b->setEditText(QString());
        form->chkOracleDirect->setChecked(false);
        selectKind(c.kind);
        c.fill(*form);
        // Puts the focus on the button, so that finding it in the field afterwards is the work of
        // the failed check.
        form->BtnConnect->setFocus();
        ModalAnswerer answers;
        answers.clickButton("OK");
        clickConnect(&answers);
        EXPECT_EQ(answers.lastText(), c.message) << c.kind << " / " << c.message;
        EXPECT_TRUE(hasFocus(focusOf[i])) << c.kind << " / " << c.message;
        // A Connect without a project creates one, so an empty name shows that the checks run
        // before that step.
        EXPECT_TRUE(ProjectName.isEmpty()) << "a failed check changed nothing";
        EXPECT_EQ(ModelRoot->Get_DatabaseCount(), 0);
        ++i;
    }
    // The missing Access file is selected for retyping.
    selectKind("Microsoft Access");
    // With the text selected, the next key replaces the whole path.
    form->FileOpenEdit->setEditText(missing);
    ModalAnswerer answers;
    answers.clickButton("OK");
    clickConnect(&answers);
    EXPECT_EQ(form->FileOpenEdit->lineEdit()->selectedText(), missing);
}

TEST_F(DatabasePageTest, DatabaseListNeedsAServerAndLeavesTheListAlone)
{
    selectKind("MySQL");
    // The missing server is noticed before the list is emptied, so this entry survives. A server
    // that was asked and refused leaves an empty list instead, as the next test shows.
    form->cbDbName->setEntries({"kept"});
    ModalAnswerer answers;
    answers.clickButton("OK");
    form->cbDbName->showPopup();
    form->cbDbName->hidePopup();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.lastText(), "Please enter server name or IP.");
    EXPECT_EQ(form->cbDbName->count(), 1);
}

TEST_F(DatabasePageTest, ADatabaseListTheServerRefusesShowsTheModelsTextAndStaysEmpty)
{
    const QString shown = openListOfRefusingServer("MySQL", form->cbDbName, "L1st-pw");
    // The box must show the very text the model keeps as its error, not wording of the page's own.
    // The checks after it make sure that there is a text and that the password is not in it.
    EXPECT_EQ(shown, ModelRoot->Get_Project()->Get_ErrorText());
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains("L1st-pw"));
    EXPECT_EQ(form->cbDbName->count(), 0);
    EXPECT_EQ(form->cbDbName->currentText(), "");
    // No override cursor may be left, so a failed fetch has to take back the wait cursor just as a
    // successful one does.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DatabasePageTest, ASchemaListThatCannotConnectShowsWhyAndClosesTheConnection)
{
    const QString shown = openListOfRefusingServer("PostgreSQL", form->cbSchema, "Sch3ma-pw");
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains("Sch3ma-pw"));
    EXPECT_EQ(form->cbSchema->count(), 0);
    // The schema list uses the shared data module for its query, so a connection left open here
    // would still be there for the next user of dmUniDac.
    EXPECT_FALSE(dmUniDac->Connected());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DatabasePageTest, WithoutASystemDataSourceFileTheDsnListSaysSo)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("ODBCSYSINI");
    // ODBCSYSINI names a folder and ODBCINI a file. The folder is empty, so the odbc.ini looked
    // for in it does not exist, and the message is expected to give that full path.
    qputenv("ODBCSYSINI", dir.path().toLocal8Bit());
    // Nor a user data source file: the list has nothing to read at all.
    const ScopedEnv noUserFile("ODBCINI", dir.filePath("missing.ini"));
    selectKind("ODBC");
    form->edDSN->setEntries({"kept"});
    ModalAnswerer answers;
    answers.clickButton("OK");
    form->edDSN->showPopup();
    form->edDSN->hidePopup();
    // Restored before the checks, so that a failing one cannot leave the changed folder behind for
    // later tests.
    if (saved.isNull())
        qunsetenv("ODBCSYSINI");
    else
        qputenv("ODBCSYSINI", saved);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(answers.lastText().contains(dir.path() + "/odbc.ini")) << qPrintable(answers.lastText());
    // The old entry is still there: when there is no file to read, the list is left as it was
    // rather than emptied.
    EXPECT_EQ(form->edDSN->count(), 1);
}

TEST_F(DatabasePageTest, TheDsnListShowsTheUsersDataSourcesTooAndKeepsWhatIsTyped)
{
    // The system source is needed as well, because the test is about both files being read
    // together. An empty name means that the helper has already reported the lack.
    QString systemDsn;
    odbcDataSource(systemDsn);
    if (systemDsn.isEmpty())
        return;
    QTemporaryDir dir;
    const QString ini = dir.filePath("odbc.ini");
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        // A source is named in the overview section and described in a section of its own. Its
        // database does not exist, which does not matter, as filling the list only needs the name.
        file.write("[ODBC Data Sources]\nMyOwnSource=SQLite3\n\n[MyOwnSource]\nDriver=SQLite3\nDatabase=/nowhere.db\n");
    }
    // A data source added through the ODBC button's file is offered at once.
    const ScopedEnv userDataSources("ODBCINI", ini);
    selectKind("ODBC");
    type(form->edDSN, "half-typed");
    form->edDSN->showPopup();
    form->edDSN->hidePopup();
    QStringList entries;
    for (int i = 0; i < form->edDSN->count(); ++i)
        entries << form->edDSN->itemText(i);
    EXPECT_TRUE(entries.contains("MyOwnSource")) << qPrintable(entries.join(", "));
    EXPECT_TRUE(entries.contains(systemDsn)) << qPrintable(entries.join(", "));
    EXPECT_EQ(form->edDSN->currentText(), "half-typed");
}

TEST_F(DatabasePageTest, TheOdbcButtonOpensTheUsersDataSourceFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("odbc.ini");
    const QByteArray saved = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.toLocal8Bit());
    QList<QUrl> opened;
    {
        // Takes the place of the desktop's opener for the block, so no editor starts. Returning
        // true reports the address as opened.
        Shell::ScopedOpener catcher([&](const QUrl& url) {
            opened << url;
            return true;
        });
        QTest::mouseClick(form->BtnODBC, Qt::LeftButton);
    }
    if (saved.isNull())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", saved);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toLocalFile(), ini);
    // The test itself did not create this file, so the button has to make it before handing it to
    // an editor.
    EXPECT_TRUE(QFile::exists(ini));
}

TEST_F(DatabasePageTest, TheFileButtonPicksTheAccessFileFromItsFolder)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("first.mdb");
    const QString second = dir.filePath("second.accdb");
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    selectKind("Microsoft Access");
    // The path in the field decides where the file dialog starts; lastFolder() below is expected
    // to be the folder of this file.
    type(form->FileOpenEdit, first);
    ModalAnswerer answers;
    answers.chooseFile(second);
    QTest::mouseClick(form->FileOpenEditButton, Qt::LeftButton);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.lastFolder(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(form->FileOpenEdit->currentText(), second);
    // Choosing a file has the same effect as typing it: the string is rebuilt, and the .accdb
    // extension picks the ACE provider.
    EXPECT_TRUE(form->mmConnStr->toPlainText().contains("Microsoft.ACE.OLEDB.12.0"));
    EXPECT_TRUE(form->mmConnStr->toPlainText().contains("second.accdb"));
}

TEST_F(DatabasePageTest, MovingOverTheDatabasePathShowsItsHintOnce)
{
    selectKind("Microsoft Access");
    // The mouse-move event itself: the offscreen platform moves no cursor.
    auto moveOver = [this](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, form->edMappath->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent delivers at once and returns after the handler has run, so the status panel
        // can be read without running the event loop.
        QApplication::sendEvent(form->edMappath, &move);
    };
    moveOver(QPoint(5, 5));
    EXPECT_EQ(form->statusPanel(3)->text(), "This path is relative to wwwroot.");
    EXPECT_TRUE(form->Timer1->isActive());
    // While the hint's timer runs, further moves leave the panel alone.
    form->statusPanel(3)->setText("other");
    moveOver(QPoint(9, 9));
    EXPECT_EQ(form->statusPanel(3)->text(), "other");
}

// ---------------------------------------------------------------- stored connections

TEST_F(DatabasePageTest, ShowingThePageReadsTheConnectedDatabaseBack)
{
    SqliteFile file;
    form->NewProj();
    // ClearProj is called in TearDown only when a name is set, so setting it here gets this
    // project closed through the form.
    ProjectName = ModelRoot->Get_Project()->Get_ProjectName();
    ModelRoot->Connect("SHOP", "ODBC", "", "", false, file.connectionString(), "", "", "", "", "", "", "", "", "");
    ASSERT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
    const _KWDDatabasePtr db = database();
    // The database was really opened from the SQLite file; its type and string are now replaced in
    // the model. This way the reading back of a PostgreSQL database can be tested without a
    // server.
    db->Set_DbType("PostgreSQL");
    db->Set_DbConnStr("Server=pg1;Port=5433;Database=shop;Uid=owner;Pwd=s3cret");
    db->Set_DbSchema("sales");
    ModelRoot->Get_Project()->Set_LoadTablesDynamically(true);
    // Another kind is put on the page first, so that the PostgreSQL values seen afterwards must
    // come from TabDatabaseShow.
    selectKind("MySQL");
    form->TabDatabaseShow();
    EXPECT_EQ(form->cbDbType->currentText(), "PostgreSQL");
    EXPECT_EQ(form->cbDbServer->currentText(), "pg1");
    EXPECT_EQ(form->edDbPort->text(), "5433");
    EXPECT_EQ(form->edUID->text(), "owner");
    EXPECT_EQ(form->edPWD->text(), "s3cret");
    EXPECT_EQ(form->cbDbName->currentText(), "shop");
    EXPECT_EQ(form->cbSchema->currentText(), "sales");
    EXPECT_TRUE(form->chkDynamicLoad->isChecked());
    // The box writes through to the project as soon as it changes, without a Connect.
    form->chkDynamicLoad->setChecked(false);
    EXPECT_FALSE(ModelRoot->Get_Project()->Get_LoadTablesDynamically());
    EXPECT_EQ(form->mmConnStr->toPlainText(), "\"Server=pg1;Port=5433;Database=shop;Uid=owner;Pwd=********\"");

    // Unsaved edits on the page do not stand for the connected database.
    selectKind("MySQL");
    type(form->cbDbName, "other");
    EXPECT_TRUE(form->IsPostgreSQL());
    EXPECT_FALSE(form->IsMySQL());
    EXPECT_TRUE(form->GetConnStr(true).contains("Database=shop"));
    EXPECT_FALSE(form->GetConnStr(true).contains("other"));

    // The database path is written to the connected database at once.
    form->edMappath->setText("~/App_Data//db");
    // The path is stored with backslashes: "~/App_Data//db" loses its doubled slash and gains a
    // closing separator, giving "~\App_Data\db\".
    EXPECT_EQ(db->Get_DbPath(), "~\\App_Data\\db\\");

    // A SQL Server project on a machine without SQL Server: first entry, fields kept hidden.
    db->Set_DbType("Microsoft SQL Server");
    db->Set_DbConnStr("Provider=SQLNCLI11;Data Source=srv,1434;Initial Catalog=c");
    // Entry 1 of AllKinds is SQL Server. With the kind gone from the list the page falls back to
    // the first entry, yet the server name is still read into its hidden field.
    form->cbDbType->removeItem(1);
    form->TabDatabaseShow();
    EXPECT_EQ(form->cbDbType->currentText(), "Microsoft Access");
    EXPECT_EQ(form->cbDbServer->currentText(), "srv");
    EXPECT_FALSE(form->layoutItem("lciServer")->isVisibleTo(form->TabDatabase));
}

TEST_F(DatabasePageTest, AnOracleDatabaseReadsBackItsDirectConnection)
{
    SqliteFile file;
    connectNewProject(file);
    database()->Set_DbType("Oracle");
    database()->Set_DbConnStr("Data Source=orcl;User Id=scott;Password=tiger");
    database()->Set_DbSchema("SCOTT");
    for (const bool direct : {true, false}) {
        // The connection string does not say whether the connection is direct; this setting does.
        // Both values are tried on the same string, and the kind is changed in between so that
        // each pass reads the page anew.
        ModelRoot->SetSetting("OracleDirect", direct ? 1 : 0);
        selectKind("MySQL");
        form->TabDatabaseShow();
        EXPECT_EQ(form->cbDbType->currentText(), "Oracle");
        EXPECT_EQ(form->edOracleServiceName->text(), "orcl");
        EXPECT_EQ(form->edUID->text(), "scott");
        EXPECT_EQ(form->cbSchema->currentText(), "SCOTT");
        EXPECT_EQ(form->chkOracleDirect->isChecked(), direct);
        EXPECT_EQ(form->layoutItem("lciServer")->isVisibleTo(form->TabDatabase), direct);
        EXPECT_EQ(form->layoutCaption("lciOracleServiceName")->text(), direct ? "Service name" : "TNS name");
    }
}

TEST_F(DatabasePageTest, ClosingTheProjectClearsUserAndPassword)
{
    SqliteFile file;
    form->NewProj();
    ModelRoot->Connect("SHOP", "ODBC", "", "", false, file.connectionString(), "", "", "", "", "", "", "", "", "");
    database()->Set_DbType("MySQL");
    database()->Set_DbConnStr("Server=h;Database=d;Uid=admin;Pwd=topsecret");
    form->TabDatabaseShow();
    // Makes sure that there is something to clear; otherwise the empty fields below would prove
    // nothing.
    ASSERT_EQ(form->edPWD->text(), "topsecret");
    form->ClearProj(false);
    EXPECT_EQ(form->edUID->text(), "");
    EXPECT_EQ(form->edPWD->text(), "");
    // The shown string has to be rebuilt too, since it would otherwise still give the user's name
    // after the field is empty.
    EXPECT_FALSE(form->mmConnStr->toPlainText().contains("admin"));
}

// New and Close start the next project from an empty page of the same kind:
// none of the last project's server, port, database or schema (a PostgreSQL
// project would reach the MariaDB port), and no word of the site it ran.
TEST_F(DatabasePageTest, NewAndCloseLeaveNoneOfTheLastProjectsConnectionOrRunStatus)
{
    for (const bool viaNew : {true, false}) {
        // Each pass has its own file and project, so the Close pass does not build on what New
        // left.
        SqliteFile file;
        form->NewProj();
        ModelRoot->Connect("SHOP", "ODBC", "", "", false, file.connectionString(), "", "", "", "", "", "", "", "", "");
        database()->Set_DbType("PostgreSQL");
        database()->Set_DbConnStr("Server=maria.example;Port=33061;Database=shop;Uid=admin;Pwd=topsecret");
        database()->Set_DbSchema("sales");
        form->TabDatabaseShow();
        // A port that belongs to no kind by default. It would survive a change of kind as the
        // user's own, so only an explicit clearing can remove it.
        ASSERT_EQ(form->edDbPort->text(), "33061");
        form->ShowRunStatus("Site running at http://localhost:5000/");
        ModalAnswerer answerer;
        answerer.clickButton("No");   // the changes of the project are not saved
        if (viaNew)
            form->FileNew();
        else
            form->Close1Click();
        const char* command = viaNew ? "New" : "Close";
        EXPECT_EQ(form->cbDbType->currentText(), "PostgreSQL") << command;
        for (const QString& text : {form->cbDbServer->currentText(), form->edDbPort->text(), form->cbDbName->currentText(),
                                    form->cbSchema->currentText(), form->edUID->text(), form->edPWD->text()})
            EXPECT_EQ(text, "") << command;
        EXPECT_FALSE(form->mmConnStr->toPlainText().contains("33061")) << command;
        EXPECT_EQ(form->RunStatus(), "") << command;
        // Leaves no project open, so the next pass and TearDown start from the same state
        // whichever command ran.
        if (ModelRoot->Get_HasProject())
            form->ClearProj(false);
    }
}

TEST_F(DatabasePageTest, ComingBackToThePageShowsTheConnectedDatabaseAndKeepsWhatIsTypedWithoutAProject)
{
    // Without a project, leaving the page and coming back keeps what is typed.
    selectKind("MySQL");
    type(form->edUID, "me");
    type(form->edPWD, "typed-pw");
    // Changing the tabs there and back runs what the page does on being shown, and the toolbar
    // command below is a second way to it. Neither may overwrite the fields when no database is
    // connected.
    form->PageControl2->setCurrentWidget(form->TabHTML);
    form->PageControl2->setCurrentWidget(form->TabDatabase);
    form->dxBarBtnDbsClick();
    EXPECT_EQ(form->edUID->text(), "me");
    EXPECT_EQ(form->edPWD->text(), "typed-pw");

    // With a database connected, coming back shows that database again.
    SqliteFile file;
    connectNewProject(file);
    database()->Set_DbType("PostgreSQL");
    database()->Set_DbConnStr("Server=pg1;Database=shop;Uid=owner;Pwd=s3cret");
    form->PageControl2->setCurrentWidget(form->TabHTML);
    // An edit made while the page is hidden; it must give way to the stored "owner", as the
    // connected database wins on return.
    type(form->edUID, "edited");
    form->PageControl2->setCurrentWidget(form->TabDatabase);
    EXPECT_EQ(form->cbDbType->currentText(), "PostgreSQL");
    EXPECT_EQ(form->edUID->text(), "owner");
    EXPECT_EQ(form->cbDbServer->currentText(), "pg1");
}

TEST_F(DatabasePageTest, AConnectedSqlServerAsksForTheServerWhateverKindThePageShows)
{
    SqliteFile file;
    connectNewProject(file);
    database()->Set_DbType("Microsoft SQL Server");
    database()->Set_DbConnStr("Provider=SQLNCLI11;Data Source=srv;Initial Catalog=shop");
    // Set by hand, as the connection went through the model and not through the button. If Connect
    // got as far as replacing the database, this name would be the one at stake.
    DatabaseName = "shop";
    selectKind("ODBC");
    // With a data source typed, the ODBC check on the page would pass. The message about the
    // server can then come only from the kind of the connected database.
    type(form->edDSN, "Other");
    type(form->cbDbServer, "");
    type(form->cbDbName, "");
    struct Case { const char* server; const char* message; };
    // The first pass stops at the empty server; the second gets past it and stops at the empty
    // database name, which shows the order of the two checks.
    const Case cases[] = {{"", "Please enter server name or IP."}, {"srv", "Please enter database name."}};
    for (const Case& c : cases) {
        type(form->cbDbServer, c.server);
        ModalAnswerer answers;
        answers.clickButton("OK");
        clickConnect(&answers);
        EXPECT_EQ(answers.lastText(), c.message);
        EXPECT_EQ(DatabaseName, "shop") << "no replace question came";
        EXPECT_EQ(ModelRoot->Get_DatabaseCount(), 1);
    }
}

TEST_F(DatabasePageTest, SqlServerOnThePageAsksForTheServerWhileAnotherKindIsConnected)
{
    SqliteFile file;
    connectNewProject(file);
    // The reverse of the test before: the connected database is ODBC and just the page says SQL
    // Server. That alone must be enough for the server to be asked for.
    selectKind("Microsoft SQL Server");
    type(form->cbDbServer, "");
    type(form->cbDbName, "shop");
    ModalAnswerer answers;
    answers.clickButton("OK");
    clickConnect(&answers);
    EXPECT_EQ(answers.lastText(), "Please enter server name or IP.");
    EXPECT_TRUE(hasFocus(form->cbDbServer));
    EXPECT_EQ(ModelRoot->Get_DatabaseCount(), 1) << "the connected database stays";
}

TEST_F(DatabasePageTest, SqlServerAndOracleAreOfferedWhereAClientOrDriverIsInstalled)
{
    QTemporaryDir dir;
    const QString library = dir.filePath("libdriver.so");
    {
        QFile driver(library);
        // Opening for writing creates an empty file. It could not be loaded as a library, so the
        // detection can only be looking at whether the file exists.
        ASSERT_TRUE(driver.open(QIODevice::WriteOnly));
    }
    const QString missing = dir.filePath("missing.so");
    struct Case { QString drivers; bool sqlServer; QString provider; bool oracle; };
    // Each row is a whole driver list with the provider expected from it. The first row also has
    // blanks around one "=" to show that they do no harm, and an entry whose library is missing
    // counts as not installed.
    const Case cases[] = {
        // 11.0 is registered but its library is gone: 10.0 serves.
        {"[SQL Server Native Client 11.0]\nDriver=" + missing + "\n"
             "[SQL Server Native Client 10.0]\nDriver = " + library + "\n",
         true, "SQLNCLI10", false},
        {"[SQL Server Native Client 11.0]\nDriver=" + library + "\n", true, "SQLNCLI11", false},
        // Without a native client, a SQL Server ODBC driver serves.
        {"[ODBC Driver 18 for SQL Server]\nDriver=" + library + "\n", true, "ODBC Driver 18 for SQL Server", false},
        {"[FreeTDS]\nDriver=" + library + "\n", true, "FreeTDS", false},
        {"[FreeTDS]\nDriver=" + missing + "\n", false, "", false},
        {"[Oracle 21 ODBC driver]\nDriver=" + library + "\n", false, "", true},
        {"[SQLite3]\nDriver=" + library + "\n", false, "", false},
    };
    const ScopedEnv sysIni("ODBCSYSINI", dir.path());
    // Keeps an Oracle installed on the machine from being offered, so that the driver list alone
    // decides.
    const ScopedEnv noHome("ORACLE_HOME", QString());
    for (const Case& c : cases) {
        // Cleared for each row, so that a provider found in an earlier one cannot pass for the
        // result of this one.
        SqlServerProvider.clear();
        QFile ini(dir.filePath("odbcinst.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.drivers.toUtf8());
        // Closing writes the buffered text to disk; FillDatabaseTypes reads the file by its path
        // and might otherwise see an empty one.
        ini.close();
        form->FillDatabaseTypes();
        EXPECT_EQ(form->cbDbType->findText("Microsoft SQL Server") >= 0, c.sqlServer) << qPrintable(c.drivers);
        EXPECT_EQ(SqlServerProvider, c.provider) << qPrintable(c.drivers);
        EXPECT_EQ(form->cbDbType->findText("Oracle") >= 0, c.oracle) << qPrintable(c.drivers);
        if (c.sqlServer) {
            selectKind("Microsoft SQL Server");
            // The provider found must also reach the string of the page, and not just the global.
            EXPECT_TRUE(form->mmConnStr->toPlainText().startsWith("\"Provider=" + c.provider + ";"))
                << qPrintable(form->mmConnStr->toPlainText());
        }
    }
    SqlServerProvider.clear();
}

TEST_F(DatabasePageTest, OracleIsOfferedWhenAnOracleHomeExists)
{
    QTemporaryDir dir;
    // A variable that names an existing folder is enough. One that names a missing folder counts
    // the same as an empty one.
    const std::pair<QString, bool> homes[] = {{dir.path(), true}, {dir.filePath("gone"), false}, {"", false}};
    for (const auto& [home, offered] : homes) {
        const ScopedEnv oracleHome("ORACLE_HOME", home);
        form->FillDatabaseTypes();
        EXPECT_EQ(form->cbDbType->findText("Oracle") >= 0, offered) << qPrintable(home);
        // The refilled list is expected to start at its first entry and not with nothing selected.
        EXPECT_EQ(form->cbDbType->currentIndex(), 0);
    }
}

TEST_F(DatabasePageTest, RemovingTheDatabaseDropsItAndTheGenerateButtonFollows)
{
    QList<bool> generate;
    form->setGenerateButtonEnabler([&](bool enabled) { generate << enabled; });
    // Stands in for the Security page: the user-table box is ticked and the hard-coded login is
    // not. Once the table is gone nothing is left, hence "None" below.
    form->setSecurityBoxesReader([](bool& hardCode, bool& useTable) { hardCode = false, useTable = true; });
    // Removing with no database connected must do no harm and still report once that nothing can
    // be generated.
    form->RemoveDB(false);
    EXPECT_EQ(generate, QList<bool>{false});

    SqliteFile file;
    form->NewProj();
    ModelRoot->Get_Project()->Set_SecurityType("Use Table");
    ModelRoot->Connect("SHOP", "ODBC", "", "", false, file.connectionString(), "", "", "", "", "", "", "", "", "");
    // The model was connected without the button, so the name that Connect would have set is given
    // here. RemoveDB is expected to empty it.
    DatabaseName = "SHOP";
    // Builds the tree from the model, so that there is a node for RemoveDB to take away.
    form->BrowseData();
    form->TabDatabaseShow();
    EXPECT_EQ(generate.last(), true);
    ASSERT_EQ(form->TreeView1->topLevelItemCount(), 1);
    form->RemoveDB(false);
    EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(ModelRoot->Get_DatabaseCount(), 0);
    EXPECT_EQ(DatabaseName, "");
    EXPECT_EQ(generate.last(), false);
    EXPECT_EQ(ModelRoot->Get_Project()->Get_SecurityType(), "None");
    EXPECT_FALSE(form->barButton("dxBarBtnViewTag")->isEnabled());
    EXPECT_TRUE(form->dpDatabase->isEnabled());

    // Without the Security page the boxes are those the project's type ticks:
    // the user-table part goes with the database, the hard-coded login stays.
    form->setSecurityBoxesReader({});
    const struct { const char* before; const char* after; } cases[] = {
        {"Use Table", "None"}, {"Both", "Hard Code"}, {"Hard Code", "Hard Code"}, {"None", "None"}, {"", "None"},
    };
    for (const auto& c : cases) {
        // RemoveDB drops the database on every pass, so each case connects again before it sets
        // its security type.
        ModelRoot->Connect("SHOP", "ODBC", "", "", false, file.connectionString(), "", "", "", "", "", "", "", "",
                           "");
        ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1);
        ModelRoot->Get_Project()->Set_SecurityType(c.before);
        form->RemoveDB(false);
        EXPECT_EQ(ModelRoot->Get_Project()->Get_SecurityType(), c.after) << c.before;
    }
}

// ---------------------------------------------------------------- connecting to the test servers

TEST_F(DatabasePageTest, ConnectingPostgreSQLWithoutAProjectCreatesProject1)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    QList<bool> generate;
    form->setGenerateButtonEnabler([&](bool enabled) { generate << enabled; });
    // Cleared where it is kept too: servers of earlier tests in this run stay stored otherwise.
    form->ServerMRUList->clear();
    form->ServerMRUList->save();
    fillServer("PostgreSQL", pg);
    type(form->cbSchema, "public");
    // Ticked before Connect, since the project that takes the switch over is created during the
    // click.
    form->chkDynamicLoad->setChecked(true);
    clickConnect();
    EXPECT_EQ(ProjectName, "project1");
    ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1);
    // The new project takes the page's dynamic-load switch; the server is
    // kept among the recent ones in the settings store.
    EXPECT_TRUE(ModelRoot->Get_Project()->Get_LoadTablesDynamically());
    // A second list object, which knows just what is in the store. The form's own list is checked
    // separately below.
    MruList stored("ServerMRUList");
    stored.load();
    EXPECT_EQ(stored.items(), QStringList{pg.host});
    EXPECT_EQ(DatabaseName, pg.database);
    const _KWDDatabasePtr db = database();
    EXPECT_EQ(db->Get_DbType(), "PostgreSQL");
    EXPECT_EQ(db->Get_DbName(), pg.database);
    EXPECT_EQ(db->Get_DbSchema(), "public");
    EXPECT_TRUE(db->Get_DbConnStr().startsWith("Server=" + pg.host));
    EXPECT_EQ(form->statusPanel(0)->text(), pg.database + "  ");
    EXPECT_EQ(form->statusPanel(3)->text(), "");
    EXPECT_TRUE(form->BtnConnect->isEnabled());
    EXPECT_TRUE(form->ServerMRUList->items().contains(pg.host));
    EXPECT_EQ(generate.last(), true);
    // The tree is built from the model and its first node selected.
    ASSERT_EQ(form->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(form->TreeView1->currentItem(), form->TreeView1->topLevelItem(0));
}

TEST_F(DatabasePageTest, ConnectingMariaDbAndAWrongPassword)
{
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    fillServer("MySQL", maria);
    clickConnect();
    ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1) << qPrintable(ModelRoot->Get_Project()->Get_ErrorText());
    EXPECT_EQ(DatabaseName, maria.database);
    EXPECT_EQ(database()->Get_DbPwd(), maria.password);

    // Connecting again with a wrong password: the old database goes, the model's text is shown.
    QList<bool> generate;
    // Installed after the first connection, so the values recorded belong to the failed attempt
    // alone.
    form->setGenerateButtonEnabler([&](bool enabled) { generate << enabled; });
    type(form->edPWD, "wrong-Pa55");
    ModalAnswerer answers;
    // Two boxes come in this order, the question about connecting again and then the error, so
    // lastText() holds the error.
    answers.clickButton("OK");   // connect again?
    answers.clickButton("OK");   // the error
    clickConnect(&answers);
    EXPECT_FALSE(answers.lastText().isEmpty());
    EXPECT_FALSE(answers.lastText().contains("wrong-Pa55"));
    // The old database was removed before the new login was tried, so a failed reconnect leaves
    // none. The name, the status panel and the button state must agree with that.
    EXPECT_EQ(DatabaseName, "");
    EXPECT_EQ(ModelRoot->Get_DatabaseCount(), 0);
    EXPECT_TRUE(form->BtnConnect->isEnabled());
    EXPECT_EQ(form->statusPanel(0)->text(), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(generate.last(), false);
}

TEST_F(DatabasePageTest, ReplaceQuestionsAndCancel)
{
    QString dsn;
    odbcDataSource(dsn);
    if (dsn.isEmpty())
        return;
    selectKind("ODBC");
    type(form->edDSN, dsn);
    clickConnect();
    ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1) << qPrintable(ModelRoot->Get_Project()->Get_ErrorText());
    // The name shown for a data source is its DSN in capitals.
    const QString name = dsn.toUpper();
    EXPECT_EQ(DatabaseName, name);
    EXPECT_EQ(database()->Get_DbType(), "ODBC");

    struct Case { QString typed; QString question; };
    // The same source is asked about as "again"; one letter more makes it another database, whose
    // name is also shown in capitals, hence the "X" after %2.
    const Case cases[] = {
        {dsn, QString("Are you sure you want to connect to the database '%1' again?").arg(name)},
        // Another data source is another database.
        {dsn + "x", QString("Are you sure you want to remove the current database '%1' and connect to '%2X'?")
                        .arg(name, name)},
    };
    for (const Case& c : cases) {
        type(form->edDSN, c.typed);
        ModalAnswerer answers;
        // Cancel must stop everything before the old database is touched, so name and count are
        // unchanged afterwards.
        answers.clickButton("Cancel");
        clickConnect(&answers);
        EXPECT_TRUE(answers.lastText().startsWith(c.question)) << qPrintable(answers.lastText());
        EXPECT_TRUE(answers.lastText().contains("WARNING: If you continue"));
        EXPECT_EQ(DatabaseName, name);
        EXPECT_EQ(ModelRoot->Get_DatabaseCount(), 1);
    }
    // The names are compared with regard to case: against the small-letter name the same source
    // counts as a different database, and the replace question comes instead.
    DatabaseName = name.toLower();
    type(form->edDSN, dsn);
    ModalAnswerer answers;
    answers.clickButton("Cancel");
    clickConnect(&answers);
    EXPECT_TRUE(answers.lastText().startsWith("Are you sure you want to remove the current database"));

    // Connecting again shows the project's own switch on "&Auto Synchronize",
    // whatever the button showed before.
    DatabaseName = name;
    for (const bool autoSync : {true, false}) {
        ModelRoot->Get_Project()->Set_AutoSynchronize(autoSync);
        // Set to the opposite of the project's value, so that the button can match afterwards only
        // if connecting has updated it.
        form->dxBarBtnAutoSync->setChecked(!autoSync);
        ModalAnswerer again;
        again.clickButton("OK");
        clickConnect(&again);
        ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1) << qPrintable(ModelRoot->Get_Project()->Get_ErrorText());
        EXPECT_EQ(form->dxBarBtnAutoSync->isChecked(), autoSync);
    }
}

TEST_F(DatabasePageTest, AUserNameCannotPointTheDataSourceElsewhere)
{
    QString dsn;
    odbcDataSource(dsn);
    if (dsn.isEmpty())
        return;
    // A second database with a table name of its own, so that it can be told by its tables which
    // file was opened.
    const SqliteFile other("injected_items");
    selectKind("ODBC");
    type(form->edDSN, dsn);
    // Put into the connection string unquoted, this name would end at the semicolon and add a
    // Database key that overrides the one of the data source.
    type(form->edUID, "u;Database=" + other.path);
    clickConnect();
    ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1) << qPrintable(ModelRoot->Get_Project()->Get_ErrorText());
    // The data source's own database was read, not the file the name named.
    const _KWDTablesPtr tables = database()->Get_Tables();
    QStringList names;
    // The model's table collection counts from 1 up to and including Get_Count().
    for (int i = 1; i <= tables->Get_Count(); ++i)
        names << tables->Get_Item(i)->Get_TableName();
    EXPECT_FALSE(names.contains("injected_items")) << qPrintable(names.join(','));
    // The name is kept whole, so it was quoted on its way to the driver and not cut off at the
    // semicolon.
    EXPECT_EQ(database()->Get_DbUid(), "u;Database=" + other.path);
}

TEST_F(DatabasePageTest, ListsFilledFromTheServers)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    fillServer("PostgreSQL", pg);
    // The name is emptied because the list has to be fetched without one; the user is only about
    // to choose it.
    type(form->cbDbName, "");
    form->cbDbName->showPopup();
    form->cbDbName->hidePopup();
    QStringList databases;
    for (int i = 0; i < form->cbDbName->count(); ++i)
        databases << form->cbDbName->itemText(i);
    EXPECT_TRUE(databases.contains(pg.database)) << qPrintable(databases.join(','));

    type(form->cbDbName, pg.database);
    {
        QSqlDatabase db = TestDatabases::openPostgres("page-schema");
        // Gives the list a schema that is sure to be there besides "public". It stays in the test
        // database, so later runs need the IF NOT EXISTS.
        QSqlQuery(db).exec("CREATE SCHEMA IF NOT EXISTS dbsales");
        db.close();
    }
    // Comes after the block, once the handle is gone, and frees the connection name.
    QSqlDatabase::removeDatabase("page-schema");
    form->cbSchema->showPopup();
    form->cbSchema->hidePopup();
    QStringList schemas;
    for (int i = 0; i < form->cbSchema->count(); ++i)
        schemas << form->cbSchema->itemText(i);
    EXPECT_TRUE(schemas.contains("public"));
    EXPECT_TRUE(schemas.contains("dbsales"));
    // The system schemas exist in any PostgreSQL database, so their absence shows that the list
    // filters them out.
    EXPECT_FALSE(schemas.contains("information_schema"));
    EXPECT_FALSE(schemas.contains("pg_catalog"));
    EXPECT_FALSE(dmUniDac->Connected());

    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    fillServer("MySQL", maria);
    form->cbDbName->showPopup();
    form->cbDbName->hidePopup();
    EXPECT_NE(form->cbDbName->findText(maria.database), -1);
    // fillServer typed the database name, but opening this list is expected to leave the text
    // empty. The DSN list behaves differently and keeps what is typed.
    EXPECT_EQ(form->cbDbName->currentText(), "");

    const QString dsn = TestDatabases::odbcSqliteDsn();
    if (!dsn.isEmpty()) {
        form->edDSN->showPopup();
        form->edDSN->hidePopup();
        EXPECT_NE(form->edDSN->findText(dsn), -1);
    }
}

// The sample that scripts/run.sh opens: its data source comes from the ini
// file built beside it, handed over through ODBCINI as run.sh does.
TEST_F(DatabasePageTest, TheBuiltSampleProjectOpensSynchronizesAndConnectsThroughItsDataSource)
{
    const QString samples = QCoreApplication::applicationDirPath() + "/samples/";
    const QString sample = samples + "sample.vxp";
    if (!QFile::exists(sample))
        GTEST_SKIP() << "the sample project is built with the program (target vexlon_sample_project)";
    ASSERT_TRUE(QFile::exists(samples + "odbc.ini"));
    const QByteArray oldIni = qgetenv("ODBCINI");
    // Remembered apart from the value, so that a variable that was set but empty is not confused
    // with one that was not set.
    const bool hadIni = qEnvironmentVariableIsSet("ODBCINI");
    qputenv("ODBCINI", QFile::encodeName(samples + "odbc.ini"));
    // A local object restores the variable on every way out, including an ASSERT that ends the
    // test early.
    struct RestoreIni
    {
        QByteArray value;
        bool set;
        ~RestoreIni() { set ? qputenv("ODBCINI", value) : qunsetenv("ODBCINI"); }
    } restoreIni{oldIni, hadIni};

    // Group and object name in the order the tree shows them, so a change of sorting fails as well
    // as a missing table.
    const QStringList expected = {"Tables/categories", "Tables/customers", "Tables/order_items", "Tables/orders",
                                  "Tables/products", "Views/order_totals"};
    auto shownObjects = [this] {
        QStringList shown;
        // Gives an empty list unless there is exactly one database node, so a comparison with the
        // expected objects then fails instead of reading a node that is not there.
        if (form->TreeView1->topLevelItemCount() != 1)
            return shown;
        QTreeWidgetItem* root = form->TreeView1->topLevelItem(0);
        for (int g = 0; g < root->childCount(); ++g)
            for (int o = 0; o < root->child(g)->childCount(); ++o)
                shown << root->child(g)->text(0) + "/" + root->child(g)->child(o)->text(0);
        return shown;
    };

    {
        // Opening synchronises with the database, so the data source must answer.
        const NoDialogExpected noBox;
        form->OpenProjFile(sample, true);
    }
    ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1) << qPrintable(ModelRoot->Get_Project()->Get_ErrorText());
    EXPECT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
    // Five tables and one view: the model keeps both in the same collection, while the tree splits
    // them into two groups.
    EXPECT_EQ(database()->Get_Tables()->Get_Count(), 6);
    EXPECT_EQ(database()->Get_DbType(), "ODBC");
    EXPECT_EQ(form->cbDbType->currentText(), "ODBC");
    EXPECT_EQ(form->edDSN->currentText().toUpper(), "VEXLONSAMPLE");
    EXPECT_EQ(shownObjects(), expected);

    // Connect from the page as it stands reaches the same database again.
    ModalAnswerer answers;
    answers.clickButton("OK"); // connect again, losing the current settings?
    // No field has been touched since the project was opened, so this proves that the page was
    // filled with values good enough to connect with.
    clickConnect(&answers);
    EXPECT_TRUE(answers.lastText().contains("connect to the database 'VEXLONSAMPLE' again")) << qPrintable(answers.lastText());
    EXPECT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
    ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1);
    EXPECT_EQ(database()->Get_Tables()->Get_Count(), 6);
    EXPECT_EQ(shownObjects(), expected);
    EXPECT_EQ(form->TreeView1->topLevelItem(0)->text(0), "VEXLONSAMPLE");
}

// ---------------------------------------------------------------- a server that never answers

// Connect against a server that accepts and then says nothing: each kind of
// driver gives up after the login timeout, the error box says why, and the
// page and the project are as they were before.
class SilentServerConnectTest : public DatabasePageTest
{
protected:
    // Clicks Connect and answers the error box; gives its text.
    QString connectAndAnswerTheError(qint64& elapsedMs)
    {
        ModalAnswerer answers(20000);
        answers.clickButton("OK");
        // Started after the answer is queued, so that only the click with its waiting is timed.
        QElapsedTimer clock;
        clock.start();
        clickConnect(&answers);
        elapsedMs = clock.elapsed();
        return answers.lastText();
    }

    // Checks what must hold after any failed attempt: the error came in time and without the
    // password, and no name, database, tree node or wait cursor is left behind.
    void expectNothingConnected(const QString& error, qint64 elapsedMs)
    {
        // libpq waits at least 2 s; well under the 15 s default.
        EXPECT_LT(elapsedMs, 8000) << qPrintable(error);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains("S1lent-pw")) << qPrintable(error);
        // The driver's own words, once punctuated, without Qt's addition.
        EXPECT_FALSE(error.contains("Unable to connect")) << qPrintable(error);
        EXPECT_FALSE(error.trimmed().endsWith("..")) << qPrintable(error);
        EXPECT_EQ(DatabaseName, "");
        EXPECT_EQ(ModelRoot->Get_DatabaseCount(), 0);
        EXPECT_TRUE(form->BtnConnect->isEnabled());
        EXPECT_EQ(form->statusPanel(0)->text(), "");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
    }

    // Members of a fixture are made before SetUp and destroyed after TearDown. The short timeout
    // is therefore in the store before the form is built and stays there until the form is gone.
    ScopedLoginTimeout timeout{1};
    SilentServer server;
};

TEST_F(SilentServerConnectTest, NativeDriversGiveUpAfterTheLoginTimeout)
{
    ASSERT_TRUE(server.isListening());
    // The two native drivers report the same silence in different words, so each row has the part
    // of the message to look for.
    const struct
    {
        const char* kind;
        const char* expected;   // what the driver's message says
    } cases[] = {
        {"PostgreSQL", "timeout expired"},
        {"MySQL", "initial communication packet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        selectKind(c.kind);
        type(form->cbDbServer, "127.0.0.1");
        type(form->edDbPort, server.port());
        type(form->edUID, "nobody");
        type(form->edPWD, "S1lent-pw");
        type(form->cbDbName, "silentdb");
        qint64 elapsedMs = 0;
        const QString error = connectAndAnswerTheError(elapsedMs);
        EXPECT_TRUE(error.contains(c.expected)) << qPrintable(error);
        expectNothingConnected(error, elapsedMs);
    }
}

TEST_F(SilentServerConnectTest, AnOdbcDataSourceGivesUpAfterTheLoginTimeout)
{
    ASSERT_TRUE(server.isListening());
    // The PostgreSQL driver honours the driver manager's login timeout. The
    // MariaDB one ignores it and waits for the greeting for ever unless it is
    // given its own timeout keys.
    const struct
    {
        const char* driver;
        const char* serverKey;
        const char* expected;   // what the driver's message says, where it is known
    } cases[] = {
        {"PostgreSQL Unicode", "Servername", "timeout expired"},
        {"MariaDB Unicode", "Server", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        // The rows use drivers that may be missing on a machine, so each is looked up by its
        // registered name before a data source is written for it.
        if (!OdbcInfo::installedDrivers().contains(c.driver)) {
            VEXLON_MISSING("an ODBC driver is not installed");
        }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString ini = dir.filePath("odbc.ini");
        {
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
            // %1 occurs twice, so the driver's name fills both the overview line and the Driver
            // key. The key for the server differs between the drivers and is therefore filled in
            // as %2.
            file.write(QStringLiteral("[ODBC Data Sources]\nSilent=%1\n\n[Silent]\nDriver=%1\n"
                                      "%2=127.0.0.1\nPort=%3\nDatabase=silentdb\n")
                           .arg(c.driver, c.serverKey, server.port())
                           .toUtf8());
        }
        // Declared after dir, so the variable is put back before the folder with its file is
        // deleted. It also ends with each pass, and the next row sets its own file.
        ScopedEnv userDataSources("ODBCINI", ini);
        selectKind("ODBC");
        type(form->edDSN, "Silent");
        type(form->edUID, "nobody");
        type(form->edPWD, "S1lent-pw");
        qint64 elapsedMs = 0;
        const QString error = connectAndAnswerTheError(elapsedMs);
        EXPECT_TRUE(error.contains(c.expected)) << qPrintable(error);
        expectNothingConnected(error, elapsedMs);
    }
}

TEST_F(SilentServerConnectTest, TheSchemaListGivesUpAfterTheLoginTimeout)
{
    ASSERT_TRUE(server.isListening());
    selectKind("PostgreSQL");
    type(form->cbDbServer, "127.0.0.1");
    type(form->edDbPort, server.port());
    type(form->edPWD, "S1lent-pw");
    // As with a refusing server, the old entry has to be gone after the failure.
    form->cbSchema->setEntries({"stale"});
    type(form->cbSchema, "stale");
    ModalAnswerer answers(20000);
    answers.clickButton("OK");
    QElapsedTimer clock;
    clock.start();
    // This path does not go through Connect: the schema list opens its own connection on the
    // shared data module. The login timeout must apply there too, or opening a list could freeze
    // the window.
    form->cbSchema->showPopup();
    form->cbSchema->hidePopup();
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_EQ(answers.pending(), 0) << "no error box came";
    EXPECT_TRUE(answers.lastText().contains("timeout expired")) << qPrintable(answers.lastText());
    EXPECT_EQ(form->cbSchema->count(), 0);
    EXPECT_FALSE(dmUniDac->Connected());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
