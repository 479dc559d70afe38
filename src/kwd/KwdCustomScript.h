#pragma once

#include "kwd/KwdImplement.h"
#include "kwd/PropertyBag.h"
#include "model/KWDCustomScript.h"

#include <QStringList>

// One server event, client script or custom code entry.
class TKwdCustomScript : public _KWDCustomScript
{
public:
    explicit TKwdCustomScript(std::shared_ptr<TChangeTracker> tracker);

#define KWD_PROP KWD_IMPLEMENT_PROP
#define KWD_READ KWD_IMPLEMENT_READ
#define KWD_NPROP KWD_IMPLEMENT_NPROP
#define KWD_NAMED KWD_IMPLEMENT_NAMED
#include "model/KWDCustomScript.def"
#include "model/KWDUndef.h"

    // The seven keys that name the entry, in the order the program passes them.
    QStringList keys() const { return m_keys; }
    void setKeys(const QStringList& keys) { m_keys = keys; }

    TPropertyBag& props() { return m_props; }
    const TPropertyBag& props() const { return m_props; }

private:
    TPropertyBag m_props;
    QStringList m_keys;
};
