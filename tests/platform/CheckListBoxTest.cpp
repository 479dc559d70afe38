/*
 * Drives a real, shown check list through simulated mouse and key events and through its own
 * calls, then reads the resulting state back. The fixture fills the box anew for each test and
 * keeps the row index that each add returned, so the tests name rows instead of counting them.
 * Ticking, selecting and grouping are checked as separate things: a click on the indicator ticks,
 * a click on the row's middle selects, and a heading does neither. Several tests rely on the
 * starting ticks set up here, so a change to the rows affects them too.
 */
#include "platform/CheckListBox.h"

#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A shown box: two loose items, then the groups "Tables" and "Views".
class CheckListBoxFixture : public ::testing::Test
{
protected:
    // The locked rows get their tick when added and are disabled afterwards, which gives one
    // disabled row of each state. The box must be exposed before a test runs, because the clicks
    // are aimed at laid-out row rectangles.
    void SetUp() override
    {
        box.resize(300, 300);
        loose = box.AddItem("loose", false);
        looseDisabled = box.AddItem("loose locked", true);
        box.SetItemEnabled(looseDisabled, false);
        tables = box.AddGroup("Tables");
        orders = box.AddItem("orders", false, QVariant(11));
        customers = box.AddItem("customers", true);
        views = box.AddGroup("Views");
        sales = box.AddItem("sales", false);
        locked = box.AddItem("locked view", false);
        box.SetItemEnabled(locked, false);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }

    // Asks the style where it draws the tick indicator, so the clicks hit it under whichever style
    // is running. The option needs the row's rectangle, its text and both features, since the
    // style lays out the indicator and the text together.
    QRect checkRect(int index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(box.viewport());
        option.rect = box.visualItemRect(box.item(index));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = box.item(index)->text();
        return box.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &box);
    }
    void clickCheck(int index)
    {
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, checkRect(index).center());
    }

public:
    // Public because the case tables form pointers such as &CheckListBoxFixture::orders, which the
    // test classes derived from this one could not do with protected members.
    CheckListBox box;
    int loose = -1, looseDisabled = -1, tables = -1, orders = -1, customers = -1, views = -1, sales = -1,
        locked = -1;
};

TEST_F(CheckListBoxFixture, ClicksAndSpaceToggleOnlyEnabledItems)
{
    struct Case { const char* what; int CheckListBoxFixture::*row; bool before; bool after; };
    const Case cases[] = {
        {"enabled item", &CheckListBoxFixture::orders, false, true},
        {"enabled ticked item", &CheckListBoxFixture::customers, true, false},
        {"disabled item", &CheckListBoxFixture::locked, false, false},
        {"disabled ticked item", &CheckListBoxFixture::looseDisabled, true, true},
        {"group heading", &CheckListBoxFixture::views, false, false},
    };
    // An enabled row flips twice and ends where it began: customers goes from ticked to unticked
    // by mouse, then back by Space. A locked row or a heading must stay put at both steps.
    for (const Case& c : cases) {
        const int row = this->*c.row;
        ASSERT_EQ(box.ItemChecked(row), c.before) << c.what;
        clickCheck(row);
        EXPECT_EQ(box.ItemChecked(row), c.after) << c.what << " (mouse)";
        // Space acts on the current row, so it is set explicitly rather than left to the click
        // before it.
        box.setCurrentRow(row);
        QTest::keyClick(box.viewport(), Qt::Key_Space);
        EXPECT_EQ(box.ItemChecked(row), c.before) << c.what << " (space undoes the click)";
    }
}

TEST_F(CheckListBoxFixture, SelectAllAndUnselectAllCoverEveryGroupButLeaveLockedRows)
{
    box.CheckAll();
    for (int row : {loose, orders, customers, sales})
        EXPECT_TRUE(box.ItemChecked(row)) << box.Caption(row).toStdString();
    EXPECT_FALSE(box.ItemChecked(locked)) << "a disabled item keeps its state";
    EXPECT_FALSE(box.ItemChecked(tables)) << "headings carry no tick";

    box.UncheckAll();
    for (int row : {loose, orders, customers, sales})
        EXPECT_FALSE(box.ItemChecked(row)) << box.Caption(row).toStdString();
    EXPECT_TRUE(box.ItemChecked(looseDisabled)) << "a disabled ticked item stays ticked";
}

TEST_F(CheckListBoxFixture, GroupIndexCountsHeadingsBeforeTheRow)
{
    struct Case { int CheckListBoxFixture::*row; int group; bool heading; };
    // A heading counts itself, and numbering starts at 0: loose stands before the first heading
    // and gives -1, while views and locked, with two headings counted, give 1.
    const Case cases[] = {
        {&CheckListBoxFixture::loose, -1, false},   {&CheckListBoxFixture::tables, 0, true},
        {&CheckListBoxFixture::customers, 0, false}, {&CheckListBoxFixture::views, 1, true},
        {&CheckListBoxFixture::locked, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.GroupIndex(this->*c.row), c.group) << box.Caption(this->*c.row).toStdString();
        EXPECT_EQ(box.ItemIsGroup(this->*c.row), c.heading) << box.Caption(this->*c.row).toStdString();
    }
}

TEST_F(CheckListBoxFixture, ObjectsImagesAndBadIndexes)
{
    EXPECT_EQ(box.ItemObject(orders), QVariant(11));
    int payload = 7;
    // Only the address is stored and compared; the box never needs to know the type behind it.
    box.SetItemObject(sales, QVariant::fromValue<void*>(&payload));
    EXPECT_EQ(box.ItemObject(sales).value<void*>(), &payload);

    // An index set before the images arrive shows its icon once they do; an
    // index outside the list shows none.
    box.SetImageIndex(orders, 1);
    box.SetImageIndex(sales, 5);
    EXPECT_TRUE(box.item(orders)->icon().isNull());
    QPixmap red(8, 8), blue(8, 8);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    box.SetImages({QIcon(red), QIcon(blue)});
    EXPECT_EQ(box.item(orders)->icon().pixmap(8, 8).toImage().pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_TRUE(box.item(sales)->icon().isNull());
    // With two images the valid indexes are 0 and 1, so 5 draws nothing, yet the number itself is
    // kept as it was set.
    EXPECT_EQ(box.ImageIndex(sales), 5);

    // Count() is one past the last row, so these two calls probe just outside both ends of the
    // range, one by reading and one by writing.
    EXPECT_THROW(box.ItemChecked(box.Count()), std::out_of_range);
    EXPECT_THROW(box.SetItemChecked(-1, true), std::out_of_range);
}

TEST_F(CheckListBoxFixture, SeveralItemsCanBeSelectedTogether)
{
    // Clicks the middle of the row, away from the indicator, so the row is selected without its
    // tick changing. Control adds to the selection where a plain click would replace it.
    auto clickRow = [this](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(box.viewport(), Qt::LeftButton, modifiers, box.visualItemRect(box.item(row)).center());
    };
    clickRow(orders, Qt::NoModifier);
    clickRow(sales, Qt::ControlModifier);
    EXPECT_TRUE(box.item(orders)->isSelected());
    EXPECT_TRUE(box.item(sales)->isSelected());
    EXPECT_FALSE(box.item(views)->isSelected()) << "a heading is not selectable";
    EXPECT_FALSE(box.ItemChecked(orders)) << "selecting is not ticking";
}

TEST_F(CheckListBoxFixture, RowsAreAtLeastTheItemHeight)
{
    box.SetItemHeight(40);
    EXPECT_EQ(box.visualItemRect(box.item(orders)).height(), 40);
    // A height of 1 is less than a line of text needs, so the font's height takes over, whereas 40
    // is used exactly.
    box.SetItemHeight(1);
    EXPECT_GE(box.visualItemRect(box.item(orders)).height(), box.fontMetrics().height())
        << "text is never cut";
}

} // namespace
