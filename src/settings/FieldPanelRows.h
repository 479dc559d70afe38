#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

class VerticalGridRow;

// What the field panels' rows share when they write a field: the value a
// row hands its property, and whole-number rows, which store typed text only
// when it is one (otherwise the row is marked, VerticalGridRow::setProblem,
// and the stored value stays).
namespace FieldPanelRows {

// The row's value as its field property takes it: a check as a Boolean, a
// spin as an integer, anything else as its text.
QVariant StoredValue(const VerticalGridRow* row);

// The whole number the text holds, within the range of an int (of a 64-bit
// number when wide); nothing for any other text.
std::optional<qint64> WholeNumber(const QString& text, bool wide);
// The text that marks a row holding other text.
QString Problem(const QString& text);

} // namespace FieldPanelRows
