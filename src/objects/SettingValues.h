#pragma once

#include "model/KWDFwd.h"

#include <QString>
#include <QVariant>

#include <optional>

class TXMLSettingType;

// The kinds of value a settings file row holds, by its "type" (upper-cased;
// FLOAT counts as DOUBLE, anything unknown as text).
enum class TSettingKind
{
    Text,
    Boolean,
    Integer,
    Double,
    Font,
    Image
};
TSettingKind SettingKindOf(const QString& Type);

// The value a settings file row shows, chosen by the name of its section:
// "General" reads the user's settings store ("Settings\General", value named
// by the id; an integer or number kept as text counts when it reads whole);
// "Locale" and "Project" read the project setting of that id and, when it is
// empty, the document's default (a Boolean default "0" is "False", any other
// "True"); any other section leaves the row for the caller. No value is
// nullopt: every stored number is a value, none stands for absence.
std::optional<QVariant> SettingValueOf(const QString& Section, const TXMLSettingType& Setting, const _KWDPtr& Root);
