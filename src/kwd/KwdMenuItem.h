/*
 * Presents a property bag as a menu item, with accessors expanded from the model's .def list
 * through the macros defined just before it.
 */
#pragma once

#include "kwd/KwdImplement.h"
#include "kwd/PropertyBag.h"
#include "model/KWDMenuItem.h"

// One menu item; written through the project's AddMenuItem and UpdateMenuItem.
class TKwdMenuItem : public _KWDMenuItem
{
public:
    explicit TKwdMenuItem(std::shared_ptr<TChangeTracker> tracker);

#define KWD_PROP KWD_IMPLEMENT_PROP
#define KWD_READ KWD_IMPLEMENT_READ
#define KWD_NPROP KWD_IMPLEMENT_NPROP
#define KWD_NAMED KWD_IMPLEMENT_NAMED
#include "model/KWDMenuItem.def"
#include "model/KWDUndef.h"

    // Writable access for code that sets properties by key, as the project's fillMenuItem() does.
    TPropertyBag& props() { return m_props; }
    const TPropertyBag& props() const { return m_props; }

private:
    TPropertyBag m_props;
};
