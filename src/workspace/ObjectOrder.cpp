/*
 * Filters and sorts the project's tables and brings the tree into the model's order. The model
 * leads: the sort writes display orders and has BrowseData rebuild the tree, while a row drag in
 * the grid calls UpdateTreeViewOrder, which moves the existing nodes to match. The filter is a
 * model setting read back through IsShowLoadedTablesOnly, so the button, the tree and the name
 * lists follow one state. setupObjectOrder must run first, because it provides the two commands
 * and connects the grid.
 */
#include "workspace/ObjectOrder.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "app/NameCollation.h"
#include "model/KWD.h"
#include "platform/Dialogs.h"
#include "platform/HourglassCursor.h"
#include "workspace/FeatureCommand.h"
#include "workspace/ObjectTree.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
const QString FieldOrder = QStringLiteral("FIELD");
const QString FilterSetting = QStringLiteral("ShowLoadedTablesOnly");

// Group captions of the tree and the object types they hold. Custom files
// are reports too, but stand under their own group, which no type names.
const std::pair<const char*, const char*> GroupTypes[] = {
    {"Tables", "TABLE"}, {"Views", "VIEW"}, {"Custom Views", "CUSTOMVIEW"}, {"Reports", "REPORT"},
    {"Linked Tables", "LINKTABLE"}};

// Null when there is no model, no database or no project, so callers have one pointer to test.
_KWDDatabasePtr mainDatabase()
{
    if (!ModelRoot || ModelRoot->Get_DatabaseCount() < 1)
        return nullptr;
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    return project ? project->Get_Database() : nullptr;
}

// On an empty tree the parent is null, so FindTreeNode searches the top level and finds nothing.
QTreeWidgetItem* groupNode(QTreeWidget* tree, const QString& caption)
{
    return FindTreeNode(tree, tree->topLevelItem(0), caption, false);
}

// Calling this for the siblings in the wanted order sorts them. With B, C, A in the tree and A, B,
// C wanted, moving A leaves B, C, A, moving B gives C, A, B and moving C gives A, B, C. Nodes that
// are not moved end up in front.
void moveToEnd(QTreeWidgetItem* node)
{
    QTreeWidgetItem* parent = node->parent();
    // Taking a node out of the tree loses its expanded state, so it is read before and set again
    // afterwards.
    const bool expanded = node->isExpanded();
    parent->addChild(parent->takeChild(parent->indexOfChild(node)));
    node->setExpanded(expanded);
}

// Moving nodes is no selection change: the tree's change handling is kept out
// and the selected node stays selected.
class QuietNodeMoves
{
public:
    explicit QuietNodeMoves(QTreeWidget* tree)
        : m_tree(tree), m_selected(tree->currentItem()), m_treeSignals(tree),
          m_selectionSignals(tree->selectionModel())
    {
        m_tree->setUpdatesEnabled(false);
    }
    // The body runs before the two blockers are destroyed, so putting the selection back is silent
    // too.
    ~QuietNodeMoves()
    {
        if (m_selected && m_tree->currentItem() != m_selected)
            m_tree->setCurrentItem(m_selected);
        m_tree->setUpdatesEnabled(true);
    }
    QuietNodeMoves(const QuietNodeMoves&) = delete;
    QuietNodeMoves& operator=(const QuietNodeMoves&) = delete;

private:
    QTreeWidget* m_tree;
    QTreeWidgetItem* m_selected;
    QSignalBlocker m_treeSignals;
    QSignalBlocker m_selectionSignals;
};

} // namespace

void ObjectOrder::setupObjectOrder()
{
    TMainForm* mainForm = form();
    dxBarBtnShowLoadedTablesOnly =
        FindOrMakeFeatureCommand(mainForm, mainForm->ViewMenu, QStringLiteral("dxBarBtnShowLoadedTablesOnly"),
                                 QStringLiteral("Show &Loaded Tables Only"), true);
    dxBarBtnSortTables = FindOrMakeFeatureCommand(mainForm, mainForm->ToolsMenu, QStringLiteral("dxBarBtnSortTables"),
                                                  QStringLiteral("Sort &Tables Alphabetically"), false);
    // The window's command set may have made them without hints.
    dxBarBtnShowLoadedTablesOnly->setToolTip(QStringLiteral("Show Loaded Tables Only"));
    dxBarBtnSortTables->setToolTip(QStringLiteral("Sort Tables Alphabetically"));
    // triggered does not fire on setChecked, so setting the check mark from code does not rebuild
    // the tree.
    QObject::connect(dxBarBtnShowLoadedTablesOnly, &QAction::triggered, mainForm,
                     [this] { dxBarBtnShowLoadedTablesOnlyClick(); });
    QObject::connect(dxBarBtnSortTables, &QAction::triggered, mainForm, [this] { dxBarBtnSortTablesClick(); });
    // The Tables grid's row drags put the tree in the new order.
    mainForm->TableGridHandlers.UpdateTreeViewOrder = [this](const QString& group) { UpdateTreeViewOrder(group); };
}

// ---------------------------------------------------------------- filter

bool ObjectOrder::IsShowLoadedTablesOnly() const
{
    if (!ModelRoot)
        return false;
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    // The stored setting is not changed here, so it counts again once the project loads its tables
    // on demand.
    if (!project || !project->Get_LoadTablesDynamically())
        return false;
    return SettingAsBool(ModelRoot->GetSetting(FilterSetting));
}

bool ObjectOrder::IsLoaded(const QString& ATableName) const
{
    if (!IsShowLoadedTablesOnly())
        return true;
    const _KWDDatabasePtr database = mainDatabase();
    // With the filter on and no database, nothing counts as loaded.
    return database && database->TableExists(QVariant(ATableName));
}

QString ObjectOrder::LoadedTables() const
{
    QString list;
    if (!ObjectNames)
        return list;
    for (int i = 0; i < ObjectNames->count(); ++i) {
        const QString& name = ObjectNames->at(i).name;
        if (IsLoaded(name))
            list += name + QStringLiteral("\r\n");
    }
    return list;
}

QStringList ObjectOrder::LoadedObjectNames(std::initializer_list<int> Kinds) const
{
    QStringList names;
    if (!ObjectNames)
        return names;
    for (int i = 0; i < ObjectNames->count(); ++i) {
        const ObjectNameList::Entry& entry = ObjectNames->at(i);
        // An empty list of kinds matches nothing.
        if (std::find(Kinds.begin(), Kinds.end(), entry.kind) != Kinds.end() && IsLoaded(entry.name))
            names << entry.name;
    }
    return names;
}

void ObjectOrder::LoadTableOnDemand(const QString& TableName)
{
    HourglassCursor hourglass;
    ModelRoot->LoadTable(TableName);
}

// The setting is stored before BrowseData, which reads it to decide which tables get a node. The
// current table is fetched first as well, because the rebuild clears the tree and its selection
// with it.
void ObjectOrder::dxBarBtnShowLoadedTablesOnlyClick()
{
    ModelRoot->SetSetting(FilterSetting, dxBarBtnShowLoadedTablesOnly->isChecked());
    const _KWDTablePtr previous = form()->GetCurrentTable();
    form()->BrowseData();
    if (previous)
        selectAfterFilterChange(previous);
}

// A current table the filter now hides gives way to the first table shown.
void ObjectOrder::selectAfterFilterChange(const _KWDTablePtr& previous)
{
    QTreeWidget* tree = form()->TreeView1;
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    if (project && project->Get_LoadTablesDynamically() && !previous->Get_Loaded()) {
        QTreeWidgetItem* tables = groupNode(tree, QStringLiteral("Tables"));
        if (tables && tables->childCount() > 0)
            tree->setCurrentItem(tables->child(0));
        // When no table is shown, the selection stays as BrowseData left it.
        return;
    }
    form()->FindTableNode(previous, true);
}

// ---------------------------------------------------------------- sort

std::vector<int> ObjectOrder::AlphabeticalOrder(const QStringList& names)
{
    return NameCollation().order(names);
}

// Fills names and objects in parallel, so that a position in one is the same table in the other.
// For the names b, a, c the order is 1, 0, 2: a gets display order 1, b gets 2 and c gets 3.
void ObjectOrder::dxBarBtnSortTablesClick()
{
    if (!Dialogs::ConfirmYesNo(
            QStringLiteral("Are you sure you want to sort the tables alphabetically? Existing display order of "
                           "tables will be lost.\nFields and menu items will NOT be affected. This action "
                           "cannot be undone.")))
        return;
    const _KWDDatabasePtr database = mainDatabase();
    if (!database)
        return;
    {
        BookmarkGuard bookmark(*form());
        // Objects are taken by position, not looked up by name again: names
        // that differ only in case would find the same object twice.
        QStringList names;
        std::vector<_KWDTablePtr> objects;
        const int count = database->Get_Tables()->Get_Count();
        for (int i = 1; i <= count; ++i) {
            // A position without a table is left out of both lists, which keeps their indexes
            // matching.
            if (_KWDTablePtr table = database->Get_Table(QVariant(i))) {
                names << table->Get_TableName();
                objects.push_back(table);
            }
        }
        // The tables are all collected by now, so writing display orders cannot disturb the loop
        // by position above.
        const std::vector<int> order = AlphabeticalOrder(names);
        for (size_t position = 0; position < order.size(); ++position)
            objects.at(size_t(order[position]))->Set_DisplayOrder(int(position) + 1);
    }
    form()->BrowseData();
    QTreeWidget* tree = form()->TreeView1;
    if (QTreeWidgetItem* first = tree->topLevelItem(0))
        tree->setCurrentItem(first);
}

// ---------------------------------------------------------------- tree order

QString ObjectOrder::ObjectTypeOfGroup(const QString& caption)
{
    for (const auto& [group, type] : GroupTypes) {
        // Case counts here. "Custom Files" and unknown captions match no entry and give the empty
        // text, on which orderGroupNodes does nothing.
        if (caption == QLatin1String(group))
            return QLatin1String(type);
    }
    return QString();
}

// AType is "FIELD" or a group caption. The inner scope must end before the field is selected:
// QuietNodeMoves first puts the old selection back, and selectCurrentFieldNode then replaces it.
void ObjectOrder::UpdateTreeViewOrder(const QString& AType)
{
    QTreeWidgetItem* objectNode = nullptr;
    {
        BookmarkGuard bookmark(*form());
        QuietNodeMoves moves(form()->TreeView1);
        if (AType == FieldOrder)
            objectNode = orderFieldNodes();
        else
            orderGroupNodes(AType);
    }
    if (objectNode)
        selectCurrentFieldNode(objectNode);
}

// Walks the tables in the model's order and moves each matching node to the end of its group,
// which leaves the group sorted like the model. Tables without a node, such as those the filter
// hides, are passed over.
void ObjectOrder::orderGroupNodes(const QString& caption)
{
    const QString type = ObjectTypeOfGroup(caption);
    QTreeWidgetItem* group = groupNode(form()->TreeView1, caption);
    const _KWDDatabasePtr database = mainDatabase();
    if (type.isEmpty() || !group || !database)
        return;
    const _KWDTablesPtr tables = database->Get_Tables();
    for (int i = 1; i <= tables->Get_Count(); ++i) {
        const _KWDTablePtr table = tables->Get_Item(i);
        // Custom files have the type REPORT too and pass this test, but their nodes stand in
        // another group, so the search below does not find them under Reports.
        if (table->Get_TableType() != type)
            continue;
        if (QTreeWidgetItem* node = FindTreeNode(form()->TreeView1, group, table->Get_TableName(), false))
            moveToEnd(node);
    }
}

// The object node of the selection; its field nodes follow the model's field
// order when it is the current object.
QTreeWidgetItem* ObjectOrder::orderFieldNodes()
{
    QTreeWidgetItem* node = form()->TreeView1->currentItem();
    if (!node)
        return nullptr;
    // Level 3 is a field, whose parent is the object, and level 2 is the object itself. The
    // database and the groups, levels 0 and 1, have no field nodes to order.
    const int level = ObjectTree::NodeLevel(node);
    if (level == 3)
        node = node->parent();
    else if (level != 2)
        return nullptr;
    const _KWDTablePtr current = form()->GetCurrentTable();
    // The node is returned unsorted when another table is current, so UpdateTreeViewOrder still
    // looks for the current field below it.
    if (!current || current->Get_TableName() != node->text(0))
        return node;
    const _KWDFieldsPtr fields = current->Get_Fields();
    for (int i = 1; i <= fields->Get_Count(); ++i) {
        const QString name = fields->Get_ItemByIndex(i)->Get_FieldName();
        if (QTreeWidgetItem* fieldNode = FindTreeNode(form()->TreeView1, node, name, false))
            moveToEnd(fieldNode);
    }
    return node;
}

// Signals are blocked so that selecting the field does not start the tree's change handling.
// Without a current field, or without a node for it, the selection stays as it is.
void ObjectOrder::selectCurrentFieldNode(QTreeWidgetItem* objectNode)
{
    QTreeWidget* tree = form()->TreeView1;
    const QSignalBlocker treeSignals(tree);
    const QSignalBlocker selectionSignals(tree->selectionModel());
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!field)
        return;
    FindTreeNode(tree, objectNode, field->Get_FieldName(), true);
}
