/*
 * Gives one numbered interface to sixteen separately named getter and setter pairs of a field.
 * Four constant tables hold the member pointers, one table per kind of setting; the public
 * accessors pass their table to read or write, which check the slot and call through the pointer.
 * The parent searches sit on top of these accessors and scan the slots from 1 upwards. Nothing is
 * stored here, so what is read comes straight from the field.
 */
#include "settings/LookupSlots.h"

#include "model/KWDField.h"

namespace LookupSlots {

namespace {

using Getter = QString (_KWDField::*)() const;
using Setter = void (_KWDField::*)(QString);

// Element i belongs to slot i + 1, in both arrays. Raising Count without adding members to the
// tables would leave null member pointers that validSlot lets through.
struct SlotMembers
{
    Getter get[Count];
    Setter set[Count];
};

const SlotMembers Display{{&_KWDField::Get_DisplayField1, &_KWDField::Get_DisplayField2,
                           &_KWDField::Get_DisplayField3, &_KWDField::Get_DisplayField4},
                          {&_KWDField::Set_DisplayField1, &_KWDField::Set_DisplayField2,
                           &_KWDField::Set_DisplayField3, &_KWDField::Set_DisplayField4}};
const SlotMembers Table{{&_KWDField::Get_ParentTable1, &_KWDField::Get_ParentTable2, &_KWDField::Get_ParentTable3,
                         &_KWDField::Get_ParentTable4},
                        {&_KWDField::Set_ParentTable1, &_KWDField::Set_ParentTable2, &_KWDField::Set_ParentTable3,
                         &_KWDField::Set_ParentTable4}};
const SlotMembers Parent{{&_KWDField::Get_ParentField1, &_KWDField::Get_ParentField2, &_KWDField::Get_ParentField3,
                          &_KWDField::Get_ParentField4},
                         {&_KWDField::Set_ParentField1, &_KWDField::Set_ParentField2, &_KWDField::Set_ParentField3,
                          &_KWDField::Set_ParentField4}};
const SlotMembers Filter{{&_KWDField::Get_FilterField1, &_KWDField::Get_FilterField2, &_KWDField::Get_FilterField3,
                          &_KWDField::Get_FilterField4},
                         {&_KWDField::Set_FilterField1, &_KWDField::Set_FilterField2, &_KWDField::Set_FilterField3,
                          &_KWDField::Set_FilterField4}};

// The one guard for the array index: slot 4 uses element 3, while 0 and 5 are refused before the
// table is touched.
bool validSlot(int slot)
{
    return slot >= 1 && slot <= Count;
}

QString read(const SlotMembers& members, const _KWDField& field, int slot)
{
    return validSlot(slot) ? (field.*members.get[slot - 1])() : QString();
}

void write(const SlotMembers& members, _KWDField& field, int slot, const QString& value)
{
    if (validSlot(slot))
        (field.*members.set[slot - 1])(value);
}

} // namespace

QString DisplayField(const _KWDField& field, int slot) { return read(Display, field, slot); }
void SetDisplayField(_KWDField& field, int slot, const QString& value) { write(Display, field, slot, value); }
QString ParentTable(const _KWDField& field, int slot) { return read(Table, field, slot); }
void SetParentTable(_KWDField& field, int slot, const QString& value) { write(Table, field, slot, value); }
QString ParentField(const _KWDField& field, int slot) { return read(Parent, field, slot); }
void SetParentField(_KWDField& field, int slot, const QString& value) { write(Parent, field, slot, value); }
QString FilterField(const _KWDField& field, int slot) { return read(Filter, field, slot); }
void SetFilterField(_KWDField& field, int slot, const QString& value) { write(Filter, field, slot, value); }

// The lowest matching slot wins: with parents "A", "B", "B", "" the search for "B" gives 2. An
// empty parent matches the first free slot.
int SlotOfParent(const _KWDField& field, const QString& parent)
{
    for (int slot = 1; slot <= Count; ++slot)
        if (ParentField(field, slot) == parent)
            return slot;
    return 0;
}

// QString compares a null string equal to an empty one, so a slot holding either counts as free.
// With slots 1 and 3 taken the result is 2.
int FreeParentSlot(const _KWDField& field)
{
    return SlotOfParent(field, QString());
}

// Scans all slots instead of looking at the first, since a parent may sit in slot 3 while slots 1
// and 2 are empty.
bool HasParent(const _KWDField& field)
{
    for (int slot = 1; slot <= Count; ++slot)
        if (!ParentField(field, slot).isEmpty())
            return true;
    return false;
}

} // namespace LookupSlots
