/*
 * Shows the current table's fields in one grid for supported fields and a plain list for
 * unsupported ones, and writes edits back to the model. ShowFieldGrid fills the rows; grid signals
 * then lead to handlers that find the row's field again by name and set its properties. A row
 * change also moves the model's current field, the tree and the tag panels along. setupFieldsGrid
 * must run before the other grid methods, since it creates the grids and the click helper they use
 * without checks. Work done elsewhere is called through FieldGridHandlers, whose entries may be
 * empty and are tested first.
 */
#include "settings/FieldsGrid.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "kwd/DelimitedText.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/PaintingHeld.h"
#include "platform/CommaText.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/ProblemMark.h"
#include "platform/SettingsStore.h"
#include "settings/FieldGridClick.h"
#include "settings/FieldGridColumns.h"
#include "settings/FieldTypes.h"

#include <QAction>
#include <QCursor>
#include <QHash>
#include <QItemSelectionModel>
#include <QLayout>
#include <QMenu>
#include <QPoint>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <exception>

using namespace FGridIdx;

namespace {

// Edit tag that the Edit Tag column shows as an empty cell; the model keeps the text itself.
const QString NoEditTag = QStringLiteral("NO");
const QChar KeySeparator = QLatin1Char(',');
const QString FormattedText = QStringLiteral("FORMATTED TEXT");

QString sizeText(int size)
{
    return size == 0 ? QString() : QString::number(size);
}

// A grid handler's failure ends that handler with the standard error box.
template <typename Work>
void guarded(Work work)
{
    // Exceptions must not leave a slot called by Qt's event loop, so they stop here. What the work
    // did before it threw stays done, and only types derived from std::exception are caught.
    try {
        work();
    } catch (const std::exception& e) {
        Dialogs::ShowError(QString::fromUtf8(e.what()));
    }
}

// MySQL's YEAR, ENUM and SET columns cannot be keys of the generated pages.
bool isMySQLNonKeyType(int nativeType)
{
    return nativeType == 13 || nativeType == 247 || nativeType == 248;
}

// Field names match without regard to case, so "orderid" finds "OrderID". Gives the first match,
// or -1.
int keyIndex(const QStringList& keys, const QString& name)
{
    for (int i = 0; i < keys.size(); ++i)
        if (keys.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setEnabled(false);
    return action;
}

} // namespace

FieldsGrid::FieldsGrid() = default;
FieldsGrid::~FieldsGrid() = default;

// The order matters: LoadAutoUpdateValues fills a column's list, so the columns must exist by
// then, and the click helper must exist before the signals that use it are connected. The edit
// guard and the signal lambdas capture this object, so it must live as long as the grids can call
// them.
void FieldsGrid::setupFieldsGrid(QWidget* tabFields, QWidget* tabUnsupFields)
{
    FieldGrid = new Grid(tabFields);
    FieldGrid->setObjectName(QStringLiteral("FieldGrid"));
    if (tabFields && tabFields->layout())
        tabFields->layout()->addWidget(FieldGrid);
    buildColumns();
    FieldGrid->setRootDecorated(false);
    FieldGrid->setRowDragEnabled(true);
    FieldGrid->setEditGuard([this](GridRow* row, const QString& columnId) { return mayEditFieldCell(row, columnId); });
    buildUnsupportedGrid(tabUnsupFields);
    buildMultiSelectMenu();
    m_click = std::make_unique<FieldGridClick>(*form());
    connectGridEvents();
    fillObjectPageHandlers();
    LoadAutoUpdateValues();
}

void FieldsGrid::buildColumns()
{
    for (const FieldGridColumns::Band& band : FieldGridColumns::bands()) {
        GridBand gridBand;
        gridBand.id = band.id;
        gridBand.caption = band.caption;
        gridBand.fixed = band.id == QLatin1String("Field");
        FieldGrid->addBand(gridBand);
    }
    for (const GridColumn& column : FieldGridColumns::columns())
        FieldGrid->addColumn(column);
    FieldGrid->setBandsVisible(true);
    FieldGrid->setStoredLayout(QStringLiteral("Fields"));
}

void FieldsGrid::buildUnsupportedGrid(QWidget* tabUnsupFields)
{
    UnSupFieldGrid = new Grid(tabUnsupFields);
    UnSupFieldGrid->setObjectName(QStringLiteral("UnSupFieldGrid"));
    if (tabUnsupFields && tabUnsupFields->layout())
        tabUnsupFields->layout()->addWidget(UnSupFieldGrid);
    UnSupFieldGrid->addBand({QStringLiteral("Field"), QString(), false});
    const QList<std::pair<QString, QString>> columns = {
        {FieldNameColumn, QStringLiteral("Field Name")},
        {DataTypeColumn, QStringLiteral("Data Type")},
        {ChrMaxLenColumn, QStringLiteral("Size")}};
    for (const auto& [id, caption] : columns) {
        GridColumn column;
        column.id = id;
        column.caption = caption;
        column.bandId = QStringLiteral("Field");
        column.editable = false;
        column.width = 120;
        UnSupFieldGrid->addColumn(column);
    }
    UnSupFieldGrid->setRootDecorated(false);
}

// Without the menu no items are created. The popup handler can still use them unchecked, because
// it is connected only after they exist.
void FieldsGrid::buildMultiSelectMenu()
{
    QMenu* menu = form()->FieldGridMultiSelectPopupMenu;
    if (!menu)
        return;
    dxBarBtnSetFieldProp = addMenuItem(menu, "dxBarBtnSetFieldProp", QStringLiteral("Set field properties..."));
    dxBarBtnDeleteCustomFields = addMenuItem(menu, "dxBarBtnDeleteCustomFields", QStringLiteral("Delete Custom Field(s)"));
    dxBarBtnEditACustomField = addMenuItem(menu, "dxBarBtnEditACustomField", QStringLiteral("Edit Custom Field"));
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { guarded([this] { FieldGridMultiSelectPopupMenuPopup(); }); });
    // The handler is looked up when the item is clicked, not now, so FieldGridHandlers may be
    // filled after this runs; an empty one does nothing.
    const auto run = [](const std::function<void()>& handler) {
        if (handler)
            guarded(handler);
    };
    QObject::connect(dxBarBtnSetFieldProp, &QAction::triggered, menu,
                     [this, run] { run(FieldGridHandlers.SetFieldProperties); });
    QObject::connect(dxBarBtnDeleteCustomFields, &QAction::triggered, menu,
                     [this, run] { run(FieldGridHandlers.DeleteCustomFields); });
    QObject::connect(dxBarBtnEditACustomField, &QAction::triggered, menu,
                     [this, run] { run(FieldGridHandlers.EditCustomField); });
}

// The grid is the context object of each connection, so Qt drops them when the grid is destroyed.
// Handlers wrapped in guarded report a failure in an error box; the unwrapped ones let it through,
// except FieldGridButtonClick, which guards its own calls.
void FieldsGrid::connectGridEvents()
{
    Grid* grid = FieldGrid;
    QObject::connect(grid, &Grid::focusedRowChanged, grid,
                     [this](GridRow* current, GridRow*) { guarded([&] { FieldGridChangeNode(current); }); });
    QObject::connect(grid, &Grid::focusedColumnChanged, grid,
                     [this](const QString& columnId) { FieldGridChangeColumn(columnId); });
    QObject::connect(grid, &Grid::cellEditing, grid,
                     [this](GridCellChange* change) { guarded([&] { FieldGridEditChange(change); }); });
    QObject::connect(grid, &Grid::closeUp, grid,
                     [this](GridCellChange* change) { guarded([&] { FieldGridCloseUp(change); }); });
    QObject::connect(grid, &Grid::editFinished, grid,
                     [this](GridRow* row, const QString& columnId) { FieldGridEdited(row, columnId); });
    QObject::connect(grid, &Grid::buttonClicked, grid,
                     [this](GridRow* row, const QString& columnId, int) { FieldGridButtonClick(row, columnId); });
    QObject::connect(grid, &Grid::cellClicked, grid,
                     [this](GridRow* row, const QString& columnId, Qt::MouseButton button) {
                         guarded([&] { FieldGridMouseUp(row, columnId, button); });
                     });
    QObject::connect(grid, &Grid::headerMenuRequested, grid,
                     [this](const QString& columnId, const QPoint& pos) { FieldGridHeaderMenu(columnId, pos); });
    QObject::connect(grid, &Grid::headerClicked, grid,
                     [this](const QString& columnId) { guarded([&] { FieldGridColumnClick(columnId); }); });
    QObject::connect(grid, &Grid::rowDragStarted, grid, [this] { form()->GridBusy = true; });
    QObject::connect(grid, &Grid::rowDragFinished, grid, [this] { form()->GridBusy = false; });
    QObject::connect(grid, &Grid::rowsMoved, grid,
                     [this](const QList<GridRow*>&) { guarded([&] { FieldGridRowsMoved(); }); });
}

// The object tree reaches this grid only through these handlers.
void FieldsGrid::fillObjectPageHandlers()
{
    TMainForm* window = form();
    window->ObjectPageHandlers.ShowFieldGrid = [this](const QString& name, bool rebuild) { ShowFieldGrid(name, rebuild); };
    window->ObjectPageHandlers.FieldGridHasRows = [this] { return !FieldGrid->topLevelRows().isEmpty(); };
    window->ObjectPageHandlers.ClearFieldGridSelection = [this] { FieldGrid->clearSelection(); };
    window->ObjectPageHandlers.FocusFieldRow = [this](const QString& name) { return FocusFieldRow(name); };
    window->ObjectPageHandlers.FitFieldGridColumns = [this](bool allColumns) { fitColumns(allColumns); };
    window->ObjectPageHandlers.UnsupportedFieldCount = [this] { return int(UnSupFieldGrid->topLevelRows().size()); };
    window->GridColumnMenuHandlers.FieldGrid = [this] { return FieldGrid; };
    window->GridColumnMenuHandlers.SetAllFieldColumn = [this](bool on) { guarded([&] { SetAllInFocusedColumn(on); }); };
    window->GridColumnMenuHandlers.FocusedFieldColumnIsCheck = [this] { return FocusedFieldColumnTakesSetAll(); };
}

// Which cells open an editor: the operator lists only for fields that can be
// searched; the Edit Tag list only once the tag panels decide its choices.
bool FieldsGrid::mayEditFieldCell(GridRow* row, const QString& columnId) const
{
    if (!row)
        return false;
    if (columnId == TagColumn)
        return bool(FieldGridHandlers.TagColumnCloseUp);
    if (columnId == SrchOprColumn || columnId == SrchOpr2Column)
        return IsSearchableType(row->userData().toInt());
    return true;
}

// ---------------------------------------------------------------- rows

void FieldsGrid::ShowFieldGrid(const QString& TableName, bool Rebuild)
{
    const _KWDDatabasePtr database = ModelRoot ? ModelRoot->Get_Project()->Get_Database() : nullptr;
    if (!database)
        return;
    // Selecting comes first because everything below, and fieldOfRow later on, works with the
    // form's current table and not with TableName.
    database->Get_Tables()->SelectTable(TableName);
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table)
        return;
    // A rebuild empties both grids and adds rows; without it the existing rows are found by name
    // and refilled, so a field that has no row yet stays unseen until the next rebuild.
    if (Rebuild)
        ClearFieldRows();
    const _KWDFieldsPtr fields = table->Get_Fields();
    const int count = fields ? fields->Get_Count() : 0;
    {
        PaintingHeld held(FieldGrid);
        const bool mySQL = form()->IsMySQL();
        for (int i = 1; i <= count; ++i) {
            const _KWDFieldPtr field = fields->Get_ItemByIndex(i);
            if (!field)
                continue;
            const QString name = field->Get_FieldName();
            if (field->Get_FieldSupported()) {
                if (GridRow* row = Rebuild ? FieldGrid->addRow() : FindFieldRow(name))
                    fillFieldRow(row, table, field, mySQL);
            } else if (GridRow* row = Rebuild ? UnSupFieldGrid->addRow() : FindGridNode(UnSupFieldGrid, name, nullptr)) {
                fillUnsupportedRow(row, field);
            }
        }
    }
    // Only the list of unsupported fields is sorted by name; the main grid keeps the order in
    // which the collection gave the fields.
    if (Rebuild)
        UnSupFieldGrid->sortRows(nullptr, [](const GridRow* a, const GridRow* b) {
            return a->cell(FieldNameColumn).compare(b->cell(FieldNameColumn), Qt::CaseInsensitive) < 0;
        });
    // Runs the row change by hand so that current field, tree and panels match the refilled row,
    // even when the focus itself did not move.
    if (count > 0 && FieldGrid->focusedRow())
        FieldGridChangeNode(FieldGrid->focusedRow());
    else if (FieldGridHandlers.ShowFieldTags)
        FieldGridHandlers.ShowFieldTags();   // no field: the panels show none
    if (count == 0)
        form()->UpdateStatusBar(false);
}

// The plain image has to be set before fillCheckCells, which replaces it with the key image for a
// key field. On a refresh, a field that is no longer a key gets the plain image back this way.
void FieldsGrid::fillFieldRow(GridRow* row, const _KWDTablePtr& table, const _KWDFieldPtr& field, bool mySQL)
{
    const int type = field->Get_FieldDataType();
    // mayEditFieldCell reads this code to decide whether the operator cells open, so it must be
    // set on each fill.
    row->setUserData(type);
    row->setImage(ImageLists::mainImage(ImageLists::FieldImage));
    row->setCell(FieldNameColumn, field->Get_FieldName());
    row->setCell(DataTypeColumn, DataTypeDescription(type, true));
    row->setCell(ChrMaxLenColumn, sizeText(field->Get_FieldSize()));
    row->setCell(DisplayAsColumn, field->Get_FieldCaption());
    row->setCell(ExpressionColumn, table->Get_TableType() == QLatin1String("CUSTOMVIEW") ? field->Get_FieldExpression()
                                                                                      : field->Get_FieldSQL());
    row->setCell(TitleColumn, field->Get_FieldTitle());
    row->setCell(AutoUpdateValueColumn, field->Get_FieldAutoUpdateValue());
    row->setCell(DefaultValueColumn, field->Get_FieldDefaultValue());
    const QString editTag = field->Get_FieldEditTag();
    row->setCell(TagColumn, editTag == NoEditTag ? QString() : editTag);
    const QString viewTag = field->Get_FieldViewTag();
    row->setCell(ViewAsColumn, viewTag.isEmpty() ? FormattedText : viewTag);
    row->setCell(PageColumn, QString::number(field->Get_FieldPageNo()));
    fillCheckCells(row, field, mySQL);
    // For a type that cannot be searched, such as binary type 128, the four cells are blanked,
    // whatever the model still holds.
    const bool searchable = IsSearchableType(type);
    row->setCell(SrchOprColumn, searchable ? field->Get_FieldSearchOpr1() : QString());
    row->setCell(SrchOpr2Column, searchable ? field->Get_FieldSearchOpr2() : QString());
    row->setCell(SrchDefaultColumn, searchable ? field->Get_FieldSearchDefault1() : QString());
    row->setCell(SrchDefault2Column, searchable ? field->Get_FieldSearchDefault2() : QString());
    row->setCell(AggregateColumn, field->Get_FieldAggregate());
    row->setCell(WidthColumn, field->Get_FieldWidth());
}

// A check cell is empty where the option does not apply to the field.
void FieldsGrid::fillCheckCells(GridRow* row, const _KWDFieldPtr& field, bool mySQL)
{
    const int type = field->Get_FieldDataType();
    // A field already in the key shows True even if its type is not in KeyTypes.
    if (IsPrimaryKeyField(field)) {
        row->setCell(PrimaryKeyColumn, QStringLiteral("True"));
        row->setImage(ImageLists::mainImage(ImageLists::KeyFieldImage));
    } else {
        // Empty rather than "False" marks a field whose type does not suit a key: type 129 is in
        // KeyTypes, but with native type 247 on MySQL the cell stays empty.
        const bool keyType = KeyTypes.contains(type) && !(mySQL && isMySQLNonKeyType(field->Get_FieldNativeType()));
        row->setCell(PrimaryKeyColumn, keyType ? QStringLiteral("False") : QString());
    }
    for (const FieldGridColumns::CheckOption& option : FieldGridColumns::checkOptions()) {
        if (option.columnId == PrimaryKeyColumn)
            continue;
        // Edit shows an edit-only field's value; set-all leaves it alone.
        const bool applies = FieldGridColumns::applies(option.onClick, *field);
        row->setCell(option.columnId, applies ? TrueFalseText(((*field).*(option.get))()) : QString());
    }
}

void FieldsGrid::fillUnsupportedRow(GridRow* row, const _KWDFieldPtr& field)
{
    row->setImage(ImageLists::mainImage(ImageLists::FieldImage));
    row->setCell(FieldNameColumn, field->Get_FieldName());
    row->setCell(DataTypeColumn, DataTypeDescription(field->Get_FieldDataType(), true));
    row->setCell(ChrMaxLenColumn, sizeText(field->Get_FieldSize()));
}

void FieldsGrid::ClearFieldRows()
{
    FieldGrid->clearRows();
    UnSupFieldGrid->clearRows();
}

GridRow* FieldsGrid::FindFieldRow(const QString& fieldName) const
{
    return FindGridNode(FieldGrid, fieldName, nullptr);
}

// Gives false and changes nothing when no row has that name, which includes unsupported fields, as
// only the main grid is searched.
bool FieldsGrid::FocusFieldRow(const QString& fieldName)
{
    GridRow* row = FieldGrid->findRow(FieldNameColumn, fieldName);
    if (!row)
        return false;
    {
        // With the grid's signals blocked, moving the focus does not run the row change; the
        // direct call below then runs it exactly once, also when the row had the focus already.
        const QSignalBlocker quiet(FieldGrid);
        FieldGrid->setFocusedCell(row);
    }
    FieldGridChangeNode(row);
    return true;
}

void FieldsGrid::fitColumns(bool allColumns)
{
    if (!UnSupFieldGrid->topLevelRows().isEmpty())
        UnSupFieldGrid->bestFitAllColumns();
    if (allColumns)
        FieldGrid->bestFitAllColumns();
    FieldGrid->setFocusedColumn(FieldNameColumn);
}

// Looks the field up by name in the current table on each call, so the rows hold no field pointers
// that could go stale. Gives null for a null row, no table or no field list, so callers have to
// check the result.
_KWDFieldPtr FieldsGrid::fieldOfRow(const GridRow* row) const
{
    const _KWDTablePtr table = row ? form()->GetCurrentTable() : nullptr;
    const _KWDFieldsPtr fields = table ? table->Get_Fields() : nullptr;
    return fields ? fields->Get_Item(QVariant(row->cell(FieldNameColumn))) : nullptr;
}

// ---------------------------------------------------------------- focus

void FieldsGrid::FieldGridChangeNode(GridRow* Node)
{
    if (!Node)
        return;
    const QString name = Node->cell(FieldNameColumn);
    const _KWDTablePtr table = form()->GetCurrentTable();
    // The model's current field is set first, because the steps below ask the form for the current
    // field instead of reading the row.
    if (table)
        table->Get_Fields()->SetCurrentField(name);
    form()->UpdateStatusBar(false);
    LoadAutoUpdateValues();
    const _KWDFieldPtr field = form()->GetCurrentField();
    // The operator lists belong to the column, not to the row, so they have to be reloaded for
    // each field that gets the focus.
    if (field)
        LoadSearchOperators(field);
    if (table)
        treeFollowsField(table, name);
    // The tag panels come last: they show the field the grid and tree show.
    if (field && FieldGridHandlers.ShowFieldTags)
        FieldGridHandlers.ShowFieldTags();
}

// The tree shows the field's node without running its own change handling.
void FieldsGrid::treeFollowsField(const _KWDTablePtr& table, const QString& fieldName)
{
    QTreeWidget* tree = form()->TreeView1;
    // Both the tree and its selection model are silenced, since each sends its own change signals;
    // otherwise selecting the node would run the tree's change handling, which can lead back into
    // this grid.
    const QSignalBlocker quietTree(tree);
    const QSignalBlocker quietSelection(tree->selectionModel());
    if (QTreeWidgetItem* tableNode = form()->FindTableNode(table, false))
        FindTreeNode(tree, tableNode, fieldName, true);
    // The view learns of a new selection from the signals blocked here, so it has to be told to
    // repaint.
    tree->viewport()->update();
}

void FieldsGrid::FieldGridChangeColumn(const QString& columnId)
{
    // Selecting several rows works only from the name column, which is also where the right-click
    // menu for them opens.
    FieldGrid->setMultiSelect(columnId == FieldNameColumn);
    if (columnId == AutoUpdateValueColumn)
        LoadAutoUpdateValues();
}

// ---------------------------------------------------------------- clicks and menus

// Clicks on the unsupported fields' grid are never connected: it only lists.
void FieldsGrid::FieldGridMouseUp(GridRow* row, const QString& columnId, Qt::MouseButton button)
{
    if (!row)
        return;
    // The right button never reaches the check cells. The menu opens at the mouse position and
    // only over the name column.
    if (button == Qt::RightButton) {
        if (columnId == FieldNameColumn && form()->FieldGridMultiSelectPopupMenu)
            form()->FieldGridMultiSelectPopupMenu->popup(QCursor::pos());
        return;
    }
    if (button == Qt::LeftButton && FieldGridColumns::checkOption(columnId))
        m_click->CellClicked(row, columnId);
}

void FieldsGrid::FieldGridHeaderMenu(const QString& columnId, const QPoint& globalPos)
{
    QMenu* menu = form()->FieldGridPopupMenu;
    if (!menu)
        return;
    menu->setProperty("Tag", 1);
    menu->setProperty("Column", columnId);
    menu->popup(globalPos);
}

// The focused column wins over the one whose header was clicked; the menu property set by
// FieldGridHeaderMenu is the fallback, and the result is empty when neither is known.
QString FieldsGrid::menuColumn() const
{
    const QString focused = FieldGrid->focusedColumn();
    if (!focused.isEmpty())
        return focused;
    const QMenu* menu = form()->FieldGridPopupMenu;
    return menu ? menu->property("Column").toString() : QString();
}

bool FieldsGrid::FocusedFieldColumnTakesSetAll() const
{
    const FieldGridColumns::CheckOption* option = FieldGridColumns::checkOption(menuColumn());
    return option && option->setAll;
}

void FieldsGrid::SetAllInFocusedColumn(bool on)
{
    m_click->SetAll(menuColumn(), on);
}

// Works out the items anew at each opening, from the selection and from which handlers are filled.
// Editing needs exactly one row; the other two take one or more.
void FieldsGrid::FieldGridMultiSelectPopupMenuPopup()
{
    const QList<GridRow*> selected = FieldGrid->selectedRows();
    dxBarBtnSetFieldProp->setEnabled(!selected.isEmpty() && FieldGridHandlers.SetFieldProperties);
    dxBarBtnDeleteCustomFields->setEnabled(!selected.isEmpty() && FieldGridHandlers.DeleteCustomFields);
    dxBarBtnEditACustomField->setEnabled(selected.size() == 1 && FieldGridHandlers.EditCustomField);
    if (!form()->GetCurrentTable())
        return;
    // One field without SQL text turns off editing and deleting for the whole selection: with
    // three fields that have it and one that does not, only setting properties is left.
    for (const GridRow* row : selected) {
        const _KWDFieldPtr field = fieldOfRow(row);
        if (field && field->Get_FieldSQL().trimmed().isEmpty()) {
            dxBarBtnEditACustomField->setEnabled(false);
            dxBarBtnDeleteCustomFields->setEnabled(false);
            return;
        }
    }
}

// ---------------------------------------------------------------- editing

void FieldsGrid::FieldGridEditChange(GridCellChange* change)
{
    const _KWDFieldPtr field = fieldOfRow(change->row);
    if (!field)
        return;
    if (change->columnId == PageColumn) {
        // The spin editor hands over whole numbers only; anything else is
        // a number still being typed and leaves the model as it is.
        bool ok = false;
        // "12" becomes 12, while "", "-" and "1a" fail. A refused value never reaches the model,
        // and the problem text says why.
        const int page = change->newValue.toInt(&ok);
        if (!ok) {
            change->accepted = false;
            change->problem = ProblemMark::NotAWholeNumber(change->newValue);
            return;
        }
        field->Set_FieldPageNo(page);
        return;
    }
    writeTypedText(field, change->columnId, change->newValue);
}

// Takes the free-text columns only. Any other column falls through without a write: list columns
// are stored by FieldGridCloseUp, and Page is handled by the caller.
void FieldsGrid::writeTypedText(const _KWDFieldPtr& field, const QString& columnId, const QString& text)
{
    if (columnId == DisplayAsColumn)
        field->Set_FieldCaption(text);
    else if (columnId == TitleColumn)
        field->Set_FieldTitle(text);
    else if (columnId == DefaultValueColumn)
        field->Set_FieldDefaultValue(text);
    else if (columnId == SrchDefaultColumn)
        field->Set_FieldSearchDefault1(text);
    else if (columnId == SrchDefault2Column)
        field->Set_FieldSearchDefault2(text);
    else if (columnId == WidthColumn)
        field->Set_FieldWidth(text);
}

// List columns store a choice only when their list closes on it.
void FieldsGrid::FieldGridCloseUp(GridCellChange* change)
{
    const _KWDFieldPtr field = fieldOfRow(change->row);
    if (!field) {
        change->accepted = false;
        return;
    }
    const QString& value = change->newValue;
    const QString& columnId = change->columnId;
    if (columnId == SrchOprColumn) {
        field->Set_FieldSearchOpr1(value);
    } else if (columnId == SrchOpr2Column) {
        field->Set_FieldSearchOpr2(value);
    } else if (columnId == AutoUpdateValueColumn) {
        field->Set_FieldAutoUpdateValue(value);
    } else if (columnId == AggregateColumn) {
        // A text field (type 200) accepts COUNT or an empty choice and refuses SUM; a numeric
        // field such as type 3 accepts every choice. The comparison is case-sensitive.
        const bool countOnly = !NumericTypes.contains(field->Get_FieldDataType());
        change->accepted = !countOnly || value.isEmpty() || value == QLatin1String("COUNT");
        if (change->accepted)
            field->Set_FieldAggregate(value);
        else
            change->problem = QStringLiteral("Not stored: only COUNT applies to a field that is not numeric.");
    } else if (columnId == ViewAsColumn) {
        field->Set_FieldViewTag(value);
        // The cell is written before ShowTag runs, so the handler finds grid and model both
        // holding the new tag.
        change->row->setCell(columnId, value);
        if (FieldGridHandlers.ShowTag)
            FieldGridHandlers.ShowTag(value);
    } else if (columnId == TagColumn) {
        QString tag = value;
        // Starts as refused, so without a handler, or if the handler leaves it alone, the choice
        // is not accepted. The model is not written here.
        bool accept = false;
        if (FieldGridHandlers.TagColumnCloseUp)
            FieldGridHandlers.TagColumnCloseUp(tag, accept);
        change->accepted = accept;
    }
}

void FieldsGrid::FieldGridEdited(GridRow* row, const QString& columnId)
{
    if (!row)
        return;
    const QHash<QString, int> hints = {{DefaultValueColumn, 10}, {SrchDefaultColumn, 44}, {SrchDefault2Column, 45}};
    if (hints.contains(columnId))
        form()->ShowExpressionHint(row->cell(columnId), hints.value(columnId));
}

// The connection does not wrap this handler, so the editor calls are guarded here.
void FieldsGrid::FieldGridButtonClick(GridRow* row, const QString& columnId)
{
    if (!row || !FieldGridHandlers.ShowPropertyEditor)
        return;
    if (columnId == DisplayAsColumn)
        guarded([this] { FieldGridHandlers.ShowPropertyEditor(2); });
    else if (columnId == TitleColumn)
        guarded([this] { FieldGridHandlers.ShowPropertyEditor(3); });
}

// A field whose lists cannot be built keeps empty lists: its operators are
// then only what the model already holds.
void FieldsGrid::LoadSearchOperators(const _KWDFieldPtr& Field)
{
    // Stays empty if the lists cannot be built; the calls at the end still run then and clear the
    // lists of the field shown before.
    FieldGridColumns::SearchOperators operators;
    try {
        if (Field)
            operators = FieldGridColumns::searchOperators(*Field);
    } catch (const std::exception&) {
    }
    FieldGrid->setColumnItems(SrchOprColumn, operators.first);
    FieldGrid->setColumnItems(SrchOpr2Column, operators.second);
}

// Keeps the shown operators valid after the lists of a field change. OldOpr1 and OldOpr2 are tried
// first: an old value still offered is put back in the cell only, while a fallback to "=" is
// written to the model as well. If "=" is not offered either, cell and model stay as they are.
void FieldsGrid::CorrectSearchOperators(const _KWDFieldPtr& Field, const QString& OldOpr1, const QString& OldOpr2)
{
    if (!Field)
        return;
    LoadSearchOperators(Field);
    GridRow* row = FieldGrid->focusedRow();
    // The cells to correct are those of the focused row, so it must belong to this field.
    if (!row || row->cell(FieldNameColumn) != Field->Get_FieldName())
        return;
    const QString equals = QStringLiteral("=");
    const std::pair<QString, QString> kept[] = {{SrchOprColumn, OldOpr1}, {SrchOpr2Column, OldOpr2}};
    for (const auto& [columnId, old] : kept) {
        const QStringList& offered = FieldGrid->column(columnId).items;
        if (offered.contains(old)) {
            row->setCell(columnId, old);
        } else if (offered.contains(equals)) {
            row->setCell(columnId, equals);
            if (columnId == SrchOprColumn)
                Field->Set_FieldSearchOpr1(equals);
            else
                Field->Set_FieldSearchOpr2(equals);
        }
    }
}

// Rewrites the Edit Tag cells of all rows from the model, so that tags changed outside the grid
// become visible.
void FieldsGrid::RefreshEditTagCells()
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table)
        return;
    BookmarkGuard bookmark(*form());
    const _KWDFieldsPtr fields = table->Get_Fields();
    for (GridRow* row : FieldGrid->topLevelRows()) {
        if (const _KWDFieldPtr field = fields->Get_Item(QVariant(row->cell(FieldNameColumn)))) {
            const QString tag = field->Get_FieldEditTag();
            row->setCell(TagColumn, tag == NoEditTag ? QString() : tag);
        }
    }
}

// The setting is read again on each call, so a change to it shows the next time a row or this
// column gets the focus. The empty first entry lets the user clear the value: a setting of A,B
// offers blank, A and B.
void FieldsGrid::LoadAutoUpdateValues()
{
    const QString setting =
        SettingsStore().readString(QStringLiteral("Settings\\General"), QStringLiteral("AutoUpdateValues"));
    FieldGrid->setColumnItems(AutoUpdateValueColumn, QStringList{QString()} + CommaTextToList(setting));
}

// ---------------------------------------------------------------- order

void FieldsGrid::FieldGridColumnClick(const QString& columnId)
{
    // Only a click on the Page header sorts. Field order breaks ties: rows with page/order 2/1,
    // 1/5 and 1/3 end as 1/3, 1/5, 2/1 and are then numbered 1, 2, 3.
    if (columnId != PageColumn || !form()->GetCurrentTable())
        return;
    // Each field's order is read once, not once per comparison.
    QHash<const GridRow*, int> order;
    {
        BookmarkGuard bookmark(*form());
        for (const GridRow* row : FieldGrid->topLevelRows()) {
            const _KWDFieldPtr field = fieldOfRow(row);
            order.insert(row, field ? field->Get_FieldOrder() : 0);
        }
    }
    // While this is set FieldGridRowsMoved returns at once, so row moves caused by the sort do not
    // renumber halfway. The scope guard resets it even if a step below throws; otherwise later
    // drops would be ignored.
    m_sorting = true;
    const auto sorted = qScopeGuard([this] { m_sorting = false; });
    FieldGrid->sortRows(nullptr, [&order](const GridRow* a, const GridRow* b) {
        const int pageA = a->cell(PageColumn).toInt();
        const int pageB = b->cell(PageColumn).toInt();
        if (pageA != pageB)
            return pageA < pageB;
        return order.value(a) < order.value(b);
    });
    RenumberFields();
    form()->UpdateTreeViewOrder(QStringLiteral("FIELD"));
}

// Numbers run from 1 through the main grid and go on in the unsupported list: five supported and
// two unsupported fields get 1 to 5 and 6 to 7. A row whose field is not found still uses up a
// number. Because the numbers come from row positions, both grids must show the current table when
// this runs.
void FieldsGrid::RenumberFields()
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table)
        return;
    BookmarkGuard bookmark(*form());
    const _KWDFieldsPtr fields = table->Get_Fields();
    int number = 0;
    for (Grid* grid : {FieldGrid, UnSupFieldGrid})
        for (const GridRow* row : grid->topLevelRows()) {
            ++number;
            if (const _KWDFieldPtr field = fields->Get_Item(QVariant(row->cell(FieldNameColumn))))
                field->Set_FieldOrder(number);
        }
}

// Rows were dropped: the fields take their new order, and the tree follows.
void FieldsGrid::FieldGridRowsMoved()
{
    if (m_sorting)
        return;
    RenumberFields();
    // Cleared now and not only at rowDragFinished, so the row change and tree update below run
    // with the flag off.
    form()->GridBusy = false;
    if (GridRow* focused = FieldGrid->focusedRow()) {
        FieldGridChangeNode(focused);
        form()->UpdateTreeViewOrder(QStringLiteral("FIELD"));
    }
}

// ---------------------------------------------------------------- key-field list

void FieldsGrid::AddKeyField(const _KWDTablePtr& Table, const QString& FieldName)
{
    if (!Table)
        return;
    QStringList keys = SplitDelimitedText(Table->Get_KeyFields(), KeySeparator);
    // A name already present in another case counts as present: with OrderID in the key, adding
    // orderid changes nothing.
    if (keyIndex(keys, FieldName) >= 0)
        return;
    keys << FieldName;
    Table->Set_KeyFields(JoinDelimitedText(keys, KeySeparator));
}

// Removes one name and writes back the rest in their order: A,B,C without b becomes A,C. A name
// that is not in the key leaves the table untouched.
void FieldsGrid::RemoveKeyField(const _KWDTablePtr& Table, const QString& FieldName)
{
    if (!Table)
        return;
    QStringList keys = SplitDelimitedText(Table->Get_KeyFields(), KeySeparator);
    const int index = keyIndex(keys, FieldName);
    if (index < 0)
        return;
    keys.removeAt(index);
    Table->Set_KeyFields(JoinDelimitedText(keys, KeySeparator));
}

// Tests only that the key text is not empty, not that its names exist as fields. A null table has
// no key.
bool FieldsGrid::HasKeyFields(const _KWDTablePtr& Table)
{
    return Table && !Table->Get_KeyFields().isEmpty();
}
