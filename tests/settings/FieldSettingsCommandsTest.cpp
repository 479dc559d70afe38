// Set Field Properties and Copy Field Settings over a project connected to
// the SQLite test data source: the dialog as the developer fills it, what
// reaches the model, what the Fields grid shows afterwards, and templates or
// choices the model cannot take.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/frmSetting.h"
#include "platform/Grid.h"
#include "platform/GridRow.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldGridColumns.h"
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace FGridIdx;

namespace {

// A template of one section: its rows stand at the top level, without a heading.
const char* OneSectionTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<qv-setting name="Field Settings" version="15.1">
  <section name="Fields">
    <setting name="Column width" id="FieldWidth"/>
    <setting name="Read only" id="FieldReadOnly" type="BOOLEAN"/>
  </section>
</qv-setting>
)";

// Two sections, the second naming a property the model does not have.
const char* UnknownIdTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<qv-setting name="Field Settings" version="15.1">
  <section name="Known">
    <setting name="Column width" id="FieldWidth"/>
  </section>
  <section name="Unknown">
    <setting name="Shade" id="FieldShade"/>
  </section>
</qv-setting>
)";

// Each test starts with a private SQLite database of two tables and a main window connected to it.
// The column sets differ on purpose: stock spells NOTE in capitals and has price and extra, which
// items lacks, so that pairing by name meets a match in another case and two fields without a
// partner.
class FieldSettingsCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scratch = ScratchDatabase::create(ScratchDatabase::SQLite);
        if (!scratch)
            VEXLON_MISSING("the SQLite data source is not configured");
        // exec() gives back an empty string when the statements succeeded. The tables have to
        // exist before connect(), because the fields the tests look up come from this database.
        ASSERT_EQ(scratch->exec({"CREATE TABLE items (id integer PRIMARY KEY, note varchar(40), qty integer, made date)",
                                 "CREATE TABLE stock (id integer PRIMARY KEY, NOTE varchar(40), price integer, "
                                 "extra varchar(10))"}),
                  "");
        form = std::make_unique<TMainForm>();
        // MainForm only borrows the window that the form member owns, so TearDown() has to clear
        // it before the window is destroyed.
        MainForm = form.get();
        ModelRoot->NewProject("fieldsettings");
        ProjectName = "fieldsettings";
        ModelProject = ModelRoot->Get_Project();
        scratch->connect(ModelRoot);
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
        form->resize(1400, 900);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Kept because useTemplate() points this global at a temporary folder, which would
        // otherwise stay set for whatever test runs next.
        savedAppFolder = AppFolder;
    }
    void TearDown() override
    {
        // Restored here, while the temporary folder still exists; the folder member is deleted
        // with the fixture, after TearDown().
        AppFolder = savedAppFolder;
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
    }

    // Reads the live model on each call. Nothing in the chain is tested for null, so use it only
    // for a table and field that exist.
    static _KWDFieldPtr field(const QString& tableName, const QString& fieldName)
    {
        return ModelProject->Get_Database()->Get_Table(tableName)->Get_Fields()->Get_Item(fieldName);
    }
    GridRow* row(const QString& fieldName) const { return form->FindFieldRow(fieldName); }

    // Shows the object's fields as the user does: its node in the tree.
    void showObject(const QString& name)
    {
        // The first top-level node is the database and its children are groups, so the name is
        // searched for under one group after another until it is found. An empty tree ends the
        // loop at once and fails the assertion below.
        QTreeWidgetItem* database = form->TreeView1->topLevelItem(0);
        QTreeWidgetItem* node = nullptr;
        for (int g = 0; database && g < database->childCount() && !node; ++g)
            node = FindTreeNode(form->TreeView1, database->child(g), name, false);
        ASSERT_NE(node, nullptr) << name.toStdString();
        // Changing the current node is what brings up the Fields page. A failed ASSERT in this
        // helper leaves only the helper, not the test that called it.
        form->TreeView1->setCurrentItem(node);
        ASSERT_EQ(form->PageControl1->currentWidget(), form->TabFields);
    }
    void selectFields(const QStringList& names)
    {
        // Starting from an empty selection makes the result exactly the names given, whatever was
        // selected before.
        form->FieldGrid->clearSelection();
        for (const QString& name : names) {
            ASSERT_NE(row(name), nullptr) << name.toStdString();
            form->FieldGrid->selectRow(row(name));
        }
    }

    // A template of our own in a private install folder.
    void useTemplate(const char* text)
    {
        // Call this before the dialog is opened. It writes the text as src/field.xml in the
        // temporary folder and then makes that folder the application folder.
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir().mkpath(folder.filePath("src")));
        QFile file(folder.filePath("src/field.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // QTemporaryDir::path() has no slash at its end, so one is added for file names appended
        // to AppFolder.
        AppFolder = folder.path() + "/";
    }

    // Runs "Set field properties..." from the grid's menu; fill() answers the
    // dialog, then OK is clicked; further boxes go to `boxes`.
    void setFieldProperties(const std::function<void(TfrmSetting&)>& fill, QStringList* boxes = nullptr)
    {
        // The answers are queued before trigger(), since the dialog is answered while trigger() is
        // still running and control comes back only once it has closed.
        ModalAnswerer answerer;
        answerer.answer([&](QWidget* widget) {
            auto* dialog = qobject_cast<TfrmSetting*>(widget);
            // This leaves the lambda only. If another kind of window came up, neither fill() nor
            // the click on OK would run.
            ASSERT_NE(dialog, nullptr);
            fill(*dialog);
            QTest::mouseClick(dialog->DlgButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        // Without a list no answer is queued for a message box, so pass one whenever the run is
        // expected to report something.
        if (boxes)
            answerer.answerBox("OK", *boxes);
        // Runs the menu's popup handler directly, which sets the enabled state from the selected
        // rows. The check that follows matters because a disabled QAction ignores trigger().
        form->FieldGridMultiSelectPopupMenuPopup();
        ASSERT_TRUE(form->dxBarBtnSetFieldProp->isEnabled());
        form->dxBarBtnSetFieldProp->trigger();
        EXPECT_EQ(frmSetting, nullptr);
    }

    // Clicks a row's tick mark where the developer does: the caption's left edge.
    static void clickTick(TfrmSetting& dialog, VerticalGridRow* settingRow)
    {
        VerticalGrid* grid = dialog.vgSetting;
        grid->setFocusedRow(settingRow);
        // visualRect() answers in viewport coordinates, so the click goes to the viewport and not
        // to the grid. The point lies 10 pixels inside the caption cell, halfway down the row.
        const QRect caption = grid->visualRect(grid->indexFromItem(settingRow, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(caption.left() + 10, caption.center().y()));
    }

    // Declared before the window, so the database is still there when the window goes; TearDown()
    // keeps the same order by resetting form explicitly.
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
    QTemporaryDir folder;
    QString savedAppFolder;
};

} // namespace

// Three of the four fields are selected and id serves as the control. Inside the dialog two rows
// are left ticked and a third is unticked again; afterwards both the model and the grid cells are
// compared.
TEST_F(FieldSettingsCommandsTest, TickedPropertiesReachEverySelectedFieldAndTheGridShowsThemInPlace)
{
    showObject("items");
    selectFields({"note", "qty", "made"});
    // Set after the grid was filled and on a field that is not selected. The 7 expected in its
    // cell at the end therefore needs a refresh that reaches unselected rows as well.
    field("items", "id")->Set_FieldWidth("7");
    setFieldProperties([](TfrmSetting& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Set Field Properties for Selected Fields");
        EXPECT_EQ(dialog.Help(), "fieldsetup.htm");
        EXPECT_GE(dialog.vgSetting->header()->sectionSize(0), 300);
        // rows() counts the section headings along with the property rows and editorRows() leaves
        // them out, so the difference is the number of sections.
        EXPECT_GE(dialog.vgSetting->rows().size() - dialog.vgSetting->editorRows().size(), 2)
            << "the real template has two sections or more";
        VerticalGridRow* format = dialog.vgSetting->row("FldDTFormat");
        ASSERT_NE(format, nullptr);
        // Blank entries in DateFormatNames are left out of the expected list, as the drop-down
        // must offer only formats that have a name.
        QStringList named;
        for (const QString& name : DateFormatNames)
            if (!name.isEmpty())
                named << name;
        EXPECT_EQ(format->items(), named);
        for (VerticalGridRow* settingRow : dialog.vgSetting->editorRows())
            EXPECT_EQ(TfrmSetting::RowImage(settingRow), TfrmSetting::ImageUnticked) << settingRow->name().toStdString();
        // Entering a value also ticks its row: format and width are applied below without a click
        // on their marks. The model stores the format as a number, so the name dmY comes back as
        // 7.
        ASSERT_TRUE(dialog.vgSetting->editValue(format, "dmY"));
        ASSERT_TRUE(dialog.vgSetting->editValue(dialog.vgSetting->row("FieldWidth"), "150"));
        // A value shown on an unticked row is not applied.
        VerticalGridRow* bold = dialog.vgSetting->row("ViewBold");
        ASSERT_TRUE(dialog.vgSetting->editValue(bold, "True"));
        // The edit above ticked the row, so this one click takes the tick off again while the
        // value True stays in it.
        clickTick(dialog, bold);
        EXPECT_EQ(TfrmSetting::RowImage(bold), TfrmSetting::ImageUnticked);
    });
    for (const char* name : {"note", "qty", "made"}) {
        EXPECT_EQ(field("items", name)->Get_DTFormat(), 7) << name;
        EXPECT_EQ(field("items", name)->Get_FieldWidth(), "150") << name;
        EXPECT_FALSE(field("items", name)->Get_ViewBold()) << name;
        EXPECT_EQ(row(name)->cell(WidthColumn), "150") << name;
    }
    EXPECT_EQ(field("items", "id")->Get_DTFormat(), 0) << "an unselected field is left alone";
    EXPECT_EQ(row("id")->cell(WidthColumn), "7");
    // Four rows and three selected ones show that the refresh rewrote cells and did not lose the
    // user's selection.
    EXPECT_EQ(form->FieldGrid->topLevelRows().size(), 4) << "the grid keeps its rows";
    EXPECT_EQ(form->FieldGrid->selectedRows().size(), 3);
}

TEST_F(FieldSettingsCommandsTest, ADateFormatNameTheProgramDoesNotKnowStoresTheDefault)
{
    showObject("items");
    // Starting from 5 makes the 0 expected at the end a real write; on a fresh field it could be
    // the untouched default.
    field("items", "made")->Set_DTFormat(5);
    selectFields({"made"});
    setFieldProperties([](TfrmSetting& dialog) {
        VerticalGridRow* format = dialog.vgSetting->row("FldDTFormat");
        format->setEditor(VgEditor::Text);   // a template may offer it as free text
        ASSERT_TRUE(dialog.vgSetting->editValue(format, "dd.mm.yyyy"));
    });
    EXPECT_EQ(field("items", "made")->Get_DTFormat(), 0);
}

TEST_F(FieldSettingsCommandsTest, ATemplateOfOneSectionAppliesItsTickedRows)
{
    useTemplate(OneSectionTemplate);
    showObject("items");
    selectFields({"note", "qty"});
    setFieldProperties([](TfrmSetting& dialog) {
        EXPECT_EQ(dialog.vgSetting->rows().size(), dialog.vgSetting->editorRows().size()) << "no headings";
        ASSERT_TRUE(dialog.vgSetting->editValue(dialog.vgSetting->row("FieldWidth"), "90"));
        ASSERT_TRUE(dialog.vgSetting->editValue(dialog.vgSetting->row("FieldReadOnly"), "True"));
    });
    for (const char* name : {"note", "qty"}) {
        EXPECT_EQ(field("items", name)->Get_FieldWidth(), "90") << name;
        EXPECT_TRUE(field("items", name)->Get_FieldReadOnly()) << name;
        EXPECT_EQ(row(name)->cell(ReadOnlyColumn), "True") << name;
    }
}

// The known row comes first in the template and is ticked too. Its width must still be empty
// afterwards, so the ids have to be checked before the first value is written.
TEST_F(FieldSettingsCommandsTest, AnIdTheModelDoesNotKnowIsNamedAndNothingIsWritten)
{
    useTemplate(UnknownIdTemplate);
    showObject("items");
    selectFields({"note", "qty"});
    QStringList boxes;
    setFieldProperties(
        [](TfrmSetting& dialog) {
            ASSERT_TRUE(dialog.vgSetting->editValue(dialog.vgSetting->row("FieldWidth"), "90"));
            ASSERT_TRUE(dialog.vgSetting->editValue(dialog.vgSetting->row("FieldShade"), "grey"));
        },
        &boxes);
    // One box for the whole run, although two fields are selected.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains("\"FieldShade\"")) << boxes.front().toStdString();
    EXPECT_TRUE(boxes.front().contains("Nothing was changed.")) << boxes.front().toStdString();
    for (const char* name : {"note", "qty"})
        EXPECT_EQ(field("items", name)->Get_FieldWidth(), "") << name << ": the known row written first";
}

// Here both ids are known, so the run fails only on the value: "wide" is no whole number. The 80
// entered for the width must be gone from both fields, in the model and in the grid cells.
TEST_F(FieldSettingsCommandsTest, AValueTheModelRefusesUndoesTheWholeRunAndIsShown)
{
    showObject("items");
    selectFields({"note", "qty"});
    QStringList boxes;
    setFieldProperties(
        [](TfrmSetting& dialog) {
            ASSERT_TRUE(dialog.vgSetting->editValue(dialog.vgSetting->row("FieldWidth"), "80"));
            // A template may offer a whole-number property as text.
            VerticalGridRow* size = dialog.vgSetting->row("InputTagSize");
            size->setEditor(VgEditor::Text);
            ASSERT_TRUE(dialog.vgSetting->editValue(size, "wide"));
        },
        &boxes);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains("InputTagSize")) << boxes.front().toStdString();
    for (const char* name : {"note", "qty"}) {
        EXPECT_EQ(field("items", name)->Get_FieldWidth(), "") << name;
        EXPECT_EQ(row(name)->cell(WidthColumn), "") << name;
    }
}

// The target rows pair themselves by name, then two are changed by hand: price takes qty, and id
// takes a name the source lacks. The copy must report id and still carry out the others.
TEST_F(FieldSettingsCommandsTest, CopyFieldSettingsCopiesPairedFieldsSkipsUnpairedOnesAndShowsTheModelsError)
{
    showObject("stock");
    field("items", "note")->Set_FieldWidth("33");
    field("items", "qty")->Set_FieldWidth("44");
    // A width of its own, so that a copy that wrongly emptied or overwrote an unpaired field would
    // show.
    field("stock", "extra")->Set_FieldWidth("5");
    QStringList boxes;
    ModalAnswerer answerer;
    answerer.answer([&](QWidget* widget) {
        auto* dialog = qobject_cast<TfrmSetting*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Copy Field Settings");
        EXPECT_EQ(dialog->Help(), "tools.htm#copy");
        EXPECT_EQ(dialog->rSourceTable->items(), (QStringList{"", "items", "stock"}));
        dialog->vgSetting->editValue(dialog->rSourceTable, "items");
        dialog->vgSetting->editValue(dialog->rTargetTable, "stock");
        QStringList pairs;
        for (VerticalGridRow* target : dialog->TargetFieldRows())
            pairs << target->caption() + "<" + target->valueText();
        // Each entry reads target<source. NOTE finds note although the case differs, while price
        // and extra stay blank because items has no such column.
        EXPECT_EQ(pairs, (QStringList{"id<id", "NOTE<note", "price<", "extra<"}));
        VerticalGridRow* price = dialog->TargetFieldRows().at(2);
        ASSERT_TRUE(dialog->vgSetting->editValue(price, "qty"));
        // A name typed into the editable list that the source lacks.
        VerticalGridRow* id = dialog->TargetFieldRows().at(0);
        ASSERT_TRUE(dialog->vgSetting->editValue(id, "serial"));
        QTest::mouseClick(dialog->DlgButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    answerer.answerBox("OK", boxes);
    form->command("dxBarBtnCopyFieldSettings")->trigger();
    EXPECT_EQ(frmSetting, nullptr);
    // The failing pair is the first row, yet the widths 33 and 44 below arrive: one bad name is
    // reported and the rows after it are still copied.
    EXPECT_EQ(boxes, QStringList{"Field 'serial' not found."});
    EXPECT_EQ(field("stock", "NOTE")->Get_FieldWidth(), "33");
    EXPECT_EQ(field("stock", "price")->Get_FieldWidth(), "44");
    EXPECT_EQ(field("stock", "extra")->Get_FieldWidth(), "5") << "no source: its settings stay";
    EXPECT_EQ(row("price")->cell(WidthColumn), "44") << "the target's fields are shown";
    EXPECT_EQ(form->TreeView1->currentItem()->text(0), "stock");
}
