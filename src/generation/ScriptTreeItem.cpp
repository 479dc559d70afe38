#include "generation/ScriptTreeItem.h"

ScriptTreeItem::ScriptTreeItem(QTreeWidgetItem* Parent, std::unique_ptr<TCustomScript> Script)
    : QTreeWidgetItem(Parent, ItemType)
    , FScript(std::move(Script))
{
    setText(0, FScript->ScriptName);
}
