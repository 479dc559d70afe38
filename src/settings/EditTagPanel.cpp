/*
 * Shows and stores the current field's edit tag settings in one grid whose rows are created once
 * and then shown or hidden. A Tab...Show call goes to LoadEditTag, which picks the rows for the
 * tag and fills them from the field. Edits come back as grid signals: a changed value is stored
 * through the row's property or passed to a handler of its own, and a finished edit deals with
 * what could not be settled while typing. setupEditTagPanel has to run first, since it creates the
 * grid that the other methods use.
 */
#include "settings/EditTagPanel.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDCustomScript.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/Dialogs.h"
#include "platform/VerticalGrid.h"
#include "settings/EditTagRows.h"
#include "settings/FieldLists.h"
#include "settings/GuardedCall.h"
#include "settings/FieldPanelRows.h"

#include <QDockWidget>
#include <QLabel>
#include <QLayout>

#include <optional>

using namespace EditTagRows;

namespace {

const QString HiddenTag = QStringLiteral("HIDDEN");
const QString TableSource = QStringLiteral("Table");

const QString HiddenValueNote = QStringLiteral(
    "Note that HIDDEN Edit Tag (<INPUT type=hidden>) is only used in edit pages, normally the value\r\nattribute "
    "contains the field value. Custom value is used to update the field with another value,\r\nbut it cannot be used "
    "with Read-only fields, User ID fields and Detail fields (Foreign key fields).");

// The rows whose ended edit reminds the user that the text is an expression.
int expressionHintOf(const QString& rowName)
{
    if (rowName == UploadFolder)
        return 34;
    if (rowName == EditCustomAttributes)
        return 35;
    if (rowName == ServerValidateArgs)
        return 38;
    if (rowName == ClientValidateArgs)
        return 39;
    // Zero stands for no reminder; vgEditTagEdited shows one only for another number.
    return 0;
}

} // namespace

EditTagPanel::EditTagPanel() = default;
EditTagPanel::~EditTagPanel() = default;

void EditTagPanel::setupEditTagPanel()
{
    TMainForm* window = form();
    QWidget* host = window->dpEditTag->widget();
    // The dock's widget must already have a layout. The grid and the label share it, and
    // ShowEditTagGrid shows one of them at a time.
    vgEditTag = new VerticalGrid(host);
    vgEditTag->setObjectName(QStringLiteral("vgEditTag"));
    host->layout()->addWidget(vgEditTag);
    lbEditTagNA = new QLabel(host);
    lbEditTagNA->setObjectName(QStringLiteral("lbEditTagNA"));
    lbEditTagNA->setAlignment(Qt::AlignCenter);
    lbEditTagNA->hide();
    host->layout()->addWidget(lbEditTagNA);
    // The rows are added before the signals are connected, so creating them cannot reach the
    // handlers below.
    build(vgEditTag);

    // The grid is the context object of these connections, so they end when it is destroyed.
    QObject::connect(vgEditTag, &VerticalGrid::valueChanged, vgEditTag,
                     [this](VerticalGridRow* row) { GuardedCall([&] { vgEditTagEditValueChanged(row); }); });
    QObject::connect(vgEditTag, &VerticalGrid::focusedRowChanged, vgEditTag,
                     [this](VerticalGridRow* row) { GuardedCall([&] { vgEditTagItemChanged(row); }); });
    QObject::connect(vgEditTag, &VerticalGrid::editFinished, vgEditTag,
                     [this](VerticalGridRow* row) { GuardedCall([&] { vgEditTagEdited(row); }); });
    QObject::connect(vgEditTag, &VerticalGrid::buttonClicked, vgEditTag, [this](VerticalGridRow* row, int index) {
        // The handlers are looked up at each click, so one that is set after this setup still
        // takes effect. Either may be unset, hence the tests before the calls.
        const FieldDockPanels::Handlers& handlers = form()->FieldPanelHandlers;
        GuardedCall([&] {
            if (row->name() == ErrorMsg) {
                if (handlers.ShowPropertyEditor)
                    handlers.ShowPropertyEditor(4);
            } else if (handlers.EditTagRowButtonClick) {
                handlers.EditTagRowButtonClick(row->name(), index);
            }
        });
    });
}

// ---------------------------------------------------------------- loaders

void EditTagPanel::TabTextShow() { LoadEditTag(QStringLiteral("TEXT")); }
void EditTagPanel::TabPwdShow() { LoadEditTag(QStringLiteral("PASSWORD")); }
void EditTagPanel::TabRadioShow() { LoadEditTag(QStringLiteral("RADIO")); }
void EditTagPanel::TabCheckboxShow() { LoadEditTag(QStringLiteral("CHECKBOX")); }
void EditTagPanel::TabSelectShow() { LoadEditTag(QStringLiteral("SELECT")); }
void EditTagPanel::TabTextAreaShow() { LoadEditTag(QStringLiteral("TEXTAREA")); }
void EditTagPanel::TabHiddenShow() { LoadEditTag(HiddenTag); }
void EditTagPanel::TabFileShow() { LoadEditTag(QStringLiteral("FILE")); }

void EditTagPanel::LoadEditTag(const QString& Tag)
{
    // An unknown tag, or one not in upper case, leaves the panel as it stands.
    if (tagLetter(Tag).isNull())
        return;
    TMainForm* window = form();
    const _KWDFieldPtr field = window->GetCurrentField();
    const int type = field ? field->Get_FieldDataType() : 0;
    // The open editor is closed first, so that none stays open over a row that is about to be
    // hidden or given another value.
    vgEditTag->closeOpenEditor();
    vgEditTag->beginUpdate();
    // Hiding every row first means the previous tag leaves nothing behind, validation rows
    // included; the next loop only has to show rows.
    for (VerticalGridRow* row : vgEditTag->rows())
        row->setRowVisible(false);
    for (const Row& spec : rows())
        if (showsFor(spec, Tag, type))
            vgEditTag->row(spec.name)->setRowVisible(true);
    // HIDDEN gets no validation rows. For the other tags the main form is called twice, once
    // before the values are loaded and once after.
    const bool validated = Tag != HiddenTag;
    if (validated)
        window->AddValidationNode(Tag);
    // Validation rows are skipped here because the main form handles them. Without a field the
    // visible rows keep the values they last had.
    if (field)
        for (const Row& spec : rows())
            if (!spec.validation && vgEditTag->row(spec.name)->isRowVisible())
                loadRow(vgEditTag->row(spec.name), field);
    if (validated)
        window->TabValidateShow();
    vgEditTag->endUpdate();
    for (VerticalGridRow* row : vgEditTag->rows()) {
        if (row->isRowVisible()) {
            vgEditTag->setFocusedRow(row);
            break;
        }
    }
    if (field)
        setOptionPanelsFor(Tag, field);
}

void EditTagPanel::loadRow(VerticalGridRow* row, const _KWDFieldPtr& field)
{
    const Row* spec = find(row->name());
    // Clearing the mark here means that reloading a row after refused text removes both the text
    // and its mark.
    row->setProblem(QString());
    if (row->name() == Events) {
        QString code;
        GetClientEvents(field, code);
        row->setValue(code);
    } else if (row->name() == LinkTable) {
        // This row has no property of its own: it is ticked when the option source is "Table" and
        // unticked for any other text.
        row->setValue(field->Get_OptionSource() == TableSource);
    } else if (spec && spec->property) {
        row->setValue(spec->property.get(*field));
    }
}

// RADIO, CHECKBOX and SELECT show exactly one of the two option panels, as
// "Use lookup table" says; TEXT and HIDDEN show Lookup Table when it is on.
void EditTagPanel::setOptionPanelsFor(const QString& tag, const _KWDFieldPtr& field)
{
    TMainForm* window = form();
    const bool fromTable = field->Get_OptionSource() == TableSource;
    const bool listTag = tag == QLatin1String("RADIO") || tag == QLatin1String("CHECKBOX") || tag == QLatin1String("SELECT");
    const bool lookupTag = listTag || tag == QLatin1String("TEXT") || tag == HiddenTag;
    // SELECT with fixed values gives true, false; SELECT with a table gives false, true; TEXT
    // without a table gives false, false, so neither panel is shown.
    window->SetOptionPanels(listTag && !fromTable, lookupTag && fromTable);
    if (listTag && !fromTable)
        window->LoadUserValues();
    if (lookupTag && fromTable && window->FieldPanelHandlers.ShowLookupTable)
        window->FieldPanelHandlers.ShowLookupTable();
}

void EditTagPanel::ShowEditTagGrid(bool shown)
{
    vgEditTag->setVisible(shown);
    lbEditTagNA->setText(QStringLiteral("The field is not updatable."));
    lbEditTagNA->setVisible(!shown);
    if (!shown)
        return;
    // The focus goes to the first visible row, as after a load; the scan does nothing when no row
    // is visible.
    for (VerticalGridRow* row : vgEditTag->rows()) {
        if (row->isRowVisible()) {
            vgEditTag->setFocusedRow(row);
            return;
        }
    }
}

bool EditTagPanel::UseLookupTableChecked() const
{
    // This reads the grid and not the field, and is false when the row does not exist.
    VerticalGridRow* row = vgEditTag->row(LinkTable);
    return row && row->value().toBool();
}

void EditTagPanel::GetClientEvents(const _KWDFieldPtr& Field, QString& Code) const
{
    Code.clear();
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table || !Field || !ModelProject)
        return;
    // The table and field names are part of the key, so each field has a script of its own.
    const QString keys[] = {QStringLiteral("Client"), QStringLiteral("Field"), QStringLiteral("Events"),
                            QStringLiteral("JavaScript"), QString(), table->Get_TableName(), Field->Get_FieldName()};
    // Code was cleared above, so it stays empty when there is no such script or when fetching it
    // gives null.
    if (!ModelProject->CustomScriptExists(keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], keys[6]))
        return;
    if (const _KWDCustomScriptPtr script =
            ModelProject->GetCustomScript(keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], keys[6]))
        Code = script->Get_Code();
}

// ---------------------------------------------------------------- writing

void EditTagPanel::vgEditTagEditValueChanged(VerticalGridRow* Row)
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    const EditTagRows::Row* spec = Row ? find(Row->name()) : nullptr;
    if (!field || !spec)
        return;
    // This row and the lookup row are handled before the write mode is tested: both are marked as
    // written elsewhere and would otherwise be dropped there.
    if (Row->name() == Validate) {
        form()->ValidateChosen(Row->valueText());
        return;
    }
    if (Row->name() == LinkTable) {
        linkTableChanged(Row->value().toBool(), field);
        return;
    }
    // Custom value stops here and waits for the end of its edit. Read-only rows stop here too, and
    // so do rows without a property.
    if (spec->write != WriteMode::Typed || !spec->property)
        return;
    if (spec->wholeNumber) {
        writeWholeNumber(Row, field);
        return;
    }
    const QVariant value = FieldPanelRows::StoredValue(Row);
    // The message appears only when resizing is switched on, not when it is switched off.
    if (Row->name() == ResizeImage && value.toBool())
        form()->ShowNumberedMessage(28);
    spec->property.set(*field, value);
    // The dropdown rows follow the tick at once, without a reload of the panel.
    if (Row->name() == SelectMulti)
        for (const QString& name : {Dropdown, DropdownWidth, DropdownHeight})
            vgEditTag->row(name)->setRowVisible(value.toBool());
}

void EditTagPanel::writeWholeNumber(VerticalGridRow* row, const _KWDFieldPtr& field)
{
    const Row* spec = find(row->name());
    // Maxlength alone is read as wide and stored as a 64-bit number; the other whole-number rows
    // are narrowed to int.
    const bool wide = row->name() == QLatin1String("vgrInputTagMaxLen");
    const std::optional<qint64> number = FieldPanelRows::WholeNumber(row->valueText(), wide);
    if (!number) {
        // Refused text leaves the field untouched. The text and its mark stay in the row until the
        // edit ends, so the user can go on typing.
        row->setProblem(WholeNumberProblem(row->valueText()));
        return;
    }
    row->setProblem(QString());
    spec->property.set(*field, wide ? QVariant(*number) : QVariant(int(*number)));
}

QString EditTagPanel::WholeNumberProblem(const QString& Text)
{
    return FieldPanelRows::Problem(Text);
}

void EditTagPanel::linkTableChanged(bool useTable, const _KWDFieldPtr& field)
{
    TMainForm* window = form();
    const QString tag = field->Get_FieldEditTag();
    // HIDDEN is never given the user values panel, even when the lookup table is switched off.
    window->SetOptionPanels(tag != HiddenTag && !useTable, useTable);
    // The new source has to be stored before the tab is shown again, because loading reads the
    // tick and the option panels from it.
    field->Set_OptionSource(useTable ? TableSource : QStringLiteral("Values"));
    window->ReShowTab();
    // Loading a tag moves the focus to the first visible row, so it is put back on the row the
    // user just changed.
    vgEditTag->setFocusedRow(vgEditTag->row(LinkTable));
}

// ---------------------------------------------------------------- ending an edit, focusing a row

void EditTagPanel::vgEditTagEdited(VerticalGridRow* Row)
{
    const EditTagRows::Row* spec = Row ? find(Row->name()) : nullptr;
    if (!spec)
        return;
    if (Row->name() == HiddenValue) {
        customValueEdited(Row);
        return;
    }
    // With 30 stored, typing abc marks the row and stores nothing; ending the edit brings back 30
    // without the mark.
    if (spec->wholeNumber) {
        // What was not stored gives way to what is.
        if (const _KWDFieldPtr field = form()->GetCurrentField())
            loadRow(Row, field);
        return;
    }
    if (const int hint = expressionHintOf(Row->name()))
        form()->ShowExpressionHint(Row->valueText(), hint);
}

void EditTagPanel::customValueEdited(VerticalGridRow* row)
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!table || !field)
        return;
    const QString text = row->valueText();
    // Unchanged text leaves before the checks, so merely passing through the row of a read-only
    // field raises no error message.
    if (text == field->Get_HiddenValue())
        return;
    // A custom value is stored only for a field that is neither read-only nor the table's user ID
    // field.
    if (!field->Get_FieldReadOnly() && field->Get_FieldName() != table->Get_UserIDField()) {
        field->Set_HiddenValue(text);
        form()->ShowExpressionHint(text, 11);
        return;
    }
    Dialogs::MessageDlg(HiddenValueNote, mtError, mbOK);
    // The field keeps its value, and the row shows it again.
    row->setValue(field->Get_HiddenValue());
}

void EditTagPanel::vgEditTagItemChanged(VerticalGridRow* Row)
{
    if (!Row)
        return;
    // Lists are filled when their row gets the focus, so they are read afresh each time.
    if (Row->name() == Validate)
        form()->LoadValidationTypes();
    else
        fillFieldList(Row);
}

// The field rows offer the current object's fields, a blank first to clear.
void EditTagPanel::fillFieldList(VerticalGridRow* row)
{
    const QString name = row->name();
    const bool stringFields = name == FileNameFld || name == FileTypeFld;
    const bool numberFields = name == FileSizeFld || name == FileWidthFld || name == FileHeightFld;
    // Every focused row other than Validate arrives here, so rows that take no field name leave at
    // this test, as does a project without a database.
    if ((!stringFields && !numberFields) || !ModelProject || !ModelProject->Get_Database())
        return;
    const QString tableName = ModelProject->Get_Database()->Get_Tables()->Get_CurrentTableName();
    TFieldStrings fields;
    // File name and type are offered string fields only; size, width and height take their list
    // from the other call.
    if (stringFields)
        form()->GetFld(tableName, fields, IsStringField);
    else
        form()->GetFld3(tableName, fields, true);
    row->setItems(fields.Names());
}
