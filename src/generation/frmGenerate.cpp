/*
 * Runs the modal dialog where the user ticks the files to generate and those to write without
 * header and footer. The first show builds a two-level tree, objects plus "Other files" above
 * their output files, and LoadCheckValues then copies the model's choices into its check cells.
 * While the dialog is open, edits change only those cells; done writes them back through
 * StoreChoices before mayClose can refuse an accept. Rows keep no pointer to the model: filesOf
 * finds it again from the File and ID texts, so these must stay as filled. TreeTag hands the
 * chosen column to SelectAll.
 */
#include "generation/frmGenerate.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDOutputFile.h"
#include "model/KWDOutputFiles.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/CommaText.h"
#include "platform/Dialogs.h"
#include "platform/FormPlacement.h"
#include "app/ImageLists.h"
#include "platform/HourglassCursor.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Restore in the constructor and Save in done must use the same key, or the saved placement is not
// found again.
const QString PlacementKey = QStringLiteral("GenerateForm");
// Goes into the ID cell of every object node, whatever its kind, so views and reports carry it
// too. The kind itself is read from the model.
const QString ObjectId = QStringLiteral("TABLE");
// Tells the "Other files" node from the object nodes; filesOf and StoreChoices test for it before
// they take the File text as an object name.
const QString OtherId = QStringLiteral("OTHER");
// Data role that keeps the image number next to the icon, so ImageIndex can return it.
const int ImageRole = Qt::UserRole + 1;

// Draws an inactive empty box in a check cell that does not apply to its
// row, so the column reads as a column of boxes.
class TCheckColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // A valid check state means the base class has already drawn the real box. Only cells that
        // SetCell cleared, or that were never set, go on to the drawn substitute.
        if (index.data(Qt::CheckStateRole).isValid())
            return;
        QStyleOptionViewItem box(option);
        initStyleOption(&box, index);
        // The style reserves room for an indicator only when this feature is set, so it must come
        // before the subElementRect call that asks for the position.
        box.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        box.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, view);
        box.state = (box.state & ~QStyle::State_Enabled) | QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, view);
    }
};

// Inverse of the mapping in Cell: Null is stored as PartiallyChecked and comes back as Null. The
// two switches must be changed together.
Qt::CheckState toCheckState(TfrmGenerate::TCheck value)
{
    switch (value) {
    case TfrmGenerate::TCheck::True:
        return Qt::Checked;
    case TfrmGenerate::TCheck::Null:
        return Qt::PartiallyChecked;
    case TfrmGenerate::TCheck::False:
        break;
    }
    return Qt::Unchecked;
}

TfrmGenerate::TCheck fromBool(bool value)
{
    return value ? TfrmGenerate::TCheck::True : TfrmGenerate::TCheck::False;
}

int tableImage(const _KWDTablePtr& table, const QString& type)
{
    // Only custom views and reports have an error image, so an error text on a table or a plain
    // view does not change its icon.
    const bool broken = !table->Get_ErrorText().isEmpty();
    if (type == QLatin1String("TABLE"))
        return TGenerateImageList::TableImage;
    if (type == QLatin1String("VIEW"))
        return TGenerateImageList::ViewImage;
    if (type == QLatin1String("CUSTOMVIEW"))
        return broken ? TGenerateImageList::CustomViewErrorImage : TGenerateImageList::CustomViewImage;
    if (type == QLatin1String("REPORT")) {
        // The error is tested before the report type, so a broken custom report shows the error
        // image and not the custom one.
        if (broken)
            return TGenerateImageList::ReportErrorImage;
        return table->Get_ReportType().compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0
            ? TGenerateImageList::CustomReportImage
            : TGenerateImageList::ReportImage;
    }
    // Reached by a type without an image of its own, such as LINKTABLE, which addObjectNodes also
    // lists; setImage then leaves the row without an icon.
    return TGenerateImageList::NoImage;
}

} // namespace

TfrmGenerate::TfrmGenerate(TMainForm& form, QWidget* parent)
    : QDialog(parent), FForm(form)
{
    setObjectName(QStringLiteral("frmGenerate"));
    setWindowTitle(QStringLiteral("Generate"));
    buildControls();
    setMinimumSize(501, 301);
    resize(760, 520);
    // Comes after the default size is set, so that a stored placement is applied over the default
    // and not overwritten by it.
    FormPlacement::Restore(this, PlacementKey);
}

TfrmGenerate::~TfrmGenerate() = default;

void TfrmGenerate::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    BarTop = new QToolBar(this);
    BarTop->setObjectName(QStringLiteral("BarTop"));
    BarTop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto addCommand = [this](QWidget* owner, const char* name, const QString& caption, const QString& hint) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        // Without a hint, the tool tip is the caption less its shortcut mark: "Select &All" gives
        // "Select All". The status tip stays empty in that case.
        action->setToolTip(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint);
        action->setStatusTip(hint);
        owner->addAction(action);
        return action;
    };
    miOutputAll = addCommand(BarTop, "miOutputAll", QStringLiteral("&Select All"), QStringLiteral("Select all for output"));
    miOutputNone = addCommand(BarTop, "miOutputNone", QStringLiteral("&Unselect All"),
                              QStringLiteral("Unselect all for output"));
    miExpand = addCommand(BarTop, "miExpand", QStringLiteral("&Expand All"), QStringLiteral("Expand All"));
    miCollapse = addCommand(BarTop, "miCollapse", QStringLiteral("&Collapse All"), QStringLiteral("Collapse All"));
    layout->addWidget(BarTop);

    pmGenerate = new QMenu(this);
    pmGenerate->setObjectName(QStringLiteral("pmGenerate"));
    miSelectAll = addCommand(pmGenerate, "miSelectAll", QStringLiteral("Select &All"), QString());
    miUnselectAll = addCommand(pmGenerate, "miUnselectAll", QStringLiteral("&Unselect All"), QString());

    tlGenerate = new QTreeWidget(this);
    tlGenerate->setObjectName(QStringLiteral("tlGenerate"));
    tlGenerate->setColumnCount(5);
    tlGenerate->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Output"), QStringLiteral("No header/footer"),
                                 QStringLiteral("Remark"), QStringLiteral("ID")});
    // The user never sees this column, but the code depends on it: it holds the file IDs and the
    // node markers by which rows are matched to the model.
    tlGenerate->setColumnHidden(colID, true);
    tlGenerate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tlGenerate->setUniformRowHeights(true);
    tlGenerate->setAlternatingRowColors(true);
    tlGenerate->header()->setSectionsMovable(false);
    // Needed for the header to emit customContextMenuRequested, which is what opens pmGenerate.
    tlGenerate->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    tlGenerate->setIconSize(QSize(ImageLists::ImageSize, ImageLists::ImageSize));
    // The view does not take ownership of a column delegate, so the tree is passed as its parent
    // to have it deleted with the tree.
    for (int column : {int(colGenerate), int(colNoHeaderFooter)})
        tlGenerate->setItemDelegateForColumn(column, new TCheckColumnDelegate(tlGenerate));
    // Two filters are needed because mouse events arrive at the viewport, while key presses arrive
    // at the tree itself.
    tlGenerate->viewport()->installEventFilter(this);
    tlGenerate->installEventFilter(this);
    layout->addWidget(tlGenerate, 1);

    auto* buttons = new QDialogButtonBox(this);
    btnGenerate = buttons->addButton(QStringLiteral("&Generate"), QDialogButtonBox::AcceptRole);
    btnGenerate->setObjectName(QStringLiteral("btnGenerate"));
    btnGenerate->setDefault(true);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);

    // Both accept and reject end in the virtual done, so storing the choices and the closing
    // checks sit there and not in these connections.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The toolbar commands work on the Output column. They must set TreeTag just before each call,
    // because SelectAll clears it when it finishes.
    connect(miOutputAll, &QAction::triggered, this, [this] {
        TreeTag = colGenerate;
        SelectAll(true);
    });
    connect(miOutputNone, &QAction::triggered, this, [this] {
        TreeTag = colGenerate;
        SelectAll(false);
    });
    connect(miExpand, &QAction::triggered, this, [this] { ExpandAll(true); });
    connect(miCollapse, &QAction::triggered, this, [this] { ExpandAll(false); });
    // The pop-up commands set no column themselves; they rely on headerMenu having put the clicked
    // one in TreeTag.
    connect(miSelectAll, &QAction::triggered, this, [this] { SelectAll(true); });
    connect(miUnselectAll, &QAction::triggered, this, [this] { SelectAll(false); });
    connect(tlGenerate->header(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { headerMenu(pos); });
}

bool TfrmGenerate::Execute()
{
    // Held for as long as the dialog is open; the guards taken while filling, loading and storing
    // nest inside this one.
    BookmarkGuard bookmark(FForm);
    return exec() == QDialog::Accepted;
}

// ------------------------------------------------------------------ cells

TfrmGenerate::TCell TfrmGenerate::Cell(const QTreeWidgetItem* Item, int Column)
{
    // A cell without a check state gives an empty result, which is different from False: it means
    // the choice does not apply to this row, and callers skip it.
    const QVariant state = Item->data(Column, Qt::CheckStateRole);
    if (!state.isValid())
        return std::nullopt;
    switch (state.value<Qt::CheckState>()) {
    case Qt::Checked:
        return TCheck::True;
    case Qt::PartiallyChecked:
        return TCheck::Null;
    case Qt::Unchecked:
        break;
    }
    return TCheck::False;
}

void TfrmGenerate::SetCell(QTreeWidgetItem* Item, int Column, TCell Value)
{
    // An empty Value writes an invalid QVariant, which removes the check state; Cell then reads
    // the cell as empty and the delegate draws the inactive box.
    Item->setData(Column, Qt::CheckStateRole, Value ? QVariant::fromValue(toCheckState(*Value)) : QVariant());
}

void TfrmGenerate::Recompute(QTreeWidgetItem* Node, int Column)
{
    // Derives a top row's cell from its files, leaving out those without a cell. With one file
    // ticked and one not, Output becomes Null (partly checked), but No header/footer becomes
    // False, as only Output shows the mixed state. No applicable file at all also gives False.
    bool anyTrue = false;
    bool anyFalse = false;
    for (int i = 0; i < Node->childCount(); ++i) {
        const TCell cell = Cell(Node->child(i), Column);
        if (!cell)
            continue;
        (*cell == TCheck::True ? anyTrue : anyFalse) = true;
    }
    TCheck value = TCheck::False;
    if (anyTrue && !anyFalse)
        value = TCheck::True;
    else if (anyTrue && Column == colGenerate)
        value = TCheck::Null;
    SetCell(Node, Column, value);
}

void TfrmGenerate::ToggleCell(QTreeWidgetItem* Item, int Column)
{
    if (!Item || (Column != colGenerate && Column != colNoHeaderFooter))
        return;
    const TCell cell = Cell(Item, Column);
    // A file row without a cell has no such choice, so the click or key is ignored. A top row goes
    // on, since its tick also stands for its files.
    if (Item->parent() && !cell)
        return;
    // Anything but True turns into True, so a partly checked object first gets all its files
    // ticked and only the next toggle clears them.
    const TCheck value = cell == TCheck::True ? TCheck::False : TCheck::True;
    // Silences the tree widget's own signals during the batch. The model still tells the view
    // about the change, so the cells are repainted.
    QSignalBlocker quiet(tlGenerate);
    SetCell(Item, Column, value);
    for (int i = 0; i < Item->childCount(); ++i) {
        // The test keeps the new value out of files to which the column does not apply; setting it
        // there would give them a working tick.
        if (Cell(Item->child(i), Column))
            SetCell(Item->child(i), Column, value);
    }
    if (Item->parent())
        Recompute(Item->parent(), Column);
}

void TfrmGenerate::SelectAll(bool Checked)
{
    // The column comes from TreeTag, not from a parameter. If no command has set it to one of the
    // two check columns, the call does nothing.
    const int column = TreeTag;
    if (column != colGenerate && column != colNoHeaderFooter)
        return;
    const TCheck value = fromBool(Checked);
    tlGenerate->setUpdatesEnabled(false);
    for (int i = 0; i < tlGenerate->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tlGenerate->topLevelItem(i);
        if (Cell(node, column))
            SetCell(node, column, value);
        for (int j = 0; j < node->childCount(); ++j) {
            if (Cell(node->child(j), column))
                SetCell(node->child(j), column, value);
        }
        // Has the last word on the top row, replacing the value set above: a node with no
        // applicable files ends up False even when everything is being selected.
        Recompute(node, column);
    }
    tlGenerate->setUpdatesEnabled(true);
    // Uses up the column choice, so a later call must set its own; column 0 is File, which has no
    // ticks.
    TreeTag = 0;
}

void TfrmGenerate::ExpandAll(bool Expand)
{
    if (Expand)
        tlGenerate->expandAll();
    else
        tlGenerate->collapseAll();
    // Collapsed rows do not count towards the column width, so the widths are measured again after
    // each change.
    bestFit();
}

void TfrmGenerate::bestFit()
{
    for (int column = colFilename; column <= colRemark; ++column)
        tlGenerate->resizeColumnToContents(column);
}

int TfrmGenerate::ImageIndex(const QTreeWidgetItem* Item)
{
    const QVariant image = Item->data(colFilename, ImageRole);
    return image.isValid() ? image.toInt() : TGenerateImageList::NoImage;
}

void TfrmGenerate::setImage(QTreeWidgetItem* Item, int Image)
{
    // The number is stored even when it is NoImage; only the icon is left out then.
    Item->setData(colFilename, ImageRole, Image);
    if (Image != TGenerateImageList::NoImage)
        Item->setIcon(colFilename, FImages.Icon(Image));
}

// ------------------------------------------------------------------ mouse and keys

bool TfrmGenerate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tlGenerate->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release among the rows drops a column left over from a header menu that was closed
        // without choosing a command.
        TreeTag = 0;
        const int column = tlGenerate->columnAt(mouse->position().toPoint().x());
        QTreeWidgetItem* item = tlGenerate->itemAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && item && item == tlGenerate->currentItem())
            ToggleCell(item, column);
    } else if (watched == tlGenerate && event->type() == QEvent::KeyPress) {
        // Space flips the current cell's tick, Output when the cell has none.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && tlGenerate->currentItem()) {
            const int column = tlGenerate->currentColumn() == colNoHeaderFooter ? colNoHeaderFooter : colGenerate;
            ToggleCell(tlGenerate->currentItem(), column);
            // The key is consumed here, so the tree's own handling of Space does not act on the
            // same cell as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGenerate::headerMenu(const QPoint& Pos)
{
    const int column = tlGenerate->header()->logicalIndexAt(Pos);
    if (column != colGenerate && column != colNoHeaderFooter)
        return;
    // Remembers the column for the pop-up's commands, which run after this method has returned.
    TreeTag = column;
    pmGenerate->popup(tlGenerate->header()->mapToGlobal(Pos));
}

// ------------------------------------------------------------------ showing

void TfrmGenerate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown again after being hidden; filling it a second time would replace the
    // user's ticks with the model's values.
    if (FFilled)
        return;
    FFilled = true;
    FormShow();
}

void TfrmGenerate::FormShow()
{
    HourglassCursor hourglass;
    {
        BookmarkGuard bookmark(FForm);
        tlGenerate->setUpdatesEnabled(false);
        tlGenerate->clear();
        addObjectNodes();
        auto* other = new QTreeWidgetItem;
        other->setText(colFilename, QStringLiteral("Other files"));
        other->setText(colRemark, QStringLiteral("Includes all required folders and files other than above "
                                                 "table-specific pages."));
        other->setText(colID, OtherId);
        other->setForeground(colRemark, QColor(Qt::blue));
        setImage(other, TGenerateImageList::PlainFileImage);
        addFileNodes(other, ModelProject->Get_OtherFiles());
        tlGenerate->addTopLevelItem(other);
        // Expansion belongs to the view and has no effect on an item outside a tree, so the node
        // is added first.
        other->setExpanded(ModelProject->Get_OtherFilesExpanded());
        tlGenerate->setUpdatesEnabled(true);
    }
    // Needs the finished tree, as it looks up each row's file by ID. The rows have no check cells
    // before this call.
    LoadCheckValues();
    bestFit();
}

void TfrmGenerate::addObjectNodes()
{
    // The order of this list is the order of the groups in the tree. Given view A, table B and
    // table C in the database, the tree shows B, C, A. An object whose type is not listed gets no
    // node.
    static const QStringList kinds = {QStringLiteral("TABLE"), QStringLiteral("VIEW"), QStringLiteral("CUSTOMVIEW"),
                                      QStringLiteral("REPORT"), QStringLiteral("LINKTABLE")};
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    if (!database)
        return;
    // One walk over the objects, grouped by kind in the database's order.
    QVector<QVector<_KWDTablePtr>> groups(kinds.size());
    // The model's collections count from 1, unlike the tree's items, which count from 0.
    const int count = database->Get_Tables()->Get_Count();
    for (int i = 1; i <= count; ++i) {
        const _KWDTablePtr table = database->Get_Table(i);
        if (!table)
            continue;
        const int kind = kinds.indexOf(table->Get_TableType());
        // An object not marked for generation still gets a node when it has a selected output, so
        // its choices can be seen and changed.
        if (kind >= 0 && (table->Get_TableGen() || !table->Get_SelectedOutput().isEmpty()))
            groups[kind].append(table);
    }
    QList<QTreeWidgetItem*> nodes;
    // Keeps each expanded state until all nodes are in the tree, because setExpanded would be lost
    // on a node not yet added.
    QList<std::pair<QTreeWidgetItem*, bool>> expanded;
    for (const auto& group : groups) {
        for (const _KWDTablePtr& table : group) {
            QTreeWidgetItem* node = addTopNode(table);
            nodes << node;
            expanded << std::make_pair(node, table->Get_GenerateExpanded());
        }
    }
    tlGenerate->addTopLevelItems(nodes);
    for (const auto& [node, expand] : expanded)
        node->setExpanded(expand);
}

QTreeWidgetItem* TfrmGenerate::addTopNode(const _KWDTablePtr& Table)
{
    auto* node = new QTreeWidgetItem;
    // This text is also the key: filesOf and StoreChoices pass it to Get_Table, so it must stay
    // the plain table name with nothing added for display.
    node->setText(colFilename, Table->Get_TableName());
    node->setText(colID, ObjectId);
    node->setText(colRemark, objectRemark(Table));
    node->setForeground(colRemark, QColor(Qt::blue));
    setImage(node, tableImage(Table, Table->Get_TableType()));
    addFileNodes(node, Table->Get_OutputFiles());
    return node;
}

void TfrmGenerate::addFileNodes(QTreeWidgetItem* Node, const _KWDOutputFilesPtr& Files)
{
    if (!Files)
        return;
    QList<QTreeWidgetItem*> children;
    const int count = Files->Get_Count();
    for (int i = 1; i <= count; ++i) {
        const _KWDOutputFilePtr file = Files->Get_Item(i);
        if (!file)
            continue;
        auto* child = new QTreeWidgetItem;
        child->setText(colFilename, file->Get_FileName());
        child->setText(colRemark, file->Get_Remark());
        // LoadCheckValues and StoreChoices fetch the file by this ID, so the order of the rows
        // plays no part.
        child->setText(colID, file->Get_Id());
        child->setForeground(colRemark, QColor(Qt::blue));
        setImage(child, FImages.FileImage(file->Get_FileName()));
        children << child;
    }
    // Adding the children in one call spares the tree an update for each file.
    Node->addChildren(children);
}

QString TfrmGenerate::objectRemark(const _KWDTablePtr& Table) const
{
    const QString type = Table->Get_TableType();
    const bool broken = !Table->Get_ErrorText().isEmpty();
    if (type == QLatin1String("CUSTOMVIEW") && broken)
        return QStringLiteral("Invalid SELECT statement. No pages will be generated for this Custom View.");
    if (type == QLatin1String("REPORT") && broken)
        return QStringLiteral("Source table error. No pages will be generated for this report.");
    // The key note is for loaded objects other than reports. An object that is not loaded gets no
    // remark, since its key is not judged.
    if (!Table->Get_Loaded() || type == QLatin1String("REPORT") || HasKey(Table))
        return QString();
    return ReadOnly(Table) ? QStringLiteral("* NOTE: NO PRIMARY KEY. Only list/search page will be generated.")
                           : QStringLiteral("* NOTE: NO PRIMARY KEY. Only add/list/search page will be generated.");
}

// The key the site's record pages go by: the chosen key fields, or fields
// marked as key.
bool TfrmGenerate::HasKey(const _KWDTablePtr& Table)
{
    // The text is trimmed first, so key fields made up of blanks count as none and the fields' own
    // key marks decide.
    if (!Table->Get_KeyFields().trimmed().isEmpty())
        return true;
    const _KWDFieldsPtr fields = Table->Get_Fields();
    for (int i = 1; fields && i <= fields->Get_Count(); ++i)
        if (fields->Get_ItemByIndex(i)->Get_FieldPrimaryKey())
            return true;
    return false;
}

// An object the site never writes has no add page either: a custom view, or
// a view none of whose columns the database lets be written.
bool TfrmGenerate::ReadOnly(const _KWDTablePtr& Table)
{
    const QString type = Table->Get_TableType();
    if (type == QLatin1String("CUSTOMVIEW"))
        return true;
    if (type != QLatin1String("VIEW"))
        return false;
    const int updatableBits = 0x4 | 0x8;   // the field attributes "updatable" and "may be updatable"
    const _KWDFieldsPtr fields = Table->Get_Fields();
    // One writable field is enough: attributes 0x8 give 0x8 & 0xC = 8, so the view is not
    // read-only, while 0x10 gives 0 and the search goes on. A view without a field list counts as
    // read-only.
    for (int i = 1; fields && i <= fields->Get_Count(); ++i)
        if (fields->Get_ItemByIndex(i)->Get_FieldAttributes() & updatableBits)
            return false;
    return true;
}

// ------------------------------------------------------------------ the model's choices

_KWDOutputFilesPtr TfrmGenerate::filesOf(const QTreeWidgetItem* Node) const
{
    // Tested first because this node's File text is a caption, not an object name to look up. For
    // the other nodes, a missing database or object gives null, which callers treat as nothing to
    // load or store.
    if (Node->text(colID) == OtherId)
        return ModelProject->Get_OtherFiles();
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    const _KWDTablePtr table = database ? database->Get_Table(Node->text(colFilename)) : nullptr;
    return table ? table->Get_OutputFiles() : nullptr;
}

void TfrmGenerate::LoadCheckValues()
{
    HourglassCursor hourglass;
    BookmarkGuard bookmark(FForm);
    tlGenerate->setUpdatesEnabled(false);
    for (int i = 0; i < tlGenerate->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = tlGenerate->topLevelItem(i);
        const _KWDOutputFilesPtr files = filesOf(node);
        for (int j = 0; files && j < node->childCount(); ++j) {
            QTreeWidgetItem* child = node->child(j);
            const _KWDOutputFilePtr file = files->Get_Item(child->text(colID));
            // A row whose file is no longer found keeps empty cells, so it shows inactive boxes
            // and cannot be ticked.
            if (!file)
                continue;
            SetCell(child, colGenerate, fromBool(file->Get_Output()));
            // A file without header and footer gets an empty cell here, which keeps it out of
            // toggles and out of the object row's summary.
            SetCell(child, colNoHeaderFooter,
                    file->Get_HasHeaderFooter() ? TCell(fromBool(file->Get_NoHeaderFooter())) : std::nullopt);
        }
        // Must follow the loop over the files, since the top row's value is worked out from their
        // cells and is not stored in the model.
        Recompute(node, colGenerate);
        Recompute(node, colNoHeaderFooter);
    }
    tlGenerate->setUpdatesEnabled(true);
}

void TfrmGenerate::StoreChoices()
{
    HourglassCursor hourglass;
    BookmarkGuard bookmark(FForm);
    // May be null, yet it is used below without a test: filesOf then returns null for every object
    // node, so the loop skips them before reaching Get_Table.
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    for (int i = 0; i < tlGenerate->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = tlGenerate->topLevelItem(i);
        const _KWDOutputFilesPtr files = filesOf(node);
        // Leaves the model's stored selection as it is when the files cannot be found, instead of
        // replacing it with an empty one.
        if (!files)
            continue;
        QStringList selection;
        for (int j = 0; j < node->childCount(); ++j) {
            const QTreeWidgetItem* child = node->child(j);
            const QString id = child->text(colID);
            const _KWDOutputFilePtr file = files->Get_Item(id);
            if (!file)
                continue;
            const bool output = Cell(child, colGenerate) == TCheck::True;
            // An empty cell does not equal True, so a file without this choice is stored as false.
            const bool noHeaderFooter = Cell(child, colNoHeaderFooter) == TCheck::True;
            file->Set_Output(output);
            file->Set_NoHeaderFooter(noHeaderFooter);
            // Packs both ticks into one number: 1 for output, 2 for no header/footer. Both ticked
            // gives "id=3", neither gives "id=0", so unticked files are written to the list as
            // well.
            selection << id + QLatin1Char('=') + QString::number((output ? 1 : 0) + (noHeaderFooter ? 2 : 0));
        }
        const QString text = ListToCommaText(selection);
        if (node->text(colID) == OtherId) {
            ModelProject->Set_OtherFilesSelection(text);
            ModelProject->Set_OtherFilesExpanded(node->isExpanded());
        } else if (const _KWDTablePtr table = database->Get_Table(node->text(colFilename))) {
            table->Set_OutputSettings(text);
            table->Set_GenerateExpanded(node->isExpanded());
        }
    }
}

// ------------------------------------------------------------------ closing

bool TfrmGenerate::anyOutputTicked() const
{
    for (int i = 0; i < tlGenerate->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = tlGenerate->topLevelItem(i);
        for (int j = 0; j < node->childCount(); ++j) {
            // Only file rows are asked. A top row without files can carry a tick of its own, but
            // it stands for no output.
            if (Cell(node->child(j), colGenerate) == TCheck::True)
                return true;
        }
    }
    return false;
}

bool TfrmGenerate::mayClose()
{
    if (!anyOutputTicked()) {
        Dialogs::ShowError(QStringLiteral("No file is selected."));
        return false;
    }
    // The question is asked only when no table is marked for generation and its show-again flag is
    // still on; otherwise the dialog closes without it.
    if (FForm.HasTableGen() || !ShowAgainFlags[26])
        return true;
    return FForm.ShowAgainMessageDlg(26, mtWarning,
                                     QStringLiteral("No tables are selected to generate. The default page will have "
                                                    "no table to display.\r\nDo you want to continue?"),
                                     mbYes | mbNo) == mrYes;
}

void TfrmGenerate::done(int result)
{
    // Every way out keeps the ticks, Cancel too.
    StoreChoices();
    // Returning before QDialog::done keeps the dialog open after a refused accept. The model
    // already has the current ticks by then, and the next attempt stores them again.
    if (result == QDialog::Accepted && !mayClose())
        return;
    // Reached only when the dialog really closes, by Cancel as well as by Generate.
    FormPlacement::Save(this, PlacementKey);
    QDialog::done(result);
}
