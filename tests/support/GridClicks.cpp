/*
 * Turns a grid row plus a column id or button number into a point on the viewport and sends a
 * QTest mouse click there.
 */
#include "support/GridClicks.h"

#include "platform/CellPainter.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/VerticalGrid.h"

#include <QScrollBar>
#include <QTest>
#include <QTreeView>

QModelIndex GridCellIndex(const Grid* grid, const GridRow* row, const QString& columnId)
{
    return grid->model()->indexOf(row, grid->model()->logicalIndex(columnId));
}

bool ClickGridCell(Grid* grid, const GridRow* row, const QString& columnId, Qt::MouseButton button)
{
    if (!row)
        return false;
    QTreeView* view = grid->view();
    const QModelIndex index = GridCellIndex(grid, row, columnId);
    if (!grid->column(columnId).movable)
        view->horizontalScrollBar()->setValue(0);
    else
        view->scrollTo(index);
    // Read only after scrolling, because visualRect() gives viewport coordinates that move with
    // the scroll position.
    const QRect cell = view->visualRect(index);
    // The click lands on the centre, so a partly hidden cell still counts as long as its centre
    // shows.
    if (!view->viewport()->rect().contains(cell.center()))
        return false;
    QTest::mouseClick(view->viewport(), button, {}, cell.center());
    return true;
}

void ClickVerticalGridButton(VerticalGridRow* row, int buttonIndex)
{
    VerticalGrid* grid = row->grid();
    // Must come before visualRect(), since the scroll would move the cell.
    grid->setFocusedRow(row);
    const QRect cell = grid->visualRect(grid->indexFromItem(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      CellPainter::buttonRect(cell, int(row->buttons().size()), buttonIndex).center());
}
