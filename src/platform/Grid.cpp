/*
 * Joins a tree model, a main view, an overlay view for the fixed columns and a band bar into one
 * grid addressed by column ids and row pointers. Order, width and visibility of the columns live
 * in the main view's header, and layouts are saved from it. Both views share the model, the
 * selection and the delegate. Edited values, check toggles and cleared cells go through
 * applyUserValue, which asks the guard and the signal's handlers before it stores anything. Bands
 * must be added before their columns, and columns before a stored layout is loaded.
 */
#include "platform/Grid.h"

#include "platform/GridBandBar.h"
#include "platform/GridDelegate.h"
#include "platform/GridFrozenBand.h"
#include "platform/GridModel.h"
#include "platform/GridRow.h"
#include "platform/GridView.h"
#include "platform/SettingsStore.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

const QString LayoutValue = QStringLiteral("Columns");

// One stored column: "id:width:visible".
struct StoredColumn
{
    QString id;
    int width = 0;
    bool visible = true;
};

QString storedText(const StoredColumn& column)
{
    return QStringLiteral("%1:%2:%3").arg(column.id).arg(column.width).arg(column.visible ? 1 : 0);
}

// Reads back what storedText wrote, such as "name:120:1". An entry without exactly three parts,
// with an empty id or with a width that is no number is refused, so a column id must not contain a
// colon. A third part other than "0" means visible.
bool parseStored(const QString& text, StoredColumn& column)
{
    const QStringList parts = text.split(':');
    if (parts.size() != 3 || parts.at(0).isEmpty())
        return false;
    bool widthOk = false;
    column.id = parts.at(0);
    column.width = parts.at(1).toInt(&widthOk);
    column.visible = parts.at(2) != QLatin1String("0");
    return widthOk;
}

// Appends the rows below parent depth first, each one directly before its own children, which is
// their order in the grid. The parent itself is left out.
void collectRows(GridRow* parent, QList<GridRow*>& rows)
{
    for (GridRow* child : parent->childRows()) {
        rows.append(child);
        collectRows(child, rows);
    }
}

} // namespace

Grid::Grid(QWidget* parent)
    : QWidget(parent), m_model(new GridModel(this)), m_view(new GridView(this, this, false)),
      m_delegate(new GridDelegate(this)), m_bandBar(new GridBandBar(this)), m_frozen(new GridFrozenBand(this, m_view))
{
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    GridView* overlay = m_frozen->view();
    overlay->setModel(m_model);
    // Follows setModel, which gives a view a fresh selection model of its own. Sharing the main
    // view's makes a row selected in one view selected in the other too.
    overlay->setSelectionModel(m_view->selectionModel());
    overlay->setItemDelegate(m_delegate);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bandBar);
    layout->addWidget(m_view);

    QHeaderView* header = m_view->header();
    auto repaintBands = [this] { m_bandBar->update(); };
    connect(header, &QHeaderView::sectionResized, this, repaintBands);
    connect(header, &QHeaderView::sectionCountChanged, this, repaintBands);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintBands);
    // The header reports a move after making it, so a forbidden one has to be undone here rather
    // than prevented.
    connect(header, &QHeaderView::sectionMoved, this, [this](int logical, int oldVisual, int newVisual) {
        keepFixedColumnsInFront(logical, oldVisual, newVisual);
        m_bandBar->update();
    });
    // Both headers (the main one and the fixed band's) click and open the menu.
    for (QHeaderView* clickable : {header, overlay->header()}) {
        clickable->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(clickable, &QHeaderView::customContextMenuRequested, this,
                [this, clickable](const QPoint& pos) { showHeaderMenu(clickable, pos); });
        connect(clickable, &QHeaderView::sectionClicked, this,
                [this](int logical) { emit headerClicked(m_model->columnId(logical)); });
    }
}

Grid::~Grid()
{
    // Order and widths are read from the main view's header, so they are saved before that view is
    // deleted.
    if (!m_layoutSection.isEmpty())
        saveLayout(m_layoutSection);
    // The views go before the rows they show, and no handler hears of it:
    // it would be handed rows that are being deleted.
    blockSignals(true);
    // The frozen band was built on m_view, so it goes first.
    delete m_frozen;
    m_frozen = nullptr;
    delete m_view;
    m_view = nullptr;
}

// Call it once the columns exist, because entries for unknown columns are dropped on loading. The
// destructor saves to the same section; an empty one loads nothing and turns that saving off.
void Grid::setStoredLayout(const QString& section)
{
    m_layoutSection = section;
    if (!section.isEmpty())
        loadLayout(section);
}

QTreeView* Grid::view() const
{
    return m_view;
}

// ---------------------------------------------------------------- columns

void Grid::addBand(const GridBand& band)
{
    m_bands.append(band);
    m_bandBar->update();
}

void Grid::setBandsVisible(bool visible)
{
    m_bandBar->setVisible(visible);
}

// Adds a column to the model, gives it its width in the header and puts it in place. Both checks
// throw before anything has changed, so a refused column leaves the grid as it was.
void Grid::addColumn(const GridColumn& spec)
{
    if (spec.id.isEmpty() || hasColumn(spec.id))
        throw std::invalid_argument(("Grid column id empty or taken: " + spec.id).toStdString());
    const auto band = std::find_if(m_bands.cbegin(), m_bands.cend(),
                                   [&spec](const GridBand& candidate) { return candidate.id == spec.bandId; });
    if (band == m_bands.cend())
        throw std::invalid_argument(("Grid column " + spec.id + " names an unknown band").toStdString());
    GridColumn column = spec;
    // The band decides: a column in a fixed band can be neither moved nor hidden, whatever its
    // specification says.
    if (band->fixed) {
        column.movable = false;
        column.hideable = false;
    }
    m_model->addColumn(column);
    const int logical = m_model->columnCountTotal() - 1;
    // The header has one minimum for all its sections, so it is lowered to the smallest one a
    // column asks for. A header minimum of 30 and a column minimum of 16 give 16; each column's
    // own minimum is applied separately wherever the grid sets a width.
    m_view->header()->setMinimumSectionSize(qMin(m_view->header()->minimumSectionSize(), column.minWidth));
    m_view->header()->resizeSection(logical, qMax(column.width, column.minWidth));
    // A fixed column stays in front of every movable one.
    if (!column.movable) {
        // The number of fixed columns added earlier is the new one's position: after two of them
        // it goes to position 2.
        int inFront = 0;
        for (int i = 0; i < logical; ++i)
            inFront += m_model->column(i).movable ? 0 : 1;
        // Without the flag the sectionMoved handler would see a fixed column moving and put it
        // back.
        m_fixingOrder = true;
        m_view->header()->moveSection(m_view->header()->visualIndex(logical), inFront);
        m_fixingOrder = false;
    }
    m_frozen->columnAdded(logical, band->fixed);
}

int Grid::frozenWidth() const
{
    return m_frozen->width();
}

void Grid::setRootDecorated(bool decorated)
{
    m_view->setRootIsDecorated(decorated);
    m_frozen->view()->setRootIsDecorated(decorated);
}

bool Grid::hasColumn(const QString& columnId) const
{
    return m_model->logicalIndex(columnId) >= 0;
}

// For callers that need an existing column: an unknown id throws here, where the model's
// logicalIndex answers with a negative number.
int Grid::logicalOf(const QString& columnId) const
{
    const int logical = m_model->logicalIndex(columnId);
    if (logical < 0)
        throw std::invalid_argument(("No grid column " + columnId).toStdString());
    return logical;
}

const GridColumn& Grid::column(const QString& columnId) const
{
    return m_model->column(logicalOf(columnId));
}

// The ids in the order the columns were added, hidden ones included; the order on screen comes
// from visibleColumnIds.
QStringList Grid::columnIds() const
{
    QStringList ids;
    for (int i = 0; i < m_model->columnCountTotal(); ++i)
        ids << m_model->columnId(i);
    return ids;
}

QStringList Grid::visibleColumnIds() const
{
    QStringList ids;
    const QHeaderView* header = m_view->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            ids << m_model->columnId(logical);
    }
    return ids;
}

// Gives -1 for a hidden column and for an unknown one. The position counts hidden columns standing
// in front.
int Grid::visualIndex(const QString& columnId) const
{
    const int logical = m_model->logicalIndex(columnId);
    if (logical < 0 || m_view->header()->isSectionHidden(logical))
        return -1;
    return m_view->header()->visualIndex(logical);
}

void Grid::moveColumn(const QString& columnId, int visualIndex)
{
    const int logical = logicalOf(columnId);
    m_view->header()->moveSection(m_view->header()->visualIndex(logical), visualIndex);
}

// The fixed band's columns cannot move, and no column can move in front of them.
void Grid::keepFixedColumnsInFront(int logical, int oldVisual, int newVisual)
{
    // Set while the grid itself moves sections, including the undoing move below, which reports
    // sectionMoved again.
    if (m_fixingOrder)
        return;
    int fixedCount = 0;
    for (int i = 0; i < m_model->columnCountTotal(); ++i)
        fixedCount += m_model->column(i).movable ? 0 : 1;
    // With two fixed columns at positions 0 and 1, a movable column may land on position 2 or
    // later; a drop on position 1 is undone.
    if (m_model->column(logical).movable && newVisual >= fixedCount)
        return;
    m_fixingOrder = true;
    // The section already stands at newVisual, so moving it back to oldVisual restores the former
    // order.
    m_view->header()->moveSection(newVisual, oldVisual);
    m_fixingOrder = false;
}

bool Grid::isColumnVisible(const QString& columnId) const
{
    return !m_view->header()->isSectionHidden(logicalOf(columnId));
}

void Grid::setColumnVisible(const QString& columnId, bool visible)
{
    const int logical = logicalOf(columnId);
    // Only hiding is refused; a request to show the column goes through.
    if (!visible && !m_model->column(logical).hideable)
        return;
    m_view->header()->setSectionHidden(logical, !visible);
    m_bandBar->update();
}

int Grid::columnWidth(const QString& columnId) const
{
    return m_view->header()->sectionSize(logicalOf(columnId));
}

void Grid::setColumnWidth(const QString& columnId, int width)
{
    const int logical = logicalOf(columnId);
    // A width below the column's minimum is raised to it, since the header's shared minimum may be
    // lower.
    m_view->header()->resizeSection(logical, qMax(width, m_model->column(logical).minWidth));
}

void Grid::setColumnEditable(const QString& columnId, bool editable)
{
    m_model->column(logicalOf(columnId)).editable = editable;
    m_view->viewport()->update();
}

void Grid::setColumnImmediateEditor(const QString& columnId, bool immediate)
{
    m_model->column(logicalOf(columnId)).immediateEditor = immediate;
}

void Grid::setColumnItems(const QString& columnId, const QStringList& items, const QList<QIcon>& images)
{
    GridColumn& column = m_model->column(logicalOf(columnId));
    column.items = items;
    column.itemImages = images;
}

void Grid::setColumnRange(const QString& columnId, int minimum, int maximum)
{
    GridColumn& column = m_model->column(logicalOf(columnId));
    column.minimum = minimum;
    column.maximum = maximum;
}

// ---------------------------------------------------------------- rows

GridRow* Grid::addGroupRow(GridRow* parent)
{
    return m_model->addRow(parent, true);
}

GridRow* Grid::addRow(GridRow* parent)
{
    return m_model->addRow(parent, false);
}

// Runs fill between the model's beginFill and endFill, so the rows it adds count as one change. An
// open editor is closed first, while the rows are still as it found them.
void Grid::fillRows(const std::function<void()>& fill)
{
    closeOpenEditor();
    // The destructor calls endFill even when fill throws, so the model does not stay in its
    // filling state.
    struct Bracket
    {
        GridModel* model;
        ~Bracket() { model->endFill(); }
    } bracket{m_model};
    m_model->beginFill();
    fill();
}

void Grid::removeRow(GridRow* row)
{
    // The editor may belong to the row being removed or to one below it, so it is closed while
    // that row still exists.
    if (isEditing())
        closeOpenEditor();
    m_model->removeRow(row);
}

void Grid::clearRows()
{
    closeOpenEditor();
    m_model->clearRows();
}

QList<GridRow*> Grid::topLevelRows() const
{
    return m_model->root()->childRows();
}

QList<GridRow*> Grid::allRows() const
{
    QList<GridRow*> rows;
    collectRows(m_model->root(), rows);
    return rows;
}

// Searches all levels below parent, or the whole grid when parent is null, and returns the first
// match in grid order. The cell must equal text exactly; without a match the result is null.
GridRow* Grid::findRow(const QString& columnId, const QString& text, GridRow* parent) const
{
    QList<GridRow*> rows;
    collectRows(parent ? parent : m_model->root(), rows);
    for (GridRow* row : rows)
        if (row->cell(columnId) == text)
            return row;
    return nullptr;
}

void Grid::expandAll()
{
    m_view->expandAll();
    // Without fixed columns the overlay never shows: laying out its rows
    // would cost as much as the main view's.
    if (m_frozen->width() > 0)
        m_frozen->view()->expandAll();
}

// ---------------------------------------------------------------- focus and selection

GridRow* Grid::focusedRow() const
{
    return m_model->rowOf(m_view->currentIndex());
}

QString Grid::focusedColumn() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_model->columnId(current.column()) : QString();
}

void Grid::setFocusedCell(GridRow* row, const QString& columnId)
{
    if (!row)
        return;
    // An empty id keeps the current column. With no current cell that column is -1, and the
    // header's first section is used instead.
    int logical = columnId.isEmpty() ? m_view->currentIndex().column() : logicalOf(columnId);
    if (logical < 0)
        logical = m_view->header()->logicalIndex(0);
    const QModelIndex index = m_model->indexOf(row, logical);
    // Makes the cell current and its row the only selected one, also when several rows were
    // selected before.
    m_view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

void Grid::setFocusedColumn(const QString& columnId)
{
    const int logical = logicalOf(columnId);
    const QModelIndex current = m_view->currentIndex();
    // NoUpdate moves the current cell without touching the selection, so a right click on a header
    // keeps the selected rows. With no current cell nothing happens.
    if (current.isValid())
        m_view->selectionModel()->setCurrentIndex(current.siblingAtColumn(logical), QItemSelectionModel::NoUpdate);
}

bool Grid::isMultiSelect() const
{
    return m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void Grid::setMultiSelect(bool multiSelect)
{
    const auto mode = multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    m_view->setSelectionMode(mode);
    m_frozen->view()->setSelectionMode(mode);
}

QList<GridRow*> Grid::selectedRows() const
{
    QList<GridRow*> selected;
    // Goes through the rows instead of asking for the selection's own list, which need not follow
    // the grid. moveRows and dropTarget therefore get the rows in grid order.
    for (GridRow* row : allRows())
        if (m_view->selectionModel()->isRowSelected(row->indexInParent(), m_model->indexOf(row->parentRow())))
            selected.append(row);
    return selected;
}

void Grid::selectRow(GridRow* row, bool selected)
{
    if (!row)
        return;
    const auto flags = (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                       | QItemSelectionModel::Rows;
    // Adds the row to the selection or takes it out; other rows and the current cell stay as they
    // are.
    m_view->selectionModel()->select(m_model->indexOf(row), flags);
}

void Grid::clearSelection()
{
    m_view->selectionModel()->clearSelection();
}

// ---------------------------------------------------------------- editing

bool Grid::mayEdit(GridRow* row, const QString& columnId) const
{
    const int logical = m_model->logicalIndex(columnId);
    if (!row || logical < 0 || !isEnabled() || !m_model->column(logical).editable)
        return false;
    // Asked last, so a guard gets an existing row and a known column. Without a guard the checks
    // above are enough.
    return !m_editGuard || m_editGuard(row, columnId);
}

// True means that an editor is open on the row, including one that was open on this cell already.
// Check columns have none; toggleCheck changes them.
bool Grid::openEditor(GridRow* row, const QString& columnId)
{
    if (!mayEdit(row, columnId) || column(columnId).kind == GridColumnKind::Check)
        return false;
    const int logical = logicalOf(columnId);
    // Fixed columns are seen (and so edited) in the overlay view.
    GridView* target = m_model->column(logical).movable ? m_view : m_frozen->view();
    // Leaves an editor already open on this cell alone, so what was typed in it is not lost.
    if (target->openEditorRow() == row && target->openEditorColumn() == logical)
        return true;
    // At most one editor is open across the two views, so the other is closed before the focus
    // moves.
    closeOpenEditor();
    setFocusedCell(row, columnId);
    target->edit(m_model->indexOf(row, logical));
    // edit() can decline to open an editor, so the answer is read back from the view.
    return target->openEditorRow() == row;
}

// Either view can hold the editor, because fixed columns are edited in the overlay. Null means
// that nothing is being edited.
GridView* Grid::editingView() const
{
    for (GridView* candidate : {m_view, m_frozen->view()})
        if (candidate->openEditor())
            return candidate;
    return nullptr;
}

void Grid::closeOpenEditor()
{
    if (GridView* editing = editingView())
        editing->closeOpen();
}

bool Grid::isEditing() const
{
    return editingView() != nullptr;
}

QWidget* Grid::openEditorWidget() const
{
    GridView* editing = editingView();
    return editing ? editing->openEditor() : nullptr;
}

// The signal is passed as a member pointer, so edits and check toggles share one path. Handlers
// answer by writing into change, which belongs to the caller: they must be connected directly and
// must not keep the pointer.
bool Grid::offerChange(GridCellChange& change, void (Grid::*signal)(GridCellChange*))
{
    emit(this->*signal)(&change);
    return change.accepted;
}

// The way in for values coming from the user: check the right to edit, offer the change, record or
// clear the problem, then store the value and report it. False means that the cell kept its old
// value.
bool Grid::applyUserValue(GridRow* row, const QString& columnId, const QString& value,
                          void (Grid::*signal)(GridCellChange*))
{
    if (!mayEdit(row, columnId))
        return false;
    // Accepted starts as true, so a change nobody objects to goes through.
    GridCellChange change{row, columnId, row->cell(columnId), value, true, QString()};
    if (change.oldValue == change.newValue) {
        // Going back to the stored value clears an earlier problem without asking the handlers,
        // and cellChanged is not emitted.
        row->setProblem(columnId, QString());
        return true;
    }
    const bool accepted = offerChange(change, signal);
    // A refusal leaves the cell's value alone and attaches the handler's explanation to it.
    row->setProblem(columnId, accepted ? QString() : change.problem);
    if (!accepted)
        return false;
    // Stores the value from change, not the parameter, so a replacement written by a handler is
    // what counts.
    row->setCell(columnId, change.newValue);
    emit cellChanged(row, columnId);
    return true;
}

bool Grid::toggleCheck(GridRow* row, const QString& columnId)
{
    if (!row || row->isGroup() || column(columnId).kind != GridColumnKind::Check)
        return false;
    const QString value = row->cell(columnId);
    if (value.isEmpty())   // not applicable
        return false;
    const GridColumn& check = column(columnId);
    // Only the unchecked text flips to checked; another value, such as a partial one, becomes
    // unchecked.
    const QString flipped = value == check.uncheckedText ? check.checkedText : check.uncheckedText;
    return applyUserValue(row, columnId, flipped, &Grid::checkToggling);
}

bool Grid::clearCell(GridRow* row, const QString& columnId)
{
    if (!row || row->isGroup() || !hasColumn(columnId))
        return false;
    const GridColumn& target = column(columnId);
    // In a check column an empty cell means "not applicable", so deleting must not produce one.
    if (!target.clearsOnDelete || target.kind == GridColumnKind::Check)
        return false;
    // Clearing is offered as an ordinary edit to an empty value, so handlers can refuse it.
    return applyUserValue(row, columnId, QString(), &Grid::cellEditing);
}

// ---------------------------------------------------------------- group rows

void Grid::updateGroupColumn(const QString& columnId, const QString& partialText)
{
    const GridColumn& check = column(columnId);
    for (GridRow* group : allRows()) {
        if (!group->isGroup())
            continue;
        const QList<GridRow*> members = group->childRows();
        const auto checked = std::count_if(members.cbegin(), members.cend(), [&](const GridRow* member) {
            return member->cell(columnId) == check.checkedText;
        });
        QString value = check.uncheckedText;
        // Tested only when something is checked, so a group without members shows as unchecked
        // instead of matching 0 of 0.
        if (checked > 0)
            value = checked == members.size() ? check.checkedText : partialText;
        group->setCell(columnId, value);
    }
}

// ---------------------------------------------------------------- row order

void Grid::moveRows(const QList<GridRow*>& rows, GridRow* before, GridRow* group)
{
    QList<GridRow*> moving;
    for (GridRow* row : allRows())   // grid order
        if (rows.contains(row) && row->parentRow() == group && !row->isGroup())
            moving.append(row);
    if (moving.isEmpty())
        return;
    // Dropping onto one of the moved rows means: before the next row that stays.
    while (before && moving.contains(before)) {
        const QList<GridRow*>& siblings = group ? group->childRows() : topLevelRows();
        const int next = before->indexInParent() + 1;
        // Steps on to the next sibling, or to null for the end. For the rows A, B, C and D,
        // dropping B and C onto B makes D the target.
        before = next < siblings.size() ? siblings.at(next) : nullptr;
    }
    closeOpenEditor();
    for (GridRow* row : moving) {
        // Read again for each row, because the move before it may have shifted the target. Placing
        // each one directly in front of the same target keeps their order.
        const int position = before ? before->indexInParent()
                                    : int((group ? group->childRows() : topLevelRows()).size());
        m_model->moveRow(row, group, position);
        selectRow(row, false);
    }
    // Emitted once for the whole move, when the rows are in place and no longer selected.
    emit rowsMoved(moving);
}

// Sorts the children of group, or the top-level rows when it is null. The comparison must be a
// strict ordering; rows it finds equal keep their present order.
void Grid::sortRows(GridRow* group, const std::function<bool(const GridRow*, const GridRow*)>& less)
{
    const QList<GridRow*> before = group ? group->childRows() : topLevelRows();
    QList<GridRow*> sorted = before;
    std::stable_sort(sorted.begin(), sorted.end(), less);
    // The sorting was done on a copy, so when the order is already right no editor is closed and
    // no signal is sent.
    if (sorted == before)
        return;
    closeOpenEditor();
    // After one pass the rows stand as sorted. From C, A, B, moving A gives C, B, A, moving B
    // gives C, A, B, and moving C gives A, B, C.
    for (GridRow* row : sorted)   // each to the end, in the new order
        m_model->moveRow(row, group, int(before.size()));
    emit rowsMoved(sorted);
}

void Grid::setRowDragEnabled(bool enabled)
{
    m_rowDrag = enabled;
    // Both views are set, because a drag can start or end over the fixed columns too. The viewport
    // is the widget that receives the drop events.
    for (GridView* view : {m_view, m_frozen->view()}) {
        view->setDragEnabled(enabled);
        view->setAcceptDrops(enabled);
        view->viewport()->setAcceptDrops(enabled);
    }
}

// Rows move within the group of the first selected row: onto a member of
// that group (inserted before it) or below the last row (appended). Group
// rows never move: features find a group by its position.
GridRow* Grid::dropTarget(const QPoint& viewportPos, GridRow*& group, bool& accept) const
{
    // The result counts only when accept is true: a null row then means the end of the group. On a
    // refusal the returned row may still be set.
    accept = false;
    const QList<GridRow*> selected = selectedRows();
    if (selected.isEmpty() || selected.first()->isGroup() || !m_view->viewport()->rect().contains(viewportPos))
        return nullptr;
    group = selected.first()->parentRow();
    GridRow* target = m_model->rowOf(m_view->indexAt(viewportPos));
    // No row under the pointer, but inside the viewport: the free area below the rows.
    if (!target) {
        accept = true;
        return nullptr;
    }
    accept = !target->isGroup() && target->parentRow() == group;
    return target;
}

bool Grid::acceptsDropAt(const QPoint& viewportPos) const
{
    GridRow* group = nullptr;
    bool accept = false;
    // Uses the same test as the drop itself, so what is shown as allowed during a drag is what a
    // drop would do.
    dropTarget(viewportPos, group, accept);
    return accept;
}

bool Grid::dropSelectedRowsAt(const QPoint& viewportPos)
{
    GridRow* group = nullptr;
    bool accept = false;
    GridRow* before = dropTarget(viewportPos, group, accept);
    if (!accept)
        return false;
    // Selected rows outside the first one's group are passed along too; moveRows leaves them where
    // they are.
    moveRows(selectedRows(), before, group);
    return true;
}

// ---------------------------------------------------------------- column tools

void Grid::bestFitColumn(const QString& columnId)
{
    const int logical = logicalOf(columnId);
    m_view->resizeColumnToContents(logical);
    // Fitting to the contents knows only the header's shared minimum, so the column's own one is
    // applied afterwards.
    if (m_view->header()->sectionSize(logical) < m_model->column(logical).minWidth)
        m_view->header()->resizeSection(logical, m_model->column(logical).minWidth);
}

void Grid::bestFitAllColumns()
{
    for (const QString& id : visibleColumnIds())
        bestFitColumn(id);
}

// Spreads the viewport's width over the visible columns. With widths of 100, 100 and 200, a
// viewport of 200 and a minimum of 60 for the first, its share of 50 is too small, so it gets 60.
// The other two share 140 as 46 and 94.
void Grid::autoWidth()
{
    const QStringList ids = visibleColumnIds();
    const int available = m_view->viewport()->width();
    if (ids.isEmpty() || available <= 0)
        return;
    // Shares in proportion to the present widths; a column whose share falls
    // below its minimum keeps the minimum and leaves the rest to the others.
    const auto minimumOf = [this](const QString& id) {
        return qMax(m_view->header()->minimumSectionSize(), m_model->column(logicalOf(id)).minWidth);
    };
    QStringList free = ids;
    int room = available;
    bool changed = true;
    // Each column fixed at its minimum changes the room and the total for the rest, so the shares
    // are worked out anew until none falls short. When the minimums together exceed the viewport,
    // every column ends at its minimum.
    while (changed && !free.isEmpty()) {
        changed = false;
        int total = 0;
        for (const QString& id : free)
            total += qMax(1, columnWidth(id));
        for (int i = 0; i < free.size() && !changed; ++i) {
            const QString id = free.at(i);
            // The 64-bit product cannot overflow as an int might, and counting a width as at least
            // 1 keeps total above zero.
            if (qint64(qMax(1, columnWidth(id))) * room / total < minimumOf(id)) {
                setColumnWidth(id, minimumOf(id));
                room -= columnWidth(id);
                free.removeAt(i);
                changed = true;
            }
        }
    }
    int total = 0;
    for (const QString& id : free)
        total += qMax(1, columnWidth(id));
    int used = 0;
    for (int i = 0; i < free.size(); ++i) {
        const bool last = i == free.size() - 1;
        // The last column takes what is left, so the pixels lost in rounding down leave no gap.
        const int width = last ? room - used : int(qint64(qMax(1, columnWidth(free.at(i)))) * room / total);
        setColumnWidth(free.at(i), width);
        // Adds the width the header really applied, which may differ from the one asked for.
        used += columnWidth(free.at(i));
    }
}

// ---------------------------------------------------------------- header menu

void Grid::showHeaderMenu(QHeaderView* header, const QPoint& headerPos)
{
    const int logical = header->logicalIndexAt(headerPos);
    // The click was beyond the last column.
    if (logical < 0)
        return;
    const QString id = m_model->columnId(logical);
    // The column becomes the focused one before the signal, so handlers and menu commands can work
    // on focusedColumn() when a cell is current.
    setFocusedColumn(id);
    const QPoint global = header->mapToGlobal(headerPos);
    // Emitted before the menu opens, so a handler can still adjust its entries for this column.
    emit headerMenuRequested(id, global);
    if (m_headerMenu)
        m_headerMenu->popup(global);
}

// ---------------------------------------------------------------- layout

void Grid::saveLayout(const QString& section) const
{
    QStringList entries;
    const QHeaderView* header = m_view->header();
    // Written in visual order, hidden columns included: the order of the entries is the stored
    // column order.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        entries << storedText({m_model->columnId(logical), header->sectionSize(logical),
                               !header->isSectionHidden(logical)});
    }
    SettingsStore store;
    store.writeStringList(section, LayoutValue, entries);
}

// Builds a complete column order from a stored one. Unknown and repeated ids are dropped, and
// columns missing from the stored list are fitted in, so a layout saved with fewer columns still
// loads.
QStringList Grid::orderedWithNewColumns(const QStringList& stored) const
{
    QStringList order;
    for (const QString& id : stored)
        if (hasColumn(id) && !order.contains(id))
            order << id;
    const QStringList design = columnIds();
    for (int i = 0; i < design.size(); ++i) {
        if (order.contains(design.at(i)))
            continue;
        // Goes behind the nearest column added before it that has a place, or to the front when
        // there is none. With A, B, C added and C, A stored, B follows A: C, A, B.
        int at = 0;
        for (int before = i - 1; before >= 0; --before)
            if (order.contains(design.at(before))) {
                at = order.indexOf(design.at(before)) + 1;
                break;
            }
        order.insert(at, design.at(i));
    }
    // The fixed columns lead whatever the stored order says.
    std::stable_partition(order.begin(), order.end(), [this](const QString& id) { return !column(id).movable; });
    return order;
}

void Grid::loadLayout(const QString& section)
{
    SettingsStore store;
    const QStringList entries = store.readStringList(section, LayoutValue);
    QList<StoredColumn> stored;
    QStringList storedIds;
    for (const QString& entry : entries) {
        StoredColumn column;
        // An unreadable entry or one for an unknown column is skipped; the others still count.
        if (parseStored(entry, column) && hasColumn(column.id)) {
            stored.append(column);
            storedIds << column.id;
        }
    }
    // Nothing usable was stored, so the columns keep the layout they were added with.
    if (stored.isEmpty())
        return;
    const QStringList order = orderedWithNewColumns(storedIds);
    QHeaderView* header = m_view->header();
    // The final order already has the fixed columns in front. The steps towards it may not, and
    // must not be undone one by one.
    m_fixingOrder = true;
    // Positions are filled from the left. Each section comes from its own place or from further
    // right, so the ones already placed stay put.
    for (int visual = 0; visual < order.size(); ++visual)
        header->moveSection(header->visualIndex(logicalOf(order.at(visual))), visual);
    m_fixingOrder = false;
    for (const StoredColumn& column : stored) {
        // Going through the setters applies the present minimum width and keeps a column visible
        // that may not be hidden. Columns without a stored entry keep their width and visibility.
        setColumnWidth(column.id, column.width);
        setColumnVisible(column.id, column.visible);
    }
    m_bandBar->update();
}
