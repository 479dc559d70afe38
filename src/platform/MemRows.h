#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// A small in-memory row set whose values are addressed by field name: the
// rows an editor works on before they go back to the model. Rows are
// numbered from 0 in insertion order; a filter hides rows from those who
// ask for visible rows only, never from the set itself.
class TMemRows
{
public:
    explicit TMemRows(QStringList FieldNames = {});

    const QStringList& FieldNames() const { return FFields; }
    bool HasField(const QString& Name) const { return FFields.contains(Name); }

    int Count() const { return FRows.size(); }
    QVariant Value(int Row, const QString& Field) const;
    // Throws std::invalid_argument for a field the set does not have.
    void SetValue(int Row, const QString& Field, const QVariant& Value);

    // Adds a row (every value null), lets OnNewRecord fill its defaults and
    // gives its number.
    int Append();
    void Delete(int Row);
    void Clear();
    // The first row whose Field equals Value; -1 when none.
    int Find(const QString& Field, const QVariant& Value) const;

    // Rows the filter lets through (all while none is set).
    std::function<bool(int Row)> Filter;
    bool IsVisible(int Row) const { return !Filter || Filter(Row); }

    std::function<void(int Row)> OnNewRecord;

private:
    int FieldIndex(const QString& Field) const;

    QStringList FFields;
    QVector<QVector<QVariant>> FRows;
};
