/*
 * Moves a dialog so that its outer frame is centred on the visible main window, else on the
 * primary screen; with no usable area it stays put.
 */
#include "settings/DialogPlacement.h"

#include "app/Globals.h"
#include "app/MainForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnMainForm(QWidget* dialog)
{
    QRect area;
    if (MainForm && MainForm->isVisible())
        area = MainForm->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(area.center());
    dialog->move(frame.topLeft());
}
