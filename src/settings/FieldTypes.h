#pragma once

#include "model/KWDFwd.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

// Field data types are ADO DataTypeEnum codes (_KWDField::Get_FieldDataType).
// These sets and rules decide which settings apply to a field: the Fields
// grid's cells, the field lists of the pickers and the field property panels
// all ask them, so a type counts the same everywhere.

// A set of type codes 0..255; a code outside that range is in no set.
class FieldTypeSet
{
public:
    constexpr FieldTypeSet(std::initializer_list<int> codes)
    {
        for (int code : codes)
            if (code >= 0 && code < 256)
                m_bits[code / 64] |= std::uint64_t(1) << (code % 64);
    }
    constexpr bool contains(int code) const
    {
        return code >= 0 && code < 256 && (m_bits[code / 64] & (std::uint64_t(1) << (code % 64))) != 0;
    }

private:
    std::uint64_t m_bits[4] = {0, 0, 0, 0};
};

// Fields that may be part of a primary key.
inline constexpr FieldTypeSet KeyTypes{2, 3, 4, 5, 8, 14, 16, 17, 18, 19, 20, 21, 72, 129, 130, 131, 200, 202};
inline constexpr FieldTypeSet StringTypes{8, 72, 129, 130, 200, 201, 202, 203};
inline constexpr FieldTypeSet MemoTypes{201, 203};
inline constexpr FieldTypeSet NumericTypes{2, 3, 4, 5, 6, 14, 16, 17, 18, 19, 20, 21, 131, 139};
inline constexpr FieldTypeSet BinaryTypes{128, 204, 205};
inline constexpr FieldTypeSet DateTypes{7, 133, 134, 135, 146};
inline constexpr FieldTypeSet DateTimeTypes{7, 133, 134, 135, 145, 146};
inline constexpr FieldTypeSet BooleanTypes{11};
inline constexpr FieldTypeSet NonScalarTypes{0, 9, 10, 12, 13, 132};
// Fields that may be searched.
inline constexpr FieldTypeSet SearchableTypes{2,   3,   4,   5,   6,   7,   8,   11,  14,  16,  17,  18,  19,  20,
                                              21,  72,  129, 130, 131, 133, 134, 135, 139, 200, 201, 202, 203};

bool IsSearchableType(int FieldDataType);
// Searchable and a date, string or number: the types Quick Search offers.
bool IsQuickSearchableType(int FieldDataType);

// ADO field attributes: bit 4 updatable, bit 8 unknown updatable.
bool IsUpdatableAttr(int Attributes);
// Updatable attributes and not an edit-only field.
bool IsUpdatableField(const _KWDField& Field);
bool IsUpdatableField(const _KWDFieldPtr& Field);

// The ADO constant name of a code ("adInteger"); any code ADO does not name
// gives its decimal number ("141").
QString DataTypeToText(int FieldDataType);
// What a code holds ("4-Byte integer"); "(Unknown)" for codes without a
// description, which never get the name. WithName appends " (adInteger)".
QString DataTypeDescription(int FieldDataType, bool WithName);
