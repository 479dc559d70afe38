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

    ScriptTreeItem(QTreeWidgetItem* Parent, std::unique_ptr<TCustomScript> Script);

    TCustomScript* Script() const { return FScript.get(); }

private:
    std::unique_ptr<TCustomScript> FScript;
};
