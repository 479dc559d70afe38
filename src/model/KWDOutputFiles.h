#pragma once

#include "model/KWDFwd.h"

#include <QString>
#include <QVariant>

// Output files of an object or the project's other files.
class _KWDOutputFiles
{
public:
    virtual ~_KWDOutputFiles() = default;

    virtual int Get_Count() const = 0;
    virtual _KWDOutputFilePtr Get_Item(const QVariant& indexOrId) const = 0;
};
