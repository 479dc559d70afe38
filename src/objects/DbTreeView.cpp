/*
 * Adds two optional callbacks to Qt's tree widget: one asked before a cell is edited, one told
 * after a drop.
 */
#include "objects/DbTreeView.h"

#include <QDropEvent>

TDbTreeView::TDbTreeView(QWidget* Parent)
    : QTreeWidget(Parent)
{
}

void TDbTreeView::dropEvent(QDropEvent* Event)
{
    // Taken before the base call, which may change the current item.
    QTreeWidgetItem* moved = currentItem();
    QTreeWidget::dropEvent(Event);
    if (moved && OnDropped)
        OnDropped(moved);
}

bool TDbTreeView::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    if (Index.isValid() && CanEdit && !CanEdit(itemFromIndex(Index), Index.column()))
        return false;
    return QTreeWidget::edit(Index, Trigger, Event);
}
