#pragma once

#include "model/KWDFwd.h"

// The table-specific page options (paging, export, list, view and edit page)
// against their project-wide values: whether an object already holds the
// project's values, and taking them over.
class GlobalTableOptions
{
public:
    // True when every compared option of the table equals the project's.
    // The project's inline delete is not compared.
    static bool SameAsGlobalOptions(const _KWDTable& Table, const _KWDProject& Project);
    // Copies the project's values into the table, the project's inline
    // delete included. Without key fields a project export type "SELECTED"
    // becomes "PAGE"; a report takes no HTML, XML or CSV export.
    static void CopyGlobalOptions(_KWDTable& Table, const _KWDProject& Project, bool HasKeyFields);
};
