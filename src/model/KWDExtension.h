/*
 * Accessors come from the rows of KWDExtension.def, expanded by the macros defined in the class
 * body, so a new setting is a new row there.
 */
#pragma once

#include "model/KWDFwd.h"
#include "model/KWDDeclare.h"

#include <QString>
#include <QVariant>

// One extension entry (enabled state only).
class _KWDExtension
{
public:
    virtual ~_KWDExtension() = default;

#define KWD_PROP KWD_DECLARE_PROP
#define KWD_READ KWD_DECLARE_READ
#define KWD_NPROP KWD_DECLARE_NPROP
#define KWD_NAMED KWD_DECLARE_NAMED
#include "model/KWDExtension.def"
#include "model/KWDUndef.h"

};
