/*
 * Keeps a script object inside its tree node and hands it out through a data role of its own.
 */
#include "generation/ScriptTreeItem.h"

#include <QModelIndex>

ScriptTreeItem::ScriptTreeItem(QTreeWidgetItem* Parent, std::unique_ptr<TCustomScript> Script)
    : QTreeWidgetItem(Parent, ItemType)
    , FScript(std::move(Script))
{
    // The name comes from FScript because the Script parameter is already moved from here.
    setText(0, FScript->ScriptName);
}

QVariant ScriptTreeItem::data(int column, int role) const
{
    if (role == ScriptRole)
        return QVariant::fromValue(static_cast<void*>(FScript.get()));
    return QTreeWidgetItem::data(column, role);
}

TCustomScript* ScriptTreeItem::ScriptOf(const QModelIndex& Index)
{
    return static_cast<TCustomScript*>(Index.data(ScriptRole).value<void*>());
}
