#pragma once

#include "model/KWDFwd.h"
#include "model/KWDDeclare.h"

#include <QString>
#include <QVariant>

// One server event / client script / custom code entry.
class _KWDCustomScript
{
public:
    virtual ~_KWDCustomScript() = default;

#define KWD_PROP KWD_DECLARE_PROP
#define KWD_READ KWD_DECLARE_READ
#define KWD_NPROP KWD_DECLARE_NPROP
#define KWD_NAMED KWD_DECLARE_NAMED
#include "model/KWDCustomScript.def"
#include "model/KWDUndef.h"

};
