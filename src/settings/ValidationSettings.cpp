/*
 * Decides which validation rows of the Edit Tag grid show, fills them from the current field and
 * stores the chosen validation type. The field holds a code while the Validate row shows the name
 * from the same slot of ValidationTypes; text that no slot holds passes unchanged both ways and
 * counts as a custom function. A choice runs through ValidateChosen, which stores the code, and
 * then ValidateChanged, which sets the dependent rows from the name on show.
 */
#include "settings/ValidationSettings.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDField.h"
#include "platform/CommaText.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "settings/EditTagRows.h"
#include "settings/FieldTypes.h"

#include <QRegularExpression>

using namespace EditTagRows;

namespace {

// The codes are compared with what the field stores, the names with what the Validate row shows,
// so the two pairs are not interchangeable.
const QString RangeCode = QStringLiteral("RANGE");
const QString RegexCode = QStringLiteral("REGEX");
const QString RangeName = QStringLiteral("Range");
const QString RegexName = QStringLiteral("Regular Expression");

void showRow(VerticalGrid* grid, const QString& name, bool shown)
{
    if (VerticalGridRow* row = grid->row(name))
        row->setRowVisible(shown);
}

} // namespace

bool ValidationSettings::IsFunctionName(const QString& Name)
{
    // Compiled once, on the first call. "check_1" passes; "1check", "a.b" and the empty name do
    // not.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(Name).hasMatch();
}

QStringList ValidationSettings::CustomValidationFunctions()
{
    const QString setting =
        SettingsStore().readString(QStringLiteral("Settings\\General"), QStringLiteral("CustomValidationFunctions"));
    QStringList names;
    // Names that are not identifiers are dropped without a message; the rest keep their order and
    // any duplicates.
    for (const QString& name : CommaTextToList(setting))
        if (IsFunctionName(name))
            names << name;
    return names;
}

int ValidationSettings::ValidationSlotOfCode(const QString& Code)
{
    for (int slot = 0; slot < ValidationTypeCount; ++slot)
        if (ValidationTypes.Codes[slot] == Code)
            return slot;
    return -1;
}

bool ValidationSettings::ShowDateTimePicker(const _KWDFieldPtr& fld)
{
    const _KWDFieldPtr field = fld ? fld : form()->GetCurrentField();
    if (!field)
        return false;
    const QString code = field->Get_Validate();
    // One match is enough: a text field without date validation still gets the picker when its
    // view format is "Date/Time".
    return code == QLatin1String("DATE") || code == QLatin1String("TIME")
           || DateTimeTypes.contains(field->Get_FieldDataType()) || field->Get_ViewFormat() == QLatin1String("Date/Time");
}

void ValidationSettings::ShowDateTimePickerRow()
{
    VerticalGrid* grid = form()->vgEditTag;
    const VerticalGridRow* validation = grid->row(Validation);
    // Without this test a change of view format would show the picker row under an edit tag whose
    // validation rows are hidden.
    if (validation && validation->isRowVisible())
        showRow(grid, PopupCalendar, ShowDateTimePicker(nullptr));
}

void ValidationSettings::AddValidationNode(const QString& AType)
{
    VerticalGrid* grid = form()->vgEditTag;
    const _KWDFieldPtr field = form()->GetCurrentField();
    const QString code = field ? field->Get_Validate() : QString();
    // For any other tag the range and argument rows hide too, whatever code the field still holds.
    const bool validate = AType == QLatin1String("TEXT") || AType == QLatin1String("PASSWORD");
    showRow(grid, Validation, true);
    showRow(grid, Validate, validate);
    showRow(grid, ValidateRequired, true);
    showRow(grid, PopupCalendar, ShowDateTimePicker(field));
    showRow(grid, Min, validate && code == RangeCode);
    showRow(grid, Max, validate && code == RangeCode);
    // A code with slot -1 is a custom function, which takes arguments just as a regular expression
    // does.
    const bool arguments = validate && (code == RegexCode || ValidationSlotOfCode(code) < 0);
    showRow(grid, ServerValidateArgs, arguments);
    showRow(grid, ClientValidateArgs, arguments);
    showRow(grid, ErrorMsg, true);
    showRow(grid, CheckDuplicate, !field || !BinaryTypes.contains(field->Get_FieldDataType()));
}

void ValidationSettings::TabValidateShow()
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!field || !ModelRoot || ModelRoot->Get_DatabaseCount() <= 0)
        return;
    VerticalGrid* grid = form()->vgEditTag;
    const QString code = field->Get_Validate();
    const int slot = ValidationSlotOfCode(code);
    // A custom function has no slot, so its stored name is shown as it is.
    grid->row(Validate)->setValue(slot < 0 ? code : ValidationTypes.Names[slot]);
    for (const Row& spec : rows())
        if (spec.validation && spec.property)
            grid->row(spec.name)->setValue(spec.property.get(*field));
}

void ValidationSettings::LoadValidationTypes()
{
    QStringList names;
    for (const QString& name : ValidationTypes.Names)
        if (!name.isEmpty())
            names << name;
    names << CustomValidationFunctions();
    if (VerticalGridRow* row = form()->vgEditTag->row(Validate))
        row->setItems(names);
}

void ValidationSettings::ValidateChosen(const QString& Name)
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!field)
        return;
    QString code = Name;
    bool builtIn = false;
    for (int slot = 0; slot < ValidationTypeCount; ++slot) {
        // Empty slots are skipped, so an empty Name cannot pick up the code of an unused slot.
        if (!ValidationTypes.Names[slot].isEmpty() && ValidationTypes.Names[slot] == Name) {
            code = ValidationTypes.Codes[slot];
            builtIn = true;
            break;
        }
    }
    // Stored first, because ShowDateTimePicker reads the field's code when ValidateChanged
    // re-decides the picker row.
    field->Set_Validate(code);
    ValidateChanged(builtIn);
}

void ValidationSettings::ValidateChanged(bool BuiltIn)
{
    VerticalGrid* grid = form()->vgEditTag;
    grid->beginUpdate();
    // The decision rests on the text in the row, not on the field's code, so the row must already
    // show the new choice.
    const QString shown = grid->row(Validate)->valueText();
    showRow(grid, Min, shown == RangeName);
    showRow(grid, Max, shown == RangeName);
    const bool arguments = shown == RegexName || !BuiltIn;
    showRow(grid, ServerValidateArgs, arguments);
    showRow(grid, ClientValidateArgs, arguments);
    showRow(grid, PopupCalendar, ShowDateTimePicker(nullptr));
    grid->endUpdate();
    grid->setFocusedRow(grid->row(Validate));
}
