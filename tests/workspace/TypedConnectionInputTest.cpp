// What developers type into the Database page: logins full of separators,
// quotes, blanks and non-ASCII letters, server names holding a port, ports
// that are no ports, wrong passwords, and connecting again. The page must
// reach the database typed or name the problem, and never show or list the
// password.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainHelpers.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "platform/DropDownComboBox.h"
#include "platform/MruList.h"
#include "platform/ProblemMark.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"
#include "workspace/dmUniDac.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QStringList AllKinds = {"Microsoft Access", "Microsoft SQL Server", "MySQL", "PostgreSQL", "Oracle", "ODBC"};

// A login of its own on the MariaDB test server, dropped again at the end.
// CREATE USER takes no bound values: the literal is built from this test's
// own texts with quotes doubled (no backslash in them).
class MariaDbLogin
{
public:
    MariaDbLogin(const ScratchDatabase& database, const QString& userSuffix, const QString& password)
        : user("vx" + QUuid::createUuid().toString(QUuid::Id128).left(6) + userSuffix), password(password),
          m_database(database)
    {
        error = m_database.exec({"CREATE USER " + account() + " IDENTIFIED BY " + literal(password),
                                 "GRANT ALL ON `" + m_database.name() + "`.* TO " + account()});
    }
    ~MariaDbLogin() { m_database.exec({"DROP USER " + account()}); }

    QString user;
    QString password;
    QString error;

private:
    static QString literal(QString text) { return "'" + text.replace("'", "''") + "'"; }
    QString account() const { return literal(user) + "@'127.0.0.1'"; }

    const ScratchDatabase& m_database;
};

// The texts of the message boxes that came, each answered with OK (or the
// button given).
class Boxes
{
public:
    void expect(const QString& button = "OK")
    {
        m_answerer.answer([this, button](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                texts << box->text();
            if (QAbstractButton* b = ModalAnswerer::findButton(dialog, button))
                b->click();
        });
    }
    int pending() const { return m_answerer.pending(); }
    QStringList texts;

private:
    ModalAnswerer m_answerer;
};

class TypedConnectionInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!dmUniDac) {
            m_dataModule = std::make_unique<TdmUniDac>();
            dmUniDac = m_dataModule.get();
        }
        form = std::make_unique<TMainForm>();
        form->cbDbType->clear();
        form->cbDbType->addItems(AllKinds);
        form->PageControl2->setCurrentWidget(form->TabDatabase);
        form->pcMain->setCurrentWidget(form->tsSettings);
    }

    void TearDown() override
    {
        if (ModelRoot && !ProjectName.isEmpty())
            form->ClearProj(true);
        form.reset();
        ProjectName.clear();
        DatabaseName.clear();
        ModelProject.reset();
        if (m_dataModule) {
            dmUniDac = nullptr;
            m_dataModule.reset();
        }
    }

    std::unique_ptr<ScratchDatabase> scratch(ScratchDatabase::Kind kind)
    {
        auto db = ScratchDatabase::create(kind);
        if (db)
            db->exec({"CREATE TABLE orders (id integer PRIMARY KEY, note varchar(20))"});
        return db;
    }

    void fillMariaDb(const QString& database, const QString& user, const QString& password,
                     const QString& server = QString(), const QString& port = QString())
    {
        const ServerAddress maria = TestDatabases::mariadb();
        form->cbDbType->setCurrentText("MySQL");
        form->cbDbServer->setEditText(server.isNull() ? maria.host : server);
        form->edDbPort->setText(port.isNull() ? QString::number(maria.port) : port);
        form->edUID->setText(user);
        form->edPWD->setText(password);
        form->cbDbName->setEditText(database);
    }

    void fillPostgres(const QString& schema, const QString& server = QString(), const QString& port = QString())
    {
        const ServerAddress pg = TestDatabases::postgres();
        form->cbDbType->setCurrentText("PostgreSQL");
        form->cbDbServer->setEditText(server.isNull() ? pg.host : server);
        form->edDbPort->setText(port.isNull() ? QString::number(pg.port) : port);
        form->edUID->setText(pg.user);
        form->edPWD->setText("pg;pass=\"x\"");
        form->cbDbName->setEditText(pg.database);
        form->cbSchema->setEditText(schema);
    }

    void clickConnect() { QTest::mouseClick(form->BtnConnect, Qt::LeftButton); }

    // Connect, answering every box that comes; the boxes' texts.
    QStringList connectAnswering(int boxes)
    {
        Boxes shown;
        for (int i = 0; i < boxes; ++i)
            shown.expect();
        clickConnect();
        EXPECT_EQ(shown.pending(), 0) << "an expected box did not come";
        return shown.texts;
    }

    bool connected() const { return ModelRoot->Get_DatabaseCount() > 0 && !DatabaseName.isEmpty(); }
    _KWDDatabasePtr database() const { return ModelRoot->Get_Project()->Get_Database(); }
    bool showsObject(const QString& name) const
    {
        return !form->TreeView1->findItems(name, Qt::MatchFixedString | Qt::MatchRecursive).isEmpty();
    }

    // Nothing the user can see or the settings keep holds the password.
    void expectPasswordHidden(const QString& password)
    {
        EXPECT_FALSE(form->mmConnStr->toPlainText().contains(password)) << form->mmConnStr->toPlainText().toStdString();
        for (MruList* list : {form->ServerMRUList, form->MRUList3, form->MRUList4, form->URLMRUList})
            for (const QString& entry : list->items())
                EXPECT_FALSE(entry.contains(password)) << entry.toStdString();
        EXPECT_FALSE(form->windowTitle().contains(password));
    }

    std::unique_ptr<TMainForm> form;

private:
    std::unique_ptr<TdmUniDac> m_dataModule;
};

} // namespace

TEST_F(TypedConnectionInput, MariaDbLoginWithSeparatorsQuotesBlanksAndNonAsciiConnectsAndSynchronizes)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::mariadb(), "MariaDB");
    auto db = scratch(ScratchDatabase::MariaDB);
    ASSERT_TRUE(db);
    const MariaDbLogin login(*db, QString::fromUtf8(" a;b={c}\"'ü"), QString::fromUtf8(" p;w=}{x\"' ö "));
    ASSERT_EQ(login.error.toStdString(), "");

    fillMariaDb(db->name(), login.user, login.password);
    {
        NoDialogExpected silent;
        clickConnect();
    }
    ASSERT_TRUE(connected()) << ModelRoot->Get_Project()->Get_ErrorText().toStdString();
    EXPECT_TRUE(showsObject("orders"));
    EXPECT_EQ(database()->Get_DbUid(), login.user);
    EXPECT_EQ(database()->Get_DbPwd(), login.password);
    EXPECT_TRUE(form->mmConnStr->toPlainText().contains("********"));
    expectPasswordHidden(login.password);

    // A later Synchronize reaches the same database with the same login.
    db->exec({"CREATE TABLE added (id integer PRIMARY KEY)"});
    Boxes boxes;
    boxes.expect("No");
    form->command("dxBarBtnSync")->trigger();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith("The database has been altered")) << boxes.texts[0].toStdString();
}

TEST_F(TypedConnectionInput, WrongPasswordIsNamedWithoutItThenTheRightOneConnectsWithoutAReplaceQuestion)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::mariadb(), "MariaDB");
    auto db = scratch(ScratchDatabase::MariaDB);
    ASSERT_TRUE(db);
    const MariaDbLogin login(*db, "_w", "right;one");
    ASSERT_EQ(login.error.toStdString(), "");

    const QString wrong = "wrong;pw=}";
    fillMariaDb(db->name(), login.user, wrong);
    const QStringList texts = connectAnswering(1);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_FALSE(texts[0].contains(wrong)) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].trimmed().isEmpty());
    EXPECT_FALSE(connected());
    expectPasswordHidden(wrong);

    form->edPWD->setText(login.password);
    {
        NoDialogExpected silent;
        clickConnect();
    }
    EXPECT_TRUE(connected());
    EXPECT_TRUE(showsObject("orders"));
    EXPECT_EQ(database()->Get_DbPwd(), login.password);
}

// A port typed into the server name: either the right server is reached or
// a box names the problem; never a crash, never the password.
TEST_F(TypedConnectionInput, ServerNameHoldingAPortReachesTheServerOrSaysWhy)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    auto db = scratch(ScratchDatabase::PostgreSQL);
    ASSERT_TRUE(db);
    const ServerAddress pg = TestDatabases::postgres();
    for (const QString& server : {pg.host + ":" + QString::number(pg.port), pg.host + "," + QString::number(pg.port)}) {
        SCOPED_TRACE(server.toStdString());
        fillPostgres(db->name(), server, "");
        const QStringList texts = connectAnswering(1);
        EXPECT_FALSE(connected());
        ASSERT_EQ(texts.size(), 1);
        EXPECT_FALSE(texts[0].contains("pg;pass")) << texts[0].toStdString();
        expectPasswordHidden("pg;pass=\"x\"");
    }
}

// Ports a user may type: the blanks and sign of a number are forgiven; a
// text that is no whole number only marks the box as it is typed, and what
// is no port is refused by name on Connect, without trying a connection.
TEST_F(TypedConnectionInput, PortsOfEveryShapeConnectOrAreRefusedByName)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    auto db = scratch(ScratchDatabase::PostgreSQL);
    ASSERT_TRUE(db);
    const QString port = QString::number(TestDatabases::postgres().port);
    const QString notAPort = "The port must be a number from 1 to 65535.";
    struct Case
    {
        QString port;
        QStringList boxes; // typing, then connecting
    };
    const Case cases[] = {
        {" " + port + " ", {}},
        {"+" + port, {}},
        {"0", {notAPort}},
        {"65536", {notAPort}},
        {"-" + port, {notAPort}},
        {"54a", {notAPort}},
        {"99999999999", {notAPort}},
        {port + " 1", {notAPort}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        Boxes shown;
        for (int i = 0; i < c.boxes.size(); ++i)
            shown.expect();
        fillPostgres(db->name(), QString(), c.port);
        clickConnect();
        EXPECT_EQ(shown.pending(), 0) << "an expected box did not come";
        EXPECT_EQ(shown.texts, c.boxes) << shown.texts.join(" | ").toStdString();
        EXPECT_EQ(connected(), c.boxes.isEmpty());
        EXPECT_EQ(!ProblemMark::Of(form->edDbPort).isEmpty(), !IsInteger(c.port.trimmed())) << "marked as typed";
        if (connected()) {
            EXPECT_TRUE(showsObject("orders"));
            form->RemoveDB(false);
        }
    }
}

TEST_F(TypedConnectionInput, ConnectingAgainAndRemoveThenConnectKeepTheProjectOnTheTypedDatabase)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    auto first = scratch(ScratchDatabase::PostgreSQL);
    auto second = scratch(ScratchDatabase::PostgreSQL);
    ASSERT_TRUE(first && second);
    second->exec({"CREATE TABLE other_only (id integer PRIMARY KEY)"});

    fillPostgres(first->name());
    {
        NoDialogExpected silent;
        clickConnect();
    }
    ASSERT_TRUE(connected());
    EXPECT_FALSE(showsObject("other_only"));

    // Connecting again, now to the second schema of the same database: the
    // page names a database by the database, not the schema, so it is the
    // question to connect to it again. OK replaces the project's objects.
    fillPostgres(second->name());
    const QStringList texts = connectAnswering(1);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QString("Are you sure you want to connect to the database '%1' again?")
                                        .arg(TestDatabases::postgres().database)))
        << texts[0].toStdString();
    EXPECT_TRUE(showsObject("other_only"));
    EXPECT_EQ(database()->Get_DbSchema(), second->name());

    form->RemoveDB(false);
    EXPECT_FALSE(connected());
    fillPostgres(first->name());
    {
        NoDialogExpected silent;
        clickConnect();
    }
    EXPECT_TRUE(connected());
    EXPECT_FALSE(showsObject("other_only"));
    EXPECT_EQ(database()->Get_DbSchema(), first->name());
}

// Changing the server's port on the page and choosing Synchronize compares
// with the server typed, not silently with the one connected before.
TEST_F(TypedConnectionInput, SynchronizeUsesTheServerAndPortNowOnThePage)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    auto db = scratch(ScratchDatabase::PostgreSQL);
    ASSERT_TRUE(db);
    fillPostgres(db->name());
    {
        NoDialogExpected silent;
        clickConnect();
    }
    ASSERT_TRUE(connected());

    // Nothing listens on port 1 of this machine: the comparison fails at once.
    const QString port = form->edDbPort->text();
    form->edDbPort->setText("1");
    {
        Boxes boxes;
        boxes.expect("OK");
        form->command("dxBarBtnSync")->trigger();
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_NE(boxes.texts[0], "The database has not been altered.");
        EXPECT_FALSE(boxes.texts[0].contains("pg;pass")) << boxes.texts[0].toStdString();
    }
    // The working server stays the project's.
    EXPECT_EQ(database()->Get_DbPort(), port);
    form->edDbPort->setText(port);
    Boxes boxes;
    boxes.expect("OK");
    form->command("dxBarBtnSync")->trigger();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts[0], "The database has not been altered.");
}

// Values left from another kind do not follow into the kind connected.
TEST_F(TypedConnectionInput, SwitchingKindsWithValuesFilledConnectsTheKindChosen)
{
    const QString dsn = TestDatabases::odbcSqliteDsn();
    if (dsn.isEmpty()) {
        VEXLON_MISSING("ODBC data source unset");
    }
    auto db = scratch(ScratchDatabase::SQLite);
    ASSERT_TRUE(db);
    fillMariaDb("somedb", "someone", "left;over=pw");
    form->cbDbType->setCurrentText("PostgreSQL");
    form->cbDbType->setCurrentText("ODBC");
    form->edDSN->setEditText(db->name());
    {
        NoDialogExpected silent;
        clickConnect();
    }
    ASSERT_TRUE(connected()) << ModelRoot->Get_Project()->Get_ErrorText().toStdString();
    EXPECT_TRUE(showsObject("orders"));
    EXPECT_EQ(database()->Get_DbType(), "ODBC");
    expectPasswordHidden("left;over=pw");
}
