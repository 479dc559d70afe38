#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary install folder for tests that need one: the data files of the
// build folder copied into a private place (so a test may change or remove
// them), with a trailing "/" like AppFolder.
class TempInstallFolder
{
public:
    TempInstallFolder();
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    // Writes a file below the folder, creating its parent folders.
    void writeFile(const QString& relativePath, const QByteArray& contents) const;
    bool remove(const QString& relativePath) const;

    // The build folder the test executable lives in (the real install folder).
    static QString buildFolder();

private:
    QTemporaryDir m_dir;
};
