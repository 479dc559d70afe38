#include "platform/SystemInfo.h"

#include <QSysInfo>

#include <unistd.h>

qint64 SystemInfo::TotalPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return qint64(pages) * qint64(pageSize);
}

QString SystemInfo::OperatingSystemName()
{
    return QSysInfo::prettyProductName();
}

QString SystemInfo::KernelText()
{
    const QString version = QSysInfo::kernelVersion();
    if (version.isEmpty())
        return {};
    return QSysInfo::kernelType() + QLatin1Char(' ') + version;
}
