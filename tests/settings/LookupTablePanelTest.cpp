// The Lookup Table panel over a real SQLite project: the choices it offers,
// what each row writes, the options with side effects, the lookup rows'
// buttons and the warnings of "Link field" and "Parent field".

#include "settings/LookupProject.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "app/ShowAgainMessages.h"
#include "kwd/KwdField.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/SQLBuilderForm.h"
#include "platform/CheckListBox.h"
#include "platform/Grid.h"
#include "platform/GridRow.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldGridColumns.h"
#include "settings/LookupTableRows.h"
#include "settings/frmAutoFill.h"
#include "settings/frmCheckList.h"
#include "support/BoxRecorder.h"
#include "support/GridClicks.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace LookupTableRows;

namespace {

// Works the Lookup Table panel through its grid and checks the row texts, the visibility and the
// stored field settings together. A write through the panel reaches the model at once, but a write
// to the model shows in the panel only after a new focus or a call of ShowLookupTable, so the
// tests place one of these after each direct change they want to see. Choice lists are read after
// the row has been entered. The last tests widen the view to all three field panels, their tag
// buttons and their layout in a small window.
class LookupTablePanelTest : public LookupProject
{
protected:
    VerticalGridRow* row(const QString& name) const { return form->vgLookupTable->row(name); }
    // The row's choices as the user sees them when the row gets the focus.
    QStringList choices(const QString& name)
    {
        form->vgLookupTable->setFocusedRow(row(LinkOrderType));
        form->vgLookupTable->setFocusedRow(row(name));
        return row(name)->items();
    }
    // Does not move the focus, unlike choices, which a test calls first when the row's list has to
    // be fresh. The result tells whether the grid took the value.
    bool choose(const QString& name, const QVariant& value)
    {
        return form->vgLookupTable->editValue(row(name), value);
    }
    void typeFilter(const QString& text)
    {
        // Typing needs the real editor, as the filter is followed key by key. The editor stays
        // open on return, so a caller that refills the panel closes it first.
        ASSERT_TRUE(form->vgLookupTable->openEditor(row(LinkFilter)));
        auto* line = qobject_cast<QLineEdit*>(form->vgLookupTable->openEditorWidget());
        ASSERT_NE(line, nullptr);
        line->selectAll();
        // The old text is deleted separately, because typing an empty text sends no keys and would
        // leave it in place.
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
    bool childFieldsEnabled() const { return form->dxBarBtnLookupAdvanced->isEnabled(); }
};

} // namespace

TEST_F(LookupTablePanelTest, TheLookupTableChoicesLeaveOutReportsAndObjectsTheLoadedFilterHides)
{
    // The report is put into both the project and the name list, so its absence below cannot come
    // from being unknown.
    ModelRoot->AddReport("Sales Report", "people");
    ObjectNames->add("Sales Report", 4);
    ObjectNames->add("archive", 1);   // listed, but not loaded into the project
    ModelProject->Set_LoadTablesDynamically(true);
    focus("category_id");
    ASSERT_TRUE(form->IsFieldPanelShown(form->dpLookupTable));

    ModelRoot->SetSetting("ShowLoadedTablesOnly", false);
    QStringList offered = choices(LinkTableName);
    // The first choice is empty, which lets the user take the lookup table away again.
    EXPECT_EQ(offered.value(0), "");
    EXPECT_TRUE(offered.contains("categories"));
    EXPECT_TRUE(offered.contains("people"));
    EXPECT_TRUE(offered.contains("archive"));
    EXPECT_FALSE(offered.contains("Sales Report"));

    // Only the setting changes between the two rounds: archive drops out, the loaded table stays,
    // and the report is left out both times.
    ModelRoot->SetSetting("ShowLoadedTablesOnly", true);
    offered = choices(LinkTableName);
    EXPECT_TRUE(offered.contains("categories"));
    EXPECT_FALSE(offered.contains("archive"));
    EXPECT_FALSE(offered.contains("Sales Report"));
}

TEST_F(LookupTablePanelTest, FieldChoicesFollowTheLookupTableAndParentFieldsTheirParentTable)
{
    focus("category_id");
    EXPECT_EQ(choices(LinkFld), QStringList{""}) << "no lookup table yet";
    ASSERT_TRUE(choose(LinkTableName, "categories"));
    EXPECT_EQ(field("category_id")->Get_LookupTable(), "categories");
    const QStringList categories{"", "id", "name", "code", "price"};
    // One row of each kind stands for the rest; all offer the lookup table's fields in column
    // order after an empty choice.
    for (const QString& name : {LinkFld, DisplayField(1), DisplayField(4), FilterField(2), LinkOrderFld})
        EXPECT_EQ(choices(name), categories) << name.toStdString();
    // A parent field comes from the group's parent table, else from this table.
    EXPECT_EQ(choices(ParentField(1)).mid(0, 3), (QStringList{"", "id", "name"}));
    // The first three entries would be the same for categories, which also starts with id and
    // name. Only category_id proves that the list comes from people.
    EXPECT_TRUE(choices(ParentField(1)).contains("category_id"));
    ModelProject->AddRelationship("categories", "people");
    ModelProject->Get_Database()->Get_Table(QVariant("people"))->Set_TableDetailAdd(true);
    // The relationship and the detail option were written to the model, so the panel has to be
    // refilled before it offers a parent table.
    form->FieldPanelHandlers.ShowLookupTable();
    EXPECT_EQ(choices(ParentTable(2)), (QStringList{"", "people", "categories"}));
    ASSERT_TRUE(choose(ParentTable(2), "categories"));
    // Slot 2 now takes its fields from its own parent table instead of from people.
    EXPECT_EQ(choices(ParentField(2)), categories);
    EXPECT_EQ(field("category_id")->Get_ParentTable2(), "categories");
    EXPECT_EQ(choices(LinkOrderType), (QStringList{"", "ASC", "DESC"}));
}

TEST_F(LookupTablePanelTest, ParentTableRowsShowOnlyForADetailWithDetailAddOrEdit)
{
    struct Case
    {
        bool related;
        bool detailAdd;
        bool detailEdit;
        bool shown;
    };
    // The relationship is needed in any case, and one of the two detail options is enough: with
    // both options but no relationship the rows stay hidden.
    const Case cases[] = {{false, true, true, false}, {true, false, false, false}, {true, true, false, true},
                          {true, false, true, true}};
    const _KWDTablePtr people = ModelProject->Get_Database()->Get_Table(QVariant("people"));
    for (const Case& c : cases) {
        // The project lives through all rounds, so each one sets the relationship and both options
        // in full.
        if (c.related)
            ModelProject->AddRelationship("categories", "people");
        else
            ModelProject->DeleteRelationship("categories", "people");
        people->Set_TableDetailAdd(c.detailAdd);
        people->Set_TableDetailEdit(c.detailEdit);
        focus("category_id");
        for (int slot = 1; slot <= 4; ++slot) {
            EXPECT_EQ(row(ParentTable(slot))->isRowVisible(), c.shown) << c.related << c.detailAdd << c.detailEdit;
            // The parent field rows stay visible even when the table rows are hidden, since a
            // parent field can come from this table as well.
            EXPECT_TRUE(row(ParentField(slot))->isRowVisible());
        }
    }
}

TEST_F(LookupTablePanelTest, RowsShowTheStoredSettingsAndOpenOnlyTheParentGroupsInUse)
{
    lookup("category_id", "categories", "id", "name");
    // Slot 3 is filled while slots 2 and 4 stay empty, which sets up the check of the expanded
    // groups below.
    field("category_id")->Set_DisplayField3("code");
    field("category_id")->Set_FilterField3("code");
    field("category_id")->Set_LinkOrderType("DESC");
    field("category_id")->Set_AllowAdd(true);
    field("category_id")->Set_LinkDistinct(true);
    focus("category_id");
    EXPECT_EQ(row(LinkTableName)->valueText(), "categories");
    EXPECT_EQ(row(LinkFld)->valueText(), "id");
    EXPECT_EQ(row(DisplayField(1))->valueText(), "name");
    EXPECT_EQ(row(DisplayField(3))->valueText(), "code");
    EXPECT_EQ(row(LinkOrderType)->valueText(), "DESC");
    EXPECT_EQ(row(AllowAdd)->valueText(), "True");
    // No auto fill pairs were stored, and the row shows this as False rather than as an empty
    // cell.
    EXPECT_EQ(row(AutoFill)->valueText(), "False");
    EXPECT_EQ(row(LinkDistinct)->valueText(), "True");
    // Group 3 opens because settings are stored for its slot; groups 2 and 4 have none and stay
    // closed.
    EXPECT_FALSE(row(ParentGroup(2))->isExpanded());
    EXPECT_TRUE(row(ParentGroup(3))->isExpanded());
    EXPECT_FALSE(row(ParentGroup(4))->isExpanded());
    EXPECT_TRUE(childFieldsEnabled());

    // Sorting and searching by the lookup do not apply to several values.
    EXPECT_TRUE(row(AllowSort)->isRowVisible());
    // The edit tag is changed behind the panel's back, so the field is focused again to show the
    // new set of rows.
    field("category_id")->Set_FieldEditTag("CHECKBOX");
    focus("category_id");
    EXPECT_FALSE(row(AllowSort)->isRowVisible());
    EXPECT_FALSE(row(AllowSearch)->isRowVisible());
}

TEST_F(LookupTablePanelTest, ChildLookupFieldsNeedTableLinkFieldAndFirstDisplayField)
{
    focus("category_id");
    EXPECT_FALSE(childFieldsEnabled());
    ASSERT_TRUE(choose(LinkTableName, "categories"));
    EXPECT_FALSE(childFieldsEnabled());
    // Called for its effect, not its result: entering the row loads the fields of the table just
    // chosen before one of them is set.
    choices(LinkFld);
    ASSERT_TRUE(choose(LinkFld, "id"));
    EXPECT_FALSE(childFieldsEnabled());
    choices(DisplayField(1));
    ASSERT_TRUE(choose(DisplayField(1), "name"));
    EXPECT_TRUE(childFieldsEnabled());
    // Each of the three settings is cleared in turn while the other two are present, so each one
    // is shown to be needed by itself.
    for (const QString& name : {LinkFld, DisplayField(1), LinkTableName}) {
        ASSERT_TRUE(choose(name, QVariant())) << name.toStdString();
        EXPECT_FALSE(childFieldsEnabled()) << name.toStdString();
        // All three are put back before the next round. They go straight to the model, so the
        // refill is needed for the button to follow.
        lookup("category_id", "categories", "id", "name");
        form->FieldPanelHandlers.ShowLookupTable();
        EXPECT_TRUE(childFieldsEnabled());
    }
}

TEST_F(LookupTablePanelTest, AFilterGreysSortAndSearchUntilItIsClearedAgain)
{
    lookup("category_id", "categories", "id", "name");
    // Both options are on in the model, so the rows have a True to return to once the filter is
    // gone.
    field("category_id")->Set_AllowSort(true);
    field("category_id")->Set_AllowSearch(true);
    focus("category_id");
    EXPECT_EQ(row(AllowSort)->valueText(), "True");
    // Lives until the end of the test, so neither typing nor clearing a filter may bring up a box.
    const NoDialogExpected silent;
    typeFilter("code <> 'x'");
    // The editor is still open here: the filter is stored while it is typed, not when the editor
    // closes.
    EXPECT_EQ(field("category_id")->Get_LinkFilter(), "code <> 'x'");
    for (const QString& name : {AllowSort, AllowSearch}) {
        EXPECT_TRUE(row(name)->isGreyed()) << name.toStdString();
        // A greyed row shows no value at all, not False, and it still accepts input.
        EXPECT_TRUE(row(name)->isNull()) << name.toStdString();
        EXPECT_TRUE(row(name)->acceptsUserEdit()) << name.toStdString();
    }
    form->vgLookupTable->closeOpenEditor();
    form->FieldPanelHandlers.ShowLookupTable();
    EXPECT_TRUE(row(AllowSort)->isGreyed()) << "a refill keeps the grey state";
    EXPECT_TRUE(row(AllowSort)->isNull());

    typeFilter("");
    EXPECT_EQ(field("category_id")->Get_LinkFilter(), "");
    for (const QString& name : {AllowSort, AllowSearch}) {
        EXPECT_FALSE(row(name)->isGreyed()) << name.toStdString();
        // The True comes back from the stored setting, which the grey state had only hidden.
        EXPECT_EQ(row(name)->valueText(), "True") << name.toStdString();
    }
}

TEST_F(LookupTablePanelTest, SearchAndSortWarnAboutAFilterAndAboutSortBeingOff)
{
    lookup("category_id", "categories", "id", "name");
    // Sort is off from the start, which is what the warning for Search is about.
    field("category_id")->Set_AllowSort(false);
    focus("category_id");
    BoxRecorder boxes;
    ASSERT_TRUE(form->vgLookupTable->toggleCheck(row(AllowSearch)));
    EXPECT_EQ(field("category_id")->Get_AllowSearch(), QVariant(true));
    // The warning does not stop the change: the option is stored and the box appears as well.
    EXPECT_EQ(boxes.take(), QStringList{"Allow Sort/Search is disabled. This setting has no effect."});

    // With a filter present, switching Sort on raises the numbered warning, which the recorder
    // keeps as "#37" instead of its text.
    field("category_id")->Set_LinkFilter("code = 'a'");
    boxes.tickShowAgain = true;
    ASSERT_TRUE(form->vgLookupTable->toggleCheck(row(AllowSort)));
    EXPECT_EQ(boxes.take(), QStringList{"#37"});
    EXPECT_EQ(field("category_id")->Get_AllowSort(), QVariant(true));
    // Silenced, warning 37 stays away; the plain box cannot be silenced.
    ASSERT_TRUE(choose(AllowSort, false));
    ASSERT_TRUE(choose(AllowSearch, false));
    ASSERT_TRUE(choose(AllowSearch, true));
    // Three changes were made since the last take and only the last one raised a box. The recorder
    // still ticks the silencing choice, so this also shows that the tick does not affect the plain
    // box.
    EXPECT_EQ(boxes.take(), QStringList{"Allow Sort/Search is disabled. This setting has no effect."});
}

TEST_F(LookupTablePanelTest, SwitchingSortOffKeepsOnlyOperatorsTheNumericFieldStillOffers)
{
    struct Case
    {
        const char* opr1;
        const char* opr2;
        const char* expected1;
        const char* expected2;
    };
    // LIKE and NOT LIKE are no longer offered once Sort is off and fall back to "=". An operator
    // that is still offered stays, and an empty second operator stays empty.
    const Case cases[] = {{"LIKE", "NOT LIKE", "=", "="}, {">", "", ">", ""}, {"BETWEEN", "<>", "BETWEEN", "<>"}};
    lookup("category_id", "categories", "id", "name");
    for (const Case& c : cases) {
        // The previous round ended with Sort off, so it is switched on again before the operators
        // are set.
        field("category_id")->Set_AllowSort(true);
        field("category_id")->Set_FieldSearchOpr1(c.opr1);
        field("category_id")->Set_FieldSearchOpr2(c.opr2);
        focus("category_id");
        GridRow* gridRow = form->FindFieldRow("category_id");
        ASSERT_EQ(gridRow->cell(FGridIdx::SrchOprColumn), c.opr1);
        // LIKE must be on offer beforehand, or its absence after the switch would prove nothing.
        ASSERT_TRUE(form->FieldGrid->column(FGridIdx::SrchOprColumn).items.contains("LIKE"));
        ASSERT_TRUE(form->vgLookupTable->toggleCheck(row(AllowSort)));
        EXPECT_EQ(field("category_id")->Get_AllowSort(), QVariant(false));
        EXPECT_FALSE(form->FieldGrid->column(FGridIdx::SrchOprColumn).items.contains("LIKE"));
        // The cell and the stored setting are checked separately, since a corrected cell alone
        // would leave the old operator in the model.
        EXPECT_EQ(gridRow->cell(FGridIdx::SrchOprColumn), c.expected1) << c.opr1;
        EXPECT_EQ(field("category_id")->Get_FieldSearchOpr1(), c.expected1) << c.opr1;
        EXPECT_EQ(gridRow->cell(FGridIdx::SrchOpr2Column), c.expected2) << c.opr2;
        EXPECT_EQ(field("category_id")->Get_FieldSearchOpr2(), c.expected2) << c.opr2;
    }
}

TEST_F(LookupTablePanelTest, AllowAddMarksTheLookupTableAndTheDisplayAndFilterFields)
{
    lookup("category_id", "categories", "id", "name");
    field("category_id")->Set_FilterField2("code");
    focus("category_id");
    // Marking fields of another table involves leaving the current field. An equal depth
    // afterwards shows that no bookmark is left behind.
    const int depth = form->BookmarkDepth();
    {
        // The lookup table exists and there is no filter, so nothing calls for a message.
        const NoDialogExpected silent;
        ASSERT_TRUE(form->vgLookupTable->toggleCheck(row(AllowAdd)));
    }
    const _KWDTablePtr categories = ModelProject->Get_Database()->Get_Table(QVariant("categories"));
    EXPECT_TRUE(field("category_id")->Get_AllowAdd());
    EXPECT_TRUE(categories->Get_TableAddOption());
    EXPECT_TRUE(field("name", "categories")->Get_AddOptionField());
    EXPECT_TRUE(field("code", "categories")->Get_AddOptionField());
    // price is neither a display nor a filter field, so it is not marked along with name and code.
    EXPECT_FALSE(field("price", "categories")->Get_AddOptionField());
    EXPECT_EQ(form->GetCurrentField()->Get_FieldName(), "category_id");
    EXPECT_EQ(form->BookmarkDepth(), depth);

    // With a filter the user is reminded once per run unless silenced.
    ASSERT_TRUE(form->vgLookupTable->toggleCheck(row(AllowAdd)));
    // The option has to be off again, since the reminder belongs to switching it on.
    EXPECT_FALSE(field("category_id")->Get_AllowAdd());
    field("category_id")->Set_LinkFilter("price > 0");
    BoxRecorder boxes;
    ASSERT_TRUE(form->vgLookupTable->toggleCheck(row(AllowAdd)));
    EXPECT_EQ(boxes.take(), QStringList{"#25"});

    // A lookup table that does not exist still allows adding, silently.
    field("category_id")->Set_LookupTable("gone");
    // The table name was changed in the model only, so the panel is refilled before its rows are
    // used again.
    form->FieldPanelHandlers.ShowLookupTable();
    ASSERT_TRUE(choose(AllowAdd, false));
    ASSERT_TRUE(choose(AllowAdd, true));
    EXPECT_TRUE(field("category_id")->Get_AllowAdd());
    EXPECT_TRUE(boxes.take().isEmpty());
}

namespace {

// Every value row of the three field panels.
QList<VerticalGridRow*> fieldPanelRows(TMainForm& form)
{
    QList<VerticalGridRow*> rows;
    // editorRows supplies the rows that hold values, so group headings do not take part in the
    // checks for empty rows.
    for (VerticalGrid* grid : {form.vgViewTag, form.vgEditTag, form.vgLookupTable})
        rows += grid->editorRows();
    return rows;
}

// The buttons of both tag toolbars, joined so that one loop can check their state.
QList<QAction*> tagButtons(TMainForm& form)
{
    return form.toolBar("Edit Tag")->actions() + form.toolBar("View As")->actions();
}

} // namespace

TEST_F(LookupTablePanelTest, AnObjectWithNoFieldSelectedLeavesTheFieldPanelsEmptyAndDisabled)
{
    // The panel is filled first, so that finding it empty later shows it was cleared and not
    // merely never used.
    lookup("category_id", "categories", "id", "name");
    focus("category_id");
    ASSERT_EQ(row(LinkTableName)->valueText(), "categories");
    ModelRoot->AddCustomView("Recent", "SELECT id, name FROM people", false);
    form->BrowseData();
    QTreeWidgetItem* database = form->TreeView1->topLevelItem(0);
    QTreeWidgetItem* node = nullptr;
    // Searches group by group and stops at the first hit. A tree without a top item leaves node
    // null, which the ASSERT below reports.
    for (int g = 0; database && !node && g < database->childCount(); ++g)
        node = FindTreeNode(form->TreeView1, database->child(g), "Recent", false);
    ASSERT_NE(node, nullptr);
    form->TreeView1->setCurrentItem(node);
    ASSERT_EQ(form->GetCurrentTable()->Get_TableName(), "Recent");
    // This is the state under test: a table is current but none of its fields is.
    ASSERT_EQ(form->GetCurrentField(), nullptr) << "no field row is selected";

    // Null is checked rather than the text, since a check row that still showed False would also
    // be a leftover.
    for (VerticalGridRow* panelRow : fieldPanelRows(*form))
        EXPECT_TRUE(panelRow->isNull()) << panelRow->name().toStdString() << " still shows " << panelRow->valueText().toStdString();
    for (QWidget* panel : {form->dpViewTag->widget(), form->dpEditTag->widget(), form->dpLookupTable})
        EXPECT_FALSE(panel->isEnabled()) << panel->objectName().toStdString();
    for (QAction* button : tagButtons(*form)) {
        EXPECT_FALSE(button->isChecked()) << button->text().toStdString();
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    }
    // The panel is disabled, so the grid refuses even a valid table name.
    EXPECT_FALSE(form->vgLookupTable->editValue(row(LinkTableName), "people")) << "nothing takes input";

    // A field of the view brings the panels back for that field.
    focusField("Recent", "name", false);
    for (QWidget* panel : {form->dpViewTag->widget(), form->dpEditTag->widget()})
        EXPECT_TRUE(panel->isEnabled()) << panel->objectName().toStdString();
    int checked = 0;
    // A checked button adds 1, so the sum is the number of checked buttons on both toolbars.
    for (QAction* button : tagButtons(*form))
        checked += button->isChecked();
    EXPECT_GE(checked, 1) << "at least the field's view tag";
}

TEST_F(LookupTablePanelTest, OnFirstShowTheFieldPanelsGiveBothColumnsAUsableWidthInASmallWindow)
{
    lookup("category_id", "categories", "id", "name");
    // The window is made small before the focus brings up the panel, so the first layout already
    // has to manage with this width.
    form->resize(1024, 640);
    focus("category_id");
    ASSERT_TRUE(form->IsFieldPanelShown(form->dpLookupTable));
    // The window's layout follows the panel just shown in steps of its own:
    // the panels get their room from the tree once it has run.
    const auto settled = [&] {
        return form->dpSettings->width() >= form->dpSettings->minimumSizeHint().width()
               && form->vgLookupTable->width() >= form->vgLookupTable->minimumSizeHint().width();
    };
    // Returns as soon as the layout has settled; the five seconds are only the limit for a slow
    // machine.
    EXPECT_TRUE(QTest::qWaitFor(settled, 5000));
    for (VerticalGrid* grid : {form->vgLookupTable, form->vgEditTag, form->vgViewTag}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        ASSERT_TRUE(grid->isVisible());
        // The value column gets what the caption column leaves of the viewport: 400 pixels with a
        // caption of 180 leave 220. The font height added below serves as the width of the button.
        const int value = grid->viewport()->width() - grid->columnWidth(0);
        EXPECT_GE(value, grid->minimumValueWidth());
        // A table name with the list's drop-down button beside it.
        EXPECT_GE(value, grid->fontMetrics().horizontalAdvance("categories") + grid->fontMetrics().height());
        EXPECT_GE(grid->columnWidth(0), grid->minimumCaptionWidth());
    }
}
