// The external process runner: real children (printf, python3) started from
// argument lists, their output cut into whole lines, their outcome reported,
// and Cancel ending the whole process tree at once.

#include "generation/ChildProcess.h"
#include "generation/OutputLineSplitter.h"
#include "generation/ProcessRunner.h"
#include "generation/ProcessTools.h"
#include "generation/ProgressForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct ChildCase
{
    const char* what;
    QStringList command;   // program, then its arguments
    QStringList lines;
};

QString Python(const char* code)
{
    return QString::fromUtf8(code);
}

// Splits the list into program and arguments and collects the lines through a sink. The sink
// refers to a local variable, which is fine because Run returns only when the child is done. The
// outcome is copied out only if asked for.
QStringList RunForLines(const QStringList& command, TProcessOutcome* outcome = nullptr)
{
    TChildProcess child;
    QStringList lines;
    const TProcessOutcome result =
        child.Run(command.first(), command.mid(1), QString(), [&lines](const QString& line) { lines << line; });
    if (outcome)
        *outcome = result;
    return lines;
}

// A process is gone once it has no /proc entry or is only waiting to be reaped.
bool ProcessGone(qint64 pid)
{
    // Opening fails when the process has no entry any more, which counts as gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself contain blanks or brackets, so the
    // last ")" is the reliable place to count from. In "123 (sleep) Z 1" it is at 10, and the
    // state letter is two further on, at 12. Z marks a process that has ended but was not yet
    // reaped.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

bool WaitUntilGone(qint64 pid, int boundMs)
{
    // Polls with events running instead of checking once, since a killed process can take a moment
    // to disappear.
    return QTest::qWaitFor([pid] { return ProcessGone(pid); }, boundMs);
}

// The smallest host for the runner: a bare widget, so that no main window is needed.
class RunnerHost : public QWidget, public ProcessRunner
{
};

} // namespace

TEST(OutputLineSplitterTest, LinesEndAtEveryKindOfBreakWhateverTheReadsCut)
{
    struct Case
    {
        const char* what;
        std::vector<QByteArray> pieces;
        QStringList lines;
        // What Finish returns: the text after the last completed line, or nothing.
        QString last;
    };
    // A CR at the end of a read cannot be judged yet, because an LF may open the next one. So
    // "a\r" gives no line until Finish, and "a\r" followed by "\nb\n" gives "a" and "b" without an
    // empty line between. Bytes are joined before decoding, which keeps a letter cut in two
    // intact.
    const Case cases[] = {
        {"CR LF, lone CR and lone LF in one read", {"a\r\nb\rc\nd"}, {"a", "b", "c"}, "d"},
        {"a 300-byte line in two reads", {QByteArray(150, 'x'), QByteArray(150, 'y') + "\n"},
         {QString(150, 'x') + QString(150, 'y')}, ""},
        {"an accented letter split between reads", {"caf\xc3", "\xa9\n"}, {QString::fromUtf8("caf\xc3\xa9")}, ""},
        {"CR LF split between reads ends one line", {"a\r", "\nb\n"}, {"a", "b"}, ""},
        {"an empty line between two breaks", {"a\n\nb\n"}, {"a", "", "b"}, ""},
        {"a last CR ends its line", {"a\r"}, {}, "a"},
    };
    for (const Case& c : cases) {
        // A new splitter for each case, as it carries unfinished text from one read to the next.
        TOutputLineSplitter splitter;
        QStringList lines;
        for (const QByteArray& piece : c.pieces)
            lines << splitter.Feed(piece);
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(splitter.Finish(), c.last) << c.what;
    }
}

TEST(ProcessRunnerTest, ChildOutputArrivesAsWholeLines)
{
    // The pauses between writes make it likely that the parts arrive in separate reads. The
    // explicit flushes matter too: Python buffers output that goes to a pipe, and "err" could
    // otherwise overtake "out".
    const ChildCase cases[] = {
        {"breaks of every kind in one write, a last line without one",
         {"printf", "a\\r\\nb\\rc\\nd"},
         {"a", "b", "c", "d"}},
        {"a 300-byte line written in two parts",
         {"python3", "-c",
          Python("import os, time\nos.write(1, b'x' * 150)\ntime.sleep(0.05)\nos.write(1, b'y' * 150 + b'\\n')")},
         {QString(150, 'x') + QString(150, 'y')}},
        {"an accented letter split between two writes",
         {"python3", "-c", Python("import os, time\nos.write(1, b'\\xc3')\ntime.sleep(0.05)\nos.write(1, b'\\xa9\\n')")},
         {QString::fromUtf8("\xc3\xa9")}},
        {"standard error comes on the same channel, in order",
         {"python3", "-c",
          Python("import sys\nprint('out', flush=True)\nprint('err', file=sys.stderr, flush=True)\nprint('out2')")},
         {"out", "err", "out2"}},
    };
    for (const ChildCase& c : cases) {
        TProcessOutcome outcome;
        EXPECT_EQ(RunForLines(c.command, &outcome), c.lines) << c.what;
        EXPECT_TRUE(outcome.Succeeded()) << c.what;
    }
}

TEST(ProcessRunnerTest, ExitCodesCrashesAndMissingProgramsAreReported)
{
    TProcessOutcome outcome;
    RunForLines({"python3", "-c", "import sys; sys.exit(3)"}, &outcome);
    EXPECT_TRUE(outcome.Started);
    EXPECT_EQ(outcome.ExitCode, 3);
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_EQ(outcome.FailureText("python3"), "python3 exited with code 3.");

    // The child ends itself by a signal, which has to be told apart from an ordinary exit with a
    // code.
    RunForLines({"python3", "-c", "import os, signal; os.kill(os.getpid(), signal.SIGSEGV)"}, &outcome);
    EXPECT_TRUE(outcome.Crashed);
    EXPECT_EQ(outcome.FailureText("python3"), "python3 crashed.");

    RunForLines({"/no/such/program"}, &outcome);
    EXPECT_FALSE(outcome.Started);
    // Only the beginning and the final full stop are fixed; the reason between them comes from the
    // system.
    EXPECT_TRUE(outcome.FailureText("/no/such/program").startsWith("Cannot start /no/such/program: "))
        << outcome.FailureText("/no/such/program").toStdString();
    EXPECT_TRUE(outcome.FailureText("/no/such/program").endsWith("."));
}

TEST(ProcessRunnerTest, ArgumentsReachTheChildAsTheyAreNeverThroughAShell)
{
    // A shell would cut this at the semicolon, run id and strip the quotes. Coming back unchanged
    // proves that none was involved.
    const QString tricky = QStringLiteral("a b; echo injected $(id) \"q\" 'x' |&");
    EXPECT_EQ(RunForLines({"printf", "%s\\n", tricky}), QStringList{tricky});
}

TEST(ProcessRunnerTest, AGrandchildHoldingTheOutputDoesNotKeepTheWaitGoing)
{
    // The child leaves a grandchild behind that keeps the pipe open for 30 s.
    QElapsedTimer timer;
    timer.start();
    TProcessOutcome outcome;
    const QStringList lines =
        RunForLines({"python3", "-c",
                     Python("import subprocess, sys\n"
                            "p = subprocess.Popen(['sleep', '30'])\n"
                            "print(p.pid, flush=True)")},
                    &outcome);
    EXPECT_TRUE(outcome.Succeeded());
    // The grandchild sleeps for 30 s, so a wait that lasted until the pipe closed would go well
    // past this limit.
    EXPECT_LT(timer.elapsed(), 10000);
    ASSERT_EQ(lines.size(), 1);
    KillProcessGroup(lines.first().toLongLong());
}

TEST(ProcessRunnerTest, CancelEndsTheChildAndItsGrandchildAndTheWaitReturnsAtOnce)
{
    RunnerHost host;
    TProgressForm* form = host.ShowProgressForm();
    qint64 grandchild = 0;
    host.ExecuteCommand = {"python3", "-c",
                           Python("import subprocess, time\n"
                                  "p = subprocess.Popen(['sleep', '60'])\n"
                                  "print(p.pid, flush=True)\n"
                                  "p.wait()")};
    // Cancel once the grandchild is known to run, as a user would.
    QObject::connect(form->Memo1, &QTextEdit::textChanged, form, [&] {
        // Later changes of the log, such as the cancel message, must not read the number again or
        // click a second time.
        if (grandchild)
            return;
        grandchild = form->Memo1->document()->firstBlock().text().toLongLong();
        // Posted rather than called, so that the log has finished writing the line before the
        // cancel starts.
        QTimer::singleShot(0, form->btnCancel, &QPushButton::click);
    });
    QElapsedTimer timer;
    timer.start();
    const TProcessOutcome outcome = host.ExecuteThreadAndWait();
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_TRUE(outcome.FailureText("python3").isEmpty()) << "the canceller says so itself";
    // Still 0 would mean the child's line never reached the log and nothing was there to be
    // killed.
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(WaitUntilGone(grandchild, 5000)) << "grandchild " << grandchild << " still runs";
    EXPECT_FALSE(host.ExecuteThread->IsBusy());
}

TEST(ProcessRunnerTest, WithoutALogWindowTheChildRunsToItsEndAndItsOutputIsDropped)
{
    RunnerHost host;
    ASSERT_FALSE(host.ProgressForm);
    // The process id keeps test runs that happen side by side from sharing a marker; a leftover
    // from earlier is removed next.
    const QString marker = QDir::tempPath() + QStringLiteral("/vexlon-runner-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(marker);
    // The output is larger than the usual Linux pipe buffer of 64 KB. If nobody read it, the child
    // would hang in print and never create the marker, so dropped output still has to be drained.
    host.ExecuteCommand = {"python3", "-c", QStringLiteral("print('x' * 100000)\nopen('%1', 'w').write('done')").arg(marker)};
    const TProcessOutcome outcome = host.ExecuteThreadAndWait();
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_TRUE(QFile::exists(marker));
    QFile::remove(marker);
}

TEST(ProcessRunnerTest, TheLogWindowReceivesTheChildsLinesAsNormalLines)
{
    RunnerHost host;
    TProgressForm* form = host.ShowProgressForm();
    // printf turns "%%" into one percent sign and \033 into the escape character. The first line
    // therefore sets the bar to 50 and leaves "one.cs" as text. The second is shown as an error
    // although the program exits with 0: the two results are independent.
    host.ExecuteCommand = {"printf", "\\033[32m50%%\\033[0m one.cs\\nTypeError: boom\\nlast"};
    const TProcessOutcome outcome = host.ExecuteThreadAndWait();
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(form->Memo1->toPlainText(), "one.cs\nTypeError: boom\nlast\n");
    EXPECT_EQ(form->ProgressBar1->value(), 50);
    EXPECT_TRUE(form->HasError);
    EXPECT_TRUE(form->ConsoleMessage.isEmpty());
}

TEST(ProcessRunnerTest, ASinkThatLetsEventsRunBetweenLinesStillGetsEveryLineInOrder)
{
    // The log window repaints between lines, and more output can arrive then.
    TChildProcess child;
    QStringList lines;
    const TProcessOutcome outcome = child.Run(
        "python3", {"-c", "import sys\nfor i in range(3000):\n    print(i, flush=True)"}, QString(),
        [&lines](const QString& line) {
            lines << line;
            // Lets further output arrive while a line is still being handled. A reader that passed
            // it on at once from inside this call would deliver lines out of order.
            QCoreApplication::processEvents();
        });
    ASSERT_TRUE(outcome.Succeeded());
    ASSERT_EQ(lines.size(), 3000);
    for (int i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines.at(i), QString::number(i)) << "line " << i;
}

TEST(ProcessRunnerTest, CapturedCommandsReturnTheWholeOutputAndStopAtTheirTimeLimit)
{
    QString output;
    TProcessOutcome outcome =
        RunCommandCaptured("python3", {"-c", "import sys\nprint('Version: 8.0.100')\nprint('e', file=sys.stderr)"}, QString(),
                           DotNetInfoTimeLimitMs, output);
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(output, "Version: 8.0.100\ne\n");

    QElapsedTimer timer;
    timer.start();
    // exec puts sleep in the place of the shell, so the time limit meets a single process. What
    // was printed before the limit must not be lost.
    outcome = RunCommandCaptured("sh", {"-c", "echo started; exec sleep 60"}, QString(), 2000, output);
    EXPECT_TRUE(outcome.TimedOut);
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_EQ(output, "started\n");
    EXPECT_LT(timer.elapsed(), 10000);

    outcome = RunCommandCaptured("/no/such/dotnet", {"--info"}, QString(), 1000, output);
    EXPECT_FALSE(outcome.Started);
    // The variable still held "started\n" from the call before, so it must be cleared even when
    // nothing starts.
    EXPECT_TRUE(output.isEmpty());
}

TEST(ProcessRunnerTest, VersionNumbersCompareAsTheirParts)
{
    const std::pair<const char*, qint64> cases[] = {
        {"2.0.3", 200030000},      {"2.1", 201000000},         {"18.1.0.7", 1801000007},
        {"x", 0},                  {"", 0},                     {"2.0.3-beta", 200030000},
        {"2018.1.0.5", 201801000005}, {"22.0", 2200000000},   {" 2.0", 0},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(VersionNumber(text), number) << text;
    EXPECT_LT(VersionNumber("2.0.2"), VersionNumber("2.0.3"));
}

TEST(ProcessRunnerTest, ANewRunFreesTheLastLogWindowAndShowsItsOwn)
{
    RunnerHost host;
    // A QPointer turns null when its object is destroyed, which is how the test sees that the old
    // window is gone.
    QPointer<TProgressForm> first = host.ShowProgressForm();
    // Puts the first window into the error state, so that a clean second one proves nothing was
    // carried over.
    first->AddMessageToConsole("Error: x", ftNormal);
    TProgressForm* second = host.ShowProgressForm();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(host.ProgressForm, second);
    EXPECT_EQ(second->windowTitle(), "Generating Scripts...");
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(second->isModal());
    EXPECT_FALSE(second->HasError);
    host.FreeProgressForm();
    EXPECT_FALSE(host.ProgressForm);
    host.WriteToLog("nowhere to go", ftError);   // no window: dropped
}
