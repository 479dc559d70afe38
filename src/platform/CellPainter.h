#pragma once

#include <QRect>
#include <QStringList>
#include <QStyle>

class QPainter;
class QWidget;

// Geometry and painting shared by the grids' value cells: the check box of
// check cells and the row of buttons at a cell's right edge.
class CellPainter
{
public:
    static constexpr int ButtonWidth = 20;

    static QRect buttonRect(const QRect& cell, int buttonCount, int index);
    // Index of the button under pos, or -1.
    static int buttonAt(const QRect& cell, int buttonCount, const QPoint& pos);
    // The part of the cell left of its buttons.
    static QRect withoutButtons(const QRect& cell, int buttonCount);
    // The check box of a cell, at its left edge or centred.
    static QRect checkRect(const QRect& cell, Qt::Alignment alignment);

    // state: QStyle::State_On, State_Off or State_NoChange.
    static void paintCheck(QPainter* painter, const QRect& box, QStyle::State state, bool enabled,
                           const QWidget* widget);
    static void paintButtons(QPainter* painter, const QRect& cell, const QStringList& captions, bool enabled,
                             const QWidget* widget);
};
