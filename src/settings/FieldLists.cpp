/*
 * Fills field pickers with a blank item followed by the fields of one table that pass a filter.
 * GetFld does the whole walk over the model, and the other list methods only choose which filter
 * function it applies. A filter gets the candidate and the field that was current on entry; of the
 * filters here only IsAutoFillTargetField looks at the second. Filters use the candidate without a
 * null test, so GetFld makes that test before it calls them.
 */
#include "settings/FieldLists.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "settings/FieldTypes.h"

namespace {

// Dates are left out on purpose: the auto-fill filters add DateTypes themselves, while
// IsUpdatableValueField must not accept them.
bool isValueType(int type)
{
    return BooleanTypes.contains(type) || StringTypes.contains(type) || NumericTypes.contains(type);
}

bool updatable(const _KWDField& field)
{
    return IsUpdatableAttr(field.Get_FieldAttributes());
}

} // namespace

QStringList TFieldStrings::Names() const
{
    // Keeps the order and the blank item, so position i here is the same item as At(i) and its
    // data type can be looked up by index.
    QStringList names;
    for (const Item& item : m_items)
        names << item.Name;
    return names;
}

void FieldLists::GetFld(const QString& ATableName, TFieldStrings& ASL, TCheckFieldFunc AFunc)
{
    // Read before the model is asked for anything, so the filters compare with the field that was
    // current when the picker was filled.
    const _KWDFieldPtr current = form()->GetCurrentField();
    // Cleared before the checks below, so an early return leaves the blank item alone and not the
    // fields of the table asked for last time.
    ASL.Clear();
    ASL.Add(QString(), 0);
    if (ATableName.isEmpty() || !ModelRoot || ModelRoot->Get_DatabaseCount() == 0 || !ObjectNames
        || !ObjectNames->contains(ATableName))
        return;
    BookmarkGuard bookmark(*form());
    const _KWDTablePtr table = ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant(ATableName));
    const _KWDFieldsPtr fields = table ? table->Get_Fields() : nullptr;
    // A table or field collection that is not there counts as empty and leaves only the blank
    // item.
    const int count = fields ? fields->Get_Count() : 0;
    // The collection counts from 1: with three fields the indexes asked for are 1, 2 and 3.
    for (int i = 1; i <= count; ++i) {
        const _KWDFieldPtr field = fields->Get_Item(QVariant(i));
        if (field && (!AFunc || AFunc(field, current)))
            ASL.Add(field->Get_FieldName(), field->Get_FieldDataType());
    }
}

void FieldLists::GetLnkFld(const QString& ATableName, TFieldStrings& ASL)
{
    GetFld(ATableName, ASL, IsLinkableField);
}

void FieldLists::GetFld2(const QString& ATableName, TFieldStrings& ASL)
{
    GetFld(ATableName, ASL, CanBeParentField);
}

void FieldLists::GetFld3(const QString& ATableName, TFieldStrings& ASL, bool NeedUpdatable)
{
    GetFld(ATableName, ASL, NeedUpdatable ? IsUpdatableNumericField : IsNumericField);
}

void FieldLists::GetFld4(const QString& ATableName, TFieldStrings& ASL)
{
    GetFld(ATableName, ASL, IsUpdatableValueField);
}

void FieldLists::GetFld5(const QString& ATableName, TFieldStrings& ASL)
{
    GetFld(ATableName, ASL, IsRegisterPageField);
}

void FieldLists::GetFld6(const QString& ATableName, TFieldStrings& ASL)
{
    GetFld(ATableName, ASL, IsUpdatableMemoField);
}

// ---------------------------------------------------------------- filters

bool IsLinkableField(const _KWDFieldPtr& AField, const _KWDFieldPtr&)
{
    const int type = AField->Get_FieldDataType();
    // An exclusion test, so a type code found in neither list passes.
    return !BinaryTypes.contains(type) && !NonScalarTypes.contains(type);
}

bool CanBeParentField(const _KWDFieldPtr& AField, const _KWDFieldPtr&)
{
    if (AField->Get_OptionSource() != QLatin1String("Table") || AField->Get_LookupTable().isEmpty())
        return false;
    // The tag is compared exactly, in upper case. TEXT also needs Get_ForceSelection, the other
    // three tags nothing more.
    const QString tag = AField->Get_FieldEditTag();
    return tag == QLatin1String("SELECT") || tag == QLatin1String("RADIO") || tag == QLatin1String("CHECKBOX")
           || (tag == QLatin1String("TEXT") && AField->Get_ForceSelection());
}

bool IsNumericField(const _KWDFieldPtr& AField, const _KWDFieldPtr&)
{
    return NumericTypes.contains(AField->Get_FieldDataType());
}

bool IsStringField(const _KWDFieldPtr& AField, const _KWDFieldPtr&)
{
    return StringTypes.contains(AField->Get_FieldDataType());
}

bool IsUpdatableNumericField(const _KWDFieldPtr& AField, const _KWDFieldPtr&)
{
    return NumericTypes.contains(AField->Get_FieldDataType()) && updatable(*AField);
}

bool IsUpdatableValueField(const _KWDFieldPtr& AField, const _KWDFieldPtr&)
{
    return isValueType(AField->Get_FieldDataType()) && updatable(*AField);
}

bool IsUpdatableMemoField(const _KWDFieldPtr& AField, const _KWDFieldPtr&)
{
    const int type = AField->Get_FieldDataType();
    // A string field of size 0 counts as long text and one of size 50 does not; for a memo type
    // the size is not looked at.
    const bool longText = MemoTypes.contains(type) || (StringTypes.contains(type) && AField->Get_FieldSize() == 0);
    return longText && updatable(*AField);
}

bool IsRegisterPageField(const _KWDFieldPtr& AField, const _KWDFieldPtr&)
{
    return AField->Get_RegisterPage();
}

bool IsAutoFillTargetField(const _KWDFieldPtr& AField, const _KWDFieldPtr& CurrentField)
{
    const int type = AField->Get_FieldDataType();
    // Without a current field nothing is excluded; the null test must stay ahead of the name
    // comparison, which uses that field.
    return (DateTypes.contains(type) || isValueType(type)) && updatable(*AField)
           && (!CurrentField || AField->Get_FieldName() != CurrentField->Get_FieldName());
}

bool IsAutoFillSourceField(const _KWDFieldPtr& AField, const _KWDFieldPtr&)
{
    // A source may be a field that is not updatable, and the current field is not excluded either.
    const int type = AField->Get_FieldDataType();
    return DateTypes.contains(type) || isValueType(type);
}
