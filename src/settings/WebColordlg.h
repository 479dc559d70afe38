#pragma once

#include "platform/ColorPicker.h"

class QWidget;

// The program's colour picker: the web colour form, placed at the caller's
// anchor. Execute returns "#rrggbb" (lower case) after OK, the given text
// after Cancel; a given text that is no colour opens on black.
class TWebColordlg : public ColorPicker
{
public:
    explicit TWebColordlg(QWidget* Parent = nullptr) : FParent(Parent) {}

    QString Execute(const QString& AHTMLColor) override;
    int Width() const override;

private:
    QWidget* FParent;
};

// The picker's fixed width, which callers align it by: 207.
int GetColorDialogWidth();
