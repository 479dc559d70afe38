/*
 * Works out where the buttons and the check box of a grid cell lie and paints them through the
 * application's style. It keeps no state: each call derives its rectangles from the cell it is
 * given. Painting and hit testing both go through buttonRect, so a click finds the button that was
 * drawn there as long as both use the same cell and count.
 */
#include "platform/CellPainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

QRect CellPainter::buttonRect(const QRect& cell, int buttonCount, int index)
{
    // QRect::right() is the last pixel inside, hence the + 1. In a cell covering x 0 to 99 with
    // two buttons, button 0 starts at 60 and button 1 at 80.
    const int left = cell.right() + 1 - (buttonCount - index) * ButtonWidth;
    return QRect(left, cell.top(), ButtonWidth, cell.height());
}

int CellPainter::buttonAt(const QRect& cell, int buttonCount, const QPoint& pos)
{
    for (int i = 0; i < buttonCount; ++i)
        if (buttonRect(cell, buttonCount, i).contains(pos))
            return i;
    return -1;
}

QRect CellPainter::withoutButtons(const QRect& cell, int buttonCount)
{
    return cell.adjusted(0, 0, -ButtonWidth * buttonCount, 0);
}

QRect CellPainter::checkRect(const QRect& cell, Qt::Alignment alignment)
{
    // The box shrinks with low cells but never exceeds 16 pixels; in a cell 20 high it sits 2
    // pixels below the top.
    const int side = qMin(cell.height(), 16);
    const int left = alignment & Qt::AlignHCenter ? cell.center().x() - side / 2 : cell.left() + 4;
    return QRect(left, cell.top() + (cell.height() - side) / 2, side, side);
}

void CellPainter::paintCheck(QPainter* painter, const QRect& box, QStyle::State state, bool enabled,
                             const QWidget* widget)
{
    QStyleOptionButton check;
    check.rect = box;
    check.state = state;
    if (enabled)
        check.state |= QStyle::State_Enabled;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);
}

void CellPainter::paintButtons(QPainter* painter, const QRect& cell, const QStringList& captions, bool enabled,
                               const QWidget* widget)
{
    for (int i = 0; i < captions.size(); ++i) {
        QStyleOptionButton button;
        button.rect = buttonRect(cell, captions.size(), i);
        button.text = captions.at(i);
        button.state = QStyle::State_Raised;
        if (enabled)
            button.state |= QStyle::State_Enabled;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    }
}
