#pragma once

#include "generation/ProcessOutcome.h"

#include <QString>
#include <QStringList>

class QProcess;

// The time "dotnet --info" may take before it is stopped.
constexpr int DotNetInfoTimeLimitMs = 30000;

// Runs Program with Arguments hidden in Directory (empty: the current
// folder), blocking the calling thread under the hourglass cursor, and
// returns in Output the whole output, standard output and error mixed as the
// child wrote them (UTF-8). A child still running after TimeLimitMs is killed
// with its whole process group; Output then holds what it wrote until then
// and the outcome says TimedOut. When the program cannot be started Output is
// empty and the outcome says why.
TProcessOutcome RunCommandCaptured(const QString& Program, const QStringList& Arguments, const QString& Directory,
                                   int TimeLimitMs, QString& Output);

// The version at the start of S ("a", "a.b", "a.b.c" or "a.b.c.d", any
// suffix after it ignored) as one comparable number
// a * 10^8 + b * 10^6 + c * 10^4 + d, missing parts counting 0; 0 when S does
// not start with a digit. 64-bit, so years as major versions fit
// ("2018.1.0.5" gives 201801000005).
qint64 VersionNumber(const QString& S);

// Prepares Process to run Program with Arguments in Folder (empty: the
// current folder) the way every tool of the program runs: output and error
// on one channel, standard input closed, a process group of its own.
void PrepareChildProcess(QProcess& Process, const QString& Program, const QStringList& Arguments,
                         const QString& Folder);
// Kills the process group Pid leads (or, before it leads one, the process
// alone); true when the signal could be sent.
bool KillProcessGroup(qint64 Pid);
