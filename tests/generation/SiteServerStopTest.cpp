// Stopping the site's server reaches only the server this program started:
// never a process that was given the server's id after the server ended.

#include "generation/SiteBrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char** environ;

namespace {

const char* const ChildRole = "VEXLON_SITE_SERVER_STOP_CHILD";

// The state letter and parent of a process; state 0 when it is gone.
void processState(qint64 pid, char& state, qint64& parent)
{
    state = 0;
    parent = 0;
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() >= 2) {
        state = fields.at(0).at(0);
        parent = fields.at(1).toLongLong();
    }
}

// A program of someone else's, in a session of its own; asks the system for
// the id Wanted first (as root the next id can be chosen) and settles for
// what it gets after a few tries.
pid_t startOtherProgram(pid_t wanted)
{
    pid_t pid = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        QFile next("/proc/sys/kernel/ns_last_pid");
        if (next.open(QIODevice::WriteOnly))
            next.write(QByteArray::number(wanted - 1));
        next.close();
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        char sleep[] = "sleep";
        char seconds[] = "600";
        char* argv[] = {sleep, seconds, nullptr};
        const int failure = posix_spawnp(&pid, "sleep", nullptr, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        if (failure != 0)
            return 0;
        if (pid == wanted || attempt == 19)
            return pid;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return pid;
}

// The program's side, in a process of its own: starts a server that ends at
// once, tells its id, and stops it when told to.
void actAsTheProgram()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    TSiteBrowser browser;
    QString error;
    if (!browser.Start("sh", {"-c", "exit 0"}, QDir::tempPath(), port, QUrl("http://localhost/"), error)) {
        std::printf("answer: failed %s\n", qPrintable(error));
        return;
    }
    std::printf("answer: %lld\n", browser.ProcessId());
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return;
    browser.StopServer();
    std::printf("answer: stopped\n");
    std::fflush(stdout);
}

// The program's next answer, past the test runner's own lines.
QByteArray readAnswer(QProcess& process)
{
    const QByteArray mark = "answer: ";
    for (;;) {
        if (!process.canReadLine() &&
            !QTest::qWaitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, 30000))
            return {};
        if (!process.canReadLine())
            return {};
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith(mark))
            return line.mid(mark.size());
    }
}

} // namespace

// The system hands an ended process's id to the next program once the
// process is reaped. This test reaps, as the system does, every process of
// the program whose parent left it (it adopts them), gives the ended
// server's id to another program where it can, and then has the program
// stop its server: the other program lives on.
TEST(SiteServerStop, StoppingTheSiteNeverKillsAProgramThatTookTheIdOfTheEndedServer)
{
    if (qEnvironmentVariableIsSet(ChildRole)) {
        actAsTheProgram();
        return;
    }
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildRole, "1");
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=SiteServerStop.StoppingTheSiteNeverKillsAProgramThatTookTheIdOfTheEndedServer"});
    ASSERT_TRUE(program.waitForStarted(30000));
    const qint64 server = readAnswer(program).toLongLong();
    ASSERT_GT(server, 0) << "the program's own answer";

    char state = 0;
    qint64 parent = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        processState(server, state, parent);
        return state == 0 || state == 'Z';
    }, 30000)) << "the server ends at once";
    if (state == 'Z' && parent == ::getpid())
        ::waitpid(pid_t(server), nullptr, 0);
    const pid_t other = startOtherProgram(pid_t(server));
    ASSERT_GT(other, 0);

    program.write("stop\n");
    EXPECT_EQ(readAnswer(program), "stopped");
    program.waitForFinished(30000);
    processState(other, state, parent);
    EXPECT_NE(state, 0) << "the other program runs on" << (other == server ? " (it had the server's id)" : "");
    EXPECT_NE(state, 'Z') << "the other program runs on";

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}
