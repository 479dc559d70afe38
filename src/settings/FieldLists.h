#pragma once

#include "app/MainFormFeature.h"
#include "app/MainTypes.h"
#include "model/KWDFwd.h"

#include <QList>
#include <QString>
#include <QStringList>

// The items of a field picker: a blank item first (data type 0), then field
// names in the model's order, each with its data type code.
class TFieldStrings
{
public:
    struct Item
    {
        QString Name;
        int DataType = 0;
    };

    void Clear() { m_items.clear(); }
    void Add(const QString& name, int dataType) { m_items.append({name, dataType}); }
    int Count() const { return int(m_items.size()); }
    const Item& At(int index) const { return m_items.at(index); }
    QStringList Names() const;

private:
    QList<Item> m_items;
};

// Field pickers everywhere fill their lists through these: the fields of one
// object that pass a filter (TCheckFieldFunc), asked of the model inside a
// selection bookmark, so the current object and field stay as they were.
class FieldLists : public virtual MainFormFeature
{
public:
    // Every field of ATableName when AFunc is null, else those it keeps
    // (called with the field and the current field). Only the blank item
    // for an empty, unknown or not-listed object, or without a database.
    void GetFld(const QString& ATableName, TFieldStrings& ASL, TCheckFieldFunc AFunc);
    void GetLnkFld(const QString& ATableName, TFieldStrings& ASL);
    void GetFld2(const QString& ATableName, TFieldStrings& ASL);
    void GetFld3(const QString& ATableName, TFieldStrings& ASL, bool NeedUpdatable);
    void GetFld4(const QString& ATableName, TFieldStrings& ASL);
    void GetFld5(const QString& ATableName, TFieldStrings& ASL);
    void GetFld6(const QString& ATableName, TFieldStrings& ASL);
};

// The filters. "Updatable" reads the field's attributes only (IsUpdatableAttr).
// Link and display fields of lookups: neither binary nor non-scalar.
bool IsLinkableField(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField);
// Parent fields of cascading lookups: a lookup from a table shown as a list.
bool CanBeParentField(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField);
bool IsNumericField(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField);
bool IsStringField(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField);
bool IsUpdatableNumericField(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField);
// Boolean, string or numeric, and updatable.
bool IsUpdatableValueField(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField);
// Memo, or string without a size, and updatable.
bool IsUpdatableMemoField(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField);
bool IsRegisterPageField(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField);
// A date, Boolean, string or numeric updatable field other than the current
// one (names compared exactly).
bool IsAutoFillTargetField(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField);
bool IsAutoFillSourceField(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField);
