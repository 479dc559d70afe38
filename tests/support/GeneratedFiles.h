#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

// The files a generation log ("Vexlon.log" in the project folder) lists and
// the files actually below the folder (the log itself left out), both sorted:
// equal when the log lists exactly what generations wrote.
struct GeneratedFiles
{
    QStringList logged;
    QStringList onDisk;

    explicit GeneratedFiles(const QString& folder)
    {
        QFile log(folder + "/Vexlon.log");
        if (log.open(QIODevice::ReadOnly))
            logged = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            onDisk << files.next();
        onDisk.removeAll(folder + "/Vexlon.log");
        logged.sort();
        onDisk.sort();
    }
};
