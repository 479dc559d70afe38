#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>
#include <QStringList>

// The validation rows of the Edit Tag panel: which check the generated pages
// run on the field's value (a built-in type of ValidationTypes or a custom
// function named in the user setting "CustomValidationFunctions"), whether it
// is required, the date/time picker, the range, the arguments, the error
// message and the duplicate check.
class ValidationSettings : public virtual MainFormFeature
{
public:
    // Shows the validation rows of the upper-case edit tag AType.
    void AddValidationNode(const QString& AType);
    // Loads the validation rows from the current field.
    void TabValidateShow();
    // Refills the choices of "Validate": the built-in names, then the custom
    // functions.
    void LoadValidationTypes();
    // Whether the date/time picker applies to the field (the current one when null).
    bool ShowDateTimePicker(const _KWDFieldPtr& fld);
    // Shows "Use date/time picker" as ShowDateTimePicker says for the current
    // field, while the Edit Tag panel shows the validation rows (the View Tag
    // panel's Format changes it).
    void ShowDateTimePickerRow();
    // A type was chosen in "Validate": stores its code and re-decides the rows.
    void ValidateChosen(const QString& Name);
    // Re-decides the rows that follow the type; BuiltIn is false for a custom function.
    void ValidateChanged(bool BuiltIn);

    // The custom validation functions of the user setting that can be
    // offered: the names that are identifiers (they become code of the
    // generated site).
    static QStringList CustomValidationFunctions();
    static bool IsFunctionName(const QString& Name);
    // The slot of a built-in code, -1 for a custom function.
    static int ValidationSlotOfCode(const QString& Code);
};
