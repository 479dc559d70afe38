/*
 * Builds the object tree and the matching rows of the Tables grid from the model. BrowseData
 * clears both, adds the database node and the groups, and then AddTableNode puts each table under
 * the group of its kind, where UpdateTableNode fills in the fields and the row. Groups must exist
 * before tables are added, because they are found again by caption. Later events, such as a loaded
 * table or a synchronisation, refresh single nodes through callbacks that setupObjectTree
 * connects. ObjectNames, when present, records the added objects with their kinds, also those that
 * get no node.
 */
#include "workspace/ObjectTree.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/DropDownComboBox.h"
#include "platform/HourglassCursor.h"
#include "workspace/ConnectionString.h"
#include "workspace/LinkTables.h"
#include "workspace/ObjectTreeDelegate.h"

#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeView>
#include <QTreeWidget>

namespace {

const QString TableType = QStringLiteral("TABLE");
const QString ViewType = QStringLiteral("VIEW");
const QString CustomViewType = QStringLiteral("CUSTOMVIEW");
const QString ReportType = QStringLiteral("REPORT");
const QString LinkTableType = QStringLiteral("LINKTABLE");
const QString CustomReportType = QStringLiteral("custom");

// Follows the order of GroupCaptions, whose index picks the image, so a new group needs an entry
// at the same place in both.
const int GroupImages[] = {ImageLists::TablesGroupImage,       ImageLists::ViewsGroupImage,
                           ImageLists::CustomViewsGroupImage,  ImageLists::ReportsGroupImage,
                           ImageLists::CustomFilesGroupImage,  ImageLists::LinkedTablesGroupImage};

// Updates of a widget without a repaint per node or row, resumed on every way out.
class BatchUpdate
{
public:
    // The earlier state is remembered so that an inner batch, like that of UpdateTableNode inside
    // addObjectsOfDatabase, does not switch repainting on too soon. A null widget is accepted, for
    // a window without a grid.
    explicit BatchUpdate(QWidget* widget) : m_widget(widget), m_wasEnabled(widget && widget->updatesEnabled())
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(false);
    }
    ~BatchUpdate()
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(m_wasEnabled);
    }
    BatchUpdate(const BatchUpdate&) = delete;
    BatchUpdate& operator=(const BatchUpdate&) = delete;

private:
    QWidget* m_widget;
    bool m_wasEnabled;
};

int stateImageOf(const _KWDTablePtr& table)
{
    return table->Get_TableGen() ? ImageLists::CheckedImage : ImageLists::UncheckedImage;
}

} // namespace

// ---------------------------------------------------------------- kinds and images

int ObjectTree::ObjectKindOf(const _KWDTablePtr& Table)
{
    const QString type = Table->Get_TableType();
    if (type == TableType)
        return TableKind;
    if (type == ViewType)
        return ViewKind;
    if (type == CustomViewType)
        return CustomViewKind;
    if (type == LinkTableType)
        return LinkTableKind;
    // A report with an empty report type is a plain report, and "custom" makes it a custom file.
    // Other report types fall through to OtherKind, as unknown table types do, and get no node.
    if (type == ReportType) {
        const QString reportType = Table->Get_ReportType();
        if (reportType.isEmpty())
            return ReportKind;
        if (reportType == CustomReportType)
            return CustomFileKind;
    }
    return OtherKind;
}

const QStringList& ObjectTree::GroupCaptions()
{
    static const QStringList captions = {QStringLiteral("Tables"),       QStringLiteral("Views"),
                                         QStringLiteral("Custom Views"), QStringLiteral("Reports"),
                                         QStringLiteral("Custom Files"), QStringLiteral("Linked Tables")};
    return captions;
}

// The caption's index is the kind less one, so kind 1 gives entry 0, "Tables". GroupCaptions must
// therefore keep the order of the kinds. A kind outside the range gives an empty text.
QString ObjectTree::GroupCaptionOf(int Kind)
{
    return Kind >= TableKind && Kind <= LinkTableKind ? GroupCaptions().at(Kind - 1) : QString();
}

int ObjectTree::GroupImageOf(const QString& Caption)
{
    const int index = GroupCaptions().indexOf(Caption);
    // A text that is no group caption gives -1 instead of reading outside the array.
    return index < 0 ? -1 : GroupImages[index];
}

int ObjectTree::GetReportImageIndex(const _KWDTablePtr& Table) const
{
    return Table->Get_ErrorText().isEmpty() ? ImageLists::ReportImage : ImageLists::ReportErrorImage;
}

int ObjectTree::ObjectImageIndex(const _KWDTablePtr& Table) const
{
    switch (ObjectKindOf(Table)) {
    case TableKind:
        return ImageLists::TableImage;
    case ViewKind:
        return ImageLists::ViewImage;
    case CustomViewKind:
        return Table->Get_ErrorText().isEmpty() ? ImageLists::CustomViewImage : ImageLists::CustomViewErrorImage;
    case ReportKind:
        return GetReportImageIndex(Table);
    case CustomFileKind:
        return ImageLists::CustomFileImage;
    case LinkTableKind:
        return ImageLists::LinkedTableImage;
    default:
        return -1;
    }
}

// Picks what names the database for its type: the file name for ACCESS, the name inside a
// connection string, the schema for Oracle and the database name for the rest.
QString ObjectTree::DatabaseDisplayText(const QString& DbType, const QString& DbName, const QString& DbPhyPath,
                                        const QString& DbConnStr, const QString& DbSchema)
{
    if (DbType == QLatin1String("ACCESS")) {
        // Either separator: projects made on other systems keep theirs.
        const int slash = qMax(DbPhyPath.lastIndexOf(QLatin1Char('/')), DbPhyPath.lastIndexOf(QLatin1Char('\\')));
        // For C:\data\shop.mdb the last separator is at 7, and mid(8) gives shop.mdb. Without a
        // separator slash is -1, and mid(0) keeps the whole text.
        return DbPhyPath.mid(slash + 1);
    }
    if (DbType == QLatin1String("CONNECTIONSTRING")) {
        const QString name = ConnectionString::DatabaseName(DbConnStr);
        // A connection string that names no database is shown itself, but through
        // WithoutPasswords, because the result becomes the visible caption of the top node.
        return name.isEmpty() ? ConnectionString::WithoutPasswords(DbConnStr) : name;
    }
    if (DbType == QLatin1String("Oracle"))
        return DbSchema;
    return DbName;
}

// SQL Server is recognised by a part of the type's text in upper or lower case, while MySQL and
// PostgreSQL must match exactly.
bool ObjectTree::IsServerNamedByPage(const QString& DbType)
{
    return DbType.contains(QLatin1String("Microsoft SQL Server"), Qt::CaseInsensitive)
           || DbType == QLatin1String("MySQL") || DbType == QLatin1String("PostgreSQL");
}

QString ObjectTree::databaseNameOf(const _KWDDatabasePtr& database) const
{
    // Server databases are named as the Database page shows them; without
    // the page's boxes the stored values serve.
    const TMainForm* mainForm = form();
    const QString type = database->Get_DbType();
    QString name = database->Get_DbName();
    QString schema = database->Get_DbSchema();
    if (IsServerNamedByPage(type) && mainForm->cbDbName)
        name = mainForm->cbDbName->currentText();
    if (type == QLatin1String("Oracle") && mainForm->cbSchema)
        schema = mainForm->cbSchema->currentText();
    return DatabaseDisplayText(type, name, database->Get_DbPhyPath(), database->Get_DbConnStr(), schema);
}

// ---------------------------------------------------------------- node helpers

int ObjectTree::NodeLevel(const QTreeWidgetItem* Node)
{
    int level = 0;
    // Counts the ancestors: the database is 0, a group 1, an object 2 and a field 3. A null node
    // gives 0 as well, so a caller that must tell it from the database tests for null itself.
    for (const QTreeWidgetItem* parent = Node ? Node->parent() : nullptr; parent; parent = parent->parent())
        ++level;
    return level;
}

int ObjectTree::NodeImage(const QTreeWidgetItem* Node)
{
    const QVariant image = Node->data(0, ImageIndexRole);
    // An invalid value means that no image was set, which -1 tells apart from image 0.
    return image.isValid() ? image.toInt() : -1;
}

// The index is stored beside the icon because NodeImage could not get it back from the icon.
void ObjectTree::SetNodeImage(QTreeWidgetItem* Node, int Index)
{
    Node->setData(0, ImageIndexRole, Index);
    Node->setIcon(0, ImageLists::mainImage(Index));
}

int ObjectTree::NodeStateImage(const QTreeWidgetItem* Node)
{
    // A node without a state image holds an invalid value, which toInt() turns into 0.
    return Node->data(0, StateImageRole).toInt();
}

void ObjectTree::SetNodeStateImage(QTreeWidgetItem* Node, int Index)
{
    Node->setData(0, StateImageRole, Index);
}

bool ObjectTree::IsGroupNode(const QTreeWidgetItem* Node)
{
    // The level is tested too, because an object or a field may itself be named "Tables".
    return Node && NodeLevel(Node) == 1 && GroupCaptions().contains(Node->text(0));
}

QString ObjectTree::NodeGroupCaption(const QTreeWidgetItem* Node)
{
    // Climbs to level 1, so a field, its object and the group itself give the same caption. The
    // database node and null give an empty text.
    while (Node && NodeLevel(Node) > 1)
        Node = Node->parent();
    return IsGroupNode(Node) ? Node->text(0) : QString();
}

// ---------------------------------------------------------------- building

void ObjectTree::setupObjectTree()
{
    QTreeWidget* tree = form()->TreeView1;
    tree->setIndentation(19);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without tracking, mouse moves reach the tree only while a button is held down.
    tree->setMouseTracking(true);
    tree->setIconSize(QSize(ImageLists::ImageSize, ImageLists::ImageSize));
    // Made before setupTreeEvents, which is handed the delegate.
    m_delegate = new ObjectTreeDelegate(tree);
    tree->setItemDelegate(m_delegate);
    form()->setupTreeEvents(m_delegate);
    connectTableGrid();
    connectSynchronization();
}

void ObjectTree::connectTableGrid()
{
    TMainForm* mainForm = form();
    mainForm->TableGridHandlers.RefreshTreeCheckMarks = [this](const QString& name) { RefreshStateImages(name); };
    mainForm->TableGridHandlers.TableLoaded = [this](const _KWDTablePtr& table, GridRow* row) {
        // UpdateTableNode accepts a null node and then fills the grid row alone.
        UpdateTableNode(table, form()->FindTableNode(table, false), row);
    };
}

void ObjectTree::connectSynchronization()
{
    // Synchronisation sets the tree's Tag to 2 first: the change refreshes
    // the object's node and row without loading it again.
    // The node stays as open as it was, and shows the object's name as the
    // database now spells it.
    form()->setSyncObjectRefresh([this](QTreeWidgetItem* node) {
        TMainForm* mainForm = form();
        // Read before the refresh, because refilling the field nodes leaves the node collapsed.
        const bool expanded = node->isExpanded();
        mainForm->TreeView1Change(node);
        // The Tag is reset only after the change has run, which needs to see the 2.
        mainForm->SetTreeView1Tag(0);
        const _KWDTablePtr table = ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant(node->text(0)));
        if (table && table->Get_TableName() != node->text(0))
            node->setText(0, table->Get_TableName());
        node->setExpanded(expanded);
        // Rebuilding the field nodes took a selected field node away: the
        // object stays selected instead of nothing.
        const QTreeWidgetItem* current = mainForm->TreeView1->currentItem();
        if (!current || !current->isSelected())
            mainForm->TreeView1->setCurrentItem(node);
    });
}

void ObjectTree::RefreshStateImages(const QString& Name)
{
    QTreeWidget* tree = form()->TreeView1;
    QTreeWidgetItem* databaseNode = tree->topLevelItem(0);
    if (!databaseNode || !ModelRoot || ModelRoot->Get_DatabaseCount() < 1)
        return;
    const _KWDDatabasePtr database = ModelRoot->Get_Project()->Get_Database();
    for (int g = 0; g < databaseNode->childCount(); ++g) {
        QTreeWidgetItem* group = databaseNode->child(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* node = group->child(i);
            // An empty Name refreshes all objects. Otherwise the search goes on after a match, so
            // objects of that name in several groups are all refreshed.
            if (!Name.isEmpty() && node->text(0).compare(Name, Qt::CaseInsensitive) != 0)
                continue;
            if (const _KWDTablePtr table = database->Get_Table(QVariant(node->text(0))))
                SetNodeStateImage(node, stateImageOf(table));
        }
    }
    tree->viewport()->update();
}

void ObjectTree::ClearTree()
{
    // clear() deletes the items, so a node pointer kept from before a rebuild must not be used
    // afterwards.
    form()->TreeView1->clear();
    form()->ForgetHotNode();
    if (ObjectNames)
        ObjectNames->clear();
}

QTreeWidgetItem* ObjectTree::addGroupNode(QTreeWidgetItem* databaseNode, const QString& caption)
{
    auto* node = new QTreeWidgetItem(databaseNode, {caption});
    SetNodeImage(node, GroupImageOf(caption));
    return node;
}

// Rebuilds tree, grid rows and ObjectNames from nothing. The old content goes first, so a project
// without a database ends up with an empty tree; then come the groups, then the objects that are
// looked up below them, and the groups are opened last.
void ObjectTree::BrowseData()
{
    TMainForm* mainForm = form();
    HourglassCursor hourglass;
    ClearTree();
    BatchUpdate gridBatch(mainForm->TableGrid);
    mainForm->ClearTableRows();

    const _KWDDatabasePtr database = ModelRoot->Get_Project()->Get_Database();
    if (!database) {
        // A project without a database lists nothing (View and Tools commands
        // rebuild the tree before any database is connected).
        DatabaseName.clear();
        return;
    }
    DatabaseName = databaseNameOf(database);
    auto* databaseNode = new QTreeWidgetItem(mainForm->TreeView1, {DatabaseName});
    SetNodeImage(databaseNode, ImageLists::DatabaseImage);
    for (const QString& caption : GroupCaptions()) {
        addGroupNode(databaseNode, caption);
        if (mainForm->TableGrid)
            mainForm->AddTableGroupRow(caption, ImageLists::mainImage(GroupImageOf(caption)));
    }
    if (ObjectNames)
        ObjectNames->clear();
    addObjectsOfDatabase();
    expandGroups();
    if (mainForm->TableGrid)
        mainForm->UpdateGroupRows();
}

void ObjectTree::addObjectsOfDatabase()
{
    TMainForm* mainForm = form();
    QPushButton* connectButton = mainForm->BtnConnect;
    // The button is off while the objects are added, and the scope guard turns it on again on
    // every way out, exceptions included.
    if (connectButton)
        connectButton->setEnabled(false);
    const auto enableConnect = qScopeGuard([connectButton] {
        if (connectButton)
            connectButton->setEnabled(true);
    });
    {
        // No event processing in here: a click could close the project half-way.
        BatchUpdate batch(mainForm->TreeView1);
        const bool loadedOnly = mainForm->IsShowLoadedTablesOnly();
        const _KWDTablesPtr tables = ModelRoot->Get_Project()->Get_Database()->Get_Tables();
        const int count = tables->Get_Count();
        for (int i = 1; i <= count; ++i) {
            const _KWDTablePtr table = tables->Get_Item(i);
            // A table the filter skips stays out of ObjectNames as well, because AddTableNode is
            // what enters it there.
            if (table && (!loadedOnly || table->Get_Loaded()))
                AddTableNode(table);
        }
    }
    // Runs after the loop, when the report nodes are in the tree.
    if (TreeViewHandlers.UpdateReportImages)
        TreeViewHandlers.UpdateReportImages();
}

namespace {
// Joins group and object name because objects in different groups may share a name. In lower case,
// Orders under Tables becomes tables/orders.
QString objectKey(const QTreeWidgetItem* group, const QTreeWidgetItem* object)
{
    return (group->text(0) + QLatin1Char('/') + object->text(0)).toLower();
}
}

// Texts are recorded instead of node pointers, so the result outlives a rebuild that deletes the
// nodes. On an empty tree known is not set, which tells "nothing recorded" from "all collapsed".
ObjectTree::ExpandedNodes ObjectTree::ExpandedTreeNodes() const
{
    ExpandedNodes nodes;
    const QTreeWidgetItem* databaseNode = form()->TreeView1->topLevelItem(0);
    if (!databaseNode)
        return nodes;
    nodes.known = true;
    for (int g = 0; g < databaseNode->childCount(); ++g) {
        const QTreeWidgetItem* group = databaseNode->child(g);
        if (group->isExpanded())
            nodes.groups << group->text(0).toLower();
        for (int i = 0; i < group->childCount(); ++i) {
            if (group->child(i)->isExpanded())
                nodes.objects << objectKey(group, group->child(i));
        }
    }
    return nodes;
}

void ObjectTree::RestoreExpandedTreeNodes(const ExpandedNodes& Nodes)
{
    QTreeWidgetItem* databaseNode = form()->TreeView1->topLevelItem(0);
    // Without this test the empty lists of an unknown record would collapse every group.
    if (!databaseNode || !Nodes.known)
        return;
    for (int g = 0; g < databaseNode->childCount(); ++g) {
        QTreeWidgetItem* group = databaseNode->child(g);
        // Groups are set both ways because BrowseData leaves them open. Objects are only ever
        // opened below, because fillFieldNodes leaves them collapsed.
        group->setExpanded(Nodes.groups.contains(group->text(0).toLower()));
        for (int i = 0; i < group->childCount(); ++i) {
            if (Nodes.objects.contains(objectKey(group, group->child(i))))
                group->child(i)->setExpanded(true);
        }
    }
}

// Needs the database node, so BrowseData calls it only after making one.
void ObjectTree::expandGroups()
{
    TMainForm* mainForm = form();
    QTreeWidgetItem* databaseNode = mainForm->TreeView1->topLevelItem(0);
    databaseNode->setExpanded(true);
    for (int i = 0; i < databaseNode->childCount(); ++i)
        databaseNode->child(i)->setExpanded(true);
    if (Grid* grid = mainForm->TableGrid)
        for (GridRow* group : grid->topLevelRows())
            grid->view()->expand(grid->model()->indexOf(group));
}

// Makes the tree node, the grid row and the ObjectNames entry of one table. A table of OtherKind
// gets the ObjectNames entry alone.
void ObjectTree::AddTableNode(const _KWDTablePtr& Table)
{
    TMainForm* mainForm = form();
    const int kind = ObjectKindOf(Table);
    const QString name = Table->Get_TableName();
    if (kind != OtherKind) {
        const QString caption = GroupCaptionOf(kind);
        QTreeWidgetItem* group = FindTreeNode(mainForm->TreeView1, mainForm->TreeView1->topLevelItem(0), caption, false);
        // The constructor appends the node to its parent, so the group must already be in the
        // tree.
        auto* node = new QTreeWidgetItem(group, {name});
        const int image = ObjectImageIndex(Table);
        SetNodeImage(node, image);
        SetNodeStateImage(node, stateImageOf(Table));
        GridRow* row = addMemberRow(caption, name, image);
        UpdateTableNode(Table, node, row);
    }
    if (ObjectNames)
        ObjectNames->add(name, kind);
}

GridRow* ObjectTree::addMemberRow(const QString& caption, const QString& name, int image)
{
    TMainForm* mainForm = form();
    if (!mainForm->TableGrid)
        return nullptr;
    // A null parent makes the search cover the grid's top level, where the group rows are.
    GridRow* group = FindGridNode(mainForm->TableGrid, caption, nullptr);
    return group ? mainForm->AddTableRow(group, name, ImageLists::mainImage(image)) : nullptr;
}

void ObjectTree::UpdateTableNode(const _KWDTablePtr& Table, QTreeWidgetItem* Node, GridRow* Row)
{
    // The row is required and the node is not: without a grid the call ends here, and the node
    // keeps its present children.
    if (!Table || !Row)
        return;
    BatchUpdate batch(form()->TreeView1);
    if (Node) {
        // takeChildren() hands over the old field nodes without deleting them, so they are deleted
        // here. Left in place, they would stand beside the new ones.
        qDeleteAll(Node->takeChildren());
        SetNodeStateImage(Node, stateImageOf(Table));
    }
    const int kind = ObjectKindOf(Table);
    const QString type = Table->Get_TableType();
    // Wider than the test for OtherKind: a report of another report type has that kind, yet its
    // fields and row are still filled.
    const bool knownType = type == TableType || type == ViewType || type == CustomViewType || type == ReportType
                           || type == LinkTableType;
    if (!knownType)
        return;
    if (Node)
        fillFieldNodes(Table, Node);
    form()->FillTableRow(Table, Row, type != ReportType);
    // A report of another report type keeps the image its row has.
    if (kind != OtherKind)
        Row->setImage(ImageLists::mainImage(ObjectImageIndex(Table)));
}

void ObjectTree::fillFieldNodes(const _KWDTablePtr& table, QTreeWidgetItem* node)
{
    const _KWDFieldsPtr fields = table->Get_Fields();
    const int count = fields ? fields->Get_Count() : 0;
    // The nodes are collected first and added in one call, so the tree takes them in one step
    // instead of one per field.
    QList<QTreeWidgetItem*> fieldNodes;
    fieldNodes.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const _KWDFieldPtr field = fields->Get_ItemByIndex(i);
        if (!field || !field->Get_FieldSupported())
            continue;
        auto* fieldNode = new QTreeWidgetItem({field->Get_FieldName()});
        SetNodeImage(fieldNode, IsPrimaryKeyField(field) ? ImageLists::KeyFieldImage : ImageLists::FieldImage);
        fieldNodes.append(fieldNode);
    }
    node->addChildren(fieldNodes);
    // A refilled node starts collapsed; a caller that wants it open again, like the
    // synchronisation callback, restores that itself.
    node->setExpanded(false);
}

// ---------------------------------------------------------------- look-ups

QTreeWidgetItem* FindTreeNode(QTreeWidget* TreeView, QTreeWidgetItem* Parent, const QString& Text, bool Select)
{
    // Searches a single level: the children of Parent, or the top level when Parent is null. Case
    // is ignored and the first match wins.
    const int count = Parent ? Parent->childCount() : TreeView->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* node = Parent ? Parent->child(i) : TreeView->topLevelItem(i);
        if (node->text(0).compare(Text, Qt::CaseInsensitive) != 0)
            continue;
        if (Select)
            TreeView->setCurrentItem(node);
        return node;
    }
    return nullptr;
}

namespace {
QString firstColumnText(const Grid* grid, const GridRow* row)
{
    // Cells are read by column id, so the first id leads to the text that names the row.
    const QStringList ids = grid->columnIds();
    return ids.isEmpty() ? QString() : row->cell(ids.first());
}
} // namespace

// Searches the grid as FindTreeNode searches the tree: one level, ignoring case, first match. A
// null grid gives null.
GridRow* FindGridNode(Grid* TreeList, const QString& Text, GridRow* Parent)
{
    if (!TreeList)
        return nullptr;
    const QList<GridRow*> rows = Parent ? Parent->childRows() : TreeList->topLevelRows();
    for (GridRow* row : rows) {
        if (firstColumnText(TreeList, row).compare(Text, Qt::CaseInsensitive) == 0)
            return row;
    }
    return nullptr;
}

// Counts rows from 0 as if all groups were open. With A and B under Tables and C under Views,
// Tables is 0, A 1, B 2, Views 3 and C 4. Group rows are counted but not compared, so a group's
// own caption gives -1 unless a member has the same text.
int GetGridRowIndex(Grid* TreeList, const QString& Text)
{
    if (!TreeList)
        return -1;
    int position = 0;
    for (GridRow* group : TreeList->topLevelRows()) {
        ++position;
        for (GridRow* member : group->childRows()) {
            if (firstColumnText(TreeList, member).compare(Text, Qt::CaseInsensitive) == 0)
                return position;
            ++position;
        }
    }
    return -1;
}

bool IsPrimaryKeyField(const _KWDFieldPtr& Field)
{
    return Field->Get_FieldPrimaryKey();
}

// Adds nodes for the new linked tables to the standing tree instead of rebuilding it, so the other
// nodes stay as open as they were. The last added table becomes the selected one.
void ObjectTree::dxBarBtnAddLinkTableClick()
{
    TMainForm* mainForm = form();
    const std::optional<QStringList> added = LinkTables::ShowLinkTables(mainForm);
    // No value means the dialog was cancelled, and nothing is touched; an empty list goes on.
    if (!added || !ModelProject)
        return;
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    if (!database)
        return;
    for (const QString& name : *added) {
        if (const _KWDTablePtr table = database->Get_Table(QVariant(name)))
            AddTableNode(table);
    }
    // Renumbered and regrouped even when nothing was ticked.
    mainForm->RenumberTables();
    const QString group = GroupCaptionOf(LinkTableKind);
    QTreeWidgetItem* groupNode = mainForm->TreeView1->topLevelItemCount() > 0
                                     ? FindTreeNode(mainForm->TreeView1, mainForm->TreeView1->topLevelItem(0), group, false)
                                     : nullptr;
    // constLast() needs a list that is not empty.
    if (groupNode && !added->isEmpty())
        FindTreeNode(mainForm->TreeView1, groupNode, added->constLast(), true);
    if (GridRow* groupRow = mainForm->FindTableGroupRow(group))
        mainForm->TableGrid->view()->expand(mainForm->TableGrid->model()->indexOf(groupRow));
    mainForm->UpdateGroupRows();
}
