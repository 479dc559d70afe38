/*
 * Supplies the parts that the small settings dialogs have in common: a starting position, an OK
 * and Cancel bar, and a plain frame around a widget.
 */
#include "settings/DialogParts.h"

#include "app/Globals.h"
#include "app/MainForm.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

void CentreOnMainForm(QWidget* dialog)
{
    QRect area;
    if (MainForm && MainForm->isVisible())
        area = MainForm->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    // The outer frame is centred, title bar included, because move() also places the outer frame.
    // A 400 by 300 dialog over a 1000 by 700 window at 100, 100 lands at about 400, 300.
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(area.center());
    dialog->move(frame.topLeft());
}

QDialogButtonBox* CreateDlgButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName("DlgButtons");
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The frame is created without a parent, so the caller must place it in a layout or otherwise own
// it; the content becomes its child.
QFrame* PanelAround(QWidget* content, const QString& name)
{
    auto* panel = new QFrame;
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return panel;
}
