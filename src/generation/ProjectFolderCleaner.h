#pragma once

#include <QString>
#include <QStringList>

// Removes from a project folder the files that earlier generations wrote
// there, as the folder's generation log ("Vexlon.log") lists them. Only
// entries that really lie inside the folder go: paths are cleaned and their
// folders resolved before they are compared, so neither ".." nor a link to
// somewhere else leads out; a link is removed itself, never what it points
// to. Folders are never removed. The log keeps the lines of whatever stayed.
class TProjectFolderCleaner
{
public:
    struct TResult
    {
        int Removed = 0;       // entries deleted (or found gone already)
        QStringList Kept;      // the log's lines after clearing
        QString Error;         // why the log could not be rewritten; empty when it was
    };

    // Nothing happens when Folder or its log does not exist. With
    // MoveToTrash the files go to the desktop's trash, else they are deleted.
    static TResult Clear(const QString& Folder, bool MoveToTrash);

    // Where the path's entry really is: the path made absolute and cleaned,
    // its folder resolved through links, the entry's own name kept as it is.
    static QString EntryLocation(const QString& Path);
    // True when the entry lies strictly below the folder (compared with the
    // folder's real path, letter case counting).
    static bool IsInside(const QString& Path, const QString& Folder);
};
