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
};
