#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>

// The text of an object's default sort order as the Sort cells and rows show
// it: the fields of sort positions 1 to 6, quoted as the database quotes
// names, each with its stored direction ("ID" ASC, "Name" DESC).
class TableSortOrder : public virtual MainFormFeature
{
public:
    // Empty for no object or no sorted field. Reads only.
    void GetSortOrder(const _KWDTablePtr& Table, QString& S) const;
    // The same with the quote characters given.
    static QString SortOrderOf(const _KWDTablePtr& Table, const QString& QuoteStart, const QString& QuoteEnd);

protected:
    void setupTableSortOrder();
};
