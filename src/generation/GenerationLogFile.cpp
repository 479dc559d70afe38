/*
 * Keeps a text list of paths in the project folder, where Append builds on Read and Write and each
 * write replaces the whole file.
 */
#include "generation/GenerationLogFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

QString TGenerationLogFile::FileName(const QString& ProjectFolder)
{
    return QDir(ProjectFolder).filePath(QStringLiteral("Vexlon.log"));
}

QStringList TGenerationLogFile::Read(const QString& ProjectFolder)
{
    QFile file(FileName(ProjectFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // Blank lines are dropped and a carriage return at the end is cut, but other spaces stay part
    // of the path.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << (line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line);
    return lines;
}

bool TGenerationLogFile::Append(const QString& ProjectFolder, const QStringList& Files, QString& Error)
{
    QStringList lines = Read(ProjectFolder);
    const qsizetype before = lines.size();
    // The list searched grows as it goes, so a path repeated within Files is added once too.
    for (const QString& file : Files)
        if (!lines.contains(file))
            lines << file;
    if (lines.size() == before)
        return true;
    return Write(ProjectFolder, lines, Error);
}

bool TGenerationLogFile::Write(const QString& ProjectFolder, const QStringList& Lines, QString& Error)
{
    QSaveFile log(FileName(ProjectFolder));
    const QByteArray text = Lines.isEmpty() ? QByteArray() : (Lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // Until commit succeeds the earlier file stays as it was.
    if (!log.open(QIODevice::WriteOnly) || log.write(text) < 0 || !log.commit()) {
        Error = log.errorString();
        return false;
    }
    return true;
}
