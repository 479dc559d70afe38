// The charset list as the drop-down of popup edits: the pointer and the keys
// choose, accept and cancel, as in any drop-down list.
#include "MainWindowFixture.h"
#include "objects/CharsetList.h"
#include "platform/PopupEdit.h"

#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture puts one list widget behind more than one edit: the extra `edit` made here and the
// form's own code page field, which a later test opens. Selection lives in the list and not in an
// edit, so what one opening leaves selected is there at the next, and tests that need a blank
// start clear it first.
class PopupListsTest : public MainWindowFixture
{
protected:
    // The base SetUp must come first, since `form` is used right after it. The edit is a child of
    // the tab page, so Qt deletes it with the page and the fixture never does. Its page is made
    // current last, so that the edit has a place on screen for the drop-down to open at.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        form->show();
        list = form->LMDListBox1;
        // An edit of another page sharing the list, as the HTML page's charset field does.
        edit = new PopupEdit(form->TabHTMLGeneral);
        form->TabHTMLGeneral->layout()->addWidget(edit);
        form->AttachPopupList(edit, list);
        form->PageControl2->setCurrentWidget(form->TabHTML);
    }

    // The point is the centre of the row in viewport coordinates, and the event goes straight to
    // the viewport, so it is handled before the call returns. A move carries no button, which
    // makes it hovering and not dragging. `row` must exist, as topLevelItem() gives null
    // otherwise.
    void sendMouse(QEvent::Type type, int row, Qt::MouseButton button = Qt::NoButton)
    {
        const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), button,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
    // Reads the selection and not the current item, since Qt keeps the two apart. With nothing
    // selected it gives -1.
    int selectedRow() const
    {
        const QList<QTreeWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
    }

    QTreeWidget* list = nullptr;
    PopupEdit* edit = nullptr;
};

TEST_F(PopupListsTest, TheCharsetListHoldsFiftyRowsUnderItsThreeHeadings)
{
    // An assertion that stops the test, because the rows fetched below, up to index 49, would be
    // null in a shorter list.
    ASSERT_EQ(list->topLevelItemCount(), 50);
    EXPECT_EQ(list->headerItem()->text(0), "Charset Name");
    EXPECT_EQ(list->headerItem()->text(1), "Charset");
    EXPECT_EQ(list->headerItem()->text(2), "CodePage");
    EXPECT_EQ(list->header()->sectionSize(0), 130);
    EXPECT_EQ(list->header()->sectionSize(1), 80);
    EXPECT_EQ(list->header()->sectionSize(2), 100);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "(None)");
    EXPECT_EQ(list->topLevelItem(18)->text(0), "Cyrillic (Windows)");
    EXPECT_EQ(list->topLevelItem(49)->text(1), "windows-1252");
    EXPECT_FALSE(list->isVisible()) << "the list shows only as a drop-down";
    list->setCurrentItem(list->topLevelItem(44));
    // The whole text joins the columns with tabs. Parts count from 0, so part 2 is the third
    // column, the code page.
    EXPECT_EQ(PopupLists::SelectedItemText(list), "Unicode (UTF-8)\tutf-8\t65001");
    EXPECT_EQ(PopupLists::SelectedItemPart(list, 2), "65001");
}

TEST_F(PopupListsTest, OpeningSelectsNoneWhenNothingIsAndPlacesTheListOverTheEditsLowerEdge)
{
    // Selection and current item are cleared separately, so that opening finds neither.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    edit->showPopup();
    ASSERT_TRUE(edit->isPopupVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(selectedRow(), 0);
    // The edit's lower left corner in screen coordinates, moved 2 pixels left and up: an edit 20
    // high at (100, 50) puts the popup at (98, 68).
    EXPECT_EQ(edit->popupForm()->pos(), edit->mapToGlobal(QPoint(0, edit->height())) - QPoint(2, 2));
    QTest::keyClick(list, Qt::Key_Escape);
    // A selection made before stays selected on the next opening.
    list->setCurrentItem(list->topLevelItem(7));
    edit->showPopup();
    EXPECT_EQ(selectedRow(), 7);
    QTest::keyClick(list, Qt::Key_Escape);
}

TEST_F(PopupListsTest, HoveringSelectsTheRowUnderThePointerAndReleasingAcceptsIt)
{
    // The spy is set up before opening so that it records each close. The signal's first argument
    // tells an accepted choice (true) from a cancelled one (false).
    QSignalSpy closed(edit, &PopupEdit::closeUp);
    edit->showPopup();
    sendMouse(QEvent::MouseMove, 5);
    EXPECT_EQ(selectedRow(), 5);
    // Moving back up shows that the selection follows the pointer in both directions, while the
    // popup stays open until a release.
    sendMouse(QEvent::MouseMove, 3);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_TRUE(edit->isPopupVisible());
    sendMouse(QEvent::MouseButtonRelease, 3, Qt::LeftButton);
    EXPECT_FALSE(edit->isPopupVisible());
    ASSERT_EQ(closed.count(), 1);
    EXPECT_TRUE(closed.at(0).at(0).toBool());
    EXPECT_EQ(PopupLists::SelectedItemPart(list, 1), "windows-1256");
    EXPECT_FALSE(list->isVisible()) << "the list went back to its hidden page";
}

TEST_F(PopupListsTest, EnterAcceptsTheRowTheKeysMovedToAndEscCancels)
{
    QSignalSpy closed(edit, &PopupEdit::closeUp);
    list->clearSelection();
    list->setCurrentItem(nullptr);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->isPopupVisible());
    // Opening with nothing selected starts at row 0, so two steps down end at row 2.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(selectedRow(), 2);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_TRUE(closed.at(0).at(0).toBool());

    QTest::keyClick(edit, Qt::Key_F4);
    ASSERT_TRUE(edit->isPopupVisible());
    QTest::keyClick(list, Qt::Key_Down);
    // The selection has already moved by now, so only the signal's false tells the edit to ignore
    // it.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(edit->isPopupVisible());
    ASSERT_EQ(closed.count(), 2);
    EXPECT_FALSE(closed.at(1).at(0).toBool());
}

TEST_F(PopupListsTest, ChoosingARowForTheCodePageFieldStoresItsCodePage)
{
    newProject();
    PopupEdit* codePage = form->CbBxCodePage;
    codePage->showPopup();
    // Row 18 is "Cyrillic (Windows)". Enter must carry its third column, 1251, into the field's
    // text and also into the project as a number.
    list->setCurrentItem(list->topLevelItem(18));
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(codePage->text(), "1251");
    EXPECT_EQ(ModelProject->Get_CodePage(), 1251);
    codePage->showPopup();
    // Row 0 is "(None)": it empties the field, and the project then holds 0 for no code page.
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(codePage->text(), "");
    EXPECT_EQ(ModelProject->Get_CodePage(), 0);
    // Cancelling keeps what the field shows.
    codePage->setText("850");
    codePage->showPopup();
    list->setCurrentItem(list->topLevelItem(44));
    // Row 44 would give 65001. The project still holding 850 shows that Escape stored nothing from
    // the list.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(ModelProject->Get_CodePage(), 850);
}

} // namespace
