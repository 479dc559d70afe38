#pragma once

#include <QString>

// The project's template package: a zip archive of template files. The model
// unpacks it into a folder of its own for the generation script.
class TTemplatePackage
{
public:
    // Unpacks every file of the archive below `folder`. An entry whose path is
    // absolute or climbs out of the folder fails the whole unpacking.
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
