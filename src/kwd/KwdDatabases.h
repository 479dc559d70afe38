/*
 * Keeps the linked databases in the order they were appended; callers share each one through its
 * pointer and reach it by position or id.
 */
#pragma once

#include "model/KWDDatabases.h"

#include <QString>

#include <memory>
#include <vector>

class TKwdLinkDatabase;

// The project's linked databases.
class TKwdDatabases : public _KWDDatabases
{
public:
    int Get_Count() const override { return int(m_items.size()); }
    _KWDLinkDatabasePtr Get_Item(int index) const override;
    _KWDLinkDatabasePtr Get_ItemById(const QString& databaseId) const override;

    std::shared_ptr<TKwdLinkDatabase> find(const QString& id) const;
    // The live list, not a copy: append() or remove() can invalidate iterators over it.
    const std::vector<std::shared_ptr<TKwdLinkDatabase>>& all() const { return m_items; }
    void append(std::shared_ptr<TKwdLinkDatabase> item) { m_items.push_back(std::move(item)); }
    bool remove(const QString& id);
    // An id no linked database uses yet.
    QString newId() const;

private:
    std::vector<std::shared_ptr<TKwdLinkDatabase>> m_items;
};
