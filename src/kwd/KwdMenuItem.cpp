/*
 * Binds a menu item's property bag to its table and tracker.
 */
#include "kwd/KwdMenuItem.h"

#include "kwd/PropertyTables.h"

TKwdMenuItem::TKwdMenuItem(std::shared_ptr<TChangeTracker> tracker)
    : m_props(MenuItemPropertyTable(), std::move(tracker))
{
}
