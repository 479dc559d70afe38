#pragma once

#include <QString>
#include <QStringList>

// The menu a related reporting project (a ".fdq" file) offers to a project:
// one group titled with the file's base name holding one item per table of
// the related project. Its file says no more about menus than its root
// "Project" with "Version" and "ProjID" and the tables
// "/Project/Database/Table[@TblName]", so that is what is read.
struct TRelatedProjectMenu
{
    QString Source;       // "ProjID", or "Plenwick" when it is empty
    QString Title;        // the file's base name
    QStringList Tables;   // "TblName" of each table, in file order

    // Reads FileName; false with Error set when it is missing, unreadable,
    // not XML or not a related project.
    bool Read(const QString& FileName, QString& Error);
};
