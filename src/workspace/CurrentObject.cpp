/*
 * Keeps the model's current table and field, the object pages, the status bar and the context menu
 * in step with the object tree. A move in the tree is first judged by TreeView1Changing;
 * TreeView1Change then loads the object if needed, makes it current and refreshes the pages
 * through ObjectPageHandlers, whose entries may be unset. Both rely on GridBusy, which holds off
 * further changes while the grids are filled, and on the tree's "Tag" property, which is 1 while a
 * move is judged and 2 just after a synchronization. setupTreeEvents has to run first, as it
 * supplies the delegate, the actions and the status pictures used by the rest.
 */
#include "workspace/CurrentObject.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "workspace/DatabaseWait.h"
#include "workspace/ObjectTree.h"
#include "workspace/ObjectTreeDelegate.h"
#include "workspace/ObjectTreeEvents.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString CustomReportType = QStringLiteral("custom");
const int StatusImagePanels = 3;   // panel 3 never shows a picture

_KWDTablesPtr mainTables()
{
    if (!ModelRoot || ModelRoot->Get_DatabaseCount() < 1)
        return nullptr;
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    const _KWDDatabasePtr database = project ? project->Get_Database() : nullptr;
    return database ? database->Get_Tables() : nullptr;
}

_KWDDatabasePtr mainDatabase()
{
    const _KWDProjectPtr project = ModelRoot ? ModelRoot->Get_Project() : nullptr;
    return project ? project->Get_Database() : nullptr;
}

bool hasDatabase()
{
    return ModelRoot && ModelRoot->Get_DatabaseCount() > 0;
}

// The context menu: names and captions in menu order; a group starts after
// each separator.
struct PopupItem
{
    const char* name;
    const char* caption;
    bool groupStart;
};
// The names are the keys by which popupAction finds each action and TreeViewPopupMenuPopup enables
// it. An entry renamed here alone would no longer be enabled or disabled there, and without any
// message.
const PopupItem PopupItems[] = {
    {"dxBarBtnSyncTable", "S&ynchronize Table/View", false},
    {"dxBarBtnAddCustomField", "Add Cu&stom Field", true},
    {"dxBarBtnDeleteCustomField", "Delete Custo&m Field", false},
    {"dxBarBtnEditCustomField", "Edi&t Custom Field", false},
    {"dxBarBtnAddLinkTable", "Add Lin&ked Tables", true},
    {"dxBarBtnDeleteLinkTable", "Delete &Linked Table", false},
    {"dxBarBtnAddView", "Create Vie&w", true},
    {"dxBarBtnAlterView", "Alte&r View", false},
    {"dxBarBtnDeleteView", "Dr&op View", false},
    {"dxBarBtnAddCustomView", "Add Custom &View", true},
    {"dxBarBtnDeleteCustomView", "Delete C&ustom View", false},
    {"dxBarBtnEditCustomView", "Edit &Custom View", false},
    {"dxBarBtnConvertCustomView", "Co&nvert Custom View to View", false},
    {"dxBarBtnAddReport", "&Add Report", true},
    {"dxBarBtnDeleteReport", "&Delete Report", false},
    {"dxBarBtnEditReport", "Edit Re&port", false},
    {"dxBarBtnAddFile", "Add &File", true},
    {"dxBarBtnDeleteFile", "Delete F&ile", false},
    {"dxBarBtnEditFile", "&Edit File", false},
    {"dxBarBtnProperties", "O&bject Properties", true},
    {"dxBarBtnDeleteInvalidObjects", "Delete Invalid Ob&jects", false},
};

// Items enabled for an object node of one group.
struct GroupItems
{
    const char* caption;
    QStringList items;
};
// The captions are compared exactly with the group caption of the selected node. An object of a
// group not listed here, such as "Tables", has all of these items disabled.
const GroupItems ItemsOfGroups[] = {
    {"Views", {"dxBarBtnAlterView", "dxBarBtnDeleteView"}},
    {"Custom Views", {"dxBarBtnDeleteCustomView", "dxBarBtnEditCustomView", "dxBarBtnConvertCustomView"}},
    {"Reports", {"dxBarBtnDeleteReport", "dxBarBtnEditReport"}},
    {"Custom Files", {"dxBarBtnDeleteFile", "dxBarBtnEditFile"}},
    {"Linked Tables", {"dxBarBtnDeleteLinkTable"}},
};

// Visits a node before its children and cannot be stopped early; a visitor that has found its
// answer must skip the remaining nodes itself.
template <class Visit>
void forEachNode(QTreeWidgetItem* node, Visit visit)
{
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        forEachNode(node->child(i), visit);
}

} // namespace

CurrentObject::CurrentObject() = default;
CurrentObject::~CurrentObject() = default;

// ---------------------------------------------------------------- current object and field

_KWDTablePtr CurrentObject::GetCurrentTable() const
{
    const _KWDTablesPtr tables = mainTables();
    if (!tables)
        return nullptr;
    const QString name = tables->Get_CurrentTableName();
    if (name.isEmpty())
        return nullptr;
    // mainDatabase() needs no test here: mainTables() gave a result, so the project and its
    // database exist.
    return mainDatabase()->Get_Table(QVariant(name));
}

_KWDFieldPtr CurrentObject::GetCurrentField() const
{
    const _KWDTablePtr table = GetCurrentTable();
    const _KWDFieldsPtr fields = table ? table->Get_Fields() : nullptr;
    if (!fields)
        return nullptr;
    const QString name = fields->Get_CurrentFieldName();
    return name.isEmpty() ? nullptr : fields->Get_Item(QVariant(name));
}

// Pushes an entry even when no table is current, so that each GotoBookmark takes off the entry of
// its own SetBookmark when the calls are nested.
void CurrentObject::SetBookmark()
{
    Bookmark bookmark;
    if (const _KWDTablePtr table = GetCurrentTable()) {
        bookmark.table = table->Get_TableName();
        if (const _KWDFieldPtr field = GetCurrentField())
            bookmark.field = field->Get_FieldName();
    }
    m_bookmarks.append(bookmark);
}

// Takes the newest bookmark off the stack and makes its table and field current again. An entry
// without a table leaves the selection as it is.
void CurrentObject::GotoBookmark()
{
    if (m_bookmarks.isEmpty())
        return;
    const Bookmark bookmark = m_bookmarks.takeLast();
    if (bookmark.table.isEmpty())
        return;
    if (const _KWDTablesPtr tables = mainTables())
        tables->SelectTable(bookmark.table);
    if (bookmark.field.isEmpty())
        return;
    // The table has to be selected first, because the field is set on whatever GetCurrentTable now
    // returns.
    if (const _KWDTablePtr table = GetCurrentTable()) {
        if (const _KWDFieldsPtr fields = table->Get_Fields())
            fields->SetCurrentField(bookmark.field);
    }
}

// Bookmarks hold names, not objects, so one set before a rename would otherwise look for a table
// that no longer has that name.
void CurrentObject::RenameBookmarks(const QString& OldName, const QString& NewName)
{
    for (Bookmark& bookmark : m_bookmarks)
        if (bookmark.table.compare(OldName, Qt::CaseInsensitive) == 0)
            bookmark.table = NewName;
}

QTreeWidgetItem* CurrentObject::FindTableNode(const _KWDTablePtr& Table, bool Select)
{
    if (!Table)
        return nullptr;
    // By kind, so a custom file is found under "Custom Files" where the tree keeps it.
    const QString caption = ObjectTree::GroupCaptionOf(ObjectTree::ObjectKindOf(Table));
    QTreeWidget* tree = form()->TreeView1;
    if (caption.isEmpty() || tree->topLevelItemCount() == 0)
        return nullptr;
    // Select is passed on only in the search for the object's own node; the search for its group
    // gets false.
    QTreeWidgetItem* group = FindTreeNode(tree, tree->topLevelItem(0), caption, false);
    return group ? FindTreeNode(tree, group, Table->Get_TableName(), Select) : nullptr;
}

// ---------------------------------------------------------------- set-up

void CurrentObject::setupTreeEvents(ObjectTreeDelegate* delegate)
{
    TMainForm* mainForm = form();
    m_treeDelegate = delegate;
    delegate->setEnabledTest([this](QTreeWidgetItem* node) { return TreeView1CustomDrawItem(node); });
    new ObjectTreeEvents(mainForm, mainForm->TreeView1);
    // Whoever removes nodes (a rebuild, a removed database) takes the hot one along.
    QAbstractItemModel* nodes = mainForm->TreeView1->model();
    // m_hotNode is a plain pointer that TreeView1MouseMove follows on the next move, so it has to
    // be dropped before its node is deleted.
    QObject::connect(nodes, &QAbstractItemModel::modelAboutToBeReset, mainForm, [this] { ForgetHotNode(); });
    QObject::connect(nodes, &QAbstractItemModel::rowsAboutToBeRemoved, mainForm, [this] { ForgetHotNode(); });
    // A single shot that opens the context menu. A second request within the 50 ms starts the wait
    // again, so one menu opens, at the latest position.
    mainForm->Timer2->setInterval(50);
    mainForm->Timer2->setSingleShot(true);
    QObject::connect(mainForm->Timer2, &QTimer::timeout, mainForm, [this] { Timer2Timer(); });
    buildPopupActions();
    buildStatusImages();
}

void CurrentObject::buildPopupActions()
{
    TMainForm* mainForm = form();
    for (const PopupItem& item : PopupItems) {
        // A command that already has an action, for instance as a bar button, keeps it, so the
        // menus share its enabled state.
        if (popupAction(item.name))
            continue;
        auto* action = new QAction(QString::fromLatin1(item.caption), mainForm);
        action->setObjectName(QString::fromLatin1(item.name));
    }
    // The Edit menu carries the context menu's commands: the same actions, so
    // one enabling serves both.
    addPopupItems(mainForm->EditMenu);
    QObject::connect(mainForm->EditMenu, &QMenu::aboutToShow, mainForm, [this] { TreeViewPopupMenuPopup(); });
}

// Expects buildPopupActions to have run, since the looked-up actions are added without a test.
void CurrentObject::addPopupItems(QMenu* menu) const
{
    for (const PopupItem& item : PopupItems) {
        if (item.groupStart)
            menu->addSeparator();
        menu->addAction(popupAction(item.name));
    }
}

QMenu* CurrentObject::popupMenu()
{
    // The window makes its pop-up menus after its features are set up, so the
    // items go in at first use.
    TMainForm* mainForm = form();
    QMenu* menu = mainForm->TreeViewPopupMenu;
    // m_filledMenu marks the menu as done, so the items and the aboutToShow connection are added
    // only once. The result is null as long as the window has no such menu.
    if (!menu || menu == m_filledMenu)
        return menu;
    addPopupItems(menu);
    QObject::connect(menu, &QMenu::aboutToShow, mainForm, [this] { TreeViewPopupMenuPopup(); });
    m_filledMenu = menu;
    return menu;
}

QAction* CurrentObject::popupAction(const char* name) const
{
    const QString objectName = QString::fromLatin1(name);
    if (QAction* action = form()->barButton(objectName))
        return action;
    return form()->findChild<QAction*>(objectName);
}

void CurrentObject::buildStatusImages()
{
    QStatusBar* bar = form()->StatusBar;
    // The panels must already be in the bar. Picture 0 goes in at index 0 and moves panel 0 to
    // index 1; picture 1 then goes in at index 2, just before panel 1, and so on.
    for (int panel = 0; panel < StatusImagePanels; ++panel) {
        auto* image = new QLabel(bar);
        image->setObjectName(QStringLiteral("StatusImage%1").arg(panel));
        image->setFixedWidth(ImageLists::ImageSize + 2);
        // Each picture stands in front of its panel.
        bar->insertPermanentWidget(panel * 2, image);
        m_statusImages.append(image);
        // -1 stands for no picture, and StatusImage also returns it for a panel that has none.
        m_statusImageIndex.append(-1);
    }
    setStatusImage(0, ImageLists::DatabaseImage);
}

// ---------------------------------------------------------------- status bar

int CurrentObject::StatusImage(int panel) const
{
    return m_statusImageIndex.value(panel, -1);
}

void CurrentObject::setStatusImage(int panel, int index)
{
    // Panels beyond the picture labels, such as panel 3, are passed over, so callers need not know
    // which ones have a picture.
    if (panel >= m_statusImages.size())
        return;
    m_statusImageIndex[panel] = index;
    const QIcon icon = ImageLists::mainImage(index);
    m_statusImages[panel]->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(ImageLists::ImageSize));
}

void CurrentObject::clearStatusPanel(int panel)
{
    setStatusImage(panel, -1);
    form()->statusPanel(panel)->clear();
}

// With Clear set, only the four texts are emptied and the pictures stay. Otherwise the panels are
// filled from the left, and the first thing missing (database, tables, table or field) clears the
// panels after it.
void CurrentObject::UpdateStatusBar(bool Clear)
{
    TMainForm* mainForm = form();
    if (Clear) {
        for (int i = 0; i < 4; ++i)
            mainForm->statusPanel(i)->clear();
        return;
    }
    const auto noObjectOrField = [this] {
        clearStatusPanel(1);
        clearStatusPanel(2);
    };
    if (!hasDatabase())
        return noObjectOrField();
    mainForm->statusPanel(0)->setText(DatabaseName);
    const _KWDTablesPtr tables = mainTables();
    if (!tables || tables->Get_Count() < 1)
        return noObjectOrField();
    const _KWDTablePtr table = GetCurrentTable();
    if (!table) {
        // Without a current table the panel keeps the general table picture beside an empty text,
        // unlike the cases above, which remove both.
        setStatusImage(1, ImageLists::TableImage);
        mainForm->statusPanel(1)->clear();
        clearStatusPanel(2);
        return;
    }
    mainForm->statusPanel(1)->setText(table->Get_TableName());
    const int kind = ObjectNames ? ObjectNames->kindOf(table->Get_TableName()) : -1;
    // For an object of any other kind, or one missing from ObjectNames, the picture set earlier
    // stays.
    if (kind > ObjectTree::OtherKind)
        setStatusImage(1, mainForm->ObjectImageIndex(table));
    const _KWDFieldsPtr fields = table->Get_Fields();
    const _KWDFieldPtr field = fields && fields->Get_Count() > 0 ? GetCurrentField() : nullptr;
    if (!field)
        return clearStatusPanel(2);
    mainForm->statusPanel(2)->setText(field->Get_FieldName());
    setStatusImage(2, IsPrimaryKeyField(field) ? ImageLists::KeyFieldImage : ImageLists::FieldImage);
}

// ---------------------------------------------------------------- selection

int CurrentObject::TreeView1Tag() const
{
    return form()->TreeView1->property("Tag").toInt();
}

void CurrentObject::SetTreeView1Tag(int tag)
{
    form()->TreeView1->setProperty("Tag", tag);
}

void CurrentObject::TreeView1Changing(QTreeWidgetItem* Node, bool& AllowChange)
{
    // Tag 1 makes TreeView1Click ignore a click that arrives during the judgement. The guard sets
    // the Tag to 0 on the way out, so a 2 set before this call is lost and loadObjectOfNode would
    // not see it.
    SetTreeView1Tag(1);
    const auto resetTag = qScopeGuard([this] { SetTreeView1Tag(0); });
    // The root and the groups can be entered even while the grids are being filled; objects and
    // fields have to wait.
    AllowChange = ObjectTree::NodeLevel(Node) <= 1 || !GridBusy;
    TMainForm* mainForm = form();
    const bool codePageShown = mainForm->pcMain->currentWidget() == mainForm->tsGrids
                               && mainForm->PageControl1->currentWidget() == mainForm->TabEvents;
    // The Code page writes edited code back while its editor's Tag is 1.
    if (AllowChange && codePageShown && mainForm->smEvent)
        AllowChange = mainForm->smEvent->property("Tag").toInt() == 0;
}

// Handles the node by its level: 0 is the root, 1 a group, 2 an object and 3 a field of the object
// above it. Does nothing while GridBusy is set, so changes caused by its own filling do not start
// it again.
void CurrentObject::TreeView1Change(QTreeWidgetItem* Node)
{
    if (GridBusy || !Node)
        return;
    TMainForm* mainForm = form();
    // Remembered before pages are hidden and shown below, which can change the current tab;
    // PostRestorePage gets it at the end.
    const int previousPage = mainForm->PageControl1->currentIndex();
    const int level = ObjectTree::NodeLevel(Node);
    if (level == 0) {
        mainForm->pcMain->setCurrentWidget(mainForm->tsSettings);
        return;
    }
    if (ObjectTree::IsGroupNode(Node)) {
        mainForm->ShowTableGrid();
        UpdateStatusBar(false);
        return;
    }
    if (level != 2 && level != 3)
        return;
    QTreeWidgetItem* objectNode = level == 2 ? Node : Node->parent();
    const QString name = objectNode->text(0);
    if (!ObjectNames)
        return;
    // From the first object the user picks, every name list follows the
    // alphabet rather than the tree.
    ObjectNames->sort();
    if (!ObjectNames->contains(name))
        return;
    // Taken before SelectTable moves the current object, because the refill test below compares
    // the two.
    const _KWDTablePtr previous = GetCurrentTable();
    const _KWDTablePtr table = mainDatabase()->Get_Table(QVariant(name));
    if (!table)
        return;
    {
        // The guard clears GridBusy on each way out of this block, including the early return
        // after a failed load.
        GridBusy = true;
        const auto notBusy = qScopeGuard([this] { GridBusy = false; });
        bool refill = true;
        if (level == 2) {
            if (!loadObjectOfNode(table, objectNode, name))
                return;
            // The Table page shows the current object: it must be this one already.
            mainTables()->SelectTable(table->Get_TableName());
            if (ObjectPageHandlers.ShowTableOptions)
                ObjectPageHandlers.ShowTableOptions();
        } else {
            const QString shown = ObjectPageHandlers.ShownTableName ? ObjectPageHandlers.ShownTableName() : QString();
            // A field of the object already on the Table page leaves that page alone; only a field
            // of another object brings it up to date.
            if (shown != table->Get_TableName() && ObjectPageHandlers.ShowTableOptions) {
                mainTables()->SelectTable(table->Get_TableName());
                ObjectPageHandlers.ShowTableOptions();
            }
            const bool gridHasRows = ObjectPageHandlers.FieldGridHasRows && ObjectPageHandlers.FieldGridHasRows();
            // With "Orders" current and its rows in the grid, picking another "Orders" field gives
            // false and only the focus moves. Coming from "Customers", or with an empty grid, it
            // stays true and the rows are filled again.
            refill = !(previous && previous->Get_TableName() == table->Get_TableName() && gridHasRows);
        }
        if (refill) {
            mainTables()->SelectTable(table->Get_TableName());
            if (ObjectPageHandlers.ShowFieldGrid)
                ObjectPageHandlers.ShowFieldGrid(name, true);
        }
        // Comes after the filling, as the field's row has to be in the grid before it can take the
        // focus.
        if (level == 3)
            focusFieldOfNode(table, Node->text(0));
        showObjectPages(table, level == 2);
    }
    // Runs after the block, so GridBusy is already false when the handler is called.
    if (ObjectPageHandlers.ShowTableEvents)
        ObjectPageHandlers.ShowTableEvents(table);
    UpdateStatusBar(false);
    mainForm->PostRestorePage(previousPage);
}

// Returns false only when the load left an error text, and the caller then stops before selecting
// the object. Kinds that do not come from the database, and objects loaded before, return true at
// once unless the Tag is 2.
bool CurrentObject::loadObjectOfNode(const _KWDTablePtr& table, QTreeWidgetItem* node, const QString& name)
{
    const int kind = ObjectTree::ObjectKindOf(table);
    const bool fromDatabase =
        kind == ObjectTree::TableKind || kind == ObjectTree::ViewKind || kind == ObjectTree::LinkTableKind;
    // Just synchronised (Tag 2), whatever its kind: its nodes and row are rebuilt.
    if (TreeView1Tag() != 2 && (!fromDatabase || table->Get_Loaded()))
        return true;
    // The Tag is used up here, so the next pick of an object follows the normal path. No load is
    // needed, only the rebuilding below.
    if (TreeView1Tag() == 2) {
        SetTreeView1Tag(0);
    } else {
        // Has to live until the error has been looked at, because cancelled() decides whether the
        // user is shown a message.
        const DatabaseWait wait;
        form()->LoadTableOnDemand(name);
        const QString error = ModelRoot->Get_Project()->Get_ErrorText();
        if (!error.isEmpty()) {
            // Given up by the user: the object stays unloaded, without a message.
            if (!wait.cancelled())
                Dialogs::ShowError(error);
            return false;
        }
    }
    // Reached after a load and after a synchronization, since in both cases the fields under the
    // node may differ from what the tree shows.
    form()->UpdateTableNode(table, node, tableRowOf(table));
    return true;
}

// Looks for the group's row first and then for the object's row within it; null when either is
// missing, so callers that use the row must test it.
GridRow* CurrentObject::tableRowOf(const _KWDTablePtr& table) const
{
    const TMainForm* mainForm = form();
    const QString groupCaption = ObjectTree::GroupCaptionOf(ObjectTree::ObjectKindOf(table));
    GridRow* group = FindGridNode(mainForm->TableGrid, groupCaption, nullptr);
    return group ? FindGridNode(mainForm->TableGrid, table->Get_TableName(), group) : nullptr;
}

void CurrentObject::focusFieldOfNode(const _KWDTablePtr& table, const QString& fieldName)
{
    if (ObjectPageHandlers.ClearFieldGridSelection)
        ObjectPageHandlers.ClearFieldGridSelection();
    // The grid's selection is cleared even when the field is already current; only the move of the
    // focus is saved.
    const _KWDFieldPtr current = GetCurrentField();
    if (current && current->Get_FieldName() == fieldName)
        return;
    if (ObjectPageHandlers.FocusFieldRow) {
        ObjectPageHandlers.FocusFieldRow(fieldName);
        return;
    }
    // Without the Fields grid the field still becomes current in the model.
    const _KWDFieldsPtr fields = table->Get_Fields();
    if (fields && fields->Exists(fieldName))
        fields->SetCurrentField(fieldName);
}

// Sets which tabs are visible for the object and brings the grids page to the front. It has to
// follow the filling of the field grid, as the unsupported field count and the column widths are
// asked for here.
void CurrentObject::showObjectPages(const _KWDTablePtr& table, bool objectNode)
{
    TMainForm* mainForm = form();
    QTabWidget* pages = mainForm->PageControl1;
    const auto setVisible = [pages](QWidget* page, bool visible) { pages->setTabVisible(pages->indexOf(page), visible); };
    setVisible(mainForm->TabTables, false);
    const int unsupported = ObjectPageHandlers.UnsupportedFieldCount ? ObjectPageHandlers.UnsupportedFieldCount() : 0;
    // The page for unsupported fields is shown only when there is at least one; without a handler
    // the count is 0.
    setVisible(mainForm->TabUnsupFields, unsupported > 0);
    if (ObjectPageHandlers.FitFieldGridColumns)
        ObjectPageHandlers.FitFieldGridColumns(objectNode);
    const bool customFile = ObjectTree::ObjectKindOf(table) == ObjectTree::CustomFileKind;
    // A custom file has its Fields page hidden, while the Table and Code pages are shown for each
    // kind.
    setVisible(mainForm->TabFields, !customFile);
    setVisible(mainForm->TabTable, true);
    setVisible(mainForm->TabEvents, true);
    mainForm->pcMain->setCurrentWidget(mainForm->tsGrids);
}

void CurrentObject::TreeView1Click()
{
    TMainForm* mainForm = form();
    QTreeWidgetItem* selected = mainForm->TreeView1->currentItem();
    if (!hasDatabase() || !selected || TreeView1Tag() == 1)
        return;
    QWidget* page = mainForm->PageControl1->currentWidget();
    // A click on the node that is already current causes no change of selection, so the change is
    // run by hand. It is left out while the Fields or Code page is in front, which already shows
    // the object.
    if (mainForm->pcMain->currentWidget() != mainForm->tsGrids
        || (page != mainForm->TabFields && page != mainForm->TabEvents))
        TreeView1Change(selected);
}

// ---------------------------------------------------------------- hints and drawing

_KWDTablePtr CurrentObject::objectOfNode(const QTreeWidgetItem* node) const
{
    // The search goes by the node's text alone, so it makes sense only for object nodes; callers
    // check the level or accept null.
    const _KWDDatabasePtr database = hasDatabase() ? mainDatabase() : nullptr;
    return database ? database->Get_Table(QVariant(node->text(0))) : nullptr;
}

QString CurrentObject::TreeView1Hint(QTreeWidgetItem* Node)
{
    if (!Node || ObjectTree::NodeLevel(Node) != 2)
        return QString();
    const QString group = ObjectTree::NodeGroupCaption(Node);
    // Objects of these two groups get no hint, even when they hold an error text.
    if (group == QLatin1String("Tables") || group == QLatin1String("Views"))
        return QString();
    BookmarkGuard bookmark(*this);
    const _KWDTablePtr table = objectOfNode(Node);
    const QString error = table ? table->Get_ErrorText() : QString();
    return error.isEmpty() ? QString() : QStringLiteral("Error: ") + error;
}

// The result tells the delegate whether to draw the node as enabled. It is false only for a linked
// table whose model object holds an error text; anyInvalidNode uses the same answer to find
// invalid objects.
bool CurrentObject::TreeView1CustomDrawItem(QTreeWidgetItem* Node)
{
    if (!Node || ObjectTree::NodeLevel(Node) != 2
        || ObjectTree::NodeGroupCaption(Node) != QLatin1String("Linked Tables"))
        return true;
    BookmarkGuard bookmark(*this);
    const _KWDTablePtr table = objectOfNode(Node);
    return !table || table->Get_ErrorText().isEmpty();
}

// ---------------------------------------------------------------- the check-box image

bool CurrentObject::IsOnStateImage(QTreeWidgetItem* node, const QPoint& pos) const
{
    // Without a delegate the answer is false, so neither the highlight nor the switch reacts
    // before setupTreeEvents has run.
    return node && m_treeDelegate && m_treeDelegate->stateImageRect(node).contains(pos);
}

void CurrentObject::TreeView1MouseMove(const QPoint& pos)
{
    if (!TreeHotTracking)
        return;
    if (m_hotNode) {
        // The last highlighted node is put back first, so at most one is tracked. Adding or taking
        // off 3 relies on ImageLists placing each hot picture three after its plain one; a change
        // of that order has to be followed here.
        const int state = ObjectTree::NodeStateImage(m_hotNode);
        if (state == ImageLists::CheckedHotImage || state == ImageLists::UncheckedHotImage)
            ObjectTree::SetNodeStateImage(m_hotNode, state - 3);
        m_hotNode = nullptr;
    }
    QTreeWidgetItem* node = form()->TreeView1->itemAt(pos);
    if (!node)
        return;
    const int state = ObjectTree::NodeStateImage(node);
    if (IsOnStateImage(node, pos) && (state == ImageLists::CheckedImage || state == ImageLists::UncheckedImage)) {
        ObjectTree::SetNodeStateImage(node, state + 3);
        m_hotNode = node;
    } else if (state == ImageLists::CheckedHotImage || state == ImageLists::UncheckedHotImage) {
        // Reached by a node still drawn hot although m_hotNode no longer points to it, for
        // instance after ForgetHotNode.
        ObjectTree::SetNodeStateImage(node, state - 3);
    }
}

void CurrentObject::TreeView1MouseUp(const QPoint& pos)
{
    QTreeWidgetItem* node = form()->TreeView1->itemAt(pos);
    if (!IsOnStateImage(node, pos))
        return;
    bool generate = false;
    {
        BookmarkGuard bookmark(*this);
        const _KWDTablePtr table = objectOfNode(node);
        if (!table)
            return;
        // The new state is the opposite of what the model holds, not of the picture, which may be
        // the hot one at this moment.
        generate = !table->Get_TableGen();
        table->Set_TableGen(generate);
        ObjectTree::SetNodeStateImage(node, generate ? ImageLists::CheckedImage : ImageLists::UncheckedImage);
        // The Tables grid shows the same switch: its row and its group's state follow.
        if (GridRow* row = tableRowOf(table)) {
            form()->FillTableRow(table, row, table->Get_TableType() != QLatin1String("REPORT"));
            form()->UpdateGroupRows();
        }
    }
    // The node has just been given a plain picture, so there is no highlight left to take back.
    if (m_hotNode == node)
        m_hotNode = nullptr;
    // Called after the block, when the bookmark guard has been destroyed.
    if (ObjectPageHandlers.ShowTableGenerate)
        ObjectPageHandlers.ShowTableGenerate(generate);
}

// ---------------------------------------------------------------- context menu

void CurrentObject::TreeView1NodeContextMenu(QTreeWidgetItem* Node, const QPoint& globalPos)
{
    TMainForm* mainForm = form();
    if (Node) {
        // The node becomes current first, because the menu's items are enabled by the current node
        // when it opens.
        mainForm->TreeView1->setCurrentItem(Node);
        const _KWDTablePtr current = GetCurrentTable();
        // No menu opens for an object node that did not become the current object and that the
        // model does not know either.
        if (ObjectTree::NodeLevel(Node) == 2 && (!current || current->Get_TableName() != Node->text(0))
            && !objectOfNode(Node))
            return;
    }
    m_menuPos = globalPos;
    // Shown once the selection change has been handled.
    mainForm->Timer2->start();
}

void CurrentObject::Timer2Timer()
{
    TMainForm* mainForm = form();
    mainForm->Timer2->stop();
    // A null position, which is also what the point (0, 0) counts as, means the place of the mouse
    // pointer.
    popupMenu()->popup(m_menuPos.isNull() ? QCursor::pos() : m_menuPos);
}

bool CurrentObject::anyInvalidNode()
{
    QTreeWidget* tree = form()->TreeView1;
    bool invalid = false;
    for (int i = 0; i < tree->topLevelItemCount() && !invalid; ++i) {
        forEachNode(tree->topLevelItem(i), [&](QTreeWidgetItem* node) {
            const int image = ObjectTree::NodeImage(node);
            // Once the flag is set, the remaining nodes of this branch skip the model lookup in
            // TreeView1CustomDrawItem, and the outer loop ends after the branch.
            invalid = invalid || image == ImageLists::ReportErrorImage || image == ImageLists::CustomViewErrorImage
                      || !TreeView1CustomDrawItem(node);
        });
    }
    return invalid;
}

// Runs each time the context menu or the Edit menu is about to show. Both hold the same actions,
// so the states set here apply to both.
void CurrentObject::TreeViewPopupMenuPopup()
{
    popupMenu();
    QTreeWidgetItem* node = form()->TreeView1->currentItem();
    const int level = node ? ObjectTree::NodeLevel(node) : -1;
    // Stays empty unless an object node is selected, so on a field, a group or the root the items
    // bound to a group are disabled.
    const QString group = level == 2 ? ObjectTree::NodeGroupCaption(node) : QString();
    const auto enable = [this](const char* name, bool enabled) {
        if (QAction* action = popupAction(name))
            action->setEnabled(enabled);
    };
    for (const char* name : {"dxBarBtnAddView", "dxBarBtnAddCustomView", "dxBarBtnAddReport", "dxBarBtnAddFile",
                             "dxBarBtnAddLinkTable"})
        enable(name, hasDatabase());
    enable("dxBarBtnSyncTable", level == 2);
    enable("dxBarBtnAddCustomField", level == 2);
    const _KWDFieldPtr field = level == 3 ? GetCurrentField() : nullptr;
    // A field counts as custom when it has an SQL text of more than blanks; only then can it be
    // edited or deleted.
    const bool customField = field && !field->Get_FieldSQL().trimmed().isEmpty();
    enable("dxBarBtnDeleteCustomField", customField);
    enable("dxBarBtnEditCustomField", customField);
    for (const GroupItems& groupItems : ItemsOfGroups) {
        // For an object under "Views" this enables "Alter View" and "Drop View" and disables the
        // items of the other four groups.
        for (const QString& name : groupItems.items)
            enable(name.toLatin1().constData(), group == QLatin1String(groupItems.caption));
    }
    // Without a handler the item is disabled.
    enable("dxBarBtnProperties", ObjectPageHandlers.CanShowProperties && ObjectPageHandlers.CanShowProperties());
    enable("dxBarBtnDeleteInvalidObjects", anyInvalidNode());
}
