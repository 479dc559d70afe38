#include "objects/DbTreeView.h"

#include <QDropEvent>

TDbTreeView::TDbTreeView(QWidget* Parent)
    : QTreeWidget(Parent)
{
}

void TDbTreeView::dropEvent(QDropEvent* Event)
{
    QTreeWidgetItem* moved = currentItem();
    QTreeWidget::dropEvent(Event);
    if (moved && OnDropped)
        OnDropped(moved);
}
