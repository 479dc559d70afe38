#include "platform/RegularFile.h"

#include <QFile>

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
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = file.errorString();
        return false;
    }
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
    // The file may grow while it is read: no more than the limit is taken.
    data = file.read(maximumBytes + 1);
    if (data.size() > maximumBytes) {
        data.clear();
        error = QStringLiteral("the file is larger than the %1 a file of this kind may have.").arg(sizeText(maximumBytes));
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace RegularFile
