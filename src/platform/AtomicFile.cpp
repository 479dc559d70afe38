#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <memory>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A file descriptor closed however the write ends; close() reports what the
// last writes did, so it is checked where it matters.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // 0, or the errno of a failed close.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

int writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        p += n;
        left -= n;
    }
    return 0;
}

// The folder's entry of the renamed file reaches the disk too; file systems
// that cannot flush a folder say so with EINVAL, which is no failure.
int syncFolder(const QByteArray& folder)
{
    Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return errno;
    if (::fsync(dir.get()) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

// The path written: a link is followed, so the file it names is replaced
// and the link stays.
QString targetOf(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

// ".<name>.<random in base 36>.tmp": hidden beside the file it becomes.
QString temporaryName(const QString& target, quint64 random)
{
    return QStringLiteral(".%1.%2.tmp").arg(target).arg(random, 0, 36);
}

const QRegularExpression& temporaryPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.[0-9a-z]{1,13}\\.tmp$"));
    return pattern;
}

// Left by a save that ended before renaming it: old enough that no save is
// just between writing and renaming it, and locked by no running save.
bool isStale(const QByteArray& path)
{
    Descriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (::time(nullptr) - info.st_mtime < StaleTemporarySeconds)
        return false;
    return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

class TemporaryFile
{
public:
    // Creates an empty file beside the target, readable as access asks.
    int create(const QString& target, Access access)
    {
        const QFileInfo info(target);
        m_folder = QFile::encodeName(info.absolutePath());
        // 0666 leaves the umask to decide, as for any new file.
        const mode_t mode = access == Access::OwnerOnly ? 0600 : 0666;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name = info.absolutePath() + QLatin1Char('/')
                                 + temporaryName(info.fileName(), QRandomGenerator::global()->generate64());
            m_path = QFile::encodeName(name);
            const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                // Held while it is written: no clean-up takes it away.
                ::flock(fd, LOCK_EX | LOCK_NB);
                m_fd = std::make_unique<Descriptor>(fd);
                return 0;
            }
            if (errno != EEXIST)
                break;
        }
        const int code = errno;
        m_path.clear();
        return code;
    }
    ~TemporaryFile()
    {
        m_fd.reset();
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    int fd() const { return m_fd->get(); }
    const QByteArray& path() const { return m_path; }
    const QByteArray& folder() const { return m_folder; }
    // Writes, flushes (unless told not to) and closes; 0 or the errno of the first failure.
    int fill(const QByteArray& data, bool flush = true)
    {
        if (const int code = writeAll(fd(), data))
            return code;
        if (flush && ::fsync(fd()) != 0)
            return errno;
        return m_fd->close();
    }
    // The file has its final name now: nothing to remove.
    void renamed() { m_path.clear(); }

private:
    std::unique_ptr<Descriptor> m_fd;
    QByteArray m_path;
    QByteArray m_folder;
};

bool failWith(const QString& fileName, int code, QString& error)
{
    error = QStringLiteral("Cannot write %1: %2").arg(fileName, systemReason(code));
    return false;
}

// The new file keeps the access the replaced one had (a group-shared file
// stays shared); a new file has the access asked for.
int copyMode(int fd, const QByteArray& target)
{
    struct stat existing {};
    if (::stat(target.constData(), &existing) != 0)
        return errno == ENOENT ? 0 : errno;
    return ::fchmod(fd, existing.st_mode & 07777) == 0 ? 0 : errno;
}

// A file the user made read-only is not to be replaced by renaming over it,
// which the folder's permission alone would allow.
bool isReadOnly(const QByteArray& target)
{
    struct stat existing {};
    if (::stat(target.constData(), &existing) != 0)
        return false;
    // The owner's own write bit says it, also for a user whom nothing stops.
    if (existing.st_uid == ::geteuid())
        return (existing.st_mode & S_IWUSR) == 0;
    return ::access(target.constData(), W_OK) != 0;
}

// Renames without replacing; where the file system has no such rename, a
// hard link claims the name just as exclusively.
int renameNew(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

int removeStaleTemporaries(const QString& folder, const std::function<bool(const QString&)>& isOurs)
{
    int removed = 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".*.tmp")},
                                                     QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = temporaryPattern().match(name);
        if (!match.hasMatch() || !isOurs(match.captured(1)))
            continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        if (isStale(path) && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

int removeStaleTemporaries(const QString& fileName)
{
    const QFileInfo target(targetOf(fileName));
    const QString name = target.fileName();
    return removeStaleTemporaries(target.absolutePath(), [&name](const QString& of) { return of == name; });
}

bool write(const QString& fileName, const QByteArray& data, QString& error, Access access)
{
    const QString target = targetOf(fileName);
    const QByteArray targetPath = QFile::encodeName(target);
    removeStaleTemporaries(fileName);
    if (isReadOnly(targetPath)) {
        error = QStringLiteral("Cannot write %1: the file is read-only.").arg(fileName);
        return false;
    }
    TemporaryFile temporary;
    if (const int code = temporary.create(target, access))
        return failWith(fileName, code, error);
    if (const int code = copyMode(temporary.fd(), targetPath))
        return failWith(fileName, code, error);
    if (const int code = temporary.fill(data))
        return failWith(fileName, code, error);
    if (::rename(temporary.path().constData(), targetPath.constData()) != 0)
        return failWith(fileName, errno, error);
    temporary.renamed();
    if (const int code = syncFolder(temporary.folder()))
        return failWith(fileName, code, error);
    return true;
}

QString writeTemporary(const QString& fileName, const QByteArray& data, QString& error, Access access)
{
    TemporaryFile temporary;
    int code = temporary.create(fileName, access);
    if (!code)
        code = temporary.fill(data);
    if (code) {
        failWith(fileName, code, error);
        return QString();
    }
    const QString path = QFile::decodeName(temporary.path());
    temporary.renamed(); // kept for claimNew
    return path;
}

bool claimNew(const QString& temporary, const QString& fileName, QString& error, bool& exists)
{
    exists = false;
    const QFileInfo target(fileName);
    if (const int code = renameNew(QFile::encodeName(temporary), QFile::encodeName(target.absoluteFilePath()))) {
        exists = code == EEXIST;
        return failWith(fileName, code, error);
    }
    if (const int code = syncFolder(QFile::encodeName(target.absolutePath())))
        return failWith(fileName, code, error);
    return true;
}

bool writeNew(const QString& fileName, const QByteArray& data, QString& error, bool& exists, Access access)
{
    exists = false;
    const QString temporary = writeTemporary(fileName, data, error, access);
    if (temporary.isEmpty())
        return false;
    if (claimNew(temporary, fileName, error, exists))
        return true;
    QFile::remove(temporary); // unclaimed: gone, whatever stopped the claim
    return false;
}

bool writeThrowaway(const QString& fileName, const QByteArray& data, QString& error, Access access)
{
    const QByteArray targetPath = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    TemporaryFile temporary;
    if (const int code = temporary.create(fileName, access))
        return failWith(fileName, code, error);
    if (const int code = temporary.fill(data, false))
        return failWith(fileName, code, error);
    if (::rename(temporary.path().constData(), targetPath.constData()) != 0)
        return failWith(fileName, errno, error);
    temporary.renamed();
    return true;
}

} // namespace AtomicFile
