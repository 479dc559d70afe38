#pragma once

#include <QString>

#include <atomic>
#include <functional>

// What a package may unpack to: real template packages stay far below,
// a crafted one (a few bytes that inflate to gigabytes, entries by the
// hundred thousand) is refused before it fills the disk.
struct TUnpackLimits
{
    qint64 MaxTotalSize = qint64(512) * 1024 * 1024;
    qint64 MaxEntries = 20000;
    // Unpacked size against packed size, over the whole package; small
    // packages pass whatever their ratio.
    qint64 MaxRatio = 200;
    qint64 RatioFloor = qint64(16) * 1024 * 1024;
};
// How an unpacking reports: Progress (0..100) on the unpacking thread,
// and Stop, set from elsewhere, ends it at the next block.
struct TUnpackObserver
{
    std::function<void(int percent)> Progress;
    const std::atomic<bool>* Stop = nullptr;
};

// The project's template package: a zip archive of template files. The model
// unpacks it into a folder of its own for the generation script.
class TTemplatePackage
{
public:
    using Limits = TUnpackLimits;
    using Observer = TUnpackObserver;
    enum class Outcome
    {
        Done,
        Failed,  // error says why
        Stopped, // Stop was set; what was written is left for the caller to remove
    };
    enum class Durability
    {
        Kept,      // flushed to the disk once the last entry is written
        Throwaway, // removed after the run: never flushed
    };

    // Unpacks every file of the archive below `folder`, which must be new or
    // empty. An entry whose path is absolute or climbs out of the folder, a
    // path that is both a file and a folder, and a package past the limits
    // fail the whole unpacking, with the reason in error.
    static Outcome unpack(const QString& zipFile, const QString& folder, Durability durability, QString& error,
                          const Observer& observer = {}, const Limits& limits = {});
    // unpack of a package kept where it is unpacked, with no observer.
    static bool extract(const QString& zipFile, const QString& folder, QString& error);
    // Whether an entry path stays inside the folder it is unpacked to.
    static bool isSafeEntryPath(const QString& path);
    // Packs every file below `folder` (paths relative to it, sorted) into a
    // new archive `zipFile` with the version text as its comment; written
    // beside the target first and renamed, so a failure keeps the old one.
    static bool create(const QString& folder, const QString& zipFile, const QString& comment, QString& error);
    // The archive's comment (its version, "2018.1.0.0"); empty when it has none
    // or cannot be read.
    static QString comment(const QString& zipFile);
};
