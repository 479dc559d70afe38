#pragma once

#include <QVariant>

// Whether a by-name-or-number argument holds a number (the 1-based index).
// Texts are names, even when they look like numbers: a field may be called "1".
inline bool VariantAsIndex(const QVariant& value, int& index)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        index = value.toInt();
        return true;
    default:
        return false;
    }
}
