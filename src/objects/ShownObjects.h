#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>

class GridRow;
class QTreeWidgetItem;

// Keeps the object tree, the Tables grid and the name list in line with the
// model after a command added, renamed or removed an object. Nodes and rows
// are found by group caption and name (any case).
class ShownObjects : public virtual MainFormFeature
{
public:
    // The object's node under Group (null when either is missing).
    QTreeWidgetItem* ObjectNode(const QString& Group, const QString& Name);
    // The object's row under Group's row (null when either is missing).
    GridRow* ObjectRow(const QString& Group, const QString& Name);

    // Shows an added object: node, row and name, renumbering, its node
    // selected under Group and the group row expanded. Nothing when the model
    // has no object of that name.
    void ShowNewObject(const QString& Name, const QString& Group);
    // Renames the object in the model, then its name entry, node, row and
    // the bookmarks that name it. Nothing when the names are equal.
    void RenameShownObject(const QString& Group, const QString& OldName, const QString& NewName);
    // Renews the object's field nodes and row after a change and shows its
    // pages again; returns its node (null when it has none).
    QTreeWidgetItem* ShowChangedObject(const _KWDTablePtr& Object, const QString& Group, const QString& Name);
    // Drops the name entry, the row and the node of an object the model no
    // longer has (kind 0: only the name).
    void ForgetShownObject(const QString& Name, int Kind);
};

// The project object of that name; null when there is none (or no project or database).
_KWDTablePtr ProjectObject(const QString& Name);
