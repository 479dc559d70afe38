/*
 * Runs the dialog where a project's user ID fields, user levels and permissions are set. The tree
 * on the left drives the stacked pages: selecting a node switches the page, and selecting a level
 * also sets FLevel and refills the permission grid. FormShow builds the tree and the user ID grid
 * from FDefaultUserLevels, ObjectNames and ModelProject, so these have to be set before Execute.
 * On OK, FormCloseQuery may refuse to close; otherwise ClosingWithOK writes the settings to the
 * model's tables and fields. A level's number is not stored but follows from its node's position,
 * so the order of the nodes carries meaning.
 */
#include "objects/frmAdvSecu.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/UserLevelTables.h"
#include "objects/UserLevelLists.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/Grid.h"
#include "platform/SettingsStore.h"
#include "workspace/CurrentObject.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Disabled = QStringLiteral("(Disabled)");
const QString Caption = QStringLiteral("Advanced Security");
const QString UserIDNode = QStringLiteral("User ID");
const QString UserLevelsNode = QStringLiteral("User Levels");
const QString UserLoginNode = QStringLiteral("User Login Options");
// The permission mask of a level node, kept on the node itself.
constexpr int MaskRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;   // the level's name before an edit in place

} // namespace

// The dialog's pictures by number, drawn from the program's shared list.
QIcon TfrmAdvSecu::DialogImage(int index)
{
    // These numbers are the dialog's own and not positions in the shared list. A number without a
    // case gives an empty icon, as happens with the 0 that ObjectImageIndex returns for an unknown
    // kind.
    switch (index) {
    case 1: return ImageLists::mainImage(ImageLists::TableImage);
    case 2: return ImageLists::mainImage(ImageLists::ViewImage);
    case 3: return ImageLists::mainImage(ImageLists::CustomViewImage);
    case 4: return ImageLists::mainImage(ImageLists::ReportImage);
    case 5: return ImageLists::mainImage(ImageLists::KeyFieldImage);
    case 6: return ImageLists::mainImage(ImageLists::FieldImage);
    case 7: return ImageLists::mainImage(ImageLists::TablesGroupImage);
    case 10: return ImageLists::mainImage(ImageLists::DatabaseImage);
    case 11: return ImageLists::mainImage(ImageLists::ReportErrorImage);
    case 13: return ImageLists::mainImage(ImageLists::CustomFileImage);
    case 14: return ImageLists::mainImage(ImageLists::LinkedTableImage);
    case 15: return ImageLists::mainImage(ImageLists::ReportsGroupImage);
    default: return {};
    }
}

namespace {

// A tree whose drags of level nodes the dialog decides.
class LevelTree : public QTreeWidget
{
public:
    explicit LevelTree(TfrmAdvSecu& dialog) : QTreeWidget(&dialog), m_dialog(dialog)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        // InternalMove limits drags to this tree, so nothing can be dropped in from another
        // widget.
        setDragDropMode(QAbstractItemView::InternalMove);
    }

protected:
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        // The base class runs first for its scrolling and drop marker. The dialog's answer comes
        // after it, so that it overrides whatever the base class accepted.
        QTreeWidget::dragMoveEvent(event);
        const bool accept = m_dialog.TreeView1DragOver(currentItem(), itemAt(event->position().toPoint()));
        accept ? event->acceptProposedAction() : event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        QTreeWidgetItem* target = itemAt(event->position().toPoint());
        // The rule is asked again at the drop itself. The base class's dropEvent is not called, so
        // Qt moves no node and TreeView1DragDrop has to do the whole change.
        if (m_dialog.TreeView1DragOver(currentItem(), target))
            m_dialog.TreeView1DragDrop(currentItem(), target);
        // Qt removes the dragged rows from the source when a drag ends as a move. Reporting
        // IgnoreAction prevents that, since source and target are the same tree.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }

private:
    TfrmAdvSecu& m_dialog;
};

} // namespace

// Runs a command on behalf of a signal and turns an ESecurityTextError into a message box, because
// an exception must not escape into Qt's event loop. Other exception types pass through. Whatever
// the command changed before it threw stays changed.
void TfrmAdvSecu::Guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const ESecurityTextError& error) {
        Dialogs::ShowError(error.message());
    }
}

// The texts serve both as column ids and as captions of the permission grid. Their order must
// match the bits array in PermissionBit, which is looked up by the same index.
const QStringList TfrmAdvSecu::PermissionColumns = {QStringLiteral("Add/Copy"), QStringLiteral("Delete"),
                                                    QStringLiteral("Edit"),     QStringLiteral("List"),
                                                    QStringLiteral("Search"),   QStringLiteral("View")};

// Finds the bit by position: "Edit" is at index 2, and bits[2] is UserPermission::Edit. A column
// that is no permission, such as "Table", gives 0.
int TfrmAdvSecu::PermissionBit(const QString& columnId)
{
    static const int bits[] = {UserPermission::Add,  UserPermission::Delete, UserPermission::Edit,
                               UserPermission::List, UserPermission::Search, UserPermission::View};
    const int index = PermissionColumns.indexOf(columnId);
    return index < 0 ? 0 : bits[index];
}

TfrmAdvSecu::TfrmAdvSecu(TMainForm& form, QWidget* parent) : QDialog(parent ? parent : &form), m_form(form)
{
    setObjectName(QStringLiteral("frmAdvSecu"));
    UserLevelTables::Bind(*this, form);
    setWindowTitle(Caption);
    setMinimumSize(301, 201);
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    TreeView1 = new LevelTree(*this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    Splitter1->addWidget(TreeView1);
    PageControl1 = new QStackedWidget(Splitter1);
    Splitter1->addWidget(PageControl1);
    Splitter1->setStretchFactor(1, 1);
    // A narrow tree leaves the pages' tool bars room for both field boxes.
    Splitter1->setSizes({180, 580});
    layout->addWidget(Splitter1, 1);
    // The pages come before the signal connections and fillFieldBoxes further down, because those
    // use the combo boxes, the pages and the delete action created here.
    buildUserIDPage();
    buildUserLevelsPage();
    buildUserLoginPage();
    buildMenus();

    DlgButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    // QDialog::accept and reject both end in the virtual done, which is where closing with OK can
    // still be refused.
    connect(DlgButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DlgButtons, &QDialogButtonBox::helpRequested, this,
            [this]() { m_form.OpenHelpFile(QStringLiteral("securitysetup.htm")); });
    layout->addWidget(DlgButtons);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { Guarded([&] { TreeView1Change(current); }); });
    // Qt raises itemChanged for any change to a node's data, icon and roles included, and not just
    // for an edit in place. Code that changes nodes therefore has to hold m_renaming or block the
    // signals, as buildTree does.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
        if (!m_renaming)
            Guarded([&] { TreeView1Edited(node, node->text(0)); });
    });
    // The position arrives in the viewport's coordinates, so it is mapped through the viewport and
    // not through the tree. PopupMenu1Popup runs before the menu appears.
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1Popup();
        PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos));
    });

    PageControl1->setCurrentWidget(tsUserID);
    // Filled during construction so that SetUserIDField and its siblings find their items even
    // when they are called before the dialog is shown.
    fillFieldBoxes();
    FRelatedProgram = QStringLiteral("Plenwick");
    FRelatedProgramShortName = QStringLiteral("Plenwick");
}

TfrmAdvSecu::~TfrmAdvSecu() = default;

QComboBox* TfrmAdvSecu::makeFieldBox(QToolBar* bar, const QString& name, const QString& caption, int width)
{
    bar->addWidget(new QLabel(caption + QLatin1Char(' '), bar));
    auto* box = new QComboBox(bar);
    box->setObjectName(name);
    box->setMinimumWidth(width);
    bar->addWidget(box);
    return box;
}

void TfrmAdvSecu::buildUserIDPage()
{
    tsUserID = new QWidget(PageControl1);
    tsUserID->setObjectName(QStringLiteral("tsUserID"));
    auto* layout = new QVBoxLayout(tsUserID);
    UserIDToolBar = new QToolBar(QStringLiteral("User ID Field"), tsUserID);
    dxBarCbUserIDField = makeFieldBox(UserIDToolBar, QStringLiteral("dxBarCbUserIDField"),
                                      QStringLiteral("User ID Field"), 127);
    dxBarCbParentUserIDField = makeFieldBox(UserIDToolBar, QStringLiteral("dxBarCbParentUserIDField"),
                                            QStringLiteral("Parent User ID Field"), 139);
    layout->addWidget(UserIDToolBar);

    UserIDGrid = new Grid(tsUserID);
    UserIDGrid->setObjectName(QStringLiteral("UserIDGrid"));
    UserIDGrid->addBand({QStringLiteral("Main"), QString(), false});
    GridColumn table = GridColumn::make(QStringLiteral("colTable"), QStringLiteral("Table"), QStringLiteral("Main"),
                                        GridColumnKind::Text, 180);
    // The name is the key by which ClosingWithOK finds the table again, so it must stay as loaded.
    table.editable = false;
    UserIDGrid->addColumn(table);
    UserIDGrid->addColumn(GridColumn::make(QStringLiteral("colUserIDField"), QStringLiteral("User ID Field"),
                                           QStringLiteral("Main"), GridColumnKind::PickList, 160));
    UserIDGrid->addColumn(GridColumn::make(QStringLiteral("colAllowViewAll"), QStringLiteral("Allow View All"),
                                           QStringLiteral("Main"), GridColumnKind::Check, 100));
    UserIDGrid->setBandsVisible(false);
    layout->addWidget(UserIDGrid, 1);
    PageControl1->addWidget(tsUserID);
    // The pick list belongs to the column but its content depends on the row's table, so a move to
    // another row or column reloads it.
    connect(UserIDGrid, &Grid::focusedRowChanged, this, [this]() { UserIDGridFocusChanged(); });
    connect(UserIDGrid, &Grid::focusedColumnChanged, this, [this]() { UserIDGridFocusChanged(); });
}

void TfrmAdvSecu::buildUserLevelsPage()
{
    tsUserLevels = new QWidget(PageControl1);
    tsUserLevels->setObjectName(QStringLiteral("tsUserLevels"));
    auto* layout = new QVBoxLayout(tsUserLevels);
    UserLevelFieldToolBar = new QToolBar(QStringLiteral("User Level 2"), tsUserLevels);
    dxBarCbUserLevelField = makeFieldBox(UserLevelFieldToolBar, QStringLiteral("dxBarCbUserLevelField"),
                                         QStringLiteral("User Level Field (Integer)"), 139);
    layout->addWidget(UserLevelFieldToolBar);
    pcUserLevels = new QTabWidget(tsUserLevels);
    pcUserLevels->setObjectName(QStringLiteral("pcUserLevels"));
    layout->addWidget(pcUserLevels, 1);
    buildStaticTab();
    buildDynamicTab();
    PageControl1->addWidget(tsUserLevels);
}

void TfrmAdvSecu::buildStaticTab()
{
    tsStaticUserLevels = new QWidget(pcUserLevels);
    auto* layout = new QVBoxLayout(tsStaticUserLevels);
    UserLevelToolBar = new QToolBar(QStringLiteral("User Level"), tsStaticUserLevels);
    BarBtnUserLevelAdd = UserLevelToolBar->addAction(QStringLiteral("Add user level"));
    BarBtnUserLevelAdd->setObjectName(QStringLiteral("BarBtnUserLevelAdd"));
    BarBtnUserLevelDelete = UserLevelToolBar->addAction(QStringLiteral("Delete user level"));
    BarBtnUserLevelDelete->setObjectName(QStringLiteral("BarBtnUserLevelDelete"));
    connect(BarBtnUserLevelAdd, &QAction::triggered, this, [this]() { Guarded([this] { AddUserLevel1Click(); }); });
    connect(BarBtnUserLevelDelete, &QAction::triggered, this,
            [this]() { Guarded([this] { DeleteUserLevel1Click(); }); });
    layout->addWidget(UserLevelToolBar);

    TableGrid = new Grid(tsStaticUserLevels);
    TableGrid->setObjectName(QStringLiteral("TableGrid"));
    TableGrid->addBand({QStringLiteral("Main"), QString(), false});
    GridColumn table = GridColumn::make(QStringLiteral("Table"), QStringLiteral("Table"), QStringLiteral("Main"),
                                        GridColumnKind::Text, 180);
    table.editable = false;
    TableGrid->addColumn(table);
    // One check column per permission, where a cell holds its own bit as decimal text, or "0" when
    // unticked. The bit comes from PermissionBit, so a name added to PermissionColumns needs a bit
    // there too.
    for (const QString& id : PermissionColumns) {
        GridColumn check = GridColumn::make(id, id, QStringLiteral("Main"), GridColumnKind::Check, 64);
        check.checkedText = QString::number(PermissionBit(id));
        check.uncheckedText = QStringLiteral("0");
        check.emptyShowsChecked = true;   // the administrator's cells: greyed ticks
        check.toggleOnClick = false;      // the dialog decides what a click does
        TableGrid->addColumn(check);
    }
    TableGrid->setBandsVisible(false);
    layout->addWidget(TableGrid, 1);
    // As toggleOnClick is off, a click changes nothing by itself; TableGridMouseUp gets the row,
    // column and button and has to set the cell.
    connect(TableGrid, &Grid::cellClicked, this,
            [this](GridRow* row, const QString& columnId, Qt::MouseButton button) {
                Guarded([&] { TableGridMouseUp(row, columnId, button); });
            });
    connect(TableGrid, &Grid::headerMenuRequested, this,
            [this](const QString& columnId, const QPoint& pos) { TableGridHeaderMenu(columnId, pos); });
    pcUserLevels->addTab(tsStaticUserLevels, QStringLiteral("Static User Levels"));
}

void TfrmAdvSecu::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    AddUserLevel1 = PopupMenu1->addAction(QStringLiteral("&Add user level"));
    DeleteUserLevel1 = PopupMenu1->addAction(QStringLiteral("&Delete user level"));
    EditUserLevel1 = PopupMenu1->addAction(QStringLiteral("&Edit user level"));
    connect(AddUserLevel1, &QAction::triggered, this, [this]() { Guarded([this] { AddUserLevel1Click(); }); });
    connect(DeleteUserLevel1, &QAction::triggered, this, [this]() { Guarded([this] { DeleteUserLevel1Click(); }); });
    connect(EditUserLevel1, &QAction::triggered, this, [this]() { Guarded([this] { EditUserLevel1Click(); }); });
    PopupMenu2 = new QMenu(this);
    SelectAll1 = PopupMenu2->addAction(QStringLiteral("&Select all"));
    UnselectAll1 = PopupMenu2->addAction(QStringLiteral("&Unselect all"));
    connect(SelectAll1, &QAction::triggered, this, [this]() { Guarded([this] { SelectAll1Click(); }); });
    connect(UnselectAll1, &QAction::triggered, this, [this]() { Guarded([this] { UnselectAll1Click(); }); });
}

// The user table's fields, each item carrying its data type code.
void TfrmAdvSecu::fillFieldBoxes()
{
    // Without a project the table name is empty, and the field lists are requested for that empty
    // name.
    const QString userTable = ModelProject ? ModelProject->Get_SecurityTable() : QString();
    TFieldStrings fields;
    m_form.GetFld(userTable, fields, nullptr);
    for (QComboBox* box : {dxBarCbUserIDField, dxBarCbParentUserIDField}) {
        box->clear();
        // Whatever entry 0 of the list holds is shown as "(Disabled)". chosenField and chooseField
        // rely on this: index 0 means that no field is chosen.
        for (int i = 0; i < fields.Count(); ++i)
            box->addItem(i == 0 ? Disabled : fields.At(i).Name, fields.At(i).DataType);
    }
    // The level field takes its own list, from GetFld3, with the same rule for entry 0.
    TFieldStrings numeric;
    m_form.GetFld3(userTable, numeric, true);
    dxBarCbUserLevelField->clear();
    for (int i = 0; i < numeric.Count(); ++i)
        dxBarCbUserLevelField->addItem(i == 0 ? Disabled : numeric.At(i).Name, numeric.At(i).DataType);
}

// Index 0 and the -1 of an empty box both count as no choice, so callers get an empty string and
// never the text "(Disabled)".
QString TfrmAdvSecu::chosenField(const QComboBox* box)
{
    return box->currentIndex() <= 0 ? QString() : box->currentText();
}

// MatchFixedString compares whole names without regard to case, so "userid" selects "UserID". An
// empty name, or one the table does not have, selects entry 0 and then reads back as empty.
void TfrmAdvSecu::chooseField(QComboBox* box, const QString& name)
{
    const int index = name.isEmpty() ? -1 : box->findText(name, Qt::MatchFixedString);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

QString TfrmAdvSecu::UserLevelField() const { return chosenField(dxBarCbUserLevelField); }
void TfrmAdvSecu::SetUserLevelField(const QString& name) { chooseField(dxBarCbUserLevelField, name); }
QString TfrmAdvSecu::UserIDField() const { return chosenField(dxBarCbUserIDField); }
void TfrmAdvSecu::SetUserIDField(const QString& name) { chooseField(dxBarCbUserIDField, name); }
QString TfrmAdvSecu::ParentUserIDField() const { return chosenField(dxBarCbParentUserIDField); }
void TfrmAdvSecu::SetParentUserIDField(const QString& name) { chooseField(dxBarCbParentUserIDField, name); }

// ---------------------------------------------------------------- showing

bool TfrmAdvSecu::Execute()
{
    if (exec() != QDialog::Accepted)
        return false;
    // Runs after the dialog has closed, and reads the choices from its widgets, which still exist.
    // On Cancel this is skipped.
    ClosingWithOK();
    return true;
}

// Both OK and Cancel arrive here. Returning without calling the base class leaves the dialog open
// and exec running, which is how FormCloseQuery refuses an OK. Cancel is not asked.
void TfrmAdvSecu::done(int result)
{
    if (result == QDialog::Accepted) {
        bool canClose = true;
        FormCloseQuery(canClose);
        if (!canClose)
            return;
    }
    QDialog::done(result);
}

void TfrmAdvSecu::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow sets FShowing at its end. Without this test a further show event would rebuild the
    // tree and the grid and lose the edits made in them.
    if (!FShowing)
        FormShow();
}

void TfrmAdvSecu::FormShow()
{
    btnCreateTables->setVisible(m_form.GetDbType() != dbOther);
    // The tree must be built before a node can be selected at the end of this method.
    buildTree();
    setWindowTitle(Caption + QStringLiteral(" - ") + UserIDNode);
    LoadUserIDGrid();
    pcUserLevels->setCurrentWidget(chkUseDynamicUserLevel->isChecked() ? tsDynamicUserLevels : tsStaticUserLevels);
    chkUseDynamicUserLevelChange();
    // Selecting the first node raises TreeView1Change, which brings up the user ID page. buildTree
    // could not do so because it blocks the tree's signals.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    FShowing = true;
}

void TfrmAdvSecu::buildTree()
{
    // Adding nodes and setting their data would otherwise reach TreeView1Edited as if the user had
    // renamed them.
    const QSignalBlocker quiet(TreeView1);
    TreeView1->clear();
    auto* userID = new QTreeWidgetItem(TreeView1, {UserIDNode});
    userID->setIcon(0, DialogImage(5));
    auto* levels = new QTreeWidgetItem(TreeView1, {UserLevelsNode});
    levels->setIcon(0, DialogImage(7));
    // The two built-in levels must come first: they take positions 0 and 1, which
    // writeUserLevelLookup turns into the numbers -2 and -1. They get no NameRole and are not
    // editable.
    for (const QString& builtIn : {QStringLiteral("Anonymous"), QStringLiteral("Administrator")}) {
        auto* node = new QTreeWidgetItem(levels, {builtIn});
        node->setIcon(0, DialogImage(6));
        node->setData(0, MaskRole, 0);
    }
    TUserLevelList defaults = FDefaultUserLevels.SecurityAsStringList();
    NormalizeDefaultLevels(defaults);
    // These follow at position 2 and up, so the first of them gets level number 0. Their order in
    // the list decides their numbers.
    for (const TUserLevelEntry& level : defaults)
        addLevelNode(level.Name, level.Permit);
    auto* login = new QTreeWidgetItem(TreeView1, {UserLoginNode});
    login->setIcon(0, DialogImage(10));
    TreeView1->expandAll();
}

// Appends a level as the last child, so it gets the next free number. The User Levels node must
// already be in the tree, because the new node's parent is used below without a test.
QTreeWidgetItem* TfrmAdvSecu::addLevelNode(const QString& name, int mask)
{
    auto* node = new QTreeWidgetItem(FindUserLevelsNode(), {name});
    node->setIcon(0, DialogImage(6));
    node->setData(0, MaskRole, mask);
    node->setData(0, NameRole, name);
    Qt::ItemFlags flags = node->flags() | Qt::ItemIsDragEnabled;
    // Positions 0 to 2 are the two built-in levels and the first default level, whose names are
    // fixed. TreeView1Change applies the same limit of 3 to deleting.
    if (node->parent()->indexOfChild(node) >= 3)
        flags |= Qt::ItemIsEditable;
    node->setFlags(flags);
    return node;
}

// Looks at top-level nodes only, so a level that happens to be called "User Levels" is not
// mistaken for the group. Gives null while the tree is still empty.
QTreeWidgetItem* TfrmAdvSecu::FindUserLevelsNode() const
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (TreeView1->topLevelItem(i)->text(0) == UserLevelsNode)
            return TreeView1->topLevelItem(i);
    return nullptr;
}

// Goes through setCurrentItem, so the page changes just as it does on a click. An unknown caption
// leaves the selection alone.
void TfrmAdvSecu::SelectTopNode(const QString& caption)
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (TreeView1->topLevelItem(i)->text(0) == caption) {
            TreeView1->setCurrentItem(TreeView1->topLevelItem(i));
            return;
        }
}

// Gives -1 for null, for the top-level nodes and for anything else outside the User Levels group;
// otherwise 0 is Anonymous, 1 Administrator and 2 the first default level. The const_cast is
// needed only because indexOfChild takes a non-const pointer.
int TfrmAdvSecu::levelPosition(const QTreeWidgetItem* node) const
{
    if (!node || !node->parent() || node->parent() != FindUserLevelsNode())
        return -1;
    return node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(node));
}

QStringList TfrmAdvSecu::TreeLevelNames() const
{
    QStringList names;
    QTreeWidgetItem* levels = FindUserLevelsNode();
    // Starts at 2 to leave out Anonymous and Administrator. The test of levels makes the result an
    // empty list when the group is not there.
    for (int i = 2; levels && i < levels->childCount(); ++i)
        names << levels->child(i)->text(0);
    return names;
}

// Maps an object's kind to a number for DialogImage. Kinds 1 to 3 keep their number, 5 and 6
// become 13 and 14, and an unknown kind gives 0. Kind 4, a report, needs a look at the main form's
// tree.
int TfrmAdvSecu::ObjectImageIndex(int kind, const QString& name) const
{
    switch (kind) {
    case 1:
    case 2:
    case 3: return kind;
    case 5: return 13;
    case 6: return 14;
    case 4: break;
    default: return 0;
    }
    QTreeWidgetItem* root = m_form.TreeView1->topLevelItem(0);
    QTreeWidgetItem* reports = root ? FindTreeNode(m_form.TreeView1, root, QStringLiteral("Reports"), false) : nullptr;
    QTreeWidgetItem* node = reports ? FindTreeNode(m_form.TreeView1, reports, name, false) : nullptr;
    // A report that carries the error picture in the main tree gets it here too. If the root, the
    // Reports group or the report is not found, the plain report picture 4 is used.
    return node && ObjectTree::NodeImage(node) == ImageLists::ReportErrorImage ? 11 : 4;
}

void TfrmAdvSecu::showPage(QWidget* page, const QString& title, const QString& level)
{
    PageControl1->setCurrentWidget(page);
    // A level "Sales" gives "Advanced Security - User Levels (Sales)". All values go into a single
    // arg call, so a level name containing "%1" is shown as it is and not filled in again.
    setWindowTitle(level.isEmpty() ? QStringLiteral("%1 - %2").arg(Caption, title)
                                   : QStringLiteral("%1 - %2 (%3)").arg(Caption, title, level));
}

void TfrmAdvSecu::TreeView1Change(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const int position = levelPosition(node);
    // Position 3 is the first level that may be deleted. The top-level nodes give -1 and so
    // disable the action as well.
    BarBtnUserLevelDelete->setEnabled(position >= 3);
    // Cleared before the page is chosen, so that FLevel is empty whenever a top-level node is
    // selected.
    FLevel.clear();
    if (position < 0) {
        if (node->text(0) == UserIDNode)
            showPage(tsUserID, UserIDNode);
        else if (node->text(0) == UserLoginNode)
            showPage(tsUserLogin, UserLoginNode);
        else
            showPage(tsUserLevels, UserLevelsNode);
        return;
    }
    FLevel = node->text(0);
    showPage(tsUserLevels, UserLevelsNode, FLevel);
    FillPermissionGrid();
    // Returns the keyboard to the tree so that the arrow keys go on moving from level to level.
    TreeView1->setFocus();
}

// ---------------------------------------------------------------- user ID grid

void TfrmAdvSecu::LoadUserIDGrid()
{
    // Clearing comes before the checks, so a dialog without names, project or database shows an
    // empty grid and not old rows.
    UserIDGrid->clearRows();
    if (!ObjectNames || !ModelProject)
        return;
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    if (!database)
        return;
    const QString userTable = ModelProject->Get_SecurityTable();
    BookmarkGuard bookmark(m_form);
    // The outer loop groups the rows by kind, 1 to 6; within a kind they keep the order of
    // ObjectNames.
    for (int kind = 1; kind <= 6; ++kind)
        for (int i = 0; i < ObjectNames->count(); ++i) {
            const ObjectNameList::Entry& entry = ObjectNames->at(i);
            // The user table is left out because its field is chosen in the box above the grid,
            // and ClosingWithOK writes it separately.
            if (entry.kind != kind || !m_form.IsLoaded(entry.name) || entry.name == userTable)
                continue;
            const _KWDTablePtr table = database->Get_Table(entry.name);
            if (!table)
                continue;
            // Custom reports get no row, and since ClosingWithOK goes by the rows, their user ID
            // settings stay untouched.
            if (table->Get_TableType() == QLatin1String("REPORT")
                && table->Get_ReportType().compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0)
                continue;
            GridRow* row = UserIDGrid->addRow();
            row->setCell(QStringLiteral("colTable"), entry.name);
            row->setImage(DialogImage(ObjectImageIndex(kind, entry.name)));
            row->setCell(QStringLiteral("colUserIDField"), table->Get_UserIDField());
            row->setCell(QStringLiteral("colAllowViewAll"),
                         table->Get_UserIDAllow() >= 1 ? QStringLiteral("True") : QStringLiteral("False"));
        }
}

void TfrmAdvSecu::UserIDGridFocusChanged()
{
    GridRow* row = UserIDGrid->focusedRow();
    // With no row in focus the pick list keeps the items it had.
    if (!row)
        return;
    TFieldStrings fields;
    m_form.GetFld(row->cell(QStringLiteral("colTable")), fields, nullptr);
    UserIDGrid->setColumnItems(QStringLiteral("colUserIDField"), fields.Names());
}

// ---------------------------------------------------------------- closing with OK

void TfrmAdvSecu::ClosingWithOK()
{
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    if (!database)
        return;
    BookmarkGuard bookmark(m_form);
    // A name that the database has no table for is passed over; the others are still written.
    for (const TObjectPermission& anonymous : FAnonymousUser)
        if (const _KWDTablePtr table = database->Get_Table(anonymous.Name))
            table->Set_AnonymousPermissions(anonymous.Permit);
    if (const _KWDTablePtr userTable = database->Get_Table(ModelProject->Get_SecurityTable()))
        userTable->Set_UserIDField(UserIDField());
    // The grid holds only yes or no, so a ticked row is stored with this one setting, whatever
    // value of 1 or more it was loaded with, and an unticked row as 0. The constant serves when
    // the setting is absent.
    const int allow = SettingsStore().readInteger(QStringLiteral("Settings\\General"),
                                                  QStringLiteral("DefaultUserIDAllow"),
                                                  UserPermission::DefaultUserIDAllow);
    // Walks all rows, changed or not, so each listed table that still exists gets both values
    // written again.
    for (GridRow* row : UserIDGrid->allRows()) {
        const _KWDTablePtr table = database->Get_Table(row->cell(QStringLiteral("colTable")));
        if (!table)
            continue;
        table->Set_UserIDField(row->cell(QStringLiteral("colUserIDField")));
        table->Set_UserIDAllow(row->cell(QStringLiteral("colAllowViewAll")) == QLatin1String("True") ? allow : 0);
    }
    writeUserLevelLookup();
}

// Makes the user table's level field a selection list of the levels. It uses the project and its
// database without testing them, so it may only be called after checks like those in
// ClosingWithOK.
void TfrmAdvSecu::writeUserLevelLookup()
{
    const QString fieldName = UserLevelField();
    // With "(Disabled)" chosen, no field is touched, and a list written earlier stays in the
    // model.
    if (fieldName.isEmpty())
        return;
    const _KWDTablePtr userTable = ModelProject->Get_Database()->Get_Table(ModelProject->Get_SecurityTable());
    const _KWDFieldPtr field = userTable ? userTable->Get_Fields()->Get_Item(fieldName) : nullptr;
    if (!field)
        return;
    if (chkUseDynamicUserLevel->isChecked()) {
        // Dynamic levels are looked up in a table at run time: the ID field is the stored value
        // and the name field is what is displayed.
        field->Set_OptionSource(QStringLiteral("Table"));
        field->Set_LookupTable(cbUserLevelTable->currentText());
        field->Set_LinkField(cbUserLevelIDFld->currentText());
        field->Set_DisplayField1(cbUserLevelNameFld->currentText());
    } else {
        QString values;
        QTreeWidgetItem* levels = FindUserLevelsNode();
        // Writes one line per level, the quoted number, a comma and the quoted name. The number is
        // the position minus 2: Anonymous at 0 gives -2, Administrator -1, the first default level
        // 0 and the next 1. Reordering nodes would therefore renumber the levels.
        for (int i = 0; levels && i < levels->childCount(); ++i)
            values += TTableSecurity::quote(QString::number(i - 2)) + QLatin1Char(',')
                      + TTableSecurity::quote(levels->child(i)->text(0)) + QStringLiteral("\r\n");
        field->Set_UserValues(values);
        field->Set_OptionSource(QStringLiteral("Values"));
    }
    // Applies to both branches, since either source supplies a list to choose from.
    field->Set_FieldEditTag(QStringLiteral("SELECT"));
}
