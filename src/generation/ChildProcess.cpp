/*
 * Runs a child process to its end inside a nested event loop and passes its output on as whole
 * lines. Run keeps the process, loop and splitter on its own stack and puts pointers to them in
 * members, so that slots and Terminate can reach them while the loop turns; they are cleared
 * before Run returns. Output goes from ReadOutput through the splitter to Deliver. A second Run
 * must wait until the first has returned, since both would use the same members.
 */
#include "generation/ChildProcess.h"

#include "generation/OutputLineSplitter.h"
#include "generation/ProcessTools.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>


namespace {

// How long a killed child may take to be reaped before we stop waiting.
constexpr int KilledChildWaitMs = 5000;

} // namespace

TChildProcess::TChildProcess(QObject* parent) : QObject(parent) {}

TChildProcess::~TChildProcess()
{
    if (IsRunning()) {
        KillProcessGroup(FProcessId);
        FProcess->waitForFinished(KilledChildWaitMs);
    }
}

void TChildProcess::SetEnvironment(const QProcessEnvironment& Environment)
{
    FEnvironment = std::make_unique<QProcessEnvironment>(Environment);
}

bool TChildProcess::IsRunning() const
{
    return FProcess && FProcess->state() != QProcess::NotRunning;
}

qint64 TChildProcess::ProcessId() const
{
    return IsRunning() ? FProcessId : 0;
}

TProcessOutcome TChildProcess::Run(const QString& Program, const QStringList& Arguments, const QString& WorkingFolder,
                                   const LineSink& Sink, int TimeLimitMs)
{
    QProcess process;
    PrepareChildProcess(process, Program, Arguments, WorkingFolder);
    if (FEnvironment)
        process.setProcessEnvironment(*FEnvironment);

    QEventLoop loop;
    TOutputLineSplitter splitter;
    QTimer limit;
    limit.setSingleShot(true);

    FProcess = &process;
    FLoop = &loop;
    FSplitter = &splitter;
    FSink = Sink;
    FBusy = true;
    FCancelled = false;
    FTimedOut = false;
    FProcessId = 0;

    connect(&process, &QProcess::readyReadStandardOutput, this, &TChildProcess::ReadOutput);
    connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // QProcess does not emit finished for a program that could not be started, so this error has
    // to end the loop itself. A crash is followed by finished.
    connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    connect(&limit, &QTimer::timeout, this, [this] {
        FTimedOut = true;
        KillProcessGroup(FProcessId);
    });

    process.start();
    FProcessId = process.processId();
    // A start that failed at once leaves no event that could end the loop, so the loop is entered
    // only when a child is starting or running.
    if (process.state() != QProcess::NotRunning) {
        if (TimeLimitMs >= 0)
            limit.start(TimeLimitMs);
        loop.exec();
    }
    limit.stop();

    TProcessOutcome outcome;
    outcome.Started = process.error() != QProcess::FailedToStart;
    if (!outcome.Started) {
        outcome.StartError = process.errorString();
    } else {
        // Whatever came with the end, then the last line if it had no break.
        ReadOutput();
        const QString last = splitter.Finish();
        if (!FCancelled && !last.isEmpty())
            Deliver({last});
        outcome.Cancelled = FCancelled;
        outcome.TimedOut = FTimedOut;
        // A kill by Terminate or by the time limit can also show up as CrashExit, so those two
        // cases are taken out here.
        outcome.Crashed = process.exitStatus() == QProcess::CrashExit && !FCancelled && !FTimedOut;
        outcome.ExitCode = process.exitCode();
    }

    disconnect(&process, nullptr, this, nullptr);
    FProcess = nullptr;
    FLoop = nullptr;
    FSplitter = nullptr;
    FSink = nullptr;
    FProcessId = 0;
    FBusy = false;
    return outcome;
}

bool TChildProcess::Terminate()
{
    if (!IsRunning())
        return false;
    // Set before the kill, because waitForFinished below can emit finished, and Run reads this
    // flag once its loop has ended.
    FCancelled = true;
    if (!KillProcessGroup(FProcessId))
        return false;
    FProcess->waitForFinished(KilledChildWaitMs);
    return true;
}

void TChildProcess::ReadOutput()
{
    if (!FProcess || !FSplitter)
        return;
    const QByteArray bytes = FProcess->readAllStandardOutput();
    if (!bytes.isEmpty())
        Deliver(FSplitter->Feed(bytes));
}

void TChildProcess::Deliver(const QStringList& Lines)
{
    // A sink may let events run (the log window repaints), and output read
    // then lands here again: queue it behind the lines still being handed
    // on, so the sink sees the child's lines in the child's order.
    FPending += Lines;
    if (FDelivering)
        return;
    FDelivering = true;
    // Without a sink the loop is skipped and the queue is just emptied below.
    while (FSink && !FPending.isEmpty())
        FSink(FPending.takeFirst());
    FPending.clear();
    FDelivering = false;
}
