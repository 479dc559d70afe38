/*
 * Converts what a panel row holds into the value to store and parses typed whole numbers.
 */
#include "settings/FieldPanelRows.h"

#include "platform/ProblemMark.h"
#include "platform/VerticalGrid.h"

#include <QRegularExpression>

#include <limits>

namespace FieldPanelRows {

QVariant StoredValue(const VerticalGridRow* row)
{
    switch (row->editor()) {
    case VgEditor::Check:
        return row->value().toBool();
    case VgEditor::Spin:
        return row->value().toInt();
    default:
        return row->valueText();
    }
}

std::optional<qint64> WholeNumber(const QString& text, bool wide)
{
    // Refuses empty text, "1.5" and "1 000", but takes "+7".
    static const QRegularExpression digits(QStringLiteral("^[-+]?\\d+$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    // The pattern sets no length limit, so digits beyond 64 bits fail here.
    if (!ok)
        return std::nullopt;
    // Unless wide, 2147483647 passes and 2147483648 gives nothing.
    if (!wide && (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()))
        return std::nullopt;
    return number;
}

QString Problem(const QString& text)
{
    return ProblemMark::NotAWholeNumber(text);
}

} // namespace FieldPanelRows
