/*
 * Wraps a property bag in the model's link database interface. Accessors come from the shared .def
 * list, while connection() and setConnection() treat the same bag as one connection value.
 */
#pragma once

#include "kwd/KwdImplement.h"
#include "kwd/PropertyBag.h"
#include "model/KWDLinkDatabase.h"

struct TSchemaConnection;

// One linked database; changed only through the root's UpdateLinkDatabase.
class TKwdLinkDatabase : public _KWDLinkDatabase
{
public:
    TKwdLinkDatabase(const QString& id, std::shared_ptr<TChangeTracker> tracker);

// The .def list expands through these four macros, so they must be defined before it is included.
#define KWD_PROP KWD_IMPLEMENT_PROP
#define KWD_READ KWD_IMPLEMENT_READ
#define KWD_NPROP KWD_IMPLEMENT_NPROP
#define KWD_NAMED KWD_IMPLEMENT_NAMED
#include "model/KWDLinkDatabase.def"
#include "model/KWDUndef.h"

    TPropertyBag& props() { return m_props; }
    const TPropertyBag& props() const { return m_props; }
    QString id() const { return Get_DbId(); }
    TSchemaConnection connection() const;
    void setConnection(const TSchemaConnection& connection);

private:
    TPropertyBag m_props;
};
