#pragma once

#include <QTableWidget>

class QRegion;

// The query builder's column grid: a table of a few hundred rows that is
// filled again after every change, so what a repaint costs per visible cell
// counts. Its headers measure each label once, its cells are painted by
// QbCellDelegate, its grid lines are filled as one-pixel rectangles (the
// view's own pen draws them pixel by pixel, which costs as much as the cells
// themselves), its scroll bar is drawn by QbBandedStyle and its cells skip
// the empty row panels by QbGridStyle. The look is the plain table's.
class QbColumnGrid : public QTableWidget
{
    Q_OBJECT
public:
    QbColumnGrid(int rows, int columns, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool fillsGridLines() const;
    void fillGridLines(const QRegion& region);
};
