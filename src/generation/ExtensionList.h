#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One row of the extension list: what a description file says of its
// extension, and whether the extension is switched on.
struct TExtensionRow
{
    QString ID;            // the description's id, else its position in the listing
    QString Name;
    QString Version;       // at most 20 characters
    QString Type;
    QString Author;
    QString Description;
    QString File;
    QString Script;
    QString Stylesheet;
    QString Code;
    QString XmlFile;       // full path of the description
    bool Enabled = false;
};

// The descriptions of one folder and the warnings about those left out.
struct TExtensionListing
{
    QVector<TExtensionRow> Rows;
    QStringList Warnings;
};

// The "*.xml" descriptions directly in Folder, in file-name order (the
// same on every machine), with Enabled false. An entry that is no readable
// "qv-extension" document is left out silently; it still takes its position
// for the IDs of later entries. A description whose "file" leaves the folder
// ("/", "\" or "..") or names a file the folder lacks is left out with a
// warning. A missing folder lists nothing.
TExtensionListing ListExtensionFolder(const QString& Folder);

// The warning for a description whose template file is missing.
QString MissingExtensionFileText(const QString& File, const QString& Name);
