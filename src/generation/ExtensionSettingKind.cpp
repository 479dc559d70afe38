/*
 * Maps the type name of a setting to its kind by comparing upper-case text, so "Float" and
 * "DOUBLE" both give Number, while an empty or unknown name falls through to Text.
 */
#include "generation/ExtensionSettingKind.h"

TExtSettingKind ExtSettingKindOf(const QString& Type)
{
    const QString type = Type.toUpper();
    if (type == QLatin1String("BOOLEAN"))
        return TExtSettingKind::Boolean;
    if (type == QLatin1String("INTEGER"))
        return TExtSettingKind::Integer;
    if (type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT"))
        return TExtSettingKind::Number;
    if (type == QLatin1String("COLOR"))
        return TExtSettingKind::Color;
    if (type == QLatin1String("FONT"))
        return TExtSettingKind::Font;
    if (type == QLatin1String("FIELD"))
        return TExtSettingKind::Field;
    return TExtSettingKind::Text;
}
