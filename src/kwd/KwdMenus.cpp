/*
 * Keeps menu items in one vector and searches it linearly by id or source. Removals mark the
 * shared tracker only when an item was really taken out; add() marks it on each call.
 */
#include "kwd/KwdMenus.h"

#include "kwd/KwdMenuItem.h"

#include <algorithm>

void TKwdMenus::DeleteBySource(const QString& sourceId)
{
    const auto before = m_items.size();
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [&](const auto& item) { return item->Get_Source() == sourceId; }),
                  m_items.end());
    if (m_items.size() != before)
        m_tracker->markModified();
}

_KWDMenuItemPtr TKwdMenus::Get_Item(int index) const
{
    // Positions count from 1: with three items, 1 to 3 are valid and 0 or 4 gives null.
    if (index < 1 || index > Get_Count())
        return nullptr;
    return m_items[size_t(index - 1)];
}

std::shared_ptr<TKwdMenuItem> TKwdMenus::findById(int id) const
{
    for (const auto& item : m_items) {
        if (item->Get_Id() == id)
            return item;
    }
    return nullptr;
}

// Does not look for an item that already has this id; the project's AddMenuItem calls findById()
// first.
std::shared_ptr<TKwdMenuItem> TKwdMenus::add(int id)
{
    auto item = std::make_shared<TKwdMenuItem>(m_tracker);
    item->props().set(QStringLiteral("Id"), id);
    m_items.push_back(item);
    m_tracker->markModified();
    return item;
}

bool TKwdMenus::removeById(int id)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item->Get_Id() == id; });
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    m_tracker->markModified();
    return true;
}
