#pragma once

#include "app/MainTypes.h"

#include <QTreeWidgetItem>

#include <memory>

// A script node of the Code page tree: a leaf that owns the TCustomScript
// carrying its keys, freed with the node (when the tree is cleared, a group
// is rebuilt or the page goes away).
class ScriptTreeItem : public QTreeWidgetItem
{
public:
    static constexpr int ItemType = QTreeWidgetItem::UserType + 121;
    // The node's TCustomScript as a void pointer, for code that sees only model indexes.
    static constexpr int ScriptRole = Qt::UserRole + 121;

    ScriptTreeItem(QTreeWidgetItem* Parent, std::unique_ptr<TCustomScript> Script);

    TCustomScript* Script() const { return FScript.get(); }
    QVariant data(int column, int role) const override;

    // The script of an index of the tree's model; null for other nodes.
    static TCustomScript* ScriptOf(const QModelIndex& Index);

private:
    std::unique_ptr<TCustomScript> FScript;
};
