// The web colour picker: palettes, colour texts and names, where it opens,
// and what OK, Cancel and typing give back; and its eyedropper, which reads
// real screen pixels: those tests run in their own ctest entry under
// xvfb-run with the xcb platform (on other displays the eyedropper is off).

#include "platform/SettingsStore.h"
#include "settings/WebColorForm.h"
#include "settings/WebColorSwatches.h"
#include "settings/WebColordlg.h"
#include "support/ModalAnswerer.h"
#include "support/RealXInput.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Gives null when the window is not the picker. EXPECT_NE is used because ASSERT_NE cannot stand
// in a function that returns a value.
TWebColorForm* PickerOf(QWidget* shown)
{
    auto* form = dynamic_cast<TWebColorForm*>(shown);
    EXPECT_NE(form, nullptr);
    return form;
}

// A plain window of one known colour, away from where the picker opens,
// and a picker anchored at the top left.
class WebColorEyedropper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RealXInput::requireXcb("reads screen pixels"));
        // A skip raised inside a called function leaves only that function, so SetUp has to look
        // for it and return by itself.
        if (IsSkipped())
            return;
        // Without a frame the window is one flat colour right up to its edges, and no title bar
        // takes part in what is read.
        target.setWindowFlag(Qt::FramelessWindowHint);
        target.setAutoFillBackground(true);
        QPalette colours = target.palette();
        // This is the "#3a7bd5" that the eyedropper test waits for.
        colours.setColor(QPalette::Window, QColor(0x3a, 0x7b, 0xd5));
        target.setPalette(colours);
        // Covers x 500 to 659 and y 350 to 469, well clear of a picker opened at 20,20.
        target.setGeometry(500, 350, 160, 120);
        target.show();
        // The eyedropper reads the real screen, so the window has to be there before any test
        // points at it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
        picker.ScreenLeft = 20;
        picker.ScreenTop = 20;
    }
    QPoint targetMiddle() const { return target.mapToGlobal(target.rect().center()); }

    QWidget target;
    TWebColordlg picker;
    ModalAnswerer answerer{10000};
};

} // namespace

TEST(WebColorPicker, ColourTextsReadOnlyAHashAndSixHexDigits)
{
    const struct
    {
        const char* Text;
        bool Colour;
        QRgb Rgb;
    } cases[] = {
        {"#ff0000", true, qRgb(255, 0, 0)}, {"#000000", true, qRgb(0, 0, 0)}, {"#A1B2C3", true, qRgb(0xa1, 0xb2, 0xc3)},
        {"#abc", false, 0},                 {"abcdef", false, 0},             {"#12345g", false, 0},
        {"", false, 0},                     {"#1234567", false, 0},           {" #123456", false, 0},
    };
    // The colour is looked at only where reading succeeds, so the 0 in the failing rows has no
    // meaning. ColorText() writes lower case: "#A1B2C3" comes back as "#a1b2c3".
    for (const auto& c : cases) {
        QColor colour;
        EXPECT_EQ(TWebColorForm::ReadColorText(c.Text, colour), c.Colour) << c.Text;
        if (c.Colour) {
            EXPECT_EQ(colour.rgb(), c.Rgb) << c.Text;
            EXPECT_EQ(TWebColorForm::ColorText(colour), QString(c.Text).toLower()) << c.Text;
        }
    }
}

TEST(WebColorPicker, PalettesHoldTheirColoursAtTheirIndexesAndNamesComeFromTheTable)
{
    const QVector<QColor> safe = TWebColorForm::CreateColor(TWebColorForm::pSafe);
    ASSERT_EQ(safe.size(), TWebColorForm::SwatchCount);
    EXPECT_EQ(safe.at(0), QColor(0, 0, 0));
    // The index is 72 + 30 + 1 = 103. Each step is worth 51, so g = 2, r = 5 and b = 1 give 102,
    // 255 and 51. In the same way 215 is 5 in all three places, which is white.
    EXPECT_EQ(safe.at(36 * 2 + 6 * 5 + 1), QColor(255, 102, 51)) << "36g + 6r + b";
    EXPECT_EQ(safe.at(215), QColor(255, 255, 255));
    const QVector<QColor> named = TWebColorForm::CreateColor(TWebColorForm::pNamed);
    EXPECT_EQ(named.at(0), QColor(Qt::white));
    EXPECT_EQ(named.at(102), QColor(0x9f, 0xaf, 0xdf)) << "NavyBlue";
    EXPECT_EQ(named.at(139), QColor(0x9a, 0xcd, 0x32)) << "YellowGreen";
    EXPECT_EQ(named.at(140), QColor(Qt::black));
    const QVector<QColor> grey = TWebColorForm::CreateColor(TWebColorForm::pGray);
    // In the grey palette the index is the grey level itself.
    EXPECT_EQ(grey.at(128), QColor(128, 128, 128));
    EXPECT_EQ(grey.at(269), QColor(Qt::black));

    EXPECT_EQ(TWebColorForm::ColorName(QColor(255, 255, 255)), "White");
    EXPECT_EQ(TWebColorForm::ColorName(QColor(255, 0, 255)), "Magenta") << "the first of Magenta and Fuchsia";
    EXPECT_EQ(TWebColorForm::ColorName(QColor(0x9f, 0xaf, 0xdf)), "NavyBlue");
    EXPECT_EQ(TWebColorForm::ColorName(QColor(51, 102, 153)), "") << "a web-safe colour without a name";
    EXPECT_EQ(GetColorDialogWidth(), 207);
}

TEST(WebColorPicker, OpensInsideTheScreenAndAboveAnAnchorNearTheBottom)
{
    const QRect screen(0, 0, 800, 600);
    const QSize size(207, 180);
    // With a width of 207, a left edge of 700 would end at 907, so it moves to 800 - 207 = 593. A
    // left edge of -30 moves to 0. OffsetY plays a part only when the picker goes above its
    // anchor.
    const struct
    {
        int Left, Top, OffsetY;
        QPoint Expected;
    } cases[] = {
        {100, 100, 20, {100, 100}},
        {700, 100, 20, {593, 100}},    // pulled left
        {100, 500, 20, {100, 300}},    // above the anchor: 500 - (180 + 20)
        {700, 500, 20, {593, 300}},
        {-30, 100, 20, {0, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TWebColorForm::Placement(screen, size, c.Left, c.Top, c.OffsetY), c.Expected) << c.Left << "," << c.Top;
    // The limits come from the screen's own rectangle, not from 0 and its width. The right edge is
    // 1600, so left is 1600 - 207 = 1393, and top is 590 - (180 + 10) = 400.
    EXPECT_EQ(TWebColorForm::Placement(QRect(800, 0, 800, 600), size, 1500, 590, 10), QPoint(1393, 400))
        << "a second screen to the right";
}

TEST(WebColorPicker, OkGivesTheColourInLowerCaseAndCancelTheGivenText)
{
    TWebColordlg picker;
    ModalAnswerer answerer;
    // Execute() does not return until the dialog closes, so the steps are handed over beforehand
    // and run while it is open. Each Execute() needs its own answer() first.
    answerer.answer([](QWidget* shown) {
        TWebColorForm* form = PickerOf(shown);
        EXPECT_EQ(form->Edit1->text(), "#ff0000");
        EXPECT_EQ(form->Color(), QColor(Qt::red));
        QTest::keyClick(form, Qt::Key_Return);
    });
    // The text comes back in lower case even though the colour was not changed.
    EXPECT_EQ(picker.Execute("#FF0000"), "#ff0000");

    answerer.answer([](QWidget* shown) {
        EXPECT_EQ(PickerOf(shown)->Edit1->text(), "#000000") << "no colour opens on black";
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    // Cancel returns the text that was passed in, not the black shown in the box.
    EXPECT_EQ(picker.Execute(""), "");
    answerer.answer([](QWidget* shown) {
        EXPECT_EQ(PickerOf(shown)->Edit1->text(), "#000000");
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(picker.Execute("rebeccapurple"), "rebeccapurple");

    // Typing: no box per keystroke; OK waits for a colour.
    answerer.answer([](QWidget* shown) {
        TWebColorForm* form = PickerOf(shown);
        form->Edit1->setText("#12345g");
        EXPECT_TRUE(form->Label1->text().contains("is not a valid color")) << form->Label1->text().toStdString();
        // With an invalid text Return must leave the dialog open, which is why the same steps can
        // go on to enter a valid colour and press it again.
        QTest::keyClick(form, Qt::Key_Return);
        EXPECT_TRUE(form->isVisible()) << "OK refused";
        form->Edit1->setText("#ABCDEF");
        QTest::keyClick(form, Qt::Key_Return);
    });
    EXPECT_EQ(picker.Execute("#000000"), "#abcdef");
}

TEST(WebColorPicker, HoveringNamesTheColourAndAClickChoosesIt)
{
    TWebColordlg picker;
    ModalAnswerer answerer;
    answerer.answer([](QWidget* shown) {
        TWebColorForm* form = PickerOf(shown);
        // The palette is set explicitly because the picker can open on a remembered one, where
        // index 11 would be another colour.
        form->SetPalette(TWebColorForm::pNamed);
        QTest::mouseMove(form->Panel1, form->Panel1->SwatchCenter(11));
        EXPECT_EQ(form->Label1->text(), "Magenta");
        QTest::mouseMove(form->Panel1, form->Panel1->SwatchCenter(0));
        EXPECT_EQ(form->Label1->text(), "White");
        EXPECT_EQ(form->Edit1->text(), "#ffffff");
        // No Return follows: the click on the swatch chooses the colour and ends Execute() too.
        QTest::mouseClick(form->Panel1, Qt::LeftButton, {}, form->Panel1->SwatchCenter(5));
    });
    EXPECT_EQ(picker.Execute("#000000"), "#ff0000");
}

TEST(WebColorPicker, ThePaletteLastShownIsRememberedAtTheSettingsRoot)
{
    TWebColordlg picker;
    ModalAnswerer answerer;
    answerer.answer([](QWidget* shown) {
        TWebColorForm* form = PickerOf(shown);
        form->cxTabControl1->setCurrentIndex(TWebColorForm::pGray);
        EXPECT_EQ(form->Panel1->height(), 15 * TWebColorForm::Pitch + 1);
        // Leaving with Escape shows that the palette is kept even when no colour is chosen.
        QTest::keyClick(form, Qt::Key_Escape);
    });
    picker.Execute("#000000");
    EXPECT_EQ(SettingsStore().readInteger(QString(), "Palette"), 2);
    // Starts at a value no palette has, so the check at the end fails if the steps never run.
    int reopened = -1;
    answerer.answer([&reopened](QWidget* shown) {
        reopened = PickerOf(shown)->PaletteIndex();
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    picker.Execute("#000000");
    EXPECT_EQ(reopened, TWebColorForm::pGray);
}

TEST(WebColorPicker, TheEyedropperIsOffWhereTheDisplayCannotBeRead)
{
    if (QGuiApplication::platformName() == "xcb")
        GTEST_SKIP() << "this display can be read";
    // The form is only constructed, never shown, so the eyedropper must already be switched off by
    // then.
    TWebColorForm form;
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_FALSE(form.lbEyedropper->isEnabled());
    EXPECT_EQ(form.lbEyedropper->toolTip(), "Picking colours from the screen is not available on this display.");
}

TEST_F(WebColorEyedropper, TakesTheColourUnderTheCursorOutsideThePickerAndAClickThereChoosesIt)
{
    answerer.answer([this](QWidget* shown) {
        TWebColorForm* form = PickerOf(shown);
        ASSERT_TRUE(form->lbEyedropper->isEnabled());
        ASSERT_TRUE(form->Timer1->isActive());
        // The cursor goes over the picker first, so that the text box is known to be untouched
        // before the target is sampled.
        QCursor::setPos(form->frameGeometry().center());
        EXPECT_TRUE(QTest::qWaitFor([form] { return !form->Eyedropping(); }, 3000));
        EXPECT_EQ(form->Edit1->text(), "#000000") << "inside the picker nothing is sampled";

        QCursor::setPos(targetMiddle());
        // Sampling runs on a timer, so the test has to let events through until the colour arrives
        // instead of reading the box at once.
        EXPECT_TRUE(QTest::qWaitFor([form] { return form->Edit1->text() == "#3a7bd5"; }, 5000))
            << form->Edit1->text().toStdString();
        EXPECT_TRUE(form->Eyedropping());
        EXPECT_EQ(QWidget::mouseGrabber(), form) << "the eyedropper holds the mouse outside the picker";
        // The picker holds the mouse, so the release goes to it although the cursor is over the
        // target. The point is translated into the picker's coordinates and lies outside its area.
        QTest::mouseRelease(form, Qt::LeftButton, {}, form->mapFromGlobal(targetMiddle()));
    });
    EXPECT_EQ(picker.Execute("#000000"), "#3a7bd5");
    EXPECT_EQ(answerer.answered(), 1);
    // The grab must end with the dialog, or the picker would go on taking mouse input meant for
    // other windows.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(WebColorEyedropper, StopsForGoodOnceTheUserGoesToTheTextBox)
{
    answerer.answer([this](QWidget* shown) {
        TWebColorForm* form = PickerOf(shown);
        QCursor::setPos(form->mapToGlobal(form->Edit1->geometry().center()));
        // A click in the text box stops the timer, so moving over the target afterwards leaves
        // "#ff0000" in place.
        QTest::mouseClick(form->Edit1, Qt::LeftButton);
        EXPECT_FALSE(form->Timer1->isActive());
        EXPECT_FALSE(form->Eyedropping());
        QCursor::setPos(targetMiddle());
        EXPECT_EQ(form->Edit1->text(), "#ff0000");
        QTest::keyClick(form, Qt::Key_Escape);
    });
    EXPECT_EQ(picker.Execute("#ff0000"), "#ff0000");
}
