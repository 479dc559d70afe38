#pragma once

#include "model/KWDFwd.h"

#include <QString>

class VerticalGrid;

// The rows of the Lookup Table panel (vgLookupTable): their names, the grid
// they are built into and the plain text properties they show and write.
namespace LookupTableRows {

inline const QString LinkTableName = QStringLiteral("vgrLinkTableName");
inline const QString LinkFld = QStringLiteral("vgrLinkFld");
inline const QString DisplayFields = QStringLiteral("vgrDisplayFields");
inline const QString LinkOrderFld = QStringLiteral("vgrLinkOrderFld");
inline const QString LinkOrderType = QStringLiteral("vgrLinkOrderType");
inline const QString LinkFilter = QStringLiteral("vgrLinkFilter");
inline const QString LinkDistinct = QStringLiteral("vgrLinkDistinct");
inline const QString AutoFill = QStringLiteral("vgrAutoFill");
inline const QString AllowAdd = QStringLiteral("vgrAllowAdd");
inline const QString AllowSort = QStringLiteral("vgrAllowSort");
inline const QString AllowSearch = QStringLiteral("vgrAllowSearch");

// Numbered rows, slot 1 to 4.
QString DisplayField(int slot);   // vgrLinkDispFld1 ...
QString ParentGroup(int slot);    // category vgrParentFilterFld1 ...
QString ParentTable(int slot);    // vgrParentTbl1 ...
QString ParentField(int slot);    // vgrParentFld1 ...
QString FilterField(int slot);    // vgrFilterFld1 ...
// The slot of a numbered row of the given kind (DisplayField, ParentTable,
// ParentField, FilterField), 0 when the name is not one of them.
int SlotOf(const QString& rowName, QString (*kind)(int));

// Builds every row, top to bottom, into an empty grid.
void Build(VerticalGrid* grid);

// Whether the row shows a plain text property of the field (table name, link
// field, display, parent and filter rows, order, filter).
bool IsTextProperty(const QString& rowName);
QString ReadText(const _KWDField& field, const QString& rowName);
void WriteText(_KWDField& field, const QString& rowName, const QString& value);

} // namespace LookupTableRows
