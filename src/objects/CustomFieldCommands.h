#pragma once

#include "app/MainFormFeature.h"

#include <QString>

// Custom (calculated) fields of an object: "Add Cu&stom Field",
// "Edi&t Custom Field" (tree and Fields grid), "Delete Custo&m Field" (tree)
// and "Delete Custom Field(s)" (Fields grid). Each needs a current object;
// without one nothing happens.
class CustomFieldCommands : public virtual MainFormFeature
{
public:
    void setupCustomFieldCommands();

    void dxBarBtnAddCustomFieldClick();
    // Changes the expression only; an unchanged expression calls nothing.
    void dxBarBtnEditCustomFieldClick();
    void dxBarBtnDeleteCustomFieldClick();
    void dxBarBtnDeleteCustomFieldsClick();

    // The expression sent to the model: trimmed, "''" when that is empty.
    static QString ExpressionOf(const QString& Text);
};
