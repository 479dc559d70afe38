#pragma once

#include <QString>

// Facts about the machine the program runs on.
class SystemInfo
{
public:
    // Installed physical memory in bytes; 0 when it cannot be read.
    static qint64 TotalPhysicalMemory();
    // The operating system's name and version, e.g. "Debian GNU/Linux 12 (bookworm)".
    static QString OperatingSystemName();
    // The kernel's name and release, e.g. "linux 6.1.0-18-amd64"; empty when unknown.
    static QString KernelText();
};
