#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

QString reason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code)) + QLatin1Char('.');
}

QString sizeText(qint64 bytes)
{
    const qint64 mb = 1024 * 1024;
    return bytes % mb == 0 ? QStringLiteral("%1 MB").arg(bytes / mb) : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

bool read(const QString& fileName, qint64 maximumBytes, QByteArray& data, QString& error)
{
    // Opening a pipe for reading would wait for a writer: never waiting, the
    // kind of file is asked of what was opened, not of the name beforehand.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? QStringLiteral("the file does not exist.") : reason(errno);
        return false;
    }
    const struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = reason(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder, not a file.")
                                      : QStringLiteral("it is not a regular file (a pipe, a device or a socket).");
        return false;
    }
    if (info.st_size > maximumBytes) {
        error = QStringLiteral("the file is %1, larger than the %2 a file of this kind may have.")
                    .arg(sizeText(info.st_size), sizeText(maximumBytes));
        return false;
    }
    // Read at the size the file has, not the largest it may have: a buffer of
    // the limit costs more than the reading. The file may still grow while it
    // is read, but no more than the limit is taken.
    QByteArray content(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == content.size()) {
            if (used > maximumBytes) {
                error = QStringLiteral("the file is larger than the %1 a file of this kind may have.")
                            .arg(sizeText(maximumBytes));
                return false;
            }
            content.resize(std::min<qsizetype>(used * 2, maximumBytes + 1));
        }
        const ssize_t n = ::read(fd, content.data() + used, size_t(content.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = reason(errno);
            return false;
        }
        if (n == 0)
            break;
        used += n;
    }
    content.truncate(used);
    data = std::move(content);
    return true;
}

} // namespace RegularFile
