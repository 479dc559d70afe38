#pragma once

#include <QStyledItemDelegate>

class QAbstractSpinBox;
class VerticalGrid;
class VerticalGridRow;

// Paints and edits the value cells of a VerticalGrid: check boxes, colour
// swatches and row buttons are painted; the in-place editors write every
// change through to the grid at once.
class VerticalGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VerticalGridDelegate(VerticalGrid* grid);

    // Index of the row button under pos within the value cell, or -1.
    int buttonAt(const VerticalGridRow* row, const QRect& cell, const QPoint& pos) const;
    // The check box of a check row's value cell.
    static QRect checkRect(const QRect& cell);
    // Whether a check row's box is drawn active (the grid's own state aside).
    static bool checkActive(const VerticalGridRow* row);

    // The value the open editor holds now, in the row's value type.
    static QVariant editorValue(const QWidget* editor, const VerticalGridRow* row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QWidget* createEditorFor(VerticalGridRow* row, QWidget* parent) const;
    void writeThrough(QWidget* editor) const;
    void markRefusedKeys(QAbstractSpinBox* spin, VerticalGridRow* row) const;
    void paintCheck(QPainter* painter, const QStyleOptionViewItem& option, const VerticalGridRow* row) const;
    void paintButtons(QPainter* painter, const QStyleOptionViewItem& option, const VerticalGridRow* row) const;
    static QRect valueArea(const QRect& cell, const VerticalGridRow* row);

    VerticalGrid* m_grid;
};
