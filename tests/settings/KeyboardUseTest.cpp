// The Tables grid as a keyboard user meets it: Space on a check cell does
// what a click does, with the same rules.
#include "ShopSource.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ShowAgainMessages.h"
#include "app/qvMessageLabel.h"
#include "kwd/CoKWD.h"
#include "kwd/SchemaSource.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Grid.h"
#include "platform/SettingsStore.h"
#include "settings/TableGridColumns.h"
#include "support/EveryPageOn.h"
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

using namespace TblGridIdx;

namespace {

// Drives the real main form with key events over a model built from ShopSource, then compares the
// grid cells with the options stored in the model. SetUp installs the model factory, builds the
// form, connects, fills the grid and gives its view the focus, in that order. The tests usually
// write options straight to the model, refill the grid with ShowTableGrid and only then press
// keys. The form, MainForm and the model are globals or shared by pointer, so TearDown has to undo
// them before the next test.
class TablesGridKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both resets come before the form is built, so that stored settings or a silenced note
        // from an earlier test cannot change what this one sees.
        SettingsStore().eraseSection("Tables");
        ShowAgainMessages::ResetShowAgainFlags();
        // The factory must be in place before the form is made, because ModelRoot is used right
        // afterwards with no other step that creates it.
        TMainForm::setModelFactory([] { return CreateCoKWD([] { return std::make_unique<ShopSource>(std::make_shared<ShopSchema>()); }); });
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("shop");
        ModelRoot->Connect("shopdb", "PostgreSQL", "", "", false, "", "", "localhost", "", "web", "pw", "", "DIRECT",
                           "", "");
        // The grid's switches are tried from a list-only start.
        listPagesOnly(ModelRoot->Get_Project()->Get_Database());
        ModelRoot->AddReport("Sales Report", "orders");
        // A failed connection or report is caught here, not later as a puzzling missing row.
        ASSERT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
        form->BrowseData();
        // The form owns the grid; this is only a borrowed pointer, valid until TearDown resets the
        // form.
        grid = form->TableGrid;
        form->resize(1400, 900);
        form->show();
        QApplication::setActiveWindow(form.get());
        // Qt gives a widget the keyboard focus only in the active window, so the focus checks
        // would be meaningless without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->ShowTableGrid();
        grid->expandAll();
        grid->view()->setFocus();
    }
    void TearDown() override
    {
        // MainForm is a raw pointer to the form, so it is cleared before the form is destroyed.
        // The models are dropped last, after the form that shows them.
        MainForm = nullptr;
        form.reset();
        TMainForm::setModelFactory({});
        ModelRoot.reset();
        ModelProject.reset();
    }

    _KWDTablePtr table(const QString& name) const
    {
        return ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant(name));
    }
    bool option(const QString& name, const QString& columnId) const
    {
        // The column id picks a pointer to the getter, so one helper serves all check columns. The
        // lookup result is used unchecked, so the id must belong to a check column and the table
        // must exist.
        return (table(name).get()->*(TableGridColumns::checkOption(columnId)->get))();
    }
    // Writes the model only. The cells follow when the test calls ShowTableGrid, which has to
    // happen before a key is pressed.
    void setOption(const QString& name, const QString& columnId, bool on)
    {
        (table(name).get()->*(TableGridColumns::checkOption(columnId)->set))(on);
    }
    // Focuses the cell as the arrow keys would and presses Space.
    void space(GridRow* row, const QString& columnId)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_NE(row, nullptr);
        grid->setFocusedCell(row, columnId);
        ASSERT_EQ(grid->focusedRow(), row);
        QTest::keyClick(grid->view(), Qt::Key_Space);
    }

    // Answers the next show-again message with OK and keeps its text.
    static void readNote(ModalAnswerer& answerer, QString& text)
    {
        // The answer is queued before the key press, since a modal box holds up the press until it
        // is closed. The text is captured by reference and must outlive the answerer's use of it.
        answerer.answer([&text](QWidget* box) {
            if (auto* label = box->findChild<TqvMessageLabel*>("MessageLabel"))
                text = label->text();
            if (QAbstractButton* ok = ModalAnswerer::findButton(box, "OK"))
                ok->click();
        });
    }

    std::unique_ptr<TMainForm> form;
    Grid* grid = nullptr;
};

TEST_F(TablesGridKeys, SpaceSwitchesAMemberOptionWithItsLinkedOption)
{
    // Both options start off, so a single key press has to account for both changes.
    for (const QString& id : {TableAddColumn, TableCopyColumn})
        setOption("orders", id, false);
    form->ShowTableGrid();
    GridRow* orders = form->FindTableRow("orders");

    space(orders, TableCopyColumn);
    EXPECT_TRUE(option("orders", TableCopyColumn));
    EXPECT_TRUE(option("orders", TableAddColumn)) << "Copy on also switches Add on";
    EXPECT_EQ(orders->cell(TableCopyColumn), "True");
    EXPECT_EQ(orders->cell(TableAddColumn), "True");

    // Add is on from the step before, so this press switches it off, and Copy may not stay on
    // without it.
    space(orders, TableAddColumn);
    EXPECT_FALSE(option("orders", TableAddColumn));
    EXPECT_FALSE(option("orders", TableCopyColumn)) << "Add off also switches Copy off";
    EXPECT_EQ(orders->cell(TableCopyColumn), "False");
    EXPECT_EQ(grid->focusedRow(), orders) << "the focus stays on the switched row";
}

TEST_F(TablesGridKeys, SpaceOnAGroupCellSetsEveryMember)
{
    setOption("orders", TableViewColumn, true);
    setOption("customers", TableViewColumn, false);
    form->ShowTableGrid();
    GridRow* tables = form->FindTableGroupRow("Tables");
    // One member on and one off leaves the group cell empty. Space takes such a mixed group to
    // fully on; the next press then takes it to fully off.
    ASSERT_EQ(tables->cell(TableViewColumn), "") << "partial";

    space(tables, TableViewColumn);
    EXPECT_TRUE(option("orders", TableViewColumn));
    EXPECT_TRUE(option("customers", TableViewColumn));
    EXPECT_EQ(tables->cell(TableViewColumn), "True");

    space(tables, TableViewColumn);
    EXPECT_FALSE(option("orders", TableViewColumn));
    EXPECT_FALSE(option("customers", TableViewColumn));
    EXPECT_FALSE(option("open_orders", TableViewColumn)) << "other groups are left alone";
}

// An option that does not apply to reports is refused with its note, and
// a view's update option warns, as a click does.
TEST_F(TablesGridKeys, SpaceKeepsTheRulesOfAClick)
{
    // Both options start off, so each press tries to switch one on: the report stays off after its
    // note, the view goes on after its warning.
    setOption("Sales Report", TableViewColumn, false);
    setOption("open_orders", TableAddColumn, false);
    form->ShowTableGrid();
    {
        ModalAnswerer answerer;
        QString note;
        readNote(answerer, note);
        space(form->FindTableRow("Sales Report"), TableViewColumn);
        EXPECT_EQ(answerer.answered(), 1);
        EXPECT_EQ(note.toStdString(), "The setting is not applicable to reports.");
        EXPECT_FALSE(option("Sales Report", TableViewColumn));
        EXPECT_EQ(form->FindTableRow("Sales Report")->cell(TableViewColumn), "False");
        // The open box takes the focus away from the grid, so it has to come back once the box is
        // closed.
        EXPECT_EQ(form->focusWidget(), grid->view()) << "the keyboard goes on in the grid after the note";
        EXPECT_EQ(grid->focusedRow(), form->FindTableRow("Sales Report"));
    }
    {
        ModalAnswerer answerer;
        QString note;
        readNote(answerer, note);
        space(form->FindTableRow("open_orders"), TableAddColumn);
        EXPECT_EQ(answerer.answered(), 1);
        EXPECT_TRUE(note.startsWith("Databases usually do not allow updates to a view")) << note.toStdString();
        EXPECT_TRUE(option("open_orders", TableAddColumn));
    }
}

// Tab walks the cells of the focused row in their shown order, then the
// next row's; a Tab that ends an edit keeps the text in the edited row.
TEST_F(TablesGridKeys, TabMovesAlongTheRowAndOnToTheNextRow)
{
    const QStringList shown = grid->visibleColumnIds();
    const int caption = int(shown.indexOf(TableCaptionColumn));
    // The caption needs a shown column on either side for Tab and Backtab to stay in the row. A
    // hidden caption column gives index -1 and fails here too.
    ASSERT_GT(caption, 0);
    ASSERT_LT(caption + 1, shown.size());
    GridRow* orders = form->FindTableRow("orders");
    GridRow* customers = form->FindTableRow("customers");
    ASSERT_EQ(orders->parentRow()->childRows().indexOf(customers), 1) << "customers follows orders";

    grid->setFocusedCell(orders, TableCaptionColumn);
    QTest::keyClick(grid->view(), Qt::Key_Tab);
    EXPECT_EQ(grid->focusedRow(), orders);
    EXPECT_EQ(grid->focusedColumn(), shown.at(caption + 1));
    QTest::keyClick(grid->view(), Qt::Key_Backtab);
    EXPECT_EQ(grid->focusedRow(), orders);
    EXPECT_EQ(grid->focusedColumn(), TableCaptionColumn);

    QTest::keyClick(grid->view(), Qt::Key_Return);
    ASSERT_TRUE(grid->isEditing());
    QWidget* editor = grid->openEditorWidget();
    // Selecting the old text first makes the typed text replace it instead of adding to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Orders");
    // The key goes to the editor, not the view: it must store the text and move on in one step.
    // The customers caption is checked as well, to show that the text did not land in the next
    // row.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(grid->focusedRow(), orders);
    EXPECT_EQ(grid->focusedColumn(), shown.at(caption + 1));
    EXPECT_EQ(table("orders")->Get_TableCaption().toStdString(), "Orders");
    EXPECT_EQ(table("customers")->Get_TableCaption().toStdString(), "");
    EXPECT_EQ(orders->cell(TableCaptionColumn), "Orders");

    // From the last shown column Tab wraps to the first column of the row below, and Backtab takes
    // the same step back.
    grid->setFocusedCell(orders, shown.last());
    QTest::keyClick(grid->view(), Qt::Key_Tab);
    EXPECT_EQ(grid->focusedRow(), customers);
    EXPECT_EQ(grid->focusedColumn(), shown.first());
    QTest::keyClick(grid->view(), Qt::Key_Backtab);
    EXPECT_EQ(grid->focusedRow(), orders);
    EXPECT_EQ(grid->focusedColumn(), shown.last());

    // Past the last cell the focus goes on to the window's next control.
    grid->setFocusedCell(grid->allRows().last(), shown.last());
    // The view needs the focus before the key press, or its absence afterwards would prove
    // nothing.
    grid->view()->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_Tab);
    EXPECT_FALSE(grid->view()->hasFocus());
}

} // namespace
