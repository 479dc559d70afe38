#pragma once

#include <QHash>
#include <QString>
#include <QVector>

class TKwdProject;
class TKwdTable;

// Which files a generation writes: per object its pages, as its options ask
// for them, and the project's other files, among them the stylesheets and
// bundles of the special ids ("@css", ...). Paths lie in the project folder;
// each object's files lie in a folder of its own named by TSiteNames, so no
// path leaves the folder, no two objects share a file and every page answers
// its address.
class TOutputFileCatalog
{
public:
    struct Entry
    {
        QString id;
        QString fileName;
        QString remark;
        bool hasHeaderFooter = false;
        QString relativePath; // below the project folder, "/" separated
    };

    // How page names are made (the Generate page's choices): the object's name
    // and the page's, with the developer's text before ("Prefix"), between
    // ("Infix") or after ("Suffix") them, all in lower case when asked.
    struct Naming
    {
        QString style;
        QString text;
        bool lowercase = false;
    };

    // `fileBase` is the object's name in file names; empty: its route-safe name.
    static QVector<Entry> objectFiles(const TKwdTable& table, const Naming& naming,
                                      const QString& fileBase = QString());
    static QVector<Entry> otherFiles();
    // Refreshes every list; choices already made for a file (by id) stay.
    // Returns each object's name in file names (TSiteNames::objectBases).
    static QHash<QString, QString> refresh(TKwdProject& project);
    // A name usable as one file or folder name.
    static QString safeFileName(const QString& name);
};
