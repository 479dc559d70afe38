#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>

// The buttons and value checks of the Lookup Table panel's rows: "Allow add"
// (which lookup fields make up the form for a new option), "Auto fill"
// (target fields filled from the lookup's source fields), the lookup
// "Filter" (the filter editor), and the warnings when a "Link field" or a
// "Parent field" is chosen. Lookups into other tables keep the model's
// current table and field as they were.
class LookupRowButtons : public virtual MainFormFeature
{
public:
    void vgrAllowAddEditPropertiesButtonClick();
    void vgrAutoFillEditPropertiesButtonClick();
    void vgrLinkFilterEditPropertiesButtonClick();
    // Warns (never refuses) when the link field's type does not suit the
    // current field's, or when the link field allows multiple selection.
    void vgrLinkFldEditPropertiesValidate(const QString& NewValue);
    // Warns when the chosen parent field of vgrParentFld1..4 is not set up
    // as a parent (a lookup shown as a list).
    void vgrParentFld1EditPropertiesValidate(const QString& RowName, const QString& NewValue);

    // Whether the field may act as a parent of other lookups (the rule of
    // "Auto fill").
    static bool IsProperParentField(const _KWDFieldPtr& Field);
};
