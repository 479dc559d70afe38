/*
 * Binds a custom script entry's property bag to its table and tracker.
 */
#include "kwd/KwdCustomScript.h"

#include "kwd/PropertyTables.h"

TKwdCustomScript::TKwdCustomScript(std::shared_ptr<TChangeTracker> tracker)
    : m_props(CustomScriptPropertyTable(), std::move(tracker))
{
}
