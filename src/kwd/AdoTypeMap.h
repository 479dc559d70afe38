#pragma once

#include <QMetaType>
#include <QString>

// Maps each server's own column types to ADO DataTypeEnum codes (AdoDataType.h)
// and gives the size ADO reports for the fixed-size codes.
class AdoTypeMap
{
public:
    // PostgreSQL: the pg_type name (udt name, e.g. "int4", "varchar", "_text"),
    // its typtype ('b' base, 'e' enum, 'c' composite, ...) and typcategory.
    static int fromPostgreSQL(const QString& typeName, QChar typeType, QChar typeCategory);
    // MySQL / MariaDB: DATA_TYPE and COLUMN_TYPE of information_schema.COLUMNS.
    static int fromMySQL(const QString& dataType, const QString& columnType);
    // The MySQL protocol type code of a DATA_TYPE (YEAR 13, ENUM 247, SET 248, ...).
    static int mySQLNativeType(const QString& dataType);
    // SQLite: the declared column type, following SQLite's affinity rules
    // where the name alone does not tell.
    static int fromSQLite(const QString& declaredType);
    // Any other source: the value type Qt reports and the field length.
    static int fromMetaType(QMetaType type, int length);
    // Byte size of a fixed-size code; 0 for variable-size codes.
    static int fixedSize(int adoType);
};
