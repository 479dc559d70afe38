/*
 * Checks a theme value text against its grid row: a colour tag is tried first, then the row's
 * editor kind picks the test, and number texts must pass a pattern before they are converted and
 * compared with the bounds.
 */
#include "generation/ThemeValueCheck.h"

#include "generation/ThemePage.h"
#include "platform/VerticalGrid.h"

#include <QRegularExpression>

#include <cmath>

namespace {

bool WithinBounds(const VerticalGridRow* Row, double Number)
{
    // A bound that is not set gives no limit. Set bounds are inclusive: with 0 to 10 the text 10
    // fits and 10.5 does not.
    if (Row->minimum().isValid() && Number < Row->minimum().toDouble())
        return false;
    if (Row->maximum().isValid() && Number > Row->maximum().toDouble())
        return false;
    return true;
}

bool FitsNumber(const VerticalGridRow* Row, const QString& Text, bool Whole)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[-+]?\\d+$"));
    static const QRegularExpression realNumber(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][-+]?\\d+)?$"));
    if (!(Whole ? wholeNumber : realNumber).match(Text).hasMatch())
        return false;
    bool ok = false;
    const double number = Text.toDouble(&ok);   // always "." whatever the locale
    return ok && std::isfinite(number) && WithinBounds(Row, number);
}

} // namespace

bool IsColorText(const QString& Text)
{
    static const QString number = QStringLiteral("\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)(%|deg)?\\s*");
    // One number and two or three more after commas: rgb(1,2,3) has three parts, rgba(1,2,3,0.5)
    // four.
    static const QRegularExpression colour(QStringLiteral("^(#([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6})|[A-Za-z]+|(rgba?|hsla?)\\(")
                                           + number + QStringLiteral("(,") + number + QStringLiteral("){2,3}\\))$"));
    return colour.match(Text).hasMatch();
}

bool ThemeValueFits(const VerticalGridRow* Row, const QString& Text)
{
    const QString text = Text.trimmed();
    if (!Row || text.isEmpty())
        return true;
    if (Row->tag() == ThemePage::ColorRowTag)
        return IsColorText(text);
    switch (Row->editor()) {
    case VgEditor::PickList:
        return Row->items().contains(text);
    case VgEditor::Check:
        return text == QLatin1String("0") || text == QLatin1String("1");
    case VgEditor::Spin:
        return FitsNumber(Row, text, true);
    case VgEditor::Float:
        return FitsNumber(Row, text, false);
    default:
        return true;
    }
}
