/*
 * Drives a shown grid with simulated clicks, key presses and direct calls, then compares row
 * values, signals and geometry with what is expected. The fixture builds a fresh grid for each
 * test and works out viewport points, so clicks land where the delegate and painter place their
 * parts. A user edit goes from the click or key, often through an open editor, into the row's
 * value and out as valueChanged, which signal spies count. Values set from code raise no such
 * signal, so a test can prepare its rows without disturbing the count.
 */
#include "platform/CellPainter.h"
#include "platform/VerticalGrid.h"
#include "platform/VerticalGridDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

#include <stdexcept>

namespace {

// A shown grid with one category and a row of each kind the tests need.
class VerticalGridFixture : public ::testing::Test
{
protected:
    // Runs before each test body. The ASSERT at its end matters: a fatal failure here keeps the
    // body from running against a grid that has no real cell positions.
    void SetUp() override
    {
        grid.resize(400, 400);
        general = grid.addCategory("vgrGeneral", "General");
        text = grid.addRow(general, "vgrCaption", "Caption", VgEditor::Text);
        check = grid.addRow(general, "vgrGen", "Generate", VgEditor::Check);
        list = grid.addRow(general, "vgrType", "Type", VgEditor::PickList);
        // The order counts: tests step through the list with the Down key, from Tabs to Pills to
        // Accordion.
        list->setItems({"Tabs", "Pills", "Accordion"});
        spin = grid.addRow(general, "vgrSize", "Size", VgEditor::Spin);
        // The limits show up again in the tests, both as the editor's own range and in the text of
        // the problem "427 is not between 1 and 99".
        spin->setMinimum(1);
        spin->setMaximum(99);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Takes x from the header, where column 1 starts, and y from the row's rectangle, so the point
    // stays in the value column whatever width the captions take. The offset dx moves it away from
    // the column's edge.
    QPoint valuePoint(VerticalGridRow* row, int dx = 30) const
    {
        const QRect cell = grid.visualItemRect(row);
        return QPoint(grid.header()->sectionPosition(1) + dx, cell.center().y());
    }
    // Asks the delegate where it puts the box within the value cell instead of using a fixed
    // offset, so the click follows any change in the delegate's layout.
    QPoint checkPoint(VerticalGridRow* row) const
    {
        const QRect cell = grid.visualRect(grid.indexFromItem(row, 1));
        return VerticalGridDelegate::checkRect(cell).center();
    }
    void clickValue(VerticalGridRow* row, int dx = 30)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, valuePoint(row, dx));
    }

    // Held by value, so it is destroyed with the fixture. The row pointers below are filled in by
    // SetUp and belong to this grid; they are null until then.
    VerticalGrid grid;
    VerticalGridRow* general = nullptr;
    VerticalGridRow* text = nullptr;
    VerticalGridRow* check = nullptr;
    VerticalGridRow* list = nullptr;
    VerticalGridRow* spin = nullptr;
};

// Checks both ways to toggle, mouse and Space. The value is set as the text "False", yet the click
// turns it into a real boolean true that reads back as "True".
TEST_F(VerticalGridFixture, ClickingACheckTogglesItAndWritesThrough)
{
    QSignalSpy changed(&grid, &VerticalGrid::valueChanged);
    check->setValue("False");
    EXPECT_TRUE(changed.isEmpty()) << "values set from code are not user edits";

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, checkPoint(check));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<VerticalGridRow*>(), check);
    EXPECT_EQ(check->valueText(), "True");
    EXPECT_EQ(check->value(), QVariant(true));

    // Space goes to the viewport and not to a row, so the row has to hold the focus first.
    grid.setFocusedRow(check);
    QTest::keyClick(grid.viewport(), Qt::Key_Space);
    EXPECT_EQ(check->valueText(), "False");
    EXPECT_EQ(changed.size(), 2);
}

// Four cases share one row. A click must flip the box only if the row is editable, enabled and
// allowed by the guard; the first case shows that the same click does work when nothing stands in
// its way.
TEST_F(VerticalGridFixture, RowsThatRefuseEditsKeepTheirCheck)
{
    struct Case { const char* what; bool readOnly; bool enabled; bool guardAllows; bool toggles; };
    const Case cases[] = {
        {"plain", false, true, true, true},
        {"read-only", true, true, true, false},
        {"disabled", false, false, true, false},
        {"refused by the guard", false, true, false, false},
    };
    for (const Case& c : cases) {
        // Starts every case unchecked, as the plain case leaves the box ticked. A toggle therefore
        // always ends in true, which lets the value be compared directly with c.toggles.
        check->setValue(false);
        check->setReadOnly(c.readOnly);
        check->setRowEnabled(c.enabled);
        grid.setEditingGuard([&c](VerticalGridRow*) { return c.guardAllows; });
        // Made after the row is set up, so that it counts nothing but the click.
        QSignalSpy changed(&grid, &VerticalGrid::valueChanged);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, checkPoint(check));
        EXPECT_EQ(check->value().toBool(), c.toggles) << c.what;
        EXPECT_EQ(changed.size(), c.toggles ? 1 : 0) << c.what;
    }
}

// Follows one edit from click to close: each key reaches the row's value while the editor is still
// open, and Return then adds a single editFinished but no further valueChanged.
TEST_F(VerticalGridFixture, TypingWritesEveryKeystrokeAndEndsWithEditFinished)
{
    QSignalSpy changed(&grid, &VerticalGrid::valueChanged);
    QSignalSpy finished(&grid, &VerticalGrid::editFinished);
    clickValue(text);
    ASSERT_EQ(grid.editingRow(), text);
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);

    QStringList seen;
    // Records the row's text at the moment of the signal. Three keys must give "a", "ab" and
    // "abc", which shows that the value is already written when handlers run.
    QObject::connect(&grid, &VerticalGrid::valueChanged, [&](VerticalGridRow* row) { seen << row->valueText(); });
    QTest::keyClicks(editor, "abc");
    EXPECT_EQ(seen, QStringList({"a", "ab", "abc"}));
    EXPECT_EQ(text->value(), QVariant("abc"));
    EXPECT_EQ(grid.editingValue(), QVariant("abc"));

    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the view closes the editor through a queued call
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(grid.editingRow(), nullptr);
    EXPECT_EQ(changed.size(), 3) << "closing the editor must not report the value again";
}

// A row that was never set is null, while one whose text was typed and erased again holds an empty
// string. Typing "x" and then Backspace makes that second state, and Return must not turn it back
// into null.
TEST_F(VerticalGridFixture, EmptyTextIsNotNullAndDeleteClearsOnlyWhereAllowed)
{
    EXPECT_TRUE(text->isNull());
    clickValue(text);
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(text->isNull());
    EXPECT_EQ(text->value(), QVariant(QString("")));

    // Delete on a focused row without an editor: only rows that clear on Delete lose their value.
    list->setValue("Pills");
    // The text row does not ask for clearing, so Delete leaves "kept" in place; the list row asks
    // for it on the next line and loses "Pills" to the same key.
    text->setValue("kept");
    list->setClearsOnDelete(true);
    grid.setFocusedRow(text);
    QTest::keyClick(grid.viewport(), Qt::Key_Delete);
    EXPECT_EQ(text->valueText(), "kept");
    grid.setFocusedRow(list);
    QTest::keyClick(grid.viewport(), Qt::Key_Delete);
    EXPECT_TRUE(list->isNull());
    EXPECT_EQ(list->valueText(), "");
}

// With a fixed list there is no typing to finish, so a Down key in the combo moves the row from
// "Tabs" to "Pills" before the editor closes. Delete in the open combo then makes the row null and
// counts as the second user edit.
TEST_F(VerticalGridFixture, FixedListPostsTheChoiceAtOnceAndDeleteClearsIt)
{
    list->setClearsOnDelete(true);
    list->setValue("Tabs");
    QSignalSpy changed(&grid, &VerticalGrid::valueChanged);
    clickValue(list);
    auto* combo = grid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Tabs");
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(list->valueText(), "Pills");
    EXPECT_EQ(changed.size(), 1);
    QTest::keyClick(combo, Qt::Key_Delete);
    EXPECT_TRUE(list->isNull());
    EXPECT_EQ(changed.size(), 2);
}

// Two Down keys go from Tabs over Pills to Accordion, and the handler answers Accordion by setting
// Pills. The open combo has to take up that correction; if it still held Accordion, closing it
// could write the refused choice back.
TEST_F(VerticalGridFixture, AValueSetByAHandlerWhileTheEditorIsOpenIsNotOverwrittenOnClose)
{
    list->setValue("Tabs");
    // The handler sets the value from inside valueChanged. This does not recurse, because setting
    // a value from code raises no valueChanged.
    QObject::connect(&grid, &VerticalGrid::valueChanged, [this](VerticalGridRow* row) {
        if (row == list && row->valueText() == "Accordion")
            row->setValue("Pills");   // the owner corrects the choice
    });
    QSignalSpy changed(&grid, &VerticalGrid::valueChanged);
    clickValue(list);
    auto* combo = grid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "Pills");
    grid.closeOpenEditor();
    EXPECT_EQ(list->valueText(), "Pills");
    // One signal for Pills and one for Accordion. Neither the handler's correction nor the close
    // adds a third.
    EXPECT_EQ(changed.size(), 2);
}

// The row's minimum and maximum must reach the spin box that is opened for it, and typed digits
// must keep the stored value inside them.
TEST_F(VerticalGridFixture, SpinKeepsToItsLimits)
{
    spin->setValue(5);
    clickValue(spin);
    auto* editor = grid.findChild<QSpinBox*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->minimum(), 1);
    EXPECT_EQ(editor->maximum(), 99);
    // Selecting everything makes the typed digits replace the old number; otherwise "42" would be
    // added to the 5 already there.
    editor->selectAll();
    QTest::keyClicks(editor, "42");
    EXPECT_EQ(spin->value(), QVariant(42));
    editor->selectAll();
    QTest::keyClicks(editor, "500");   // the third digit is refused by the spin
    EXPECT_LE(spin->value().toInt(), 99);
}

// A refused key leaves the last good number in the row and explains itself through problem(). The
// next key that gives a valid number clears the explanation, and so does closing the editor.
TEST_F(VerticalGridFixture, AKeyTheNumberBoxRefusesMarksTheRowUntilANumberIsWritten)
{
    spin->setValue(5);
    clickValue(spin);
    auto* editor = qobject_cast<QSpinBox*>(grid.openEditorWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The cases build on one another in a single editor, so their order is fixed. 4 is stored, x
    // is refused, 2 makes 42, and 7 would make 427, above the maximum of 99. That 2 gives 42 also
    // shows that the refused x did not stay in the box.
    const struct
    {
        const char* keys;
        int value;
        const char* problem;
    } cases[] = {
        {"4", 4, ""},
        {"x", 4, "Not stored: '4x' is not a whole number."},
        {"2", 42, ""},
        {"7", 42, "Not stored: 427 is not between 1 and 99."},
    };
    for (const auto& c : cases) {
        QTest::keyClicks(editor, c.keys);
        EXPECT_EQ(spin->value(), QVariant(c.value)) << c.keys;
        EXPECT_EQ(spin->problem(), c.problem) << c.keys;
    }
    grid.closeOpenEditor();
    EXPECT_EQ(spin->problem(), "") << "the kept number shows again";
}

// Buttons work apart from the value: read-only stops the editor but not the buttons, while a
// disabled row stops both.
TEST_F(VerticalGridFixture, ButtonsReportWhichOneWasClickedEvenOnReadOnlyRows)
{
    text->addButton({"...", "Edit"});
    text->addButton({"G", "Languages"});
    text->setReadOnly(true);
    QSignalSpy clicked(&grid, &VerticalGrid::buttonClicked);
    // Taken after both buttons are added. The painter's buttonRect works from this cell, the
    // number of buttons and an index, the same geometry the clicks rely on.
    const QRect cell = grid.visualRect(grid.indexFromItem(text, 1));
    // Clicks the second button first, so the expected indexes 1 and 0 differ from the order of the
    // clicks and a mere counter would not pass.
    for (int i : {1, 0}) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellPainter::buttonRect(cell, 2, i).center());
    }
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked.at(0).at(1).toInt(), 1);
    EXPECT_EQ(clicked.at(1).at(1).toInt(), 0);
    EXPECT_EQ(grid.editingRow(), nullptr) << "a read-only row opens no editor";

    const QPoint onGlyph = CellPainter::buttonRect(cell, 2, 1).center();
    // The event is built by hand and sent straight to the viewport, which avoids waiting for the
    // hover delay. It carries the point twice, in viewport and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, onGlyph, grid.viewport()->mapToGlobal(onGlyph));
    QApplication::sendEvent(grid.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "Languages") << "a button shows its own hint";
    QToolTip::hideText();

    text->setRowEnabled(false);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellPainter::buttonRect(cell, 2, 0).center());
    EXPECT_EQ(clicked.size(), 2) << "a disabled row's buttons do nothing";
    EXPECT_TRUE(text->showsGreyed());
}

// Lookup and the check for duplicates both ignore case, so "vgrcaption" clashes with "vgrCaption".
// An empty name is refused with the same exception.
TEST_F(VerticalGridFixture, RowsAreFoundByNameIgnoringCaseAndNamesStayUnique)
{
    EXPECT_EQ(grid.row("VGRCAPTION"), text);
    EXPECT_EQ(grid.row("nothing"), nullptr);
    EXPECT_THROW(grid.addRow(general, "vgrcaption", "Again", VgEditor::Text), std::invalid_argument);
    EXPECT_THROW(grid.addRow(general, "", "No name", VgEditor::Text), std::invalid_argument);

    QStringList names;
    for (VerticalGridRow* row : grid.rows())
        names << row->name();
    // rows() lists the category before its children, in the order they were added: five names in
    // all. editorRows() leaves the category out, which gives four.
    EXPECT_EQ(names, QStringList({"vgrGeneral", "vgrCaption", "vgrGen", "vgrType", "vgrSize"}));
    EXPECT_EQ(grid.editorRows().size(), 4);
    EXPECT_EQ(general->childRows().size(), 4);
    EXPECT_EQ(text->parentRow(), general);

    // Clearing must empty the lookup by name as well as the list, or row() would still find a row
    // that is gone.
    grid.clearRows();
    EXPECT_TRUE(grid.rows().isEmpty());
    EXPECT_EQ(grid.row("vgrCaption"), nullptr);
}

// A colour row shows its null text while it has no colour, and converts its value when its editor
// kind changes.
TEST_F(VerticalGridFixture, ColourRowsReadTypedColoursAndSwitchEditorsKeepingTheValue)
{
    VerticalGridRow* colour = grid.addRow(general, "ThemeColor", "Colour", VgEditor::Color);
    colour->setNullText("inherit");
    EXPECT_EQ(colour->data(1, Qt::DisplayRole).toString(), "inherit");
    clickValue(colour, 40);
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "#abc");
    // The short form doubles each digit, so #abc becomes #AABBCC. The colour row writes it in
    // capitals; after the switch to a text editor the same colour reads in small letters.
    EXPECT_EQ(colour->valueText(), "#AABBCC");
    QTest::keyClick(editor, Qt::Key_Return);

    colour->setEditor(VgEditor::Text);
    EXPECT_EQ(colour->valueText(), "#aabbcc");
    // As a text row it stores the word itself. Switching back to a colour editor cannot read that
    // as a colour, so the value becomes null and not some default colour.
    colour->setValue("inherit");
    colour->setEditor(VgEditor::Color);
    EXPECT_TRUE(colour->isNull()) << "text that is no colour gives no colour";
}

// Goes through a bad entry, its repair and a second bad entry that is abandoned, checking at each
// stage the stored colour and what the row shows about it.
TEST_F(VerticalGridFixture, TypedTextThatIsNoColourMarksTheRowUntilItIsOneOrTheEditorCloses)
{
    VerticalGridRow* colour = grid.addRow(general, "ThemeColor", "Colour", VgEditor::Color);
    colour->setHint("The page colour");
    colour->setValue("#102030");
    clickValue(colour, 40);
    auto* editor = qobject_cast<QLineEdit*>(grid.openEditorWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // None of "#", "#1" and "#12" is a colour, so all three keys leave #102030 stored. The problem
    // quotes the text as it stands after the last one.
    QTest::keyClicks(editor, "#12");
    EXPECT_EQ(colour->valueText(), "#102030") << "the colour is kept";
    EXPECT_EQ(colour->problem(), "Not stored: '#12' is not a colour such as #RRGGBB.");
    EXPECT_EQ(colour->hint(), colour->problem());
    EXPECT_FALSE(colour->captionImage().isNull());
    // Completes "#123", which is stored as #112233. That clears the problem, and the row's own
    // hint and empty caption image return.
    QTest::keyClicks(editor, "3");
    EXPECT_EQ(colour->valueText(), "#112233");
    EXPECT_EQ(colour->problem(), "");
    EXPECT_EQ(colour->hint(), "The page colour") << "the row's own hint comes back";
    EXPECT_TRUE(colour->captionImage().isNull());

    // "#123z" is no colour, so the row is marked again. Closing drops that text together with the
    // mark and keeps #112233.
    QTest::keyClicks(editor, "z");
    EXPECT_FALSE(colour->problem().isEmpty());
    grid.closeOpenEditor();
    EXPECT_EQ(colour->valueText(), "#112233");
    EXPECT_EQ(colour->problem(), "") << "the kept colour shows again";
}

// The mark for a problem covers the row's own caption image without replacing it for good: an
// empty problem brings the old picture back.
TEST_F(VerticalGridFixture, AProblemShowsOverTheCaptionImageAndGivesItBack)
{
    const QIcon tick = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    text->setCaptionImage(tick);
    text->setProblem("Not stored");
    EXPECT_EQ(text->data(0, Qt::ToolTipRole).toString(), "Not stored");
    // Icons cannot be compared for equality, so their cache keys stand in: a copy of an icon keeps
    // its key, and a different picture has another one.
    EXPECT_NE(text->captionImage().cacheKey(), tick.cacheKey());
    text->setProblem(QString());
    EXPECT_EQ(text->captionImage().cacheKey(), tick.cacheKey());
    // With neither a problem nor a hint, the role gives an invalid value and not an empty string.
    EXPECT_FALSE(text->data(0, Qt::ToolTipRole).isValid());
}

// One grid width together with the caption width its owner asks for, if any.
struct ColumnWidthCase
{
    int gridWidth;
    int ownerCaptionWidth;   // -1: fitted to the captions
};

// Tries grids with plenty of room, little room and an owner's width that leaves next to nothing.
// At 400 with 380 asked for, at most 20 pixels would remain for values, so the value column's
// minimum may have to override the owner.
TEST_F(VerticalGridFixture, BothColumnsKeepAUsableWidthInANarrowGridAndTheGridAsksForRoomForBoth)
{
    text->setCaption("A caption long enough to fill a narrow grid by itself alone");
    const ColumnWidthCase cases[] = {{400, -1}, {260, -1}, {150, -1}, {400, 380}, {260, 249}};
    for (const ColumnWidthCase& c : cases) {
        // A new grid for each case, so that no column width carries over from the one before.
        VerticalGrid narrow;
        VerticalGridRow* category = narrow.addCategory("vgrGeneral", "General");
        narrow.addRow(category, "vgrCaption", text->caption(), VgEditor::Text);
        narrow.addRow(category, "vgrSize", "Size", VgEditor::Spin);
        // Set before the grid is shown, so the first layout already has to weigh the owner's width
        // against the room there is.
        if (c.ownerCaptionWidth >= 0)
            narrow.setColumnWidth(0, c.ownerCaptionWidth);
        narrow.resize(c.gridWidth, 200);
        narrow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&narrow));
        QApplication::processEvents();
        // The viewport can be narrower than the grid because of its frame or a scroll bar, so the
        // checks below use the width really available.
        const int available = narrow.viewport()->width();
        SCOPED_TRACE(QString("grid %1, owner %2, viewport %3").arg(c.gridWidth).arg(c.ownerCaptionWidth).arg(available).toStdString());
        EXPECT_GE(narrow.columnWidth(0), narrow.minimumCaptionWidth());
        // The value column is promised its minimum only when both minimums fit. In a narrower
        // viewport the caption minimum checked above still holds.
        if (available >= narrow.minimumCaptionWidth() + narrow.minimumValueWidth())
            EXPECT_GE(available - narrow.columnWidth(0), narrow.minimumValueWidth()) << "the value column keeps its room";
        if (c.ownerCaptionWidth >= 0 && available - c.ownerCaptionWidth >= narrow.minimumValueWidth())
            EXPECT_EQ(narrow.columnWidth(0), c.ownerCaptionWidth) << "the owner's width where there is room for it";
        EXPECT_GE(narrow.minimumSizeHint().width(), narrow.minimumCaptionWidth() + narrow.minimumValueWidth());
    }
}

// A click on the caption selects the row, but the current cell moves to column 1, where the value
// is. Collapsing the category then leaves the row with an empty rectangle.
TEST_F(VerticalGridFixture, FocusFollowsTheRowAndCategoriesCollapse)
{
    QSignalSpy focused(&grid, &VerticalGrid::focusedRowChanged);
    const QRect captionCell = grid.visualRect(grid.indexFromItem(check, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, captionCell.center());
    ASSERT_FALSE(focused.isEmpty());
    EXPECT_EQ(focused.last().at(0).value<VerticalGridRow*>(), check);
    EXPECT_EQ(grid.focusedRow(), check);
    EXPECT_EQ(grid.currentIndex().column(), 1) << "the value cell carries the focus";

    general->setExpanded(false);
    EXPECT_TRUE(grid.visualItemRect(check).isEmpty());
}

} // namespace

// A null check can be drawn as an inactive box or as a plain unchecked one. checkActive tells the
// two apart, and read-only makes the box inactive whichever style is set.
TEST_F(VerticalGridFixture, ANullCheckShowsInactiveOrUncheckedAsTheRowSays)
{
    check->clearValue();
    EXPECT_FALSE(VerticalGridDelegate::checkActive(check)) << "inactive by default";
    check->setNullCheck(VgNullCheck::Unchecked);
    EXPECT_TRUE(VerticalGridDelegate::checkActive(check));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, checkPoint(check));
    EXPECT_EQ(check->value(), QVariant(true)) << "an unchecked null ticks like False";
    check->setReadOnly(true);
    EXPECT_FALSE(VerticalGridDelegate::checkActive(check));
}

// The same kind of click is tried on the picture, on the caption text and on a row that has no
// picture; only the first may send captionImageClicked.
TEST_F(VerticalGridFixture, ACaptionImageReportsItsClicksAndTheCaptionElseOnlyFocuses)
{
    QPixmap tick(16, 16);
    tick.fill(Qt::darkGreen);
    text->setCaptionImage(QIcon(tick));
    QSignalSpy clicked(&grid, &VerticalGrid::captionImageClicked);
    // The picture sits at the caption cell's left edge.
    const QRect caption = grid.visualRect(grid.indexFromItem(text, 0));
    // The picture is 16 pixels wide, so 10 pixels from the left edge falls on it. The last click
    // uses the same x on a row without a picture, which shows that position alone does not decide.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(caption.left() + 10, caption.center().y()));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<VerticalGridRow*>(), text);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(caption.right() - 5, caption.center().y()));
    EXPECT_EQ(clicked.size(), 1) << "the caption text is no picture";
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(caption.left() + 10, grid.visualItemRect(spin).center().y()));
    EXPECT_EQ(clicked.size(), 1) << "a row without a picture reports nothing";
}

// Greying reaches every level: the category, its rows, and a category nested in it with its own
// row. Lifting it gives back editing and the expanded state.
TEST_F(VerticalGridFixture, GreyingACategoryMakesItsRowsReadOnlyAndCollapsesIt)
{
    VerticalGridRow* more = grid.addCategory("vgrMore", "More", general);
    VerticalGridRow* inner = grid.addRow(more, "vgrInner", "Inner", VgEditor::Text);
    // Fixes the starting state, so that the return to expanded after the greying is lifted has a
    // known cause.
    general->setExpanded(true);
    grid.setCategoryGreyed(general, true);
    EXPECT_FALSE(general->isExpanded());
    for (VerticalGridRow* row : {general, text, check, list, spin, more, inner}) {
        EXPECT_TRUE(row->isReadOnly()) << row->name().toStdString();
        EXPECT_TRUE(row->showsGreyed()) << row->name().toStdString();
    }
    // editValue reports a refusal by returning false. Once the greying is lifted, the same call
    // succeeds, even for the row one category deeper.
    EXPECT_FALSE(grid.editValue(text, "x"));
    grid.setCategoryGreyed(general, false);
    EXPECT_TRUE(general->isExpanded());
    EXPECT_TRUE(grid.editValue(inner, "y"));
    EXPECT_FALSE(check->showsGreyed());
}

// The partial state is stored as null with empty text, so a three-state check still needs no third
// value.
TEST_F(VerticalGridFixture, AThreeStateCheckGoesUncheckedCheckedPartialAndBackUnchecked)
{
    check->setThreeState(true);
    check->setValue(false);
    QSignalSpy changed(&grid, &VerticalGrid::valueChanged);
    struct Step { Qt::CheckState state; const char* text; };
    const Step steps[] = {{Qt::Checked, "True"}, {Qt::PartiallyChecked, ""}, {Qt::Unchecked, "False"}};
    // Three steps bring the box back to unchecked, so the round by key starts where the round by
    // mouse did. Two rounds of three steps give the six signals expected below.
    for (const bool byKey : {false, true}) {
        for (const Step& step : steps) {
            if (byKey) {
                grid.setFocusedRow(check);
                QTest::keyClick(grid.viewport(), Qt::Key_Space);
            } else {
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, checkPoint(check));
            }
            EXPECT_EQ(check->checkState(), step.state) << step.text << (byKey ? " by key" : " by click");
            EXPECT_EQ(check->valueText(), step.text);
            EXPECT_EQ(check->isNull(), step.state == Qt::PartiallyChecked);
        }
    }
    EXPECT_EQ(changed.size(), 6);
    // States set from code read back as they were set, and are no user edits.
    for (const Qt::CheckState state : {Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked}) {
        check->setCheckState(state);
        EXPECT_EQ(check->checkState(), state);
    }
    EXPECT_EQ(changed.size(), 6);
    EXPECT_TRUE(VerticalGridDelegate::checkActive(check)) << "the partial state can be ticked";
    // The box is partial at this point, so a click that got through would show as a change to
    // unchecked.
    check->setReadOnly(true);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, checkPoint(check));
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked) << "read-only rows keep their state";
}

// Compares both the reported state and the drawn pixels for each style of null.
TEST_F(VerticalGridFixture, ANullCheckShowsItsStyleAndOnlyTheGreyedOneLooksPartial)
{
    // Grabs the value cell alone, so that nothing outside it can make two pictures differ.
    const auto cellImage = [this] {
        return grid.viewport()->grab(grid.visualRect(grid.indexFromItem(check, 1))).toImage();
    };
    // A real False supplies the reference picture: a null in the Unchecked style must match it,
    // and a greyed one must not.
    check->setValue(false);
    const QImage unchecked = cellImage();
    struct Case { VgNullCheck style; Qt::CheckState state; bool active; };
    const Case cases[] = {
        {VgNullCheck::Inactive, Qt::Unchecked, false},
        {VgNullCheck::Unchecked, Qt::Unchecked, true},
        {VgNullCheck::Greyed, Qt::PartiallyChecked, true},
    };
    for (const Case& c : cases) {
        check->setNullCheck(c.style);
        check->clearValue();
        EXPECT_EQ(check->checkState(), c.state) << int(c.style);
        EXPECT_EQ(VerticalGridDelegate::checkActive(check), c.active) << int(c.style);
        // The style's palette may draw an inactive box like an active one, so
        // the picture is compared for the two active looks only.
        if (c.active)
            EXPECT_EQ(cellImage() == unchecked, c.state == Qt::Unchecked) << int(c.style);
    }
    // The greyed null stays editable: a tick checks it, as on a two-state row.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, checkPoint(check));
    // On a two-state row the partial look is just how null is shown, so a click goes to true and
    // not on to unchecked as it would with three states.
    EXPECT_EQ(check->value(), QVariant(true));
    check->clearValue();
    check->setNullCheck(VgNullCheck::Unchecked);
    EXPECT_EQ(check->checkState(), Qt::Unchecked) << "leaving the greyed look shows the plain null again";
}

// Moves rows between categories, to the top level and to forbidden targets, checking order, focus
// and values after each kind of move.
TEST_F(VerticalGridFixture, AMovedRowKeepsItsValueVisibilityAndFocusInItsNewCategory)
{
    VerticalGridRow* other = grid.addCategory("vgrOther", "Other");
    VerticalGridRow* first = grid.addRow(other, "vgrFirst", "First", VgEditor::Text);
    text->setValue("kept");
    list->setRowVisible(false);
    grid.setFocusedRow(text);
    QSignalSpy focus(&grid, &VerticalGrid::focusedRowChanged);

    // Without an index the row goes to the end of its new category, here after vgrFirst.
    ASSERT_TRUE(grid.moveRow(text, other));
    EXPECT_EQ(text->parentRow(), other);
    EXPECT_EQ(other->childRows(), QList<VerticalGridRow*>({first, text}));
    EXPECT_EQ(general->childRows(), QList<VerticalGridRow*>({check, list, spin}));
    EXPECT_EQ(text->value(), QVariant("kept"));
    EXPECT_EQ(grid.focusedRow(), text);
    EXPECT_TRUE(focus.isEmpty()) << "moving is no focus change of the user";

    // Index 0 puts the row first. An index past the end, such as the 99 below, is taken as the
    // end.
    ASSERT_TRUE(grid.moveRow(list, other, 0));
    EXPECT_EQ(other->childRows(), QList<VerticalGridRow*>({list, first, text}));
    EXPECT_FALSE(list->isRowVisible()) << "a hidden row stays hidden";
    ASSERT_TRUE(grid.moveRow(list, general, 99));
    EXPECT_EQ(general->childRows().last(), list);

    // Typing into a row that moves keeps what was typed.
    ASSERT_TRUE(grid.openEditor(text));
    auto* line = qobject_cast<QLineEdit*>(grid.openEditorWidget());
    ASSERT_NE(line, nullptr);
    // The typed text replaces "kept" entirely. The move closes the editor, and the row must hold
    // "new" afterwards.
    QTest::keyClicks(line, "new");
    ASSERT_TRUE(grid.moveRow(text, general));
    EXPECT_EQ(grid.editingRow(), nullptr);
    EXPECT_EQ(text->value(), QVariant("new"));
    // A null target takes the row out of its category to the top level, where it can still be
    // found by name.
    ASSERT_TRUE(grid.moveRow(text, nullptr));
    EXPECT_EQ(text->parentRow(), nullptr);
    EXPECT_EQ(grid.row("vgrCaption"), text);

    // A category cannot go inside itself, nor a row into a plain row.
    VerticalGridRow* inner = grid.addCategory("vgrInner", "Inner", other);
    EXPECT_FALSE(grid.moveRow(other, inner));
    EXPECT_FALSE(grid.moveRow(other, other));
    EXPECT_FALSE(grid.moveRow(spin, check));
    // Has its own rows, so a category from it is no valid target even though it is a category.
    // After all the refusals the row must still be in its old place.
    VerticalGrid stranger;
    EXPECT_FALSE(grid.moveRow(spin, stranger.addCategory("vgrElse", "Else")));
    EXPECT_EQ(spin->parentRow(), general);
    // A moved category takes its rows along, expanded as it was.
    ASSERT_TRUE(grid.moveRow(other, general));
    // The child still belongs to the moved category itself, so only the category's own parent
    // changed.
    EXPECT_EQ(first->parentRow(), other);
    EXPECT_TRUE(other->isExpanded());
}
