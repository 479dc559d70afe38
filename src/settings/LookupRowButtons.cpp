/*
 * Serves the edit buttons of the lookup rows and checks values entered there, working on the
 * current field of the main form. The button handlers open a dialog filled from the model or the
 * panel and write back only when it is accepted. The auto-fill choices are kept as two parallel
 * texts, matched by position, so both must be written together. The validate methods only show
 * warnings: they neither change the field nor reject the value.
 */
#include "settings/LookupRowButtons.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/qvMessageBoxDlg.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/SQLBuilderForm.h"
#include "platform/CheckListBox.h"
#include "platform/Dialogs.h"
#include "platform/FormatText.h"
#include "platform/GridRow.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldTypes.h"
#include "settings/LookupSlots.h"
#include "settings/LookupTableRows.h"
#include "settings/frmAutoFill.h"
#include "settings/frmCheckList.h"

#include <QPlainTextEdit>

namespace {

// Stands between the names in the stored auto-fill target and source lists.
const QString Separator = QStringLiteral("||");

// Gives null when there is no project, no database or no name, so callers must test the result.
_KWDTablePtr lookupTableOf(const QString& name)
{
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    return database && !name.isEmpty() ? database->Get_Table(QVariant(name)) : nullptr;
}

QStringList displayAndFilterFields(const _KWDField& field)
{
    QStringList names;
    // Slots are numbered from 1 up to and including LookupSlots::Count.
    for (int slot = 1; slot <= LookupSlots::Count; ++slot)
        names << LookupSlots::DisplayField(field, slot) << LookupSlots::FilterField(field, slot);
    return names;
}

QStringList splitPairs(const QString& text)
{
    // Splitting an empty text would give a list with one empty name; an empty list keeps "nothing
    // stored" free of entries.
    return text.isEmpty() ? QStringList() : text.split(Separator);
}

int indexIgnoringCase(const QStringList& names, const QString& name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Two different string types match, as do two different numeric types. A type outside both groups
// matches only itself.
bool typesMatch(int t1, int t2)
{
    return (StringTypes.contains(t1) && StringTypes.contains(t2))
           || (NumericTypes.contains(t1) && NumericTypes.contains(t2)) || t1 == t2;
}

} // namespace

// ---------------------------------------------------------------- Allow add

void LookupRowButtons::vgrAllowAddEditPropertiesButtonClick()
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!field)
        return;
    // The lookup needs its table, link field and first display field before there is anything
    // sensible to add to.
    if (field->Get_LookupTable().isEmpty() || field->Get_LinkField().isEmpty() || field->Get_DisplayField1().isEmpty()) {
        Dialogs::MessageDlg(QStringLiteral("Please setup lookup table for current field first."), mtError, mbOK);
        return;
    }
    TfrmCheckList dialog;
    const OpenCheckList open(&dialog);
    dialog.setWindowTitle(QStringLiteral("Select Fields to Add"));
    BookmarkGuard bookmark(*form());
    const _KWDTablePtr lookup = lookupTableOf(field->Get_LookupTable());
    if (!lookup)
        return;
    // Fields already used for display or filtering start out checked even when their add option is
    // off, so accepting the dialog unchanged turns that option on for them.
    const QStringList chosen = displayAndFilterFields(*field);
    const _KWDFieldsPtr fields = lookup->Get_Fields();
    for (int i = 1; i <= fields->Get_Count(); ++i) {
        const _KWDFieldPtr option = fields->Get_ItemByIndex(i);
        // A field that cannot be updated is still listed, but greyed and unchecked.
        const bool enabled = IsUpdatableAttr(option->Get_FieldAttributes());
        const bool checked =
            enabled && (chosen.contains(option->Get_FieldName(), Qt::CaseSensitive) || option->Get_AddOptionField());
        const int item = dialog.ItemList->AddItem(option->Get_FieldName(), checked);
        dialog.ItemList->SetItemEnabled(item, enabled);
    }
    if (!dialog.Execute())
        return;
    // Each field of the lookup table is written, not just the checked ones, so clearing a box also
    // clears the option. Model fields count from 1 and list items from 0, so they are paired by
    // caption rather than by index.
    for (int i = 1; i <= fields->Get_Count(); ++i) {
        const _KWDFieldPtr option = fields->Get_ItemByIndex(i);
        bool checked = false;
        for (int item = 0; item < dialog.ItemList->Count(); ++item)
            if (dialog.ItemList->Caption(item) == option->Get_FieldName())
                checked = dialog.ItemList->ItemChecked(item) && dialog.ItemList->ItemEnabled(item);
        option->Set_AddOptionField(checked);
    }
}

// ---------------------------------------------------------------- Auto fill

bool LookupRowButtons::IsProperParentField(const _KWDFieldPtr& Field)
{
    // An auto-fill parent must yield one definite lookup value. The tests below refuse free text,
    // multiple selection and checkboxes on string data, then require a link field and a first
    // display field.
    if (!Field || !CanBeParentField(Field, Field))
        return false;
    const QString tag = Field->Get_FieldEditTag();
    if (tag == QLatin1String("TEXT") && !Field->Get_ForceSelection())
        return false;
    if (tag == QLatin1String("SELECT") && Field->Get_SelectMultiple())
        return false;
    if (tag == QLatin1String("CHECKBOX") && StringTypes.contains(Field->Get_FieldDataType()))
        return false;
    return !Field->Get_LinkField().isEmpty() && !Field->Get_DisplayField1().isEmpty();
}

void LookupRowButtons::vgrAutoFillEditPropertiesButtonClick()
{
    TMainForm* window = form();
    const _KWDTablePtr table = window->GetCurrentTable();
    const _KWDFieldPtr field = window->GetCurrentField();
    if (!table || !field)
        return;
    if (!IsProperParentField(field)) {
        Dialogs::MessageDlg(
            QStringLiteral("The current field has not been properly setup as parent field. Make sure this field uses "
                           "lookup table and allows\r\nsingle selection only. If it uses 'TEXT' Edit Tag, also make "
                           "sure 'Force selection' is enabled."),
            mtError, mbOK);
        return;
    }
    const QString tableName = table->Get_TableName();
    const QString lookupName = field->Get_LookupTable();
    TfrmAutoFill dialog;
    TFieldStrings targets;
    TFieldStrings sources;
    window->GetFld(tableName, targets, IsAutoFillTargetField);
    window->GetFld(lookupName, sources, IsAutoFillSourceField);
    // Position pairs the two lists: targets "A||B" with sources "X||Y" mean that A is filled from
    // X and B from Y.
    const QStringList storedTargets = splitPairs(field->Get_AutoFillTargetFields());
    const QStringList storedSources = splitPairs(field->Get_AutoFillSourceFields());
    const QStringList sourceNames = sources.Names();
    dialog.SetSourcePickList(sourceNames);
    {
        BookmarkGuard bookmark(*window);
        for (const QString& target : targets.Names()) {
            if (target.isEmpty())
                continue;
            QString source;
            const int at = indexIgnoringCase(storedTargets, target);
            // The stored source list may be shorter than the target list. With targets "A||B" and
            // source "X", B is found at 1, which is not below the size 1, so its row starts
            // without a source.
            if (at >= 0 && at < storedSources.size()) {
                const int offered = indexIgnoringCase(sourceNames, storedSources.at(at));
                // The source is shown in the spelling of the pick list, not the stored one, and a
                // stored source that is no longer offered leaves the row blank.
                if (offered > 0)
                    source = sourceNames.at(offered);
            }
            dialog.AddRow(target, source);
        }
    }
    dialog.SetColumnCaption(TfrmAutoFill::colSource, QStringLiteral("Source Field (Lookup Table - %1)").arg(lookupName));
    dialog.SetColumnCaption(TfrmAutoFill::colTarget, QStringLiteral("Target Field (Table - %1)").arg(tableName));
    if (!dialog.Execute())
        return;
    // The earlier guard ended with its block, before the dialog opened; this one covers the
    // storing.
    BookmarkGuard bookmark(*window);
    QStringList chosenTargets;
    QStringList chosenSources;
    for (const GridRow* row : dialog.Rows()) {
        const QString target = row->cell(TfrmAutoFill::colTarget);
        const QString source = row->cell(TfrmAutoFill::colSource);
        // Half-filled rows are dropped from both lists so that positions keep matching: rows A/X,
        // B/empty and C/Z are stored as "A||C" and "X||Z". With no complete row both texts become
        // empty, which clears the auto-fill.
        if (!target.isEmpty() && !source.isEmpty()) {
            chosenTargets << target;
            chosenSources << source;
        }
    }
    field->Set_AutoFillTargetFields(chosenTargets.join(Separator));
    field->Set_AutoFillSourceFields(chosenSources.join(Separator));
}

// ---------------------------------------------------------------- Filter

void LookupRowButtons::vgrLinkFilterEditPropertiesButtonClick()
{
    TMainForm* window = form();
    const _KWDFieldPtr field = window->GetCurrentField();
    if (!ModelRoot || ModelRoot->Get_DatabaseCount() <= 0 || !field)
        return;
    VerticalGrid* grid = window->vgLookupTable;
    VerticalGridRow* filterRow = grid->row(LookupTableRows::LinkFilter);
    TSQLBuilderForm editor;
    editor.TableName = grid->row(LookupTableRows::LinkTableName)->valueText();
    // Editing starts from the text shown in the panel, not from the field's stored filter.
    editor.mmWhere->setPlainText(filterRow->valueText());
    if (!editor.Execute())
        return;
    // Trimming makes a text of blanks only count as an empty filter.
    const QString text = editor.mmWhere->toPlainText().trimmed();
    // The row shows the text as if typed, so the panel stores it and greys
    // the rows a filter rules out.
    grid->editValue(filterRow, text);
    field->Set_LinkFilter(text);
    window->ShowExpressionHint(text, 19);
}

// ---------------------------------------------------------------- value checks

void LookupRowButtons::vgrLinkFldEditPropertiesValidate(const QString& NewValue)
{
    TMainForm* window = form();
    const _KWDFieldPtr field = window->GetCurrentField();
    if (NewValue.isEmpty() || !field)
        return;
    BookmarkGuard bookmark(*window);
    // The table name comes from the panel row, so the check follows what the user sees there. A
    // table or link field that cannot be found ends the check without a message.
    const QString lookupName = window->vgLookupTable->row(LookupTableRows::LinkTableName)->valueText();
    const _KWDTablePtr lookup = lookupTableOf(lookupName);
    const _KWDFieldPtr link = lookup ? lookup->Get_Fields()->Get_Item(QVariant(NewValue)) : nullptr;
    if (!link)
        return;
    const int t1 = field->Get_FieldDataType();
    const int t2 = link->Get_FieldDataType();
    // This only mutes the type warning. A mismatch still returns below, so the multiple-selection
    // warning appears for matching types only.
    const bool multiValue = field->Get_SelectMultiple() || field->Get_FieldEditTag() == QLatin1String("CHECKBOX");
    if (!typesMatch(t1, t2)) {
        // Only this warning offers its own show-again box, whose state the
        // switch keeps for the rest of the run.
        if (ShowAgainFlags[9] && !multiValue) {
            TqvMessageBoxDlg* box = ShowAgainMessages::SharedMessageBox();
            // The message box is shared, so its ShowAgainBox setting is saved here and put back
            // afterwards; otherwise later messages would show the check box too. ShowAgain is
            // preset to true and read back after the dialog, and a false result silences this
            // warning.
            const bool withBox = box->ShowAgainBox;
            box->ShowAgain = true;
            box->ShowAgainBox = true;
            box->MessageDlg(FormatText(QStringLiteral("Data types not matching. Data type of current field is %s but "
                                                      "that of the selected \"link field\"\r\nis %s. Lookup may not "
                                                      "work properly."),
                                       {DataTypeToText(t1), DataTypeToText(t2)}),
                            mtWarning, mbOK, 0);
            box->ShowAgainBox = withBox;
            ShowAgainFlags[9] = box->ShowAgain;
        }
        return;
    }
    if (link->Get_SelectMultiple())
        Dialogs::MessageDlg(QStringLiteral("Fields allowing multiple selection should not be used as Link Field."),
                            mtWarning, mbOK);
}

void LookupRowButtons::vgrParentFld1EditPropertiesValidate(const QString& RowName, const QString& NewValue)
{
    TMainForm* window = form();
    // A result of 0 means that the row is not a parent field row, and nothing is checked.
    const int slot = LookupTableRows::SlotOf(RowName, LookupTableRows::ParentField);
    if (!slot || NewValue.isEmpty())
        return;
    QString tableName = window->vgLookupTable->row(LookupTableRows::ParentTable(slot))->valueText();
    // An empty parent table row stands for the current table, so the name is then looked for among
    // that table's own fields.
    if (tableName.isEmpty())
        if (const _KWDTablePtr table = window->GetCurrentTable())
            tableName = table->Get_TableName();
    TFieldStrings parents;
    window->GetFld2(tableName, parents);
    // Case is ignored, so a name typed in another case passes; an unknown one is reported but left
    // in place.
    if (!parents.Names().contains(NewValue, Qt::CaseInsensitive))
        window->ShowNumberedMessage(12, {NewValue});
}
