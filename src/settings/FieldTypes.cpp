/*
 * Answers questions about a field's numeric data type code: whether it can be searched, whether
 * the field can be updated, and what text describes it. The yes/no rules test the type sets of the
 * header or the field's attribute bits, and the stricter rules build on the looser ones. The texts
 * come from two constant tables built on first use, one of names and one of descriptions, which do
 * not cover the same codes, so each lookup has its own fallback.
 */
#include "settings/FieldTypes.h"

#include "model/KWDField.h"

#include <QHash>

namespace {

// Codes 141, 145 and 146 have a description below but no name here, so they show as their number.
const QHash<int, QString>& adoNames()
{
    static const QHash<int, QString> names = {
        {0, "adEmpty"},          {2, "adSmallInt"},        {3, "adInteger"},         {4, "adSingle"},
        {5, "adDouble"},         {6, "adCurrency"},        {7, "adDate"},            {8, "adBSTR"},
        {9, "adIDispatch"},      {10, "adError"},          {11, "adBoolean"},        {12, "adVariant"},
        {13, "adIUnknown"},      {14, "adDecimal"},        {16, "adTinyInt"},        {17, "adUnsignedTinyInt"},
        {18, "adUnsignedSmallInt"}, {19, "adUnsignedInt"}, {20, "adBigInt"},         {21, "adUnsignedBigInt"},
        {64, "adFileTime"},      {72, "adGUID"},           {128, "adBinary"},        {129, "adChar"},
        {130, "adWChar"},        {131, "adNumeric"},       {132, "adUserDefined"},   {133, "adDBDate"},
        {134, "adDBTime"},       {135, "adDBTimeStamp"},   {136, "adChapter"},       {137, "adDBFileTime"},
        {138, "adPropVariant"},  {139, "adVarNumeric"},    {200, "adVarChar"},       {201, "adLongVarChar"},
        {202, "adVarWChar"},     {203, "adLongVarWChar"},  {204, "adVarBinary"},     {205, "adLongVarBinary"},
    };
    return names;
}

// Code 137 is the reverse case: it has a name above but no description.
const QHash<int, QString>& descriptions()
{
    static const QHash<int, QString> texts = {
        {0, "(Unknown)"},
        {2, "2-Byte integer"},
        {3, "4-Byte integer"},
        {4, "2-Byte Real"},
        {5, "4-Byte Real"},
        {6, "Currency"},
        {7, "DateTime"},
        {135, "DateTime"},
        {8, "Null-terminated character string (Unicode)"},
        {9, "Pointer to an IDispatch interface"},
        {10, "32-bit error code"},
        {11, "Boolean"},
        {12, "Automation Variant"},
        {13, "Pointer to an IUnknown interface"},
        {14, "Decimal"},
        {16, "1-byte signed integer"},
        {17, "1-byte unsigned integer"},
        {18, "2-byte unsigned integer"},
        {19, "4-byte unsigned integer"},
        {20, "8-byte signed integer"},
        {21, "8-byte unsigned integer"},
        {64, "64-bit value representing the number of 100-nanosecond intervals since January 1, 1601"},
        {72, "Globally unique identifier (GUID)"},
        {128, "Binary value"},
        {204, "Binary value"},
        {205, "Binary value"},
        {129, "String"},
        {200, "String"},
        {130, "String (Unicode)"},
        {202, "String (Unicode)"},
        {131, "Numeric"},
        {132, "User-defined variable"},
        {133, "Date"},
        {134, "Time"},
        {145, "Time"},
        {136, "4-byte chapter value that identifies rows in a child rowset"},
        {138, "Automation PROPVARIANT"},
        {139, "Numeric value"},
        {141, "XML"},
        {146, "DateTimeOffset"},
        {201, "Memo"},
        {203, "Memo (Unicode)"},
    };
    return texts;
}

} // namespace

bool IsSearchableType(int FieldDataType)
{
    return SearchableTypes.contains(FieldDataType);
}

// Booleans (11) are searchable but in none of the three sets, so they are left out; 146 is a date
// type yet not searchable, so it fails the first test.
bool IsQuickSearchableType(int FieldDataType)
{
    return IsSearchableType(FieldDataType)
           && (DateTypes.contains(FieldDataType) || StringTypes.contains(FieldDataType)
               || NumericTypes.contains(FieldDataType));
}

// One of the two bits is enough: 4, 8 and 12 pass, 16 does not.
bool IsUpdatableAttr(int Attributes)
{
    return (Attributes & (4 | 8)) != 0;
}

bool IsUpdatableField(const _KWDField& Field)
{
    return !Field.Get_FieldEditOnly() && IsUpdatableAttr(Field.Get_FieldAttributes());
}

// A null pointer counts as not updatable, so callers need no check of their own.
bool IsUpdatableField(const _KWDFieldPtr& Field)
{
    return Field && IsUpdatableField(*Field);
}

QString DataTypeToText(int FieldDataType)
{
    return adoNames().value(FieldDataType, QString::number(FieldDataType));
}

// For 3 with the name this gives "4-Byte integer (adInteger)", for 145 "Time (145)", for 137 just
// "(Unknown)"; code 0 is in the table, so it gives "(Unknown) (adEmpty)".
QString DataTypeDescription(int FieldDataType, bool WithName)
{
    const auto found = descriptions().constFind(FieldDataType);
    if (found == descriptions().cend())
        return QStringLiteral("(Unknown)");
    return WithName ? *found + QStringLiteral(" (") + DataTypeToText(FieldDataType) + QLatin1Char(')') : *found;
}
