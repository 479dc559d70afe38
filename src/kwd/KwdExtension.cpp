/*
 * Ties an extension's property bag to its table and change tracker.
 */
#include "kwd/KwdExtension.h"

#include "kwd/PropertyTables.h"

TKwdExtension::TKwdExtension(std::shared_ptr<TChangeTracker> tracker)
    : m_props(ExtensionPropertyTable(), std::move(tracker))
{
}
