/*
 * Unpacks template packages from zip archives, packs folders into new ones and reads an archive's
 * comment. Unpacking takes two passes: listEntries checks the paths and declared sizes of the
 * whole archive, then writeEntry copies the files one by one, with a single Progress shared
 * between them for percentages and stopping. A result that is to be kept ends with one file system
 * flush. Packing writes to a .part file, which takes the target's name once the archive is closed.
 * Unpacking and packing both report a failure through their return value and the error text.
 */
#include "kwd/TemplatePackage.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct ZipCloser
{
    // Discarding closes the archive without writing changes, which suits the read-only archives
    // held this way.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Also the longest stretch copied between two looks at the Stop flag.
constexpr qint64 BlockSize = 256 * 1024;
constexpr qint64 MegaByte = 1024 * 1024;

// A file that passed the checks. Index finds it in the archive again, Name is the cleaned relative
// path, and Size is the declared unpacked size, which bounds the copying.
struct Entry
{
    zip_uint64_t Index = 0;
    QString Name;
    qint64 Size = 0;
};

// The files to write, checked whole before the first byte is written: paths,
// sizes against the limits, and no path both a file and a folder.
bool listEntries(zip_t* archive, const TTemplatePackage::Limits& limits, QList<Entry>& files, qint64& total,
                 QString& error)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > limits.MaxEntries) {
        error = QStringLiteral("The template package holds %1 entries; packages of more than %2 are refused.")
                    .arg(count)
                    .arg(limits.MaxEntries);
        return false;
    }
    QSet<QString> filePaths;
    QSet<QString> folderPaths;
    qint64 packed = 0;
    total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            error = QStringLiteral("Cannot read entry %1 of the template package.").arg(i + 1);
            return false;
        }
        const QString name = QString::fromUtf8(stat.name);
        if (!TTemplatePackage::isSafeEntryPath(name)) {
            error = QStringLiteral("The template package holds an entry outside its folder: %1").arg(name);
            return false;
        }
        // Cleaning makes a//b and a/./b the same path a/b, so the duplicate and file-or-folder
        // checks compare like with like.
        const QString path = QDir::cleanPath(name);
        // Records every parent folder: a/b/c.txt adds a and a/b.
        for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash > 0;
             slash = path.indexOf(QLatin1Char('/'), slash + 1))
            folderPaths.insert(path.left(slash));
        if (name.endsWith(QLatin1Char('/'))) {
            folderPaths.insert(path); // a folder entry; folders are made for the files
            continue;
        }
        // Both sizes are needed before unpacking, for the total and the ratio, so an entry that
        // lacks either is refused.
        if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE)) {
            error = QStringLiteral("The template package does not say the size of %1.").arg(name);
            return false;
        }
        if (filePaths.contains(path)) {
            error = QStringLiteral("The template package holds %1 more than once.").arg(name);
            return false;
        }
        filePaths.insert(path);
        // An entry counts for at most the limit plus one byte. That is enough to trip the check
        // below, and it keeps a huge declared size from overflowing the signed sum.
        total += qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(limits.MaxTotalSize) + 1));
        packed += qint64(std::min<zip_uint64_t>(stat.comp_size, zip_uint64_t(limits.MaxTotalSize)));
        if (total > limits.MaxTotalSize) {
            error = QStringLiteral("The template package unpacks to more than %1 MB; larger packages are refused.")
                        .arg(limits.MaxTotalSize / MegaByte);
            return false;
        }
        files.append({zip_uint64_t(i), path, qint64(stat.size)});
    }
    // This waits until every entry is listed, because the entry that makes a path a folder may
    // come after the file of the same name.
    for (const QString& path : std::as_const(filePaths)) {
        if (folderPaths.contains(path)) {
            error = QStringLiteral("The template package holds %1 both as a file and as a folder.").arg(path);
            return false;
        }
    }
    // The ratio matters only above the floor. With the default limits, 20 MB unpacked from 50 KB
    // is about 409 times and is refused, while 10 MB passes at any ratio. Counting at least one
    // packed byte avoids a division by zero in the message.
    if (total > limits.RatioFloor && total > std::max<qint64>(packed, 1) * limits.MaxRatio) {
        error = QStringLiteral("The template package unpacks to %1 times its packed size; more than %2 times is "
                               "refused.")
                    .arg(total / std::max<qint64>(packed, 1))
                    .arg(limits.MaxRatio);
        return false;
    }
    return true;
}

// Counts the bytes written over all entries and tells the observer each new percentage.
class Progress
{
public:
    Progress(const TTemplatePackage::Observer& observer, qint64 total) : m_observer(observer), m_total(total) {}
    void add(qint64 bytes)
    {
        m_done += bytes;
        // With a total of 1,000,000 bytes, the first full block of 262,144 gives 26. A total of
        // zero counts as finished, which also avoids dividing by it.
        const int percent = m_total > 0 ? int(m_done * 100 / m_total) : 100;
        if (percent != m_percent && m_observer.Progress)
            m_observer.Progress(percent);
        m_percent = percent;
    }
    bool stopped() const { return m_observer.Stop && m_observer.Stop->load(); }

private:
    // Held by reference, so the observer must outlive this object.
    const TTemplatePackage::Observer& m_observer;
    qint64 m_total;
    qint64 m_done = 0;
    // Starts below zero so that a first value of 0 percent is reported too.
    int m_percent = -1;
};

struct ZipFileCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Copies one entry into a new file, a block at a time.
TTemplatePackage::Outcome writeEntry(zip_t* archive, const Entry& entry, const QString& target, Progress& progress,
                                     QString& error)
{
    using Outcome = TTemplatePackage::Outcome;
    // Folders are made here as files need them, so a folder entry with no files below it leaves
    // nothing on disk.
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        error = QStringLiteral("Cannot create the folder %1.").arg(QFileInfo(target).absolutePath());
        return Outcome::Failed;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, entry.Index, 0));
    if (!in) {
        error = QStringLiteral("Cannot read %1 from the template package: %2")
                    .arg(entry.Name, QString::fromUtf8(zip_strerror(archive)));
        return Outcome::Failed;
    }
    QFile out(target);
    // NewOnly makes the open fail when the file already exists, so unpacking does not overwrite
    // anything.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = QStringLiteral("Cannot write %1: %2").arg(target, out.errorString());
        return Outcome::Failed;
    }
    // The buffer is no larger than the entry needs. An empty entry gets one byte and skips the
    // loop, but its file has already been created by the open.
    QByteArray block(qsizetype(std::min(BlockSize, std::max<qint64>(entry.Size, 1))), Qt::Uninitialized);
    // Reading is bounded by the declared size, not by where the data ends, so the total checked in
    // listEntries also holds for what is written.
    for (qint64 left = entry.Size; left > 0;) {
        if (progress.stopped())
            return Outcome::Stopped;
        const zip_int64_t read = zip_fread(in.get(), block.data(), zip_uint64_t(std::min<qint64>(left, block.size())));
        // Zero means the data ended while declared bytes were still due; a negative value is a
        // read or decompression error.
        if (read <= 0) {
            error = read < 0 ? QStringLiteral("Cannot read %1 from the template package: %2")
                                   .arg(entry.Name, QString::fromUtf8(zip_file_strerror(in.get())))
                             : QStringLiteral("%1 in the template package is cut short.").arg(entry.Name);
            return Outcome::Failed;
        }
        if (out.write(block.constData(), read) != read) {
            error = QStringLiteral("Cannot write %1: %2").arg(target, out.errorString());
            return Outcome::Failed;
        }
        left -= read;
        progress.add(read);
    }
    // QFile buffers its writes, so an error such as a full disk may first show here. This hands
    // the data to the system; forcing it to the disk is left to syncFileSystemOf.
    if (!out.flush()) {
        error = QStringLiteral("Cannot write %1: %2").arg(target, out.errorString());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// One flush of the whole file system the folder is on, instead of one per file.
bool syncFileSystemOf(const QString& folder, QString& error)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::syncfs(fd) == 0;
    // Saved before close, which could overwrite errno and so change the reason reported.
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        error = QStringLiteral("Cannot write %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(code)));
    return synced;
}

} // namespace

// Judges the text of the path alone. Backslashes and colons are refused anywhere, and so is any
// part that is exactly "..": a/../b fails even though it would stay inside, while a..b passes.
bool TTemplatePackage::isSafeEntryPath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))
        || path.contains(QLatin1Char(':')) || path.contains(QLatin1Char('\\')))
        return false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

TTemplatePackage::Outcome TTemplatePackage::unpack(const QString& zipFile, const QString& folder,
                                                   Durability durability, QString& error, const Observer& observer,
                                                   const Limits& limits)
{
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code));
    if (!archive) {
        error = QStringLiteral("Cannot open the template package %1.").arg(zipFile);
        return Outcome::Failed;
    }
    QList<Entry> files;
    qint64 total = 0;
    // Listing comes before the folder is made, so a refused package leaves nothing behind.
    if (!listEntries(archive.get(), limits, files, total, error))
        return Outcome::Failed;
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("Cannot create the folder %1.").arg(folder);
        return Outcome::Failed;
    }
    Progress progress(observer, total);
    for (const Entry& entry : std::as_const(files)) {
        const Outcome written = writeEntry(archive.get(), entry, folder + QLatin1Char('/') + entry.Name, progress, error);
        // Files written before a failure or a stop stay in the folder.
        if (written != Outcome::Done)
            return written;
    }
    // Reports 100 percent for a package without any bytes, where no block was ever counted.
    // Otherwise the percentage has not changed and the observer hears nothing.
    progress.add(0);
    if (durability == Durability::Kept && !syncFileSystemOf(folder, error))
        return Outcome::Failed;
    return Outcome::Done;
}

bool TTemplatePackage::extract(const QString& zipFile, const QString& folder, QString& error)
{
    // Without an observer nothing can stop the run, so anything but Done is a failure with its
    // reason in error.
    return unpack(zipFile, folder, Durability::Kept, error) == Outcome::Done;
}

bool TTemplatePackage::create(const QString& folder, const QString& zipFile, const QString& comment, QString& error)
{
    QStringList names;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        names << QDir(folder).relativeFilePath(files.next());
    // Sorting makes the order of the entries independent of the order in which the directory is
    // read.
    names.sort();
    const QString temporary = zipFile + QStringLiteral(".part");
    QFile::remove(temporary);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        error = QStringLiteral("Cannot create %1.").arg(zipFile);
        return false;
    }
    // Drops the archive unwritten along with its temporary file. The archive pointer is dead
    // afterwards, so callers must return at once.
    const auto fail = [&](const QString& reason) {
        zip_discard(archive);
        QFile::remove(temporary);
        error = reason;
        return false;
    };
    for (const QString& name : names) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Cannot read %1.").arg(file.fileName()));
        const QByteArray data = file.readAll();
        // libzip reads its sources only when the archive is closed: it gets a copy it frees itself.
        void* copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
        // An empty file still asks for one byte, because malloc(0) may return null and would look
        // like a lack of memory here.
        if (!copy)
            return fail(QStringLiteral("Out of memory packing %1.").arg(name));
        std::memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
        // The copy belongs to the source only once the source exists, so on this path it is freed
        // by hand.
        if (!source) {
            std::free(copy);
            return fail(QStringLiteral("Cannot pack %1.").arg(name));
        }
        // A successful add hands the source to the archive. After a failed one it is still ours,
        // and freeing it frees the copy too.
        if (zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            return fail(QStringLiteral("Cannot pack %1.").arg(name));
        }
    }
    const QByteArray text = comment.toUtf8();
    if (zip_set_archive_comment(archive, text.constData(), zip_uint16_t(text.size())) < 0)
        return fail(QStringLiteral("Cannot set the comment of %1.").arg(zipFile));
    // The packing and writing happen in this call, so read and disk errors surface here. A failed
    // close leaves the archive open: its error text is taken first, then it is discarded.
    if (zip_close(archive) != 0) {
        error = QStringLiteral("Cannot write %1: %2").arg(zipFile, QString::fromUtf8(zip_strerror(archive)));
        zip_discard(archive);
        QFile::remove(temporary);
        return false;
    }
    QFile::remove(zipFile);
    if (!QFile::rename(temporary, zipFile)) {
        QFile::remove(temporary);
        error = QStringLiteral("Cannot replace %1.").arg(zipFile);
        return false;
    }
    return true;
}

QString TTemplatePackage::comment(const QString& zipFile)
{
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code));
    if (!archive)
        return QString();
    int length = 0;
    const char* text = zip_get_archive_comment(archive.get(), &length, ZIP_FL_ENC_GUESS);
    // The text belongs to the archive, so it is copied into the QString before the archive closes
    // on return. The length is passed along instead of relying on a terminating zero.
    return text ? QString::fromUtf8(text, length) : QString();
}
