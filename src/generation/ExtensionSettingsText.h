#pragma once

#include "generation/ExtensionSettingKind.h"

#include <QString>
#include <QVariant>
#include <QVector>

// One project setting as the settings text carries it: its name, kind and
// value (an invalid QVariant for none; colours as QColor or "#RRGGBB").
struct TSettingPair
{
    QString Name;
    TExtSettingKind Kind = TExtSettingKind::Text;
    QVariant Value;
};

// The settings text of a custom tag: one JSON object without white space,
// "id" and "name" first, then the settings in their order (names starting
// with "__", and settings named "id" or "name", left out). Numbers are
// written the same in every locale.
QString WriteSettingsText(const QString& Id, const QString& Name, const QVector<TSettingPair>& Settings);

// View tag settings stored before the map keys were renamed, with the keys
// the dialog knows now: "location" becomes "address", "location_field"
// becomes "address_field".
QString WithAddressKeys(const QString& Settings);

// A JSON string literal: \" \\ \b \f \n \r \t, other control characters as
// \u and four hex digits, everything else as it is.
QString JsonString(const QString& Text);
// A real number with at most 15 significant digits, "." as the separator,
// trailing zeros dropped; "E" and the exponent when the magnitude is below
// 0.00001 or the integer part has more than 15 digits ("1E-6",
// "1.23456789012346E15"). "null" for a value JSON cannot carry.
QString JsonNumber(double Value);
