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
    // Makes the C library's character set UTF-8 when the environment chose
    // another (LANG=C, or a locale that is not installed), keeping the rest
    // of the locale. Names reach the database drivers through it, and Qt
    // itself takes every local text as UTF-8. Returns the character set in
    // force afterwards.
    static QString UseUtf8CharacterSet();
};
