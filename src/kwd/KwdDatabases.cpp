/*
 * Looks up linked databases in a plain list, by 1-based position or by id with case ignored, and
 * proposes free ids.
 */
#include "kwd/KwdDatabases.h"

#include "kwd/KwdLinkDatabase.h"

#include <algorithm>

_KWDLinkDatabasePtr TKwdDatabases::Get_Item(int index) const
{
    // Of three items, index 3 reads m_items[2], while 0 and 4 give null.
    if (index < 1 || index > Get_Count())
        return nullptr;
    return m_items[size_t(index - 1)];
}

_KWDLinkDatabasePtr TKwdDatabases::Get_ItemById(const QString& databaseId) const
{
    return find(databaseId);
}

std::shared_ptr<TKwdLinkDatabase> TKwdDatabases::find(const QString& id) const
{
    for (const auto& item : m_items) {
        if (!id.isEmpty() && item->id().compare(id, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

bool TKwdDatabases::remove(const QString& id)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) {
        return item->id().compare(id, Qt::CaseInsensitive) == 0;
    });
    if (it == m_items.end())
        return false;
    m_items.erase(it);
    return true;
}

// Takes the lowest free number: with DB1 and db3 in use the result is DB2.
QString TKwdDatabases::newId() const
{
    for (int n = 1;; ++n) {
        const QString id = QStringLiteral("DB%1").arg(n);
        if (!find(id))
            return id;
    }
}
