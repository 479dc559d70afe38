/*
 * Keeps the value solely as the line edit's text and parses it as a C-locale number when the
 * arrows need one.
 */
#include "platform/TextSpinBox.h"

#include <QLineEdit>
#include <QLocale>

namespace {

bool ReadNumber(const QString& Text, double& Value)
{
    bool ok = false;
    Value = QLocale::c().toDouble(Text.trimmed(), &ok);
    return ok;
}

} // namespace

TextSpinBox::TextSpinBox(QWidget* Parent)
    : QAbstractSpinBox(Parent)
{
    setKeyboardTracking(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TextSpinBox::textChanged);
}

void TextSpinBox::setText(const QString& Text)
{
    lineEdit()->setText(Text);
}

QValidator::State TextSpinBox::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled TextSpinBox::stepEnabled() const
{
    double value = 0;
    return ReadNumber(text(), value) ? (StepUpEnabled | StepDownEnabled) : StepNone;
}

void TextSpinBox::stepBy(int Steps)
{
    double value = 0;
    if (!ReadNumber(text(), value))
        return;
    // Decimals keep their places: 12.5 steps to 13.5.
    const QString current = text().trimmed();
    // The digits after the point set the output precision: "12.50" has 5 characters and the point
    // at 2, so 5 - 2 - 1 = 2 decimals and one step up gives "13.50".
    const qsizetype point = current.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(current.size() - point - 1);
    setText(QLocale::c().toString(value + Steps, 'f', decimals));
}
