/*
 * Edits the filter, sort order and caption of the current table through dialogs opened from the
 * table grid. setupTableFilterSort hooks the handlers into the main form. The filter and sort
 * handlers load a dialog from the model, write back only when it is accepted, and pass the new
 * text to the asking cell if a callback was given.
 */
#include "settings/TableFilterSort.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDTable.h"
#include "objects/ListItemEscape.h"
#include "objects/SQLBuilderForm.h"
#include "objects/frmRptWiz.h"
#include "platform/CommaText.h"
#include "objects/OptionControls.h"

#include <QPlainTextEdit>

namespace {
// Also bounds the group levels that are looked up for a report.
constexpr int SortPositions = 6;
const QString Report = QStringLiteral("REPORT");

// The first field, in field order, for which `holds` is true; null when none.
template <typename Pred>
_KWDFieldPtr FirstField(const _KWDFieldsPtr& fields, Pred holds)
{
    // Fields are numbered from 1, and a null list ends the loop at once.
    for (int i = 1; fields && i <= fields->Get_Count(); ++i) {
        const _KWDFieldPtr field = fields->Get_Item(QVariant(i));
        if (field && holds(field))
            return field;
    }
    return nullptr;
}
}

void TableFilterSort::setupTableFilterSort()
{
    TMainForm* window = form();
    window->TableGridHandlers.EditTableFilter = [this](const ShowEditedText& asker) {
        OptionControls::RunHandler([&] { TableFilterColumnButtonClick(asker); });
    };
    window->TableGridHandlers.EditTableSort = [this](const ShowEditedText& asker) {
        OptionControls::RunHandler([&] { TableSortColumnButtonClick(asker); });
    };
    window->TableGridHandlers.EditTableCaption = [this] { TableCaptionColumnButtonClick(); };
}

// Decides which fields the sort wizard offers: the three listed type codes are left out and every
// other code passes.
bool TableFilterSort::IsSortableType(int DataType)
{
    return DataType != 128 && DataType != 204 && DataType != 205;
}

void TableFilterSort::TableFilterColumnButtonClick(const ShowEditedText& Asker)
{
    if (!ModelRoot || ModelRoot->Get_DatabaseCount() <= 0)
        return;
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table)
        return;
    TSQLBuilderForm editor;
    editor.TableName = table->Get_TableName();
    editor.mmWhere->setPlainText(table->Get_TableFilter());
    if (!editor.Execute())
        return;
    // Trimmed, so a text of blanks clears the filter.
    const QString text = editor.mmWhere->toPlainText().trimmed();
    if (Asker)
        Asker(text);
    table->Set_TableFilter(text);
    form()->ShowExpressionHint(text, 19);
}

void TableFilterSort::TableSortColumnButtonClick(const ShowEditedText& Asker)
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table)
        return;
    BookmarkGuard bookmark(*form());
    TfrmRptWiz wizard;
    wizard.SetSortOnly(true);
    const bool report = table->Get_TableType() == Report;
    const _KWDFieldsPtr fields = table->Get_Fields();
    for (int i = 1; fields && i <= fields->Get_Count(); ++i) {
        const _KWDFieldPtr field = fields->Get_Item(QVariant(i));
        // For a report, a field must also have its list flag set to be offered.
        if (field && IsSortableType(field->Get_FieldDataType()) && (!report || field->Get_FieldList()))
            wizard.SelectedFields().append({field->Get_FieldName(), field->Get_FieldDataType()});
    }
    QStringList groups;
    QStringList sorts;
    // Walks the positions in order, so the lists come out sorted by place, not by field order.
    // Gaps close up: fields at places 1 and 3 become the first and second entries. If two fields
    // share a place, the first in field order is taken.
    for (int position = 1; position <= SortPositions; ++position) {
        if (report)
            if (const _KWDFieldPtr field = FirstField(fields, [&](const _KWDFieldPtr& f) { return f->Get_GroupLevel() == position; }))
                groups << MakeListItem(field->Get_FieldName(), field->Get_GroupShowSummary() ? 1 : 0);
        // The item value carries the direction, 2 for descending and 1 for anything else;
        // storeSortFields reads the same code back.
        if (const _KWDFieldPtr field = FirstField(fields, [&](const _KWDFieldPtr& f) { return f->Get_SortSequence() == position; }))
            sorts << MakeListItem(field->Get_FieldName(), field->Get_SortDirection() == QLatin1String("DESC") ? 2 : 1);
    }
    // The groups are only passed in; just the sort fields are read back after the wizard closes.
    if (report)
        wizard.SetGroupFields(ListToCommaText(groups));
    wizard.SetSortFields(ListToCommaText(sorts));
    if (!wizard.Execute())
        return;
    storeSortFields(table, wizard.SortFields());
    QString text;
    // The text is built from the table, so the new sort places have to be stored before this call.
    form()->GetSortOrder(table, text);
    if (Asker)
        Asker(text);
}

// Every field loses its sort place first; an entry naming no field still
// takes its position.
void TableFilterSort::storeSortFields(const _KWDTablePtr& Table, const QString& SortFields)
{
    const _KWDFieldsPtr fields = Table->Get_Fields();
    // Without this reset, a field removed from the list would keep its old place and clash with
    // the one now holding it.
    for (int i = 1; fields && i <= fields->Get_Count(); ++i)
        if (const _KWDFieldPtr field = fields->Get_Item(QVariant(i))) {
            field->Set_SortSequence(0);
            field->Set_SortDirection(QString());
        }
    const QStringList entries = CommaTextToList(SortFields);
    for (int k = 0; fields && k < entries.size(); ++k) {
        const QString name = DecodeListItem(ListItemName(entries.at(k)));
        // Checked before the lookup by name, because the field is used below without a null check.
        if (name.isEmpty() || !fields->Exists(name))
            continue;
        const _KWDFieldPtr field = fields->Get_Item(QVariant(name));
        // The place comes from the position in the list: if the second of three entries names no
        // field, the others get 1 and 3. A field listed twice ends up with its later place.
        field->Set_SortSequence(k + 1);
        field->Set_SortDirection(ListItemValue(entries.at(k)).trimmed() == QLatin1String("2") ? QStringLiteral("DESC")
                                                                                               : QStringLiteral("ASC"));
    }
}

// Does nothing while no property editor handler is set.
void TableFilterSort::TableCaptionColumnButtonClick()
{
    if (TableEditorHandlers.ShowPropertyEditor)
        TableEditorHandlers.ShowPropertyEditor(1);
}
