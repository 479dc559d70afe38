/*
 * Draws a grid of colour swatches and turns mouse positions into colours for its owner. SetColors
 * fixes the colours, rows and size; SwatchAt and SwatchCenter share one geometry, which painting
 * and the mouse handlers both rely on. The results leave through OnHover and OnChoose, either of
 * which may be unset.
 */
#include "settings/WebColorSwatches.h"

#include "settings/WebColorForm.h"

#include <QMouseEvent>
#include <QPainter>

WebColorSwatches::WebColorSwatches(QWidget* Parent) : QWidget(Parent)
{
    // Without tracking, move events would come only while a button is held, and hovering would do
    // nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void WebColorSwatches::SetColors(const QVector<QColor>& Colors, int Rows)
{
    FColors = Colors;
    FRows = Rows;
    // The old index would outline an unrelated swatch of the new palette.
    FHot = -1;
    setFixedSize(TWebColorForm::PerRow * TWebColorForm::Pitch + 1, Rows * TWebColorForm::Pitch + 1);
    update();
}

int WebColorSwatches::SwatchAt(const QPoint& Pos) const
{
    if (Pos.x() < 1 || Pos.y() < 1)
        return -1;
    const int column = (Pos.x() - 1) / TWebColorForm::Pitch;
    const int row = (Pos.y() - 1) / TWebColorForm::Pitch;
    // A cell is 10 pixels of swatch and 1 of gap, after a 1-pixel border: x 1 to 10 is column 0, x
    // 11 is the gap and x 12 starts column 1.
    if (column >= TWebColorForm::PerRow || row >= FRows || (Pos.x() - 1) % TWebColorForm::Pitch == 10
        || (Pos.y() - 1) % TWebColorForm::Pitch == 10)
        return -1;
    const int index = row * TWebColorForm::PerRow + column;
    return index < FColors.size() ? index : -1;
}

QPoint WebColorSwatches::SwatchCenter(int Index) const
{
    return QPoint(1 + (Index % TWebColorForm::PerRow) * TWebColorForm::Pitch + 5,
                  1 + (Index / TWebColorForm::PerRow) * TWebColorForm::Pitch + 5);
}

void WebColorSwatches::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const int shown = qMin(int(FColors.size()), FRows * TWebColorForm::PerRow);
    for (int i = 0; i < shown; ++i) {
        const QRect swatch(SwatchCenter(i) - QPoint(5, 5), QSize(10, 10));
        painter.fillRect(swatch, FColors.at(i));
        if (i == FHot) {
            painter.setPen(Qt::white);
            // drawRect paints one pixel beyond the width and height, so the outline is drawn one
            // smaller to stay inside the swatch.
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        }
    }
}

void WebColorSwatches::mouseMoveEvent(QMouseEvent* Event)
{
    const int index = SwatchAt(Event->position().toPoint());
    if (index != FHot) {
        FHot = index;
        update();
    }
    if (index >= 0 && OnHover)
        OnHover(FColors.at(index));
}

void WebColorSwatches::mouseReleaseEvent(QMouseEvent* Event)
{
    const int index = SwatchAt(Event->position().toPoint());
    if (index >= 0 && OnChoose)
        OnChoose(FColors.at(index));
}

void WebColorSwatches::leaveEvent(QEvent*)
{
    FHot = -1;
    update();
}
