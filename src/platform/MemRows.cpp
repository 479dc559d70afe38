/*
 * Stores each row as a vector of variants in field name order, so FieldIndex turns a name into the
 * position that reading, writing and searching use.
 */
#include "platform/MemRows.h"

#include <stdexcept>

TMemRows::TMemRows(QStringList FieldNames)
    : FFields(std::move(FieldNames))
{
}

int TMemRows::FieldIndex(const QString& Field) const
{
    return FFields.indexOf(Field);
}

QVariant TMemRows::Value(int Row, const QString& Field) const
{
    const int field = FieldIndex(Field);
    if (Row < 0 || Row >= FRows.size() || field < 0)
        return QVariant();
    return FRows[Row][field];
}

void TMemRows::SetValue(int Row, const QString& Field, const QVariant& Value)
{
    const int field = FieldIndex(Field);
    // An unknown field throws even when the row is out of range as well; a bad row alone is
    // ignored.
    if (field < 0)
        throw std::invalid_argument("No field " + Field.toStdString() + " in the rows");
    if (Row >= 0 && Row < FRows.size())
        FRows[Row][field] = Value;
}

int TMemRows::Append()
{
    FRows.append(QVector<QVariant>(FFields.size()));
    const int row = FRows.size() - 1;
    // The row is already in the set here, so the handler can fill it through SetValue.
    if (OnNewRecord)
        OnNewRecord(row);
    return row;
}

// Later rows move up by one: after Delete(1), the former row 2 is row 1.
void TMemRows::Delete(int Row)
{
    if (Row >= 0 && Row < FRows.size())
        FRows.remove(Row);
}

void TMemRows::Clear()
{
    FRows.clear();
}

int TMemRows::Find(const QString& Field, const QVariant& Value) const
{
    const int field = FieldIndex(Field);
    if (field < 0)
        return -1;
    for (int row = 0; row < FRows.size(); ++row)
        if (FRows[row][field] == Value)
            return row;
    return -1;
}
