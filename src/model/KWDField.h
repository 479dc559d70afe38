/*
 * Offers a field's settings in two ways: typed accessors expanded from KWDField.def, and a pair of
 * calls that take the key as text and carry the value as QVariant.
 */
#pragma once

#include "model/KWDFwd.h"
#include "model/KWDDeclare.h"

#include <QString>
#include <QVariant>

// One field with all field-level settings.
class _KWDField
{
public:
    virtual ~_KWDField() = default;

#define KWD_PROP KWD_DECLARE_PROP
#define KWD_READ KWD_DECLARE_READ
#define KWD_NPROP KWD_DECLARE_NPROP
#define KWD_NAMED KWD_DECLARE_NAMED
#include "model/KWDField.def"
#include "model/KWDUndef.h"

    virtual QVariant GetPropertyValue(const QString& key) = 0;
    virtual void SetPropertyValue(const QString& key, const QVariant& value) = 0;
};
