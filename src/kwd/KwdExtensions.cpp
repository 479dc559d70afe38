/*
 * Finds extensions by name, ignoring case, and creates one on demand through ensure().
 */
#include "kwd/KwdExtensions.h"

#include "kwd/KwdExtension.h"

_KWDExtensionPtr TKwdExtensions::Get_Item(const QString& extensionName) const
{
    return find(extensionName);
}

std::shared_ptr<TKwdExtension> TKwdExtensions::find(const QString& name) const
{
    for (const auto& item : m_items) {
        if (item->name().compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

// A second call with the same name in another case returns the first object; only an addition
// marks the project modified.
std::shared_ptr<TKwdExtension> TKwdExtensions::ensure(const QString& name)
{
    if (auto existing = find(name))
        return existing;
    auto item = std::make_shared<TKwdExtension>(m_tracker);
    item->setName(name);
    m_items.push_back(item);
    m_tracker->markModified();
    return item;
}
