// Work that waits on a database server runs behind the wait window: Cancel
// gives the window back at once, leaves the project as it was and says
// nothing, and a result that comes after Cancel is dropped.

#include "app/Globals.h"
#include "app/MainForm.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTables.h"
#include "platform/BackgroundWait.h"
#include "platform/DropDownComboBox.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"
#include "support/WaitWindowWatcher.h"
#include "workspace/BackgroundSchemaSource.h"
#include "workspace/DatabaseWait.h"
#include "workspace/dmUniDac.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Clicks Cancel of the wait window as soon as it shows; fails the test when
// none shows within the bound.
class WaitCanceller
{
public:
    // The callback runs while the command under test is still waiting, so the object has to exist
    // before the command starts; a canceller built after the click would find nothing left to
    // cancel.
    explicit WaitCanceller(int boundMs = 10000)
        : m_watcher(
              [this](TWaitWindow* wait) {
                  // The label is read before the click, because the wait window need not outlive
                  // the press on Cancel.
                  m_text = wait->findChild<QLabel*>()->text();
                  QTest::mouseClick(wait->cancelButton(), Qt::LeftButton);
              },
              boundMs)
    {
    }
    QString text() const { return m_text; }
    bool cancelled() const { return m_watcher.acted(); }
    // Since the click on Cancel.
    qint64 sinceCancelMs() const { return m_watcher.sinceActionMs(); }

private:
    // Declared before m_watcher, whose callback writes here: members are built in order and
    // destroyed in reverse, so the string exists as long as the watcher can call back.
    QString m_text;
    WaitWindowWatcher m_watcher;
};

// A server that takes every connection and never says a word.
class SilentServer
{
public:
    // Port 0 lets the system pick a free port, which port() then reports. A client's TCP connect
    // succeeds, and the client then waits for a reply that is not sent.
    SilentServer() { m_server.listen(QHostAddress::LocalHost, 0); }
    QString port() const { return QString::number(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

// Passes a PostgreSQL connection through until the login is done, then
// stops answering: the server went quiet after the login.
class StallingProxy : public QObject
{
public:
    // The relaying is done in signal handlers on the thread that owns the proxy, so bytes move
    // only while that thread's event loop runs, also during the wait for the server.
    explicit StallingProxy(int serverPort) : m_serverPort(serverPort)
    {
        m_listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            // Takes what is pending until the queue is empty, so connections that arrive together
            // each get a relay of their own.
            while (QTcpSocket* client = m_listener.nextPendingConnection())
                relay(client);
        });
    }
    QString port() const { return QString::number(m_listener.serverPort()); }

private:
    // Ownership follows the Qt parents: the listener owns the client socket and the client owns
    // the server socket, so both go with the proxy. The handlers use the client as context and end
    // with it.
    void relay(QTcpSocket* client)
    {
        auto* server = new QTcpSocket(client);
        // One flag per connection, shared by both handlers. They capture the pointer by value, so
        // the flag lives on after relay() has returned.
        auto stalled = std::make_shared<bool>(false);
        // The connect completes later, in the event loop. What the client sends before that is
        // buffered by the socket and goes out once the connection stands.
        server->connectToHost(QHostAddress::LocalHost, quint16(m_serverPort));
        QObject::connect(client, &QTcpSocket::readyRead, client, [client, server, stalled] {
            // Only the first byte of a chunk is looked at. In the PostgreSQL protocol 'Q' is a
            // simple query and 'P' a Parse, while a password message begins with a small 'p' and
            // the start-up message with its length, so the login passes.
            const QByteArray data = client->readAll();
            // The first query after the start-up and login messages.
            if (!data.isEmpty() && (data[0] == 'Q' || data[0] == 'P'))
                *stalled = true;
            // The flag is set before this test, so the query that trips it is itself held back.
            // The sockets stay open, and the client sees silence instead of a lost connection.
            if (!*stalled)
                server->write(data);
        });
        QObject::connect(server, &QTcpSocket::readyRead, client, [client, server, stalled] {
            const QByteArray data = server->readAll();
            // Answers to earlier messages that arrive after the stall are read and dropped too, so
            // the client gets nothing more at all.
            if (!*stalled)
                client->write(data);
        });
    }

    QTcpServer m_listener;
    int m_serverPort;
};

// A schema source whose reads wait until the test lets them go, then find
// one table: the result of a read the user gave up on comes late.
struct HeldSource : TSchemaSource
{
    // Shared between the test and the source, because a read that the user gave up on can still be
    // blocked here after the command has returned.
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        bool ended = false;
        void release()
        {
            // The flag changes under the mutex, so a reader cannot find it false and then miss the
            // notification before it starts to wait.
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
            opened.notify_all();
        }
    };
    explicit HeldSource(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}

    // Blocks the calling thread until release(), then reports success with one table. Success
    // matters: a failed read would leave the model empty anyway and prove nothing about dropping
    // the result.
    bool readSchema(const TSchemaConnection&, TSchemaInfo& schema, QString&) override
    {
        std::unique_lock<std::mutex> lock(m_gate->mutex);
        // The predicate guards against spurious wake-ups, and a read that starts after release()
        // goes straight through.
        m_gate->opened.wait(lock, [this] { return m_gate->open; });
        TSchemaObject table;
        table.name = "late";
        table.type = "TABLE";
        schema.objects << table;
        // Set last, when the schema is already filled, so the test can tell that the late result
        // is complete.
        m_gate->ended = true;
        return true;
    }
    // Held by the same gate, so the read is blocked whether a connect asks for the full schema or
    // for the names only.
    bool readObjectNames(const TSchemaConnection& c, TSchemaInfo& schema, QString& error) override
    {
        return readSchema(c, schema, error);
    }
    bool readObject(const TSchemaConnection&, const QString&, TSchemaObject&, QString&) override { return false; }
    bool readQuery(const TSchemaConnection&, const QString&, TSchemaObject&, QString&) override { return false; }
    bool listDatabases(const TSchemaConnection&, QStringList&, QString&) override { return false; }

    std::shared_ptr<Gate> m_gate;
};

// Fixture for commands started from the main form's Database page. A test calls makeForm(), fills
// in the page, puts a WaitCanceller in place and triggers the command, which returns once the wait
// is cancelled; expectWindowBack() then checks the form. The form, the model and the names are
// globals or tied to them, so TearDown has to put them back for the next test.
class DatabaseWaitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A data module that exists already is used as it is. Only one made here is kept in
        // m_dataModule, and only that one is taken down again.
        if (!dmUniDac) {
            m_dataModule = std::make_unique<TdmUniDac>();
            dmUniDac = m_dataModule.get();
        }
    }

    // Called by the tests and not by SetUp, so that a test can install its model factory before
    // the form is built.
    void makeForm()
    {
        form = std::make_unique<TMainForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->PageControl2->setCurrentWidget(form->TabDatabase);
    }

    void TearDown() override
    {
        // An open project is cleared while the form still exists, since the clearing is a method
        // of the form.
        if (ModelRoot && !ProjectName.isEmpty())
            form->ClearProj(true);
        form.reset();
        // An empty factory replaces the one a test may have set, which would otherwise hand its
        // held source to later forms.
        TMainForm::setModelFactory({});
        ProjectName.clear();
        DatabaseName.clear();
        ModelProject.reset();
        if (m_dataModule) {
            // The global is cleared before its object is destroyed, so it does not point at a dead
            // module.
            dmUniDac = nullptr;
            m_dataModule.reset();
        }
    }

    // The address matches the loopback listeners of this file. User and password are placeholders,
    // so a test that needs a real login has to overwrite them after this call.
    void fillServer(const QString& kind, const QString& port, const QString& database = "waitdb")
    {
        form->cbDbType->setCurrentText(kind);
        form->cbDbServer->setEditText("127.0.0.1");
        form->edDbPort->setText(port);
        form->edUID->setText("nobody");
        form->edPWD->setText("W4it-pw");
        form->cbDbName->setEditText(database);
    }

    // Call it straight after the command returns: the time is measured from the click on Cancel up
    // to this check, so work in between would count against the 1000 ms.
    void expectWindowBack(const WaitCanceller& canceller)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(canceller.cancelled());
        EXPECT_LT(canceller.sinceCancelMs(), 1000) << "Cancel gives the window back at once";
        EXPECT_EQ(canceller.text(), "Connecting to database, please wait...");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(form->BtnConnect->isEnabled());
    }

    std::unique_ptr<TMainForm> form;

private:
    std::unique_ptr<TdmUniDac> m_dataModule;
};

} // namespace

TEST_F(DatabaseWaitTest, CancellingAConnectToAServerThatNeverAnswersGivesTheWindowBackAndConnectsNothing)
{
    makeForm();
    SilentServer server; // the login timeout (15 s) is far off
    for (const char* kind : {"PostgreSQL", "MySQL"}) {
        SCOPED_TRACE(kind);
        fillServer(kind, server.port());
        const NoDialogExpected silent; // a cancel is no failure to report
        // Has to stand before the click below, which returns only when the connect is over.
        // Without a cancel, that would take until the login timeout.
        const WaitCanceller canceller;
        QTest::mouseClick(form->BtnConnect, Qt::LeftButton);
        expectWindowBack(canceller);
        EXPECT_EQ(ModelRoot->Get_DatabaseCount(), 0);
        EXPECT_EQ(DatabaseName, "");
        EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
        EXPECT_EQ(form->statusPanel(3)->text(), "");
    }
}

TEST_F(DatabaseWaitTest, ALateResultOfACancelledConnectIsDropped)
{
    auto gate = std::make_shared<HeldSource::Gate>();
    // The factory and the source it makes hold the gate by value, so each keeps it alive. It must
    // be set before makeForm().
    TMainForm::setModelFactory([gate] {
        return CreateCoKWD(TBackgroundSchemaSource::factory([gate] { return std::make_unique<HeldSource>(gate); }));
    });
    makeForm();
    // No server is needed on this port: HeldSource ignores the connection it is given.
    fillServer("PostgreSQL", "5432");
    {
        const NoDialogExpected silent;
        const WaitCanceller canceller;
        QTest::mouseClick(form->BtnConnect, Qt::LeftButton);
        expectWindowBack(canceller);
    }
    // The cancel has been checked by now, so the read ends only after the command has given up on
    // it.
    gate->release();
    QTRY_VERIFY_WITH_TIMEOUT(gate->ended, 5000);
    // Handles what the finished read may have posted to this thread; without it the checks below
    // could pass simply because the result had not been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(ModelRoot->Get_DatabaseCount(), 0) << "the late schema changed nothing";
    EXPECT_FALSE(ModelRoot->Get_Project()->Get_Database());
}

TEST_F(DatabaseWaitTest, CancellingASynchronisationWithAServerThatStallsAfterTheLoginKeepsTheProject)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    makeForm();
    fillServer("PostgreSQL", QString::number(pg.port), pg.database);
    // After fillServer(), which has just written its placeholder user and password.
    form->edUID->setText(pg.user);
    form->edPWD->setText(pg.password);
    QTest::mouseClick(form->BtnConnect, Qt::LeftButton);
    ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1);
    // The state before the cancelled comparison, taken from a real connect that nothing
    // interrupts.
    const _KWDDatabasePtr database = ModelRoot->Get_Project()->Get_Database();
    const int tables = database->Get_Tables()->Get_Count();
    const QString connectionString = database->Get_DbConnStr();

    StallingProxy proxy(pg.port);
    // Only the port on the page changes, so the synchronisation reaches the same server through
    // the proxy. The stored port must still be the server's own afterwards.
    form->edDbPort->setText(proxy.port());
    {
        const NoDialogExpected silent;
        const WaitCanceller canceller;
        form->command("dxBarBtnSync")->trigger();
        expectWindowBack(canceller);
    }
    EXPECT_EQ(ModelRoot->Get_DatabaseCount(), 1);
    EXPECT_EQ(ModelRoot->Get_Project()->Get_Database()->Get_Tables()->Get_Count(), tables);
    EXPECT_EQ(ModelRoot->Get_Project()->Get_Database()->Get_DbConnStr(), connectionString)
        << "the page's values are not kept after a cancelled comparison";
    EXPECT_EQ(ModelRoot->Get_Project()->Get_Database()->Get_DbPort(), QString::number(pg.port));
    EXPECT_TRUE(form->command("dxBarBtnSync")->isEnabled());
}

TEST_F(DatabaseWaitTest, ACancelledReadEndsEveryLaterReadOfTheSameCommand)
{
    makeForm();
    int ran = 0;
    {
        // Stands for one user command. The run() calls are static, yet the cancel is remembered
        // for as long as this object lives.
        const DatabaseWait command;
        const WaitCanceller canceller;
        auto gate = std::make_shared<HeldSource::Gate>();
        // The gate is captured by value because the work goes on waiting after run() has returned
        // false.
        EXPECT_FALSE(DatabaseWait::run([gate] {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
        }));
        // Lets the abandoned work finish, so that no thread stays blocked on the gate.
        gate->release();
        EXPECT_TRUE(command.cancelled());
        EXPECT_FALSE(DatabaseWait::run([&ran] { ++ran; })) << "no second wait after the user gave up";
    }
    // The command's scope has ended and its cancel with it. This is the first time the counter
    // moves: 1 shows both that the refused run above did not execute its work and that this one
    // did.
    EXPECT_TRUE(DatabaseWait::run([&ran] { ++ran; })) << "the next command reads again";
    EXPECT_EQ(ran, 1);
}
