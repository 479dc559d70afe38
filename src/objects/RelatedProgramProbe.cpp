/*
 * Finds out whether a named program has a file open by walking a process table laid out as folders
 * of files. IsFileOpen hands the question to an installed probe, or to ScanProcesses while none is
 * set. The scan filters processes by name first, then looks at the command line, and reads the
 * open descriptors only when that gives no match.
 */
#include "objects/RelatedProgramProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

namespace {

RelatedProgramProbe::Probe& currentProbe()
{
    static RelatedProgramProbe::Probe probe;
    return probe;
}

QStringList commandLineOf(const QString& processFolder)
{
    QFile file(processFolder + QStringLiteral("/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    // The arguments are separated by NUL bytes, and the piece after a closing NUL is empty, so
    // empty pieces are dropped.
    for (const QByteArray& argument : file.readAll().split('\0'))
        if (!argument.isEmpty())
            arguments << QString::fromLocal8Bit(argument);
    return arguments;
}

QString processNameOf(const QString& processFolder, const QStringList& arguments)
{
    // comm is cut at 15 characters; the first argument keeps the whole name.
    if (!arguments.isEmpty())
        return QFileInfo(arguments.first()).fileName();
    QFile comm(processFolder + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

bool holdsOpen(const QString& processFolder, const QString& canonicalFile)
{
    const QDir fds(processFolder + QStringLiteral("/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == canonicalFile)
            return true;
    return false;
}

bool namesFile(const QStringList& arguments, const QString& filePath)
{
    const QString fileName = QFileInfo(filePath).fileName();
    // Starts at 1 because argument 0 is the program itself. Only file names are compared, so
    // "Sales.fdq" matches "/data/sales.FDQ".
    for (int i = 1; i < arguments.size(); ++i) {
        const QFileInfo argument(arguments.at(i));
        if (argument.fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool RelatedProgramProbe::IsFileOpen(const QString& programName, const QString& filePath)
{
    if (currentProbe())
        return currentProbe()(programName, filePath);
    return ScanProcesses(programName, filePath);
}

void RelatedProgramProbe::SetProbe(Probe probe)
{
    currentProbe() = std::move(probe);
}

bool RelatedProgramProbe::IsProgramName(const QString& processName, const QString& programName)
{
    QString name = processName;
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name.compare(programName, Qt::CaseInsensitive) == 0;
}

bool RelatedProgramProbe::ScanProcesses(const QString& programName, const QString& filePath, const QString& procRoot)
{
    // Empty when the file does not exist; then only the command line can give a match, since
    // descriptor links are compared with this resolved path.
    const QString canonicalFile = QFileInfo(filePath).canonicalFilePath();
    const QDir root(procRoot);
    for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        // Process folders have numeric names; other entries, such as "sys", fail the conversion
        // and are skipped.
        entry.toInt(&isProcess);
        if (!isProcess)
            continue;
        const QString folder = root.filePath(entry);
        const QStringList arguments = commandLineOf(folder);
        if (!IsProgramName(processNameOf(folder, arguments), programName))
            continue;
        if (namesFile(arguments, filePath) || (!canonicalFile.isEmpty() && holdsOpen(folder, canonicalFile)))
            return true;
    }
    return false;
}
