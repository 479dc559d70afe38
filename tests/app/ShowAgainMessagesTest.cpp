/*
 * Raises messages that the user can silence by number and checks when their box appears, what it
 * shows and what it leaves behind. A message call is modal and returns only once its box is
 * closed, so an answer is queued with ModalAnswerer before each one; the queued code reads the box
 * into a Shown and presses a button. The switches (ShowAgainFlags) and the shared box
 * (qvMessageBoxDlg) are globals, and setupShowAgainMessages renews both for the window it is
 * given. The last test checks the catalogue that supplies the numbered texts, kinds and buttons.
 */
#include "app/GKCustomAboutDialog.h"
#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/ShowAgainCatalogue.h"
#include "app/ShowAgainMessages.h"
#include "app/qvMessageBoxDlg.h"
#include "app/qvMessageLabel.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// The main window's part under test, without the rest of the window.
class ShowAgainWindow : public QWidget, public ShowAgainMessages
{
};

// How the shared box looked when it came up.
struct Shown
{
    QString text;
    bool hasCheckBox = false;
    // Starts as the opposite of what the tests expect, so an EXPECT_FALSE on it fails if no box
    // was ever read.
    bool checked = true;
    bool hasGlyph = false;
    QStringList buttons;
};

// Answers the next box: reads it, optionally ticks "Don't show again", presses a button.
void answerBox(ModalAnswerer& answerer, Shown& shown, bool tick, const QString& press = "OK")
{
    // The lambda runs later, while the box is open and after answerBox has returned. The caller's
    // Shown must therefore outlive the message call, while tick and press are copied.
    answerer.answer([&shown, tick, press](QWidget* dialog) {
        auto* label = dialog->findChild<TqvMessageLabel*>("MessageLabel");
        ASSERT_NE(label, nullptr);
        shown.text = label->text();
        shown.hasGlyph = !label->glyph().isNull();
        auto* box = dialog->findChild<QCheckBox*>("ShowAgainBox");
        // A check box that exists but is hidden counts as absent.
        shown.hasCheckBox = box && box->isVisibleTo(dialog);
        shown.checked = box && box->isChecked();
        // One Shown serves several boxes in a test, so the captions of the previous box have to go
        // first.
        shown.buttons.clear();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            shown.buttons << button->text();
        // Ticks before the button press, which ends the box. The point near the left edge hits the
        // indicator; the centre of a wide check box can lie outside its clickable area.
        if (tick && box)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QAbstractButton* button = ModalAnswerer::findButton(dialog, press);
        ASSERT_NE(button, nullptr);
        button->click();
    });
}

class ShowAgainMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override { window.setupShowAgainMessages(&window); }
    ShowAgainWindow window;
};

TEST_F(ShowAgainMessagesTest, TickingSilencesTheNumberForTheRunOnly)
{
    ModalAnswerer answerer;
    Shown shown;
    // Shown while the box stays unticked, every time.
    for (int i = 0; i < 2; ++i) {
        // One queued answer serves one box, so each pass queues its own.
        answerBox(answerer, shown, false);
        window.ShowAgainMessage(18, mtInformation, "The setting is not applicable to reports.");
        EXPECT_EQ(shown.text, "The setting is not applicable to reports.");
        EXPECT_TRUE(shown.hasCheckBox);
        EXPECT_FALSE(shown.checked);
        EXPECT_TRUE(ShowAgainFlags[18]);
    }

    // Ticked once: silent afterwards, also when raised from elsewhere.
    answerBox(answerer, shown, true);
    // Takes its text from the catalogue by number, yet shares the switch with ShowAgainMessage,
    // which is called with the same number below.
    window.ShowNumberedMessage(6);
    EXPECT_FALSE(ShowAgainFlags[6]);
    {
        // Lives only in this block, because the next message must show a box again.
        NoDialogExpected guard;
        window.ShowAgainMessage(6, mtInformation, "Raised by the Tables grid");
        window.ShowNumberedMessage(6);
        // Gives a box that was merely posted to the event loop the chance to appear while the
        // guard still watches.
        QCoreApplication::processEvents();
    }
    // Other numbers are untouched.
    answerBox(answerer, shown, false);
    window.ShowAgainMessage(7, mtWarning, "Seven");
    EXPECT_EQ(shown.text, "Seven");

    // The next run starts with every message on.
    ShowAgainWindow nextRun;
    // Setting up a window turns every switch on again, which is what makes silencing last for one
    // run. Number 6 was off until here.
    nextRun.setupShowAgainMessages(&nextRun);
    answerBox(answerer, shown, false);
    nextRun.ShowNumberedMessage(6);
    EXPECT_EQ(shown.text, ShowAgainCatalogue::Find(6)->Text);
    EXPECT_TRUE(ShowAgainFlags[6]);
}

// A number outside 1 to 49 has no switch: its message is shown, without the
// check box, and no switch changes.
TEST_F(ShowAgainMessagesTest, NumbersOutsideTheRangeAreShownAndTouchNothing)
{
    ModalAnswerer answerer;
    // The numbers just below and just above the range, and a negative one that must not be used as
    // an index.
    for (int id : {0, 50, -3}) {
        Shown shown;
        answerBox(answerer, shown, false);
        window.ShowAgainMessage(id, mtError, "Out of range");
        EXPECT_EQ(shown.text, "Out of range");
        EXPECT_FALSE(shown.hasCheckBox) << id;
    }
    for (int id = 1; id <= ShowAgainMessageCount; ++id)
        EXPECT_TRUE(ShowAgainFlags[id]) << id;
    // The shared box keeps its check box for the numbered messages.
    EXPECT_TRUE(qvMessageBoxDlg->ShowAgainBox);
}

TEST_F(ShowAgainMessagesTest, QuestionsStoreTheSwitchWhateverTheAnswer)
{
    ModalAnswerer answerer;
    Shown shown;
    const TShowAgainText* question = ShowAgainCatalogue::Find(26);
    ASSERT_NE(question, nullptr);
    answerBox(answerer, shown, false, "&Yes");
    // The kind, text and buttons come from the catalogue entry, but the caller passes them in; the
    // number only selects the switch.
    EXPECT_EQ(window.ShowAgainMessageDlg(26, question->Kind, question->Text, question->Buttons), mrYes);
    EXPECT_EQ(shown.buttons, (QStringList{"&Yes", "&No"}));
    EXPECT_TRUE(shown.hasGlyph);
    EXPECT_TRUE(ShowAgainFlags[26]);

    answerBox(answerer, shown, true, "&No");
    // Ticked and answered with No: the answer is still returned, and the switch goes off just as
    // it would with Yes.
    EXPECT_EQ(window.ShowAgainMessageDlg(26, question->Kind, question->Text, question->Buttons), mrNo);
    EXPECT_FALSE(ShowAgainFlags[26]);

    NoDialogExpected guard;
    // A silenced question returns mrNone, which is neither yes nor no, so the caller must decide
    // what silence means.
    EXPECT_EQ(window.ShowAgainMessageDlg(26, question->Kind, question->Text, question->Buttons), mrNone);
    QCoreApplication::processEvents();
}

TEST_F(ShowAgainMessagesTest, NumberedMessagesFillTheirPlaceholders)
{
    ModalAnswerer answerer;
    Shown shown;
    answerBox(answerer, shown, false);
    // The arguments fill the placeholders in order: "Integer" for the User ID field, "Text" for
    // the Parent User ID field.
    window.ShowNumberedMessage(27, {"Integer", "Text"});
    EXPECT_EQ(shown.text, "Data types not matching. The data type of User ID field is Integer but that of Parent "
                          "User ID field\r\nis Text. Please make sure they are both string or both numeric.");
    answerBox(answerer, shown, false);
    // The last argument picks a variant of the text, here variant 1 of number 40, which needs no
    // arguments.
    window.ShowNumberedMessage(40, {}, 1);
    EXPECT_TRUE(shown.text.startsWith("Note that 'Selected records' export type"));
}

TEST_F(ShowAgainMessagesTest, SharedBoxGoesWithItsOwner)
{
    {
        ShowAgainWindow shortLived;
        shortLived.setupShowAgainMessages(&shortLived);
        // The latest setup takes over the shared box, although the fixture's window was set up
        // earlier and still exists.
        EXPECT_EQ(qvMessageBoxDlg->parent(), &shortLived);
    }
    // The box is destroyed with its parent, and the global must become null rather than keep
    // pointing at it.
    EXPECT_EQ(qvMessageBoxDlg, nullptr);
    // Still usable: a box is made on demand.
    ModalAnswerer answerer;
    Shown shown;
    answerBox(answerer, shown, false);
    window.ShowAgainMessage(2, mtWarning, "Please make sure the primary key is unique.");
    EXPECT_NE(qvMessageBoxDlg, nullptr);
    EXPECT_TRUE(shown.hasCheckBox);
}

TEST_F(ShowAgainMessagesTest, HelpAboutShowsTheAboutBox)
{
    QMenu helpMenu;
    ShowAgainWindow withMenu;
    withMenu.setupShowAgainMessages(&withMenu, &helpMenu);
    // Passing a menu to the setup adds exactly one item, which HelpAboutItem also points to.
    ASSERT_EQ(helpMenu.actions().size(), 1);
    QAction* item = helpMenu.actions().first();
    EXPECT_EQ(item, withMenu.HelpAboutItem);
    EXPECT_EQ(item->text(), "&About...");
    EXPECT_EQ(item->objectName(), "HelpAboutItem");
    ModalAnswerer answerer;
    answerer.clickButton("OK");
    item->trigger();
    EXPECT_EQ(answerer.lastTitle(), "About Vexlon");

    QString title, appName;
    QImage picture;
    answerer.answer([&](QWidget* dialog) {
        title = dialog->windowTitle();
        appName = dialog->findChild<QLabel*>("lblApplicationName")->text();
        picture = dialog->findChild<QLabel*>("ImgIcon")->pixmap().toImage();
        ModalAnswerer::findButton(dialog, "OK")->click();
    });
    // The fixture's window was set up without a menu, so the about box must also open by direct
    // call.
    window.HelpAbout();
    EXPECT_EQ(title, "About Vexlon");
    EXPECT_EQ(appName, "Vexlon v" + TemplateVersion);
    // The program's logo, whatever the application's own icon is.
    const int size = ImageLists::LogoSize;
    // Compared as images, since QPixmap has no comparison by content; both sides are drawn at
    // LogoSize.
    EXPECT_EQ(picture, ImageLists::logoImage().pixmap(size, size).toImage());
    EXPECT_FALSE(picture.isNull());
}

TEST(ShowAgainCatalogue, NumbersKindsAndComposedTexts)
{
    // Numbers without a catalogue text. They lie inside the range and still have a switch, so only
    // HasMessage tells them apart.
    const int unused[] = {1, 5, 8, 14, 15, 16, 17, 20, 21, 22, 30, 31, 46};
    for (int id = 1; id <= ShowAgainMessageCount; ++id) {
        const bool isUnused = std::find(std::begin(unused), std::end(unused), id) != std::end(unused);
        // Checks both directions: a text added under an unused number fails here just like one
        // that was lost.
        EXPECT_EQ(ShowAgainCatalogue::HasMessage(id), !isUnused) << id;
    }
    EXPECT_FALSE(ShowAgainCatalogue::HasMessage(0));
    EXPECT_FALSE(ShowAgainCatalogue::HasMessage(50));
    ASSERT_NE(ShowAgainCatalogue::Find(40, 1), nullptr);
    // A variant that does not exist gives null and does not fall back to another text of the same
    // number.
    EXPECT_EQ(ShowAgainCatalogue::Find(40, 2), nullptr);
    EXPECT_EQ(ShowAgainCatalogue::Find(26)->Buttons, mbYes | mbNo);
    EXPECT_EQ(ShowAgainCatalogue::Find(42)->Kind, mtConfirmation);
    EXPECT_EQ(ShowAgainCatalogue::Find(3)->Kind, mtError);
    EXPECT_EQ(ShowAgainCatalogue::Find(44)->Text,
              "Make sure that 'Search default value' is a valid C# expression. If it is a string, it must be "
              "double-quoted.");
    EXPECT_EQ(ShowAgainCatalogue::Find(39)->Text,
              "Make sure that 'Arguments (client-side)' is a valid JavaScript expression. If it is a string, it "
              "must be single-quoted or double-quoted.\r\nThe arguments are used for client-side validation "
              "function and are applicable to Regular Expression or custom validation functions only.\r\nIf "
              "validating by Regular Expression, the argument must be the pattern to match.");
}
}
