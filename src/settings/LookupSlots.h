#pragma once

#include "model/KWDFwd.h"

#include <QString>

// A lookup field's numbered settings: display fields #1 to #4 and the four
// parent/filter groups (parent table, parent field, filter field). Slots are
// numbered 1 to 4; any other number reads as empty and writes nothing.
namespace LookupSlots {

constexpr int Count = 4;

QString DisplayField(const _KWDField& field, int slot);
void SetDisplayField(_KWDField& field, int slot, const QString& value);
QString ParentTable(const _KWDField& field, int slot);
void SetParentTable(_KWDField& field, int slot, const QString& value);
QString ParentField(const _KWDField& field, int slot);
void SetParentField(_KWDField& field, int slot, const QString& value);
QString FilterField(const _KWDField& field, int slot);
void SetFilterField(_KWDField& field, int slot, const QString& value);

// The first slot whose parent field is parent (exact), 0 when none.
int SlotOfParent(const _KWDField& field, const QString& parent);
// The first slot whose parent field is empty, 0 when all four are taken.
int FreeParentSlot(const _KWDField& field);
// Whether any slot names a parent field.
bool HasParent(const _KWDField& field);

} // namespace LookupSlots
