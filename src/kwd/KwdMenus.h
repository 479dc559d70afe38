/*
 * Holds menu items as shared pointers in a vector and hands them out by position or by id. New
 * items are given the same tracker that the list itself marks when its contents change.
 */
#pragma once

#include "kwd/ChangeTracker.h"
#include "model/KWDMenus.h"

#include <memory>
#include <vector>

class TKwdMenuItem;

// The project's menu items in the order they were added.
class TKwdMenus : public _KWDMenus
{
public:
    explicit TKwdMenus(std::shared_ptr<TChangeTracker> tracker) : m_tracker(std::move(tracker)) {}

    int Get_Count() const override { return int(m_items.size()); }
    void DeleteBySource(const QString& sourceId) override;
    _KWDMenuItemPtr Get_Item(int index) const override;

    std::shared_ptr<TKwdMenuItem> findById(int id) const;
    std::shared_ptr<TKwdMenuItem> add(int id);
    bool removeById(int id);
    // This is the live vector, so adding or removing items while looping over it invalidates the
    // loop's iterators.
    const std::vector<std::shared_ptr<TKwdMenuItem>>& all() const { return m_items; }
    std::shared_ptr<TChangeTracker> tracker() const { return m_tracker; }

private:
    std::shared_ptr<TChangeTracker> m_tracker;
    std::vector<std::shared_ptr<TKwdMenuItem>> m_items;
};
