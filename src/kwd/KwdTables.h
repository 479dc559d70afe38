#pragma once

#include "kwd/ChangeTracker.h"
#include "model/KWDTables.h"

#include <functional>
#include <memory>
#include <vector>

class TKwdTable;

// The objects of a database in the model's object order (DisplayOrder), with
// the current object. Names are matched without regard to case.
class TKwdTables : public _KWDTables
{
public:
    explicit TKwdTables(std::shared_ptr<TChangeTracker> tracker) : m_tracker(std::move(tracker)) {}

    int Get_Count() const override { return int(m_tables.size()); }
    QString Get_CurrentTableName() const override { return m_currentName; }
    _KWDTablePtr Get_Item(int index) const override;
    void RemoveTable(const QString& name) override;
    void RenameTable(const QString& oldName, const QString& newName) override;
    void SelectTable(const QString& name) override;

    std::shared_ptr<TKwdTable> find(const QString& name) const;
    // The objects in object order.
    const std::vector<std::shared_ptr<TKwdTable>>& ordered() const;
    std::shared_ptr<TKwdTable> add(const QString& name, const QString& type);
    void append(std::shared_ptr<TKwdTable> table);
    // Takes an object out without telling anyone (it is being replaced).
    void detach(const QString& name);
    void clear();
    // Called after an object was renamed or removed through the interface, so
    // that what refers to it by name follows.
    void setOnRenamed(std::function<void(const QString&, const QString&)> handler) { m_onRenamed = std::move(handler); }
    void setOnRemoved(std::function<void(const QString&)> handler) { m_onRemoved = std::move(handler); }

private:
    std::shared_ptr<TChangeTracker> m_tracker;
    // Puts the objects back in order when an order or the list changed since
    // the last look; indexed walks over thousands of objects stay linear.
    void restoreOrder() const;

    mutable std::vector<std::shared_ptr<TKwdTable>> m_tables;
    mutable bool m_orderKnown = false;
    mutable quint64 m_orderCheckedAt = 0; // TPropertyBag::orderChanges() at the last look
    QString m_currentName;
    std::function<void(const QString&, const QString&)> m_onRenamed;
    std::function<void(const QString&)> m_onRemoved;
};
