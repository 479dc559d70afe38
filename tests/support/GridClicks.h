#pragma once

#include <QModelIndex>
#include <QString>
#include <Qt>

class Grid;
class GridRow;
class VerticalGridRow;

// The model index of a grid cell, by row and column id.
QModelIndex GridCellIndex(const Grid* grid, const GridRow* row, const QString& columnId);
// A real mouse click on a grid cell, scrolled into view first (to the left
// edge for a column of the fixed band). False when the cell cannot be seen.
bool ClickGridCell(Grid* grid, const GridRow* row, const QString& columnId, Qt::MouseButton button = Qt::LeftButton);

// A real mouse click on a button of a vertical grid row's value cell (the
// row is focused and scrolled into view first).
void ClickVerticalGridButton(VerticalGridRow* row, int buttonIndex);
