/*
 * Edits in one dialog the lookup settings of those fields of the current table that name the
 * current field as a parent. The click handler fills the dialog with blank records and choice
 * lists; loadChildren then copies the present children over the first records and collects their
 * names. After OK, writeChildren stores the records and detaches the collected names that no
 * record holds any more. The load has to come first, because that name list is how the write knows
 * who was attached before. The dialog works on copies, so Cancel leaves the fields as they were.
 */
#include "settings/ChildLookupFields.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDTable.h"
#include "settings/LookupSlots.h"
#include "settings/frmChildField.h"

namespace {

TChildFieldRecord recordOf(const _KWDField& field, const QString& parent)
{
    TChildFieldRecord record;
    record.Field = field.Get_FieldName();
    record.EditTag = field.Get_FieldEditTag();
    record.LookupTable = field.Get_LookupTable();
    record.LinkField = field.Get_LinkField();
    for (int slot = 1; slot <= LookupSlots::Count; ++slot)
        record.DisplayField[slot - 1] = LookupSlots::DisplayField(field, slot);
    // The filter belongs to the slot that names this parent, not to a fixed one. loadChildren
    // passes only fields where that slot exists.
    record.FilterField = LookupSlots::FilterField(field, LookupSlots::SlotOfParent(field, parent));
    return record;
}

void writeRecord(_KWDField& field, const TChildFieldRecord& record, const QString& parent)
{
    field.Set_FieldEditTag(record.EditTag);
    field.Set_LookupTable(record.LookupTable);
    field.Set_LinkField(record.LinkField);
    for (int slot = 1; slot <= LookupSlots::Count; ++slot)
        LookupSlots::SetDisplayField(field, slot, record.DisplayField[slot - 1]);
    // A slot that already names the parent is used again, so saving an existing child twice does
    // not take up a second slot.
    if (const int slot = LookupSlots::SlotOfParent(field, parent)) {
        LookupSlots::SetFilterField(field, slot, record.FilterField);
    } else if (const int free = LookupSlots::FreeParentSlot(field)) {
        LookupSlots::SetParentField(field, free, parent);
        LookupSlots::SetFilterField(field, free, record.FilterField);
    }
    field.Set_ChildFieldFlag(true);
}

} // namespace

void ChildLookupFields::dxBarBtnLookupAdvancedClick()
{
    TMainForm* window = form();
    const _KWDTablePtr table = window->GetCurrentTable();
    const _KWDFieldPtr current = window->GetCurrentField();
    if (!table || !current)
        return;
    const QString parent = current->Get_FieldName();
    const QString tableName = table->Get_TableName();
    {
        // The inner scope destroys the dialog before the main form refreshes its edit tag cells.
        // The refresh also follows a Cancel.
        TfrmChildField dialog;
        dialog.SetParentField(parent);
        dialog.LinkableFields = [window](const QString& name) {
            TFieldStrings fields;
            window->GetLnkFld(name, fields);
            return fields.Names();
        };
        // A slot number of 0 means none, so this is true for a field that already has the parent
        // or has room for it. A name with no field passes too; writeChildren skips it.
        dialog.CanTakeParent = [table, parent](const QString& name) {
            const _KWDFieldPtr field = table->Get_Fields()->Get_Item(QVariant(name));
            return !field || LookupSlots::SlotOfParent(*field, parent) || LookupSlots::FreeParentSlot(*field);
        };
        TFieldStrings linkable;
        window->GetLnkFld(tableName, linkable);
        // A field cannot filter its own list: the parent is never its own child.
        QStringList children = linkable.Names();
        children.removeAll(parent);
        // One blank record per candidate leaves room to attach them all: three linkable names, one
        // of them the parent, give two records.
        for (const QString& name : children)
            if (!name.isEmpty())
                dialog.AppendRecord();
        QStringList tables;
        for (int i = 0; ObjectNames && i < ObjectNames->count(); ++i)
            tables << ObjectNames->at(i).name;
        tables.prepend(QString());
        dialog.SetChoices(children, tables);

        QStringList formerChildren;
        loadChildren(dialog, table, parent, formerChildren);
        if (dialog.Execute())
            writeChildren(dialog, table, parent, formerChildren);
    }
    window->RefreshEditTagCells();
}

void ChildLookupFields::loadChildren(TfrmChildField& dialog, const _KWDTablePtr& table, const QString& parent,
                                     QStringList& children)
{
    BookmarkGuard bookmark(*form());
    const _KWDFieldsPtr fields = table->Get_Fields();
    int record = 0;
    for (int i = 1; i <= fields->Get_Count(); ++i) {
        const _KWDFieldPtr field = fields->Get_Item(QVariant(i));
        if (!field || field->Get_FieldName() == parent || !LookupSlots::SlotOfParent(*field, parent))
            continue;
        children << field->Get_FieldName();
        // Children can outnumber the blank records, for instance when a child is not among the
        // linkable names, so the list grows as needed.
        if (record >= dialog.RecordCount())
            dialog.AppendRecord();
        dialog.SetRecord(record++, recordOf(*field, parent));
    }
}

void ChildLookupFields::writeChildren(const TfrmChildField& dialog, const _KWDTablePtr& table, const QString& parent,
                                      QStringList& formerChildren)
{
    BookmarkGuard bookmark(*form());
    const _KWDFieldsPtr fields = table->Get_Fields();
    for (int record = 0; record < dialog.RecordCount(); ++record) {
        const TChildFieldRecord child = dialog.Record(record);
        if (child.Field.isEmpty())
            continue;
        if (const _KWDFieldPtr field = fields->Get_Item(QVariant(child.Field)))
            writeRecord(*field, child, parent);
        // What remains after this loop is what must be detached. With former children A and B and
        // records for A and C, A is rewritten, C is attached and B is left over.
        formerChildren.removeAll(child.Field);
    }
    for (const QString& name : formerChildren) {
        const _KWDFieldPtr field = fields->Get_Item(QVariant(name));
        const int slot = field ? LookupSlots::SlotOfParent(*field, parent) : 0;
        if (!slot)
            continue;
        LookupSlots::SetParentField(*field, slot, QString());
        LookupSlots::SetFilterField(*field, slot, QString());
        // Asked after the slot is cleared, so a field that still has another parent keeps its
        // child flag.
        if (!LookupSlots::HasParent(*field))
            field->Set_ChildFieldFlag(false);
    }
}
