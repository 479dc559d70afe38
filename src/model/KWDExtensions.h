/*
 * Extensions are looked up by name alone; there is no count or index to walk them by.
 */
#pragma once

#include "model/KWDFwd.h"

#include <QString>
#include <QVariant>

// Extension list of the project.
class _KWDExtensions
{
public:
    virtual ~_KWDExtensions() = default;

    virtual bool Contains(const QString& extensionName) = 0;
    virtual _KWDExtensionPtr Get_Item(const QString& extensionName) const = 0;
};
