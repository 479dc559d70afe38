#pragma once

#include "generation/ExtensionSettingKind.h"
#include "model/KWDFwd.h"

#include <QString>
#include <QVariant>

// The object kind of a table as the extension settings group it: 1 tables,
// 2 views, 3 custom views, 4 reports, 6 linked tables, 0 anything else.
int TableTypeCode(const QString& ObjectKind);
// "Tables", "Views", "Custom Views", "Reports", "Linked Tables", "(All)".
QString TableTypeText(int Code);

// The condition of a description's "Field": "field/<property>/EQ/<value>"
// keeps the fields whose property reads the value (letter case ignored; the
// value may hold "/"); a property the model does not know keeps none. Any
// other condition keeps every field.
bool FieldConditionAccepts(const QString& Cond, const _KWDFieldPtr& Field);
// The fields a picker extension can serve: "Time Picker" wants a text or
// hidden edit tag with the date picker on and time validation or a time
// format; "Date/Time Picker" the same with a date validation or a date
// format; other kinds take every field.
bool PickerAccepts(const QString& ExtensionType, const _KWDFieldPtr& Field);

// A value the model keeps, as the settings grids hold it: null for none or
// an empty text; a colour as a QColor when the text reads as "#RRGGBB";
// anything else as it is.
QVariant SettingToFieldValue(const QVariant& Stored, TExtSettingKind Kind);
// A value as the model keeps it: colours as "#RRGGBB", the rest as it is.
QVariant FieldToSettingValue(const QVariant& Value, TExtSettingKind Kind);
// Text converted to a setting of Kind (whole number, real number with ".",
// "true"/"false" in any case or 1/0, colour "#RRGGBB"); the empty text is
// null. False when it does not convert.
bool ConvertSettingText(const QString& Text, TExtSettingKind Kind, QVariant& Value);
