/*
 * Combines typed settings expanded from KWDTable.def, the same kind of by-key access that a field
 * has, and handles to the object's fields and output files. The by-key calls carry values as
 * QVariant.
 */
#pragma once

#include "model/KWDFwd.h"
#include "model/KWDDeclare.h"

#include <QString>
#include <QVariant>

// One table, view, custom view, report, custom file or linked table.
class _KWDTable
{
public:
    virtual ~_KWDTable() = default;

#define KWD_PROP KWD_DECLARE_PROP
#define KWD_READ KWD_DECLARE_READ
#define KWD_NPROP KWD_DECLARE_NPROP
#define KWD_NAMED KWD_DECLARE_NAMED
#include "model/KWDTable.def"
#include "model/KWDUndef.h"

    virtual _KWDFieldsPtr Get_Fields() const = 0;
    virtual QVariant GetPropertyValue(const QString& key) = 0;
    virtual _KWDOutputFilesPtr Get_OutputFiles() const = 0;
    virtual void SetPropertyValue(const QString& key, const QVariant& value) = 0;
};
