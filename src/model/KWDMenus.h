/*
 * Counts the menu items and returns them by position, while deletion goes by source id instead.
 */
#pragma once

#include "model/KWDFwd.h"

#include <QString>
#include <QVariant>

// Menu items collection (root).
class _KWDMenus
{
public:
    virtual ~_KWDMenus() = default;

    virtual int Get_Count() const = 0;
    virtual void DeleteBySource(const QString& sourceId) = 0;
    virtual _KWDMenuItemPtr Get_Item(int index) const = 0;
};
