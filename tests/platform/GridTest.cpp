/*
 * Drives a Grid with simulated clicks, keys and drops and checks its cells, signals, selection and
 * layout. buildColumns gives the grids the same bands and columns, and the fixture fills one grid
 * with two groups whose rows are found by name. A user's change goes from the click or the open
 * editor to a handler, which gets a GridCellChange it may refuse or correct, and then into the
 * cell. The layout tests pass their state from one grid to another through the settings store.
 */
#include "platform/CellPainter.h"
#include "platform/Grid.h"
#include "platform/GridBandBar.h"
#include "platform/GridDelegate.h"
#include "platform/GridModel.h"
#include "platform/GridView.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

#include <stdexcept>

namespace {

// The id doubles as the caption, so a header shows the text by which the tests address the column.
GridColumn makeColumn(const QString& id, const QString& band, GridColumnKind kind, int width = 60)
{
    GridColumn column;
    column.id = id;
    column.caption = id;
    column.bandId = band;
    column.kind = kind;
    column.width = width;
    return column;
}

// Builds the same columns in every grid of a test; withDelete adds a column
// the way a later version of the program would.
void buildColumns(Grid& grid, bool withDelete = false)
{
    // The last value marks the fixed band, which stays at the left. Bands have to be added before
    // their columns, since addColumn throws std::invalid_argument for a band id it does not know.
    grid.addBand({"Table", "Table", true});
    grid.addBand({"General", "General", false});
    grid.addBand({"Add", "Add", false});
    GridColumn name = makeColumn("Name", "Table", GridColumnKind::Text, 90);
    name.editable = false;
    grid.addColumn(name);
    grid.addColumn(makeColumn("Generate", "General", GridColumnKind::Check, 40));
    GridColumn caption = makeColumn("Caption", "General", GridColumnKind::Button, 90);
    // There is a single button, which is why the button test asks buttonRect for button 0 of 1.
    caption.buttons = {GridColumnButton{"...", "Languages"}};
    grid.addColumn(caption);
    grid.addColumn(makeColumn("Add", "Add", GridColumnKind::Check, 40));
    grid.addColumn(makeColumn("Copy", "Add", GridColumnKind::Check, 40));
    // Delete stands right behind Copy in the design, not at the end, so a layout stored without it
    // has to find a place for it among the known columns.
    if (withDelete)
        grid.addColumn(makeColumn("Delete", "Add", GridColumnKind::Check, 44));
    // This column belongs to General but stands behind the Add columns, so the band bar shows
    // General twice.
    GridColumn type = makeColumn("SearchType", "General", GridColumnKind::PickList, 90);
    // The order matters to the tests that step through the list with the Down key: from "All
    // words" the next choice is "Exact match".
    type.items = {"Any word", "All words", "Exact match"};
    grid.addColumn(type);
    GridColumn perRow = makeColumn("PerRow", "General", GridColumnKind::Spin, 60);
    // The open editor takes these limits over: the test of the spin box reads 999 back as its
    // maximum.
    perRow.minimum = 1;
    perRow.maximum = 999;
    grid.addColumn(perRow);
    GridColumn multi = makeColumn("Multi", "General", GridColumnKind::EditablePickList, 60);
    multi.items = {"0", "1", "2", "12"};
    grid.addColumn(multi);
}

// Finds the second view that the grid lays over the main one to keep the fixed band in place. The
// result is null when there is none, so callers assert it before use.
GridView* overlayOf(const Grid& grid)
{
    for (GridView* candidate : grid.findChildren<GridView*>())
        if (candidate->isOverlay())
            return candidate;
    return nullptr;
}

class GridFixture : public ::testing::Test
{
public:   // the case tables below reach the fixture through a reference
    void SetUp() override
    {
        buildColumns(grid);
        tables = addGroup("Tables", {"orders", "customers", "products", "suppliers"});
        views = addGroup("Views", {"v_sales", "v_stock"});
        // Rows inside a folded group have no rectangle in the view, and click() could not aim at
        // them.
        grid.expandAll();
        // The design widths add up to 510 pixels (90 + 40 + 90 + 40 + 40 + 90 + 60 + 60), so the
        // columns fit without scrolling until a test makes the grid smaller.
        grid.resize(900, 400);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    GridRow* addGroup(const QString& caption, const QStringList& members)
    {
        GridRow* group = grid.addGroupRow();
        group->setCell("Name", caption);
        for (const QString& member : members) {
            GridRow* row = grid.addRow(group);
            row->setCell("Name", member);
            // The text False is written out because an empty check cell means not applicable and
            // could not be toggled. Caption and Multi are left empty.
            for (const char* check : {"Generate", "Add", "Copy"})
                row->setCell(check, "False");
            row->setCell("SearchType", "Any word");
            row->setCell("PerRow", "1");
        }
        return group;
    }

    // Looks the row up by its name, not its position, so it still works after rows have been moved
    // or sorted.
    GridRow* member(const QString& name) const { return grid.findRow("Name", name); }
    // Asks the model for the column by id, so the rectangle follows a column that has been moved.
    // It is in coordinates of the main view's viewport.
    QRect cellRect(GridRow* row, const QString& columnId) const
    {
        return grid.view()->visualRect(grid.model()->indexOf(row, grid.model()->logicalIndex(columnId)));
    }
    // The event goes straight to the main view's viewport, for the fixed Name column too. A click
    // on the overlay has to be sent to the overlay's own viewport, as the sideways scrolling test
    // does.
    void click(GridRow* row, const QString& columnId, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(grid.view()->viewport(), button, modifiers, cellRect(row, columnId).center());
    }
    // Gives the names in the order of the group's child rows, which is what the tests of moving
    // and sorting compare.
    QStringList memberNames(GridRow* group) const
    {
        QStringList names;
        for (GridRow* row : group->childRows())
            names << row->cell("Name");
        return names;
    }

    Grid grid;
    GridRow* tables = nullptr;
    GridRow* views = nullptr;
};

TEST_F(GridFixture, ClickingACheckCellFlipsItAndReportsTheChange)
{
    GridRow* orders = member("orders");
    QList<GridCellChange> offered;
    // Takes a copy of each change, so the checks below see the values as they were offered at the
    // click.
    QObject::connect(&grid, &Grid::checkToggling, [&](GridCellChange* change) { offered.append(*change); });
    QSignalSpy changed(&grid, &Grid::cellChanged);

    click(orders, "Generate");
    EXPECT_EQ(orders->cell("Generate"), "True");
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.at(0).oldValue, "False");
    EXPECT_EQ(offered.at(0).newValue, "True");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<GridRow*>(), orders);
    EXPECT_EQ(changed.at(0).at(1).toString(), "Generate");

    click(orders, "Generate");
    EXPECT_EQ(orders->cell("Generate"), "False");
    EXPECT_EQ(changed.size(), 2);

    // Space acts on the focused cell, so the focus is set first instead of relying on the clicks
    // above.
    grid.setFocusedCell(orders, "Generate");
    QTest::keyClick(grid.view(), Qt::Key_Space);
    EXPECT_EQ(orders->cell("Generate"), "True") << "Space toggles the focused check cell";
}

TEST_F(GridFixture, ChecksThatMayNotChangeKeepTheirValue)
{
    // The expected text is what the cell holds before the click and must still hold after it.
    struct Case
    {
        const char* what;
        std::function<GridRow*(GridFixture&)> prepare;
        QString expected;
    };
    const Case cases[] = {
        {"not applicable (empty) cell",
         [](GridFixture& f) { GridRow* r = f.member("customers"); r->setCell("Add", ""); return r; }, ""},
        {"group row", [](GridFixture& f) { f.tables->setCell("Add", "False"); return f.tables; }, "False"},
        {"column without editor",
         [](GridFixture& f) { f.grid.setColumnEditable("Add", false); return f.member("products"); }, "False"},
        {"vetoed by a handler",
         [](GridFixture& f) {
             QObject::connect(&f.grid, &Grid::checkToggling, &f.grid,
                              [](GridCellChange* change) { change->accepted = false; });
             return f.member("suppliers");
         },
         "False"},
        {"refused by the edit guard",
         [](GridFixture& f) {
             f.grid.setEditGuard([](GridRow* row, const QString&) { return row->cell("Name") != "v_sales"; });
             return f.member("v_sales");
         },
         "False"},
    };
    for (const Case& c : cases) {
        GridRow* row = c.prepare(*this);
        // The spies are made after prepare has run, so they count what the click causes and not
        // the set-up.
        QSignalSpy changed(&grid, &Grid::cellChanged);
        QSignalSpy clicked(&grid, &Grid::cellClicked);
        click(row, "Add");
        EXPECT_EQ(row->cell("Add"), c.expected) << c.what;
        EXPECT_TRUE(changed.isEmpty()) << c.what;
        EXPECT_EQ(clicked.size(), 1) << c.what << ": the click itself is still reported";
    }
}

TEST_F(GridFixture, TypingIsOfferedPerKeystrokeAndAVetoKeepsTheOldText)
{
    GridRow* orders = member("orders");
    QStringList offered;
    QObject::connect(&grid, &Grid::cellEditing, [&](GridCellChange* change) {
        // The new value is the whole text after the key, not the key alone, so the handler sees O,
        // then Or, then Or!.
        offered << change->newValue;
        change->accepted = !change->newValue.contains('!');
    });
    QSignalSpy changed(&grid, &Grid::cellChanged);
    QSignalSpy finished(&grid, &Grid::editFinished);

    click(orders, "Caption");
    // The cast gives null both when no editor is open and when it is of another kind, so the
    // assertion covers both.
    auto* editor = qobject_cast<QLineEdit*>(grid.openEditorWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Or!");
    EXPECT_EQ(offered, QStringList({"O", "Or", "Or!"}));
    EXPECT_EQ(orders->cell("Caption"), "Or");
    EXPECT_EQ(editor->text(), "Or") << "a refused keystroke is taken back in the editor";
    // O and Or were stored; the refused third text reports no change.
    EXPECT_EQ(changed.size(), 2);

    grid.closeOpenEditor();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(orders->cell("Caption"), "Or");
}

TEST_F(GridFixture, ARefusalThatSaysWhyMarksTheCellAndLeavesTheTypedTextToCorrect)
{
    GridRow* orders = member("orders");
    orders->setCell("Caption", "7");
    // Unlike the bare refusal in the test before, this handler also fills in a problem. That text
    // decides what happens to the typing: without it the old text comes back, with it the typed
    // text stays and the cell is marked.
    QObject::connect(&grid, &Grid::cellEditing, [&](GridCellChange* change) {
        bool whole = false;
        // The flag turns false for any text that is not wholly a number, such as 1x.
        change->newValue.toInt(&whole);
        if (!whole) {
            change->accepted = false;
            change->problem = "not a whole number: " + change->newValue;
        }
    });
    const QModelIndex cell = grid.model()->indexOf(orders, grid.model()->logicalIndex("Caption"));
    click(orders, "Caption");
    auto* editor = qobject_cast<QLineEdit*>(grid.openEditorWidget());
    ASSERT_NE(editor, nullptr);
    // With the old 7 selected, the first key replaces it: 1 is stored, then 1x is refused.
    editor->selectAll();
    QTest::keyClicks(editor, "1x");
    EXPECT_EQ(orders->cell("Caption"), "1") << "the whole number before the wrong key is stored";
    EXPECT_EQ(editor->text(), "1x") << "the typing stays to be corrected";
    EXPECT_EQ(orders->problem("Caption"), "not a whole number: 1x");
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), "not a whole number: 1x");
    EXPECT_FALSE(cell.data(Qt::DecorationRole).value<QIcon>().isNull()) << "a warning sign in the cell";
    EXPECT_EQ(orders->problem("Name"), "") << "only the edited cell is marked";

    // Removing the x leaves 1, which is accepted again, and the next key makes it 12. Storing a
    // value takes the mark away.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, "2");
    EXPECT_EQ(orders->cell("Caption"), "12");
    EXPECT_EQ(orders->problem("Caption"), "");
    // An unmarked cell gives no tooltip value at all, not an empty text.
    EXPECT_FALSE(cell.data(Qt::ToolTipRole).isValid());
    EXPECT_TRUE(cell.data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(GridFixture, AKeyTheNumberBoxRefusesMarksTheCellUntilANumberIsStored)
{
    GridRow* orders = member("orders");
    click(orders, "PerRow");
    auto* spin = qobject_cast<QSpinBox*>(grid.openEditorWidget());
    ASSERT_NE(spin, nullptr);
    // The selection makes 3 replace the 1 that addGroup wrote, instead of being added to it.
    spin->selectAll();
    QTest::keyClicks(spin, "3");
    EXPECT_EQ(orders->problem("PerRow"), "");
    // No handler is connected here: it is the number box that turns the letter down and leaves it
    // out of its text, so the 4 typed next gives 34. The message still quotes the text as it was
    // tried, 3a.
    QTest::keyClicks(spin, "a");
    EXPECT_EQ(orders->cell("PerRow"), "3");
    EXPECT_EQ(orders->problem("PerRow"), "Not stored: '3a' is not a whole number.");
    QTest::keyClicks(spin, "4");
    EXPECT_EQ(orders->cell("PerRow"), "34");
    EXPECT_EQ(orders->problem("PerRow"), "");
}

TEST_F(GridFixture, AListChoiceIsACloseUpThatMayBeRefused)
{
    GridRow* orders = member("orders");
    // The handler decides by the chosen text: "All words" is refused and other choices go through.
    QObject::connect(&grid, &Grid::closeUp, [](GridCellChange* change) {
        change->accepted = change->newValue != "All words";
    });
    QSignalSpy closeUps(&grid, &Grid::closeUp);
    QSignalSpy editing(&grid, &Grid::cellEditing);

    click(orders, "SearchType");
    auto* combo = qobject_cast<QComboBox*>(grid.openEditorWidget());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Any word");
    // One key press makes one choice, so one close-up is reported, and the refusal has to put both
    // the cell and the combo back to "Any word".
    QTest::keyClick(combo, Qt::Key_Down);   // "All words": refused
    EXPECT_EQ(closeUps.size(), 1);
    EXPECT_EQ(orders->cell("SearchType"), "Any word");
    EXPECT_EQ(combo->currentText(), "Any word");

    // Setting the index from code does not count as a user's choice, so the handler is not asked
    // and the combo stays on "All words". From there the Down key reaches "Exact match"; without
    // this step it would choose the refused text again.
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Down);   // "Exact match": accepted
    EXPECT_EQ(orders->cell("SearchType"), "Exact match");
    EXPECT_TRUE(editing.isEmpty()) << "choosing from a list is no keystroke";
}

TEST_F(GridFixture, AHandlerMayCorrectAChoiceAndTheEditorShowsIt)
{
    GridRow* orders = member("orders");
    // A handler may write to newValue as well as refuse. What it leaves there is stored, and the
    // combo has to switch to it.
    QObject::connect(&grid, &Grid::closeUp, [](GridCellChange* change) {
        if (change->newValue == "Exact match")
            change->newValue = "All words";
    });
    grid.setFocusedCell(orders, "SearchType");
    QTest::keyClick(grid.view(), Qt::Key_Return);
    auto* combo = qobject_cast<QComboBox*>(grid.openEditorWidget());
    ASSERT_NE(combo, nullptr) << "Enter opens the focused cell's editor";
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(orders->cell("SearchType"), "All words");
    EXPECT_EQ(combo->currentText(), "All words");
    // Closing must not write the user's first choice, "Exact match", over the corrected one.
    grid.closeOpenEditor();
    EXPECT_EQ(orders->cell("SearchType"), "All words");
}

TEST_F(GridFixture, EditableListsAndSpinsWriteWhileTyping)
{
    GridRow* orders = member("orders");
    QSignalSpy editing(&grid, &Grid::cellEditing);
    QSignalSpy closeUps(&grid, &Grid::closeUp);

    click(orders, "Multi");
    auto* combo = qobject_cast<QComboBox*>(grid.openEditorWidget());
    ASSERT_NE(combo, nullptr);
    // The text 6 is not among the listed 0, 1, 2 and 12, so this shows that free text is stored,
    // and completion has no item to fill in. It counts as a keystroke, not as a choice from the
    // list.
    QTest::keyClicks(combo->lineEdit(), "6");
    EXPECT_EQ(orders->cell("Multi"), "6");
    EXPECT_EQ(editing.size(), 1);
    EXPECT_TRUE(closeUps.isEmpty());
    // The first editor is closed before the next cell is clicked, so that openEditorWidget cannot
    // return the combo.
    grid.closeOpenEditor();

    click(orders, "PerRow");
    auto* spin = qobject_cast<QSpinBox*>(grid.openEditorWidget());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->maximum(), 999);
    spin->selectAll();
    // Each digit is stored as it is typed, and the selection made before lets 25 replace the 1
    // that was there.
    QTest::keyClicks(spin, "25");
    EXPECT_EQ(orders->cell("PerRow"), "25");
}

TEST_F(GridFixture, ButtonsClickAndRightClicksAreReported)
{
    GridRow* customers = member("customers");
    QSignalSpy buttons(&grid, &Grid::buttonClicked);
    QSignalSpy clicks(&grid, &Grid::cellClicked);
    const QRect cell = cellRect(customers, "Caption");
    // Aims at the button inside the cell; the middle of the cell would open the editor instead.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, CellPainter::buttonRect(cell, 1, 0).center());
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.at(0).at(0).value<GridRow*>(), customers);
    EXPECT_EQ(buttons.at(0).at(1).toString(), "Caption");
    EXPECT_FALSE(grid.isEditing()) << "a button click opens no editor";

    click(customers, "Name", Qt::RightButton);
    // The button click counts as a click on the cell as well, so the right click is the second
    // entry, at index 1.
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks.at(1).at(2).value<Qt::MouseButton>(), Qt::RightButton);
}

TEST_F(GridFixture, TheExpandButtonFoldsAGroupWithoutClickingItsCell)
{
    QSignalSpy clicks(&grid, &Grid::cellClicked);
    QTreeView* view = grid.view();
    const QModelIndex groupIndex = grid.model()->indexOf(tables, grid.model()->logicalIndex("Name"));
    const QRect label = view->visualRect(groupIndex);
    ASSERT_GT(label.left(), 4) << "the branch lies left of the label";
    // Half an indentation left of the label is the middle of the branch: with a label at 20 and an
    // indentation of 20, x is 10.
    const QPoint onBranch(label.left() - view->indentation() / 2, label.center().y());
    // The view gives the same index for the branch as for the label, so the index alone does not
    // tell a click on one from a click on the other.
    ASSERT_EQ(view->indexAt(onBranch), groupIndex);

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onBranch);
    EXPECT_FALSE(view->isExpanded(groupIndex));
    EXPECT_TRUE(clicks.isEmpty());
    click(tables, "Name");
    EXPECT_EQ(clicks.size(), 1) << "the label is the cell";
}

TEST_F(GridFixture, ColumnsAreReachedByIdWhereverTheyAre)
{
    GridRow* orders = member("orders");
    orders->setCell("Copy", "True");
    // The order becomes Name, Copy, Generate, Caption, and hiding Generate brings Caption up to
    // third place.
    grid.moveColumn("Copy", 1);
    grid.setColumnVisible("Generate", false);
    EXPECT_EQ(grid.visibleColumnIds().mid(0, 3), QStringList({"Name", "Copy", "Caption"}));
    EXPECT_EQ(orders->cell("Copy"), "True");
    // A hidden column has no place on screen and gives -1.
    EXPECT_EQ(grid.visualIndex("Generate"), -1);

    click(orders, "Copy");
    EXPECT_EQ(orders->cell("Copy"), "False") << "the moved column's cell is the one clicked";

    // The fixed band neither moves nor hides, and nothing moves in front of it.
    grid.moveColumn("Name", 3);
    // Place 0 belongs to the fixed band, so Name must still be first after this.
    grid.moveColumn("Add", 0);
    grid.setColumnVisible("Name", false);
    EXPECT_EQ(grid.visibleColumnIds().first(), "Name");
    EXPECT_EQ(grid.visualIndex("Name"), 0);
    // An id that is unknown, one that is already taken and a band that was not added are each
    // refused with an exception.
    EXPECT_THROW(grid.column("Nope"), std::invalid_argument);
    EXPECT_THROW(grid.addColumn(makeColumn("Copy", "Add", GridColumnKind::Check)), std::invalid_argument);
    EXPECT_THROW(grid.addColumn(makeColumn("Other", "NoBand", GridColumnKind::Check)), std::invalid_argument);
}

TEST_F(GridFixture, BandsFollowTheirColumns)
{
    auto* bar = grid.findChild<GridBandBar*>();
    ASSERT_NE(bar, nullptr);
    // A span is a run of neighbouring columns of one band, so a band can appear more than once in
    // this list.
    auto bandIds = [bar] {
        QStringList ids;
        for (const GridBandBar::Span& span : bar->spans())
            ids << span.bandId;
        return ids;
    };
    EXPECT_EQ(bandIds(), QStringList({"Table", "General", "Add", "General"}));
    grid.moveColumn("Generate", 4);   // Name, Caption, Add, Copy, Generate, SearchType, ...
    // The bands read as before although Generate has changed sides: the first General now covers
    // Caption alone, and the second one starts with Generate.
    EXPECT_EQ(bandIds(), QStringList({"Table", "General", "Add", "General"}));
    grid.setColumnVisible("Add", false);
    grid.setColumnVisible("Copy", false);
    // With Add and Copy hidden, the two runs of General touch and become one span.
    EXPECT_EQ(bandIds(), QStringList({"Table", "General"}));
    const QList<GridBandBar::Span> spans = bar->spans();
    // The right edge belongs to the span, hence the 1 added to the difference.
    EXPECT_EQ(spans.at(1).right - spans.at(1).left + 1,
              grid.columnWidth("Caption") + grid.columnWidth("Generate") + grid.columnWidth("SearchType")
                  + grid.columnWidth("PerRow") + grid.columnWidth("Multi"));
}

// A band narrower than its caption shows the caption's start, cut at the
// end, not a middle clipped on both sides.
TEST_F(GridFixture, ABandNarrowerThanItsCaptionShowsItsStartCutAtTheEnd)
{
    // Uses a grid of its own because here a band must consist of a single column of 40 pixels, too
    // narrow for its caption.
    Grid narrow;
    narrow.addBand({"Table", "Table", true});
    narrow.addBand({"Multi", "Multi-Update", false});
    narrow.addColumn(makeColumn("Name", "Table", GridColumnKind::Text, 90));
    narrow.addColumn(makeColumn("Update", "Multi", GridColumnKind::Check, 40));
    auto* bar = narrow.findChild<GridBandBar*>();
    ASSERT_NE(bar, nullptr);
    const QList<GridBandBar::Span> spans = bar->spans();
    ASSERT_EQ(spans.size(), 2);
    const QString shown = bar->shownCaption(spans.at(1));
    EXPECT_TRUE(shown.startsWith("M")) << shown.toStdString();
    // The character is the ellipsis, which marks the cut.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // The shortened caption, ellipsis included, has to fit into the span.
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(shown), spans.at(1).right - spans.at(1).left + 1);
    EXPECT_EQ(bar->shownCaption(spans.at(0)), "Table") << "a caption that fits stays whole";
}

TEST_F(GridFixture, TheFixedBandStaysInViewWhenTheGridScrollsSideways)
{
    GridView* overlay = overlayOf(grid);
    ASSERT_NE(overlay, nullptr);
    // At 300 pixels the grid is narrower than its 510 pixels of columns, so it has to scroll
    // sideways; the assertion below makes sure of it.
    grid.resize(300, 160);
    QScrollBar* sideways = grid.view()->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());

    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry().left(), grid.view()->viewport()->geometry().left());
    EXPECT_EQ(grid.frozenWidth(), grid.columnWidth("Name"));
    // The fixed column has a header in both views. A width dragged in the overlay has to reach the
    // main view's column and the width of the overlay itself.
    overlay->header()->resizeSection(grid.model()->logicalIndex("Name"), 120);   // the user widens it there
    EXPECT_EQ(grid.columnWidth("Name"), 120);
    EXPECT_EQ(overlay->width(), 120);
    auto* bar = grid.findChild<GridBandBar*>();
    // The spans are read after the widening, because the list is a copy and would not follow it.
    const QList<GridBandBar::Span> spans = bar->spans();
    ASSERT_GE(spans.size(), 2);
    EXPECT_EQ(spans.at(0).bandId, "Table");
    EXPECT_EQ(spans.at(0).left, grid.view()->viewport()->geometry().left());
    // The grid is scrolled to its far end here, yet the next band starts right behind the fixed
    // one and does not overlap it.
    EXPECT_EQ(spans.at(1).left, spans.at(0).right + 1) << "scrolled bands slip under the fixed one";

    // The overlay scrolls and folds with the main view, and its clicks count as the grid's.
    grid.view()->verticalScrollBar()->setValue(grid.view()->verticalScrollBar()->maximum());
    EXPECT_EQ(overlay->verticalScrollBar()->value(), grid.view()->verticalScrollBar()->value());
    // Folding in the main view has to fold the overlay too, or the rows of the two would no longer
    // lie side by side.
    grid.view()->collapse(grid.model()->indexOf(views));
    EXPECT_FALSE(overlay->isExpanded(grid.model()->indexOf(views)));
    // Scrolls back to the top so that the customers row is in view for the click.
    grid.view()->verticalScrollBar()->setValue(0);
    GridRow* customers = member("customers");
    QSignalSpy clicks(&grid, &Grid::cellClicked);
    // The rectangle comes from the overlay and is in its own viewport's coordinates, so the click
    // has to go to that viewport.
    const QRect nameCell = overlay->visualRect(grid.model()->indexOf(customers, 0));
    QTest::mouseClick(overlay->viewport(), Qt::LeftButton, {}, nameCell.center());
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<GridRow*>(), customers);
    EXPECT_EQ(clicks.at(0).at(1).toString(), "Name");
    EXPECT_EQ(grid.focusedRow(), customers);
}

TEST_F(GridFixture, LayoutIsRestoredIntoAGridWithAColumnAddedLater)
{
    // Clears the section first, so that the grid built later reads just what this test saves.
    SettingsStore().eraseSection("GridTest");
    grid.moveColumn("Copy", 1);
    grid.setColumnVisible("Add", false);
    grid.setColumnWidth("Caption", 123);
    grid.saveLayout("GridTest");

    Grid later;
    buildColumns(later, true);
    later.loadLayout("GridTest");
    // Saved were Name, Copy, Generate, Caption, the hidden Add, SearchType, PerRow and Multi.
    // Delete is not among them and goes behind Copy, its neighbour in the design, wherever Copy
    // now stands.
    EXPECT_EQ(later.visibleColumnIds(),
              QStringList({"Name", "Copy", "Delete", "Generate", "Caption", "SearchType", "PerRow", "Multi"}));
    EXPECT_FALSE(later.isColumnVisible("Add"));
    EXPECT_EQ(later.columnWidth("Caption"), 123);
    EXPECT_EQ(later.columnWidth("Delete"), 44) << "a new column keeps its design width";

    // Nothing stored: the design layout stays.
    Grid fresh;
    buildColumns(fresh);
    fresh.loadLayout("NoSuchGrid");
    // Without a stored section the visible columns are those of the design, in the order they were
    // added.
    EXPECT_EQ(fresh.visibleColumnIds(), fresh.columnIds());
}

TEST(Grid, AStoredLayoutIsWrittenBackWhenTheGridCloses)
{
    SettingsStore().eraseSection("GridClosing");
    {
        // The grid lives in a block of its own, because its layout is written when it is destroyed
        // and the second grid must be built after that.
        Grid first;
        buildColumns(first);
        // The name given here is where the layout goes when the grid closes. For the second grid
        // the same call also restores what is stored, so the columns have to exist before it.
        first.setStoredLayout("GridClosing");
        first.moveColumn("PerRow", 1);
        first.setColumnVisible("Caption", false);
    }
    Grid second;
    buildColumns(second);
    second.setStoredLayout("GridClosing");
    EXPECT_EQ(second.visibleColumnIds().mid(0, 3), QStringList({"Name", "PerRow", "Generate"}));
    EXPECT_FALSE(second.isColumnVisible("Caption"));
}

TEST(Grid, ClosingWithAnOpenEditorHandsNoHandlerADeletedRow)
{
    // The grid is made on the heap so that the test can destroy it while the editor is open and
    // still count signals afterwards.
    auto* grid = new Grid;
    buildColumns(*grid);
    GridRow* first = grid->addRow();
    GridRow* second = grid->addRow();
    first->setCell("Name", "orders");
    second->setCell("Name", "customers");
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
    // The editor is opened before the handlers are connected, so the signals of opening it are not
    // counted.
    ASSERT_TRUE(grid->openEditor(second, "Caption"));
    int heard = 0;
    // These signals can come from taking down an editor or the focus. Two of them pass rows, which
    // may already be gone by then, so none of them may reach a handler while the grid is being
    // deleted.
    QObject::connect(grid, &Grid::focusedRowChanged, [&heard](GridRow*, GridRow*) { ++heard; });
    QObject::connect(grid, &Grid::editFinished, [&heard](GridRow*, const QString&) { ++heard; });
    QObject::connect(grid, &Grid::focusedColumnChanged, [&heard](const QString&) { ++heard; });
    delete grid;
    EXPECT_EQ(heard, 0);
}

TEST_F(GridFixture, StoredLayoutCannotPushTheFixedColumnAside)
{
    SettingsStore store;
    // An entry is a column id, a width and 1 for visible or 0 for hidden. This list puts Copy
    // before the fixed Name, hides Name, names an unknown column and holds two entries that cannot
    // be read. Copy still gets its width of 50, but stays behind Name.
    store.writeStringList("GridTampered", "Columns",
                          {"Copy:50:1", "Name:80:0", "Gone:10:1", "garbage", "Generate:x:1"});
    Grid other;
    buildColumns(other);
    other.loadLayout("GridTampered");
    EXPECT_EQ(other.visibleColumnIds().mid(0, 2), QStringList({"Name", "Copy"}));
    EXPECT_TRUE(other.isColumnVisible("Name"));
    EXPECT_EQ(other.columnWidth("Copy"), 50);
}

TEST_F(GridFixture, GroupCellsSummariseTheirMembers)
{
    // This group has no members and expects False: with nothing ticked it is neither on nor mixed.
    GridRow* empty = grid.addGroupRow();
    struct Case { const char* what; QStringList memberValues; QString expected; };
    // The values go to the four members in row order. Equal values give the group that value, a
    // mixture gives it an empty text.
    const Case cases[] = {
        {"all on", {"True", "True", "True", "True"}, "True"},
        {"some on", {"True", "False", "True", "False"}, ""},
        {"none on", {"False", "False", "False", "False"}, "False"},
        {"not applicable counts as off", {"True", "", "True", "True"}, ""},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.memberValues.size(); ++i)
            tables->childRows().at(i)->setCell("Generate", c.memberValues.at(i));
        // The group's cell is worked out from its members by this call, so it has to follow the
        // changes to them.
        grid.updateGroupColumn("Generate");
        EXPECT_EQ(tables->cell("Generate"), c.expected) << c.what;
    }
    EXPECT_EQ(empty->cell("Generate"), "False") << "a group without members";
    // The second argument replaces the empty text for a mixture. The members still hold the last
    // case, with one value empty, so the group counts as mixed.
    grid.updateGroupColumn("Generate", "Partial");
    EXPECT_EQ(tables->cell("Generate"), "Partial");
}

TEST_F(GridFixture, DroppedRowsMoveWithinTheirGroupOnly)
{
    grid.setMultiSelect(true);
    grid.setRowDragEnabled(true);
    QSignalSpy moved(&grid, &Grid::rowsMoved);
    // The rows are selected in the reverse of their grid order on purpose: the drop has to put
    // customers before suppliers all the same.
    grid.selectRow(member("suppliers"));
    grid.selectRow(member("customers"));
    // A drop point is a position in the main view's viewport, so the centre of a cell stands for
    // the row beneath it.
    const QPoint onOrders = cellRect(member("orders"), "Name").center();
    const QPoint onView = cellRect(member("v_sales"), "Name").center();
    const QPoint onGroup = cellRect(views, "Name").center();

    EXPECT_FALSE(grid.acceptsDropAt(onView)) << "another group's row";
    EXPECT_FALSE(grid.acceptsDropAt(onGroup)) << "a group row";
    EXPECT_FALSE(grid.dropSelectedRowsAt(onView));
    EXPECT_TRUE(moved.isEmpty());

    ASSERT_TRUE(grid.dropSelectedRowsAt(onOrders));
    // The dropped rows go in front of the row they are dropped on, and products keeps its place
    // behind orders.
    EXPECT_EQ(memberNames(tables), QStringList({"customers", "suppliers", "orders", "products"}));
    // One drop gives one signal that carries both rows.
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.at(0).at(0).value<QList<GridRow*>>().size(), 2);
    EXPECT_TRUE(grid.selectedRows().isEmpty()) << "moved rows are deselected";

    // Below the last row: to the end of the group of the first selected row.
    grid.selectRow(member("customers"));
    grid.selectRow(member("v_stock"));   // of another group: stays where it is
    // Two pixels above the lower edge lies below the last row, where there is no row to drop on.
    const QPoint belowRows(20, grid.view()->viewport()->height() - 2);
    ASSERT_TRUE(grid.dropSelectedRowsAt(belowRows));
    EXPECT_EQ(memberNames(tables), QStringList({"suppliers", "orders", "products", "customers"}));
    EXPECT_EQ(memberNames(views), QStringList({"v_sales", "v_stock"}));
}

TEST_F(GridFixture, GroupRowsAreNeverMovedByADrop)
{
    grid.setMultiSelect(true);
    grid.setRowDragEnabled(true);
    QSignalSpy moved(&grid, &Grid::rowsMoved);
    const QPoint belowRows(20, grid.view()->viewport()->height() - 2);
    const QPoint onOrders = cellRect(member("orders"), "Name").center();

    // One group row in the selection is enough to refuse the whole drop, so customers stays where
    // it is too.
    grid.selectRow(tables);
    grid.selectRow(member("customers"));
    EXPECT_FALSE(grid.acceptsDropAt(belowRows));
    EXPECT_FALSE(grid.dropSelectedRowsAt(belowRows));
    EXPECT_FALSE(grid.dropSelectedRowsAt(onOrders));
    // Calls the move directly, past the checks made for a drop, and it must leave the group rows
    // alone as well.
    grid.moveRows({tables, views}, nullptr, nullptr);
    EXPECT_EQ(grid.topLevelRows(), QList<GridRow*>({tables, views}));
    EXPECT_EQ(memberNames(tables), QStringList({"orders", "customers", "products", "suppliers"}));
    EXPECT_TRUE(moved.isEmpty());
}

TEST_F(GridFixture, MovingRowsOntoThemselvesKeepsTheirOrder)
{
    QList<GridRow*> rows{member("customers"), member("products")};
    // The second argument is the row to insert in front of. Here it is one of the moved rows
    // itself, so it cannot serve as a fixed mark, and the order has to come out unchanged.
    grid.moveRows(rows, member("products"), tables);
    EXPECT_EQ(memberNames(tables), QStringList({"orders", "customers", "products", "suppliers"}));
    // A null target row means the end of the given group.
    grid.moveRows({member("orders")}, nullptr, tables);
    EXPECT_EQ(memberNames(tables), QStringList({"customers", "products", "suppliers", "orders"}));
    // The rows move in the order they have in the grid, not in the list: products stands before
    // orders at this point, so it comes first in front of customers although orders is named
    // first.
    grid.moveRows({member("orders"), member("products")}, member("customers"), tables);
    EXPECT_EQ(memberNames(tables), QStringList({"products", "orders", "customers", "suppliers"}));
}

TEST_F(GridFixture, SortingKeepsEqualRowsInTheirOrder)
{
    const QStringList pages{"2", "1", "2", "1"};   // orders, customers, products, suppliers
    for (int i = 0; i < pages.size(); ++i)
        tables->childRows().at(i)->setCell("PerRow", pages.at(i));
    // The spy starts after the cells are filled and counts the moves made by sorting.
    QSignalSpy moved(&grid, &Grid::rowsMoved);
    QSignalSpy headerClicks(&grid, &Grid::headerClicked);
    // The grid just reports the click; the sorting is done by this handler, and for one group.
    QObject::connect(&grid, &Grid::headerClicked, [this](const QString& columnId) {
        grid.sortRows(tables, [columnId](const GridRow* a, const GridRow* b) {
            // Compares numbers, since as texts 10 would come before 2.
            return a->cell(columnId).toInt() < b->cell(columnId).toInt();
        });
    });
    QHeaderView* header = grid.view()->header();
    const int logical = grid.model()->logicalIndex("PerRow");
    // A point 5 pixels into the section, given in the header's viewport coordinates.
    const QPoint onHeader(header->sectionViewportPosition(logical) + 5, header->height() / 2);
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onHeader);
    EXPECT_EQ(headerClicks.size(), 2);
    // The two rows with 1 come first and the two with 2 follow, and within each pair the earlier
    // order holds: customers before suppliers, orders before products.
    EXPECT_EQ(memberNames(tables), QStringList({"customers", "suppliers", "orders", "products"}));
    EXPECT_EQ(moved.size(), 1) << "the second sort finds the order already right";
    EXPECT_EQ(memberNames(views), QStringList({"v_sales", "v_stock"}));
}

TEST_F(GridFixture, MultiSelectionFollowsControlClicksInGridOrder)
{
    grid.setMultiSelect(true);
    // The lower row is clicked first, so a list in click order would start with products.
    click(member("products"), "Name");
    click(member("orders"), "Name", Qt::LeftButton, Qt::ControlModifier);
    const QList<GridRow*> selected = grid.selectedRows();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected.at(0), member("orders"));
    EXPECT_EQ(selected.at(1), member("products"));

    // Back in single selection, the next click replaces both selected rows with one.
    grid.setMultiSelect(false);
    click(member("customers"), "Name");
    EXPECT_EQ(grid.selectedRows(), QList<GridRow*>({member("customers")}));
    EXPECT_EQ(grid.focusedRow(), member("customers"));
    EXPECT_EQ(grid.focusedColumn(), "Name");
}

TEST_F(GridFixture, HeaderRightClickFocusesTheColumnAndOpensTheMenu)
{
    QMenu menu;
    menu.addAction("Best fit column");
    grid.setHeaderMenu(&menu);
    // Sets a focused row, so the loop can check that a right click on a header moves the focus to
    // another column but keeps the row.
    grid.setFocusedCell(member("orders"), "Caption");
    GridView* overlay = overlayOf(grid);
    ASSERT_NE(overlay, nullptr);
    // The fixed band's header is the overlay's; the others are the main view's.
    const std::pair<QHeaderView*, QString> cases[] = {{grid.view()->header(), "Add"}, {overlay->header(), "Name"}};
    for (const auto& [header, columnId] : cases) {
        // A new spy for each header, so that one request is expected in both rounds.
        QSignalSpy requested(&grid, &Grid::headerMenuRequested);
        const int logical = grid.model()->logicalIndex(columnId);
        const QPoint pos(header->sectionViewportPosition(logical) + 5, header->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, header->mapToGlobal(pos));
        // Sent to the header's viewport, where a real right click would arrive. The call returns
        // with the menu still open, so the menu must be shown without waiting for a choice.
        QApplication::sendEvent(header->viewport(), &event);

        ASSERT_EQ(requested.size(), 1) << columnId.toStdString();
        EXPECT_EQ(requested.at(0).at(0).toString(), columnId);
        EXPECT_EQ(grid.focusedColumn(), columnId);
        EXPECT_EQ(grid.focusedRow(), member("orders"));
        EXPECT_TRUE(menu.isVisible());
        // Closed here so that the check in the next round cannot pass on a menu left open.
        menu.close();
    }
}

TEST_F(GridFixture, BestFitWidensToTheTextAndAutoWidthFillsTheView)
{
    GridRow* orders = member("orders");
    const QString longCaption = "A caption much longer than the column is wide";
    orders->setCell("Caption", longCaption);
    // Starts far below the width of the text, so the column has to grow for the check to hold.
    grid.setColumnWidth("Caption", 30);
    grid.bestFitColumn("Caption");
    // The column may be wider than the bare text, as a cell needs some margin around it.
    EXPECT_GE(grid.columnWidth("Caption"), grid.view()->fontMetrics().horizontalAdvance(longCaption));

    grid.autoWidth();
    int total = 0;
    for (const QString& id : grid.visibleColumnIds())
        total += grid.columnWidth(id);
    // The widths have to add up to the viewport exactly, with no pixel lost to rounding when the
    // space is shared out.
    EXPECT_EQ(total, grid.view()->viewport()->width());
}

TEST_F(GridFixture, RowImagesShowInTheFirstColumn)
{
    GridRow* orders = member("orders");
    // The pixmap needs a size, since an icon made from a null pixmap would itself be null and fail
    // the check.
    QPixmap key(16, 16);
    key.fill(Qt::yellow);
    orders->setImage(QIcon(key));
    const QVariant decoration = grid.model()->data(grid.model()->indexOf(orders, 0), Qt::DecorationRole);
    EXPECT_FALSE(decoration.value<QIcon>().isNull());
    // A row without an image gives no value at all, not an empty icon.
    EXPECT_FALSE(grid.model()->data(grid.model()->indexOf(member("products"), 0), Qt::DecorationRole).isValid());
}

} // namespace

TEST(GridCheckTexts, AColumnWithItsOwnTextsTogglesBetweenThemAndShowsEmptyMembersAsItSays)
{
    Grid grid;
    grid.addBand({"Main", "Main", false});
    GridColumn list = makeColumn("List", "Main", GridColumnKind::Check, 40);
    // These two texts take the place of True and False, both in what a toggle writes and in what a
    // group's cell gets.
    list.checkedText = "8";
    list.uncheckedText = "0";
    // Changes how an empty cell is drawn and not what it holds: it shows a tick but still cannot
    // be toggled.
    list.emptyShowsChecked = true;
    grid.addColumn(list);
    GridRow* orders = grid.addRow();
    orders->setCell("List", "0");
    GridRow* admin = grid.addRow();
    admin->setCell("List", "");

    EXPECT_EQ(GridDelegate::checkState(orders, grid.column("List")), QStyle::State_Off);
    // The grid is not shown in this test; toggleCheck and checkState work on the rows without a
    // view on screen.
    EXPECT_TRUE(grid.toggleCheck(orders, "List"));
    EXPECT_EQ(orders->cell("List"), "8");
    EXPECT_EQ(GridDelegate::checkState(orders, grid.column("List")), QStyle::State_On);
    EXPECT_TRUE(grid.toggleCheck(orders, "List"));
    EXPECT_EQ(orders->cell("List"), "0");

    EXPECT_FALSE(grid.toggleCheck(admin, "List")) << "an empty cell is not applicable";
    EXPECT_EQ(GridDelegate::checkState(admin, grid.column("List")), QStyle::State_On) << "shown as a greyed tick";

    // A group with one ticked member shows that its summary is written in the column's own text.
    GridRow* group = grid.addGroupRow();
    GridRow* member = grid.addRow(group);
    member->setCell("List", "8");
    grid.updateGroupColumn("List");
    EXPECT_EQ(group->cell("List"), "8") << "a group of ticked members takes the checked text";
}

TEST_F(GridFixture, AFillReachesTheViewsAsOneResetWithNoSignalPerRowOrCell)
{
    // The spies listen to the model, because that is what the views hear: with many rows, a signal
    // for each would make them update each time.
    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
    grid.fillRows([&] {
        addGroup("Reports", {"r_sales", "r_stock"});
        // The inner fill ends while the outer one is still running, so the reset has to wait for
        // the outer one.
        grid.fillRows([&] { addGroup("Links", {"l_customers"}); });
        EXPECT_EQ(reset.count(), 0) << "a fill inside a fill ends nothing";
    });
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 1);

    // The rows are walked with indexBelow, which passes over rows in folded groups, so the groups
    // are opened after the reset.
    grid.expandAll();
    QStringList shown;
    for (QModelIndex index = grid.view()->model()->index(0, 0); index.isValid(); index = grid.view()->indexBelow(index))
        shown << index.data().toString();
    EXPECT_EQ(shown, (QStringList{"Tables", "orders", "customers", "products", "suppliers", "Views", "v_sales", "v_stock",
                                  "Reports", "r_sales", "r_stock", "Links", "l_customers"}));
    // Checks that the views know the new rows after the single reset: the cell has a place on
    // screen, and its value can be read through the view's model.
    EXPECT_TRUE(cellRect(member("l_customers"), "SearchType").isValid());
    EXPECT_EQ(grid.view()->model()->data(grid.model()->indexOf(member("r_stock"), grid.model()->logicalIndex("PerRow"))),
              "1");
}

TEST_F(GridFixture, AFillThatThrowsStillShowsItsRowsAndLaterRowsSignalAgain)
{
    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
    // The exception has to reach the caller, but the rows added before it stay, and the fill must
    // be ended on the way out.
    EXPECT_THROW(grid.fillRows([&] {
        addGroup("Reports", {"r_sales"});
        throw std::runtime_error("stopped");
    }),
                 std::runtime_error);
    EXPECT_EQ(reset.count(), 1);
    // The top level rows are Tables, Views and the Reports group added before the exception.
    EXPECT_EQ(grid.view()->model()->rowCount(), 3);

    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    // An ordinary addition after the failed fill shows that signals are on again: one insertion
    // for the group and one for its member.
    GridRow* links = addGroup("Links", {"l_customers"});
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(links->childRows().size(), 1);
}
