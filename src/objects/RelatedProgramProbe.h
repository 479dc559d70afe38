#pragma once

#include <QString>

#include <functional>

// Answers whether the related reporting program has a project file open, so
// that nobody writes a file the program would save over. A running process
// counts when its name is the program's (any case, ".exe" optional) and it
// holds the file open or names it on its command line. Tests replace the
// probe; the default looks at the system's process table.
class RelatedProgramProbe
{
public:
    using Probe = std::function<bool(const QString& programName, const QString& filePath)>;

    static bool IsFileOpen(const QString& programName, const QString& filePath);
    // An empty probe restores the default one.
    static void SetProbe(Probe probe);

    // The default probe over a process table laid out as /proc is.
    static bool ScanProcesses(const QString& programName, const QString& filePath,
                              const QString& procRoot = QStringLiteral("/proc"));
    // A process or file name matches the program's, ignoring case and ".exe".
    static bool IsProgramName(const QString& processName, const QString& programName);
};
