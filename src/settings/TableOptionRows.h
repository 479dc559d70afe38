#pragma once

#include <QList>
#include <QString>

class _KWDTable;
class VerticalGrid;

// The rows of the Table page's two grids: vgTable (the object's page
// switches, a row named "vgrTbl..." bound to the model by the key after
// "vgr") and vgTableOptions (paging, export and list options with their
// project-wide counterparts).
class TableOptionRows
{
public:
    static void BuildTableRows(VerticalGrid* grid);
    static void BuildTableOptionRows(VerticalGrid* grid);

    // The model key of a bound vgTable row ("vgrTblGen" -> "TblGen"); empty
    // for any other row.
    static QString KeyOfRow(const QString& rowName);

    // A check row of vgTableOptions with the table's getter and setter.
    struct CheckOption
    {
        QString row;
        bool (_KWDTable::*get)() const;
        void (_KWDTable::*set)(bool);
    };
    // In the order the panel fills them; HTML, XML and CSV, which reports
    // lack, are apart (reportExports).
    static const QList<CheckOption>& checkOptions();
    static const QList<CheckOption>& reportExports();
    static const CheckOption* checkOption(const QString& rowName);

    // The categories "Use global settings" greys.
    static QStringList globalCategories();
    // The categories switching "Use global settings" greys at once.
    static QStringList pageCategories();

    // The row whose text must be a whole number (Tag 1).
    static constexpr int WholeNumberTag = 1;
};
