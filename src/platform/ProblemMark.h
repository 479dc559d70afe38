#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QAbstractSpinBox;
class QLineEdit;

// How an input shows a value it could not take: a warning sign beside the
// value and the problem as its hint, while the user goes on typing. Grid
// rows, vertical grid rows and single fields all use this one mark.
namespace ProblemMark {

QIcon Icon();
// The problem of a text that should have been a whole number.
QString NotAWholeNumber(const QString& Text);

// Marks a line edit with the sign (inside its right edge) and the problem as
// its tool tip; an empty problem takes both away again.
void Mark(QLineEdit* Edit, const QString& Problem);
// The problem a line edit is marked with, empty when none.
QString Of(const QLineEdit* Edit);

// A number box refuses keys that make no number in its range without a word;
// this reports why for each such key (the key stays refused).
void OnRefusedKey(QAbstractSpinBox* Box, std::function<void(const QString& Problem)> Report);

} // namespace ProblemMark
