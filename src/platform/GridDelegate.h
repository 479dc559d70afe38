#pragma once

#include "platform/GridColumn.h"

#include <QStyle>
#include <QStyledItemDelegate>

class Grid;
class GridRow;

// Paints the check cells and the buttons of a Grid and creates its in-place
// editors by column kind. Editors write through: every keystroke and every
// list choice goes to the grid at once (where handlers may veto it), so
// closing an editor stores nothing more.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridDelegate(Grid* grid);

    // Index of the Button column's button under pos, or -1.
    static int buttonAt(const GridColumn& column, const QRect& cell, const QPoint& pos);
    // The check box of a check cell.
    static QRect checkRect(const QRect& cell);
    // How a check cell's text is drawn: on, off, or partly checked.
    static QStyle::State checkState(const GridRow* row, const GridColumn& column);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // A cell shows at most a screen's width of its text.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // Del in a fixed list or a spin editor empties a cell whose column clears on Del.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QWidget* createLineEditor(GridRow* row, const GridColumn& column, QWidget* parent) const;
    QWidget* createListEditor(GridRow* row, const GridColumn& column, QWidget* parent) const;
    QWidget* createSpinEditor(GridRow* row, const GridColumn& column, QWidget* parent) const;
    void paintCheck(QPainter* painter, const QStyleOptionViewItem& option, const GridRow* row,
                    const GridColumn& column) const;
    void paintButtons(QPainter* painter, const QStyleOptionViewItem& option, const GridColumn& column) const;
    bool clearFromEditor(QWidget* editor);

    Grid* m_grid;
};
