#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class Grid;
class GridRow;
class ObjectTreeDelegate;
class QTreeWidget;
class QTreeWidgetItem;

// The object tree: the database, its six object groups, the objects and
// their fields; and the member rows of the Tables grid built with it.
// Nodes carry no model object: nodes, rows and objects match by name.
class ObjectTree : public virtual MainFormFeature
{
public:
    // Kind numbers as ObjectNames records them.
    enum ObjectKind {
        OtherKind = 0,
        TableKind = 1,
        ViewKind = 2,
        CustomViewKind = 3,
        ReportKind = 4,
        CustomFileKind = 5,
        LinkTableKind = 6,
    };
    // Data a tree node keeps besides its text.
    enum NodeRole {
        ImageIndexRole = Qt::UserRole + 1,   // main image number
        StateImageRole = Qt::UserRole + 2,   // state image number (0: none)
    };

    static int ObjectKindOf(const _KWDTablePtr& Table);
    // The six group captions in tree order; the caption of a kind ("" for 0).
    static const QStringList& GroupCaptions();
    static QString GroupCaptionOf(int Kind);
    static int GroupImageOf(const QString& Caption);   // -1 for no group
    // The picture of an object's node and row by its kind and error text; -1 for kind 0.
    int ObjectImageIndex(const _KWDTablePtr& Table) const;
    int GetReportImageIndex(const _KWDTablePtr& Table) const;
    // Types whose database node shows the Database page's database box.
    static bool IsServerNamedByPage(const QString& DbType);
    // The text of the database node; a connection string never shows its password.
    static QString DatabaseDisplayText(const QString& DbType, const QString& DbName, const QString& DbPhyPath,
                                       const QString& DbConnStr, const QString& DbSchema);

    void BrowseData();
    // The group and object nodes shown expanded (keys ignore case), so that a
    // rebuild can show them so again.
    struct ExpandedNodes
    {
        QStringList groups;
        QStringList objects;   // "group/object", folded to lower case
        bool known = false;    // false when the tree was empty
    };
    ExpandedNodes ExpandedTreeNodes() const;
    void RestoreExpandedTreeNodes(const ExpandedNodes& Nodes);
    void ClearTree();
    void AddTableNode(const _KWDTablePtr& Table);
    // "Add Lin&ked Tables": the linked tables dialog, then every added table
    // into the tree and the Tables grid; the last one is selected.
    void dxBarBtnAddLinkTableClick();
    // Refreshes the object's field nodes and state image (when Node is given)
    // and its grid row (when Row is given; nothing without a row).
    void UpdateTableNode(const _KWDTablePtr& Table, QTreeWidgetItem* Node, GridRow* Row);

    // Sets the Generate marks of the named object's node (every object's for
    // "") from the model.
    void RefreshStateImages(const QString& Name);

    // Node helpers: level (0 database ... 3 field), images.
    static int NodeLevel(const QTreeWidgetItem* Node);
    static int NodeImage(const QTreeWidgetItem* Node);
    static void SetNodeImage(QTreeWidgetItem* Node, int Index);
    static int NodeStateImage(const QTreeWidgetItem* Node);
    static void SetNodeStateImage(QTreeWidgetItem* Node, int Index);
    // The caption of the group an object or field node belongs to ("" otherwise).
    static QString NodeGroupCaption(const QTreeWidgetItem* Node);
    static bool IsGroupNode(const QTreeWidgetItem* Node);

    // What other features do for the tree; each is optional (unset, the
    // step is left out).
    struct TreeHandlers
    {
        // Renews the pictures of report nodes after a rebuild.
        std::function<void()> UpdateReportImages;
    };
    TreeHandlers TreeViewHandlers;

protected:
    void setupObjectTree();

private:
    void connectTableGrid();
    void connectSynchronization();
    GridRow* addMemberRow(const QString& caption, const QString& name, int image);
    QTreeWidgetItem* addGroupNode(QTreeWidgetItem* databaseNode, const QString& caption);
    void addGroupRows();
    void addObjectsOfDatabase();
    void expandGroups();
    void fillFieldNodes(const _KWDTablePtr& table, QTreeWidgetItem* node);
    QString databaseNameOf(const _KWDDatabasePtr& database) const;

    ObjectTreeDelegate* m_delegate = nullptr;
};

// Look-ups by text, shared by every feature.
// The first child of Parent (a top-level node when null) whose text equals
// Text ignoring case; selected when Select is true. Null when none.
QTreeWidgetItem* FindTreeNode(QTreeWidget* TreeView, QTreeWidgetItem* Parent, const QString& Text, bool Select);
// The first row below Parent (top level when null) whose column-0 text equals
// Text ignoring case; null when none.
GridRow* FindGridNode(Grid* TreeList, const QString& Text, GridRow* Parent);
// The display position (every group expanded, group rows counted, from 0) of
// the first member row whose column-0 text equals Text ignoring case; -1 when none.
int GetGridRowIndex(Grid* TreeList, const QString& Text);
bool IsPrimaryKeyField(const _KWDFieldPtr& Field);
