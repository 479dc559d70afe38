/*
 * Runs Qt's own colour dialog modally, built anew for each Execute. Text that is not a valid
 * colour is ignored as a start, yet still returned on cancel.
 */
#include "platform/ColorDialogPicker.h"

#include <QColor>
#include <QColorDialog>
#include <QGuiApplication>
#include <QPoint>
#include <QScreen>

ColorDialogPicker::ColorDialogPicker(QWidget* Parent)
    : FParent(Parent)
{
}

QString ColorDialogPicker::Execute(const QString& HtmlColor)
{
    QColorDialog dialog(FParent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (!HtmlColor.isEmpty()) {
        const QColor start = QColor::fromString(HtmlColor);
        if (start.isValid())
            dialog.setCurrentColor(start);
    }
    // The height is needed below, before the dialog is shown.
    dialog.adjustSize();
    QPoint topLeft(ScreenLeft, ScreenTop);
    const QScreen* screen = QGuiApplication::screenAt(topLeft);
    // With ScreenTop 900, height 400, OffsetY 20 and a screen ending at 1079, the top moves to
    // 480.
    if (screen && topLeft.y() + dialog.height() > screen->availableGeometry().bottom())
        topLeft.ry() -= dialog.height() + OffsetY;
    dialog.move(topLeft);
    if (dialog.exec() != QDialog::Accepted)
        return HtmlColor;
    return dialog.selectedColor().name(QColor::HexRgb).toUpper();
}
