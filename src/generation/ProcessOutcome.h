#pragma once

#include <QString>

// How one run of an external program ended. A run succeeded only when the
// program started, was neither cancelled nor stopped for taking too long,
// did not crash and exited with code 0.
struct TProcessOutcome
{
    bool Started = false;
    QString StartError;    // the system's reason when the program did not start
    int ExitCode = 0;      // meaningful when started and not crashed
    bool Crashed = false;  // ended by a signal it did not ask for
    bool Cancelled = false;
    bool TimedOut = false;

    bool Succeeded() const { return Started && !Crashed && !Cancelled && !TimedOut && ExitCode == 0; }

    // The line a caller writes when the run failed, naming Program:
    // "Cannot start node: No such file or directory.", "node exited with
    // code 3.", "node crashed.", "node did not end within 30 s and was
    // stopped."; empty after success and after a cancel (the canceller says
    // that itself).
    QString FailureText(const QString& Program, int TimeLimitMs = 0) const;
};
