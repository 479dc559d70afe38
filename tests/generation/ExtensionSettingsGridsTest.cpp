// The extension settings grids: which fields get a row, what the grids show
// and what they write back to the project model.

#include "ExtensionFixture.h"
#include "generation/ExtensionSettingValues.h"
#include "generation/ExtensionSettingsPage.h"
#include "model/KWDExtension.h"
#include "model/KWDExtensions.h"
#include "objects/QStringPrint.h"
#include "platform/Grid.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "support/ModalAnswerer.h"

#include <QColor>
#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the settings page inside a real extension dialog and compares its grids with the values
// held by the project model. Most tests open the scratch project, describe and enable an
// extension, store some settings and only then enter the settings tab. They edit cells or press
// keys there, close the dialog, and read the result back through ModelRoot, since closing is what
// writes the grids. The field filters FieldConditionAccepts and PickerAccepts are also called
// directly, without a dialog.
class ExtensionSettingsGridsTest : public ExtensionFixture
{
protected:
    // Extension E of kind K, switched on in the project when one is open.
    void describeE(const QString& fieldCond = QString())
    {
        // fieldCond is pasted unescaped into the cond attribute, so it must not hold quotes or
        // markup. The default gives cond="", which accepts the fields of both tables.
        describe("extensions", "e.xml", R"(id="e" name="E" type="K")",
                 R"(<Project><Attribute name="p" type="INTEGER" default="5"/><Attribute name="c" type="COLOR" default="#102030"/>)"
                 R"(<Database><Table><Attribute name="colour" type="COLOR" default="#D9534F" category="Look"/>)"
                 R"(<Attribute name="flag" type="BOOLEAN"/><Field cond=")"
                     + fieldCond + R"("><Attribute name="n" type="INTEGER"/></Field></Table></Database></Project>)");
        // Call openProject first if the extension is to be enabled. Without a project only the
        // file is written, and the test has to select E in another way.
        if (ModelProject && !ProjectName.isEmpty()) {
            ModelRoot->AddExtension("E", "", "e.xml");
            ModelProject->Get_Extensions()->Get_Item("E")->Set_Enabled(true);
        }
    }
    ExtensionSettingsPage& enterSettings()
    {
        TfrmExtension& dlg = show();
        dlg.pcExt->setCurrentWidget(dlg.tsAdvanced);
        // Reads the tab back to prove that the switch was not refused. The failure is not fatal,
        // so the page is returned either way; the reference is good only while the fixture keeps
        // this dialog, and another show() replaces it.
        EXPECT_EQ(dlg.pcExt->currentWidget(), dlg.tsAdvanced);
        return *dlg.SettingsPage;
    }
    QStringList fieldRows(const Grid* grid) const
    {
        QStringList rows;
        // Group rows are headings with no table or field behind them, so they are left out; the
        // rest keep the grid's order.
        for (const GridRow* row : grid->allRows())
            if (!row->isGroup())
                rows << row->cell("__TblName") + '.' + row->cell("__FldName");
        return rows;
    }
};

} // namespace

TEST_F(ExtensionSettingsGridsTest, TheFieldConditionKeepsFieldsWhosePropertyReadsTheValue)
{
    ASSERT_NO_FATAL_FAILURE(openProject());
    // A skip inside openProject returns only from that function. Without this check the body would
    // run on with no project behind it.
    if (IsSkipped())
        return;
    field("orders", "note")->Set_ViewTemplate("a/B");
    field("orders", "due")->Set_ViewTemplate("a/b/c");
    // The text after the operator is the value, slashes included: "field/ViewTemplate/EQ/a/b"
    // compares with "a/b", which matches note's "a/B" regardless of case but not due's "a/b/c".
    // Only EQ narrows the fields here: under NE note stays although its value is equal. An unknown
    // property under EQ matches no field.
    const struct
    {
        const char* Cond;
        QStringList Kept;
    } cases[] = {
        {"field/ViewTemplate/EQ/a/b", {"note"}},
        {"FIELD/ViewTemplate/eq/A/B/C", {"due"}},
        {"field/ViewTemplate/NE/a/b", {"id", "note", "due"}},
        {"table", {"id", "note", "due"}},
        {"", {"id", "note", "due"}},
        {"field/NoSuchProperty/EQ/x", {}},
    };
    for (const auto& c : cases) {
        QStringList kept;
        for (const char* name : {"id", "note", "due"})
            if (FieldConditionAccepts(c.Cond, field("orders", name)))
                kept << name;
        EXPECT_EQ(kept, c.Kept) << c.Cond;
    }

    // The same condition through the page: the fields of items have no matching template, so they
    // get no row either.
    describeE("field/ViewTemplate/EQ/a/b");
    EXPECT_EQ(fieldRows(enterSettings().dgFld), QStringList({"orders.note"}));
}

TEST_F(ExtensionSettingsGridsTest, PickerExtensionsOfferOnlyTheFieldsTheyCanServe)
{
    ASSERT_NO_FATAL_FAILURE(openProject());
    if (IsSkipped())
        return;
    const _KWDFieldPtr due = field("orders", "due");
    // Tag and popup calendar come first: SELECT, or no popup, refuses both pickers even with
    // format 3 or TIME. After that Validate and the format decide together: format 3 alone serves
    // the time picker, and with DATE it serves both, while format 8 serves the time picker only
    // with TIME.
    const struct
    {
        const char* Tag;
        bool Popup;
        const char* Validate;
        int Format;
        bool Time;
        bool DateTime;
    } cases[] = {
        {"TEXT", true, "", 8, false, false},   {"TEXT", true, "", 3, true, false},
        {"HIDDEN", true, "", 4, true, false},  {"TEXT", true, "TIME", 8, true, false},
        {"TEXT", true, "", 0, false, true},    {"TEXT", true, "DATE", 3, true, true},
        {"TEXT", true, "", 17, false, true},   {"SELECT", true, "", 3, false, false},
        {"TEXT", false, "TIME", 3, false, false},
    };
    // One field serves all the cases, so each sets all four properties; one left out would carry
    // over from the case before.
    for (const auto& c : cases) {
        due->Set_FieldEditTag(c.Tag);
        due->Set_PopupCalendar(c.Popup);
        due->Set_Validate(c.Validate);
        due->Set_DTFormat(c.Format);
        const std::string what = std::string(c.Tag) + " " + c.Validate + " " + std::to_string(c.Format);
        EXPECT_EQ(PickerAccepts("time picker", due), c.Time) << what;
        EXPECT_EQ(PickerAccepts("Date/Time Picker", due), c.DateTime) << what;
        // Other extension names are not filtered, not even for a SELECT field or one without a
        // popup.
        EXPECT_TRUE(PickerAccepts("Map", due)) << what;
    }
}

TEST_F(ExtensionSettingsGridsTest, GridsShowDefaultsWhereNothingIsStoredAndWriteOnlyWhatHasAValue)
{
    ASSERT_NO_FATAL_FAILURE(openProject());
    if (IsSkipped())
        return;
    describeE();
    ModelRoot->SetProjectExtensionSetting("E", "p", QString(""));
    // One 7 is stored as a number and the other as text. The first is cleared below and the second
    // left alone, to tell an edited cell from an untouched one.
    ModelRoot->SetFieldExtensionSetting("E", "orders", "note", "n", 7);
    ModelRoot->SetFieldExtensionSetting("E", "orders", "due", "n", "7");
    ModelRoot->SetTableExtensionSetting("E", "items", "flag", true);

    ExtensionSettingsPage& page = enterSettings();
    EXPECT_EQ(page.dgProj->row("p")->value(), QVariant(5)) << "the default over a stored empty text";
    EXPECT_EQ(page.dgProj->row("c")->value().value<QColor>(), QColor(0x10, 0x20, 0x30));
    EXPECT_FALSE(page.dgProj->row("p")->isReadOnly());
    // items comes before orders although orders is created first; within a table the fields keep
    // their column order.
    EXPECT_EQ(fieldRows(page.dgFld), QStringList({"items.id", "items.name", "orders.id", "orders.note", "orders.due"}));

    GridRow* orders = page.dgTbl->findRow("__TblName", "orders");
    GridRow* items = page.dgTbl->findRow("__TblName", "items");
    ASSERT_TRUE(orders && items);
    EXPECT_EQ(orders->cell("colour"), "#D9534F");
    // Nothing is stored for this cell, yet it shows False. The display alone does not make it a
    // stored value, as the check after closing proves.
    EXPECT_EQ(orders->cell("flag"), "False");
    EXPECT_EQ(items->cell("flag"), "True");
    GridRow* note = page.dgFld->findRow("__FldName", "note");
    GridRow* due = page.dgFld->findRow("__FldName", "due");
    ASSERT_TRUE(note && due);
    EXPECT_EQ(note->cell("n"), "7");
    note->setCell("n", "");   // the user clears it

    dialog->reject();   // Cancel stores the grids too
    // The defaults shown in the grid are now stored, so opening and closing the page is enough to
    // turn the empty text into 5. The colour is stored as text, not as a QColor.
    EXPECT_EQ(ModelRoot->GetProjectExtensionSetting("E", "p"), QVariant(5));
    EXPECT_EQ(ModelRoot->GetProjectExtensionSetting("E", "c"), QVariant("#102030"));
    EXPECT_FALSE(ModelRoot->GetFieldExtensionSetting("E", "orders", "note", "n").isValid()) << "cleared: null";
    EXPECT_EQ(ModelRoot->GetFieldExtensionSetting("E", "orders", "due", "n").toInt(), 7) << "unchanged: kept";
    EXPECT_FALSE(ModelRoot->GetFieldExtensionSetting("E", "items", "name", "n").isValid()) << "never stored, no default";
    EXPECT_EQ(ModelRoot->GetTableExtensionSetting("E", "orders", "colour"), QVariant("#D9534F"));
    EXPECT_FALSE(ModelRoot->GetTableExtensionSetting("E", "orders", "flag").isValid()) << "an untouched empty check";
    EXPECT_EQ(ModelRoot->GetTableExtensionSetting("E", "items", "flag"), QVariant(true));
}

TEST_F(ExtensionSettingsGridsTest, ApplyingAColourColumnToAllRowsAsksWithTheColourText)
{
    ASSERT_NO_FATAL_FAILURE(openProject());
    if (IsSkipped())
        return;
    describeE();
    ExtensionSettingsPage& page = enterSettings();
    // The commands below take no grid or cell as argument. The current tab and the focused cell
    // tell them which row and column to copy from.
    page.pcAdvanced->setCurrentWidget(page.tsTables);
    GridRow* orders = page.dgTbl->findRow("__TblName", "orders");
    GridRow* items = page.dgTbl->findRow("__TblName", "items");
    ASSERT_TRUE(orders && items);
    orders->setCell("colour", "#0A0B0C");
    page.dgTbl->setFocusedCell(orders, "colour");

    ModalAnswerer answerer;
    QStringList texts;
    // The answer must be registered before the command, because a modal box blocks the call until
    // it is closed. It stays pending through the first call, which asks nothing.
    answerer.answerBox("No", texts);
    form->miApplyRowToAllClick();   // the main window's command reaches the open dialog
    // value(0) gives an empty string when the list has no entries, so this holds exactly when no
    // box has appeared.
    EXPECT_EQ(texts.value(0), "") << "no dialog registered as frmExtension: nothing asked";
    // The command finds the dialog through this global pointer, which does not own it. It is set
    // back to null further down so that it does not outlive the dialog.
    frmExtension = dialog.get();
    form->miApplyRowToAllClick();
    EXPECT_EQ(texts.value(0),
              "Are you sure you want to apply properties of current row to all rows? This action cannot be undone.");
    EXPECT_EQ(items->cell("colour"), "#D9534F") << "No changes nothing";

    answerer.answerBox("Yes", texts);
    form->miApplyColToAllClick();
    // The texts add up in one list, so index 1 is the second box. It quotes the column name and
    // the focused cell's text.
    EXPECT_EQ(texts.value(1), "Are you sure you want to apply colour=\"#0A0B0C\" to all rows? This action cannot be undone.");
    EXPECT_EQ(items->cell("colour"), "#0A0B0C");
    frmExtension = nullptr;
    dialog->accept();
    EXPECT_EQ(ModelRoot->GetTableExtensionSetting("E", "items", "colour"), QVariant("#0A0B0C"));
}

TEST_F(ExtensionSettingsGridsTest, WithoutAProjectThePageShowsTheDefaultsReadOnly)
{
    describeE();
    // There is no project to hold an enabled flag, so E is chosen through the settings store. The
    // key ends in K, the type that describeE gives the extension.
    SettingsStore().writeString("Extensions\\K", "Name", "E");
    SettingsStore().writeString("Extensions\\K", "Template", "");
    ExtensionSettingsPage& page = enterSettings();
    EXPECT_EQ(page.dgProj->row("p")->value(), QVariant(5));
    EXPECT_TRUE(page.dgProj->row("p")->isReadOnly());
    // With no tables to list, a single "(All)" row carries the defaults.
    ASSERT_EQ(page.dgTbl->allRows().size(), 1);
    EXPECT_EQ(page.dgTbl->allRows().first()->cell("__TblName"), "(All)");
    EXPECT_EQ(page.dgTbl->allRows().first()->cell("colour"), "#D9534F");
    EXPECT_FALSE(page.dgTbl->mayEdit(page.dgTbl->allRows().first(), "colour"));
}

TEST_F(ExtensionSettingsGridsTest, ABoundThatIsNoWholeNumberStopsThePageWithTheFileAndAttribute)
{
    describe("customviewtags", "bad.xml", R"(id="bad" name="Bad" type="T")",
             R"(<Project><Attribute name="size" type="INTEGER" min="1" max="ten"/></Project>)");
    ModalAnswerer answerer;
    QStringList texts;
    // Registered before show, because in this mode the page is built, and the box raised, while
    // the dialog is being shown.
    answerer.answerBox("OK", texts);
    TfrmExtension& dlg = show(TfrmExtension::CustomViewTagMode, R"({"id":"BAD"})");
    // The id is matched regardless of case and returned in the file's spelling, with the name
    // filled in. The extension stays chosen although its page could not be built.
    EXPECT_EQ(dlg.Settings(), R"({"id":"bad","name":"Bad"})");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith(AppFolder + "customviewtags/bad.xml: ")) << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains("\"max\"")) << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains("\"ten\"")) << texts.first().toStdString();
}

TEST_F(ExtensionSettingsGridsTest, DelClearsListNumberAndColourCellsAndAClearedValueIsWrittenAsNull)
{
    ASSERT_NO_FATAL_FAILURE(openProject());
    if (IsSkipped())
        return;
    // One attribute for each kind of cell: colour, text, number and choice. None has a default, so
    // a cleared cell has nothing to fall back on and must be written as null.
    describe("extensions", "d.xml", R"(id="d" name="D" type="K")",
             R"(<Project><Database><Table><Attribute name="colour" type="COLOR"/><Attribute name="label"/>)"
             R"(<Field><Attribute name="n" type="INTEGER"/><Attribute name="size" option="small,large"/></Field>)"
             R"(</Table></Database></Project>)");
    ModelRoot->AddExtension("D", "", "d.xml");
    ModelProject->Get_Extensions()->Get_Item("D")->Set_Enabled(true);
    // All three fields start at 7: note is cleared, due is cleared and retyped, and id is left
    // alone for comparison.
    for (const char* name : {"id", "note", "due"})
        ModelRoot->SetFieldExtensionSetting("D", "orders", name, "n", 7);
    ModelRoot->SetFieldExtensionSetting("D", "orders", "note", "size", "large");
    ModelRoot->SetTableExtensionSetting("D", "orders", "colour", "#0A0B0C");
    ModelRoot->SetTableExtensionSetting("D", "orders", "label", "kept");

    ExtensionSettingsPage& page = enterSettings();
    page.pcAdvanced->setCurrentWidget(page.tsFields);
    Grid* fields = page.dgFld;
    GridRow* note = fields->findRow("__FldName", "note");
    GridRow* due = fields->findRow("__FldName", "due");
    ASSERT_TRUE(note && due);
    fields->view()->setFocus();

    // Del on a focused cell without its editor.
    fields->setFocusedCell(note, "n");
    QTest::keyClick(fields->view(), Qt::Key_Delete);
    EXPECT_EQ(note->cell("n"), "");
    // Del in the open spin editor empties it and the cell.
    ASSERT_TRUE(fields->openEditor(due, "n"));
    auto* spin = qobject_cast<QSpinBox*>(fields->openEditorWidget());
    ASSERT_TRUE(spin);
    QTest::keyClick(spin, Qt::Key_Delete);
    EXPECT_EQ(due->cell("n"), "");
    // A QSpinBox has a number as its value at all times, so emptiness shows only in its text.
    EXPECT_EQ(spin->cleanText(), "");
    QTest::keyClick(spin, Qt::Key_4);
    // The cell follows the typing while the editor is still open.
    EXPECT_EQ(due->cell("n"), "4") << "typing after the clear is a value again";
    // Del in the open choice list.
    ASSERT_TRUE(fields->openEditor(note, "size"));
    auto* list = qobject_cast<QComboBox*>(fields->openEditorWidget());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->currentText(), "large");
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(note->cell("size"), "");
    // -1 is Qt's index for no selection.
    EXPECT_EQ(list->currentIndex(), -1);
    // Closes the list so that the next Del is tried on the key cell and not on the open editor.
    fields->closeOpenEditor();
    // Key columns are not the user's to clear.
    fields->setFocusedCell(note, "__FldName");
    QTest::keyClick(fields->view(), Qt::Key_Delete);
    EXPECT_EQ(note->cell("__FldName"), "note");

    page.pcAdvanced->setCurrentWidget(page.tsTables);
    GridRow* orders = page.dgTbl->findRow("__TblName", "orders");
    ASSERT_TRUE(orders);
    page.dgTbl->view()->setFocus();
    page.dgTbl->setFocusedCell(orders, "colour");
    QTest::keyClick(page.dgTbl->view(), Qt::Key_Delete);
    EXPECT_EQ(orders->cell("colour"), "");
    page.dgTbl->setFocusedCell(orders, "label");
    QTest::keyClick(page.dgTbl->view(), Qt::Key_Delete);
    EXPECT_EQ(orders->cell("label"), "kept") << "a text column is emptied by typing, not by Del";

    dialog->accept();
    EXPECT_FALSE(ModelRoot->GetFieldExtensionSetting("D", "orders", "note", "n").isValid()) << "a cleared 7 is null";
    // The retyped 4 replaces the stored 7, so the clear in between leaves no trace.
    EXPECT_EQ(ModelRoot->GetFieldExtensionSetting("D", "orders", "due", "n").toInt(), 4);
    EXPECT_EQ(ModelRoot->GetFieldExtensionSetting("D", "orders", "id", "n").toInt(), 7) << "unchanged: kept";
    EXPECT_FALSE(ModelRoot->GetFieldExtensionSetting("D", "orders", "note", "size").isValid());
    EXPECT_FALSE(ModelRoot->GetTableExtensionSetting("D", "orders", "colour").isValid());
    EXPECT_EQ(ModelRoot->GetTableExtensionSetting("D", "orders", "label"), QVariant("kept"));
}

TEST_F(ExtensionSettingsGridsTest, ATagModeFieldSettingOffersAnEmptyItemBeforeTheCurrentTablesFields)
{
    ASSERT_NO_FATAL_FAILURE(openProject());
    if (IsSkipped())
        return;
    describe("customviewtags", "f.xml", R"(id="f" name="F" type="T")",
             R"(<Project><Attribute name="target" type="FIELD"/></Project>)");
    // The choices come from the current table, so it is selected before the dialog is shown. With
    // items selected, the list would have name in place of note and due.
    ModelProject->Get_Database()->Get_Tables()->SelectTable("orders");
    TfrmExtension& dlg = show(TfrmExtension::CustomViewTagMode, R"({"id":"f","name":"F","target":"due"})");
    dlg.pcExt->setCurrentWidget(dlg.tsAdvanced);
    ASSERT_EQ(dlg.pcExt->currentWidget(), dlg.tsAdvanced);
    VerticalGridRow* target = dlg.SettingsPage->dgProj->row("target");
    ASSERT_TRUE(target);
    // The leading empty item lets the setting be left without a field. The names follow in column
    // order, not alphabetically.
    EXPECT_EQ(target->items(), QStringList({"", "id", "note", "due"}));
    EXPECT_EQ(target->value(), QVariant("due"));
}
