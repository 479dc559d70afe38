/*
 * Keeps an extension's typed properties in a bag, with the generated accessors reading and writing
 * its rows, and its name apart.
 */
#pragma once

#include "kwd/KwdImplement.h"
#include "kwd/PropertyBag.h"
#include "model/KWDExtension.h"

// One extension of the project; its settings live in the project's extension settings.
class TKwdExtension : public _KWDExtension
{
public:
    explicit TKwdExtension(std::shared_ptr<TChangeTracker> tracker);

// These forms must be defined before the .def include, which expands them into accessors over
// m_props.
#define KWD_PROP KWD_IMPLEMENT_PROP
#define KWD_READ KWD_IMPLEMENT_READ
#define KWD_NPROP KWD_IMPLEMENT_NPROP
#define KWD_NAMED KWD_IMPLEMENT_NAMED
#include "model/KWDExtension.def"
#include "model/KWDUndef.h"

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    TPropertyBag& props() { return m_props; }
    const TPropertyBag& props() const { return m_props; }

private:
    TPropertyBag m_props;
    QString m_name;
};
