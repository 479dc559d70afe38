/*
 * Accessors are expanded from KWDLinkDatabase.def; a KWD_PROP or KWD_NPROP row there would add a
 * setter, so the rows decide what can be written.
 */
#pragma once

#include "model/KWDFwd.h"
#include "model/KWDDeclare.h"

#include <QString>
#include <QVariant>

// One linked database (read-only here; changed through `_KWD.UpdateLinkDatabase`).
class _KWDLinkDatabase
{
public:
    virtual ~_KWDLinkDatabase() = default;

#define KWD_PROP KWD_DECLARE_PROP
#define KWD_READ KWD_DECLARE_READ
#define KWD_NPROP KWD_DECLARE_NPROP
#define KWD_NAMED KWD_DECLARE_NAMED
#include "model/KWDLinkDatabase.def"
#include "model/KWDUndef.h"

};
