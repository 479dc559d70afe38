/*
 * Connects a history item's property bag to its table and tracker.
 */
#include "kwd/KwdHistoryItem.h"

#include "kwd/PropertyTables.h"

TKwdHistoryItem::TKwdHistoryItem(std::shared_ptr<TChangeTracker> tracker)
    : m_props(HistoryItemPropertyTable(), std::move(tracker))
{
}
