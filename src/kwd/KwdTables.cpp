/*
 * Holds the objects in a vector whose sorting is put off until someone asks by position. Get_Item,
 * ordered and add go through restoreOrder, which compares a stored count with
 * TPropertyBag::orderChanges() and looks at the list again only when they differ or append has
 * dropped the known order. Searches by name walk the vector as it stands. The current object is
 * kept by name, so removing or renaming has to adjust m_currentName too.
 */
#include "kwd/KwdTables.h"

#include "kwd/KwdTable.h"
#include "kwd/PropertyBag.h"

#include <algorithm>

namespace {

bool byDisplayOrder(const std::shared_ptr<TKwdTable>& a, const std::shared_ptr<TKwdTable>& b)
{
    return a->Get_DisplayOrder() < b->Get_DisplayOrder();
}

} // namespace

void TKwdTables::restoreOrder() const
{
    const quint64 changes = TPropertyBag::orderChanges();
    if (m_orderKnown && m_orderCheckedAt == changes)
        return;
    // The linear check spares a sort when the change did not move anything here. The stable sort
    // leaves objects with equal DisplayOrder in the sequence they were added.
    if (!std::is_sorted(m_tables.begin(), m_tables.end(), byDisplayOrder))
        std::stable_sort(m_tables.begin(), m_tables.end(), byDisplayOrder);
    m_orderKnown = true;
    m_orderCheckedAt = changes;
}

const std::vector<std::shared_ptr<TKwdTable>>& TKwdTables::ordered() const
{
    restoreOrder();
    return m_tables;
}

_KWDTablePtr TKwdTables::Get_Item(int index) const
{
    // Positions count from 1: with three objects, 1 to 3 are valid and 0 or 4 give null.
    if (index < 1 || index > Get_Count())
        return nullptr;
    return ordered()[size_t(index - 1)];
}

std::shared_ptr<TKwdTable> TKwdTables::find(const QString& name) const
{
    for (const auto& table : m_tables) {
        if (table->name().compare(name, Qt::CaseInsensitive) == 0)
            return table;
    }
    return nullptr;
}

void TKwdTables::RemoveTable(const QString& name)
{
    const auto it = std::find_if(m_tables.begin(), m_tables.end(), [&](const auto& table) {
        return table->name().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == m_tables.end())
        return;
    // Copied before the erase, which may destroy the object; the handler gets the object's own
    // spelling, not the caller's.
    const QString removedName = (*it)->name();
    m_tables.erase(it);
    if (m_currentName.compare(name, Qt::CaseInsensitive) == 0)
        m_currentName.clear();
    m_tracker->markModified();
    if (m_onRemoved)
        m_onRemoved(removedName);
}

void TKwdTables::RenameTable(const QString& oldName, const QString& newName)
{
    const auto table = find(oldName);
    const auto clash = find(newName);
    // A clash with the object itself is allowed, so "orders" can become "Orders".
    if (!table || newName.trimmed().isEmpty() || (clash && clash != table))
        return;
    const QString previousName = table->name();
    table->setName(newName);
    if (m_currentName.compare(oldName, Qt::CaseInsensitive) == 0)
        m_currentName = newName;
    if (m_onRenamed)
        m_onRenamed(previousName, newName);
}

void TKwdTables::SelectTable(const QString& name)
{
    const auto table = find(name);
    m_currentName = table ? table->name() : QString();
}

std::shared_ptr<TKwdTable> TKwdTables::add(const QString& name, const QString& type)
{
    auto table = std::make_shared<TKwdTable>(name, type, m_tracker);
    // Orders 1, 2 and 7 give the new object 8. Calling ordered() first also makes sure that the
    // last element really has the highest order.
    table->Set_DisplayOrder(m_tables.empty() ? 1 : ordered().back()->Get_DisplayOrder() + 1);
    m_tables.push_back(table);
    // Placed after the last one, so the list is still in order: adding
    // thousands of objects checks the order once, not once per object.
    m_orderCheckedAt = TPropertyBag::orderChanges();
    m_tracker->markModified();
    return table;
}

void TKwdTables::append(std::shared_ptr<TKwdTable> table)
{
    m_tables.push_back(std::move(table));
    // The object brings its own DisplayOrder, which may belong anywhere in the list, so the next
    // ordered access has to check again. The tracker is not marked here; that is left to the
    // caller.
    m_orderKnown = false;
}

void TKwdTables::detach(const QString& name)
{
    const auto table = find(name);
    if (!table)
        return;
    m_tables.erase(std::find(m_tables.begin(), m_tables.end(), table));
    if (m_currentName.compare(name, Qt::CaseInsensitive) == 0)
        m_currentName.clear();
    m_tracker->markModified();
}

void TKwdTables::clear()
{
    m_tables.clear();
    m_currentName.clear();
}
