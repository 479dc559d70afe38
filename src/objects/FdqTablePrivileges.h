#pragma once

#include <QList>
#include <QString>

// The tables of a related reporting project (an .fdq file): its
// /Project/Database/Table nodes in document order, with their names and
// whether they appear on the permission setup page.
struct TFdqTable
{
    QString Name;            // attribute TblName
    bool UserLevelPriv = false;   // attribute TblUserLevelPriv is "1"
};

class FdqTablePrivileges
{
public:
    // The table nodes; empty (with `error` set) for a file that cannot be read.
    static QList<TFdqTable> Read(const QString& path, QString* error = nullptr);
    // Rewrites the file with each table node's TblUserLevelPriv set from
    // `privileges` (by position; "1" or "0"). Everything else stays as it was:
    // declaration, encoding, comments, attribute order. Written to a temporary
    // file and renamed; false with `error` set when anything fails.
    static bool Write(const QString& path, const QList<bool>& privileges, QString& error);
};
