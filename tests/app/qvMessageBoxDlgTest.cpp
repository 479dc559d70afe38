/*
 * Opens TqvMessageBoxDlg with real widgets and checks its buttons, results, texts, sizes and
 * placement. Each test queues an answer, then makes the modal call; while the box is open the
 * answer copies its widgets into a BoxView and closes it, and the checks run on that copy
 * afterwards. Most tests create a box of their own, because its properties persist from one call
 * to the next. Titles set on the application are global, so the tests that change them put them
 * back at the end.
 */
#include "app/GKCustomAboutDialog.h"
#include "app/qvMessageBoxDlg.h"
#include "app/qvMessageLabel.h"
#include "platform/Dialogs.h"
#include "support/ModalAnswerer.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>

#include <gtest/gtest.h>

namespace {
// What an open message box shows, read from its widgets.
struct BoxView
{
    QString title;
    QString text;
    QStringList buttons;          // captions, left to right
    QList<QRect> buttonRects;     // in the window's coordinates
    // Stays empty when no button has the focus.
    QString focused;              // caption of the button that has the focus
    QImage glyph;
    bool hasCheckBox = false;
    bool checkBoxVisible = false;
    bool checked = false;
    QRect frame;                  // client area position and size
    QRect outer;                  // the window with its frame
    // Counted after wrapping, so a single long line can give several.
    int lines = 0;
    // Together with textLeft and textWidth this shows whether the text fits: its right edge may
    // not pass the label's width.
    int labelWidth = 0;
    int textLeft = 0;
    int textWidth = 0;
};

// Must run while the box is open. Parts the box lacks leave their fields at the defaults, so a box
// without a message label gives an empty text and no glyph.
BoxView read(QWidget* dialog)
{
    BoxView view;
    view.title = dialog->windowTitle();
    view.frame = dialog->geometry();
    view.outer = dialog->frameGeometry();
    if (auto* label = dialog->findChild<TqvMessageLabel*>("MessageLabel")) {
        view.text = label->text();
        // Kept as an image because images compare by content; a box without an icon gives a null
        // image.
        view.glyph = label->glyph().toImage();
        view.lines = label->lineCount();
        view.labelWidth = label->width();
        view.textLeft = label->textLeft();
        view.textWidth = label->textWidth();
    }
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    // findChildren does not return the buttons in screen order. Their x is relative to the parent,
    // so sorting by it relies on all of them sharing one.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    for (QPushButton* button : buttons) {
        view.buttons << button->text();
        // Mapped to the dialog, because a button's own position is relative to whatever container
        // holds it.
        view.buttonRects << QRect(button->mapTo(dialog, QPoint(0, 0)), button->size());
        // Asks the dialog for its focus widget instead of asking the button for hasFocus(), which
        // would be false whenever the window is not the active one.
        if (dialog->focusWidget() == button)
            view.focused = button->text();
    }
    if (auto* box = dialog->findChild<QCheckBox*>("ShowAgainBox")) {
        view.hasCheckBox = true;
        // Also false when a container around the check box is hidden, which is how a box without
        // buttons hides it.
        view.checkBoxVisible = box->isVisibleTo(dialog);
        view.checked = box->isChecked();
    }
    return view;
}

QImage standardGlyph(QStyle::StandardPixmap icon, QWidget* dialog)
{
    // Images of different sizes are never equal, so the expected icon is drawn at the style's own
    // message box size.
    const int size = dialog->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, dialog);
    return dialog->style()->standardIcon(icon, nullptr, dialog).pixmap(QSize(size, size)).toImage();
}

// Matches the whole caption, including its ampersand. When nothing matches it records a failure
// and returns null, so readAndPress tests the result before clicking.
QPushButton* buttonWithText(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Reads the box, then presses a button (by caption) or Enter ("").
void readAndPress(ModalAnswerer& answerer, BoxView& view, const QString& press)
{
    // Runs after readAndPress has returned: view must outlive the modal call, while press is
    // copied.
    answerer.answer([&view, press](QWidget* dialog) {
        view = read(dialog);
        if (press.isEmpty()) {
            ASSERT_NE(dialog->focusWidget(), nullptr);
            // Enter goes to the focused button, so the result of the call shows which button was
            // the default.
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        } else if (QPushButton* button = buttonWithText(dialog, press)) {
            button->click();
        }
    });
}

struct FlagCase
{
    int flags;
    QStringList buttons;
    int icon;                // QStyle::StandardPixmap, or -1 for none
    const char* focused;     // button with the focus ("" = not checked)
    const char* press;       // "" presses Enter
    int result;
};

// The property the flags fall back on: DlgType mtCustom, Buttons mbAll.
TEST(qvMessageBoxDlg, MessageBoxFlagsGiveButtonsIconDefaultAndResult)
{
    const int none = -1;
    // Read by hex digit: in 0x123 the 3 gives Yes, No and Cancel, the 2 the question icon and the
    // 1 makes the second button the default, so Enter on "&No" returns mrNo. In 0x206 the 6 names
    // no button set, so the box falls back on its Buttons property and shows "&All".
    const FlagCase cases[] = {
        {0x000, {"OK"}, none, "OK", "OK", mrOk},
        {0x031, {"OK", "Cancel"}, QStyle::SP_MessageBoxWarning, "OK", "Cancel", mrCancel},
        {0x012, {"Abort", "&Retry", "&Ignore"}, QStyle::SP_MessageBoxCritical, "Abort", "&Ignore", mrIgnore},
        {0x123, {"&Yes", "&No", "Cancel"}, QStyle::SP_MessageBoxQuestion, "&No", "", mrNo},
        {0x244, {"&Yes", "&No"}, QStyle::SP_MessageBoxInformation, "", "&Yes", mrYes},
        {0x105, {"Cancel", "&Retry"}, none, "&Retry", "", mrRetry},
        {0x206, {"&All"}, none, "", "&All", 0},           // All is no message-box result
        {0x054, {"&Yes", "&No"}, none, "&Yes", "&No", mrNo}, // unknown icon bits: DlgType
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        TqvMessageBoxDlg box;
        box.Buttons = mbAll;
        ModalAnswerer answerer;
        BoxView view;
        readAndPress(answerer, view, c.press);
        EXPECT_EQ(box.MessageBox("Proceed?", "Question", c.flags), c.result);
        EXPECT_EQ(view.buttons, c.buttons);
        EXPECT_EQ(view.title, "Question");
        // Left unchecked for 0x244 and 0x206, which ask for a third button as the default where
        // only two or one are shown.
        if (*c.focused)
            EXPECT_EQ(view.focused, c.focused);
        // The box has closed by now, so another widget supplies the style from which the expected
        // icon is drawn.
        QWidget probe;
        if (c.icon == none)
            EXPECT_TRUE(view.glyph.isNull());
        else
            EXPECT_EQ(view.glyph, standardGlyph(QStyle::StandardPixmap(c.icon), &probe));
    }
}

// Every button of the set in its fixed order, with its caption and result;
// the set's other members are not shown.
TEST(qvMessageBoxDlg, ButtonsKeepTheirOrderAndResults)
{
    // Twelve members, of which nine have a button; Yes to All, No to All and Close are the ones
    // left out.
    const TMsgDlgButtons all = mbHelp | mbAll | mbIgnore | mbRetry | mbAbort | mbCancel | mbOK | mbNo | mbYes |
                               mbYesToAll | mbNoToAll | mbClose;
    const QStringList order = {"&Yes", "&No", "OK", "Cancel", "Abort", "&Retry", "&Ignore", "&All", "&Help"};
    const int results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll};
    // Stops at eight because the ninth caption, "&Help", does not close the box and so has no
    // result.
    for (int i = 0; i < 8; ++i) {
        TqvMessageBoxDlg box;
        ModalAnswerer answerer;
        BoxView view;
        readAndPress(answerer, view, order[i]);
        EXPECT_EQ(box.MessageDlg("Pick one", mtInformation, all, 0), results[i]) << order[i].toStdString();
        EXPECT_EQ(view.buttons, order);
    }
}

TEST(qvMessageBoxDlg, HelpButtonFiresItsEventWithoutClosing)
{
    TqvMessageBoxDlg box;
    int helpClicks = 0;
    box.OnHelpClick = [&helpClicks] { ++helpClicks; };
    ModalAnswerer answerer;
    // After Help the box is still open, so OK has to follow or the modal call would never return.
    answerer.answer([](QWidget* dialog) {
        buttonWithText(dialog, "&Help")->click();
        EXPECT_TRUE(dialog->isVisible());
        buttonWithText(dialog, "OK")->click();
    });
    EXPECT_EQ(box.MessageDlg("Need help?", mtInformation, mbOK | mbHelp, 0), mrOk);
    EXPECT_EQ(helpClicks, 1);
}

// The close box answers 2 (ShowMessage still returns 1); Escape does nothing.
TEST(qvMessageBoxDlg, CloseBoxAndEscape)
{
    TqvMessageBoxDlg box;
    ModalAnswerer answerer;
    answerer.answer([](QWidget* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        dialog->close();
    });
    // The close box answers mrCancel even though this set has no Cancel button.
    EXPECT_EQ(box.MessageDlg("Close me", mtConfirmation, mbYes | mbNo, 0), mrCancel);

    answerer.answer([](QWidget* dialog) { dialog->close(); });
    EXPECT_EQ(box.MessageBox("Close me too", "", 0x04), mrCancel);

    answerer.answer([](QWidget* dialog) { dialog->close(); });
    EXPECT_EQ(box.ShowMessage("Closed, yet answered OK"), mrOk);
}

struct ShowAgainCase
{
    bool showAgainBefore;
    bool tick;               // click the check box before pressing a button
    const char* press;
    // The opposite of showAgainBefore, since the caption asks not to show the message again.
    bool checkedWhenShown;
    bool showAgainAfter;
};

TEST(qvMessageBoxDlg, ShowAgainBoxFollowsShowAgain)
{
    // ShowAgain ends as the opposite of the final tick, whichever button is pressed. In the last
    // row it starts false, so the box comes up ticked; the click unticks it and ShowAgain becomes
    // true.
    const ShowAgainCase cases[] = {
        {true, false, "&Yes", false, true},
        {true, true, "&No", false, false},
        {false, false, "&Yes", true, false},
        {false, true, "&Yes", true, true},
    };
    for (const ShowAgainCase& c : cases) {
        TqvMessageBoxDlg box;
        box.ShowAgainBox = true;
        box.ShowAgain = c.showAgainBefore;
        ModalAnswerer answerer;
        BoxView view;
        answerer.answer([&](QWidget* dialog) {
            view = read(dialog);
            auto* check = dialog->findChild<QCheckBox*>("ShowAgainBox");
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->text(), "Don't show again");
            if (c.tick)
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
            buttonWithText(dialog, c.press)->click();
        });
        box.MessageDlg("Silence me?", mtWarning, mbYes | mbNo, 0);
        EXPECT_TRUE(view.checkBoxVisible);
        EXPECT_EQ(view.checked, c.checkedWhenShown);
        EXPECT_EQ(box.ShowAgain, c.showAgainAfter);
    }
}

TEST(qvMessageBoxDlg, NoCheckBoxUnlessAskedAndNoneWithoutButtons)
{
    TqvMessageBoxDlg box;
    ModalAnswerer answerer;
    BoxView plain;
    readAndPress(answerer, plain, "OK");
    box.ShowMessage("Plain");
    // The check box is not created at all, as opposed to the hidden one of the second half.
    EXPECT_FALSE(plain.hasCheckBox);

    // No buttons at all: no strip, so the check box is not shown, though the
    // window still makes room for it.
    box.ShowAgainBox = true;
    // The property and the argument below are both empty, so neither can supply a button.
    box.Buttons = {};
    BoxView bare;
    answerer.answer([&bare](QWidget* dialog) {
        bare = read(dialog);
        // With no button to press, closing the window is the only way to end the call.
        dialog->close();
    });
    EXPECT_EQ(box.MessageDlg("Bare", mtCustom, {}, 0), mrCancel);
    EXPECT_TRUE(bare.buttons.isEmpty());
    EXPECT_TRUE(bare.hasCheckBox);
    EXPECT_FALSE(bare.checkBoxVisible);
    // A separate label with the box's own font measures the text, so the expected height follows
    // the fonts of the machine. A width of 1000 keeps this one word from wrapping.
    TqvMessageLabel label;
    label.setFont(box.MessageFont);
    label.setText("Bare");
    // The hidden check box still adds its height, less 3, to the window.
    EXPECT_EQ(bare.frame.height(),
              label.measure(1000).height() + 10 + 20 + QCheckBox("Don't show again").sizeHint().height() - 3);
}

// Buttons are 75 wide, 80 apart, centred in the content; the window is at
// least wide enough for all of them; fixed sizes override.
TEST(qvMessageBoxDlg, SizesAndButtonPlacement)
{
    TqvMessageBoxDlg box;
    ModalAnswerer answerer;
    BoxView view;
    readAndPress(answerer, view, "OK");
    box.MessageDlg("Hi", mtCustom, mbYes | mbNo | mbOK, 0);
    // "Hi" is far narrower than three buttons, so they set the width: 3 * 80 + 10 = 250, and 270
    // for the window.
    const int contentWidth = 3 * 80 + 10;
    EXPECT_EQ(view.frame.width(), contentWidth + 20);
    ASSERT_EQ(view.buttonRects.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.buttonRects[i].width(), 75);
        // The row of 240 is centred in 250, so the buttons start at 10 + 5 = 15, then at 95 and
        // 175.
        EXPECT_EQ(view.buttonRects[i].left(), 10 + (contentWidth - 240) / 2 + 80 * i);
    }
    // QRect::bottom() is one less than the real edge, hence the + 1. The sum puts the lower edge
    // of the buttons 15 pixels above the bottom of the client area.
    EXPECT_EQ(view.buttonRects[0].bottom() + 1, view.frame.height() - 10 - 40 + 10 + 25);

    box.BoxWidth = 400;
    box.BoxHeight = 200;
    readAndPress(answerer, view, "OK");
    box.MessageDlg("Hi", mtCustom, mbOK, 0);
    // The fixed sizes are not the window's own: 400 by 200 gives a client area 4 wider and 20
    // higher.
    EXPECT_EQ(view.frame.size(), QSize(404, 220));
}

TEST(qvMessageBoxDlg, LongLinesWrapWithinTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString words = QString("A very long line of words that goes on and on. ").repeated(60);
    const QString unbroken = QString("x").repeated(2000);
    // The first text can wrap at its spaces; the second has none and must be broken inside the
    // word.
    for (const QString& text : {words, unbroken}) {
        TqvMessageBoxDlg box;
        ModalAnswerer answerer;
        BoxView view;
        readAndPress(answerer, view, "OK");
        box.MessageDlg(text, mtWarning, mbOK, 0);
        // Uses the outer rectangle, because the title bar and borders must fit on the screen as
        // well.
        EXPECT_TRUE(screen.contains(view.outer)) << view.outer.x() << "," << view.outer.y() << " "
                                                 << view.outer.width() << "x" << view.outer.height();
        EXPECT_GT(view.lines, 1);
        EXPECT_LE(view.textLeft + view.textWidth, view.labelWidth);
        // Wrapping affects only the drawing; the label still returns the text without added line
        // breaks.
        EXPECT_EQ(view.text, text);
    }
}

// More lines than the screen holds: they scroll and the buttons stay on screen.
TEST(qvMessageBoxDlg, ManyLinesScrollWithinTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QString("Line %1 of the compiler output").arg(i);
    TqvMessageBoxDlg box;
    // The check box takes room too, so the text must give way to it as well as to the button.
    box.ShowAgainBox = true;
    ModalAnswerer answerer;
    BoxView view;
    bool scrolls = false;
    QRect okButton;
    answerer.answer([&](QWidget* dialog) {
        view = read(dialog);
        scrolls = dialog->findChild<QScrollArea*>("MessageScroll") != nullptr;
        QPushButton* ok = buttonWithText(dialog, "OK");
        // Taken while the box is open, in the coordinates of the client area against which it is
        // checked below.
        okButton = QRect(ok->mapTo(dialog, QPoint(0, 0)), ok->size());
        ok->click();
    });
    EXPECT_EQ(box.MessageDlg(lines.join("\r\n"), mtError, mbOK, 0), mrOk);
    EXPECT_TRUE(scrolls);
    // Every line is counted, including those scrolled out of view, and none of these short ones
    // wraps.
    EXPECT_EQ(view.lines, 300);
    EXPECT_TRUE(screen.contains(view.outer));
    EXPECT_TRUE(QRect(QPoint(0, 0), view.frame.size()).contains(okButton));
}

TEST(qvMessageBoxDlg, ShortTextKeepsItsLineBreaks)
{
    TqvMessageBoxDlg box;
    ModalAnswerer answerer;
    BoxView view;
    readAndPress(answerer, view, "OK");
    box.MessageDlg("First line\r\nSecond line\r\n\r\nFourth", mtInformation, mbOK, 0);
    // Each "\r\n" is one break, and the blank third line counts as a line.
    EXPECT_EQ(view.lines, 4);
}

struct PlaceCase
{
    TqvBoxPosition position;
    TqvBoxRelatePos relatePos;
    // Given only in the bpCustom rows; the other rows leave both at 0.
    int boxLeft, boxTop;
    const char* expected;     // "centre", "bottomright", "topleft"
};

TEST(qvMessageBoxDlg, PlacementInsideTheReferenceAreaAndOnTheDesktop)
{
    // The whole screen, not its available part. The work area row is compared with the same top
    // left corner, so it needs a screen with nothing reserved along its top or left edge.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const PlaceCase cases[] = {
        {bpCenter, brScreen, 0, 0, "centre"},
        {bpBottomRight, brScreen, 0, 0, "bottomright"},
        {bpCustom, brScreen, 100000, 100000, "bottomright"},   // pushed back onto the desktop
        {bpCustom, brScreen, -500, -500, "topleft"},
        {bpTopLeft, brScreenWorkArea, 0, 0, "topleft"},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.expected);
        TqvMessageBoxDlg box;
        box.Position = c.position;
        box.RelatePos = c.relatePos;
        box.BoxLeft = c.boxLeft;
        box.BoxTop = c.boxTop;
        ModalAnswerer answerer;
        BoxView view;
        readAndPress(answerer, view, "OK");
        box.ShowMessage("Where am I?");
        // Placement counts the window's frame, so the outer size is used, not that of the client
        // area.
        const QSize size = view.outer.size();
        const QString expected = c.expected;
        if (expected == "centre")
            EXPECT_EQ(view.outer.topLeft(), QPoint(screen.left() + (screen.width() - size.width()) / 2,
                                                   screen.top() + (screen.height() - size.height()) / 2));
        else if (expected == "bottomright")
            EXPECT_EQ(view.outer.bottomRight(), screen.bottomRight());
        else
            EXPECT_EQ(view.outer.topLeft(), screen.topLeft());
    }
}

struct TextCase
{
    int call;   // 0 ShowMessage, 1 MessageDlg, 2 ShowMessageFmt, 3 ShowMessageFmt without arguments
    const char* expected;
};

// Only ShowMessageFmt expands directives, and the arguments it inserts are
// taken as they are.
TEST(qvMessageBoxDlg, PercentSignsAndFormattedMessages)
{
    // Holds a bare percent sign as well as a directive, so formatting where none belongs would
    // change the text.
    const QString text = "50% of '%s' done";
    const TextCase cases[] = {
        {0, "50% of '%s' done"},
        {1, "50% of '%s' done"},
        {2, "50% of '%d%%' done"},
        {3, "50% of '%s' done"},
    };
    for (const TextCase& c : cases) {
        TqvMessageBoxDlg box;
        ModalAnswerer answerer;
        BoxView view;
        readAndPress(answerer, view, "OK");
        int result = 0;
        switch (c.call) {
        case 0: result = box.ShowMessage(text); break;
        case 1: result = box.MessageDlg(text, mtInformation, mbOK, 0); break;
        // The argument looks like a directive itself: "%s" becomes "%d%%" and is not expanded a
        // second time, and the bare percent sign after 50 stays.
        case 2: result = box.ShowMessageFmt(text, {"%d%%"}); break;
        // With no arguments even ShowMessageFmt leaves "%s" as it is.
        default: result = box.ShowMessageFmt(text, {}); break;
        }
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(view.text, c.expected) << c.call;
    }
}

TEST(qvMessageBoxDlg, CaptionsTitlesAndHints)
{
    QGuiApplication::setApplicationDisplayName("Vexlon Test Title");
    TqvMessageBoxDlg box;
    ModalAnswerer answerer;
    BoxView view;
    readAndPress(answerer, view, "OK");
    box.ShowMessage("No caption");
    // With no caption, no CaptionTitle and no application title set, the window takes the display
    // name.
    EXPECT_EQ(view.title, "Vexlon Test Title");

    box.CaptionTitle = "Box title";
    // Titles go to the shown buttons by position. There are two for three buttons, so the third
    // keeps "Cancel".
    box.ButtonTitles = QStringList{"Sure", "Never"};
    box.ShowHints = true;
    // The first hint belongs to the message label and the next to the first button, which leaves
    // the second button without one.
    box.Hints = QStringList{"label hint", "first button hint"};
    answerer.answer([&view](QWidget* dialog) {
        view = read(dialog);
        EXPECT_EQ(dialog->findChild<TqvMessageLabel*>("MessageLabel")->toolTip(), "label hint");
        EXPECT_EQ(buttonWithText(dialog, "Sure")->toolTip(), "first button hint");
        EXPECT_EQ(buttonWithText(dialog, "Never")->toolTip(), "");
        buttonWithText(dialog, "Never")->click();
    });
    // A title changes only the caption: "Never" stands in the place of No and still returns mrNo.
    EXPECT_EQ(box.MessageDlg("Titles", mtConfirmation, mbYes | mbNo | mbCancel, 0), mrNo);
    EXPECT_EQ(view.title, "Box title");
    EXPECT_EQ(view.buttons, (QStringList{"Sure", "Never", "Cancel"}));
    // The display name belongs to the whole application, so it is emptied again for the tests that
    // follow.
    QGuiApplication::setApplicationDisplayName(QString());
}

// The program entry names the program; windows without a caption of their
// own carry that title, not the display name (kept empty by the program).
TEST(qvMessageBoxDlg, ProgramTitleCaptionsWindowsThatNameNone)
{
    Dialogs::SetApplicationTitle("Vexlon 2018");
    TqvMessageBoxDlg box;
    ModalAnswerer answerer;
    BoxView view;
    readAndPress(answerer, view, "OK");
    box.ShowMessage("No caption");
    EXPECT_EQ(view.title, "Vexlon 2018");

    TGKCustomAboutDialog about;
    QString aboutCaption;
    answerer.answer([&aboutCaption](QWidget* dialog) {
        aboutCaption = dialog->windowTitle();
        ModalAnswerer::findButton(dialog, "OK")->click();
    });
    EXPECT_TRUE(about.Execute());
    // The about box builds its caption from the same title, with "About" in front.
    EXPECT_EQ(aboutCaption, "About Vexlon 2018");

    answerer.clickButton("OK");
    // The custom kind has no caption of its own, so this box shows the program's title too.
    Dialogs::MessageDlg("Custom kind", mtCustom, mbOK);
    EXPECT_EQ(answerer.lastTitle(), "Vexlon 2018");
    Dialogs::SetApplicationTitle(QString());
    // Once the title is cleared, ApplicationTitle() gives the display name again.
    EXPECT_EQ(Dialogs::ApplicationTitle(), QGuiApplication::applicationDisplayName());
}
}

namespace {
// Formatted-text mode: the message as HTML in a fixed scrolling view; the
// buttons then take the hints from the first one.
TEST(qvMessageBoxDlg, FormattedTextMode)
{
    TqvMessageBoxDlg box;
    box.HTMLViewer = true;
    box.ShowHints = true;
    box.Hints = QStringList{"first hint"};
    ModalAnswerer answerer;
    QString plain, tip;
    QSize viewSize, windowSize;
    // Starts true so that the EXPECT_FALSE below fails if the answer never ran.
    bool hasLabel = true;
    answerer.answer([&](QWidget* dialog) {
        auto* view = dialog->findChild<QTextBrowser*>("MessageView");
        ASSERT_NE(view, nullptr);
        plain = view->toPlainText();
        viewSize = view->size();
        windowSize = dialog->size();
        hasLabel = dialog->findChild<TqvMessageLabel*>("MessageLabel") != nullptr;
        tip = buttonWithText(dialog, "OK")->toolTip();
        buttonWithText(dialog, "OK")->click();
    });
    // In this mode the text is not formatted: the argument is dropped and both the percent sign
    // and "%s" reach the view, while the tags are rendered.
    EXPECT_EQ(box.ShowMessageFmt("<b>Bold</b> 100% %s", {"ignored"}), mrOk);
    EXPECT_EQ(plain, "Bold 100% %s");
    EXPECT_FALSE(hasLabel);
    EXPECT_EQ(viewSize, QSize(450, 150));
    // The fixed view fixes the window as well: 476 by 219, however short the message is.
    EXPECT_EQ(windowSize, QSize(456 + 20, 159 + 40 + 20));
    EXPECT_EQ(tip, "first hint");
}
}
