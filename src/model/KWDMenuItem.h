/*
 * Accessors are expanded from KWDMenuItem.def and are the whole interface; the item offers no way
 * to reach its parent or children as handles.
 */
#pragma once

#include "model/KWDFwd.h"
#include "model/KWDDeclare.h"

#include <QString>
#include <QVariant>

// One menu item (read-only; written through `_KWDProject.AddMenuItem`/`UpdateMenuItem`).
class _KWDMenuItem
{
public:
    virtual ~_KWDMenuItem() = default;

#define KWD_PROP KWD_DECLARE_PROP
#define KWD_READ KWD_DECLARE_READ
#define KWD_NPROP KWD_DECLARE_NPROP
#define KWD_NAMED KWD_DECLARE_NAMED
#include "model/KWDMenuItem.def"
#include "model/KWDUndef.h"

};
