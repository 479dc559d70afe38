// Unpacking a template package: crafted packages (too many entries, too
// large, inflating far beyond their size, a path that is both a file and a
// folder) are refused with a reason before anything is written, and a stop
// asked for while unpacking ends it at the next block.

#include "kwd/TemplatePackage.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<const char*, QByteArray>>;

// A zip file of the entries, in their order (a name ending in "/" is a folder).
QString craftPackage(const QTemporaryDir& dir, const Entries& entries)
{
    const QString path = dir.filePath("crafted.zip");
    int code = 0;
    // ZIP_TRUNCATE drops any archive already at this path, so a directory holds one crafted
    // package at a time.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // An ASSERT macro returns without a value, which a function returning QString cannot do, so
    // failures here are recorded and the code runs on.
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, data] : entries) {
        if (QByteArray(name).endsWith('/')) {
            EXPECT_GE(zip_dir_add(archive, name, ZIP_FL_ENC_UTF_8), 0) << name;
            continue;
        }
        // libzip releases this buffer with free(), as the last argument of zip_source_buffer is 1,
        // so it has to come from malloc. An empty entry still asks for one byte, since malloc(0)
        // may return null.
        void* copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
        std::memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
        EXPECT_GE(zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8), 0) << name << ": " << zip_strerror(archive);
    }
    // Closing is what reads the sources and writes the zip file, so the buffers have to live until
    // here.
    EXPECT_EQ(zip_close(archive), 0);
    return path;
}

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Folders are not listed: a folder that is missing, or holds only empty folders, gives an
    // empty list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator's order depends on the file system; sorting lets a test compare with a fixed
    // list.
    files.sort();
    return files;
}

TTemplatePackage::Limits smallLimits()
{
    TTemplatePackage::Limits limits;
    limits.MaxEntries = 3;
    limits.MaxTotalSize = 1024 * 1024;
    limits.MaxRatio = 100;
    // 900 KB of zeros lies above this floor and is judged by its ratio; 200 KB of one letter lies
    // below it.
    limits.RatioFloor = 256 * 1024;
    return limits;
}

} // namespace

TEST(TemplatePackage, CraftedPackagesAreRefusedWithAReasonAndNothingWritten)
{
    const QByteArray text("<%= table %>\n");
    // Bytes that deflate cannot shrink keep the ratio near 1, so two entries of 600 KB break only
    // the total: 1200 KB against 1024 KB. The fixed seed gives the same bytes on every run.
    const QByteArray incompressible = [] {
        QByteArray bytes(600 * 1024, Qt::Uninitialized);
        quint32 seed = 12345;
        for (char& byte : bytes) {
            seed = seed * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after a short
            // period.
            byte = char(seed >> 24);
        }
        return bytes;
    }();
    // Each case breaks one rule and keeps within the others, so the reason shows which check
    // refused it. The zeros, for example, are one entry of 900 KB, below both the entry and the
    // size limit.
    const struct
    {
        const char* Name;
        Entries Content;
        // Matched as a part of the error, so the ratio case can leave out the measured figure,
        // which depends on the compressor.
        const char* Reason;
    } cases[] = {
        {"too many entries", {{"a", text}, {"b", text}, {"c", text}, {"d", text}},
         "The template package holds 4 entries; packages of more than 3 are refused."},
        {"too large", {{"a.bin", incompressible}, {"b.bin", incompressible}},
         "The template package unpacks to more than 1 MB; larger packages are refused."},
        {"inflates far beyond its size", {{"zeros.txt", QByteArray(900 * 1024, '\0')}},
         "times its packed size; more than 100 times is refused."},
        {"a file, then a folder of the same path", {{"pages", text}, {"pages/list.cshtml", text}},
         "The template package holds pages both as a file and as a folder."},
        {"a folder, then a file of the same path", {{"pages/list.cshtml", text}, {"pages", text}},
         "The template package holds pages both as a file and as a folder."},
        {"a folder entry and a file of one path", {{"views/", {}}, {"views", text}},
         "The template package holds views both as a file and as a folder."},
        {"a path out of the folder", {{"../escaped.txt", text}},
         "The template package holds an entry outside its folder: ../escaped.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString package = craftPackage(dir, c.Content);
        const QString folder = dir.filePath("unpacked");
        QString error;
        EXPECT_EQ(TTemplatePackage::unpack(package, folder, TTemplatePackage::Durability::Throwaway, error, {},
                                           smallLimits()),
                  TTemplatePackage::Outcome::Failed);
        EXPECT_TRUE(error.contains(c.Reason)) << error.toStdString();
        EXPECT_EQ(filesBelow(folder), QStringList()) << "refused before anything is written";
    }
}

TEST(TemplatePackage, APackageWithinTheLimitsUnpacksWhole)
{
    QTemporaryDir dir;
    const QByteArray big(200 * 1024, 'x'); // inflates far, but packages below the floor pass whatever their ratio
    const QString package = craftPackage(dir, {{"css/", {}}, {"css/site.css", "body {}"}, {"big.txt", big}, {"empty", {}}});
    QString error;
    TTemplatePackage::Limits limits = smallLimits();
    // The package has four entries counting the folder, so it meets this limit exactly and still
    // has to pass.
    limits.MaxEntries = 4;
    const QString folder = dir.filePath("unpacked");
    ASSERT_EQ(TTemplatePackage::unpack(package, folder, TTemplatePackage::Durability::Kept, error, {}, limits),
              TTemplatePackage::Outcome::Done)
        << error.toStdString();
    EXPECT_EQ(filesBelow(folder), QStringList({"big.txt", "css/site.css", "empty"}));
    QFile written(folder + "/big.txt");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), big);
}

TEST(TemplatePackage, ProgressClimbsToAHundredAndAStopEndsTheUnpackingAtTheNextBlock)
{
    QTemporaryDir dir;
    // Neither call below passes limits, so the default ones have to accept 6 MB of a single
    // repeated byte.
    const QByteArray large(3 * 1024 * 1024, 'y');
    const QString package = craftPackage(dir, {{"first.txt", large}, {"second.txt", large}});
    {
        QList<int> reports;
        TTemplatePackage::Observer observer;
        observer.Progress = [&reports](int percent) { reports << percent; };
        QString error;
        ASSERT_EQ(TTemplatePackage::unpack(package, dir.filePath("whole"), TTemplatePackage::Durability::Throwaway,
                                           error, observer),
                  TTemplatePackage::Outcome::Done)
            << error.toStdString();
        // More than two reports means some came before the end; stopping here also keeps last()
        // off an empty list.
        ASSERT_GT(reports.size(), 2);
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
        EXPECT_EQ(reports.last(), 100);
    }
    std::atomic<bool> stop{false};
    TTemplatePackage::Observer observer;
    observer.Stop = &stop;
    // Runs inside unpack, so the flag is set while the first file is still being written.
    observer.Progress = [&stop](int) { stop = true; }; // the user cancels at the first report
    QString error;
    const QString folder = dir.filePath("stopped");
    EXPECT_EQ(TTemplatePackage::unpack(package, folder, TTemplatePackage::Durability::Throwaway, error, observer),
              TTemplatePackage::Outcome::Stopped);
    EXPECT_EQ(error, "");
    // A missing file has size 0, so this holds whether the partial file is kept or removed.
    EXPECT_LT(QFileInfo(folder + "/first.txt").size(), large.size());
    EXPECT_FALSE(QFile::exists(folder + "/second.txt"));
}
