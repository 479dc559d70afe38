#pragma once

#include "kwd/KwdImplement.h"
#include "kwd/PropertyBag.h"
#include "model/KWDOutputFile.h"

// One output file of a generation with its output and header/footer choices.
class TKwdOutputFile : public _KWDOutputFile
{
public:
    explicit TKwdOutputFile(std::shared_ptr<TChangeTracker> tracker);

#define KWD_PROP KWD_IMPLEMENT_PROP
#define KWD_READ KWD_IMPLEMENT_READ
#define KWD_NPROP KWD_IMPLEMENT_NPROP
#define KWD_NAMED KWD_IMPLEMENT_NAMED
#include "model/KWDOutputFile.def"
#include "model/KWDUndef.h"

    TPropertyBag& props() { return m_props; }

private:
    TPropertyBag m_props;
};
