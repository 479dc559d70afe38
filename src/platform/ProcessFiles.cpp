/*
 * Walks the process folders under /proc and looks for one that both runs the wanted program and
 * refers to the wanted file. The file name is made canonical first, so that links and relative
 * parts do not hide a match. A process file that cannot be opened reads as empty data and so gives
 * no match instead of an error.
 */
#include "platform/ProcessFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString ProcFolder = QStringLiteral("/proc/");

QByteArray ReadProcFile(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Trimming removes the line end that /proc puts after a command name. "/opt/Tool.EXE" becomes
// "Tool".
QString WithoutExe(QString Name)
{
    Name = QFileInfo(Name.trimmed()).fileName();
    if (Name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        Name.chop(4);
    return Name;
}

// The kernel separates the arguments with zero bytes; empty pieces, such as the one after the last
// zero, are dropped.
QStringList Arguments(const QString& Pid)
{
    QStringList arguments;
    for (const QByteArray& argument : ReadProcFile(ProcFolder + Pid + QStringLiteral("/cmdline")).split('\0'))
        if (!argument.isEmpty())
            arguments << QString::fromLocal8Bit(argument);
    return arguments;
}

// The kernel cuts comm to 15 characters, so a longer program name can match only through the first
// argument.
bool IsProgram(const QString& Pid, const QStringList& Arguments, const QString& ProgramName)
{
    const QString command = WithoutExe(QString::fromLocal8Bit(ReadProcFile(ProcFolder + Pid + QStringLiteral("/comm"))));
    if (command.compare(ProgramName, Qt::CaseInsensitive) == 0)
        return true;
    // A program started through an interpreter or a Windows layer shows its
    // own name as the first argument.
    return !Arguments.isEmpty() && WithoutExe(Arguments.first()).compare(ProgramName, Qt::CaseInsensitive) == 0;
}

// Starts after the program's own name. An argument that names no existing file gives an empty
// path, which cannot equal the non-empty target.
bool NamesFile(const QStringList& Arguments, const QString& Target)
{
    for (int i = 1; i < Arguments.size(); ++i)
        if (QFileInfo(Arguments.at(i)).canonicalFilePath() == Target)
            return true;
    return false;
}

// Each entry in fd is a link to what the process has open. A folder that may not be listed yields
// no entries, hence false.
bool HoldsFile(const QString& Pid, const QString& Target)
{
    const QDir descriptors(ProcFolder + Pid + QStringLiteral("/fd"));
    for (const QFileInfo& descriptor : descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (descriptor.symLinkTarget() == Target)
            return true;
    return false;
}
}

namespace ProcessFiles {

bool IsFileOpenByProgram(const QString& ProgramName, const QString& FileName)
{
    const QString target = QFileInfo(FileName).canonicalFilePath();
    const QString program = WithoutExe(ProgramName);
    if (target.isEmpty() || program.isEmpty())
        return false;
    const QStringList pids = QDir(ProcFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        const QStringList arguments = Arguments(pid);
        if (IsProgram(pid, arguments, program) && (NamesFile(arguments, target) || HoldsFile(pid, target)))
            return true;
    }
    return false;
}

}
