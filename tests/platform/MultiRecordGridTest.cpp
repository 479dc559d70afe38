/*
 * Drives a grid whose rows are found by name and whose records are found by an index from 0, and
 * checks its values, choices, focus and signals. The tests tell two ways of writing apart:
 * editValue() acts as the user, refuses what the cell does not offer and emits valueChanged, while
 * setValue() stores without a signal. Each test gets a fresh grid, filled and shown by the
 * fixture.
 */
#include "platform/MultiRecordGrid.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A shown grid of three records: a list row, a category with a second list row.
class MultiRecordGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.addRow(QString(), "colour", "Colour");
        // The category has to exist before the row that names it as parent.
        grid.addCategory("more", "More");
        grid.addRow("more", "size", "Size");
        grid.setItems("colour", {"", "red", "blue"});
        for (int i = 0; i < 3; ++i)
            grid.appendRecord();
        grid.resize(500, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    MultiRecordGrid grid;
};

} // namespace

TEST_F(MultiRecordGridTest, EachRecordOffersItsOwnChoicesAndRefusesOthers)
{
    // The refused duplicate leaves the rows as they were. The category is not among the row names.
    EXPECT_THROW(grid.addRow(QString(), "colour", "again"), std::invalid_argument);
    EXPECT_EQ(grid.rowNames(), (QStringList{"colour", "size"}));
    grid.setRecordItems(1, "size", {"", "S", "M"});
    EXPECT_TRUE(grid.items(0, "size").isEmpty());
    EXPECT_EQ(grid.items(1, "size"), (QStringList{"", "S", "M"}));
    EXPECT_EQ(grid.items(2, "colour"), (QStringList{"", "red", "blue"}));

    QSignalSpy changes(&grid, &MultiRecordGrid::valueChanged);
    // "M" is a choice of record 1 only; record 0 has an empty list for this row.
    EXPECT_FALSE(grid.editValue(0, "size", "M"));
    EXPECT_TRUE(grid.editValue(1, "size", "M"));
    EXPECT_FALSE(grid.editValue(3, "colour", "red")) << "no such record";
    EXPECT_FALSE(grid.editValue(0, "more", "red")) << "a category holds no value";
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
    EXPECT_EQ(grid.value(1, "size"), "M");

    // The list of a cell shows that record's choices; a pick is stored at once.
    QComboBox* list = grid.openEditor(2, "colour");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    // setCurrentIndex() does not emit activated, which Qt keeps for a user's pick, so the test
    // emits it. Index 2 is "blue".
    list->setCurrentIndex(2);
    emit list->activated(2);
    EXPECT_EQ(grid.value(2, "colour"), "blue");
    EXPECT_EQ(changes.count(), 2);
    grid.setValue(0, "colour", "red");
    EXPECT_EQ(changes.count(), 2) << "code's writes are not the user's";
}

TEST_F(MultiRecordGridTest, FocusMovesBetweenRecordsAndDeleteClearsTheFocusedCell)
{
    QSignalSpy focus(&grid, &MultiRecordGrid::focusedRecordChanged);
    grid.setFocusedCell(0, "colour");
    grid.setFocusedCell(0, "size");
    grid.setFocusedCell(2, "size");
    // Three moves give two signals, as going from colour to size stays within record 0. The
    // arguments are the new record, then the one left: 2 and 0.
    ASSERT_EQ(focus.count(), 2);
    EXPECT_EQ(focus.at(1).at(0).toInt(), 2);
    EXPECT_EQ(focus.at(1).at(1).toInt(), 0);
    EXPECT_EQ(grid.focusedRow(), "size");

    grid.setValue(2, "colour", "red");
    grid.setFocusedCell(2, "colour");
    grid.setFocus();
    QSignalSpy changes(&grid, &MultiRecordGrid::valueChanged);
    // Delete counts as a user's edit, hence the one valueChanged.
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.value(2, "colour"), "");
    EXPECT_EQ(changes.count(), 1);

    grid.setValue(1, "colour", "blue");
    // clearRecord() empties the values of one record, whereas clearRecords() drops the records
    // themselves and leaves the focus at -1.
    grid.clearRecord(1);
    EXPECT_EQ(grid.value(1, "colour"), "");
    grid.clearRecords();
    EXPECT_EQ(grid.recordCount(), 0);
    EXPECT_EQ(grid.focusedRecord(), -1);
}
