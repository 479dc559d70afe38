/*
 * Holds what the program's tools share: how a child is set up, how it is killed with its
 * descendants, and a blocking run that captures its output. The setup and the kill belong
 * together, since killing by group works only because the child starts a session of its own.
 */
#include "generation/ProcessTools.h"

#include "platform/HourglassCursor.h"

#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

void PrepareChildProcess(QProcess& Process, const QString& Program, const QStringList& Arguments,
                         const QString& Folder)
{
    Process.setProgram(Program);
    Process.setArguments(Arguments);
    if (!Folder.isEmpty())
        Process.setWorkingDirectory(Folder);
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child between fork and exec; the new session makes its process id the group id
    // as well.
    Process.setChildProcessModifier([] { ::setsid(); });
}

bool KillProcessGroup(qint64 Pid)
{
    // An id of 0 would make kill signal the program's own process group.
    if (Pid <= 0)
        return false;
    // The child leads its own group (setsid); right after the fork it may not
    // have made it yet, then the child alone is hit.
    if (::kill(-pid_t(Pid), SIGKILL) == 0)
        return true;
    return ::kill(pid_t(Pid), SIGKILL) == 0;
}

TProcessOutcome RunCommandCaptured(const QString& Program, const QStringList& Arguments, const QString& Directory,
                                   int TimeLimitMs, QString& Output)
{
    HourglassCursor hourglass;
    Output.clear();
    QProcess process;
    PrepareChildProcess(process, Program, Arguments, Directory);

    TProcessOutcome outcome;
    process.start();
    if (!process.waitForStarted(-1)) {
        outcome.StartError = process.errorString();
        return outcome;
    }
    outcome.Started = true;
    if (!process.waitForFinished(TimeLimitMs)) {
        outcome.TimedOut = true;
        KillProcessGroup(process.processId());
        // Gives the killed child up to 5 s to be collected, so its last output can be read below.
        process.waitForFinished(5000);
    }
    Output = QString::fromUtf8(process.readAllStandardOutput());
    // The kill after a timeout also ends the child by a signal, which must not be reported as a
    // crash.
    outcome.Crashed = process.exitStatus() == QProcess::CrashExit && !outcome.TimedOut;
    outcome.ExitCode = process.exitCode();
    return outcome;
}

qint64 VersionNumber(const QString& S)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?:\\.(\\d+)(?:\\.(\\d+)(?:\\.(\\d+))?)?)?"));
    const QRegularExpressionMatch match = pattern.match(S);
    if (!match.hasMatch())
        return 0;
    // A group that did not match yields the empty text, which converts to 0: "8.2" gives 800000000
    // + 2000000 = 802000000.
    const auto part = [&match](int group) { return match.captured(group).toLongLong(); };
    return part(1) * 100000000LL + part(2) * 1000000LL + part(3) * 10000LL + part(4);
}
