/*
 * Sets up a table with its own headers, delegate and styles, and paints the grid lines itself
 * after the cells. The pen style and paintEvent both follow fillsGridLines: when it holds, the
 * view's pen is off and the lines are filled here, otherwise the view draws them. The two must
 * agree, or lines would be drawn twice or not at all.
 */
#include "objects/querybuilder/QbColumnGrid.h"

#include "objects/querybuilder/QbBandedStyle.h"
#include "objects/querybuilder/QbCellDelegate.h"
#include "objects/querybuilder/QbGridHeader.h"
#include "objects/querybuilder/QbGridStyle.h"

#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionViewItem>

QbColumnGrid::QbColumnGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
{
    QbGridHeader::install(this, Qt::Vertical);
    QbGridHeader::install(this, Qt::Horizontal);
    // The view doesn't take ownership of a delegate; the parent given here does.
    setItemDelegate(new QbCellDelegate(this));
    QbBandedStyle::install(this);
    QbGridStyle::install(this);
    // The view keeps room for the lines and draws none; paintEvent fills them.
    setGridStyle(fillsGridLines() ? Qt::NoPen : Qt::SolidLine);
}

// Right to left the view places its lines otherwise; there it draws them itself.
bool QbColumnGrid::fillsGridLines() const
{
    return !isRightToLeft();
}

void QbColumnGrid::changeEvent(QEvent* event)
{
    // The direction has already changed when this event arrives, so the pen can be chosen anew
    // from it.
    if (event->type() == QEvent::LayoutDirectionChange)
        setGridStyle(fillsGridLines() ? Qt::NoPen : Qt::SolidLine);
    QTableWidget::changeEvent(event);
}

void QbColumnGrid::paintEvent(QPaintEvent* event)
{
    // The cells come first, as their backgrounds would otherwise cover the lines.
    QTableWidget::paintEvent(event);
    if (showGrid() && fillsGridLines())
        fillGridLines(event->region());
}

// The lines the view draws with a one-pixel pen, in the same places: below
// each row and right of each column, within the part of the table repainted.
void QbColumnGrid::fillGridLines(const QRegion& region)
{
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    if (rows->count() == 0 || columns->count() == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    // The last pixel of the columns in viewport coordinates: 300 pixels of columns scrolled by 50
    // end at 249. No line may run into the empty space beyond.
    const int tableRight = columns->length() - columns->offset() - 1;
    const int tableBottom = rows->length() - rows->offset() - 1;
    QPainter painter(viewport());
    for (QRect area : region) {
        area.setRight(qMin(area.right(), tableRight));
        area.setBottom(qMin(area.bottom(), tableBottom));
        // An area wholly beyond the last row or column has become invalid by the clipping above.
        if (!area.isValid())
            continue;
        const int top = rows->visualIndexAt(area.top());
        int bottom = rows->visualIndexAt(area.bottom());
        if (bottom == -1)
            bottom = rows->count() - 1;
        if (top == -1 || top > bottom)
            continue;
        // Rows are walked in the order shown, since moved sections make it differ from the logical
        // one; positions and heights are asked by logical index.
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows->logicalIndex(visual);
            // The line takes the last pixel row of its row: one at 40 with height 20 gets it at
            // 59. Where that falls below the area, the paint event's own clip cuts it off.
            if (!rows->isSectionHidden(row))
                painter.fillRect(QRect(area.left(), rowViewportPosition(row) + rowHeight(row) - 1, area.width(), 1), color);
        }
        int left = columns->visualIndexAt(area.left());
        int right = columns->visualIndexAt(area.right());
        // No column found at an edge widens the search to the first or last one.
        if (left == -1)
            left = 0;
        if (right == -1)
            right = columns->count() - 1;
        for (int visual = left; visual <= right; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (!columns->isSectionHidden(column))
                painter.fillRect(QRect(columnViewportPosition(column) + columnWidth(column) - 1, area.top(), 1, area.height()), color);
        }
    }
}
