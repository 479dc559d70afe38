#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

QString writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mode & 07777;
}

void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

void makeOld(const QString& path, int seconds)
{
    const timeval now{::time(nullptr) - seconds, 0};
    const timeval times[2] = {now, now};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

} // namespace

// A replaced file keeps the access its owner gave it (a group-shared file
// stays shared); only a new file gets the access asked for; a file the
// user made read-only is refused and left as it was.
TEST(AtomicFile, ReplacingKeepsTheFilesModeAndRefusesAReadOnlyFile)
{
    struct Case
    {
        const char* what;
        int existingMode; // -1: no file yet
        AtomicFile::Access access;
        bool written;
        mode_t modeAfter;
    };
    const Case cases[] = {
        {"new, owner only", -1, AtomicFile::Access::OwnerOnly, true, 0600},
        {"group-shared, owner only asked", 0664, AtomicFile::Access::OwnerOnly, true, 0664},
        {"group-readable", 0640, AtomicFile::Access::Default, true, 0640},
        {"read-only", 0444, AtomicFile::Access::OwnerOnly, false, 0444},
        {"read-only for the owner", 0464, AtomicFile::Access::Default, false, 0464},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("project.vxp");
        if (c.existingMode >= 0) {
            writeText(path, "old");
            setMode(path, mode_t(c.existingMode));
        }
        QString error;
        EXPECT_EQ(AtomicFile::write(path, "new", error, c.access), c.written) << c.what;
        EXPECT_EQ(modeOf(path), c.modeAfter) << c.what;
        EXPECT_EQ(readText(path), c.written ? QByteArray("new") : QByteArray("old")) << c.what;
        if (!c.written)
            EXPECT_EQ(error, "Cannot write " + path + ": the file is read-only.") << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << c.what << ": no temporary left";
    }
}

// A save removes the temporaries killed saves of the same file left behind,
// and nothing else: not one a running save holds, not one just made, not
// another file's, not a name of another pattern.
TEST(AtomicFile, ASaveRemovesOnlyItsFilesStaleTemporaries)
{
    struct Case
    {
        const char* name;
        int age;     // seconds since it was last written
        bool locked; // held by a running save
        bool removed;
    };
    const int stale = AtomicFile::StaleTemporarySeconds + 60;
    const Case cases[] = {
        {".project.vxp.k3j9x0a1.tmp", stale, false, true},
        {".project.vxp.zz.tmp", stale * 100, false, true},
        {".project.vxp.q1w2e3.tmp", 0, false, false},
        {".project.vxp.a1b2c3.tmp", stale, true, false},
        {".other.vxp.k3j9x0a1.tmp", stale, false, false},
        {".project.vxp.tmp", stale, false, false},
        {"project.vxp.k3j9x0a1.tmp", stale, false, false},
        {".project.vxp.NOT-OURS.tmp", stale, false, false},
        {".project.vxp..tmp", stale, false, false},
        {".project.vxp.0123456789abcd.tmp", stale, false, false},
        {".project.vxp.0123456789abc.tmp", stale, false, true},
    };
    QTemporaryDir dir;
    std::vector<int> locks;
    for (const Case& c : cases) {
        const QString path = writeText(dir.filePath(c.name), "password=secret");
        makeOld(path, c.age);
        if (c.locked) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            locks.push_back(fd);
        }
    }
    QString error;
    ASSERT_TRUE(AtomicFile::write(dir.filePath("project.vxp"), "saved", error)) << error.toStdString();
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed) << c.name;
    for (int fd : locks)
        ::close(fd);
}

// A file written piece by piece while its content is made holds exactly the
// pieces, large or small, replacing a large or a small file or claimed under a
// new name; nothing else is left in the folder.
TEST(AtomicFile, AStreamWrittenInPiecesHoldsExactlyThosePieces)
{
    struct Case
    {
        const char* what;
        qsizetype bytes;
        qsizetype piece;
        qsizetype replacedBytes; // -1: a new file
    };
    const Case cases[] = {
        {"small, new", 10, 3, -1},
        {"small over a large file", 1000, 999, 5 * 1024 * 1024},
        {"large, flushed while written, over a large file", 3 * 1024 * 1024 + 7, 64 * 1024 + 1, 4 * 1024 * 1024},
        {"large over a small file", 2 * 1024 * 1024, 256 * 1024, 5},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QByteArray content(c.bytes, Qt::Uninitialized);
        for (qsizetype i = 0; i < c.bytes; ++i)
            content[i] = char('a' + (i * 7 + i / 4093) % 26);
        const QString target = dir.filePath("project.vxp");
        if (c.replacedBytes >= 0)
            writeText(target, QByteArray(c.replacedBytes, 'o'));

        AtomicFile::Stream file;
        QString error;
        ASSERT_TRUE(file.startReplacing(target, error, AtomicFile::Access::OwnerOnly)) << c.what;
        AtomicFile::Stream copy;
        ASSERT_TRUE(copy.startTemporary(dir.filePath("copy.vxp"), error)) << c.what;
        for (qsizetype at = 0; at < c.bytes; at += c.piece) {
            file.append(content.constData() + at, std::min(c.piece, c.bytes - at));
            copy.append(content.constData() + at, std::min(c.piece, c.bytes - at));
        }
        ASSERT_TRUE(file.commit(error)) << c.what << ": " << error.toStdString();
        const QString staged = copy.finishTemporary(error);
        ASSERT_FALSE(staged.isEmpty()) << c.what << ": " << error.toStdString();
        bool exists = false;
        ASSERT_TRUE(AtomicFile::claimNew(staged, dir.filePath("copy.vxp"), error, exists)) << c.what;

        EXPECT_EQ(readText(target), content) << c.what;
        EXPECT_EQ(readText(dir.filePath("copy.vxp")), content) << c.what;
        if (c.replacedBytes < 0)
            EXPECT_EQ(modeOf(target), mode_t(0600)) << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"copy.vxp", "project.vxp"}))
            << c.what;
    }
}

// A stream that is dropped before it is committed or finished, large enough
// to be flushed while it was written, leaves the file as it was and no
// temporary behind.
TEST(AtomicFile, AStreamDroppedBeforeItsEndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString target = writeText(dir.filePath("project.vxp"), "as it was");
    const QByteArray piece(512 * 1024, 'n');
    {
        AtomicFile::Stream file;
        AtomicFile::Stream copy;
        QString error;
        ASSERT_TRUE(file.startReplacing(target, error));
        ASSERT_TRUE(copy.startTemporary(dir.filePath("copy.vxp"), error));
        for (int i = 0; i < 6; ++i) {
            file.append(piece);
            copy.append(piece);
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "both are being written";
    }
    EXPECT_EQ(readText(target), QByteArray("as it was"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"project.vxp"});
}
