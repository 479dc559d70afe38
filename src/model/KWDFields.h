/*
 * Finds an object's fields by name or by position and remembers one of them as current, which
 * SetCurrentField chooses by name and Get_CurrentFieldName reports.
 */
#pragma once

#include "model/KWDFwd.h"

#include <QString>
#include <QVariant>

// Fields collection of an object; holds the current field.
class _KWDFields
{
public:
    virtual ~_KWDFields() = default;

    virtual int Get_Count() const = 0;
    virtual QString Get_CurrentFieldName() const = 0;
    virtual bool Exists(const QString& fieldName) = 0;
    virtual _KWDFieldPtr Get_Item(const QVariant& nameOrIndex) const = 0;
    virtual _KWDFieldPtr Get_ItemByIndex(int index) const = 0;
    virtual void SetCurrentField(const QString& fieldName) = 0;
};
