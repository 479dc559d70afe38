/*
 * Deletes the files a folder's generation log names and writes back the lines that stay. Clear
 * lets a line reach removeEntry only after IsInside has accepted it, comparing real paths on both
 * sides, so a project folder reached through a link works too.
 */
#include "generation/ProjectFolderCleaner.h"

#include "generation/GenerationLogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString realFolder(const QString& folder)
{
    // Empty for a folder that does not exist, hence the fallback.
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : real;
}

// Deletes the entry itself (a link, not its target); a folder stays. True
// when nothing is left under that name.
bool removeEntry(const QString& path, bool moveToTrash)
{
    const QFileInfo entry(path);
    // exists() follows links, so a broken link would pass for gone without the first test.
    if (!entry.isSymLink() && !entry.exists())
        return true;
    if (entry.isDir() && !entry.isSymLink())
        return false;
    return moveToTrash ? QFile::moveToTrash(path) : QFile::remove(path);
}

} // namespace

QString TProjectFolderCleaner::EntryLocation(const QString& Path)
{
    const QFileInfo entry(QDir::cleanPath(Path));
    // Only the parent is resolved; resolving the entry would judge a link by its target.
    const QString folder = QFileInfo(entry.path()).canonicalFilePath();
    if (folder.isEmpty() || entry.fileName().isEmpty())
        return entry.filePath();
    return folder + QLatin1Char('/') + entry.fileName();
}

bool TProjectFolderCleaner::IsInside(const QString& Path, const QString& Folder)
{
    if (!QDir::isAbsolutePath(Path))
        return false;
    const QString folder = realFolder(Folder);
    // The slash keeps "/p/site2/a" from counting as inside "/p/site".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QString location = EntryLocation(Path);
    return location.size() > prefix.size() && location.startsWith(prefix);
}

TProjectFolderCleaner::TResult TProjectFolderCleaner::Clear(const QString& Folder, bool MoveToTrash)
{
    TResult result;
    if (!QFileInfo(Folder).isDir() || !QFileInfo::exists(TGenerationLogFile::FileName(Folder)))
        return result;
    const QStringList lines = TGenerationLogFile::Read(Folder);
    // From the last line to the first, as the files were written.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        // Lines are read backwards, so prepend restores their order.
        if (IsInside(*line, Folder) && removeEntry(*line, MoveToTrash))
            ++result.Removed;
        else
            result.Kept.prepend(*line);
    }
    if (!TGenerationLogFile::Write(Folder, result.Kept, result.Error))
        result.Error = TGenerationLogFile::FileName(Folder) + QStringLiteral(": ") + result.Error;
    return result;
}
