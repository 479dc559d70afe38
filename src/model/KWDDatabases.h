/*
 * Linked databases reached by position or by id, each handed out as a shared handle; nothing here
 * adds or removes one.
 */
#pragma once

#include "model/KWDFwd.h"

#include <QString>
#include <QVariant>

// Collection of linked databases.
class _KWDDatabases
{
public:
    virtual ~_KWDDatabases() = default;

    virtual int Get_Count() const = 0;
    virtual _KWDLinkDatabasePtr Get_Item(int index) const = 0;
    virtual _KWDLinkDatabasePtr Get_ItemById(const QString& databaseId) const = 0;
};
