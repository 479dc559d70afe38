/*
 * Shows a table of rows as an editable tree with ticks and extra columns, or as a plain list, and
 * keeps rows and tree in step. The setters name the fields that play each part and belong before
 * the dialog is shown, because showing it builds the nodes from the rows. Each node carries its
 * row's key, and every edit goes from node to key to row. A move first rearranges the nodes and
 * then writes parents and display orders from the new arrangement. Depths are worked out last,
 * when the filter is switched or the dialog is accepted.
 */
#include "objects/frmDbTree.h"

#include "app/ImageLists.h"
#include "objects/DbTreeView.h"
#include "objects/RelatedProgram.h"
#include "platform/Dialogs.h"
#include "platform/MemRows.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMultiMap>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Column positions in the tree. ColumnCount must stay last, because it sets the number of columns
// and bounds the loop in FitColumns. Columns without a field are hidden rather than removed, so
// these numbers hold for any set of fields.
enum Column { TextColumn, Text2Column, Bool2Column, Bool3Column, IconClassColumn, NavbarColumn, ColumnCount };
// Item data role, kept on the text column, that holds the row's key. Nodes hold keys and not row
// numbers, because a row number stops being right once an earlier row is deleted.
const int KeyRole = Qt::UserRole + 1;
// Distance between neighbouring display orders: siblings are numbered 100, 200, 300 and a new one
// goes to 400.
const int Step = 100;
const int ImportedImage = 20;
// The value the second tick column stores for a tick; unticking stores 0. The field is compared as
// a number, so a row holding 12 shows no tick even though it is not zero.
const int TickedAnonymous = 8;
const QString GeneralSection = QStringLiteral("Settings\\General");
const QString FilterSetting = QStringLiteral("FilterMenuItems");

// A missing or null value counts as not ticked.
bool IsTrue(const QVariant& Value)
{
    return Value.isValid() && !Value.isNull() && Value.toBool();
}

Qt::CheckState CheckOf(bool On)
{
    return On ? Qt::Checked : Qt::Unchecked;
}

// Items of a subtree, the root first.
int SubtreeSize(const QTreeWidgetItem* Node)
{
    // Counts nodes, not rows, so a leaf gives 1 and rows hidden by the filter are left out.
    // DeleteFocused asks for confirmation only above 1.
    int count = 1;
    for (int i = 0; i < Node->childCount(); ++i)
        count += SubtreeSize(Node->child(i));
    return count;
}

void CollectKeys(const QTreeWidgetItem* Node, QList<int>& Keys)
{
    // The root's key comes first, then its descendants' keys depth first, appended to what the
    // list already holds.
    Keys << Node->data(TextColumn, KeyRole).toInt();
    for (int i = 0; i < Node->childCount(); ++i)
        CollectKeys(Node->child(i), Keys);
}

// The nodes of the tree in tree order (depth first), every one expanded or not.
void Walk(QTreeWidgetItem* Node, QList<QTreeWidgetItem*>& Nodes)
{
    Nodes << Node;
    for (int i = 0; i < Node->childCount(); ++i)
        Walk(Node->child(i), Nodes);
}
}

TfrmDbTree::TfrmDbTree(QWidget* Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmDbTree"));
    resize(700, 500);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    miAdd = AddTool("miAdd", QStringLiteral("Add"), QStringLiteral("Add item"));
    miAddChild = AddTool("miAddChild", QStringLiteral("Add Child"), QStringLiteral("Add child item"));
    miDelete = AddTool("miDelete", QStringLiteral("Delete"), QStringLiteral("Delete"));
    miEdit = AddTool("miEdit", QStringLiteral("Edit"), QStringLiteral("Edit item"));
    ToolBar->addSeparator();
    miMoveUpLevel = AddTool("miMoveUpLevel", QStringLiteral("Move Up One Level"), QStringLiteral("Move up one level"));
    miMoveDownLevel =
        AddTool("miMoveDownLevel", QStringLiteral("Move Down One Level"), QStringLiteral("Move down one level"));
    miMoveUp = AddTool("miMoveUp", QStringLiteral("Move Up"), QStringLiteral("Move up"));
    miMoveDown = AddTool("miMoveDown", QStringLiteral("Move Down"), QStringLiteral("Move down"));
    ToolBar->addSeparator();
    miFullExpand = AddTool("miFullExpand", QStringLiteral("Full Expand"), QStringLiteral("Expand all items"));
    miFullCollapse = AddTool("miFullCollapse", QStringLiteral("Full Collapse"), QStringLiteral("Collapse all items"));
    ToolBar->addSeparator();
    miFilter = AddTool("miFilter", QStringLiteral("Show checked items only"), QStringLiteral("Show checked items only"));
    miFilter->setCheckable(true);
    // Stays hidden until SetBoolField names a field, since without ticks there is nothing to
    // filter by.
    miFilter->setVisible(false);
    ToolBar->addSeparator();
    miImport = AddTool("miImport", QStringLiteral("Import"),
                       QStringLiteral("Import menu items from ") + RelatedProgram::Name() + QStringLiteral(" project"));
    miDeleteImport =
        AddTool("miDeleteImport", QStringLiteral("Delete Imported Items "), QStringLiteral("Delete imported menu items"));
    miTranslate = AddTool("miTranslate", QStringLiteral("Multi-Language"), QStringLiteral("Multi-Language"));

    tlMain = new TDbTreeView(this);
    tlMain->setObjectName(QStringLiteral("tlMain"));
    tlMain->setColumnCount(ColumnCount);
    tlMain->setHeaderHidden(true);
    tlMain->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    tlMain->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view has already placed the node when this runs, so NodeDropped only has to bring the
    // rows into line.
    tlMain->OnDropped = [this](QTreeWidgetItem* node) { NodeDropped(node); };
    // Texts are edited in place; tick columns only by their check boxes, and
    // a second text only where its row allows it.
    tlMain->CanEdit = [this](QTreeWidgetItem* node, int column) {
        return column == TextColumn || column == IconClassColumn
               || (column == Text2Column && TextEditable(RowOf(node)));
    };

    btnOK = new QPushButton(QStringLiteral("Close"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // A push button in a QDialog is auto-default unless told otherwise, so Enter pressed in the
    // tree could close the dialog.
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnCancel->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar);
    layout->addWidget(tlMain);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(miAdd, &QAction::triggered, this, [this] { AddItem(false); });
    connect(miAddChild, &QAction::triggered, this, [this] { AddItem(true); });
    connect(miDelete, &QAction::triggered, this, [this] { DeleteFocused(); });
    connect(miEdit, &QAction::triggered, this, [this] { EditFocused(TextColumn); });
    connect(miMoveUpLevel, &QAction::triggered, this, [this] { MoveUpLevel(); });
    connect(miMoveDownLevel, &QAction::triggered, this, [this] { MoveDownLevel(); });
    connect(miMoveUp, &QAction::triggered, this, [this] { MoveUp(); });
    connect(miMoveDown, &QAction::triggered, this, [this] { MoveDown(); });
    connect(miFullExpand, &QAction::triggered, tlMain, &QTreeWidget::expandAll);
    connect(miFullCollapse, &QAction::triggered, tlMain, &QTreeWidget::collapseAll);
    connect(miFilter, &QAction::triggered, this, [this](bool down) { SetFilterDown(down); });
    // The callback is looked up at the click, so it may be bound after construction.
    // UpdateMenuEditorButtons shows the button only while one is bound.
    connect(miImport, &QAction::triggered, this, [this] {
        if (OnImport)
            OnImport();
    });
    connect(miDeleteImport, &QAction::triggered, this, [this] {
        if (OnDeleteImported)
            OnDeleteImported();
    });
    connect(miTranslate, &QAction::triggered, this, [this] {
        if (OnTranslate)
            OnTranslate();
    });
    // Qt sends itemChanged for changes made by code as well as by the user, which is why the
    // filling code raises FFilling around its own writes.
    connect(tlMain, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int column) { NodeChanged(node, column); });
    connect(tlMain, &QTreeWidget::currentItemChanged, this, [this] { PostUpdateButtons(); });
    // No field is named yet, so this hides every column but the first. The setters call it again
    // as fields arrive.
    ApplyColumns();
    ApplyListMode();
}

TfrmDbTree::~TfrmDbTree()
{
    // The filter function captures this dialog, while the rows belong to someone else and live on.
    // Left in place, it would call into a destroyed object. This also means that the rows must
    // outlive the dialog.
    if (FRows)
        FRows->Filter = nullptr;
}

QAction* TfrmDbTree::AddTool(const char* Name, const QString& Caption, const QString& Hint)
{
    auto* action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    action->setToolTip(Hint);
    ToolBar->addAction(action);
    return action;
}

// ---------------------------------------------------------------- roles

void TfrmDbTree::SetDataSource(TMemRows* Rows) { FRows = Rows; }
void TfrmDbTree::SetKeyField(const QString& Name) { FKeyField = Name; }

void TfrmDbTree::SetParentField(const QString& Name)
{
    // A blank name falls back to the key field, so SetKeyField has to be called before this.
    FParentField = Name.trimmed().isEmpty() ? FKeyField : Name;
    ApplyListMode();
}

void TfrmDbTree::SetListField(const QString& Name) { FListField = Name; }
void TfrmDbTree::SetListFieldCaption(const QString& Caption) { tlMain->headerItem()->setText(TextColumn, Caption); }

void TfrmDbTree::SetSeqField(const QString& Name)
{
    FSeqField = Name;
    ApplyListMode();
}

void TfrmDbTree::SetLevelField(const QString& Name) { FLevelField = Name; }

void TfrmDbTree::SetBoolField(const QString& Name)
{
    FBoolField = Name;
    // The ticks of this field sit in the text column itself, so no column needs to be shown, only
    // the filter button.
    miFilter->setVisible(!Name.isEmpty());
}

void TfrmDbTree::SetBoolField2(const QString& Name, const QString& Caption)
{
    FBoolField2 = Name;
    tlMain->headerItem()->setText(Bool2Column, Caption);
    ApplyColumns();
}

void TfrmDbTree::SetBoolField3(const QString& Name, const QString& Caption)
{
    FBoolField3 = Name;
    tlMain->headerItem()->setText(Bool3Column, Caption);
    ApplyColumns();
}

void TfrmDbTree::SetTextField(const QString& Name, const QString& Caption)
{
    FTextField = Name;
    tlMain->headerItem()->setText(Text2Column, Caption.isEmpty() ? Name : Caption);
    // Naming a second text field is what brings the header into view, together with the captions
    // the other setters have stored.
    tlMain->setHeaderHidden(false);
    ApplyColumns();
}

void TfrmDbTree::SetTextEditableField(const QString& Name) { FTextEditableField = Name; }

void TfrmDbTree::SetIconClassField(const QString& Name, const QString& Caption)
{
    FIconClassField = Name;
    tlMain->headerItem()->setText(IconClassColumn, Caption);
    ApplyColumns();
}

void TfrmDbTree::SetNavbarField(const QString& Name, const QString& Caption)
{
    FNavbarField = Name;
    tlMain->headerItem()->setText(NavbarColumn, Caption);
    ApplyColumns();
}

void TfrmDbTree::SetSourceField(const QString& Name) { FSourceField = Name; }

void TfrmDbTree::SetShowButtons(bool Show)
{
    btnOK->setVisible(Show);
    // isVisibleTo tells whether Cancel is switched on even before the dialog is on screen, where
    // isVisible would still be false. Cancel can only be taken away here; SetShowCancelButton is
    // what shows it.
    btnCancel->setVisible(Show && btnCancel->isVisibleTo(this));
}

void TfrmDbTree::SetShowCancelButton(bool Show)
{
    btnCancel->setVisible(Show);
    btnOK->setText(Show ? QStringLiteral("OK") : QStringLiteral("Close"));
}

void TfrmDbTree::ApplyColumns()
{
    tlMain->setColumnHidden(Text2Column, FTextField.isEmpty());
    tlMain->setColumnHidden(Bool2Column, FBoolField2.isEmpty());
    tlMain->setColumnHidden(Bool3Column, FBoolField3.isEmpty());
    tlMain->setColumnHidden(IconClassColumn, FIconClassField.isEmpty());
    tlMain->setColumnHidden(NavbarColumn, FNavbarField.isEmpty());
}

void TfrmDbTree::ApplyListMode()
{
    // A flat list has no levels, so expanding, dragging and the level commands go. Moving up and
    // down also needs a display order field to record the result, so it is offered only for a tree
    // that has one.
    const bool tree = !IsFlatList();
    tlMain->setRootIsDecorated(tree);
    tlMain->setItemsExpandable(tree);
    tlMain->setDragEnabled(tree);
    tlMain->setDragDropMode(tree ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    for (QAction* action : {miAddChild, miMoveUpLevel, miMoveDownLevel, miFullExpand, miFullCollapse})
        action->setVisible(tree);
    for (QAction* action : {miMoveUp, miMoveDown})
        action->setVisible(tree && !FSeqField.trimmed().isEmpty());
}

// ---------------------------------------------------------------- building

void TfrmDbTree::Reload()
{
    // Rebuilding deletes the nodes, so the focus is remembered as a key; -1 means nothing was
    // focused. If the row is no longer shown, FocusKey finds no node and leaves the focus alone.
    const int focused = FocusedNode() ? KeyOf(FocusedNode()) : -1;
    BuildTree();
    if (focused >= 0)
        FocusKey(focused);
    PostUpdateButtons();
}

// Builds in two passes: the sorted rows are first split into top-level rows and children grouped
// by parent key, then nodes are made from the top down. With keys 1, 2 and 3 whose parents are -1,
// 1 and 9, rows 1 and 3 become top level, because no row has key 9, and row 2 goes below row 1.
void TfrmDbTree::BuildTree()
{
    // Keeps NodeChanged from writing half-built nodes back into the rows.
    FFilling = true;
    tlMain->clear();
    if (FRows) {
        QList<int> rows;
        for (int row = 0; row < FRows->Count(); ++row)
            rows << row;
        // The sort is stable, so rows with equal or empty orders keep the sequence they have in
        // the table.
        if (!FSeqField.isEmpty())
            std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) {
                return FRows->Value(a, FSeqField).toInt() < FRows->Value(b, FSeqField).toInt();
            });
        // Holds the keys of hidden rows too. A child of a hidden parent therefore still counts as
        // having one and is hidden with it, instead of jumping to top level.
        QSet<int> keys;
        for (int row : std::as_const(rows))
            keys << FRows->Value(row, FKeyField).toInt();
        QMultiMap<int, int> children;   // parent key -> rows, in order (values come back last in first)
        QSet<int> roots;
        for (int row : std::as_const(rows)) {
            const int parent = IsFlatList() ? -1 : FRows->Value(row, FParentField).toInt();
            const int key = FRows->Value(row, FKeyField).toInt();
            // A row whose parent is gone belongs at top level.
            if (parent == -1 || !keys.contains(parent) || parent == key)
                roots << row;
            else
                children.insert(parent, row);
        }
        for (int row : std::as_const(rows))
            if (roots.contains(row) && FRows->IsVisible(row)) {
                QTreeWidgetItem* node = MakeNode(row);
                tlMain->addTopLevelItem(node);
                AddChildren(node, FRows->Value(row, FKeyField).toInt(), children, roots);
            }
    }
    tlMain->expandAll();
    FitColumns();
    FFilling = false;
}

void TfrmDbTree::AddChildren(QTreeWidgetItem* Parent, int ParentKey, const QMultiMap<int, int>& Children,
                             const QSet<int>& Roots)
{
    // The list comes back with the latest insertion first; reversing it restores the display order
    // in which BuildTree inserted the rows.
    QList<int> rows = Children.values(ParentKey);
    std::reverse(rows.begin(), rows.end());
    for (int row : std::as_const(rows)) {
        // A row the filter hides takes its whole subtree out of sight.
        if (!FRows->IsVisible(row))
            continue;
        QTreeWidgetItem* node = MakeNode(row);
        Parent->addChild(node);
        AddChildren(node, FRows->Value(row, FKeyField).toInt(), Children, Roots);
    }
}

QTreeWidgetItem* TfrmDbTree::MakeNode(int Row)
{
    auto* node = new QTreeWidgetItem;
    FillNode(node, Row);
    return node;
}

void TfrmDbTree::FillNode(QTreeWidgetItem* Node, int Row)
{
    // The old value is put back at the end instead of false. BuildTree calls this for every node
    // with the flag already raised, and a plain reset would end its protection after the first
    // node.
    const bool filling = std::exchange(FFilling, true);
    Node->setData(TextColumn, KeyRole, FRows->Value(Row, FKeyField).toInt());
    // Every node may be checkable, but a box appears only in a column that has been given a check
    // state, so columns without a field stay plain text.
    Node->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
                   | Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable);
    Node->setText(TextColumn, FRows->Value(Row, FListField).toString());
    if (!FBoolField.isEmpty() && ShowCheckBox)
        Node->setCheckState(TextColumn, CheckOf(IsTrue(FRows->Value(Row, FBoolField))));
    if (!FTextField.isEmpty()) {
        Node->setText(Text2Column, FRows->Value(Row, FTextField).toString());
        // Text that may not be edited is drawn in the palette's dark colour; the refusal itself is
        // made in CanEdit and again in NodeChanged.
        if (!TextEditable(Row))
            Node->setForeground(Text2Column, tlMain->palette().color(QPalette::Dark));
    }
    if (!FBoolField2.isEmpty())
        Node->setCheckState(Bool2Column, CheckOf(FRows->Value(Row, FBoolField2).toInt() == TickedAnonymous));
    if (!FBoolField3.isEmpty())
        Node->setCheckState(Bool3Column, CheckOf(IsTrue(FRows->Value(Row, FBoolField3))));
    if (!FIconClassField.isEmpty())
        Node->setText(IconClassColumn, FRows->Value(Row, FIconClassField).toString());
    if (!FNavbarField.isEmpty())
        Node->setCheckState(NavbarColumn, CheckOf(IsTrue(FRows->Value(Row, FNavbarField))));
    // A non-empty source field marks the row as imported, and that picture takes precedence over
    // NodeImageIndex. A negative NodeImageIndex leaves other nodes without a picture.
    const bool imported = !FSourceField.isEmpty() && !FRows->Value(Row, FSourceField).toString().isEmpty();
    if (imported)
        Node->setIcon(TextColumn, ImageLists::mainImage(ImportedImage));
    else if (NodeImageIndex >= 0)
        Node->setIcon(TextColumn, ImageLists::mainImage(NodeImageIndex));
    FFilling = filling;
}

// ---------------------------------------------------------------- rows and nodes

int TfrmDbTree::KeyOf(const QTreeWidgetItem* Node) const
{
    // -1 means no node, and it is also what a top-level row stores as its parent. ParentKeyOf can
    // therefore be written to the parent field as it is, and real keys must not be negative.
    return Node ? Node->data(TextColumn, KeyRole).toInt() : -1;
}

int TfrmDbTree::ParentKeyOf(const QTreeWidgetItem* Node) const
{
    return Node && Node->parent() ? KeyOf(Node->parent()) : -1;
}

int TfrmDbTree::RowOf(const QTreeWidgetItem* Node) const
{
    // Looked up by key on each call, since deletions shift row numbers. Callers must expect -1,
    // which also comes back when there is no node or no data source.
    return Node && FRows ? FRows->Find(FKeyField, KeyOf(Node)) : -1;
}

QTreeWidgetItem* TfrmDbTree::NodeOfKey(int Key) const
{
    for (int i = 0; i < tlMain->topLevelItemCount(); ++i) {
        QList<QTreeWidgetItem*> nodes;
        Walk(tlMain->topLevelItem(i), nodes);
        for (QTreeWidgetItem* node : std::as_const(nodes))
            if (KeyOf(node) == Key)
                return node;
    }
    return nullptr;
}

QTreeWidgetItem* TfrmDbTree::FocusedNode() const
{
    return tlMain->currentItem();
}

void TfrmDbTree::FocusKey(int Key)
{
    if (QTreeWidgetItem* node = NodeOfKey(Key))
        tlMain->setCurrentItem(node);
}

bool TfrmDbTree::TextEditable(int Row) const
{
    // Editing is allowed unless the row forbids it: with no such field, or with a missing or null
    // value, the text can be edited. Only an explicit false locks it.
    if (FTextEditableField.isEmpty())
        return true;
    const QVariant value = FRows->Value(Row, FTextEditableField);
    return !value.isValid() || value.isNull() || value.toBool();
}

bool TfrmDbTree::IsTicked(int Row) const
{
    return IsTrue(FRows->Value(Row, FBoolField));
}

// Writes one changed cell back to its row at once, so the rows are up to date without any save
// step. A row unticked while the filter is on keeps its node until the next Reload.
void TfrmDbTree::NodeChanged(QTreeWidgetItem* Node, int Column)
{
    // Changes made by the filling code come from the rows already and must not be written back.
    if (FFilling || !FRows)
        return;
    const int row = RowOf(Node);
    if (row < 0)
        return;
    // Reads as unticked in a column without a box; the value is used only in the cases that have
    // one.
    const bool checked = Node->checkState(Column) == Qt::Checked;
    if (Column == TextColumn || Column == Text2Column || Column == IconClassColumn)
        FitColumns();
    switch (Column) {
    case TextColumn:
        // The signal does not say whether the text or the tick of this column changed, so both are
        // written. The tick is written only when boxes are shown, as otherwise each text edit
        // would store false.
        FRows->SetValue(row, FListField, Node->text(TextColumn));
        if (!FBoolField.isEmpty() && ShowCheckBox)
            FRows->SetValue(row, FBoolField, checked);
        break;
    case Text2Column:
        if (TextEditable(row))
            FRows->SetValue(row, FTextField, Node->text(Text2Column));
        break;
    case Bool2Column:
        FRows->SetValue(row, FBoolField2, checked ? TickedAnonymous : 0);
        break;
    case Bool3Column:
        FRows->SetValue(row, FBoolField3, checked);
        break;
    case IconClassColumn:
        FRows->SetValue(row, FIconClassField, Node->text(IconClassColumn));
        break;
    case NavbarColumn:
        FRows->SetValue(row, FNavbarField, checked);
        break;
    }
}

void TfrmDbTree::EditFocused(int Column)
{
    QTreeWidgetItem* node = FocusedNode();
    if (!node)
        return;
    // editItem opens an editor without the user's click, so the rule that guards editing by hand
    // is asked here too.
    if (tlMain->CanEdit(node, Column))
        tlMain->editItem(node, Column);
}

// ---------------------------------------------------------------- tool bar

void TfrmDbTree::PostUpdateButtons()
{
    // Once the tree has settled after the move or focus change.
    if (std::exchange(FUpdatePosted, true))
        return;
    // Queued, so it runs after the current move is complete and not while a node is detached.
    // FUpdatePosted merges several requests into one call, and a call still pending is dropped if
    // the dialog is destroyed first.
    QMetaObject::invokeMethod(this, [this] { UpdateMenuEditorButtons(); }, Qt::QueuedConnection);
}

void TfrmDbTree::UpdateMenuEditorButtons()
{
    // Cleared first, so that a change arriving from here on can post a new update.
    FUpdatePosted = false;
    QTreeWidgetItem* node = FocusedNode();
    const int row = RowOf(node);
    const bool focused = node != nullptr;
    // The test for no focus comes first because the row is then -1 and must not be read. Unlike
    // TextEditable, a null value counts as false here and disables Delete.
    const bool editable = !focused || FTextEditableField.isEmpty() || IsTrue(FRows->Value(row, FTextEditableField));
    miAddChild->setEnabled(focused);
    miEdit->setEnabled(focused);
    miDelete->setEnabled(focused && editable);
    // Position among the siblings, or -1 without focus. Moving down a level puts the node under
    // the sibling before it, so it needs a position above 0.
    const int index = node ? (node->parent() ? node->parent()->indexOfChild(node) : tlMain->indexOfTopLevelItem(node)) : -1;
    miMoveUpLevel->setEnabled(node && node->parent());
    miMoveDownLevel->setEnabled(index > 0);
    miMoveUp->setEnabled(node && tlMain->itemAbove(node));
    // Climbs from the node to the nearest ancestor, itself included, that has a following sibling,
    // which is the same search MoveDown makes. For the last child of the first of two top-level
    // items it stops at the parent, so the command is enabled.
    QTreeWidgetItem* after = node;
    while (after && !(after->parent() ? after->parent()->indexOfChild(after) + 1 < after->parent()->childCount()
                                      : tlMain->indexOfTopLevelItem(after) + 1 < tlMain->topLevelItemCount()))
        after = after->parent();
    miMoveDown->setEnabled(after != nullptr);
    miImport->setVisible(bool(OnImport));
    miDeleteImport->setVisible(bool(OnDeleteImported));
    miTranslate->setVisible(bool(OnTranslate));
}

// ---------------------------------------------------------------- adding and deleting

int TfrmDbTree::NextDisplayOrder(bool Child) const
{
    // Gives a new item an order behind its future siblings. Siblings at 100 and 200 give 300;
    // without siblings the highest stays -1 and the result is 100. In a flat list every row is a
    // sibling.
    QTreeWidgetItem* node = FocusedNode();
    int parent = -1;
    if (node && !IsFlatList())
        parent = Child ? KeyOf(node) : ParentKeyOf(node);
    // Every row of that parent counts, also those the filter hides, so
    // orders never collide.
    int highest = -1;
    for (int row = 0; row < FRows->Count(); ++row) {
        const int rowParent = IsFlatList() ? -1 : FRows->Value(row, FParentField).toInt();
        if (rowParent == parent || (IsFlatList()))
            highest = std::max(highest, FRows->Value(row, FSeqField).toInt());
    }
    return highest < 0 ? Step : highest + Step;
}

QString TfrmDbTree::UniqueText() const
{
    // Tries the plain text first and then counts from 2: if "New Item" is taken, the next try is
    // "New Item (2)". Case is ignored and hidden rows count, so a new text cannot repeat one the
    // user does not see.
    const QString base = QStringLiteral("New ") + ItemDescription;
    const auto used = [this](const QString& text) {
        for (int row = 0; row < FRows->Count(); ++row)
            if (FRows->Value(row, FListField).toString().compare(text, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString text = base;
    for (int n = 2; used(text); ++n)
        text = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return text;
}

void TfrmDbTree::AddItem(bool Child)
{
    if (!FRows)
        return;
    QTreeWidgetItem* focused = FocusedNode();
    // Without focus, or in a flat list, the item goes to top level. Otherwise it becomes the last
    // child of the focused node, or the last sibling in that node's group.
    int parent = -1;
    if (!IsFlatList() && focused)
        parent = Child ? KeyOf(focused) : ParentKeyOf(focused);
    // Text and order are worked out before the row is appended, so that the new, still empty row
    // plays no part in either search.
    const QString text = UniqueText();
    const int order = FSeqField.isEmpty() ? 0 : NextDisplayOrder(Child && focused);
    // No key is written in this method, so the appended row has to have one by the time MakeNode
    // copies it into the node.
    const int row = FRows->Append();
    FRows->SetValue(row, FListField, text);
    // New items start ticked, so they also pass a filter that shows only ticked rows.
    if (!FBoolField.isEmpty())
        FRows->SetValue(row, FBoolField, true);
    if (!FSeqField.isEmpty())
        FRows->SetValue(row, FSeqField, order);
    if (!IsFlatList()) {
        FRows->SetValue(row, FParentField, parent);
        // Only a starting value; SaveNodeLevels replaces it with the real depth.
        if (!FLevelField.isEmpty())
            FRows->SetValue(row, FLevelField, 0);
    }
    QTreeWidgetItem* node = MakeNode(row);
    QTreeWidgetItem* parentNode = parent == -1 ? nullptr : NodeOfKey(parent);
    if (parentNode) {
        parentNode->addChild(node);
        parentNode->setExpanded(true);
    } else {
        tlMain->addTopLevelItem(node);
    }
    tlMain->setCurrentItem(node, TextColumn);
    FitColumns();
    PostUpdateButtons();
}

// Every column shows its whole texts, a new or edited item's included; the
// header is hidden, so the user could not widen a column by hand.
void TfrmDbTree::FitColumns()
{
    // Twelve average characters, so that an empty column still has a width the user can click and
    // type in.
    const int minimum = tlMain->fontMetrics().averageCharWidth() * 12;
    for (int c = 0; c < ColumnCount; ++c) {
        tlMain->resizeColumnToContents(c);
        if (tlMain->columnWidth(c) < minimum)
            tlMain->setColumnWidth(c, minimum);
    }
}

void TfrmDbTree::DeleteFocused()
{
    QTreeWidgetItem* node = FocusedNode();
    if (!node || !FRows)
        return;
    const int count = SubtreeSize(node);
    // Items below a deleted one would stay behind unseen: they go with it.
    if (count > 1
        && !Dialogs::ConfirmYesNo(QStringLiteral("Delete \"%1\" and the %2 item(s) below it? %3 items will be removed.")
                                      .arg(node->text(TextColumn))
                                      .arg(count - 1)
                                      .arg(count)))
        return;
    // The keys of the shown nodes start the list, and the loop below extends it while walking it,
    // so hidden descendants are found at any depth. Walking by index is what allows the list to
    // grow, and the check for known keys ends the search even if parents form a loop.
    QList<int> keys;
    CollectKeys(node, keys);
    // Rows the filter hides below the deleted ones go too.
    for (int i = 0; i < keys.size(); ++i)
        for (int row = 0; row < FRows->Count(); ++row)
            if (!IsFlatList() && FRows->Value(row, FParentField).toInt() == keys[i]
                && !keys.contains(FRows->Value(row, FKeyField).toInt()))
                keys << FRows->Value(row, FKeyField).toInt();
    // Each row is found again by its key, because every deletion may move the rows after it.
    for (int key : std::as_const(keys))
        FRows->Delete(FRows->Find(FKeyField, key));
    // Deleting the item also removes it and its child items from the tree. This comes after the
    // rows, since the keys were taken from these nodes.
    delete node;
    PostUpdateButtons();
}

// ---------------------------------------------------------------- moves

void TfrmDbTree::WriteParent(QTreeWidgetItem* Node)
{
    // Top-level nodes store -1. A flat list has no parents to record, so nothing is written there.
    const int row = RowOf(Node);
    if (row >= 0 && !IsFlatList())
        FRows->SetValue(row, FParentField, ParentKeyOf(Node));
}

// Numbers all rows of one parent afresh in steps of 100, given the keys of the shown ones in their
// new order. Take A 100, H 200 and B 300 with H hidden and B moved before A: the first place goes
// to B, H keeps the second and A gets the third, so the result is B 100, H 200, A 300.
void TfrmDbTree::RenumberChildrenOf(int ParentKey, const QList<int>& ShownOrder)
{
    if (FSeqField.isEmpty())
        return;
    // Siblings the tree does not show keep their places between the shown ones.
    QList<int> all;
    // At top level the shown keys are matched as well as the parent value, so a row displayed
    // there because its parent is gone is numbered with the others.
    for (int row = 0; row < FRows->Count(); ++row) {
        const int parent = IsFlatList() ? -1 : FRows->Value(row, FParentField).toInt();
        const int key = FRows->Value(row, FKeyField).toInt();
        if (parent == ParentKey || (ParentKey == -1 && ShownOrder.contains(key)))
            all << row;
    }
    std::stable_sort(all.begin(), all.end(), [this](int a, int b) {
        return FRows->Value(a, FSeqField).toInt() < FRows->Value(b, FSeqField).toInt();
    });
    // The counter next points to the shown key that fills the next shown place, while order runs
    // on over hidden and shown rows alike.
    int next = 0;
    int order = 0;
    for (int row : std::as_const(all)) {
        int target = row;
        if (ShownOrder.contains(FRows->Value(row, FKeyField).toInt()) && next < ShownOrder.size())
            target = FRows->Find(FKeyField, ShownOrder[next++]);
        FRows->SetValue(target, FSeqField, order += Step);
    }
    // Shown siblings not yet among the rows' siblings (just moved here).
    for (; next < ShownOrder.size(); ++next)
        FRows->SetValue(FRows->Find(FKeyField, ShownOrder[next]), FSeqField, order += Step);
}

void TfrmDbTree::RenumberSiblings(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    // Parents are written for the whole group before numbering, because RenumberChildrenOf picks
    // the siblings by the parent value in the rows. Without a display order field this is all that
    // is stored.
    QList<int> shown;
    QTreeWidgetItem* parent = Node->parent();
    const int count = parent ? parent->childCount() : tlMain->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* sibling = parent ? parent->child(i) : tlMain->topLevelItem(i);
        WriteParent(sibling);
        shown << KeyOf(sibling);
    }
    RenumberChildrenOf(ParentKeyOf(Node), shown);
    // Taking a node out of the tree moves the focus elsewhere, so it is put back on the moved
    // node.
    tlMain->setCurrentItem(Node);
    PostUpdateButtons();
}

namespace {
// Takes the node out with its children and without deleting it. Until it is inserted again nothing
// owns it, so every caller must put it back.
QTreeWidgetItem* Detach(QTreeWidget* Tree, QTreeWidgetItem* Node)
{
    if (QTreeWidgetItem* parent = Node->parent())
        return parent->takeChild(parent->indexOfChild(Node));
    return Tree->takeTopLevelItem(Tree->indexOfTopLevelItem(Node));
}

void InsertBefore(QTreeWidget* Tree, QTreeWidgetItem* Node, QTreeWidgetItem* Before)
{
    // The position is read at the moment of insertion. Callers detach the node first, and an index
    // taken before that could be one too high.
    if (QTreeWidgetItem* parent = Before->parent())
        parent->insertChild(parent->indexOfChild(Before), Node);
    else
        Tree->insertTopLevelItem(Tree->indexOfTopLevelItem(Before), Node);
}

int Depth(const QTreeWidgetItem* Node)
{
    // A top-level node has depth 0. A detached node also gives 0, so callers must measure before
    // they detach.
    int depth = 0;
    for (const QTreeWidgetItem* p = Node->parent(); p; p = p->parent())
        ++depth;
    return depth;
}

// Re-expanding after a move: a taken subtree comes back collapsed.
void ExpandSubtree(QTreeWidgetItem* Node)
{
    Node->setExpanded(true);
    for (int i = 0; i < Node->childCount(); ++i)
        ExpandSubtree(Node->child(i));
}
}

void TfrmDbTree::MoveUpLevel()
{
    QTreeWidgetItem* node = FocusedNode();
    if (!node || !node->parent())
        return;
    // Kept before detaching, after which the node no longer knows its parent. Only the group the
    // node joins is renumbered; the one it leaves keeps its orders with a gap, which does not
    // change their sequence.
    QTreeWidgetItem* formerParent = node->parent();
    // The node becomes the sibling right after its former parent.
    Detach(tlMain, node);
    QTreeWidgetItem* grand = formerParent->parent();
    const int at = grand ? grand->indexOfChild(formerParent) + 1 : tlMain->indexOfTopLevelItem(formerParent) + 1;
    if (grand)
        grand->insertChild(at, node);
    else
        tlMain->insertTopLevelItem(at, node);
    ExpandSubtree(node);
    RenumberSiblings(node);
}

void TfrmDbTree::MoveDownLevel()
{
    QTreeWidgetItem* node = FocusedNode();
    if (!node)
        return;
    QTreeWidgetItem* parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : tlMain->indexOfTopLevelItem(node);
    // The first of its siblings has none before it to go under.
    if (index < 1)
        return;
    QTreeWidgetItem* previous = parent ? parent->child(index - 1) : tlMain->topLevelItem(index - 1);
    Detach(tlMain, node);
    previous->addChild(node);
    // Expands the new parent as well, as the node would otherwise vanish inside a collapsed item.
    ExpandSubtree(previous);
    RenumberSiblings(node);
}

// Moves the node one step up in the visible order, which can change its level. With A holding A1
// and B after A, B first becomes A's last child behind A1, next goes before A1, and then leaves A
// to stand before it.
void TfrmDbTree::MoveUp()
{
    QTreeWidgetItem* node = FocusedNode();
    if (!node || FSeqField.trimmed().isEmpty())
        return;
    QTreeWidgetItem* before = tlMain->itemAbove(node);
    if (!before)
        return;
    // Measured while the node is still in the tree. If it is not shallower, the node above is
    // either a sibling or the parent, and inserting before it is right in both cases.
    const bool shallower = Depth(node) < Depth(before);
    Detach(tlMain, node);
    if (shallower) {
        // Shallower than the node above: the last child of that node's parent.
        QTreeWidgetItem* parent = before->parent();
        if (parent)
            parent->addChild(node);
        else
            tlMain->addTopLevelItem(node);
    } else {
        InsertBefore(tlMain, node, before);
    }
    ExpandSubtree(node);
    RenumberSiblings(node);
}

void TfrmDbTree::MoveDown()
{
    QTreeWidgetItem* node = FocusedNode();
    if (!node || FSeqField.trimmed().isEmpty())
        return;
    // The first node after the node's own subtree.
    QTreeWidgetItem* next = nullptr;
    // Looks for a following sibling of the node, then of its parent and so on upwards. The node's
    // own children are skipped, since it cannot move into itself.
    for (QTreeWidgetItem* n = node; n && !next; n = n->parent()) {
        QTreeWidgetItem* parent = n->parent();
        const int index = parent ? parent->indexOfChild(n) : tlMain->indexOfTopLevelItem(n);
        const int count = parent ? parent->childCount() : tlMain->topLevelItemCount();
        if (index + 1 < count)
            next = parent ? parent->child(index + 1) : tlMain->topLevelItem(index + 1);
    }
    if (!next)
        return;
    const int nodeDepth = Depth(node);
    const int nextDepth = Depth(next);
    Detach(tlMain, node);
    // The node was the last child, so it leaves its parent and stands before the parent's next
    // sibling or that of a higher ancestor.
    if (nextDepth < nodeDepth) {
        InsertBefore(tlMain, node, next);
    } else if (next->childCount() > 0) {
        // A sibling with children is entered at the top: moving A down past B, which holds B1,
        // gives B holding A and B1.
        next->insertChild(0, node);
        next->setExpanded(true);
    } else {
        // The node and its neighbour change places.
        QTreeWidgetItem* parent = next->parent();
        // Read after the node was taken out. With A at 0 and B at 1, detaching A leaves B at 0,
        // and A goes in at 1.
        const int index = parent ? parent->indexOfChild(next) : tlMain->indexOfTopLevelItem(next);
        if (parent)
            parent->insertChild(index + 1, node);
        else
            tlMain->insertTopLevelItem(index + 1, node);
    }
    ExpandSubtree(node);
    RenumberSiblings(node);
}

void TfrmDbTree::NodeDropped(QTreeWidgetItem* Node)
{
    WriteParent(Node);
    RenumberSiblings(Node);
}

// ---------------------------------------------------------------- levels, filter, showing

void TfrmDbTree::SaveNodeLevels()
{
    // Without a level field nothing is written here. Moves have stored their parents and orders
    // already.
    if (!FRows || FLevelField.isEmpty())
        return;
    const int focused = FocusedNode() ? KeyOf(FocusedNode()) : -1;
    // Parents and orders of the shown nodes, sibling group by sibling group.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* parent, int parentKey) {
        QList<int> shown;
        const int count = parent ? parent->childCount() : tlMain->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* node = parent ? parent->child(i) : tlMain->topLevelItem(i);
            WriteParent(node);
            shown << KeyOf(node);
            walk(node, KeyOf(node));
        }
        RenumberChildrenOf(parentKey, shown);
    };
    walk(nullptr, -1);
    // Depth of every row from its parent chain, hidden rows too.
    for (int row = 0; row < FRows->Count(); ++row) {
        // Counts the steps up to top level: a row below a top-level row gets 1. A parent that no
        // longer exists ends the count without adding to it, and the set of seen keys ends it when
        // rows are each other's ancestors.
        int depth = 0;
        QSet<int> seen;
        for (int parent = IsFlatList() ? -1 : FRows->Value(row, FParentField).toInt(); parent != -1 && !seen.contains(parent);) {
            seen << parent;
            const int parentRow = FRows->Find(FKeyField, parent);
            if (parentRow < 0)
                break;
            ++depth;
            parent = FRows->Value(parentRow, FParentField).toInt();
        }
        FRows->SetValue(row, FLevelField, depth);
        // A row whose parent is gone is saved at top level, as it was shown.
        if (!IsFlatList() && FRows->Value(row, FParentField).toInt() != -1
            && FRows->Find(FKeyField, FRows->Value(row, FParentField)) < 0)
            FRows->SetValue(row, FParentField, -1);
    }
    if (focused >= 0)
        FocusKey(focused);
}

void TfrmDbTree::SetFilterDown(bool Down)
{
    // Must run before the filter changes, while the shown nodes still match the rows the old
    // filter lets through.
    SaveNodeLevels();
    // Checking the action from code does not emit triggered, so this does not call the method
    // again.
    miFilter->setChecked(Down);
    if (FRows)
        FRows->Filter = Down && !FBoolField.isEmpty() ? std::function<bool(int)>([this](int row) { return IsTicked(row); })
                                                      : std::function<bool(int)>();
    // The setting is stored on every switch, and ApplyFilter reads it the next time a dialog with
    // ticks is shown.
    SettingsStore().writeBool(GeneralSection, FilterSetting, Down);
    Reload();
}

void TfrmDbTree::ApplyFilter()
{
    if (FBoolField.isEmpty())
        return;
    SetFilterDown(SettingsStore().readBool(GeneralSection, FilterSetting, false));
}

void TfrmDbTree::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Rebuilding then would throw away the user's focus.
    if (Event->spontaneous())
        return;
    // Built here even though the filter may rebuild it, because ApplyFilter does nothing without a
    // tick field. Focusing the first node beforehand lets Reload keep that focus if the row passes
    // the filter.
    BuildTree();
    if (tlMain->topLevelItemCount() > 0)
        tlMain->setCurrentItem(tlMain->topLevelItem(0));
    ApplyFilter();
    // Called directly, so the buttons are right when the dialog appears and do not wait for the
    // posted update.
    UpdateMenuEditorButtons();
}

bool TfrmDbTree::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfrmDbTree::done(int Result)
{
    // Levels are saved while the tree and its filter still belong together. Rejecting only skips
    // this pass: edits, deletions and moves are in the rows already, so a caller offering Cancel
    // has to discard them itself.
    if (Result == QDialog::Accepted && FRows)
        SaveNodeLevels();
    // Cleared on every way out, so the caller finds all rows visible again.
    if (FRows)
        FRows->Filter = nullptr;
    QDialog::done(Result);
}
