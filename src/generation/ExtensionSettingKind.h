#pragma once

#include <QString>

// How an extension setting is edited and kept, by its "type" (compared in
// upper case): "BOOLEAN", "INTEGER", "DOUBLE" or "FLOAT", "COLOR", "FONT",
// "FIELD"; any other type is text.
enum class TExtSettingKind
{
    Boolean,
    Integer,
    Number,
    Color,
    Font,
    Field,
    Text
};

TExtSettingKind ExtSettingKindOf(const QString& Type);
