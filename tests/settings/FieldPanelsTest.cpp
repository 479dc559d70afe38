// The field panels under the Fields grid over a real SQLite project: the tag
// bars and the rules behind their buttons, the Edit Tag panel's rows per tag
// and their writes, the validation rows, the option panels and the user-value
// list.

#include "FieldPanelsFixture.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ShowAgainMessages.h"
#include "kwd/KwdField.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDCustomScript.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Grid.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "settings/EditTagPanel.h"
#include "settings/EditTagRows.h"
#include "settings/FieldGridColumns.h"
#include "settings/UserValuesPanel.h"
#include "settings/ValidationSettings.h"
#include "support/BoxRecorder.h"
#include "support/GridClicks.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"

#include <QAction>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace FGridIdx;

namespace {

// Sets fields up directly on the model, brings them into the panels with focus(), then clicks,
// types or toggles as a user would and checks what the field has stored afterwards. Loading goes
// from model to panels when a field takes focus, so values are set first and focus() follows;
// edits go back from a row or list to the focused field. Table-driven cases run in order on the
// same few fields, which is why they reset whatever an earlier case may have left. Message boxes
// count as part of the result: they are recorded, answered, or required not to appear.
class FieldPanelsTest : public FieldPanelsFixture
{
};

} // namespace

// Type and editability are patched into the field's properties, because the buttons must follow
// what the database reports and not the tag the field currently has.
TEST_F(FieldPanelsTest, TheTypeCodeAndEditabilityDecideTheEnabledTagButtons)
{
    struct Case
    {
        int type;
        bool updatable;
        const char* enabled;   // T P R C S A F H, '-' for disabled
    };
    // Each string is read by position against the letters above. For example, "TPRCSA-H" has its
    // seventh place blank, so a numeric editable field gets every button except File. An enabled
    // button is not yet a promise: the numeric field that is not editable gets File enabled, and
    // the click test below shows that the choice is still refused.
    const Case cases[] = {
        {202, true, "TPRCSAFH"},   // string
        {72, true, "TPRCSAFH"},    // GUID: a string type, so File is offered as it is accepted
        {131, true, "TPRCSA-H"},   // numeric
        {205, true, "------F-"},   // binary: File only
        {131, false, "TPRCSAFH"},  // not editable: every button but for binary types
        {205, false, "--------"},
    };
    for (const Case& c : cases) {
        patch("price", "FieldDataType", c.type);
        patch("price", "FieldAttributes", c.updatable ? 4 : 0);
        // Focus comes after both patches, since the bar is decided when the field is loaded.
        // Patching later would test the buttons of the previous case.
        focus("price");
        EXPECT_EQ(enabledTags(), c.enabled) << c.type << (c.updatable ? " updatable" : "");
    }
}

// Covers both outcomes of a click. An accepted tag must reach the field, the grid cell and the bar
// together, and a refused one must leave all three on the old tag.
TEST_F(FieldPanelsTest, ATagClickIsStoredWhenItSuitsTheTypeAndOtherwiseTheBarShowsTheStoredTag)
{
    // Starts from a known empty project upload folder, as the grid column test further down does,
    // so the expected boxes do not hinge on what the project happens to hold.
    ModelProject->Set_UploadFolder("");
    struct Case
    {
        const char* field;
        int type;
        bool updatable;
        const char* tag;
        bool accepted;
        const char* fileNameField;
        QStringList boxes;
    };
    // Choosing File on a string field also stores the field's own name as its file name field,
    // while the binary photo field leaves that empty. The last two rows show that box #47 does not
    // mean refusal: on a price field that is not editable, Radio is stored and File is not, and
    // both raise it.
    const Case cases[] = {
        {"name", 202, true, "Select", true, "", {}},
        {"name", 202, true, "File", true, "name", {"#13"}},
        {"name", 72, true, "File", true, "name", {"#13"}},
        {"photo", 205, true, "File", true, "", {}},
        {"price", 131, false, "Radio", true, "", {"#47"}},
        {"price", 131, false, "File", false, "", {"#47"}},
    };
    for (const Case& c : cases) {
        patch(c.field, "FieldDataType", c.type);
        patch(c.field, "FieldAttributes", c.updatable ? 4 : 0);
        // The starting tag is one the type can hold, so a refusal has a valid tag to fall back to.
        // Binary starts at FILE, everything else at TEXT.
        field(c.field)->Set_FieldEditTag(c.type == 205 ? "FILE" : "TEXT");
        // Several cases reuse the name field, and without this reset the file name stored by one
        // of them would let the next one pass unearned.
        field(c.field)->Set_FileNameField("");
        focus(c.field);
        // Read after focus, so it is the tag the panels were really loaded with that a refused
        // click must restore.
        const QString before = field(c.field)->Get_FieldEditTag();
        // Created after focus, so that only boxes raised by the click are counted.
        BoxRecorder boxes;
        QAction* button = nullptr;
        // The button is looked up by its visible caption, which is also how the case names it. The
        // assertion below keeps a renamed caption from turning into a click on null.
        for (QAction* action : form->toolBar("Edit Tag")->actions())
            if (action->text() == c.tag)
                button = action;
        ASSERT_NE(button, nullptr);
        clickTag(button);
        EXPECT_EQ(boxes.take(), c.boxes) << c.field << ' ' << c.tag;
        // Captions are mixed case and stored tags upper case, so "Select" on the bar becomes
        // "SELECT" in the field.
        const QString stored = c.accepted ? QString(c.tag).toUpper() : before;
        EXPECT_EQ(field(c.field)->Get_FieldEditTag(), stored) << c.field << ' ' << c.tag;
        EXPECT_EQ(form->FindFieldRow(c.field)->cell(TagColumn), stored);
        EXPECT_EQ(field(c.field)->Get_FileNameField(), c.fileNameField) << c.field << ' ' << c.tag;
        // On a refused click the pressed button has to move back as well. For the last case the
        // bar must read TEXT again although File was the button clicked.
        EXPECT_EQ(form->GetDownCaption("EditTag").toUpper(), stored) << "the bar shows the stored tag";
        EXPECT_TRUE(form->vgEditTag->isVisibleTo(form->dpEditTag)) << "the panel shows the stored tag's rows";
    }
    // Clicking the pressed button keeps it pressed.
    focus("name");
    // A checkable action would normally pop out on the second click. Here that would leave a field
    // with an edit tag but no button showing it.
    clickTag(form->dxBarBtnSelect);
    clickTag(form->dxBarBtnSelect);
    EXPECT_TRUE(form->dxBarBtnSelect->isChecked());
    EXPECT_EQ(field("name")->Get_FieldEditTag(), "SELECT");
}

// Guards the visibility rules of the rows. A row added to a tag, or hidden for one kind of field,
// has to be reflected in this table.
TEST_F(FieldPanelsTest, EachEditTagShowsItsOwnRowsForStringAndOtherFields)
{
    // The validation block of tags that have no Validate row. TEXT and PASSWORD do have one, so
    // they spell out their lists instead of using this.
    const QString validation = "Validation ValidateRequired ErrorMsg";
    struct Case
    {
        const char* tag;
        QString name;    // rows of a string field
        QString price;   // rows of a numeric field, when they differ
    };
    // An empty third column means the numeric field shows the same rows as the string field. Only
    // two tags differ: SELECT drops SelectMulti and FILE drops FileUploadMultiple when the field
    // is numeric.
    const Case cases[] = {
        {"TEXT",
         "InputAttributes InputTagSize InputTagMaxLen EditCustomAttributes Events LinkTable ModalLookup "
         "ModalLookupPageSize ForceSelection DropdownWidth DropdownHeight OptionTemplate CheckDuplicate Validation "
         "Validate ValidateRequired ErrorMsg EditTemplate",
         ""},
        {"PASSWORD",
         "InputAttributes InputTagSize InputTagMaxLen EditCustomAttributes CheckPwdStrength GenPwd Events "
         "CheckDuplicate Validation Validate ValidateRequired ErrorMsg EditTemplate",
         ""},
        {"RADIO",
         "InputAttributes EditCustomAttributes Events LinkTable ModalLookup ModalLookupPageSize RepeatColumns Dropdown "
         "DropdownWidth DropdownHeight OptionTemplate CheckDuplicate " + validation + " EditTemplate",
         ""},
        {"SELECT",
         "EditCustomAttributes SelectAttributes SelectSize SelectMulti Events LinkTable ModalLookup ModalLookupPageSize "
         "Dropdown DropdownWidth DropdownHeight OptionTemplate CheckDuplicate " + validation + " EditTemplate",
         "EditCustomAttributes SelectAttributes SelectSize Events LinkTable ModalLookup ModalLookupPageSize "
         "Dropdown DropdownWidth DropdownHeight OptionTemplate CheckDuplicate " + validation + " EditTemplate"},
        {"TEXTAREA",
         "EditCustomAttributes TAAttributes TACols TARows Events TAEditor CheckDuplicate " + validation +
             " EditTemplate",
         ""},
        {"HIDDEN", "InputAttributes EditCustomAttributes HiddenValue Events LinkTable ModalLookup ModalLookupPageSize",
         ""},
        {"FILE",
         "InputAttributes InputTagSize EditCustomAttributes FileUpload FileUploadMultiple FileNameFld FileTypeFld "
         "FileSizeFld FileWidthFld FileHeightFld UploadFolder ResizeImage ResizeWidth ResizeHeight AllowedFileExt "
         "MaxFileSize MaxFileCount Events CheckDuplicate " + validation + " EditTemplate",
         "InputAttributes InputTagSize EditCustomAttributes FileUpload FileNameFld FileTypeFld FileSizeFld "
         "FileWidthFld FileHeightFld UploadFolder ResizeImage ResizeWidth ResizeHeight AllowedFileExt MaxFileSize "
         "MaxFileCount Events CheckDuplicate " + validation + " EditTemplate"},
    };
    for (const Case& c : cases) {
        // Both fields get the same tag, so any difference in the rows comes from the field and not
        // from the tag.
        for (const char* name : {"name", "price"}) {
            field(name)->Set_FieldEditTag(c.tag);
            focus(name);
            const QString expected = QString(name) == "price" && !c.price.isEmpty() ? c.price : c.name;
            // Rows keep their fixed order: compare as sets in that order.
            QStringList want = expected.split(' ');
            QStringList got = shownRows().split(' ');
            // Sorting both sides makes this a check of which rows show, not of where they stand.
            // Duplicates would still be noticed because these remain lists. The order of the
            // validation rows is checked in a later test.
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got.join(' ').toStdString(), want.join(' ').toStdString()) << c.tag << ' ' << name;
            EXPECT_TRUE(form->vgEditTag->isVisibleTo(form->dpEditTag)) << c.tag;
        }
    }
    // A loaded row holds the field's own value, never the previous field's.
    field("name")->Set_FieldEditTag("HIDDEN");
    field("name")->Set_EditCustomAttributes("data-x=1");
    field("price")->Set_FieldEditTag("HIDDEN");
    field("price")->Set_EditCustomAttributes("");
    field("price")->Set_ModalLookupPageSize(42);
    focus("name");
    EXPECT_EQ(editRow(EditTagRows::EditCustomAttributes)->valueText(), "data-x=1");
    focus("price");
    EXPECT_EQ(editRow(EditTagRows::EditCustomAttributes)->valueText(), "");
    EXPECT_EQ(editRow("vgrModalLookupPageSize")->value().toInt(), 42);
    // No edit tag: no button pressed, the note instead of the grid.
    field("price")->Set_FieldEditTag("NO");
    focus("price");
    EXPECT_EQ(form->GetDownCaption("EditTag"), "");
    EXPECT_FALSE(form->vgEditTag->isVisibleTo(form->dpEditTag));
    EXPECT_TRUE(form->lbEditTagNA->isVisibleTo(form->dpEditTag));
    EXPECT_EQ(form->lbEditTagNA->text(), "The field is not updatable.");
}

// Two inputs decide the panels: whether the tag can have options at all, and whether the option
// source is a table. The lookup panel must also be filled whenever it is shown.
TEST_F(FieldPanelsTest, TheOptionPanelsFollowTheTagAndTheOptionSource)
{
    int lookupLoads = 0;
    // Replaces the loader with a counter, so the test sees that loading was requested without
    // depending on what a real load does.
    form->FieldPanelHandlers.ShowLookupTable = [&] { ++lookupLoads; };
    struct Case
    {
        const char* tag;
        const char* source;
        bool userValues;
        bool lookupTable;
    };
    // Three groups appear here. RADIO, CHECKBOX and SELECT show one panel or the other, and
    // CHECKBOX with an empty source counts as user values. TEXT and HIDDEN can show only the
    // lookup table. PASSWORD, TEXTAREA and FILE show neither, even when their source says Table.
    const Case cases[] = {
        {"RADIO", "Values", true, false},  {"RADIO", "Table", false, true},   {"CHECKBOX", "", true, false},
        {"SELECT", "Table", false, true},  {"TEXT", "Values", false, false},  {"TEXT", "Table", false, true},
        {"HIDDEN", "Table", false, true},  {"HIDDEN", "Values", false, false}, {"PASSWORD", "Table", false, false},
        {"TEXTAREA", "Values", false, false}, {"FILE", "Table", false, false},
    };
    for (const Case& c : cases) {
        field("name")->Set_FieldEditTag(c.tag);
        field("name")->Set_OptionSource(c.source);
        // Cleared just before focus, because focusing is what triggers the load. A count left by
        // the previous case would otherwise hide a missing one.
        lookupLoads = 0;
        focus("name");
        EXPECT_EQ(shown(form->dpUserValues), c.userValues) << c.tag << ' ' << c.source;
        EXPECT_EQ(shown(form->dpLookupTable), c.lookupTable) << c.tag << ' ' << c.source;
        // Asks only whether a load happened, so loading more than once for one focus change is
        // allowed.
        EXPECT_EQ(lookupLoads > 0, c.lookupTable) << c.tag << ' ' << c.source;
    }
    // Ticking "Use lookup table" on a HIDDEN field never shows User Values.
    field("name")->Set_FieldEditTag("HIDDEN");
    // The source starts as Table, so the toggle switches the lookup off and stores "Values". For a
    // HIDDEN field that leaves no panel to show.
    field("name")->Set_OptionSource("Table");
    focus("name");
    ASSERT_TRUE(form->vgEditTag->toggleCheck(editRow(EditTagRows::LinkTable)));
    EXPECT_EQ(field("name")->Get_OptionSource(), "Values");
    EXPECT_FALSE(shown(form->dpUserValues));
    EXPECT_FALSE(shown(form->dpLookupTable));
    // On RADIO it switches between the two panels.
    field("name")->Set_FieldEditTag("RADIO");
    // The source is still "Values" from the step before, which is why the RADIO field opens with
    // User Values and the toggle then moves it to the lookup table.
    focus("name");
    ASSERT_TRUE(shown(form->dpUserValues));
    ASSERT_TRUE(form->vgEditTag->toggleCheck(editRow(EditTagRows::LinkTable)));
    EXPECT_EQ(field("name")->Get_OptionSource(), "Table");
    EXPECT_FALSE(shown(form->dpUserValues));
    EXPECT_TRUE(shown(form->dpLookupTable));

    // Closing the Edit Tag panel closes both; the View menu command brings
    // back the one "Use lookup table" selects.
    form->dpEditTag->close();
    EXPECT_FALSE(form->barButton("dxBarBtnEditTag")->isChecked());
    EXPECT_FALSE(shown(form->dpLookupTable));
    EXPECT_TRUE(shown(form->spFieldDockSite)) << "the View Tag panel still shows";
    // Reopening has to decide again from the field's stored source, which the toggle above left at
    // Table, so the lookup panel returns and User Values does not.
    form->barButton("dxBarBtnEditTag")->trigger();
    EXPECT_TRUE(shown(form->dpEditTag));
    EXPECT_TRUE(shown(form->dpLookupTable));
    EXPECT_FALSE(shown(form->dpUserValues));
    // The site disappears only once both of its panels are closed, so no empty area stays under
    // the grid.
    form->dpViewTag->close();
    form->dpEditTag->close();
    EXPECT_FALSE(shown(form->spFieldDockSite));
}

// Bad input is reported in the row itself, by an image at its caption and a hint, so typing is
// never interrupted by a box.
TEST_F(FieldPanelsTest, WholeNumberRowsStoreOnlyWholeNumbersAndNeverPopUpABox)
{
    field("name")->Set_FieldEditTag("TEXT");
    field("name")->Set_InputTagSize(30);
    field("name")->Set_InputTagMaxLen(40);
    focus("name");
    // Lives until the end of the test, so it covers every case in the loop, including the closing
    // of each editor.
    NoDialogExpected silent;
    // The two getters have different integer types. Widening the size to 64 bits lets one table
    // hold the expected value of either row.
    const auto stored = [this](const QString& row) {
        return row == "vgrInputTagSize" ? qint64(field("name")->Get_InputTagSize())
                                        : field("name")->Get_InputTagMaxLen();
    };
    // Each keystroke is stored while the text is a whole number; the rest
    // leaves the last one stored and marks the row.
    struct Case
    {
        const char* row;
        const char* typed;
        qint64 stored;
        bool marked;
    };
    // The stored value is the last prefix that was valid. Typing "12a" stores 1, then 12, and the
    // letter changes nothing. In "99999999999" nine digits give 999999999, while the tenth passes
    // the 32-bit limit of 2147483647, so the nine-digit value stays. The other row takes 64-bit
    // values and keeps all eleven digits. The second case expects the 12 left by the first, so the
    // order of the rows matters.
    const Case cases[] = {
        {"vgrInputTagSize", "12a", 12, true},
        {"vgrInputTagSize", "", 12, true},
        {"vgrInputTagSize", "99999999999", 999999999, true},   // past the range of a whole number
        {"vgrInputTagSize", " 25 ", 25, false},
        {"vgrInputTagMaxLen", "99999999999", 99999999999, false},
        {"vgrInputTagMaxLen", "4.5", 4, true},
    };
    for (const Case& c : cases) {
        type(c.row, c.typed);
        EXPECT_EQ(stored(c.row), c.stored) << c.row << " '" << c.typed << "'";
        // The image at the caption is the mark. " 25 " has none, because surrounding blanks do not
        // stop a text from being a whole number.
        EXPECT_EQ(!editRow(c.row)->captionImage().isNull(), c.marked) << c.row << " '" << c.typed << "'";
        if (c.marked)
            EXPECT_EQ(editRow(c.row)->hint(), EditTagPanel::WholeNumberProblem(c.typed));
        // Closing the editor drops the rejected text. The row goes back to the stored number and
        // loses its mark, so it never shows something that was not saved.
        form->vgEditTag->closeOpenEditor();
        EXPECT_EQ(editRow(c.row)->valueText(), QString::number(c.stored)) << "the stored value comes back";
        EXPECT_TRUE(editRow(c.row)->captionImage().isNull());
    }
}

// Text rows store while typing but save their reminder for the end of the edit. Tick rows store
// and react immediately.
TEST_F(FieldPanelsTest, TypedRowsAreWrittenAtOnceWithTheirOwnRules)
{
    BoxRecorder boxes;
    field("name")->Set_FieldEditTag("SELECT");
    focus("name");
    type(EditTagRows::EditCustomAttributes, "class=\"x\"");
    EXPECT_EQ(field("name")->Get_EditCustomAttributes(), "class=\"x\"") << "every keystroke is stored";
    form->vgEditTag->closeOpenEditor();
    // take() hands over the boxes so far and the list starts afresh, which lets the same recorder
    // serve the image resize check further down.
    const QStringList hints = boxes.take();
    ASSERT_EQ(hints.size(), 1) << "the reminder when the edit ends";
    EXPECT_TRUE(hints.first().startsWith("Make sure that 'Custom attributes' is a valid C# expression"));
    // Unticking "Multiple" hides the dropdown rows at once.
    ASSERT_TRUE(form->vgEditTag->toggleCheck(editRow(EditTagRows::SelectMulti)));
    EXPECT_TRUE(field("name")->Get_SelectMultiple());
    ASSERT_TRUE(form->vgEditTag->toggleCheck(editRow(EditTagRows::SelectMulti)));
    EXPECT_FALSE(editRow(EditTagRows::Dropdown)->isRowVisible());
    EXPECT_FALSE(editRow(EditTagRows::DropdownWidth)->isRowVisible());

    // Resizing images warns once per tick.
    field("photo")->Set_FieldEditTag("FILE");
    focus("photo");
    ASSERT_TRUE(form->vgEditTag->toggleCheck(editRow(EditTagRows::ResizeImage)));
    EXPECT_TRUE(field("photo")->Get_ResizeImage());
    EXPECT_EQ(boxes.take(), QStringList({"#28"}));
    // File rows offer the object's fields, a blank first.
    form->vgEditTag->setFocusedRow(editRow(EditTagRows::FileNameFld));
    EXPECT_EQ(editRow(EditTagRows::FileNameFld)->items(), QStringList({"", "name", "notes"}));
    form->vgEditTag->setFocusedRow(editRow(EditTagRows::FileSizeFld));
    EXPECT_EQ(editRow(EditTagRows::FileSizeFld)->items().value(0), "");
    EXPECT_TRUE(editRow(EditTagRows::FileSizeFld)->items().contains("price"));
    field("photo")->Set_FileNameField("name");
    // The name was set behind the panel's back, so the field is focused again to load it.
    // Otherwise Delete would act on a row that is already empty.
    focus("photo");
    form->vgEditTag->setFocusedRow(editRow(EditTagRows::FileNameFld));
    // The key goes to the grid and not to a cell editor, so this covers clearing a row that is
    // merely focused.
    QTest::keyClick(form->vgEditTag, Qt::Key_Delete);
    EXPECT_EQ(field("photo")->Get_FileNameField(), "") << "Delete clears the field name";
}

// HiddenValue differs from the other text rows in that nothing is stored until the edit ends. That
// gives a place to refuse the value before it reaches a read-only field.
TEST_F(FieldPanelsTest, ACustomValueIsStoredWhenItsEditEndsAndRefusedOnReadOnlyFields)
{
    field("name")->Set_FieldEditTag("HIDDEN");
    field("notes")->Set_FieldEditTag("HIDDEN");
    field("notes")->Set_FieldReadOnly(true);
    // A value that is neither empty nor the typed one, so a refusal can be told from both a
    // cleared field and a stored edit.
    field("notes")->Set_HiddenValue("kept");
    {
        // The inner block ends the recorder before ModalAnswerer takes charge of the boxes in the
        // second half.
        BoxRecorder boxes;
        focus("name");
        type(EditTagRows::HiddenValue, "DateTime.Now");
        EXPECT_EQ(field("name")->Get_HiddenValue(), "") << "not while typing";
        form->vgEditTag->closeOpenEditor();
        EXPECT_EQ(field("name")->Get_HiddenValue(), "DateTime.Now");
        EXPECT_EQ(boxes.take(), QStringList({"#11"}));
    }

    focus("notes");
    type(EditTagRows::HiddenValue, "other");
    ModalAnswerer answerer;
    QStringList texts;
    // The answer has to be queued before the editor closes, because the box is modal and the close
    // call does not return until someone answers it.
    answerer.answerBox("OK", texts);
    form->vgEditTag->closeOpenEditor();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith("Note that HIDDEN Edit Tag (<INPUT type=hidden>)"));
    EXPECT_EQ(field("notes")->Get_HiddenValue(), "kept");
    // The row must fall back to the stored value as well. Leaving "other" on screen would suggest
    // that it had been saved.
    EXPECT_EQ(editRow(EditTagRows::HiddenValue)->valueText(), "kept");
}

// Checks the validation rows by order as well as by presence, and how a stored validation code
// appears in the Validate row.
TEST_F(FieldPanelsTest, ValidationRowsFollowTheTagAndTheType)
{
    // Four entries of which two are usable names: "bad name" contains a blank and 9lives starts
    // with a digit. Both are expected to be missing from the choices checked below.
    SettingsStore().writeString("Settings\\General", "CustomValidationFunctions", "isEven, \"bad name\",9lives,_ok");
    struct Case
    {
        const char* field;
        const char* tag;
        const char* code;
        const char* validateShows;   // null: no Validate row
        const char* rows;            // validation rows shown, in order
    };
    // RANGE adds Min and Max, while REGEX and custom functions add the two argument rows. The
    // calendar row comes from the DATE code on a text field, but from the column type on born,
    // whose code is empty. A RANGE code on a RADIO field adds nothing, because that tag has no
    // Validate row.
    const Case cases[] = {
        {"name", "TEXT", "", "(None)", "CheckDuplicate Validation Validate ValidateRequired ErrorMsg"},
        {"name", "TEXT", "RANGE", "Range", "CheckDuplicate Validation Validate ValidateRequired ErrorMsg Min Max"},
        {"name", "PASSWORD", "REGEX", "Regular Expression",
         "CheckDuplicate Validation Validate ValidateRequired ServerValidateArgs ClientValidateArgs ErrorMsg"},
        {"name", "TEXT", "isEven", "isEven",
         "CheckDuplicate Validation Validate ValidateRequired ServerValidateArgs ClientValidateArgs ErrorMsg"},
        {"name", "TEXT", "DATE", "Date", "CheckDuplicate Validation Validate ValidateRequired PopupCalendar ErrorMsg"},
        {"name", "RADIO", "RANGE", nullptr, "CheckDuplicate Validation ValidateRequired ErrorMsg"},
        {"born", "SELECT", "", nullptr, "CheckDuplicate Validation ValidateRequired PopupCalendar ErrorMsg"},
        {"photo", "FILE", "", nullptr, "Validation ValidateRequired ErrorMsg"},
    };
    for (const Case& c : cases) {
        field(c.field)->Set_FieldEditTag(c.tag);
        field(c.field)->Set_Validate(c.code);
        focus(c.field);
        QStringList rows;
        // Walks the rows in grid order, so the joined text is sensitive to order. Rows without a
        // description in EditTagRows are skipped, and mid(3) removes the "vgr" prefix to match the
        // table.
        for (VerticalGridRow* row : form->vgEditTag->rows()) {
            const EditTagRows::Row* spec = EditTagRows::find(row->name());
            if (spec && spec->validation && row->isRowVisible())
                rows << row->name().mid(3);
        }
        EXPECT_EQ(rows.join(' ').toStdString(), c.rows) << c.field << ' ' << c.tag << ' ' << c.code;
        if (c.validateShows)
            EXPECT_EQ(editRow(EditTagRows::Validate)->valueText(), c.validateShows);
    }
    // The choices: built-in names, then the custom functions that are identifiers.
    field("name")->Set_FieldEditTag("TEXT");
    field("name")->Set_Validate("");
    focus("name");
    // The choices are read with the row focused, as for the file rows in the earlier test.
    form->vgEditTag->setFocusedRow(editRow(EditTagRows::Validate));
    const QStringList items = editRow(EditTagRows::Validate)->items();
    // Thirteen built-in choices come first, followed by the two custom names that survived. A new
    // built-in type changes both this count and the offset in the next line.
    EXPECT_EQ(items.size(), 13 + 2);
    EXPECT_EQ(items.mid(13), QStringList({"isEven", "_ok"}));
    struct Setting
    {
        const char* stored;
        QStringList offered;
    };
    // Quotes and blanks around a name are removed, so "\"a_b\", c" offers a_b and c. An entry with
    // other characters is dropped whole instead of being cut down to its valid part, so only y
    // remains in the last case.
    for (const Setting& s : {Setting{"", {}}, Setting{"\"a_b\", c", {"a_b", "c"}},
                             Setting{"x;drop(), y", {"y"}}}) {
        SettingsStore().writeString("Settings\\General", "CustomValidationFunctions", s.stored);
        EXPECT_EQ(ValidationSettings::CustomValidationFunctions(), s.offered) << s.stored;
    }
}

// The row displays names while the field stores codes. This follows the translation in both
// directions, along with the rows that depend on it.
TEST_F(FieldPanelsTest, ChoosingAValidationTypeStoresItsCodeAndRedecidesTheRows)
{
    // The custom function EMAIL has the same text as the code of the built-in Email type. The
    // collision is deliberate and is used twice below.
    SettingsStore().writeString("Settings\\General", "CustomValidationFunctions", "isEven,EMAIL");
    field("name")->Set_FieldEditTag("TEXT");
    focus("name");
    struct Case
    {
        const char* chosen;
        const char* code;
        bool minMax;
        bool arguments;
    };
    const Case cases[] = {
        {"Range", "RANGE", true, false},
        {"isEven", "isEven", false, true},
        {"Regular Expression", "REGEX", false, true},
        {"EMAIL", "EMAIL", false, true},
        {"(None)", "", false, false},
    };
    // The field is not focused again between choices, so each choice has to undo the rows of the
    // one before. After "Range", for instance, choosing "isEven" must hide Min and show the
    // arguments.
    for (const Case& c : cases) {
        form->vgEditTag->setFocusedRow(editRow(EditTagRows::Validate));
        ASSERT_TRUE(form->vgEditTag->editValue(editRow(EditTagRows::Validate), QString(c.chosen)));
        EXPECT_EQ(field("name")->Get_Validate(), c.code) << c.chosen;
        EXPECT_EQ(editRow(EditTagRows::Min)->isRowVisible(), c.minMax) << c.chosen;
        EXPECT_EQ(editRow(EditTagRows::ServerValidateArgs)->isRowVisible(), c.arguments) << c.chosen;
        EXPECT_EQ(editRow(EditTagRows::ClientValidateArgs)->isRowVisible(), c.arguments) << c.chosen;
    }
    // A code that names a built-in type shows as its name after a reload.
    field("name")->Set_Validate("EMAIL");
    focus("name");
    EXPECT_EQ(editRow(EditTagRows::Validate)->valueText(), "Email");
}

// Follows one list through moving, adding, typing and removing. The stored text is compared after
// each step, because the list writes to the field continuously and has no save command.
TEST_F(FieldPanelsTest, TheUserValueListIsWrittenAsItIsTypedAndMovedAndRefusesTheSeparator)
{
    QList<int> kinds;
    // Stands in for the real property editor and just notes which kind was asked for, so no window
    // opens when Translate is triggered.
    form->FieldPanelHandlers.ShowPropertyEditor = [&](int kind) { kinds << kind; };
    field("name")->Set_FieldEditTag("RADIO");
    field("name")->Set_OptionSource("Values");
    // Each entry is a quoted value and a quoted label joined by a comma, and entries are joined by
    // "|". That separator has no escape in this test, which is why typing it is refused later.
    field("name")->Set_UserValues("\"1\",\"One\"|\"2\",\"Two\"|\"3\",\"Three\"");
    focus("name");
    ASSERT_TRUE(shown(form->dpUserValues));
    Grid* list = form->dxTLUserValues;
    ASSERT_EQ(list->topLevelRows().size(), 3);
    const QString stored = field("name")->Get_UserValues();
    // Up on the first row and Down on the last change nothing.
    list->setFocusedCell(list->topLevelRows().first(), "Value");
    form->dxBarBtnUp->trigger();
    list->setFocusedCell(list->topLevelRows().last(), "Value");
    form->dxBarDown->trigger();
    EXPECT_EQ(field("name")->Get_UserValues(), stored);
    // Down on the second-to-last row moves it to the end.
    list->setFocusedCell(list->topLevelRows().at(1), "Value");
    form->dxBarDown->trigger();
    EXPECT_EQ(field("name")->Get_UserValues(), "\"1\",\"One\"|\"3\",\"Three\"|\"2\",\"Two\"");
    // No row is focused again before Up, so this also shows that the moved row keeps the focus: Up
    // takes the same entry back to its old place.
    form->dxBarBtnUp->trigger();
    EXPECT_EQ(field("name")->Get_UserValues(), stored);

    // Add stores an empty entry at once; typing stores each keystroke.
    form->dxBarBtnAdd->trigger();
    EXPECT_EQ(field("name")->Get_UserValues(), stored + "|\"\",\"\"");
    GridRow* added = list->topLevelRows().last();
    ASSERT_TRUE(list->openEditor(added, "Label"));
    auto* line = qobject_cast<QLineEdit*>(list->openEditorWidget());
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "a,\"b");
    // A quote inside a label is stored doubled, so the typed text a,\"b becomes \"a,\"\"b\" in the
    // field. The comma needs no treatment, since it stands between quotes.
    EXPECT_EQ(field("name")->Get_UserValues(), stored + "|\"\",\"a,\"\"b\"");
    QTest::keyClicks(line, "|c");
    // Only the separator is lost. The c typed after it still arrives, and the note beside the list
    // tells the user why a key had no effect.
    EXPECT_EQ(field("name")->Get_UserValues(), stored + "|\"\",\"a,\"\"bc\"") << "the | is refused";
    EXPECT_TRUE(form->lbUserValuesNote->isVisibleTo(form->dpUserValues));
    list->closeOpenEditor();

    form->dxBarBtnTranslate->trigger();
    EXPECT_EQ(kinds, QList<int>({6}));
    // Four rounds empty the list: the three original entries and the one added above. Focus is set
    // again each time because the focused row has just been removed.
    for (int i = 0; i < 4; ++i) {
        list->setFocusedCell(list->topLevelRows().first(), "Value");
        form->dxBarBtnRemove->trigger();
    }
    EXPECT_EQ(field("name")->Get_UserValues(), "") << "an empty list is the empty text";
}

// The grid's drop-down is a second way to set the edit tag, and it must apply the same rules and
// raise the same boxes as the tag bar.
TEST_F(FieldPanelsTest, TheGridsEditTagColumnAcceptsTheTagsTheTypeTakes)
{
    ModelProject->Set_UploadFolder("");
    struct Case
    {
        const char* field;
        bool updatable;
        const char* chosen;
        bool accepted;
        const char* stored;
        const char* fileNameField;
        QStringList boxes;
    };
    // Choosing the blank entry on a field that is not editable is stored as "NO" and raises no
    // box, whereas choosing SELECT there is allowed but raises #47. An editable field refuses the
    // blank and keeps TEXT.
    const Case cases[] = {
        {"name", true, "FILE", true, "FILE", "name", {"#13"}},
        {"name", true, "", false, "TEXT", "", {}},          // an editable field keeps an edit tag
        {"photo", true, "TEXT", false, "FILE", "", {}},     // binary: File only
        {"price", true, "FILE", false, "TEXT", "", {}},
        {"price", false, "", true, "NO", "", {}},
        {"price", false, "SELECT", true, "SELECT", "", {"#47"}},
    };
    for (const Case& c : cases) {
        patch(c.field, "FieldAttributes", c.updatable ? 4 : 0);
        // The editable state is kept in the field as well as in the database attributes, so both
        // are set to agree before the field is loaded.
        field(c.field)->Set_FieldEdit(c.updatable);
        field(c.field)->Set_FieldEditTag(QString(c.field) == "photo" ? "FILE" : "TEXT");
        field(c.field)->Set_FileNameField("");
        focus(c.field);
        BoxRecorder boxes;
        QString value = c.chosen;
        // Starts as the opposite of the expected answer. A handler that forgot to set it would
        // fail in every case instead of passing by luck.
        bool accept = !c.accepted;
        form->FieldGridHandlers.TagColumnCloseUp(value, accept);
        EXPECT_EQ(accept, c.accepted) << c.field << " '" << c.chosen << "'";
        EXPECT_EQ(field(c.field)->Get_FieldEditTag(), c.stored) << c.field << " '" << c.chosen << "'";
        EXPECT_EQ(field(c.field)->Get_FileNameField(), c.fileNameField);
        EXPECT_EQ(boxes.take(), c.boxes) << c.field << " '" << c.chosen << "'";
        // For the blank choice both sides are empty: the stored tag is NO and no button on the bar
        // is pressed.
        if (c.accepted)
            EXPECT_EQ(form->GetDownCaption("EditTag").toUpper(), QString(c.chosen)) << "the bar follows";
    }
}

TEST_F(FieldPanelsTest, ClientSideEventsShowTheFieldsOwnScript)
{
    // The script is filed under the table and field name, so it belongs to people.name alone.
    ASSERT_TRUE(ModelProject->AddCustomScript("Client", "Field", "Events", "JavaScript", "", "people", "name"));
    ModelProject->GetCustomScript("Client", "Field", "Events", "JavaScript", "", "people", "name")
        ->Set_Code("{ change: f }");
    field("name")->Set_FieldEditTag("TEXT");
    field("notes")->Set_FieldEditTag("TEXT");
    focus("name");
    EXPECT_EQ(editRow(EditTagRows::Events)->valueText(), "{ change: f }");
    EXPECT_FALSE(editRow(EditTagRows::Events)->acceptsUserEdit()) << "edited only through its button";
    // Both fields have the same tag and share the row. A field with no script of its own must
    // blank it instead of keeping the script shown for name.
    focus("notes");
    EXPECT_EQ(editRow(EditTagRows::Events)->valueText(), "");
}

// Text is stored on each keystroke but the reminder waits for the end of the edit, so the user is
// not interrupted halfway through an expression.
TEST_F(FieldPanelsTest, EndingAnEditOfAnExpressionRowRemindsOfItsFormWhenItHoldsText)
{
    field("name")->Set_FieldEditTag("TEXT");
    // Without the REGEX code the two argument rows would be hidden, and the cases below could not
    // type into them.
    field("name")->Set_Validate("REGEX");
    field("photo")->Set_FieldEditTag("FILE");
    struct Case
    {
        const char* field;
        QString row;
        const char* typed;
        // The getter travels with the case, so one loop can check properties that have nothing
        // else in common.
        QString (_KWDField::*stored)() const;
        QStringList boxes;
    };
    // The empty cases follow filled ones on the same row, so they are real edits that clear a
    // value. Clearing is stored but brings no reminder, as there is no expression to check.
    const Case cases[] = {
        {"photo", EditTagRows::UploadFolder, "uploads/", &_KWDField::Get_UploadFolder, {"#34"}},
        {"photo", EditTagRows::UploadFolder, "", &_KWDField::Get_UploadFolder, {}},
        {"name", EditTagRows::ServerValidateArgs, "^\\d{4}$", &_KWDField::Get_ServerValidateArgs, {"#38"}},
        {"name", EditTagRows::ServerValidateArgs, "", &_KWDField::Get_ServerValidateArgs, {}},
        {"name", EditTagRows::ClientValidateArgs, "'^\\d{4}$'", &_KWDField::Get_ClientValidateArgs, {"#39"}},
    };
    for (const Case& c : cases) {
        focus(c.field);
        BoxRecorder boxes;
        type(c.row, c.typed);
        EXPECT_TRUE(boxes.take().isEmpty()) << c.row.toStdString() << ": not while typing";
        // field() returns a smart pointer, so it is dereferenced first and the getter is then
        // called on the object through .* and the member pointer.
        EXPECT_EQ(((*field(c.field)).*c.stored)(), c.typed) << c.row.toStdString();
        form->vgEditTag->closeOpenEditor();
        EXPECT_EQ(boxes.take(), c.boxes) << c.row.toStdString() << " '" << c.typed << "'";
    }
    // Ticking the message's box silences it for the rest of the run.
    focus("name");
    {
        BoxRecorder boxes;
        boxes.tickShowAgain = true;
        type(EditTagRows::ClientValidateArgs, "'x'");
        form->vgEditTag->closeOpenEditor();
        EXPECT_EQ(boxes.take(), QStringList({"#39"}));
        type(EditTagRows::ClientValidateArgs, "'y'");
        form->vgEditTag->closeOpenEditor();
        EXPECT_TRUE(boxes.take().isEmpty());
    }
}

// The list is one widget shared by all fields and can still hold the rows of the field focused
// before. Its commands must therefore check that the current field is one the list belongs to.
TEST_F(FieldPanelsTest, TheListCommandsNeverWriteAnotherFieldsValuesIntoATextField)
{
    field("notes")->Set_FieldEditTag("RADIO");
    field("notes")->Set_OptionSource("Values");
    field("notes")->Set_UserValues("\"1\",\"One\"|\"2\",\"Two\"");
    field("name")->Set_FieldEditTag("TEXT");
    field("name")->Set_OptionSource("Values");
    // Three entries against two in notes, with different texts, so a write from the wrong list
    // would be plain to see.
    field("name")->Set_UserValues("\"a\",\"A\"|\"b\",\"B\"|\"c\",\"C\"");
    focus("notes");
    ASSERT_TRUE(shown(form->dpUserValues));
    focus("name");
    EXPECT_FALSE(shown(form->dpUserValues)) << "a TEXT field has no list of its own";
    Grid* list = form->dxTLUserValues;
    // Confirms that the list still has rows after the panel is hidden. With an empty list the
    // commands would have nothing to write and the loop would prove nothing.
    ASSERT_FALSE(list->topLevelRows().isEmpty());
    // The actions are triggered directly, as a shortcut could do it, so hiding the panel is no
    // protection here. Both fields are checked after each command: nothing may reach name, and
    // notes may not change while it lacks focus.
    for (QAction* command : {form->dxBarBtnUp, form->dxBarDown, form->dxBarBtnAdd, form->dxBarBtnRemove}) {
        list->setFocusedCell(list->topLevelRows().first(), "Value");
        command->trigger();
        EXPECT_EQ(field("name")->Get_UserValues(), "\"a\",\"A\"|\"b\",\"B\"|\"c\",\"C\"") << command->text().toStdString();
        EXPECT_EQ(field("notes")->Get_UserValues(), "\"1\",\"One\"|\"2\",\"Two\"") << command->text().toStdString();
    }
    // Back on its own field, the list works as before.
    focus("notes");
    list->setFocusedCell(list->topLevelRows().first(), "Value");
    form->dxBarDown->trigger();
    EXPECT_EQ(field("notes")->Get_UserValues(), "\"2\",\"Two\"|\"1\",\"One\"");
}

// Pictures are compared by content on the bars and by identity in the grid lists, which catches
// two tags drawn alike as well as a list that has its own copies.
TEST_F(FieldPanelsTest, EveryTagButtonButHiddenShowsAPictureOfItsOwnBesideItsCaption)
{
    QSet<QByteArray> pictures;
    int withPicture = 0;
    for (QToolBar* bar : {form->toolBar("Edit Tag"), form->toolBar("View As")}) {
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        for (QAction* button : bar->actions()) {
            // Written as an equality so that it works both ways: the Hidden button must have no
            // picture and no other button may lack one.
            EXPECT_EQ(button->icon().isNull(), button->objectName() == "dxBarBtnHidden")
                << button->objectName().toStdString();
            if (button->icon().isNull())
                continue;
            ++withPicture;
            // Every icon is rendered at the same size, so equal drawings give equal bytes.
            // QByteArray copies the pixels, which lets the set outlive the temporary image.
            const QImage image = button->icon().pixmap(16, 16).toImage();
            pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())));
        }
    }
    EXPECT_EQ(withPicture, 9);
    // The set merges equal pictures, so a size below the count of nine would mean that two buttons
    // look the same.
    EXPECT_EQ(pictures.size(), 9) << "no two tags share a picture";
    // The Fields grid's tag lists show the same pictures by value.
    for (const QString& columnId : {TagColumn, ViewAsColumn}) {
        const GridColumn& column = form->FieldGrid->column(columnId);
        // The images run parallel to the items by index. Checking the sizes first keeps at(i)
        // within bounds in the loop below.
        ASSERT_EQ(column.itemImages.size(), column.items.size());
        for (int i = 0; i < column.items.size(); ++i)
            EXPECT_EQ(column.itemImages.at(i).cacheKey(), FieldGridColumns::tagImage(column.items.at(i)).cacheKey())
                << column.items.at(i).toStdString();
    }
    // Equal cache keys mean shared image data and not just similar pixels, so the bar and the grid
    // take their pictures from one source.
    EXPECT_EQ(form->dxBarBtnFile->icon().cacheKey(), FieldGridColumns::tagImage("FILE").cacheKey());
}
