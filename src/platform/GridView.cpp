#include "platform/GridView.h"

#include "platform/Grid.h"
#include "platform/GridDelegate.h"
#include "platform/GridModel.h"
#include "platform/GridRow.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>

GridView::GridView(Grid* grid, QWidget* parent, bool overlay) : QTreeView(parent), m_grid(grid), m_overlay(overlay)
{
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setDragEnabled(false);
    setAcceptDrops(false);
    header()->setSectionsMovable(true);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
}

void GridView::setOpenEditor(QWidget* editor, GridRow* row, int logical)
{
    m_openEditor = editor;
    m_openRow = row;
    m_openColumn = logical;
}

void GridView::closeOpen()
{
    if (m_openEditor)
        closeEditor(m_openEditor, QAbstractItemDelegate::NoHint);
}

void GridView::handleLeftClick(GridRow* row, int logical, const QPoint& pos)
{
    const GridColumn& column = m_grid->model()->column(logical);
    const QRect cell = visualRect(m_grid->model()->indexOf(row, logical));
    if (column.kind == GridColumnKind::Check) {
        if (column.toggleOnClick)
            m_grid->toggleCheck(row, column.id);
        return;
    }
    const int button = GridDelegate::buttonAt(column, cell, pos);
    if (button >= 0) {
        emit m_grid->buttonClicked(row, column.id, button);
        return;
    }
    if (column.immediateEditor && openEditorRow() != row)
        m_grid->openEditor(row, column.id);
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    QTreeView::mousePressEvent(event);
    if (m_overlay)   // the keyboard stays with the main view
        m_grid->view()->setFocus(Qt::MouseFocusReason);
}

// Clicks act on release, like a button: checks toggle, buttons click,
// immediate editors open; every click is reported with cellClicked. The
// indent and expand button left of the first cell belong to no cell.
void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    GridRow* row = m_grid->model()->rowOf(index);
    if (!row || !visualRect(index).contains(pos))
        return;
    if (event->button() == Qt::LeftButton)
        handleLeftClick(row, index.column(), pos);
    emit m_grid->cellClicked(row, m_grid->model()->columnId(index.column()), event->button());
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    GridRow* row = m_grid->model()->rowOf(index);
    if (!row)
        return;
    const GridColumn& column = m_grid->model()->column(index.column());
    if (column.kind != GridColumnKind::Check && !column.immediateEditor)
        m_grid->openEditor(row, column.id);
    emit m_grid->cellDoubleClicked(row, column.id);
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    GridRow* row = m_grid->focusedRow();
    const QString columnId = m_grid->focusedColumn();
    if (row && state() != EditingState && event->key() == Qt::Key_Space && m_grid->hasColumn(columnId)
        && m_grid->column(columnId).kind == GridColumnKind::Check) {
        // Space is the keyboard's click on a check cell: where the grid's
        // owner switches checks itself, it is told of a left click.
        if (m_grid->column(columnId).toggleOnClick)
            m_grid->toggleCheck(row, columnId);
        else
            emit m_grid->cellClicked(row, columnId, Qt::LeftButton);
        return;
    }
    if (row && state() != EditingState && event->key() == Qt::Key_Delete && m_grid->clearCell(row, columnId))
        return;
    // Enter shows the editor of the focused cell.
    if (row && state() != EditingState && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && m_grid->openEditor(row, columnId))
        return;
    QTreeView::keyPressEvent(event);
}

// Tab and Shift+Tab walk the shown cells of a row in their shown order, then
// go on at the first (last) cell of the next (previous) row; past the grid's
// last (first) cell the focus leaves the grid. The tree view alone would
// move Tab down the focused column.
QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if ((cursorAction != MoveNext && cursorAction != MovePrevious) || !current.isValid())
        return QTreeView::moveCursor(cursorAction, modifiers);
    const bool forward = cursorAction == MoveNext;
    const int step = forward ? 1 : -1;
    const QHeaderView* head = header();
    const auto shownFrom = [head, step](int visual) {
        for (; visual >= 0 && visual < head->count(); visual += step) {
            const int logical = head->logicalIndex(visual);
            if (!head->isSectionHidden(logical))
                return logical;
        }
        return -1;
    };
    const int nextInRow = shownFrom(head->visualIndex(current.column()) + step);
    if (nextInRow >= 0)
        return current.siblingAtColumn(nextInRow);
    const QModelIndex otherRow = QTreeView::moveCursor(forward ? MoveDown : MoveUp, Qt::NoModifier);
    const int rowEnd = shownFrom(forward ? 0 : head->count() - 1);
    if (!otherRow.isValid() || rowEnd < 0
        || (otherRow.row() == current.row() && otherRow.parent() == current.parent()))
        return QModelIndex();
    return otherRow.siblingAtColumn(rowEnd);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (m_overlay)
        return;
    GridRow* row = m_grid->model()->rowOf(current);
    GridRow* before = m_grid->model()->rowOf(previous);
    if (row != before)
        emit m_grid->focusedRowChanged(row, before);
    if (current.column() != previous.column() || !previous.isValid())
        emit m_grid->focusedColumnChanged(m_grid->model()->columnId(current.column()));
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Both views of the grid share one delegate, so every close reaches both;
    // an editor this view did not open is the other view's, and may already
    // be gone when a handler of the other view's close showed a message.
    if (!editor || editor != m_openEditor.data())
        return;
    GridRow* row = m_openRow;
    const QString columnId = m_grid->model()->columnId(m_openColumn);
    setOpenEditor(nullptr, nullptr, -1);
    QTreeView::closeEditor(editor, hint);
    if (row)
        emit m_grid->editFinished(row, columnId);
}

// The grid moves rows itself, so a finished drag must never remove the
// dragged rows the way the standard move drag would.
void GridView::startDrag(Qt::DropActions)
{
    const QModelIndexList indexes = selectionModel()->selectedRows();
    if (indexes.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(indexes));
    emit m_grid->rowDragStarted();
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    emit m_grid->rowDragFinished();
}

// Rows dragged from either view of this grid may be dropped on either.
bool GridView::isOwnDrag(const QDropEvent* event) const
{
    const auto* source = qobject_cast<const GridView*>(event->source());
    return source && source->m_grid == m_grid;
}

void GridView::dragEnterEvent(QDragEnterEvent* event)
{
    if (isOwnDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event);
    if (isOwnDrag(event) && m_grid->acceptsDropAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridView::dropEvent(QDropEvent* event)
{
    if (!isOwnDrag(event)) {
        event->ignore();
        return;
    }
    m_grid->dropSelectedRowsAt(event->position().toPoint());
    event->acceptProposedAction();
    setState(NoState);
    viewport()->update();
}

// A cell button shows its hint as the tool tip.
bool GridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const GridColumn& column = m_grid->model()->column(index.column());
            const int button = GridDelegate::buttonAt(column, visualRect(index), help->pos());
            if (button >= 0 && !column.buttons.at(button).hint.isEmpty()) {
                QToolTip::showText(help->globalPos(), column.buttons.at(button).hint, viewport());
                return true;
            }
        }
    }
    return QTreeView::viewportEvent(event);
}
