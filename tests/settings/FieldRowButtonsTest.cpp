// The buttons of the field property rows that open editors of their own
// (custom edit and view tags, option template, client-side events) and the
// rule of the "File name field" row, over a real SQLite project.

#include "generation/ExtensionFixture.h"
#include "generation/ExtensionSettingsText.h"
#include "generation/frmCodeEditor.h"
#include "kwd/KwdField.h"
#include "model/KWDCustomScript.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDProject.h"
#include "objects/QStringPrint.h"
#include "platform/Grid.h"
#include "platform/VerticalGrid.h"
#include "settings/EditTagRows.h"
#include "settings/FieldGridColumns.h"
#include "support/GridClicks.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

// Presses the buttons of the property rows for a field of the orders table and checks what the
// editors behind them leave in the project. The answer to an editor is queued before the click,
// because the click does not return while the modal window is open; a pending count of zero
// afterwards shows that the window did appear. A custom tag is kept in two places that must agree,
// a JSON settings text on the field and its HTML in the template code. CustomMarker is the
// settings text the tests expect when the HTML was typed by hand and comes from no extension.
const QString CustomMarker = R"({"id":"custom","name":"Custom"})";

// Works on a visible main form with the orders table selected, since the tests send real clicks
// and keys. The helpers mostly address the field note, whose name is fixed in the lookups of
// template code and event script.
class FieldRowButtonsTest : public ExtensionFixture
{
protected:
    void SetUp() override
    {
        ExtensionFixture::SetUp();
        // A failure inside openProject() would only leave that function, so the macro passes it
        // on. A skip is not a failure, which is why it is tested separately below.
        ASSERT_NO_FATAL_FAILURE(openProject());
        if (IsSkipped())
            return; // no SQLite data source: every case skips
        form->resize(1600, 1000);
        form->show();
        // Clicks and keyboard focus need a window that is really on screen, so set-up waits for
        // that before going on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QTreeWidgetItem* database = form->TreeView1->topLevelItem(0);
        QTreeWidgetItem* node = nullptr;
        // Looks through the groups under the database node and stops at the first orders node. If
        // the tree is empty the loop does not run, and the assertion reports it.
        for (int g = 0; database && !node && g < database->childCount(); ++g)
            node = FindTreeNode(form->TreeView1, database->child(g), "orders", false);
        ASSERT_NE(node, nullptr);
        form->TreeView1->setCurrentItem(node);
    }

    _KWDFieldPtr orderField(const QString& name) const { return field("orders", name); }

    // Gives the field the edit tag and focuses its Fields grid row as a click does.
    void focus(const QString& name, const QString& tag)
    {
        // The tag is stored before the grid is shown and the row clicked, so the panel loads the
        // rows of the new tag. Assertions in this helper end only the helper, hence the
        // ASSERT_NO_FATAL_FAILURE around its calls.
        orderField(name)->Set_FieldEditTag(tag);
        form->ShowFieldGrid("orders", false);
        GridRow* row = form->FindFieldRow(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        ASSERT_TRUE(ClickGridCell(form->FieldGrid, row, FGridIdx::FieldNameColumn, Qt::LeftButton));
        // The row buttons act on the current field, so a click that failed to select it would make
        // every later check look at the wrong one.
        ASSERT_EQ(form->GetCurrentField()->Get_FieldName(), name);
    }

    VerticalGridRow* editRow(const QString& name) const { return form->vgEditTag->row(name); }

    // Opens the "File name field" list of the focused field, focused as after a click.
    QComboBox* openFileNameList() const
    {
        if (!form->vgEditTag->openEditor(editRow(EditTagRows::FileNameFld)))
            return nullptr;
        auto* combo = qobject_cast<QComboBox*>(form->vgEditTag->openEditorWidget());
        // Opening the editor from code does not guarantee keyboard focus, and the tests send Enter
        // and Esc to the list.
        if (combo)
            combo->setFocus();
        return combo;
    }

    QString customCode(const QString& scriptName) const
    {
        // Reads the HTML from the model and not from the row, because the row shows only the
        // settings text. The tests expect an empty text when nothing is stored.
        return ModelRoot->GetCustomTemplateCode("Template", "Field", scriptName, ModelProject->Get_CodeLanguage(), 0,
                                                "orders", "note");
    }

    _KWDCustomScriptPtr eventsScript() const
    {
        // Asks first whether the entry exists, so a missing script comes back as null and can be
        // told from a script whose code is empty.
        if (!ModelProject->CustomScriptExists("Client", "Field", "Events", "JavaScript", "", "orders", "note"))
            return nullptr;
        return ModelProject->GetCustomScript("Client", "Field", "Events", "JavaScript", "", "orders", "note");
    }

    // Answers the next code editor: checks its caption and what it shows,
    // lets Act change it, then presses OK or Cancel.
    static ModalAnswerer::Answer editorAnswer(const QString& caption, const QString& shownText,
                                              std::function<void(TfrmCodeEditor*)> act, bool ok = true)
    {
        // Captures by copy, since the answer runs later, from inside the click, when the arguments
        // of this call are gone.
        return [=](QWidget* shown) {
            auto* editor = dynamic_cast<TfrmCodeEditor*>(shown);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->windowTitle(), caption);
            // Checked before act changes the text, so this is what the editor was opened with.
            EXPECT_EQ(editor->smEditor->text(), shownText);
            if (act)
                act(editor);
            if (ok)
                editor->accept();
            else
                editor->reject();
        };
    }
    static std::function<void(TfrmCodeEditor*)> typed(const QString& text)
    {
        // Replaces the whole text instead of adding to it, so the outcome does not depend on what
        // was shown before.
        return [text](TfrmCodeEditor* editor) { editor->smEditor->setText(text); };
    }
};

} // namespace

// Code and settings must change together. Text that is all white space counts as no custom tag,
// and both are cleared instead of keeping a marker for an empty template.
TEST_F(FieldRowButtonsTest, TheCustomTagHtmlEditorMarksTheFieldAndBlanksClearTagAndCode)
{
    ASSERT_NO_FATAL_FAILURE(focus("note", "TEXT"));
    const struct
    {
        bool editTag;
        const char* typedText;
        QString settings;
        const char* code;
    } cases[] = {
        {true, "<b>{{value}}</b>\n", CustomMarker, "<b>{{value}}</b>\n"},
        {true, "  \n\t ", "", ""},
        {false, "<i>{{value}}</i>", CustomMarker, "<i>{{value}}</i>"},
        {false, " \r\n", "", ""},
    };
    ModalAnswerer answerer;
    for (const auto& c : cases) {
        const QString scriptName = c.editTag ? "EditTemplate" : "ViewTemplate";
        const QString caption = c.editTag ? "Custom Edit Tag (HTML)" : "Custom View Tag (HTML)";
        // The text the editor should open with is read now, before the click changes it. In the
        // blank cases that is the HTML stored one step earlier.
        answerer.answer(editorAnswer(caption, customCode(scriptName), typed(c.typedText)));
        VerticalGridRow* row = c.editTag ? editRow("vgrEditTemplate") : form->vgViewTag->row("vgrViewTemplate");
        ASSERT_NE(row, nullptr);
        // Button 1 opens the HTML editor. Button 0 on the edit tag row opens the extension dialog,
        // as a later test shows.
        ClickVerticalGridButton(row, 1);
        EXPECT_EQ(answerer.pending(), 0);
        const _KWDFieldPtr note = orderField("note");
        EXPECT_EQ(c.editTag ? note->Get_EditTemplate() : note->Get_ViewTemplate(), c.settings) << c.typedText;
        EXPECT_EQ(customCode(scriptName), c.code) << c.typedText;
        EXPECT_EQ(row->valueText(), c.settings);
    }
}

// The script and stylesheet lists belong to the project and not to the field, so cancelling the
// editor of a single tag must leave them alone too.
TEST_F(FieldRowButtonsTest, TheGlobalListsOfACustomTagEditorAreStoredOnOkOnlyAndOnlyWhenChanged)
{
    ASSERT_NO_FATAL_FAILURE(focus("note", "TEXT"));
    ModelProject->Set_GlobalScripts("a.js||b.js");
    ModelProject->Set_GlobalStylesheets("x.css");
    // Both runs use the same edit, so Cancel and OK differ only in how the window is closed. The
    // second run finds a.js and an empty code again, which also proves that the first one stored
    // nothing.
    const auto dropFirstScript = [](TfrmCodeEditor* editor) {
        EXPECT_TRUE(editor->pcEditor->isTabVisible(editor->pcEditor->indexOf(editor->tsCode)));
        EXPECT_TRUE(editor->pcEditor->isTabVisible(editor->pcEditor->indexOf(editor->tsScript)));
        EXPECT_TRUE(editor->pcEditor->isTabVisible(editor->pcEditor->indexOf(editor->tsStylesheet)));
        EXPECT_EQ(editor->pcEditor->currentWidget(), editor->tsCode);
        EXPECT_EQ(LinesToList(editor->smScript->text()), "a.js|b.js");
        // DeleteLine works on the line with the cursor. Placing it at the start removes a.js and
        // leaves b.js.
        editor->smScript->setCursorPosition(0, 0);
        TfrmCodeEditor::DeleteLine(editor->smScript);
        editor->smEditor->setText("<p>lost</p>");
    };
    ModalAnswerer answerer;
    answerer.answer(editorAnswer("Custom Edit Tag (HTML)", "", dropFirstScript, false));
    ClickVerticalGridButton(editRow("vgrEditTemplate"), 1);
    EXPECT_EQ(ModelProject->Get_GlobalScripts(), "a.js||b.js") << "Cancel stores no list";
    EXPECT_EQ(orderField("note")->Get_EditTemplate(), "");
    EXPECT_EQ(customCode("EditTemplate"), "");

    answerer.answer(editorAnswer("Custom Edit Tag (HTML)", "", dropFirstScript, true));
    ClickVerticalGridButton(editRow("vgrEditTemplate"), 1);
    // With one entry left there is no "||" separator in the stored list.
    EXPECT_EQ(ModelProject->Get_GlobalScripts(), "b.js");
    EXPECT_EQ(ModelProject->Get_GlobalStylesheets(), "x.css") << "an unchanged list stays as it was";
    EXPECT_EQ(customCode("EditTemplate"), "<p>lost</p>");
}

// Pressing OK on untouched code must not count as hand-written HTML. Otherwise the settings would
// be replaced by the custom marker, and the extension's id and its step of 30 would be lost.
TEST_F(FieldRowButtonsTest, OkWithoutAChangeInTheHtmlEditorKeepsTheExtensionOfTheTag)
{
    ASSERT_NO_FATAL_FAILURE(focus("note", "TEXT"));
    const QString settings = R"({"id":"tp","name":"Time","step":30})";
    orderField("note")->Set_EditTemplate(settings);
    // Stores the code directly for the edit tag, so the field starts in the state an extension
    // would have left.
    form->SetCustomTagCode(true, "<input type=\"time\">");
    ModalAnswerer answerer;
    answerer.answer(editorAnswer("Custom Edit Tag (HTML)", "<input type=\"time\">", nullptr));
    ClickVerticalGridButton(editRow("vgrEditTemplate"), 1);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(orderField("note")->Get_EditTemplate(), settings);
    EXPECT_EQ(customCode("EditTemplate"), "<input type=\"time\">");
}

// Older settings use "location" keys where the extension now reads "address". The keys are renamed
// on the way into the dialog, so the stored values appear under the new names.
TEST_F(FieldRowButtonsTest, StoredViewTagSettingsReachTheExtensionDialogWithTheAddressKeys)
{
    const struct
    {
        const char* stored;
        const char* renamed;
    } cases[] = {
        {R"({"id":"map","location":"Main St","location_field":"addr"})",
         R"({"id":"map","address":"Main St","address_field":"addr"})"},
        {R"({"location" : 1, "my_location":2})", R"({"location" : 1, "my_location":2})"},
        {R"({"location":{"location":3}})", R"({"address":{"address":3}})"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithAddressKeys(c.stored), c.renamed) << c.stored;

    // Writes an extension description whose attributes carry the new names. The code is escaped
    // for XML, and the last check of this test expects it unescaped.
    describe("customviewtags", "map.xml", R"(id="map" name="Map" type="Map")",
             R"(<Code>&lt;div class="map"/&gt;</Code><Project><Attribute name="address"/>)"
             R"(<Attribute name="address_field"/></Project>)");
    ASSERT_NO_FATAL_FAILURE(focus("note", "TEXT"));
    orderField("note")->Set_ViewTemplate(R"({"id":"map","name":"Map","location":"Main St","location_field":"due"})");
    ModalAnswerer answerer;
    // Nothing is edited in the dialog, so the result shows what OK alone makes of the old
    // settings: the same values saved under the address keys.
    answerer.clickButton("OK");
    form->CustomTagButtonClick(false, 0);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(orderField("note")->Get_ViewTemplate(), R"({"id":"map","name":"Map","address":"Main St","address_field":"due"})");
    EXPECT_EQ(customCode("ViewTemplate"), "<div class=\"map\"/>");
}

TEST_F(FieldRowButtonsTest, TheDefaultCustomEditTagButtonStoresTheChosenExtensionAndShowsItInTheRow)
{
    // The step attribute is an integer with default 15. It is therefore stored as a bare number,
    // without quotes, although nobody enters it.
    describe("customedittags", "t.xml", R"(id="tp" name="Time" type="Time Picker")",
             R"(<Code>&lt;input type="time"&gt;</Code><Project><Attribute name="step" type="INTEGER" default="15"/></Project>)");
    ASSERT_NO_FATAL_FAILURE(focus("note", "TEXT"));
    ModalAnswerer answerer;
    answerer.answer([](QWidget* shown) {
        auto* dialog = dynamic_cast<TfrmExtension*>(shown);
        ASSERT_NE(dialog, nullptr);
        // The extension has to be switched on first. Accepting the dialog as it opens would not
        // choose it for the field.
        dialog->SetCurrentEnabled(true);
        dialog->accept();
    });
    ClickVerticalGridButton(editRow("vgrEditTemplate"), 0);
    const QString expected = R"({"id":"tp","name":"Time","step":15})";
    EXPECT_EQ(orderField("note")->Get_EditTemplate(), expected);
    EXPECT_EQ(editRow("vgrEditTemplate")->valueText(), expected);
    EXPECT_EQ(customCode("EditTemplate"), "<input type=\"time\">");

    // The field now has an extension, so Cancel has something it could wrongly clear.
    answerer.clickButton("Cancel");
    ClickVerticalGridButton(editRow("vgrEditTemplate"), 0);
    EXPECT_EQ(orderField("note")->Get_EditTemplate(), expected) << "Cancel changes nothing";
}

// The editor offers a sample when there is no code. Confirming that sample must not turn it into a
// stored script, so the entry is removed and the row stays empty.
TEST_F(FieldRowButtonsTest, TheUntouchedClientEventsTemplateIsNoCodeAndDeletesAnExistingEntry)
{
    const QString changeTemplate =
        "{ // keys = event types, values = handler functions\r\n\t\"change\": function(e) {\r\n\t\t// Your code\r\n\t}\r\n}";
    // The sample suits the tag: RADIO and CHECKBOX start with a click handler, TEXT and SELECT
    // with a change handler.
    const QString clickTemplate = QString(changeTemplate).replace("\"change\"", "\"click\"");
    // Adds only blank lines, which must still count as the untouched sample.
    const auto keep = [](TfrmCodeEditor* editor) { editor->smEditor->setText(editor->smEditor->text() + "\n\n"); };
    const struct
    {
        const char* tag;
        const char* stored;   // null: no entry
        QString shown;
        std::function<void(TfrmCodeEditor*)> act;
        bool ok;
        const char* kept;     // null: no entry afterwards
    } cases[] = {
        {"TEXT", nullptr, changeTemplate, nullptr, true, nullptr},
        {"RADIO", "", clickTemplate, nullptr, true, nullptr},
        {"CHECKBOX", "", clickTemplate, keep, true, nullptr},
        {"TEXT", "alert(1);", "alert(1);", typed("{ // keys = event types, values = handler functions\n  \"change\": function(e) { // Your code\n } }"), true, nullptr},
        {"SELECT", nullptr, changeTemplate, typed("  { change: f }\n"), true, "{ change: f }"},
        {"TEXT", "alert(2);", "alert(2);", typed("lost"), false, "alert(2);"},
    };
    ModalAnswerer answerer;
    for (const auto& c : cases) {
        // Every case starts without an entry and adds one only if it needs it. This happens before
        // focus so that the row loads the right script.
        ModelProject->DeleteCustomScript("Client", "Field", "Events", "JavaScript", "", "orders", "note");
        if (c.stored) {
            ModelProject->AddCustomScript("Client", "Field", "Events", "JavaScript", "", "orders", "note");
            eventsScript()->Set_Code(c.stored);
        }
        ASSERT_NO_FATAL_FAILURE(focus("note", c.tag));
        answerer.answer(editorAnswer("Client-side Events (JavaScript) - note", c.shown, c.act, c.ok));
        ClickVerticalGridButton(editRow(EditTagRows::Events), 0);
        EXPECT_EQ(answerer.pending(), 0);
        const _KWDCustomScriptPtr script = eventsScript();
        EXPECT_EQ(script != nullptr, c.kept != nullptr) << c.tag << " " << (c.stored ? c.stored : "-");
        if (script && c.kept)
            EXPECT_EQ(script->Get_Code(), c.kept);
        // Skipped on Cancel. After OK the row must match the stored code, or be empty when the
        // entry was deleted.
        if (c.ok)
            EXPECT_EQ(editRow(EditTagRows::Events)->valueText(), c.kept ? c.kept : "");
    }
}

// Unlike the HTML of a custom tag, an option template loses the blanks and line breaks around it.
// Cancel is tried first with the same text, so the second run must still open with the old one.
TEST_F(FieldRowButtonsTest, TheOptionTemplateEditorStoresTheTrimmedTextOnOk)
{
    orderField("note")->Set_OptionTemplate("{{old}}");
    ASSERT_NO_FATAL_FAILURE(focus("note", "RADIO"));
    ModalAnswerer answerer;
    answerer.answer(editorAnswer("Option Template - note", "{{old}}", typed("  <b>{{value}}</b>\n"), false));
    ClickVerticalGridButton(editRow("vgrOptionTemplate"), 0);
    EXPECT_EQ(orderField("note")->Get_OptionTemplate(), "{{old}}");
    answerer.answer(editorAnswer("Option Template - note", "{{old}}", typed("  <b>{{value}}</b>\n")));
    ClickVerticalGridButton(editRow("vgrOptionTemplate"), 0);
    EXPECT_EQ(orderField("note")->Get_OptionTemplate(), "<b>{{value}}</b>");
    EXPECT_EQ(editRow("vgrOptionTemplate")->valueText(), "<b>{{value}}</b>");
}

// Calls the validation alone, without an editor, and so covers combinations a list would not
// offer. The next test covers what the editor does with a refusal.
TEST_F(FieldRowButtonsTest, TheFileNameFieldRuleRefusesOtherFieldsOnlyForAStringFileField)
{
    const struct
    {
        int type;
        const char* tag;
        const char* value;
        bool refused;
    } cases[] = {
        {200, "FILE", "due", true},  {200, "FILE", "", true},      {200, "FILE", "note", false},
        {200, "FILE", "NOTE", true}, {205, "FILE", "due", false},  {205, "FILE", "", false},
        {200, "TEXT", "due", false},
    };
    for (const auto& c : cases) {
        // The data type is written through the implementation class, whose property bag takes the
        // value directly.
        dynamic_cast<TKwdField&>(*orderField("note")).props().set("FieldDataType", c.type);
        orderField("note")->Set_FieldEditTag(c.tag);
        // The validation receives only the typed value and takes the field from the current table
        // and field, so both are selected first.
        ModelProject->Get_Database()->Get_Tables()->SelectTable("orders");
        ModelProject->Get_Database()->Get_Table("orders")->Get_Fields()->SetCurrentField("note");
        const QString problem = form->vgrFileNameFldEditPropertiesValidate(QString(c.value));
        EXPECT_EQ(!problem.isEmpty(), c.refused) << c.type << c.tag << c.value;
        if (c.refused)
            EXPECT_EQ(problem, "File name field must be the file upload field itself. Press 'Esc' key to abandon change.");
    }
}

// A refused value must not be stored, and the editor must not close over it. The user leaves it
// either by correcting the value or with Esc.
TEST_F(FieldRowButtonsTest, ARefusedFileNameFieldKeepsTheEditorOpenUntilCorrectedOrAbandonedWithEsc)
{
    orderField("note")->Set_FileNameField("note");
    ASSERT_NO_FATAL_FAILURE(focus("note", "FILE"));
    VerticalGrid* grid = form->vgEditTag;
    VerticalGridRow* row = editRow(EditTagRows::FileNameFld);
    QComboBox* combo = openFileNameList();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->currentText(), "note");
    const int due = combo->findText("due");
    ASSERT_GE(due, 0);

    ModalAnswerer answerer;
    QStringList boxes;
    // Queued before the index changes, because choosing an entry commits it at once and the box
    // opens inside that call.
    answerer.answerBox("OK", boxes);
    combo->setCurrentIndex(due);
    EXPECT_EQ(boxes, QStringList({"File name field must be the file upload field itself. Press 'Esc' key to abandon change."}));
    EXPECT_EQ(orderField("note")->Get_FileNameField(), "note");
    EXPECT_EQ(grid->editingRow(), row) << "the editor stays open";
    // The grid remembers which row was refused, in addition to keeping its editor open.
    EXPECT_EQ(grid->refusedRow(), row);

    // Enter confirms the refused value again: refused again, still open.
    answerer.answerBox("OK", boxes);
    QTest::keyClick(combo, Qt::Key_Return);
    // The commit runs after the key event has been handled, so the second box is waited for and
    // not expected immediately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 2; }, 5000)) << "the view commits after the key";
    EXPECT_EQ(grid->editingRow(), row);

    // Esc abandons the change.
    {
        // Esc must discard the refused value without validating it again, so no box may appear.
        NoDialogExpected silent;
        QTest::keyClick(combo, Qt::Key_Escape);
    }
    EXPECT_EQ(grid->editingRow(), nullptr);
    EXPECT_EQ(row->valueText(), "note");
    EXPECT_EQ(orderField("note")->Get_FileNameField(), "note");

    // Refused, then corrected: the field's own name passes and Enter closes.
    combo = openFileNameList();
    ASSERT_NE(combo, nullptr);
    answerer.answerBox("OK", boxes);
    combo->setCurrentIndex(combo->findText("due"));
    // The texts pile up across the test: two refusals before Esc and this one make three.
    EXPECT_EQ(boxes.size(), 3);
    {
        // From here on a box would be an error. Choosing the field's own name passes, and Enter
        // can then close the editor, again only after the key has been handled.
        NoDialogExpected silent;
        combo->setCurrentIndex(combo->findText("note"));
        QTest::keyClick(combo, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([grid] { return grid->editingRow() == nullptr; }, 5000));
    }
    EXPECT_EQ(orderField("note")->Get_FileNameField(), "note");
}

// The counterpart to the refusal above: due becomes binary, and naming a different field as its
// file name field goes through without a box.
TEST_F(FieldRowButtonsTest, ABinaryFileFieldTakesAnyFileNameField)
{
    // The type is changed before focus, so the panel and its validation already see a binary field
    // when the list opens.
    dynamic_cast<TKwdField&>(*orderField("due")).props().set("FieldDataType", 205);
    ASSERT_NO_FATAL_FAILURE(focus("due", "FILE"));
    QComboBox* combo = openFileNameList();
    ASSERT_NE(combo, nullptr);
    NoDialogExpected silent;
    combo->setCurrentIndex(combo->findText("note"));
    form->vgEditTag->closeOpenEditor();
    EXPECT_EQ(orderField("due")->Get_FileNameField(), "note");
}
