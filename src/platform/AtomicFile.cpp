#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>
#include <dirent.h>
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

int writeAll(int fd, const char* p, qint64 left)
{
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

// The name of the file a temporary of ours is for, or empty for any other
// name. Checked on the bytes the folder lists, so that only our few
// temporaries ever become texts.
std::string_view temporaryOwner(std::string_view name)
{
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= suffix.size() || name.front() != '.'
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    name.remove_suffix(suffix.size());
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < 2)
        return {};
    const std::string_view random = name.substr(dot + 1);
    const auto isBase36 = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); };
    if (random.empty() || random.size() > 13 || !std::all_of(random.begin(), random.end(), isBase36))
        return {};
    const std::string_view owner = name.substr(1, dot - 1);
    if (owner.find_first_of("\r\n") != std::string_view::npos)
        return {};
    return owner;
}

// Removes the stale temporaries in folder whose owner isOurs accepts; the
// number removed. A folder that cannot be listed holds none.
template <class IsOurs>
int removeStaleIn(const QByteArray& folder, const IsOurs& isOurs)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // Links and folders are never ours; isStale checks what the type leaves open.
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        const std::string_view owner = temporaryOwner(entry->d_name);
        if (owner.empty() || !isOurs(owner))
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        if (isStale(path) && ::unlink(path.constData()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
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
            // A fresh name, made here or nowhere: never through a link planted at it.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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
    // 0, or the errno of a failed close (which can report a failed write).
    int close() { return m_fd->close(); }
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

// From this size on, a stream is written and flushed on a thread of its own,
// a step at a time.
constexpr qint64 FlushStepBytes = 1024 * 1024;

// Writes a file's pieces and flushes them to the disk on a thread of its own,
// so that the disk takes the first bytes while the rest are still being made
// and whoever makes them never waits for the disk.
class BackgroundWriter
{
public:
    explicit BackgroundWriter(int fd) : m_fd(fd), m_thread([this] { run(); }) {}
    // Leaves at once: the file is being thrown away.
    ~BackgroundWriter()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_abandoned = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void add(const QByteArray& piece)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_failure)
                return; // nothing more reaches the file
            m_pieces.push_back(piece);
        }
        m_wake.notify_one();
    }
    // A copy of the bytes, in memory a written piece left: fresh memory for
    // every piece costs more than the copy (its pages are new to the process).
    void addCopy(const char* data, qsizetype size)
    {
        QByteArray piece;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_spare.empty()) {
                piece = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        piece.resize(size);
        std::memcpy(piece.data(), data, size_t(size));
        add(piece);
    }
    // No more pieces: the last ones are written and flushed with the file's size.
    void end()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_ended = true;
        }
        m_wake.notify_one();
    }
    // Waits for the last flush; 0 or the errno of the first write or flush
    // that failed. A failed flush is final: a later one may succeed without
    // the bytes it lost.
    int wait()
    {
        end();
        if (m_thread.joinable())
            m_thread.join();
        return m_failure;
    }

private:
    void run()
    {
        qint64 unflushed = FlushStepBytes; // what came before the thread too
        for (;;) {
            std::vector<QByteArray> pieces;
            bool last = false;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_abandoned || m_ended || !m_pieces.empty(); });
                if (m_abandoned)
                    return;
                pieces.swap(m_pieces);
                last = m_ended;
            }
            int code = 0;
            for (const QByteArray& piece : pieces) {
                if ((code = writeAll(m_fd, piece.constData(), piece.size())))
                    break;
                unflushed += piece.size();
            }
            keepSpare(pieces);
            if (!code && (last || unflushed >= FlushStepBytes)) {
                // The last flush takes the file's size and times along too.
                if ((last ? ::fsync(m_fd) : ::fdatasync(m_fd)) != 0)
                    code = errno;
                unflushed = 0;
            }
            if (code) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_failure = code;
                m_pieces.clear();
                return;
            }
            if (last)
                return;
        }
    }

    // The pieces this writer copied, for the next copies.
    void keepSpare(std::vector<QByteArray>& pieces)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (QByteArray& piece : pieces) {
            if (piece.isDetached() && m_spare.size() < MaximumSparePieces)
                m_spare.push_back(std::move(piece));
        }
    }

    static constexpr size_t MaximumSparePieces = 8;
    const int m_fd;
    std::mutex m_mutex;
    std::vector<QByteArray> m_spare; // written, their memory ready for reuse
    std::condition_variable m_wake;
    std::vector<QByteArray> m_pieces; // waiting to be written
    bool m_ended = false;
    bool m_abandoned = false;
    int m_failure = 0;
    std::thread m_thread; // last: starts once the rest is ready
};

// A large file replaced by a rename has its blocks freed while the rename
// drops its last name, which holds the save up for milliseconds. Held open
// over the rename and closed on a thread of its own, it is freed meanwhile.
int holdReplaced(const QByteArray& target)
{
    const int fd = ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= FlushStepBytes)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

void releaseReplaced(int fd)
{
    if (fd < 0)
        return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd); // no thread to spare: freed here, as without holding
    }
}

} // namespace

struct Stream::State
{
    QString fileName; // as the caller named it, for messages
    QByteArray target; // what commit() replaces
    TemporaryFile temporary;
    std::unique_ptr<BackgroundWriter> writer; // after the file: stops before it closes
    qint64 written = 0; // by append itself, before the writer took over
    int failure = 0; // errno of the first failed write

    // Writes here while the file is small; hands the rest to the writer.
    void add(const char* data, qsizetype size, const QByteArray* shared)
    {
        if (failure)
            return;
        if (writer) {
            if (shared)
                writer->add(*shared);
            else
                writer->addCopy(data, size);
            return;
        }
        if ((failure = writeAll(temporary.fd(), data, size)))
            return;
        written += size;
        if (written >= FlushStepBytes)
            writer = std::make_unique<BackgroundWriter>(temporary.fd());
    }

    // Flushes what is left and closes; 0 or the errno of the first failure.
    int finish()
    {
        if (failure)
            return failure;
        const int flushed = writer ? writer->wait() : (::fsync(temporary.fd()) == 0 ? 0 : errno);
        writer.reset();
        if (flushed)
            return flushed;
        return temporary.close();
    }
};

Stream::Stream() = default;
Stream::~Stream() = default;

bool Stream::startReplacing(const QString& fileName, QString& error, Access access)
{
    const QString target = targetOf(fileName);
    const QByteArray targetPath = QFile::encodeName(target);
    removeStaleTemporaries(fileName);
    if (isReadOnly(targetPath)) {
        error = QStringLiteral("Cannot write %1: the file is read-only.").arg(fileName);
        return false;
    }
    auto state = std::make_unique<State>();
    state->fileName = fileName;
    state->target = targetPath;
    if (const int code = state->temporary.create(target, access))
        return failWith(fileName, code, error);
    if (const int code = copyMode(state->temporary.fd(), targetPath))
        return failWith(fileName, code, error);
    d = std::move(state);
    return true;
}

bool Stream::startTemporary(const QString& fileName, QString& error, Access access)
{
    auto state = std::make_unique<State>();
    state->fileName = fileName;
    if (const int code = state->temporary.create(fileName, access))
        return failWith(fileName, code, error);
    d = std::move(state);
    return true;
}

void Stream::append(const char* data, qsizetype size)
{
    if (d)
        d->add(data, size, nullptr);
}

void Stream::append(const QByteArray& data)
{
    if (d)
        d->add(data.constData(), data.size(), &data);
}

bool Stream::commit(QString& error)
{
    if (const int code = d->finish())
        return failWith(d->fileName, code, error);
    const int replaced = holdReplaced(d->target);
    if (::rename(d->temporary.path().constData(), d->target.constData()) != 0) {
        const int code = errno;
        releaseReplaced(replaced);
        return failWith(d->fileName, code, error);
    }
    d->temporary.renamed();
    releaseReplaced(replaced);
    if (const int code = syncFolder(d->temporary.folder()))
        return failWith(d->fileName, code, error);
    return true;
}

QString Stream::finishTemporary(QString& error)
{
    if (const int code = d->finish()) {
        failWith(d->fileName, code, error);
        return QString();
    }
    const QString path = QFile::decodeName(d->temporary.path());
    d->temporary.renamed(); // kept for claimNew
    return path;
}

int removeStaleTemporaries(const QString& folder, const std::function<bool(const QString&)>& isOurs)
{
    return removeStaleIn(QFile::encodeName(folder), [&isOurs](std::string_view owner) {
        return isOurs(QFile::decodeName(QByteArray(owner.data(), qsizetype(owner.size()))));
    });
}

int removeStaleTemporaries(const QString& fileName)
{
    const QFileInfo target(targetOf(fileName));
    const QByteArray name = QFile::encodeName(target.fileName());
    const std::string_view wanted(name.constData(), size_t(name.size()));
    return removeStaleIn(QFile::encodeName(target.absolutePath()),
                         [wanted](std::string_view owner) { return owner == wanted; });
}

bool write(const QString& fileName, const QByteArray& data, QString& error, Access access)
{
    Stream file;
    if (!file.startReplacing(fileName, error, access))
        return false;
    file.append(data);
    return file.commit(error);
}

QString writeTemporary(const QString& fileName, const QByteArray& data, QString& error, Access access)
{
    Stream file;
    if (!file.startTemporary(fileName, error, access))
        return QString();
    file.append(data);
    return file.finishTemporary(error);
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

bool writeThrowaway(const QString& fileName, const QByteArray& data, QString& error, Access access)
{
    const QByteArray targetPath = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    TemporaryFile temporary;
    if (const int code = temporary.create(fileName, access))
        return failWith(fileName, code, error);
    if (const int code = writeAll(temporary.fd(), data.constData(), data.size()))
        return failWith(fileName, code, error);
    if (const int code = temporary.close())
        return failWith(fileName, code, error);
    if (::rename(temporary.path().constData(), targetPath.constData()) != 0)
        return failWith(fileName, errno, error);
    temporary.renamed();
    return true;
}

bool writeGenerated(const QString& fileName, const QByteArray& data, QString& error)
{
    // writeThrowaway renames over the name as it stands, a link included.
    return writeThrowaway(fileName, data, error, Access::Default);
}

} // namespace AtomicFile
