/*
 * Reads the memory size, system name and kernel release, and moves the process's LC_CTYPE to UTF-8
 * if it uses another character set.
 */
#include "platform/SystemInfo.h"

#include <QSysInfo>

#include <clocale>
#include <langinfo.h>
#include <unistd.h>

qint64 SystemInfo::TotalPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Both factors are widened first, so the product is computed in 64 bits even where long has
    // 32.
    return qint64(pages) * qint64(pageSize);
}

QString SystemInfo::OperatingSystemName()
{
    return QSysInfo::prettyProductName();
}

QString SystemInfo::KernelText()
{
    const QString version = QSysInfo::kernelVersion();
    // Without a release the result is empty, not a kernel type with a trailing space.
    if (version.isEmpty())
        return {};
    return QSysInfo::kernelType() + QLatin1Char(' ') + version;
}

namespace {
bool isUtf8(const char* codeset)
{
    const QByteArray name = QByteArray(codeset).toLower();
    return name == "utf-8" || name == "utf8";
}
}

QString SystemInfo::UseUtf8CharacterSet()
{
    if (!isUtf8(nl_langinfo(CODESET))) {
        // The environment's language with UTF-8, else the plain C one.
        QByteArray locale = std::setlocale(LC_CTYPE, nullptr);
        locale = locale.left(locale.indexOf('.')).left(locale.indexOf('@'));
        const bool plain = locale.isEmpty() || locale == "C" || locale == "POSIX";
        if (plain || !std::setlocale(LC_CTYPE, (locale + ".UTF-8").constData()))
            if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
                std::setlocale(LC_CTYPE, "C.utf8");
    }
    // Asked again after the switch, so the caller learns what is really in force even if each
    // setlocale() failed.
    return QString::fromLatin1(nl_langinfo(CODESET));
}
