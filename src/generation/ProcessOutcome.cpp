/*
 * Words a run's outcome as one log line; the order of the tests decides which cause is named, and
 * the limit is cut to whole seconds, 2500 ms reading "2 s".
 */
#include "generation/ProcessOutcome.h"

QString TProcessOutcome::FailureText(const QString& Program, int TimeLimitMs) const
{
    if (!Started)
        return QStringLiteral("Cannot start %1: %2.").arg(Program, StartError);
    if (Cancelled)
        return QString();
    if (TimedOut)
        return QStringLiteral("%1 did not end within %2 s and was stopped.").arg(Program).arg(TimeLimitMs / 1000);
    if (Crashed)
        return QStringLiteral("%1 crashed.").arg(Program);
    if (ExitCode != 0)
        return QStringLiteral("%1 exited with code %2.").arg(Program).arg(ExitCode);
    return QString();
}
