/*
 * Runs the Table page: it shows the current table's settings in two grids and writes each accepted
 * edit straight back to the table or project. Setup builds the grids, connects them, publishes
 * callbacks on the main form and does a first fill. ShowTableOptions is the central refresh and
 * reads everything from the model, so the grids hold no state of their own except refused text
 * with its problem mark. An edit goes from the grid's signal through a change handler to a write
 * function; edits in the first grid then refresh the matching row of the Tables grid. Handlers
 * fetch the current table anew, because the selection can change between events.
 */
#include "settings/TablePage.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/OptionControls.h"
#include "platform/Dialogs.h"
#include "platform/ProblemMark.h"
#include "platform/VerticalGrid.h"
#include "settings/GlobalTableOptions.h"
#include "settings/TableGridColumns.h"
#include "settings/TableOptionCodes.h"
#include "settings/TableOptionRows.h"

#include <QDockWidget>
#include <QLayout>
#include <QStringList>

namespace {

const QString Report = QStringLiteral("REPORT");

// Custom files are told by the report type, whereas reports are told by the table type, so the two
// tests are independent.
bool isCustomFile(const _KWDTable& table)
{
    return table.Get_ReportType() == QLatin1String("custom");
}

// The text is taken by value, so the caller's string keeps its blanks. "10, 20" becomes "10,20".
QString withoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    return text;
}

// A comma list of positive whole numbers, or nothing at all.
bool isPageSizeList(const QString& text)
{
    // Splitting an empty text gives one empty part, which would fail the number test below, so an
    // empty list is accepted here first.
    if (text.isEmpty())
        return true;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        // A failed toInt returns 0, so the first test also refuses text that is no number.
        // "10,,20" and "10,20," fail on their empty part, "10,0" on the zero.
        if (part.toInt(&ok) <= 0 || !ok)
            return false;
    }
    return true;
}

} // namespace

TablePage::TablePage() = default;
TablePage::~TablePage() = default;

// The order of the steps matters: both grids must exist before signals are connected and callbacks
// published, since those reach for rows by name, and the closing fill needs both grids complete.
void TablePage::setupTablePage(QWidget* tabTable, QWidget* tableOptionsHost)
{
    dpTable = new QDockWidget(QStringLiteral("Table Options"), tabTable);
    dpTable->setObjectName(QStringLiteral("dpTable"));
    // The page's own panel: no command brings it back, so it neither closes
    // nor leaves the page.
    dpTable->setFeatures(QDockWidget::NoDockWidgetFeatures);
    vgTable = new VerticalGrid(dpTable);
    vgTable->setObjectName(QStringLiteral("vgTable"));
    TableOptionRows::BuildTableRows(vgTable);
    dpTable->setWidget(vgTable);
    // Without a layout the panel stays a plain child of the tab, and placing it is up to the host.
    if (tabTable->layout())
        tabTable->layout()->addWidget(dpTable);
    vgTableOptions = new VerticalGrid(tableOptionsHost);
    vgTableOptions->setObjectName(QStringLiteral("vgTableOptions"));
    TableOptionRows::BuildTableOptionRows(vgTableOptions);
    if (tableOptionsHost->layout())
        tableOptionsHost->layout()->addWidget(vgTableOptions);
    connectGrid(vgTable, &TablePage::vgTableEditValueChanged);
    connectGrid(vgTableOptions, &TablePage::vgTableOptionsEditValueChanged);
    fillFeatureSeams();
    ShowTableOptions();
}

// Both grids share the editing guard and the button handler; just the change handler differs,
// passed as a member pointer.
void TablePage::connectGrid(VerticalGrid* grid, void (TablePage::*changed)(VerticalGridRow*))
{
    grid->setEditingGuard(&TablePage::vgTableEditing);
    // The grid is the context object, so the connection ends with it. The lambda holds this page,
    // which must outlive signals from the grid.
    QObject::connect(grid, &VerticalGrid::valueChanged, grid, [this, changed](VerticalGridRow* row) {
        // The inner lambda captures by reference, so it has to run before this slot returns.
        OptionControls::RunHandler([&] { (this->*changed)(row); });
    });
    QObject::connect(grid, &VerticalGrid::buttonClicked, grid, [this](VerticalGridRow* row, int index) {
        OptionControls::RunHandler([&] { buttonClicked(row, index); });
    });
}

// Hands the form callbacks into this page, so other pages can refresh it without knowing its
// class. They capture this, so they must not be called once the page is gone.
void TablePage::fillFeatureSeams()
{
    TMainForm* window = form();
    window->ObjectPageHandlers.ShowTableOptions = [this] { ShowTableOptions(); };
    // This is the name on display, which differs from the current table's name while the page has
    // not been refilled after a change of selection.
    window->ObjectPageHandlers.ShownTableName = [this] { return vgTable->row("vgrTableName")->valueText(); };
    window->ObjectPageHandlers.ShowTableGenerate = [this](bool generate) {
        const _KWDTablePtr table = form()->GetCurrentTable();
        // The tick is changed just when the grid shows the current table; otherwise it would land
        // on another table's row.
        if (table && table->Get_TableName() == vgTable->row("vgrTableName")->valueText())
            vgTable->row("vgrTblGen")->setValue(generate);
    };
    window->TableGridHandlers.ShowTableOptions = [this] { ShowTableOptions(); };
}

// ---------------------------------------------------------------- fill

void TablePage::ShowTableOptions()
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    // A custom file keeps its first grid usable but has the paging and export options disabled.
    const bool editable = table && !isCustomFile(*table);
    const QString securityTable = table ? ModelRoot->Get_Project()->Get_SecurityTable() : QString();
    // The registration rows belong to the project's user table. The empty test keeps a project
    // without a security table from matching a table with an empty name.
    const bool userTable = table && !securityTable.isEmpty() && securityTable == table->Get_TableName();
    for (const char* name : {"vgrRegisterMultiPage", "vgrReturnOnRegister"})
        vgTable->row(QString::fromLatin1(name))->setRowVisible(userTable);
    if (TablePageHandlers.ShowRelationships)
        TablePageHandlers.ShowRelationships(editable);
    // Done before the early return, so that with no table both grids end up disabled. Their rows
    // keep the old values in that case.
    SetGridEnabled(vgTable, table != nullptr);
    SetGridEnabled(vgTableOptions, editable);
    if (!table)
        return;
    // The refill replaces refused text with stored values, so marks about that text have to go as
    // well.
    clearRowProblems();
    fillTableRows(table);
    fillOptionRows(table);
    // Read after the rows are filled. The greying covers the categories but not the switch itself,
    // which stands outside them.
    const bool useGlobal = table->Get_TableOptionsUseGlobal();
    for (const QString& category : TableOptionRows::globalCategories())
        SetCategoryEnabled(vgTableOptions->row(category), !useGlobal);
}

// Fills in two ways: the loop sets visibility and reads bound rows through their property key,
// then the remaining rows are filled by name because their values need a conversion or come from
// the project or the form.
void TablePage::fillTableRows(const _KWDTablePtr& table)
{
    // Must be paired with the endUpdate at the end; an early return between them would leave the
    // grid in its update state.
    vgTable->beginUpdate();
    const QString type = table->Get_TableType();
    const bool report = type == Report;
    const bool customFile = isCustomFile(*table);
    QString sortText;
    form()->GetSortOrder(table, sortText);
    vgTable->row("vgrTableName")->setValue(table->Get_TableName());
    vgTable->row("vgrTableSort")->setValue(sortText);
    // Visibility is set anew on each fill, since the same rows serve ordinary tables, views,
    // reports and custom files in turn. For a report the General category is the one that stays.
    for (VerticalGridRow* row : vgTable->rows()) {
        const QString name = row->name();
        if (row->isCategory())
            row->setRowVisible(name == QLatin1String("vgrTableGeneral") || !report);
        else if (name == QLatin1String("vgrTblFilter"))
            row->setRowVisible(!report);
        else if (name == QLatin1String("vgrTableSort"))
            row->setRowVisible(type != QLatin1String("CUSTOMVIEW") && !customFile);
        else if (name == QLatin1String("vgrOutputFolder"))
            row->setRowVisible(false);
        else if (name == QLatin1String("vgrIncludeFiles")) {
            // Shown for custom files alone, where the caption "Use layout" replaces the "Include
            // common files" the row was built with.
            row->setRowVisible(customFile);
            row->setCaption(QStringLiteral("Use layout"));
        }
        const QString key = TableOptionRows::KeyOfRow(name);
        // Rows without a key are skipped here and keep their value until the lines after the loop
        // set it.
        if (!key.isEmpty())
            row->setValue(table->GetPropertyValue(key));
    }
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    vgTable->row("vgrOutputFolder")->setValue(table->Get_OutputFolder());
    vgTable->row("vgrIncludeFiles")->setValue(table->Get_IncludeFiles());
    vgTable->row("vgrMultiPageLabels")->setValue(form()->MultiPageLabelsText());
    // The third value comes from the project, not the table, so editing that row changes a project
    // setting.
    const std::pair<const char*, QString> returnPages[] = {
        {"vgrReturnOnAdd", table->Get_ReturnOnAdd()},
        {"vgrReturnOnEdit", table->Get_ReturnOnEdit()},
        {"vgrReturnOnRegister", project->Get_RegisterReturnPage()},
    };
    for (const auto& [name, code] : returnPages) {
        // A return page that is no known code is shown as stored, so a custom target survives the
        // trip to the grid and back.
        QString caption;
        TableOptionCodes::PageCodeToCaption(code, caption);
        vgTable->row(QString::fromLatin1(name))->setValue(caption);
    }
    vgTable->row("vgrRegisterMultiPage")->setValue(project->Get_RegisterMultiPage());
    vgTable->row("vgrBasicSearchType")->setValue(TableGridColumns::searchTypeText(table->Get_BasicSearchType()));
    vgTable->endUpdate();
}

// Mirrors writeOptionRow: a conversion used here to show a value needs its counterpart there to
// store it.
void TablePage::fillOptionRows(const _KWDTablePtr& table)
{
    VerticalGrid* grid = vgTableOptions;
    grid->beginUpdate();
    grid->row("vgrRecPerPage")->setValue(table->Get_RecPerPage());
    grid->row("vgrPageSizes")->setValue(table->Get_PageSizes());
    grid->row("vgrPagerStyle")->setValue(TableOptionCodes::PagerStyleText(table->Get_PagerStyle()));
    // Set as text to match the row's items, which are strings such as "4".
    grid->row("vgrMultiColumn")->setValue(QString::number(table->Get_MultiColumn()));
    grid->row("vgrSortType")->setValue(TableOptionCodes::SortTypeText(table->Get_SortType()));
    // The member pointer is applied to the dereferenced table, so one line covers the whole list.
    for (const TableOptionRows::CheckOption& option : TableOptionRows::checkOptions())
        grid->row(option.row)->setValue(((*table).*(option.get))());
    // Reports export no HTML, XML or CSV: those rows hold no value and cannot be ticked.
    const bool report = table->Get_TableType() == Report;
    for (const TableOptionRows::CheckOption& option : TableOptionRows::reportExports())
        grid->row(option.row)->setValue(report ? QVariant() : QVariant(((*table).*(option.get))()));
    grid->row("vgrExportType")->setValue(TableOptionCodes::ExportTypeText(table->Get_ExportType()));
    grid->endUpdate();
}

void TablePage::SetGridEnabled(VerticalGrid* Grid, bool Enabled)
{
    Grid->setGreyedStyle(!Enabled);
    Grid->setEnabled(Enabled);
}

void TablePage::SetCategoryEnabled(VerticalGridRow* Row, bool Enabled)
{
    // The null test lets callers pass the result of a name lookup directly.
    if (Row)
        Row->grid()->setCategoryGreyed(Row, !Enabled);
}

// ---------------------------------------------------------------- editing

bool TablePage::vgTableEditing(VerticalGridRow* Row)
{
    // A check row without a value refuses editing. For a report this blocks the HTML, XML and CSV
    // rows, which fillOptionRows gives an empty value; other editors may start empty and be typed
    // into.
    return Row->editor() != VgEditor::Check || !Row->isNull();
}

void TablePage::vgTableEditValueChanged(VerticalGridRow* Row)
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table || !Row)
        return;
    if (Row->tag() == TableOptionRows::WholeNumberTag) {
        int number = 0;
        // Refused text ends the edit here: the model keeps its old number and the Tables grid is
        // not refreshed. "12a" is refused, " 3 " is stored as 3.
        if (!wholeNumber(Row, number))
            return;
        table->SetPropertyValue(TableOptionRows::KeyOfRow(Row->name()), number);
    } else {
        writeTableRow(table, Row);
    }
    afterTableRowWritten(table, Row);
}

// Rows with a setter of their own are matched by name first, and the property key is the fallback
// for the "vgrTbl..." rows. The name, sort and page label rows match neither, so nothing is stored
// for them.
void TablePage::writeTableRow(const _KWDTablePtr& table, VerticalGridRow* row)
{
    const QString name = row->name();
    const QVariant value = row->value();
    QString code;
    // Done up front for the three return-page rows; the other branches use the untouched value.
    // "List Page" becomes "_LIST".
    TableOptionCodes::PageCaptionToCode(value.toString(), code);
    if (name == QLatin1String("vgrReturnOnAdd"))
        table->Set_ReturnOnAdd(code);
    else if (name == QLatin1String("vgrReturnOnEdit"))
        table->Set_ReturnOnEdit(code);
    else if (name == QLatin1String("vgrReturnOnRegister"))
        ModelRoot->Get_Project()->Set_RegisterReturnPage(code);
    else if (name == QLatin1String("vgrRegisterMultiPage"))
        ModelRoot->Get_Project()->Set_RegisterMultiPage(value.toBool());
    else if (name == QLatin1String("vgrBasicSearchType"))
        table->Set_BasicSearchType(TableGridColumns::searchTypeValue(value.toString()));
    else if (name == QLatin1String("vgrIncludeFiles"))
        table->Set_IncludeFiles(value.toBool());
    else if (name == QLatin1String("vgrOutputFolder"))
        table->Set_OutputFolder(value.toString());
    else if (const QString key = TableOptionRows::KeyOfRow(name); !key.isEmpty())
        table->SetPropertyValue(key, value);
}

// The Tables grid shows many of these options too: its row follows.
void TablePage::afterTableRowWritten(const _KWDTablePtr& table, VerticalGridRow* row)
{
    const QString name = row->name();
    // The callback may be unset, so it is tested before the call.
    if (name == QLatin1String("vgrTblGen") && form()->TableGridHandlers.RefreshTreeCheckMarks)
        form()->TableGridHandlers.RefreshTreeCheckMarks(table->Get_TableName());
    // Runs on ticking alone, since clearing the default leaves no new default that others would
    // have to give way to.
    if (name == QLatin1String("vgrTblDefault") && row->value().toBool())
        form()->KeepOnlyDefault(table);
    // Group rows depend on ticks, so text and list edits spare the group update. This comes last
    // to pick up what the steps above changed.
    refreshTablesGridRow(table, row->editor() == VgEditor::Check);
}

void TablePage::refreshTablesGridRow(const _KWDTablePtr& table, bool groupStates)
{
    // A table without a row in the Tables grid is skipped, and the group rows are then left alone
    // too.
    if (GridRow* gridRow = form()->FindTableRow(table->Get_TableName())) {
        form()->RefreshTableRow(gridRow);
        if (groupStates)
            form()->UpdateGroupRows();
    }
}

void TablePage::vgTableOptionsEditValueChanged(VerticalGridRow* Row)
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table || !Row)
        return;
    // The notice is shown before the value is written and does not stop it: the PDF option is
    // stored either way.
    if (Row->name() == QLatin1String("vgrExportPDF"))
        vgrExportPDFEditPropertiesEditValueChanged(Row);
    writeOptionRow(table, Row);
}

// Returns false when text was refused and the model left unchanged; the problem mark on the row
// tells the user. An unknown pager style is ignored without a mark and still returns true.
bool TablePage::writeOptionRow(const _KWDTablePtr& table, VerticalGridRow* row)
{
    const QString name = row->name();
    const QVariant value = row->value();
    if (name == QLatin1String("vgrTableOptionsUseGlobal")) {
        useGlobalChanged(table, value.toBool());
    } else if (name == QLatin1String("vgrPageSizes")) {
        // The cleaned text is both checked and stored, so typed "10, 20" is saved as "10,20" while
        // the row goes on showing what was typed.
        const QString sizes = withoutBlanks(value.toString());
        if (!isPageSizeList(sizes)) {
            setRowProblem(row, QStringLiteral("Not stored: the selectable page sizes must be positive whole "
                                              "numbers separated by commas (e.g. 10,20,50,100)."));
            return false;
        }
        // An empty problem removes the mark left by an earlier refused text.
        setRowProblem(row, QString());
        table->Set_PageSizes(sizes);
    } else if (name == QLatin1String("vgrRecPerPage")) {
        int number = 0;
        if (!wholeNumber(row, number))
            return false;
        table->Set_RecPerPage(number);
    } else if (name == QLatin1String("vgrPagerStyle")) {
        // The start value is not stored for an unknown text, because the setter runs only after a
        // successful translation.
        int style = 0;
        if (TableOptionCodes::PagerStyleValue(value.toString(), style))
            table->Set_PagerStyle(style);
    } else if (name == QLatin1String("vgrMultiColumn")) {
        int number = 0;
        if (!wholeNumber(row, number))
            return false;
        table->Set_MultiColumn(number);
    } else if (name == QLatin1String("vgrSortType")) {
        table->Set_SortType(TableOptionCodes::SortTypeValue(value.toString()));
    } else if (name == QLatin1String("vgrExportType")) {
        exportTypeChanged(table, row);
    } else if (const TableOptionRows::CheckOption* option = TableOptionRows::checkOption(name)) {
        ((*table).*(option->set))(value.toBool());
    }
    return true;
}

// Goes through text so that a number from a spin editor and typed text are handled alike. It sets
// or clears the row's mark as a side effect, and on failure number is 0, so callers must go by the
// result.
bool TablePage::wholeNumber(VerticalGridRow* row, int& number)
{
    bool ok = false;
    number = row->value().toString().trimmed().toInt(&ok);
    setRowProblem(row, ok ? QString() : ProblemMark::NotAWholeNumber(row->valueText()));
    return ok;
}

// "Selected records" needs key fields to name the records by; without them
// the page's records are exported.
void TablePage::exportTypeChanged(const _KWDTablePtr& table, VerticalGridRow* row)
{
    // An unknown text gives an empty type, which is stored as such.
    QString type = TableOptionCodes::ExportTypeValue(row->value().toString());
    if (type == QLatin1String("SELECTED") && !TMainForm::HasKeyFields(table)) {
        form()->ShowNumberedMessage(40);
        // Row and type are changed together, so the grid shows "Current page" for the stored
        // "PAGE".
        row->setValue(TableOptionCodes::CurrentPage);
        type = QStringLiteral("PAGE");
    }
    table->Set_ExportType(type);
}

void TablePage::useGlobalChanged(const _KWDTablePtr& table, bool useGlobal)
{
    // Stored before anything else, because the closing refill reads the flag back from the table
    // to decide what to grey.
    table->Set_TableOptionsUseGlobal(useGlobal);
    // Greys or frees the page categories before the question below can open, so the switch already
    // shows its effect behind the dialog.
    for (const QString& category : TableOptionRows::pageCategories())
        SetCategoryEnabled(vgTableOptions->row(category), !useGlobal);
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    // Asked when global settings are switched off and the two sets differ; with equal sets there
    // is nothing to copy. Declining keeps the table's own values.
    if (!useGlobal && !GlobalTableOptions::SameAsGlobalOptions(*table, *project)
        && Dialogs::ConfirmYesNo(QStringLiteral("Do you want to copy global settings as table-specific settings?")))
        GlobalTableOptions::CopyGlobalOptions(*table, *project, TMainForm::HasKeyFields(table));
    // Shows the values that now apply, copied or not, and brings the paging and export categories
    // in line as well.
    ShowTableOptions();
}

void TablePage::vgrExportPDFEditPropertiesEditValueChanged(VerticalGridRow* Row)
{
    // Unticking gives no message.
    if (Row && Row->value().toBool())
        form()->ShowNumberedMessage(41);
}

// ---------------------------------------------------------------- row problems

QString TablePage::RowProblem(const QString& rowName) const
{
    // The first grid with that name wins. Names do not repeat across the two grids, and an unknown
    // name gives an empty text, the same as a row without a problem.
    for (VerticalGrid* grid : {vgTable, vgTableOptions})
        if (VerticalGridRow* row = grid->row(rowName))
            return row->problem();
    return QString();
}

// The row keeps what was typed and shows a warning sign whose hint says why
// it was not stored; typing on stays possible and nothing pops up.
void TablePage::setRowProblem(VerticalGridRow* row, const QString& problem)
{
    row->setProblem(problem);
}

void TablePage::clearRowProblems()
{
    for (VerticalGrid* grid : {vgTable, vgTableOptions})
        for (VerticalGridRow* row : grid->editorRows())
            row->setProblem(QString());
}

// ---------------------------------------------------------------- buttons

void TablePage::buttonClicked(VerticalGridRow* row, int index)
{
    // Kept for the refresh at the end, so the row refreshed is that of the table the button was
    // clicked for, even if an editor changes the selection.
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table)
        return;
    const QString name = row->name();
    if (name == QLatin1String("vgrTblCaption"))
        vgrTblCaptionEditPropertiesButtonClick();
    else if (name == QLatin1String("vgrTblFilter"))
        vgrTblFilterEditPropertiesButtonClick();
    else if (name == QLatin1String("vgrTableSort"))
        vgrTableSortEditPropertiesButtonClick();
    else if (name == QLatin1String("vgrMultiPageLabels"))
        pageLabelsButtonClicked(index);
    // Runs whichever button was clicked and whether or not its editor changed something. Group
    // rows are left out because these editors change texts, not ticks.
    refreshTablesGridRow(table, false);
}

void TablePage::vgrTblCaptionEditPropertiesButtonClick()
{
    if (!form()->TableGridHandlers.EditTableCaption)
        return;
    // The result is read back from the model afterwards, with the table fetched again since the
    // editor has run in between.
    form()->TableGridHandlers.EditTableCaption();
    // The language editor may have changed the caption itself.
    if (const _KWDTablePtr table = form()->GetCurrentTable())
        vgTable->row("vgrTblCaption")->setValue(table->Get_TableCaption());
}

// The filter and sort editors show their result in the row that asked.
std::function<void(const QString&)> TablePage::showInRow(const char* rowName)
{
    // The returned function keeps the plain row pointer, so it must not be called after the grid
    // is destroyed. Rows are created once during setup and refills reuse them, so a refill does
    // not invalidate it.
    VerticalGridRow* row = vgTable->row(rowName);
    return [row](const QString& text) { row->setValue(text); };
}

void TablePage::vgrTblFilterEditPropertiesButtonClick()
{
    // The editor gets a function instead of returning a text, so it can leave the row as it is by
    // not calling it.
    if (form()->TableGridHandlers.EditTableFilter)
        form()->TableGridHandlers.EditTableFilter(showInRow("vgrTblFilter"));
}

void TablePage::vgrTableSortEditPropertiesButtonClick()
{
    // The row is read-only and has no branch in writeTableRow, so this puts the new order on
    // display; storing it is the editor's part.
    if (form()->TableGridHandlers.EditTableSort)
        form()->TableGridHandlers.EditTableSort(showInRow("vgrTableSort"));
}

// The index is needed here because the row has two buttons, unlike the caption, filter and sort
// rows with one each.
void TablePage::pageLabelsButtonClicked(int index)
{
    QString text;
    // The text is shown just when the form reports success; otherwise the row keeps its labels.
    if (form()->vgrMultiPageLabelsEditPropertiesButtonClick(index, text))
        vgTable->row("vgrMultiPageLabels")->setValue(text);
}
