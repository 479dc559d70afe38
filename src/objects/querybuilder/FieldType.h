#pragma once

// Field types of the query builder's metadata, as the data-access layer
// names them.
enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftBCD, ftDate, ftTime, ftDateTime,
    ftBytes, ftVarBytes, ftBlob, ftMemo, ftFixedChar, ftWideString, ftLargeint, ftVariant, ftInterface,
    ftIDispatch, ftGuid, ftDataSet
};

// The field type of an ADO data-type code; decimals are ftBCD when
// `EnableBCD`, else ftFloat.
TFieldType AdoTypeToFieldType(int AdoType, bool EnableBCD);
