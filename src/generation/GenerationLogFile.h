#pragma once

#include <QString>
#include <QStringList>

// "Vexlon.log" in the project folder: the full path of every file a
// generation wrote, one a line, each once. Clearing the project folder
// removes what it lists.
class TGenerationLogFile
{
public:
    static QString FileName(const QString& ProjectFolder);
    // The listed paths, in order; none when the file is missing.
    static QStringList Read(const QString& ProjectFolder);
    // Adds the paths not listed yet, writing the file whole through a
    // temporary file; false with a reason in Error when it cannot be written.
    static bool Append(const QString& ProjectFolder, const QStringList& Files, QString& Error);
    // Writes the file whole with exactly these lines (through a temporary
    // file); false with a reason in Error when it cannot be written.
    static bool Write(const QString& ProjectFolder, const QStringList& Lines, QString& Error);
};
