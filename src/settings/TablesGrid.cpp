/*
 * Builds the grid that lists the project's objects below their group rows and keeps it in step
 * with the model, the tree and the options page. A row holds no pointer to its object; the name in
 * its cell is looked up in the database whenever the object is needed. Moving the focus selects
 * the object in the model, refills the options and moves the tree along, while an accepted edit is
 * written to the model at once. setupTablesGrid has to run before the other methods, since it
 * creates the grid and the click handler they use.
 */
#include "settings/TablesGrid.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/ProblemMark.h"
#include "settings/TableGridClick.h"
#include "settings/TableGridColumns.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLayout>
#include <QMenu>
#include <QPoint>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

using namespace TblGridIdx;

namespace {

// Groups are told apart by caption alone, compared exactly, so these texts must equal the captions
// given to AddTableGroupRow or the editing rules stop matching.
const QString Reports = QStringLiteral("Reports");
const QString CustomFiles = QStringLiteral("Custom Files");
const QString CustomViews = QStringLiteral("Custom Views");

// Gives the text of one check cell. A Gated option shows as on only where the caller says the row
// is editable, a False option never shows as on for a report, and a Same option shows the stored
// value. A stored true that is Gated on a row that is not editable therefore reads as off, while
// the model keeps its value.
QString checkText(const TableGridColumns::CheckOption& option, const _KWDTable& table, bool editable,
                  bool isReport)
{
    const bool value = (table.*option.get)();
    switch (option.reportFill) {
    case TableGridColumns::ReportFill::Gated:
        return TrueFalseText(value && editable);
    case TableGridColumns::ReportFill::False:
        return TrueFalseText(value && !isReport);
    case TableGridColumns::ReportFill::Same:
        break;
    }
    return TrueFalseText(value);
}

bool isReport(const _KWDTable& table)
{
    return table.Get_TableType() == QLatin1String("REPORT");
}

// A grid handler's failure ends that handler with the standard error box.
template <typename Work>
void guarded(Work work)
{
    try {
        work();
    } catch (const std::exception& e) {
        Dialogs::ShowError(QString::fromUtf8(e.what()));
    }
}

// Compares without regard to case and returns the first match, or null when no row has the name.
GridRow* findByName(const QList<GridRow*>& rows, const QString& text)
{
    for (GridRow* row : rows)
        if (row->cell(TableNameColumn).compare(text, Qt::CaseInsensitive) == 0)
            return row;
    return nullptr;
}

// A null parent ends the loop before its first step, so callers can pass on a child that was not
// found.
QTreeWidgetItem* childByText(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return parent->child(i);
    return nullptr;
}

} // namespace

TablesGrid::TablesGrid() = default;
// Defined here, where TableGridClick is a complete type, as destroying m_click requires.
TablesGrid::~TablesGrid() = default;

void TablesGrid::setupTablesGrid(QWidget* tabTables)
{
    // The tab owns the grid as its Qt parent; the layout only places it.
    TableGrid = new Grid(tabTables);
    TableGrid->setObjectName(QStringLiteral("TableGrid"));
    if (tabTables && tabTables->layout())
        tabTables->layout()->addWidget(TableGrid);
    buildColumns();
    TableGrid->setRowDragEnabled(true);
    // The grid asks this guard whether a cell may be edited, so the rules stay in
    // mayEditTableCell.
    TableGrid->setEditGuard([this](GridRow* row, const QString& columnId) { return mayEditTableCell(row, columnId); });
    m_click = std::make_unique<TableGridClick>(*form());
    // Advice 29 needs to know whether any field takes part in Multi-Update;
    // the Table page may put its own test in place later.
    if (!TableGridHandlers.HasMultiUpdateField)
        TableGridHandlers.HasMultiUpdateField = [this](const _KWDTablePtr& table) { return anyMultiUpdateField(table); };
    // Connected only after m_click exists, because TableGridMouseUp uses it without a test.
    connectGridEvents();
    if (QAction* tablesButton = form()->barButton(QStringLiteral("dxBarBtnTables")))
        QObject::connect(tablesButton, &QAction::triggered, TableGrid, [this] {
            guarded([this] { dxBarBtnTablesClick(); });
        });
}

void TablesGrid::buildColumns()
{
    for (const TableGridColumns::Band& band : TableGridColumns::bands()) {
        GridBand gridBand;
        gridBand.id = band.id;
        gridBand.caption = band.caption;
        gridBand.fixed = band.id == QLatin1String("Table");
        TableGrid->addBand(gridBand);
    }
    for (const GridColumn& column : TableGridColumns::columns())
        TableGrid->addColumn(column);
    TableGrid->setBandsVisible(true);
    // The layout is named once all columns have been added, so that it has columns to apply to.
    TableGrid->setStoredLayout(QStringLiteral("Tables"));
    // The search mode column is never filled; it stays out of sight whatever
    // the stored layout says.
    TableGrid->setColumnVisible(TableSearchColumn, false);
}

void TablesGrid::connectGridEvents()
{
    // The grid is also the context object of these connections, so they end with it. Handlers
    // wrapped in guarded turn a standard exception into an error box instead of letting it escape
    // into Qt's event loop.
    QObject::connect(TableGrid, &Grid::focusedRowChanged, TableGrid,
                     [this](GridRow* current, GridRow*) { guarded([&] { TableGridChangeNode(current); }); });
    QObject::connect(TableGrid, &Grid::focusedColumnChanged, TableGrid,
                     [this](const QString& columnId) { TableGridChangeColumn(columnId); });
    QObject::connect(TableGrid, &Grid::cellEditing, TableGrid,
                     [this](GridCellChange* change) { guarded([&] { TableGridEditChange(change); }); });
    // A choice from a drop-down list takes the same path as typed text, so both get the same
    // checks and the same write to the model.
    QObject::connect(TableGrid, &Grid::closeUp, TableGrid,
                     [this](GridCellChange* change) { guarded([&] { TableGridEditChange(change); }); });
    QObject::connect(TableGrid, &Grid::editFinished, TableGrid,
                     [this](GridRow* row, const QString& columnId) { TableGridEdited(row, columnId); });
    QObject::connect(TableGrid, &Grid::cellDoubleClicked, TableGrid,
                     [this](GridRow* row, const QString& columnId) { TableGridDblClick(row, columnId); });
    QObject::connect(TableGrid, &Grid::buttonClicked, TableGrid,
                     [this](GridRow* row, const QString& columnId, int) { TableGridButtonClick(row, columnId); });
    QObject::connect(TableGrid, &Grid::cellClicked, TableGrid,
                     [this](GridRow* row, const QString& columnId, Qt::MouseButton button) {
                         guarded([&] { TableGridMouseUp(row, columnId, button); });
                     });
    QObject::connect(TableGrid, &Grid::headerMenuRequested, TableGrid,
                     [this](const QString& columnId, const QPoint& pos) { TableGridHeaderMenu(columnId, pos); });
    QObject::connect(TableGrid, &Grid::rowsMoved, TableGrid,
                     [this](const QList<GridRow*>&) { guarded([&] { TableGridRowsMoved(); }); });
}

// ---------------------------------------------------------------- rows

GridRow* TablesGrid::AddTableGroupRow(const QString& caption, const QIcon& image)
{
    GridRow* row = TableGrid->addGroupRow();
    row->setCell(TableNameColumn, caption);
    row->setImage(image);
    // The check cells start as off and get their real state from UpdateGroupRows once the group
    // has members. The Generate cell is left without a value here.
    for (const QString& columnId : TableGridColumns::checkColumns())
        if (columnId != TableGenerateColumn)
            row->setCell(columnId, QStringLiteral("False"));
    return row;
}

// Sets only the name and the image; FillTableRow supplies the other cells. The name must be the
// one the model knows, because TableOfRow finds the object by it.
GridRow* TablesGrid::AddTableRow(GridRow* group, const QString& name, const QIcon& image)
{
    GridRow* row = TableGrid->addRow(group);
    row->setCell(TableNameColumn, name);
    row->setImage(image);
    return row;
}

// Writes cells only and leaves the model alone. Editable decides how Gated options are shown; it
// does not lock the row.
void TablesGrid::FillTableRow(const _KWDTablePtr& Table, GridRow* Row, bool Editable)
{
    if (!Table || !Row)
        return;
    const bool report = isReport(*Table);
    Row->setCell(TableNameColumn, Table->Get_TableName());
    Row->setCell(TableCaptionColumn, Table->Get_TableCaption());
    Row->setCell(TableFilterColumn, Table->Get_TableFilter());
    if (TableGridHandlers.SortOrderText)
        Row->setCell(TableSortColumn, TableGridHandlers.SortOrderText(Table));
    // The detail count is left out here and filled by refreshRowFromModel.
    for (const TableGridColumns::CheckOption& option : TableGridColumns::checkOptions())
        if (option.columnId != TableDetailCountColumn)
            Row->setCell(option.columnId, checkText(option, *Table, Editable, report));
    // A report shows blank search texts and 0 fields per row, whatever the model holds for it.
    Row->setCell(TableQuickSearchDefColumn, report ? QString() : Table->Get_TableBasicSearchDefault());
    Row->setCell(TableQuickSearchTypeColumn,
                 report ? QString() : TableGridColumns::searchTypeText(Table->Get_BasicSearchType()));
    Row->setCell(TableExtSearchFldPerRowColumn,
                 report ? QStringLiteral("0") : QString::number(Table->Get_TableExtSearchFldPerRow()));
}

void TablesGrid::ClearTableRows()
{
    TableGrid->clearRows();
}

GridRow* TablesGrid::FindTableGroupRow(const QString& caption) const
{
    return findByName(TableGrid->topLevelRows(), caption);
}

// With a group only its members are searched. Without one the groups are tried from the top and
// the first match wins, so a caller that knows the group should pass it.
GridRow* TablesGrid::FindTableRow(const QString& name, GridRow* group) const
{
    if (group)
        return findByName(group->childRows(), name);
    for (GridRow* each : TableGrid->topLevelRows())
        if (GridRow* row = findByName(each->childRows(), name))
            return row;
    return nullptr;
}

// A group row answers with its own caption and a member row with its parent's, so callers need not
// know which kind they hold. Null gives an empty text.
QString TablesGrid::GroupCaptionOf(const GridRow* row)
{
    if (!row)
        return QString();
    const GridRow* group = row->parentRow() ? row->parentRow() : row;
    return group->cell(TableNameColumn);
}

// Null for a group row, without a loaded project, or when the database gives no object for the
// name. The name is passed as text here, while KeepOnlyDefault passes a number to walk the objects
// by position.
_KWDTablePtr TablesGrid::TableOfRow(const GridRow* row) const
{
    if (!row || !row->parentRow() || !ModelRoot)
        return nullptr;
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    const _KWDDatabasePtr database = project ? project->Get_Database() : nullptr;
    return database ? database->Get_Table(QVariant(row->cell(TableNameColumn))) : nullptr;
}

// True when some field of the object is marked for Multi-Update. Reading the
// fields may move the model's current field, so the selection is bracketed.
bool TablesGrid::anyMultiUpdateField(const _KWDTablePtr& Table)
{
    if (!Table)
        return false;
    BookmarkGuard bookmark(*form());
    const _KWDFieldsPtr fields = Table->Get_Fields();
    const int count = fields ? fields->Get_Count() : 0;
    // The model counts its fields from 1, and the search stops at the first marked one.
    for (int i = 1; i <= count; ++i) {
        const _KWDFieldPtr field = fields->Get_ItemByIndex(i);
        if (field && field->Get_FieldMultiUpdate())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- refresh

void TablesGrid::ShowTableGrid()
{
    // An empty grid means nothing is loaded to show, so the visible page stays as it is.
    if (!TableGrid || TableGrid->topLevelRows().isEmpty())
        return;
    TMainForm* window = form();
    window->pcMain->setCurrentWidget(window->tsGrids);
    {
        // The guard covers only this block. It has to end before focusCurrentTableRow asks for the
        // current object, which would otherwise still be subject to the lookups made in the loop.
        BookmarkGuard bookmark(*window);
        for (GridRow* group : TableGrid->topLevelRows())
            for (GridRow* member : group->childRows())
                if (const _KWDTablePtr table = TableOfRow(member))
                    refreshRowFromModel(table, member);
        // Comes after the loop because the state of a group depends on the cells of its members.
        UpdateGroupRows();
    }
    // Widths are fitted once all texts are in place.
    TableGrid->bestFitAllColumns();
    QTabWidget* pages = window->PageControl1;
    // The pages that describe a single object or its fields are hidden while the grid of all
    // objects is shown.
    for (QWidget* page : {window->TabUnsupFields, window->TabFields, window->TabTable, window->TabEvents})
        pages->setTabVisible(pages->indexOf(page), false);
    pages->setTabVisible(pages->indexOf(window->TabTables), true);
    pages->setCurrentWidget(window->TabTables);
    focusCurrentTableRow();
    window->pcMain->setCurrentWidget(window->tsGrids);
}

void TablesGrid::dxBarBtnTablesClick()
{
    ShowTableGrid();
}

// The refresh shows the options by the same kind rules as the row fill, so a
// report row never turns an option on that the fill showed off.
void TablesGrid::refreshRowFromModel(const _KWDTablePtr& table, GridRow* row)
{
    const bool report = isReport(*table);
    row->setCell(TableCaptionColumn, table->Get_TableCaption());
    row->setCell(TableFilterColumn, table->Get_TableFilter());
    if (TableGridHandlers.SortOrderText)
        row->setCell(TableSortColumn, TableGridHandlers.SortOrderText(table));
    // This loop includes the detail count that FillTableRow skips. Passing !report as the editable
    // flag makes Gated and False options behave alike: both show as off for a report.
    for (const TableGridColumns::CheckOption& option : TableGridColumns::checkOptions())
        row->setCell(option.columnId, checkText(option, *table, !report, report));
}

void TablesGrid::RefreshTableRow(GridRow* row)
{
    const _KWDTablePtr table = TableOfRow(row);
    if (!table)
        return;
    // The fill brings the name and the search cells up to date, and the refresh after it adds the
    // detail count. Group rows are not touched, so a caller that changes a check option has to
    // update them itself.
    FillTableRow(table, row, !isReport(*table));
    refreshRowFromModel(table, row);
}

// Clears the default flag of every other object and redraws the Default column to match. The flag
// of Table itself is not written here, so setting it is left to the caller. Names are compared
// exactly, case included.
void TablesGrid::KeepOnlyDefault(const _KWDTablePtr& Table)
{
    if (!Table || !ModelRoot)
        return;
    const QString name = Table->Get_TableName();
    const _KWDDatabasePtr database = ModelRoot->Get_Project()->Get_Database();
    const int count = database->Get_Tables()->Get_Count();
    for (int i = 1; i <= count; ++i) {
        const _KWDTablePtr each = database->Get_Table(QVariant(i));
        if (each && each->Get_TableName() != name)
            each->Set_TableDefault(false);
    }
    // Cells are set by name in all groups, since the default is unique across the project and not
    // within a group.
    for (GridRow* group : TableGrid->topLevelRows())
        for (GridRow* member : group->childRows())
            member->setCell(TableDefaultColumn, TrueFalseText(member->cell(TableNameColumn) == name));
}

void TablesGrid::focusCurrentTableRow()
{
    const _KWDTablePtr current = form()->GetCurrentTable();
    if (!current)
        return;
    const QString name = current->Get_TableName();
    GridRow* focused = TableGrid->focusedRow();
    // If the row already has the focus nothing moves, and the options page is not refilled either.
    if (focused && focused->cell(TableNameColumn) == name)
        return;
    if (GridRow* row = FindTableRow(name)) {
        // Blocked signals keep TableGridChangeNode from running and selecting the object again.
        // Its refill of the options page is lost with them, which is why ShowTableOptions is
        // called directly below.
        const QSignalBlocker quiet(TableGrid);
        TableGrid->clearSelection();
        TableGrid->setFocusedCell(row);
    }
    if (TableGridHandlers.ShowTableOptions)
        TableGridHandlers.ShowTableOptions();
}

// Goes through all the check columns; after a change in a single column UpdateGroupColumn is
// enough.
void TablesGrid::UpdateGroupRows()
{
    for (const QString& columnId : TableGridColumns::checkColumns())
        UpdateGroupColumn(columnId);
}

void TablesGrid::UpdateGroupColumn(const QString& columnId)
{
    TableGrid->updateGroupColumn(columnId, PartialCheckText);
}

// Makes the display order follow the rows after a move. Each group's existing numbers are sorted
// and dealt out again from top to bottom: rows that hold 5, 2 and 9 get 2, 5 and 9. A group keeps
// its own set of numbers, so the other groups do not shift.
void TablesGrid::RenumberTables()
{
    if (!form()->GetCurrentTable())
        return;
    BookmarkGuard bookmark(*form());
    for (GridRow* group : TableGrid->topLevelRows()) {
        QList<_KWDTablePtr> tables;
        QList<int> numbers;
        for (GridRow* member : group->childRows()) {
            if (const _KWDTablePtr table = TableOfRow(member)) {
                // Object and number are added together, which keeps both lists equally long when a
                // row has no object.
                tables << table;
                numbers << table->Get_DisplayOrder();
            }
        }
        std::sort(numbers.begin(), numbers.end());
        for (int i = 0; i < tables.size(); ++i)
            tables.at(i)->Set_DisplayOrder(numbers.at(i));
    }
}

// ---------------------------------------------------------------- focus and editing

// Which cells take typed text: never a group row but for the search mode,
// which a group row sets for all its members; the Caption of any object;
// the Filter except for reports and custom files; the Sort except for custom
// views and custom files; the search texts except for reports and custom files.
bool TablesGrid::mayEditTableCell(GridRow* row, const QString& columnId) const
{
    if (!row)
        return false;
    const QString group = GroupCaptionOf(row);
    const bool reportLike = group == Reports || group == CustomFiles;
    // Group rows are settled first, so the rules below deal with objects only.
    if (!row->parentRow())
        return columnId == TableSearchColumn && !reportLike;
    if (columnId == TableCaptionColumn)
        return true;
    if (columnId == TableFilterColumn)
        return !reportLike;
    if (columnId == TableSortColumn)
        return group != CustomViews && group != CustomFiles;
    // Check options are not typed text, so no editor opens in their cells.
    if (TableGridColumns::checkOption(columnId))
        return false;
    return !reportLike;
}

void TablesGrid::TableGridChangeColumn(const QString& columnId)
{
    // Several rows can be selected only while the name column has the focus.
    TableGrid->setMultiSelect(columnId == TableNameColumn);
}

void TablesGrid::TableGridChangeNode(GridRow* Node)
{
    if (!Node)
        return;
    // A group row has no object to select, so the current object stays, but the options page and
    // the tree still follow below.
    if (Node->parentRow() && ModelRoot) {
        const _KWDProjectPtr project = ModelRoot->Get_Project();
        const _KWDDatabasePtr database = project ? project->Get_Database() : nullptr;
        if (database) {
            // Has to come before ShowTableOptions, which fills the page from the current object.
            database->Get_Tables()->SelectTable(Node->cell(TableNameColumn));
            form()->UpdateStatusBar(false);
        }
    }
    if (TableGridHandlers.ShowTableOptions)
        TableGridHandlers.ShowTableOptions();
    treeFollowsRow(Node);
}

// The tree shows the row's node without running its own change handling.
void TablesGrid::treeFollowsRow(GridRow* row)
{
    QTreeWidget* tree = form()->TreeView1;
    QTreeWidgetItem* databaseNode = tree ? tree->topLevelItem(0) : nullptr;
    if (!databaseNode)
        return;
    QTreeWidgetItem* node = nullptr;
    if (!row->parentRow()) {
        node = childByText(databaseNode, row->cell(TableNameColumn));
    } else {
        // The tree's group is found by position and not by caption, so the tree must keep its
        // groups in the grid's order: a row in the third group looks below child 2. A position
        // without a node ends in no match and leaves the tree alone.
        const int groupPosition = TableGrid->topLevelRows().indexOf(row->parentRow());
        node = childByText(databaseNode->child(groupPosition), row->cell(TableNameColumn));
    }
    if (!node)
        return;
    // The tree and its selection model send separate signals, so both are silenced. The view then
    // does not hear of the new selection either and has to be repainted by hand.
    const QSignalBlocker quietTree(tree);
    const QSignalBlocker quietSelection(tree->selectionModel());
    tree->setCurrentItem(node);
    tree->viewport()->update();
}

void TablesGrid::TableGridEditChange(GridCellChange* change)
{
    // Handled first because the search mode may be set on a group row, for which TableOfRow finds
    // no object.
    if (change->columnId == TableSearchColumn) {
        TableSearchColumnCloseUp(change->row, change->newValue);
        return;
    }
    BookmarkGuard bookmark(*form());
    const _KWDTablePtr table = TableOfRow(change->row);
    if (!table)
        return;
    // Text that is not a whole number is refused with a reason for the user, and the model keeps
    // its old value.
    if (change->columnId == TableExtSearchFldPerRowColumn && !IsInteger(change->newValue)) {
        change->accepted = false;
        change->problem = ProblemMark::NotAWholeNumber(change->newValue);
        return;
    }
    writeTypedText(table, change->columnId, change->newValue);
}

// Stores the text in the property behind the column; a column without a branch, such as Sort,
// changes nothing. The caller must have checked the number for the last branch, since toInt turns
// text like "abc" into 0.
void TablesGrid::writeTypedText(const _KWDTablePtr& table, const QString& columnId, const QString& text)
{
    if (columnId == TableCaptionColumn)
        table->Set_TableCaption(text);
    else if (columnId == TableFilterColumn)
        table->Set_TableFilter(text);
    else if (columnId == TableQuickSearchDefColumn)
        table->Set_TableBasicSearchDefault(text);
    else if (columnId == TableQuickSearchTypeColumn)
        table->Set_BasicSearchType(TableGridColumns::searchTypeValue(text));
    else if (columnId == TableExtSearchFldPerRowColumn)
        table->Set_TableExtSearchFldPerRow(text.toInt());
}

void TablesGrid::TableGridEdited(GridRow* row, const QString& columnId)
{
    // The hint concerns only the quick search default, and it appears when editing has finished,
    // not at each change.
    if (columnId != TableQuickSearchDefColumn || !row)
        return;
    form()->ShowExpressionHint(row->cell(columnId), 43);
}

// The editors belong to cells that take text: a report's Filter and a
// custom view's Sort open nothing (a click explains why instead).
void TablesGrid::TableGridDblClick(GridRow* row, const QString& columnId)
{
    if (!row || !row->parentRow() || !mayEditTableCell(row, columnId))
        return;
    // The result goes into the focused row, the one the user asked from.
    const ShowEditedText intoFocusedRow = [this, columnId](const QString& text) {
        // The focused row is looked up when the text arrives, not when the editor opens, and
        // without one no cell changes.
        if (GridRow* focused = TableGrid->focusedRow())
            focused->setCell(columnId, text);
    };
    if (columnId == TableFilterColumn && TableGridHandlers.EditTableFilter)
        TableGridHandlers.EditTableFilter(intoFocusedRow);
    else if (columnId == TableSortColumn && TableGridHandlers.EditTableSort)
        TableGridHandlers.EditTableSort(intoFocusedRow);
}

void TablesGrid::TableGridButtonClick(GridRow* row, const QString& columnId)
{
    if (!row || !row->parentRow())
        return;
    // The caption editor is told no row, so it depends on the current object. The other buttons
    // act like a double-click and so obey the same editing rules.
    if (columnId == TableCaptionColumn && TableGridHandlers.EditTableCaption)
        TableGridHandlers.EditTableCaption();
    else
        TableGridDblClick(row, columnId);
}

// While a click works, the tree ignores moves to object and field nodes.
void TablesGrid::TableGridMouseUp(GridRow* row, const QString& columnId, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    TMainForm* window = form();
    const bool wasBusy = window->GridBusy;
    window->GridBusy = true;
    // Puts back the earlier value instead of false, so a click inside a busy operation does not
    // end its busy state. The guard also runs when CellClicked throws.
    const auto restore = qScopeGuard([window, wasBusy] { window->GridBusy = wasBusy; });
    m_click->CellClicked(row, columnId);
}

// The column menu is the Fields grid's; its tag tells it which grid it serves.
void TablesGrid::TableGridHeaderMenu(const QString& columnId, const QPoint& globalPos)
{
    QMenu* menu = form()->FieldGridPopupMenu;
    if (!menu)
        return;
    // Both properties must be set before the menu opens, because popup returns without waiting for
    // a choice.
    menu->setProperty("Tag", 2);
    menu->setProperty("Column", columnId);
    menu->popup(globalPos);
}

void TablesGrid::TableSearchColumnCloseUp(GridRow* row, const QString& Value)
{
    if (!row)
        return;
    // For an object row the mode goes to the current object, not to one looked up from the row, so
    // the focus must already have selected it.
    if (row->parentRow()) {
        if (const _KWDTablePtr table = form()->GetCurrentTable())
            table->Set_SearchMode(Value);
        return;
    }
    // The cells of the group and its members change first, even when there is no database to store
    // the mode in.
    row->setCell(TableSearchColumn, Value);
    for (GridRow* member : row->childRows())
        member->setCell(TableSearchColumn, Value);
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    if (!database)
        return;
    const _KWDTablesPtr tables = database->Get_Tables();
    const QString current = tables->Get_CurrentTableName();
    // Looking up the members can move the model's selection, so the object that was current is
    // selected again on every way out, exceptions included.
    const auto reselect = qScopeGuard([&] { tables->SelectTable(current); });
    for (GridRow* member : row->childRows())
        if (const _KWDTablePtr table = database->Get_Table(QVariant(member->cell(TableNameColumn))))
            table->Set_SearchMode(Value);
}

void TablesGrid::TableGridRowsMoved()
{
    // The new numbers are stored before the tree is asked to follow the order.
    RenumberTables();
    GridRow* focused = TableGrid->focusedRow();
    if (!focused)
        return;
    // Selects the focused object again and refills the options, as an ordinary change of focus
    // would.
    TableGridChangeNode(focused);
    if (!focused->parentRow())
        return;
    // Only the group of the focused row is reordered in the tree, and the check marks are
    // refreshed after its nodes have moved.
    if (TableGridHandlers.UpdateTreeViewOrder)
        TableGridHandlers.UpdateTreeViewOrder(GroupCaptionOf(focused));
    if (TableGridHandlers.RefreshTreeCheckMarks)
        TableGridHandlers.RefreshTreeCheckMarks(QString());
}
