/*
 * Loads the current field into the View Tag grid and writes edits back to it. setupViewTagPanel
 * builds the rows, connects the grid's signals and registers the two loaders. A loader works
 * between beginLoad, which hides every row, and endLoad, which ends the update and sets the focus.
 * Edits reach vgViewTagEditValueChanged, which stores them by the row's Stored kind, with separate
 * paths for the format and the named date format. Focusing a row fills its choices where these are
 * not fixed, and ending an edit puts back the stored number when the typed one was refused.
 */
#include "settings/ViewTagPanel.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWDField.h"
#include "model/KWDTable.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldLists.h"
#include "settings/FieldTypes.h"
#include "settings/GuardedCall.h"
#include "settings/ViewTagRows.h"
#include "settings/FieldPanelRows.h"

#include <exception>
#include <optional>

using namespace ViewTagRows;

namespace {

const QString StringFormat = QStringLiteral("String");
const QString DateTimeFormat = QStringLiteral("Date/Time");

// Checked, unchecked and partial ("use the default") as the model stores them.
constexpr int Yes = -1;
constexpr int No = 0;
constexpr int UseDefault = -2;

bool isNumberFormat(const QString& format)
{
    return format == QLatin1String("Number") || format == QLatin1String("Currency")
           || format == QLatin1String("Percent");
}

// Values other than -1 and 0 all read as partial, and storedOf turns partial into -2. A stored 5
// would therefore come back as -2 if it went through both.
Qt::CheckState checkStateOf(int stored)
{
    return stored == Yes ? Qt::Checked : stored == No ? Qt::Unchecked : Qt::PartiallyChecked;
}

int storedOf(Qt::CheckState state)
{
    return state == Qt::Checked ? Yes : state == Qt::Unchecked ? No : UseDefault;
}

// The first shown row whose categories show too.
VerticalGridRow* firstShownRow(VerticalGrid* grid)
{
    for (VerticalGridRow* row : grid->rows()) {
        bool shown = row->isRowVisible();
        // Climbs towards the top level and stops at the first hidden ancestor; a top-level row
        // counts by its own flag alone.
        for (VerticalGridRow* up = row->parentRow(); shown && up; up = up->parentRow())
            shown = up->isRowVisible();
        if (shown)
            return row;
    }
    return nullptr;
}

} // namespace

ViewTagPanel::ViewTagPanel() = default;
ViewTagPanel::~ViewTagPanel() = default;

void ViewTagPanel::setupViewTagPanel()
{
    TMainForm* window = form();
    VerticalGrid* grid = window->vgViewTag;
    // The rows are built before the signals are connected, so building them runs none of the
    // handlers below.
    build(grid);
    // The grid is the context object, so the connection ends with it. The lambdas hold this, so
    // the panel must exist for as long as the grid can emit.
    QObject::connect(grid, &VerticalGrid::valueChanged, grid,
                     [this](VerticalGridRow* row) { GuardedCall([&] { vgViewTagEditValueChanged(row); }); });
    QObject::connect(grid, &VerticalGrid::focusedRowChanged, grid,
                     [this](VerticalGridRow* row) { GuardedCall([&] { vgViewTagItemChanged(row); }); });
    QObject::connect(grid, &VerticalGrid::editFinished, grid,
                     [this](VerticalGridRow* row) { GuardedCall([&] { vgViewTagEdited(row); }); });
    QObject::connect(grid, &VerticalGrid::buttonClicked, grid, [this](VerticalGridRow* row, int index) {
        GuardedCall([&] { rowButtonClicked(row, index); });
    });
    window->FieldPanelHandlers.TabFmtTextShow = [this] { TabFmtTextShow(); };
    window->FieldPanelHandlers.TabImageShow = [this] { TabImageShow(); };
}

// ---------------------------------------------------------------- loaders

void ViewTagPanel::TabFmtTextShow()
{
    VerticalGrid* grid = form()->vgViewTag;
    beginLoad();
    // One row serves both view tags. After an image load it sits under Image, whose category stays
    // hidden here, so it has to move back under Div.
    grid->moveRow(grid->row(ViewCustomAttributes), grid->row(Div));
    showRows({&Format, &Div, &Bold, &Italic, &Align, &ViewCustomAttributes, &Hyperlink, &HrefFld, &HrefFldOrig,
              &Target, &APrefix, &ASuffix, &ACustomAttributes, &Tooltip, &TooltipFld, &TooltipWidth, &ViewTemplate});
    if (const _KWDFieldPtr field = form()->GetCurrentField()) {
        // Hidden editor rows are loaded as well, so a row that a later format change brings up
        // already holds the field's value.
        for (VerticalGridRow* row : grid->editorRows())
            loadRow(row, field);
        // Uses the text the row shows, not the stored one: an unknown stored format appears as
        // "None" and so brings up no dependent rows.
        showFormatDependents(grid->row(Format)->valueText());
        const bool memo = MemoTypes.contains(field->Get_FieldDataType());
        grid->row(MemoReplaceCrLf)->setRowVisible(memo);
        grid->row(MemoMaxLength)->setRowVisible(memo);
    }
    // The search for the focus row depends on visibility, so it runs after the format and memo
    // rows are decided.
    endLoad(firstShownRow(grid));
}

void ViewTagPanel::TabImageShow()
{
    VerticalGrid* grid = form()->vgViewTag;
    beginLoad();
    grid->moveRow(grid->row(ViewCustomAttributes), grid->row(Image));
    // The rows that depend on the format are not in this list, so they stay hidden as beginLoad
    // left them.
    showRows({&Image, &Width, &Height, &Alt, &ViewCustomAttributes, &ViewResizeImage, &Hyperlink, &HrefFld,
              &HrefFldOrig, &Target, &APrefix, &ASuffix, &ACustomAttributes, &Tooltip, &TooltipFld, &TooltipWidth,
              &ViewTemplate});
    if (const _KWDFieldPtr field = form()->GetCurrentField())
        for (VerticalGridRow* row : grid->editorRows())
            loadRow(row, field);
    endLoad(grid->row(Image));
}

void ViewTagPanel::beginLoad()
{
    VerticalGrid* grid = form()->vgViewTag;
    // Comes first, so that no editor stays open on a row about to be hidden or given another
    // field's value.
    grid->closeOpenEditor();
    // The matching endUpdate is in endLoad, so a loader that calls beginLoad has to reach endLoad.
    grid->beginUpdate();
    for (VerticalGridRow* row : grid->rows())
        row->setRowVisible(false);
}

void ViewTagPanel::endLoad(VerticalGridRow* focus)
{
    VerticalGrid* grid = form()->vgViewTag;
    grid->endUpdate();
    grid->setFocusedRow(focus);
}

void ViewTagPanel::showRows(std::initializer_list<const QString*> names)
{
    for (const QString* name : names)
        form()->vgViewTag->row(*name)->setRowVisible(true);
}

void ViewTagPanel::loadRow(VerticalGridRow* row, const _KWDFieldPtr& field)
{
    const Row* spec = find(row->name());
    if (!spec)
        return;
    // The row is about to show the stored number, so a mark left by refused text no longer
    // applies.
    if (spec->stored == Stored::WholeNumber)
        row->setProblem(QString());
    // Format and DTNamedFormat have no property in the table, so both are recognised by name and
    // translated here.
    if (row->name() == Format) {
        const QString format = field->Get_ViewFormat();
        // Unknown text shows as "None" and stays stored until a format is chosen.
        row->setValue(Formats().contains(format) ? format : QStringLiteral("None"));
    } else if (row->name() == DTNamedFormat) {
        const int index = field->Get_DTFormat();
        // An index no slot has shows nothing and stays stored until a format is chosen.
        if (index >= 0 && index < DateFormatCount)
            row->setValue(DateFormatNames[index]);
        else
            row->clearValue();
    } else if (spec->stored == Stored::ThreeState) {
        row->setCheckState(checkStateOf(spec->property.get(*field).toInt()));
    } else if (spec->property) {
        // Also reached by ViewTemplate: it is Stored::Elsewhere, so edits skip it, but it has a
        // property to show.
        row->setValue(spec->property.get(*field));
    }
}

void ViewTagPanel::ShowFormatRows(const QString& Format)
{
    VerticalGrid* grid = form()->vgViewTag;
    // The parameter Format hides the row name of the same spelling, hence the qualified name.
    VerticalGridRow* formatRow = grid->row(ViewTagRows::Format);
    grid->beginUpdate();
    // Setting the same text again would disturb the text being typed.
    if (formatRow->valueText() != Format)
        formatRow->setValue(Format);
    showFormatDependents(Format);
    grid->endUpdate();
    grid->setFocusedRow(formatRow);
}

// "Currency" shows the four number rows and hides StringFunc and DTNamedFormat; "None" hides all
// six.
void ViewTagPanel::showFormatDependents(const QString& format)
{
    VerticalGrid* grid = form()->vgViewTag;
    grid->row(StringFunc)->setRowVisible(format == StringFormat);
    grid->row(DTNamedFormat)->setRowVisible(format == DateTimeFormat);
    for (const QString* name : {&DigitNo, &LeadDigit, &UseParen, &GroupDigits})
        grid->row(*name)->setRowVisible(isNumberFormat(format));
}

int ViewTagPanel::GetDateFormatIndex(const QString& Name)
{
    // The empty slot is never offered, so the empty name is no choice of it.
    if (Name.isEmpty())
        return 0;
    for (int index = 0; index < DateFormatCount; ++index)
        if (DateFormatNames[index] == Name)
            return index;
    return 0;
}

// ---------------------------------------------------------------- writing

void ViewTagPanel::vgViewTagEditValueChanged(VerticalGridRow* Row)
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    const ViewTagRows::Row* spec = Row ? find(Row->name()) : nullptr;
    if (!field || !spec)
        return;
    // Handled ahead of the switch, where Stored::Elsewhere would return without writing anything.
    if (Row->name() == Format) {
        const QString format = Row->valueText();
        // The field is written before the picker row is re-decided, because ShowDateTimePicker
        // reads the stored view format.
        field->Set_ViewFormat(format);
        ShowFormatRows(format);
        form()->ShowDateTimePickerRow();
        return;
    }
    if (Row->name() == DTNamedFormat) {
        // A row without a value writes nothing, so an index that loadRow could not show is not
        // overwritten with 0.
        if (!Row->isNull())
            field->Set_DTFormat(GetDateFormatIndex(Row->valueText()));
        return;
    }
    switch (spec->stored) {
    case Stored::Elsewhere:
        return;
    case Stored::WholeNumber:
        writeWholeNumber(Row, field);
        return;
    case Stored::ThreeState:
        spec->property.set(*field, storedOf(Row->checkState()));
        return;
    case Stored::AsHeld:
        break;
    }
    const QVariant value = FieldPanelRows::StoredValue(Row);
    // Turning the option on brings up the message and the value is stored all the same; turning it
    // off shows none.
    if (Row->name() == ViewResizeImage && value.toBool())
        form()->ShowNumberedMessage(28);
    spec->property.set(*field, value);
}

void ViewTagPanel::writeWholeNumber(VerticalGridRow* row, const _KWDFieldPtr& field)
{
    const std::optional<qint64> number = FieldPanelRows::WholeNumber(row->valueText(), false);
    // Refused text leaves the field's earlier number in place and marks the row until valid text
    // is typed or the row is reloaded.
    if (!number) {
        row->setProblem(FieldPanelRows::Problem(row->valueText()));
        return;
    }
    row->setProblem(QString());
    // The caller has already found this row in the table, so find returns an entry here.
    find(row->name())->property.set(*field, int(*number));
}

// ---------------------------------------------------------------- ending an edit, focusing a row, buttons

void ViewTagPanel::vgViewTagEdited(VerticalGridRow* Row)
{
    const ViewTagRows::Row* spec = Row ? find(Row->name()) : nullptr;
    if (!spec)
        return;
    // With 100 stored and "12x" typed, the field keeps 100; when the edit ends, loadRow shows 100
    // again and clears the mark.
    if (spec->stored == Stored::WholeNumber) {
        // What was not stored gives way to what is.
        if (const _KWDFieldPtr field = form()->GetCurrentField())
            loadRow(Row, field);
        return;
    }
    if (Row->name() == ViewCustomAttributes)
        form()->ShowExpressionHint(Row->valueText(), 36);
}

void ViewTagPanel::vgViewTagItemChanged(VerticalGridRow* Row)
{
    if (!Row)
        return;
    if (Row->name() == StringFunc) {
        Row->setItems(StringFunctions());
    } else if (Row->name() == DTNamedFormat) {
        QStringList names;
        // Leaving out empty slots shifts positions: with slots "A", "", "B", the list offers "B"
        // second although its index is 2. GetDateFormatIndex therefore looks the name up instead
        // of using the list position.
        for (const QString& name : DateFormatNames)
            if (!name.isEmpty())
                names << name;
        Row->setItems(names);
    } else if (Row->name() == HrefFld || Row->name() == TooltipFld) {
        // A list that cannot be filled keeps what it had.
        try {
            const _KWDTablePtr table = form()->GetCurrentTable();
            if (!table)
                return;
            // The row's items are replaced only after GetFld has returned, so an exception leaves
            // the old list untouched.
            TFieldStrings fields;
            form()->GetFld(table->Get_TableName(), fields, nullptr);
            Row->setItems(fields.Names());
        } catch (const std::exception&) {
        }
    }
}

void ViewTagPanel::rowButtonClicked(VerticalGridRow* row, int index)
{
    const FieldDockPanels::Handlers& handlers = form()->FieldPanelHandlers;
    if (row->name() == Alt) {
        if (handlers.ShowPropertyEditor)
            handlers.ShowPropertyEditor(5);
        // The editor may have changed the alt text the row shows.
        if (const _KWDFieldPtr field = form()->GetCurrentField())
            loadRow(row, field);
    } else if (handlers.ViewTagRowButtonClick) {
        // Buttons of the other rows, such as the two on ViewTemplate, are passed on by row name
        // and button index; without a handler the click does nothing.
        handlers.ViewTagRowButtonClick(row->name(), index);
    }
}
