/*
 * Binds an output file's property bag to its table and tracker.
 */
#include "kwd/KwdOutputFile.h"

#include "kwd/PropertyTables.h"

TKwdOutputFile::TKwdOutputFile(std::shared_ptr<TChangeTracker> tracker)
    : m_props(OutputFilePropertyTable(), std::move(tracker))
{
}
