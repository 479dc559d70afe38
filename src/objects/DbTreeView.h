#pragma once

#include <QTreeWidget>

#include <functional>

// The tree of the tree editor: nodes move by drag and drop inside it, and
// the editor hears of every drop to write the rows back.
class TDbTreeView : public QTreeWidget
{
public:
    explicit TDbTreeView(QWidget* Parent);

    std::function<void(QTreeWidgetItem* Node)> OnDropped;
    // Whether a cell may be edited in place; unset, every cell may.
    std::function<bool(QTreeWidgetItem* Node, int Column)> CanEdit;

protected:
    void dropEvent(QDropEvent* Event) override;
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
};
