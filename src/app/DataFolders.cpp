/*
 * Decides for each named data folder whether the program works in the install folder or in a
 * per-user copy, and makes that copy when it is first written to. The choice rests on
 * isOwnWritable(), which is asked about the folder itself when it exists and about its parent when
 * it does not. readable() and searchPath() follow the same choice but create nothing, so while
 * there is no copy they answer with the install folder. AppFolder must be set before the calls
 * that take no install folder.
 */
#include "app/DataFolders.h"

#include "app/Globals.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <stdexcept>

#include <unistd.h>

namespace {
QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

[[noreturn]] void cannotCreate(const QString& folder)
{
    throw std::runtime_error(QStringLiteral("The folder %1 could not be created.").arg(folder).toStdString());
}

// Copies the tree From into the new folder To; the copies are the user's to change.
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator entries(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString source = entries.next();
        const QFileInfo info = entries.fileInfo();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        // Tested before isDir(), which follows links and would turn a link to a folder into a
        // real, empty one.
        if (info.isSymLink())
            continue;
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
            continue;
        }
        if (!QFile::copy(source, target))
            return false;
        // QFile::copy carries the permissions over, so a read-only installed file would otherwise
        // stay read-only in the user's copy.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    }
    return true;
}
}

bool DataFolders::isOwnWritable(const QString& Path)
{
    const QFileInfo info(Path);
    return info.exists() && info.ownerId() == uint(geteuid()) && info.permission(QFileDevice::WriteOwner);
}

QString DataFolders::userFolder(const QString& Name)
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)) + withSlash(Name);
}

bool DataFolders::writesInstallFolder(const QString& Name)
{
    const QString installed = AppFolder + Name;
    // A missing folder would have to be created in AppFolder, so then the parent decides.
    return QFileInfo(installed).isDir() ? isOwnWritable(installed) : isOwnWritable(AppFolder);
}

QString DataFolders::writable(const QString& Name)
{
    return writable(Name, AppFolder);
}

QString DataFolders::writable(const QString& Name, const QString& InstallFolder)
{
    const QString installed = withSlash(withSlash(InstallFolder) + Name);
    const bool ownInstall = QFileInfo(installed).isDir() ? isOwnWritable(installed) : isOwnWritable(InstallFolder);
    if (ownInstall) {
        if (!QDir().mkpath(installed))
            cannotCreate(installed);
        return installed;
    }
    const QString copy = userFolder(Name);
    if (QFileInfo(copy).isDir())
        return copy;
    // Seeded beside its final place and renamed, so a failed copy never
    // passes for a complete one at the next start.
    const QString seed = copy.chopped(1) + QStringLiteral(".seed-") + QUuid::createUuid().toString(QUuid::Id128);
    // Without an installed folder to copy, the user starts with an empty one.
    const bool seeded = QFileInfo(installed).isDir() ? copyTree(installed, seed) : QDir().mkpath(seed);
    if (!seeded || !QDir().rename(seed, copy.chopped(1))) {
        QDir(seed).removeRecursively();
        cannotCreate(copy);
    }
    return copy;
}

QString DataFolders::readable(const QString& Name)
{
    const QString copy = userFolder(Name);
    return !writesInstallFolder(Name) && QFileInfo(copy).isDir() ? copy : withSlash(AppFolder + Name);
}

QStringList DataFolders::searchPath(const QString& Name)
{
    const QString installed = withSlash(AppFolder + Name);
    const QString first = readable(Name);
    // One entry when both are the same folder, so it is not searched twice.
    return first == installed ? QStringList{installed} : QStringList{first, installed};
}
