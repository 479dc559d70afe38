/*
 * Carries a change of one object through the places that show it: the object tree, the Tables grid
 * and the list of names. ObjectNode and ObjectRow do the finding, first the group and then the
 * object inside it, and the rename, change and removal methods act on what they return. Renaming
 * and removing pass over a node or row that is not found, so an object may be shown in one place
 * and not in the other.
 */
#include "objects/ShownObjects.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTables.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/GridRow.h"
#include "platform/GridView.h"
#include "settings/TableGridColumns.h"

#include <QTreeWidget>

_KWDTablePtr ProjectObject(const QString& Name)
{
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    return database ? database->Get_Table(Name) : nullptr;
}

QTreeWidgetItem* ShownObjects::ObjectNode(const QString& Group, const QString& Name)
{
    QTreeWidget* tree = form()->TreeView1;
    // Groups are searched under the first top-level item; an empty tree has none, and the result
    // is null.
    QTreeWidgetItem* group = tree->topLevelItemCount() > 0 ? FindTreeNode(tree, tree->topLevelItem(0), Group, false)
                                                           : nullptr;
    return group ? FindTreeNode(tree, group, Name, false) : nullptr;
}

GridRow* ShownObjects::ObjectRow(const QString& Group, const QString& Name)
{
    TMainForm* f = form();
    GridRow* group = f->TableGrid ? f->FindTableGroupRow(Group) : nullptr;
    return group ? FindGridNode(f->TableGrid, Name, group) : nullptr;
}

void ShownObjects::ShowNewObject(const QString& Name, const QString& Group)
{
    TMainForm* f = form();
    const _KWDTablePtr object = ProjectObject(Name);
    if (!object)
        return;
    // The node must be added before the lookup below can find and select it.
    f->AddTableNode(object);
    f->RenumberTables();
    QTreeWidget* tree = f->TreeView1;
    if (QTreeWidgetItem* group = tree->topLevelItemCount() > 0
                                     ? FindTreeNode(tree, tree->topLevelItem(0), Group, false)
                                     : nullptr)
        FindTreeNode(tree, group, Name, true);
    if (GridRow* groupRow = f->TableGrid ? f->FindTableGroupRow(Group) : nullptr)
        f->TableGrid->view()->expand(f->TableGrid->model()->indexOf(groupRow));
    f->UpdateGroupRows();
}

void ShownObjects::RenameShownObject(const QString& Group, const QString& OldName, const QString& NewName)
{
    // The comparison minds case, so a change from "orders" to "Orders" is carried out.
    if (NewName == OldName || !ModelProject)
        return;
    // Node and row are found by the old name, so both pointers are taken before the model and the
    // captions change.
    QTreeWidgetItem* node = ObjectNode(Group, OldName);
    GridRow* row = ObjectRow(Group, OldName);
    // The model moves what names the object (relationships, reports, lookups, menus, security tables).
    ModelProject->Get_Database()->Get_Tables()->RenameTable(OldName, NewName);
    if (ObjectNames)
        ObjectNames->rename(OldName, NewName);
    if (node)
        node->setText(0, NewName);
    if (row)
        row->setCell(TblGridIdx::TableNameColumn, NewName);
    form()->RenameBookmarks(OldName, NewName);
}

QTreeWidgetItem* ShownObjects::ShowChangedObject(const _KWDTablePtr& Object, const QString& Group,
                                                 const QString& Name)
{
    TMainForm* f = form();
    QTreeWidgetItem* node = ObjectNode(Group, Name);
    f->UpdateTableNode(Object, node, ObjectRow(Group, Name));
    if (node)
        f->TreeView1Change(node);
    return node;
}

void ShownObjects::ForgetShownObject(const QString& Name, int Kind)
{
    TMainForm* f = form();
    if (ObjectNames)
        ObjectNames->remove(Name);
    const QString group = ObjectTree::GroupCaptionOf(Kind);
    if (group.isEmpty())
        return;
    if (GridRow* row = ObjectRow(group, Name))
        f->TableGrid->removeRow(row);
    if (QTreeWidgetItem* node = ObjectNode(group, Name)) {
        // The form's hot node must be let go before the delete, or it would point to freed memory.
        if (node == f->HotNode())
            f->ForgetHotNode();
        // Deleting the item also takes it and its children out of the tree widget.
        delete node;
    }
}
