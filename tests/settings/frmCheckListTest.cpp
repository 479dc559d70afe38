/*
 * Checks the dialog that offers either a list of tickable items in groups or a plain list of lines
 * to choose one from. The fixture fills the tickable list as a caller would. The pop-up commands
 * are static and find their dialog through the global frmCheckList, so they work only while it is
 * set, and several tests are about when it is set and cleared. Execute() blocks, so the steps for
 * it are queued with a ModalAnswerer beforehand.
 */
#include "settings/frmCheckList.h"

#include "app/MainHelpers.h"
#include "platform/CheckListBox.h"
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Searches by object name, so a change of caption does not matter; null means the menu has no such
// command.
QAction* menuAction(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// A check list the way the callers fill it: loose items, two groups, one
// item locked by the caller.
class CheckListFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog = std::make_unique<TfrmCheckList>();
        dialog->setWindowTitle("Select Tables for Permission Setup Page");
        list = dialog->ItemList;
        // Group headings take up indexes of their own: orders is 1, customers 2, invoices 4 and
        // audit 5.
        list->AddGroup("Current Project");
        list->AddItem("orders", false);
        list->AddItem("customers", true);
        list->AddGroup("External Project [other.fdq]");
        list->AddItem("invoices", false, QVariant(2));
        locked = list->AddItem("audit", false);
        list->SetItemEnabled(locked, false);
    }
    // Runs before the fixture's dialog is destroyed, so no test hands a set global on to the next.
    void TearDown() override { frmCheckList = nullptr; }

    // Right-clicks the list and chooses a command of the pop-up menu.
    void chooseFromPopup(const QString& actionName)
    {
        const QPoint at = list->visualItemRect(list->item(1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        QMenu* menu = dialog->CheckListPopupMenu;
        ASSERT_TRUE(menu->isVisible()) << "a right click pops the menu up";
        QAction* action = menuAction(menu, actionName);
        ASSERT_NE(action, nullptr);
        // The command is clicked at its place in the menu instead of being triggered directly, so
        // the menu's closing is tested too.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        EXPECT_FALSE(menu->isVisible());
    }

    std::vector<bool> ticks() const
    {
        std::vector<bool> result;
        // Group headings are left out, which gives four entries: orders, customers, invoices and
        // audit.
        for (int i = 0; i < list->Count(); ++i)
            if (!list->ItemIsGroup(i))
                result.push_back(list->ItemChecked(i));
        return result;
    }

    std::unique_ptr<TfrmCheckList> dialog;
    CheckListBox* list = nullptr;
    int locked = -1;
};

TEST_F(CheckListFixture, ShowsTheCheckListWithoutTabsUnlessTheCallerSwitches)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(dialog->pcList->currentWidget(), dialog->tsCheckList);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(dialog->ItemList2->isVisible());
    EXPECT_FALSE(dialog->pcList->tabBar()->isVisible());
    EXPECT_EQ(dialog->size(), QSize(ScaleDpi(394), ScaleDpi(426)));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "a dialog border does not resize";
}

TEST_F(CheckListFixture, SelectAllFromThePopupTicksEveryGroupAndUnselectAllClears)
{
    // Without this the commands would have no dialog to act on, as the next test shows.
    frmCheckList = dialog.get();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));

    chooseFromPopup("miSelectAll");
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, true, false})) << "the locked item keeps its state";

    chooseFromPopup("miUnselectAll");
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(CheckListFixture, PopupCommandsDoNothingWithoutAStoredDialog)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    ASSERT_EQ(frmCheckList, nullptr);
    const std::vector<bool> before = ticks();

    chooseFromPopup("miSelectAll");
    // Called directly as well, since the functions can be reached without the menu and must cope
    // with a null global.
    TfrmCheckList::miSelectAllClick();
    TfrmCheckList::miUnselectAllClick();
    EXPECT_EQ(ticks(), before);
}

TEST_F(CheckListFixture, TheGlobalIsClearedOnEveryWayOut)
{
    {
        // The global is set for as long as this object lives, so leaving the block by any path
        // clears it.
        OpenCheckList open(dialog.get());
        EXPECT_EQ(frmCheckList, dialog.get());
    }
    EXPECT_EQ(frmCheckList, nullptr);

    // A caller that frees the dialog without clearing the global must not
    // leave the commands aiming at freed memory.
    frmCheckList = dialog.get();
    dialog.reset();
    EXPECT_EQ(frmCheckList, nullptr);
    // With no dialog left, the command has to return without touching anything.
    TfrmCheckList::miSelectAllClick();
}

TEST_F(CheckListFixture, ExecuteReportsTheButtonAndKeepsTheUsersTicks)
{
    struct Case { const char* button; bool result; };
    for (const Case& c : {Case{"OK", true}, Case{"Cancel", false}}) {
        // Space toggles, and the first round leaves orders ticked. Without this reset the second
        // round would take the tick away.
        list->SetItemChecked(1, false);
        ModalAnswerer answerer;
        answerer.answer([this, c](QWidget* shown) {
            ASSERT_EQ(shown, dialog.get());
            list->setCurrentRow(1);
            QTest::keyClick(list->viewport(), Qt::Key_Space);
            // The same key on the locked item must have no effect.
            list->setCurrentRow(locked);
            QTest::keyClick(list->viewport(), Qt::Key_Space);
            ModalAnswerer::findButton(shown, c.button)->click();
        });
        EXPECT_EQ(dialog->Execute(), c.result) << c.button;
        // Cancel does not restore the earlier ticks, so a caller has to look at what Execute()
        // returned before using them.
        EXPECT_TRUE(list->ItemChecked(1)) << "the user's tick is read back after " << c.button;
        EXPECT_FALSE(list->ItemChecked(locked)) << "a disabled item cannot be ticked";
        EXPECT_EQ(list->ItemObject(4), QVariant(2));
    }
}

TEST(frmCheckListPlain, SelectedLineIsReadBackAfterOk)
{
    TfrmCheckList dialog;
    dialog.setWindowTitle("Project History (Select one to revert to)");
    // The page is chosen before Execute(), since the dialog opens on the tickable list by default
    // and shows no tabs to switch with.
    dialog.pcList->setCurrentWidget(dialog.tsList);
    dialog.ItemList2->addItems({"3 (2026-12-01)", "2 (2026-11-20)", "1 (2026-11-02)"});
    EXPECT_EQ(dialog.SelectedLine(), -1) << "nothing is chosen before the user picks";

    ModalAnswerer answerer;
    answerer.answer([&dialog](QWidget* shown) {
        QListWidget* lines = dialog.ItemList2;
        ASSERT_TRUE(lines->isVisible());
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualItemRect(lines->item(1)).center());
        ModalAnswerer::findButton(shown, "OK")->click();
    });
    ASSERT_TRUE(dialog.Execute());
    // The index counts from 0, so 1 is the second line, the one that was clicked.
    EXPECT_EQ(dialog.SelectedLine(), 1);
    EXPECT_EQ(dialog.windowTitle(), "Project History (Select one to revert to)");
}

} // namespace
