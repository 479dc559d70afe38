/*
 * Builds a private copy of the build folder's data files that lives as long as the object, since
 * QTemporaryDir deletes its folder on destruction. Source folders that were not built are left
 * out.
 */
#include "support/TestFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
const char* const DataFolders[] = {"src", "themes", "languages", "code", "extensions", "locales", "help", "node"};

void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Keeps the path below the source root: with from "/b/src", the file "/b/src/a/x.txt"
        // lands in to + "/a/x.txt".
        const QString target = to + source.mid(from.size());
        // QFile::copy() creates no folders, so the parent has to exist first.
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}
}

TempInstallFolder::TempInstallFolder()
{
    EXPECT_TRUE(m_dir.isValid());
    for (const char* folder : DataFolders) {
        const QString source = buildFolder() + folder;
        if (QFileInfo(source).isDir())
            copyTree(source, m_dir.path() + QLatin1Char('/') + folder);
    }
}

QString TempInstallFolder::buildFolder()
{
    // Test executables are built into tests/; the install folder is its parent.
    QDir dir(QCoreApplication::applicationDirPath());
    // An executable that sits beside src is already in the install folder and must not go up.
    if (!QFileInfo(dir.filePath("src")).isDir())
        dir.cdUp();
    return dir.absolutePath() + QLatin1Char('/');
}

void TempInstallFolder::writeFile(const QString& relativePath, const QByteArray& contents) const
{
    const QString target = path() + relativePath;
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << target.toStdString();
    file.write(contents);
}

bool TempInstallFolder::remove(const QString& relativePath) const
{
    return QFile::remove(path() + relativePath);
}
