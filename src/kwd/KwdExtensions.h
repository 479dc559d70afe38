#pragma once

#include "kwd/ChangeTracker.h"
#include "model/KWDExtensions.h"

#include <QString>

#include <memory>
#include <vector>

class TKwdExtension;

// The extensions the project knows, by name (case ignored).
class TKwdExtensions : public _KWDExtensions
{
public:
    explicit TKwdExtensions(std::shared_ptr<TChangeTracker> tracker) : m_tracker(std::move(tracker)) {}

    bool Contains(const QString& extensionName) override { return find(extensionName) != nullptr; }
    _KWDExtensionPtr Get_Item(const QString& extensionName) const override;

    std::shared_ptr<TKwdExtension> find(const QString& name) const;
    // The extension of that name, added (disabled) when it is not there yet.
    std::shared_ptr<TKwdExtension> ensure(const QString& name);
    const std::vector<std::shared_ptr<TKwdExtension>>& all() const { return m_items; }

private:
    std::shared_ptr<TChangeTracker> m_tracker;
    std::vector<std::shared_ptr<TKwdExtension>> m_items;
};
