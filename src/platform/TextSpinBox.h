#pragma once

#include <QAbstractSpinBox>
#include <QString>

// A spin box whose value is its text, whatever the user types: the arrows
// step a number (integer or decimal) by one, and leave any other text alone.
class TextSpinBox : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit TextSpinBox(QWidget* Parent = nullptr);

    void setText(const QString& Text);
    void stepBy(int Steps) override;
    QValidator::State validate(QString& Input, int& Position) const override;

signals:
    void textChanged(const QString& Text);

protected:
    StepEnabled stepEnabled() const override;
};
