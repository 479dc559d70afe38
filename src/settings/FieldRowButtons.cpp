/*
 * Opens the editors behind certain field property rows and carries their result back to the row,
 * the field or the project's custom scripts. setupFieldRowButtons hooks the handlers into the main
 * window, which then passes in row names and button indexes. The handlers work on the window's
 * current table and field and do nothing when one they need is missing. Where an edit is
 * confirmed, the row is set as well as the stored value, so the grid and the model show the same
 * text.
 */
#include "settings/FieldRowButtons.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/frmCodeEditor.h"
#include "model/KWDCustomScript.h"
#include "model/KWDField.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/VerticalGrid.h"
#include "settings/EditTagRows.h"
#include "settings/GuardedCall.h"

#include <array>

namespace {

// The ADO type code for long binary data; fields of this type are exempt from the file name rule
// at the end.
constexpr int adLongVarBinary = 205;

const QString EditTemplateRow = QStringLiteral("vgrEditTemplate");
const QString ViewTemplateRow = QStringLiteral("vgrViewTemplate");
const QString OptionTemplateRow = QStringLiteral("vgrOptionTemplate");

const QString FileNameFieldProblem =
    QStringLiteral("File name field must be the file upload field itself. Press 'Esc' key to abandon change.");

// The keys of a field's client-side events script, in the model's argument order.
std::array<QString, 7> ClientEventsKeys(const _KWDTablePtr& Table, const _KWDFieldPtr& Field)
{
    // The last two keys tie the script to one field of one table; the others are the same for
    // every field.
    return {QStringLiteral("Client"), QStringLiteral("Field"), QStringLiteral("Events"), QStringLiteral("JavaScript"),
            QString(), Table->Get_TableName(), Field->Get_FieldName()};
}

} // namespace

const QString FieldRowButtons::CustomTagMarker = QStringLiteral("{\"id\":\"custom\",\"name\":\"Custom\"}");

void FieldRowButtons::setupFieldRowButtons()
{
    TMainForm* window = form();
    // The handlers hold this object by pointer, so it must live as long as the window can call
    // them.
    window->FieldPanelHandlers.EditTagRowButtonClick = [this](const QString& rowName, int buttonIndex) {
        EditTagRowButtonClick(rowName, buttonIndex);
    };
    window->FieldPanelHandlers.ViewTagRowButtonClick = [this](const QString& rowName, int buttonIndex) {
        if (rowName == ViewTemplateRow)
            CustomTagButtonClick(false, buttonIndex);
    };
    window->vgEditTag->setValueCheck([this](VerticalGridRow* row, const QVariant& value) {
        QString problem;
        // Other rows get an empty text back, which refuses nothing.
        if (row->name() == EditTagRows::FileNameFld)
            GuardedCall([&] { problem = vgrFileNameFldEditPropertiesValidate(value); });
        return problem;
    });
}

void FieldRowButtons::EditTagRowButtonClick(const QString& RowName, int ButtonIndex)
{
    // Rows are matched by exact name and a name not listed does nothing. Only the custom tag row
    // uses the button index.
    if (RowName == EditTemplateRow)
        CustomTagButtonClick(true, ButtonIndex);
    else if (RowName == OptionTemplateRow)
        vgrOptionTemplateEditPropertiesButtonClick();
    else if (RowName == EditTagRows::Events)
        vgrEventsEditPropertiesButtonClick();
}

// ---------------------------------------------------------------- custom tags

VerticalGridRow* FieldRowButtons::CustomTagRow(bool EditTag) const
{
    const TMainForm* window = form();
    if (EditTag)
        return window->vgEditTag->row(EditTemplateRow);
    // The view tag grid may be absent, unlike the edit tag grid, which is used untested. Callers
    // must therefore expect null and then skip only the update of the row.
    return window->vgViewTag ? window->vgViewTag->row(ViewTemplateRow) : nullptr;
}

void FieldRowButtons::CustomTagButtonClick(bool EditTag, int ButtonIndex)
{
    TMainForm* window = form();
    if (!window->GetCurrentTable() || !window->GetCurrentField())
        return;
    // Every index other than 1 goes on to the extensions dialog.
    if (ButtonIndex == 1) {
        CustomTagHtml(EditTag);
        return;
    }
    QString settings;
    if (!window->EditCustomTag(EditTag, settings))
        return;
    if (VerticalGridRow* row = CustomTagRow(EditTag))
        row->setValue(settings);
}

// Hand-written HTML as the field's custom tag: text marks the field with the
// custom marker and stores the code, blanks remove both. OK without a change
// keeps what the field has (an extension's settings too). The global lists
// are stored on OK only, and only a list that changed.
void FieldRowButtons::CustomTagHtml(bool EditTag)
{
    TMainForm* window = form();
    const _KWDFieldPtr field = window->GetCurrentField();
    TfrmCodeEditor editor(window);
    editor.ShowListPages(true);
    editor.SetLanguage(TpsLanguage::psHTML);
    editor.setWindowTitle(EditTag ? QStringLiteral("Custom Edit Tag (HTML)") : QStringLiteral("Custom View Tag (HTML)"));
    QString code = window->CustomTagCode(EditTag);
    if (!editor.EditString(code))
        return;
    if (editor.Modified()) {
        // Trimming serves only this test: code of nothing but line breaks counts as blank, while
        // real code is stored with its outer white space.
        const bool custom = !code.trimmed().isEmpty();
        const QString settings = custom ? CustomTagMarker : QString();
        if (EditTag)
            field->Set_EditTemplate(settings);
        else
            field->Set_ViewTemplate(settings);
        // Marker and code are written as a pair, so a field does not keep the marker without code
        // or old code without the marker.
        window->SetCustomTagCode(EditTag, custom ? code : QString());
    }
    // Read back from the field, because after an OK without changes no new settings text was made
    // and the row must show what the field still has.
    if (VerticalGridRow* row = CustomTagRow(EditTag))
        row->setValue(EditTag ? field->Get_EditTemplate() : field->Get_ViewTemplate());
    // Stands outside the block for modified code, so storing the lists does not depend on a change
    // to the HTML.
    editor.StoreChangedLists();
}

// ---------------------------------------------------------------- option template

void FieldRowButtons::vgrOptionTemplateEditPropertiesButtonClick()
{
    TMainForm* window = form();
    const _KWDFieldPtr field = window->GetCurrentField();
    VerticalGridRow* row = window->vgEditTag->row(OptionTemplateRow);
    if (!field || !row)
        return;
    TfrmCodeEditor editor(window);
    editor.SetLanguage(TpsLanguage::psHTML);
    editor.setWindowTitle(QStringLiteral("Option Template - ") + field->Get_FieldName());
    // Editing starts from the row's text, not from the field's stored template.
    QString text = row->valueText();
    if (editor.EditString(text)) {
        // Trimmed before both writes, so the row and the field hold the same text and a template
        // of blanks becomes empty.
        text = text.trimmed();
        row->setValue(text);
        field->Set_OptionTemplate(text);
    }
    // Repaints after a cancelled edit too.
    window->vgEditTag->viewport()->update();
}

// ---------------------------------------------------------------- client-side events

QString FieldRowButtons::ClientEventsTemplate(const QString& Event)
{
    // For "click" this gives an object literal with the single key "click", whose handler holds
    // only a placeholder comment.
    return QStringLiteral("{ // keys = event types, values = handler functions\r\n\t\"") + Event
        + QStringLiteral("\": function(e) {\r\n\t\t// Your code\r\n\t}\r\n}");
}

QString FieldRowButtons::WithoutWhiteSpace(const QString& Code)
{
    // Spaces inside string literals and comments go too: "a b" becomes "ab". The result is fit for
    // comparing two texts, not for storing.
    QString result;
    result.reserve(Code.size());
    for (const QChar c : Code)
        if (!c.isSpace())
            result += c;
    return result;
}

// Edits the field's script and keeps the project in step with the outcome: empty code deletes a
// script that exists, other code is stored in the existing script or in a newly added one.
void FieldRowButtons::vgrEventsEditPropertiesButtonClick()
{
    TMainForm* window = form();
    const _KWDTablePtr table = window->GetCurrentTable();
    const _KWDFieldPtr field = window->GetCurrentField();
    if (!table || !field || !ModelProject)
        return;
    const QString tag = field->Get_FieldEditTag().toUpper();
    // The tag was put in upper case first, so "radio" also gets "click"; all tags other than these
    // two get "change".
    const QString event = tag == QLatin1String("RADIO") || tag == QLatin1String("CHECKBOX") ? QStringLiteral("click")
                                                                                            : QStringLiteral("change");
    // Kept unchanged beside the edited code, to tell afterwards whether the template was filled
    // in.
    const QString start = ClientEventsTemplate(event);
    const auto k = ClientEventsKeys(table, field);
    bool exists = ModelProject->CustomScriptExists(k[0], k[1], k[2], k[3], k[4], k[5], k[6]);
    QString code;
    if (exists)
        if (const _KWDCustomScriptPtr script = ModelProject->GetCustomScript(k[0], k[1], k[2], k[3], k[4], k[5], k[6]))
            code = script->Get_Code();
    // Covers a script that exists but holds no code as well as a missing one.
    if (code.isEmpty())
        code = start;

    TfrmCodeEditor editor(window);
    editor.SetLanguage(TpsLanguage::psJavaScript);
    editor.setWindowTitle(editor.windowTitle() + QStringLiteral(" - ") + field->Get_FieldName());
    if (editor.EditString(code)) {
        code = code.trimmed();
        // The template left as it was is no code.
        if (WithoutWhiteSpace(code) == WithoutWhiteSpace(start))
            code.clear();
        // Set after the template check, so an untouched template leaves the row empty.
        if (VerticalGridRow* row = window->vgEditTag->row(EditTagRows::Events))
            row->setValue(code);
        if (exists && code.isEmpty())
            ModelProject->DeleteCustomScript(k[0], k[1], k[2], k[3], k[4], k[5], k[6]);
        if (!code.isEmpty()) {
            // The result of adding replaces the flag, so code is written only when the script was
            // there already or has just been added.
            if (!exists)
                exists = ModelProject->AddCustomScript(k[0], k[1], k[2], k[3], k[4], k[5], k[6]);
            if (exists)
                if (const _KWDCustomScriptPtr script =
                        ModelProject->GetCustomScript(k[0], k[1], k[2], k[3], k[4], k[5], k[6]))
                    script->Set_Code(code);
        }
    }
    window->vgEditTag->viewport()->update();
}

// ---------------------------------------------------------------- file name field

QString FieldRowButtons::vgrFileNameFldEditPropertiesValidate(const QVariant& Value) const
{
    // The rule binds only fields whose edit tag is FILE, in any letter case, and whose type is not
    // long binary; for others every value passes. The name itself is compared exactly: for a field
    // named Photo, "Photo" is accepted, while "photo" and an empty value are refused.
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!field || field->Get_FieldEditTag().compare(QLatin1String("FILE"), Qt::CaseInsensitive) != 0
        || field->Get_FieldDataType() == adLongVarBinary)
        return QString();
    return Value.toString() == field->Get_FieldName() ? QString() : FileNameFieldProblem;
}
