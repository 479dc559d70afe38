/*
 * Turns the column types of PostgreSQL, MySQL and SQLite, and Qt's own value types, into ADO type
 * codes. The server functions test the forms that a plain name lookup would get wrong, then
 * consult a constant table, and give a name they do not know a fallback code instead of an error.
 * The tables are built on first use and no other state is kept. The codes can be passed on to
 * fixedSize for their byte size. The exception is mySQLNativeType: its numbers belong to the MySQL
 * protocol and mean something else when read as ADO codes.
 */
#include "kwd/AdoTypeMap.h"

#include "kwd/AdoDataType.h"

#include <QHash>

namespace {

// The key is lowered but the table is not, so the tables passed in need lower-case keys.
// fromSQLite keeps its keys in upper case and therefore searches its table itself.
int lookup(const QHash<QString, int>& table, const QString& key, int fallback)
{
    return table.value(key.toLower(), fallback);
}

// Searches the whole declaration because the word follows the type and its length, as in "int(10)
// unsigned". An enum with such a word among its values matches too, but unsignedVariant then
// returns its text code unchanged.
bool isUnsigned(const QString& columnType)
{
    return columnType.contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
}

// Codes without an unsigned partner pass through, so the caller need not test for an integer
// first: "decimal(10,2) unsigned" stays adNumeric.
int unsignedVariant(int code)
{
    switch (code) {
    case adTinyInt: return adUnsignedTinyInt;
    case adSmallInt: return adUnsignedSmallInt;
    case adInteger: return adUnsignedInt;
    case adBigInt: return adUnsignedBigInt;
    default: return code;
    }
}

}

// Category and type kind are tested before the name, because arrays and enums can carry names that
// no table lists. "_int4" in category 'A' gives long text and an enum called "mood" gives
// adVarWChar. A type that is neither and not listed, such as "tsvector", also ends as adVarWChar.
int AdoTypeMap::fromPostgreSQL(const QString& typeName, QChar typeType, QChar typeCategory)
{
    static const QHash<QString, int> types = {
        {"int2", adSmallInt},        {"int4", adInteger},           {"int8", adBigInt},
        {"oid", adUnsignedInt},      {"float4", adSingle},          {"float8", adDouble},
        {"numeric", adNumeric},      {"money", adCurrency},         {"bool", adBoolean},
        {"varchar", adVarWChar},     {"bpchar", adWChar},           {"char", adWChar},
        {"name", adVarWChar},        {"text", adLongVarWChar},      {"json", adLongVarWChar},
        {"jsonb", adLongVarWChar},   {"xml", adLongVarWChar},       {"citext", adLongVarWChar},
        {"bytea", adLongVarBinary},  {"date", adDBDate},            {"time", adDBTime},
        {"timetz", adDBTime},        {"timestamp", adDBTimeStamp},  {"timestamptz", adDBTimeStamp},
        {"interval", adVarWChar},    {"uuid", adGUID},              {"bit", adVarBinary},
        {"varbit", adVarBinary},     {"inet", adVarWChar},          {"cidr", adVarWChar},
        {"macaddr", adVarWChar},
    };
    if (typeCategory == QLatin1Char('A'))
        return adLongVarWChar;  // arrays come back as their text form
    if (typeType == QLatin1Char('e'))
        return adVarWChar;
    return lookup(types, typeName, adVarWChar);
}

// dataType is the bare name; length and sign stand in columnType alone. For "int" with "int(10)
// unsigned" the table gives adInteger, which then becomes adUnsignedInt.
int AdoTypeMap::fromMySQL(const QString& dataType, const QString& columnType)
{
    static const QHash<QString, int> types = {
        {"tinyint", adTinyInt},        {"smallint", adSmallInt},        {"mediumint", adInteger},
        {"int", adInteger},            {"integer", adInteger},          {"bigint", adBigInt},
        {"float", adSingle},           {"double", adDouble},            {"real", adDouble},
        {"decimal", adNumeric},        {"numeric", adNumeric},          {"char", adWChar},
        {"varchar", adVarWChar},       {"tinytext", adLongVarWChar},    {"text", adLongVarWChar},
        {"mediumtext", adLongVarWChar}, {"longtext", adLongVarWChar},   {"json", adLongVarWChar},
        {"enum", adVarWChar},          {"set", adVarWChar},             {"binary", adBinary},
        {"varbinary", adVarBinary},    {"tinyblob", adLongVarBinary},   {"blob", adLongVarBinary},
        {"mediumblob", adLongVarBinary}, {"longblob", adLongVarBinary}, {"date", adDBDate},
        {"time", adDBTime},            {"datetime", adDBTimeStamp},     {"timestamp", adDBTimeStamp},
        {"year", adSmallInt},          {"uuid", adGUID},                {"inet4", adVarWChar},
        {"inet6", adVarWChar},
        // Spatial values reach the program as their binary form.
        {"geometry", adLongVarBinary}, {"point", adLongVarBinary},     {"linestring", adLongVarBinary},
        {"polygon", adLongVarBinary},  {"multipoint", adLongVarBinary}, {"multilinestring", adLongVarBinary},
        {"multipolygon", adLongVarBinary}, {"geometrycollection", adLongVarBinary},
    };
    const QString type = dataType.toLower();
    // Both texts are lowered because the comparisons below respect case. The closing bracket in
    // "tinyint(1)" matters: without it tinyint(10) would become a boolean as well.
    const QString column = columnType.toLower();
    // BOOLEAN is stored as tinyint(1), a single bit as bit(1).
    if ((type == QLatin1String("tinyint") && column.startsWith(QLatin1String("tinyint(1)")))
        || column == QLatin1String("bit(1)"))
        return adBoolean;
    // Reached by wider bit columns such as bit(8), since bit(1) has already returned. The table
    // has no entry for "bit", so without this test the column would be taken for text.
    if (type == QLatin1String("bit"))
        return adVarBinary;
    const int code = lookup(types, type, adVarWChar);
    return isUnsigned(column) ? unsignedVariant(code) : code;
}

// Several names share one code, for example 252 for the text and blob types, so a code cannot be
// turned back into a name. An unlisted name such as "inet6" gives 0.
int AdoTypeMap::mySQLNativeType(const QString& dataType)
{
    static const QHash<QString, int> codes = {
        {"decimal", 246},  {"numeric", 246},  {"tinyint", 1},     {"smallint", 2},    {"int", 3},
        {"integer", 3},    {"float", 4},      {"double", 5},      {"real", 5},        {"timestamp", 7},
        {"bigint", 8},     {"mediumint", 9},  {"date", 10},       {"time", 11},       {"datetime", 12},
        {"year", 13},      {"varchar", 253},  {"varbinary", 253}, {"bit", 16},        {"json", 245},
        {"enum", 247},     {"set", 248},      {"tinytext", 252},  {"text", 252},      {"mediumtext", 252},
        {"longtext", 252}, {"tinyblob", 252}, {"blob", 252},      {"mediumblob", 252}, {"longblob", 252},
        {"char", 254},     {"binary", 254},   {"geometry", 255},  {"point", 255},     {"uuid", 254},
        {"linestring", 255}, {"polygon", 255}, {"multipoint", 255}, {"multilinestring", 255},
        {"multipolygon", 255}, {"geometrycollection", 255},
    };
    return lookup(codes, dataType, 0);
}

int AdoTypeMap::fromSQLite(const QString& declaredType)
{
    const QString type = declaredType.trimmed().toUpper();
    // Drops length and precision: "VARCHAR(40)" becomes "VARCHAR". The second trim is for a blank
    // before the bracket, as in "DECIMAL (10, 2)".
    const QString base = type.section(QLatin1Char('('), 0, 0).trimmed();
    static const QHash<QString, int> exact = {
        {"INTEGER", adInteger},   {"INT", adInteger},          {"MEDIUMINT", adInteger},
        {"SMALLINT", adSmallInt}, {"INT2", adSmallInt},        {"TINYINT", adTinyInt},
        {"BIGINT", adBigInt},     {"INT8", adBigInt},          {"BOOLEAN", adBoolean},
        {"BOOL", adBoolean},      {"BIT", adBoolean},          {"REAL", adDouble},
        {"DOUBLE", adDouble},     {"DOUBLE PRECISION", adDouble}, {"FLOAT", adDouble},
        {"NUMERIC", adNumeric},   {"DECIMAL", adNumeric},      {"MONEY", adCurrency},
        {"CURRENCY", adCurrency}, {"DATE", adDBDate},          {"TIME", adDBTime},
        {"DATETIME", adDBTimeStamp}, {"TIMESTAMP", adDBTimeStamp}, {"GUID", adGUID},
        {"UUID", adGUID},         {"UNIQUEIDENTIFIER", adGUID}, {"BLOB", adLongVarBinary},
        {"VARBINARY", adVarBinary}, {"BINARY", adBinary},      {"TEXT", adLongVarWChar},
        {"CLOB", adLongVarWChar}, {"NTEXT", adLongVarWChar},   {"CHAR", adWChar},
        {"NCHAR", adWChar},       {"CHARACTER", adWChar},      {"VARCHAR", adVarWChar},
        {"NVARCHAR", adVarWChar}, {"VARYING CHARACTER", adVarWChar},
    };
    // Exact names come first because the rules below are coarser: by them "BIGINT" would be a
    // plain adInteger and "VARCHAR" a long text.
    if (exact.contains(base))
        return exact.value(base);
    // SQLite's own affinity rules for any other name.
    if (base.isEmpty())
        return adVariant;
    // The order of these tests decides names that fit several of them. "FLOATING POINT" contains
    // both "INT" and "FLOA" and becomes adInteger, as in SQLite itself.
    if (base.contains(QLatin1String("INT")))
        return adInteger;
    if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("CLOB"))
        || base.contains(QLatin1String("TEXT")))
        return adLongVarWChar;
    if (base.contains(QLatin1String("BLOB")))
        return adLongVarBinary;
    if (base.contains(QLatin1String("REAL")) || base.contains(QLatin1String("FLOA"))
        || base.contains(QLatin1String("DOUB")))
        return adDouble;
    // A name that matches no rule is numeric, even one like "STRING".
    return adNumeric;
}

// The length counts for strings and byte arrays and is ignored for the other types. A string of
// length 8000 is adVarWChar; one of 8001, 0 or -1 is adLongVarWChar.
int AdoTypeMap::fromMetaType(QMetaType type, int length)
{
    // Texts and binaries without a bound (or a very large one) are long types.
    const bool longValue = length <= 0 || length > 8000;
    switch (type.id()) {
    case QMetaType::Bool: return adBoolean;
    case QMetaType::Char:
    case QMetaType::SChar: return adTinyInt;
    case QMetaType::UChar: return adUnsignedTinyInt;
    case QMetaType::Short: return adSmallInt;
    case QMetaType::UShort: return adUnsignedSmallInt;
    case QMetaType::Int: return adInteger;
    case QMetaType::UInt: return adUnsignedInt;
    // The width of long depends on the platform, so it takes the 64-bit code, which holds either
    // width.
    case QMetaType::Long:
    case QMetaType::LongLong: return adBigInt;
    case QMetaType::ULong:
    case QMetaType::ULongLong: return adUnsignedBigInt;
    case QMetaType::Float: return adSingle;
    case QMetaType::Double: return adDouble;
    case QMetaType::QDate: return adDBDate;
    case QMetaType::QTime: return adDBTime;
    case QMetaType::QDateTime: return adDBTimeStamp;
    case QMetaType::QUuid: return adGUID;
    case QMetaType::QByteArray: return longValue ? adLongVarBinary : adVarBinary;
    case QMetaType::QString: return longValue ? adLongVarWChar : adVarWChar;
    default: return adVariant;
    }
}

// These are the sizes of ADO's own value structures, not of the server's storage: a boolean takes
// 2 bytes, a date three 2-byte parts, and a timestamp six 2-byte parts plus a 4-byte fraction, 16
// in total.
int AdoTypeMap::fixedSize(int adoType)
{
    switch (adoType) {
    case adTinyInt:
    case adUnsignedTinyInt: return 1;
    case adSmallInt:
    case adUnsignedSmallInt:
    case adBoolean: return 2;
    case adInteger:
    case adUnsignedInt:
    case adSingle: return 4;
    case adBigInt:
    case adUnsignedBigInt:
    case adDouble:
    case adCurrency:
    case adDate: return 8;
    case adDBDate: return 6;
    case adDBTime: return 6;
    case adDBTimeStamp: return 16;
    case adGUID: return 16;
    // Texts, binaries and the numeric and decimal codes end here, as does an unknown code, so 0
    // must not be read as an empty value.
    default: return 0;
    }
}
