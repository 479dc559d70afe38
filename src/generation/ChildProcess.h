#pragma once

#include "generation/ProcessOutcome.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QEventLoop;
class QProcess;
class QTimer;

// One external program run at a time, started hidden from an argument list
// (never through a shell), in a process group of its own so that ending it
// ends everything it started. Standard output and error come on one channel;
// standard input is closed.
//
// Run waits for the child in a local event loop on the calling (UI) thread,
// so windows repaint and buttons work meanwhile; this is what lets the log
// window's Cancel reach Terminate during the wait.
class TChildProcess : public QObject
{
    Q_OBJECT
public:
    using LineSink = std::function<void(const QString& line)>;

    explicit TChildProcess(QObject* parent = nullptr);
    ~TChildProcess() override;   // a child still running is killed with its group

    // The environment of the children; unset: the program's own.
    void SetEnvironment(const QProcessEnvironment& Environment);

    // Starts Program with Arguments in WorkingFolder (empty: the current
    // folder) and returns when it has ended. Every complete output line goes
    // to Sink (may be empty: the output is read and dropped) in order; a last
    // line without a line break is handed on when the child ends, but not
    // after a cancel. With TimeLimitMs >= 0 a child still running after that
    // long is killed with its group and the outcome says TimedOut.
    TProcessOutcome Run(const QString& Program, const QStringList& Arguments, const QString& WorkingFolder,
                        const LineSink& Sink, int TimeLimitMs = -1);

    // True while Run is under way (also in the moments before the child has
    // started and after it has ended).
    bool IsBusy() const { return FBusy; }
    // True while a child process exists.
    bool IsRunning() const;
    // The running child's process id; 0 when none runs.
    qint64 ProcessId() const;

    // Kills the child's whole process group and waits (bounded) for the child
    // to end. True when the kill could be sent; the running Run then returns
    // marked Cancelled, without waiting for grandchildren that still hold the
    // output pipe.
    bool Terminate();

private:
    void ReadOutput();
    void Deliver(const QStringList& Lines);

    std::unique_ptr<QProcessEnvironment> FEnvironment;
    QProcess* FProcess = nullptr;
    QEventLoop* FLoop = nullptr;
    class TOutputLineSplitter* FSplitter = nullptr;
    LineSink FSink;
    QStringList FPending;
    bool FDelivering = false;
    qint64 FProcessId = 0;
    bool FBusy = false;
    bool FCancelled = false;
    bool FTimedOut = false;
};
