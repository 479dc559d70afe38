/*
 * Keeps a list of fields sorted by FieldOrder, but sorts lazily: append() marks the order unknown,
 * and all() checks it before handing the list out. Positional access and renumber() go through
 * all(), while lookups by name scan the list as it stands.
 */
#include "kwd/KwdFields.h"

#include "kwd/KwdField.h"
#include "kwd/PropertyBag.h"
#include "kwd/VariantIndex.h"

#include <algorithm>

_KWDFieldPtr TKwdFields::Get_Item(const QVariant& nameOrIndex) const
{
    int index = 0;
    if (VariantAsIndex(nameOrIndex, index))
        return Get_ItemByIndex(index);
    return find(nameOrIndex.toString());
}

namespace {

bool byFieldOrder(const std::shared_ptr<TKwdField>& a, const std::shared_ptr<TKwdField>& b)
{
    return a->Get_FieldOrder() < b->Get_FieldOrder();
}

} // namespace

// orderChanges() is one count shared by the bags, so a change elsewhere costs a check here, while
// an unchanged count skips even that.
void TKwdFields::restoreOrder() const
{
    const quint64 changes = TPropertyBag::orderChanges();
    if (m_orderKnown && m_orderCheckedAt == changes)
        return;
    // The sort is stable, so fields with equal FieldOrder keep their present sequence.
    if (!std::is_sorted(m_fields.begin(), m_fields.end(), byFieldOrder))
        std::stable_sort(m_fields.begin(), m_fields.end(), byFieldOrder);
    m_orderKnown = true;
    m_orderCheckedAt = changes;
}

const std::vector<std::shared_ptr<TKwdField>>& TKwdFields::all() const
{
    restoreOrder();
    return m_fields;
}

_KWDFieldPtr TKwdFields::Get_ItemByIndex(int index) const
{
    if (index < 1 || index > Get_Count())
        return nullptr;
    return all()[size_t(index - 1)];
}

void TKwdFields::SetCurrentField(const QString& fieldName)
{
    const auto field = find(fieldName);
    m_currentName = field ? field->name() : QString();
}

std::shared_ptr<TKwdField> TKwdFields::find(const QString& name) const
{
    for (const auto& field : m_fields) {
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

void TKwdFields::append(std::shared_ptr<TKwdField> field)
{
    m_fields.push_back(std::move(field));
    m_orderKnown = false;
}

bool TKwdFields::remove(const QString& name)
{
    const auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const auto& field) {
        return field->name().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == m_fields.end())
        return false;
    if (m_currentName.compare(name, Qt::CaseInsensitive) == 0)
        m_currentName.clear();
    // Erasing leaves the rest sorted, so the order stays known.
    m_fields.erase(it);
    return true;
}

// Orders 2, 5, 5, 9 become 1, 2, 3, 4. The list is fetched once, so no sort moves the fields while
// they are numbered.
void TKwdFields::renumber()
{
    const auto& ordered = all();
    for (size_t i = 0; i < ordered.size(); ++i)
        ordered[i]->Set_FieldOrder(int(i) + 1);
}
