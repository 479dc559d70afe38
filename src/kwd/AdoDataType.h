#pragma once

// Field data types as the program compares them: the codes of ADO's
// DataTypeEnum, which the project file, the type sets of the grids and the
// generator all use.
enum AdoDataType {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarNumeric = 139,
    adDBTimeStampOffset = 146,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// ADO FieldAttributeEnum bits the model keeps in a field's attributes.
enum AdoFieldAttribute {
    adFldUpdatable = 0x4,
    adFldUnknownUpdatable = 0x8,
    adFldKeyColumn = 0x8000,   // part of the table's primary key as the database declares it
};
