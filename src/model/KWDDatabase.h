#pragma once

#include "model/KWDFwd.h"
#include "model/KWDDeclare.h"

#include <QString>
#include <QVariant>

// The project's main database: connection values, quote characters, user-level/security tables and fields, its objects.
class _KWDDatabase
{
public:
    virtual ~_KWDDatabase() = default;

#define KWD_PROP KWD_DECLARE_PROP
#define KWD_READ KWD_DECLARE_READ
#define KWD_NPROP KWD_DECLARE_NPROP
#define KWD_NAMED KWD_DECLARE_NAMED
#include "model/KWDDatabase.def"
#include "model/KWDUndef.h"

    virtual _KWDTablePtr Get_Table(const QVariant& nameOrIndex) const = 0;
    virtual _KWDTablePtr Get_TableByIndex(int index) const = 0;
    virtual int Get_TableCount() const = 0;
    virtual bool TableExists(const QVariant& name) = 0;
    virtual _KWDTablesPtr Get_Tables() const = 0;
};
