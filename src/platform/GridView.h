#pragma once

#include <QPointer>
#include <QTreeView>

class Grid;
class GridRow;

// The tree view inside a Grid: turns mouse, keyboard and drag events into
// the grid's operations (check toggles, buttons, editors, row moves).
// The grid has a main view and, over its left edge, an overlay view that
// shows the fixed band while the main view scrolls sideways; both share
// model and selection, and only the main view reports focus changes.
class GridView : public QTreeView
{
    Q_OBJECT

public:
    GridView(Grid* grid, QWidget* parent, bool overlay);
    bool isOverlay() const { return m_overlay; }

    // The open in-place editor, if any.
    QWidget* openEditor() const { return m_openEditor; }
    void setOpenEditor(QWidget* editor, GridRow* row, int logical);
    GridRow* openEditorRow() const { return m_openEditor ? m_openRow : nullptr; }
    int openEditorColumn() const { return m_openColumn; }
    void closeOpen();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void handleLeftClick(GridRow* row, int logical, const QPoint& pos);
    bool isOwnDrag(const QDropEvent* event) const;

    Grid* m_grid;
    bool m_overlay;
    QPointer<QWidget> m_openEditor;
    GridRow* m_openRow = nullptr;
    int m_openColumn = -1;
};
