#pragma once

#include <QObject>

class Grid;
class GridView;

// Keeps the fixed band of a Grid in view: an overlay view over the main
// view's left edge shows only the fixed columns, scrolls with the main view
// vertically but never sideways, and follows its expanded rows, column
// widths and header height.
class GridFrozenBand : public QObject
{
    Q_OBJECT

public:
    GridFrozenBand(Grid* grid, GridView* main);

    GridView* view() const { return m_view; }
    // Width of the shown fixed columns (0 without any).
    int width() const;
    void columnAdded(int logical, bool fixed);
    void updateGeometry();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectScrolling();
    void connectExpansion();

    Grid* m_grid;
    GridView* m_main;
    GridView* m_view;
};
