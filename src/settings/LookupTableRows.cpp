/*
 * Defines the rows of the lookup grid and ties the text rows to the field settings behind them.
 * Build creates the rows under fixed names, and those names are the key for everything else:
 * ReadText and WriteText find the matching setting either in a table of single settings or by
 * working out kind and slot from the name. Numbered settings are passed on to LookupSlots. Tick
 * rows are created here, but their values are left to the caller.
 */
#include "settings/LookupTableRows.h"

#include "model/KWDField.h"
#include "platform/VerticalGrid.h"
#include "settings/LookupSlots.h"

namespace LookupTableRows {

namespace {

// Joins stem and number, so "vgrParentFld" and 2 give "vgrParentFld2".
QString numbered(const char* stem, int slot)
{
    return QString::fromLatin1(stem) + QString::number(slot);
}

using Getter = QString (_KWDField::*)() const;
using Setter = void (_KWDField::*)(QString);

// Holds the address of the row name, not a copy, so the string itself is read only when a row is
// looked up.
struct PlainProperty
{
    const QString* row;
    Getter get;
    Setter set;
};

// One entry here makes a row known to IsTextProperty, ReadText and WriteText together. The row
// still has to be created in Build.
const PlainProperty PlainProperties[] = {
    {&LinkTableName, &_KWDField::Get_LookupTable, &_KWDField::Set_LookupTable},
    {&LinkFld, &_KWDField::Get_LinkField, &_KWDField::Set_LinkField},
    {&LinkOrderFld, &_KWDField::Get_LinkOrderField, &_KWDField::Set_LinkOrderField},
    {&LinkOrderType, &_KWDField::Get_LinkOrderType, &_KWDField::Set_LinkOrderType},
    {&LinkFilter, &_KWDField::Get_LinkFilter, &_KWDField::Set_LinkFilter},
};

// Returns a pointer into the static table, which the caller must not free, or null when the name
// belongs to another sort of row. Names must match exactly.
const PlainProperty* plainProperty(const QString& rowName)
{
    for (const PlainProperty& property : PlainProperties)
        if (*property.row == rowName)
            return &property;
    return nullptr;
}

// A null category puts the row at the top level. Clearing on delete lets the user empty a setting
// from the keyboard.
VerticalGridRow* list(VerticalGrid* grid, VerticalGridRow* category, const QString& name, const QString& caption)
{
    VerticalGridRow* row = grid->addRow(category, name, caption, VgEditor::PickList);
    row->setClearsOnDelete(true);
    return row;
}

// Treats a null value as unticked, so a setting that was never stored looks switched off. The
// panel changes this mode while a lookup filter greys a row.
VerticalGridRow* check(VerticalGrid* grid, const QString& name, const QString& caption)
{
    VerticalGridRow* row = grid->addRow(nullptr, name, caption, VgEditor::Check);
    row->setNullCheck(VgNullCheck::Unchecked);
    return row;
}

} // namespace

// Build names the rows with these functions and SlotOf recognises them the same way, so a stem is
// changed in one place. The stems must stay distinct, or a row would be taken for another kind.
QString DisplayField(int slot) { return numbered("vgrLinkDispFld", slot); }
QString ParentGroup(int slot) { return numbered("vgrParentFilterFld", slot); }
QString ParentTable(int slot) { return numbered("vgrParentTbl", slot); }
QString ParentField(int slot) { return numbered("vgrParentFld", slot); }
QString FilterField(int slot) { return numbered("vgrFilterFld", slot); }

// Generates the names of one kind and compares, instead of parsing digits. "vgrParentTbl3" with
// ParentTable gives 3; "vgrParentTbl5", or the same name with ParentField, gives 0, which callers
// use as false.
int SlotOf(const QString& rowName, QString (*kind)(int))
{
    for (int slot = 1; slot <= LookupSlots::Count; ++slot)
        if (kind(slot) == rowName)
            return slot;
    return 0;
}

// A category has to be added before its rows, as they take it as their parent. The order of the
// calls sets the order of the rows.
void Build(VerticalGrid* grid)
{
    list(grid, nullptr, LinkTableName, QStringLiteral("Table name"));
    list(grid, nullptr, LinkFld, QStringLiteral("Link field"));
    VerticalGridRow* display = grid->addCategory(DisplayFields, QStringLiteral("Display Fields"));
    // The button on a display field row leads to the property editor for that slot.
    for (int slot = 1; slot <= LookupSlots::Count; ++slot)
        list(grid, display, DisplayField(slot), QStringLiteral("Display field #%1").arg(slot))->addButton(VgButton());
    for (int slot = 1; slot <= LookupSlots::Count; ++slot) {
        VerticalGridRow* group = grid->addCategory(ParentGroup(slot), QStringLiteral("Parent/Filter #%1").arg(slot));
        list(grid, group, ParentTable(slot), QStringLiteral("Parent table"));
        list(grid, group, ParentField(slot), QStringLiteral("Parent field"));
        VerticalGridRow* filter = list(grid, group, FilterField(slot), QStringLiteral("Filter field"));
        if (slot == 1)
            filter->setHint(
                QStringLiteral("Works with onChange event of other table bound selection list to filter options"));
    }
    list(grid, nullptr, LinkOrderFld, QStringLiteral("Order by"));
    // These choices never depend on the model, so they are set once here and not when the row gets
    // the focus.
    list(grid, nullptr, LinkOrderType, QStringLiteral("ASC/DESC"))
        ->setItems({QString(), QStringLiteral("ASC"), QStringLiteral("DESC")});
    // The filter is free text, with a button for the filter editor.
    grid->addRow(nullptr, LinkFilter, QStringLiteral("Filter"), VgEditor::Text)->addButton(VgButton());
    check(grid, LinkDistinct, QStringLiteral("Distinct"));
    // "Allow add" and "Auto fill" are ticks with a button that opens their dialog.
    check(grid, AutoFill, QStringLiteral("Auto fill"))->addButton(VgButton());
    check(grid, AllowAdd, QStringLiteral("Allow add"))->addButton(VgButton());
    check(grid, AllowSort, QStringLiteral("Allow sort/search"));
    check(grid, AllowSearch, QStringLiteral("Text input for search"));
}

// Must accept exactly the names that ReadText and WriteText handle. The panel loads and stores the
// rows accepted here as text and treats the tick rows separately.
bool IsTextProperty(const QString& rowName)
{
    return plainProperty(rowName) || SlotOf(rowName, DisplayField) || SlotOf(rowName, ParentTable)
           || SlotOf(rowName, ParentField) || SlotOf(rowName, FilterField);
}

// The kinds are tried in turn, and at most one matches. A name of no known kind, such as a tick
// row or a category, reads as empty.
QString ReadText(const _KWDField& field, const QString& rowName)
{
    if (const PlainProperty* property = plainProperty(rowName))
        return (field.*property->get)();
    if (const int slot = SlotOf(rowName, DisplayField))
        return LookupSlots::DisplayField(field, slot);
    if (const int slot = SlotOf(rowName, ParentTable))
        return LookupSlots::ParentTable(field, slot);
    if (const int slot = SlotOf(rowName, ParentField))
        return LookupSlots::ParentField(field, slot);
    if (const int slot = SlotOf(rowName, FilterField))
        return LookupSlots::FilterField(field, slot);
    return QString();
}

// Mirrors ReadText branch by branch, so a kind added to one has to be added to the other. An
// unknown name changes nothing.
void WriteText(_KWDField& field, const QString& rowName, const QString& value)
{
    if (const PlainProperty* property = plainProperty(rowName))
        (field.*property->set)(value);
    else if (const int slot = SlotOf(rowName, DisplayField))
        LookupSlots::SetDisplayField(field, slot, value);
    else if (const int slot = SlotOf(rowName, ParentTable))
        LookupSlots::SetParentTable(field, slot, value);
    else if (const int slot = SlotOf(rowName, ParentField))
        LookupSlots::SetParentField(field, slot, value);
    else if (const int slot = SlotOf(rowName, FilterField))
        LookupSlots::SetFilterField(field, slot, value);
}

} // namespace LookupTableRows
