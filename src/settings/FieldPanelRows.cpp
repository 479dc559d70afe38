#include "settings/FieldPanelRows.h"

#include "platform/VerticalGrid.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStyle>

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
    static const QRegularExpression digits(QStringLiteral("^[-+]?\\d+$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (!wide && (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()))
        return std::nullopt;
    return number;
}

QString Problem(const QString& text)
{
    return QStringLiteral("\"%1\" is not a whole number; the stored value is kept.").arg(text);
}

void MarkProblem(VerticalGridRow* row, const QString& problem, const QString& ownHint)
{
    if (problem.isEmpty()) {
        if (!row->captionImage().isNull())
            row->setCaptionImage(QIcon());
        row->setHint(ownHint);
        return;
    }
    row->setCaptionImage(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
    row->setHint(problem);
}

} // namespace FieldPanelRows
