/*
 * Returns objects by position but selects, renames and removes them by name. One object is current
 * at a time, chosen by SelectTable and reported by Get_CurrentTableName.
 */
#pragma once

#include "model/KWDFwd.h"

#include <QString>
#include <QVariant>

// Objects collection of a database; holds the current object.
class _KWDTables
{
public:
    virtual ~_KWDTables() = default;

    virtual int Get_Count() const = 0;
    virtual QString Get_CurrentTableName() const = 0;
    virtual _KWDTablePtr Get_Item(int index) const = 0;
    virtual void RemoveTable(const QString& name) = 0;
    virtual void RenameTable(const QString& oldName, const QString& newName) = 0;
    virtual void SelectTable(const QString& name) = 0;
};
