#pragma once

#include "platform/ColorPicker.h"

class QWidget;

// The colour picker on Qt's standard colour dialog, placed where the caller
// asks.
class ColorDialogPicker : public ColorPicker
{
public:
    static constexpr int PickerWidth = 207;

    explicit ColorDialogPicker(QWidget* Parent = nullptr);

    QString Execute(const QString& HtmlColor) override;
    int Width() const override { return PickerWidth; }

private:
    QWidget* FParent;
};
