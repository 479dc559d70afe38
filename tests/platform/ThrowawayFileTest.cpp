// Files thrown away after a run (a generation's private folder) are written
// whole or not at all like any other, readable as asked, but never flushed.

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(ThrowawayFile, IsWrittenWholeWithTheAccessAskedForAndAFailureLeavesNothing)
{
    QTemporaryDir dir;
    const mode_t savedMask = ::umask(022); // the usual mask: files others may read
    const struct
    {
        AtomicFile::Access Access;
        bool OthersMayRead;
    } cases[] = {{AtomicFile::Access::OwnerOnly, false}, {AtomicFile::Access::Default, true}};
    for (const auto& c : cases) {
        const QString file = dir.filePath(c.OthersMayRead ? "generate.js" : "job.json");
        QString error;
        ASSERT_TRUE(AtomicFile::writeThrowaway(file, "first", error, c.Access)) << error.toStdString();
        ASSERT_TRUE(AtomicFile::writeThrowaway(file, "{\"files\":[]}", error, c.Access)) << error.toStdString();
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), "{\"files\":[]}");
        EXPECT_EQ(QFileInfo(file).permission(QFileDevice::ReadOther), c.OthersMayRead) << file.toStdString();
    }
    ::umask(savedMask);
    QString error;
    const QString missing = dir.filePath("gone/job.json");
    EXPECT_FALSE(AtomicFile::writeThrowaway(missing, "x", error));
    EXPECT_TRUE(error.startsWith("Cannot write " + missing + ": ")) << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"generate.js", "job.json"}))
        << "no temporary file is left";
}
