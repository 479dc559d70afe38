/*
 * Maps an ADO data-type number to a field type with one stateless switch; several numbers share a
 * result, so the mapping can't be turned back.
 */
#include "objects/querybuilder/FieldType.h"

TFieldType AdoTypeToFieldType(int AdoType, bool EnableBCD)
{
    switch (AdoType) {
    case 2: case 16: return ftSmallint;
    case 3: case 10: case 19: return ftInteger;
    case 4: case 5: return ftFloat;
    case 6: return ftBCD;
    case 7: case 64: case 135: return ftDateTime;
    case 8: case 130: case 202: return ftWideString;
    case 9: return ftIDispatch;
    case 11: return ftBoolean;
    case 12: case 138: return ftVariant;
    case 13: return ftInterface;
    // EnableBCD matters for these codes alone: 131 gives ftBCD with it and ftFloat without, while
    // 6 gives ftBCD either way.
    case 14: case 131: case 139: return EnableBCD ? ftBCD : ftFloat;
    case 17: case 18: return ftWord;
    case 20: case 21: return ftLargeint;
    case 72: return ftGuid;
    case 128: return ftBytes;
    case 129: return ftFixedChar;
    case 133: return ftDate;
    case 134: return ftTime;
    case 136: return ftDataSet;
    case 200: return ftString;
    case 201: case 203: return ftMemo;
    case 204: return ftVarBytes;
    case 205: return ftBlob;
    default: return ftUnknown;
    }
}
