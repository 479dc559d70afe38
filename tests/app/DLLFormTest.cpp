/*
 * Checks the modal message form through ShowDLLForm and through TDLLForm directly: button captions
 * and results, height, count-down and keys. Both calls block until the dialog closes, so a test
 * first hands ModalAnswerer a callback, which then inspects the open dialog and ends it. What the
 * callback copies out is compared after the blocking call returns, together with the modal result.
 */
#include "app/DLLForm.h"
#include "platform/MessageDlgTypes.h"
#include "support/ModalAnswerer.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Holds plain copies of the dialog's state, so expectations can run after the modal call has
// returned without touching the form.
struct Shown
{
    QStringList buttons;      // visible buttons, left to right
    QString defaultButton;
    QSize clientSize;
    // Both flags start as true so that the EXPECT_FALSE checks fail if the callback never filled
    // the struct.
    bool panelVisible = true;
    bool progressVisible = true;
    QString text;
};

Shown read(QWidget* dialog)
{
    Shown shown;
    auto* form = qobject_cast<TDLLForm*>(dialog);
    EXPECT_NE(form, nullptr);
    // EXPECT_NE only records the failure and carries on, so this return is what prevents a null
    // dereference below.
    if (!form)
        return shown;
    QList<QPushButton*> buttons = form->ButtonPanel->findChildren<QPushButton*>();
    // findChildren gives no on-screen order, so sorting by x is what makes the list read left to
    // right.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    for (QPushButton* button : buttons) {
        shown.buttons << button->text();
        if (button->isDefault())
            shown.defaultButton = button->text();
    }
    shown.clientSize = form->size();
    shown.panelVisible = form->Panel1->isVisible();
    shown.progressVisible = form->RzProgressBar1->isVisible();
    shown.text = form->Label1->text();
    return shown;
}

struct CaptionCase
{
    const char* captions;
    QStringList buttons;
    int pressIndex;
    int result;
};

TEST(DLLForm, ButtonCaptionsFromTheCommaText)
{
    // Two or three captions are used, with outer spaces trimmed and a quoted comma kept inside its
    // caption. One, none or four fall back to the standard three buttons. The result follows
    // position, not wording: "Stop" stands third and gives mrCancel.
    const CaptionCase cases[] = {
        {"Yes,No", {"Yes", "No"}, 0, mrYes},
        {"Yes,No", {"Yes", "No"}, 1, mrNo},
        {"Keep, Replace ,Stop", {"Keep", "Replace", "Stop"}, 2, mrCancel},
        {"\"Save, then close\",Discard", {"Save, then close", "Discard"}, 1, mrNo},
        {"Only", {"&Yes", "&No", "Cancel"}, 0, mrYes},
        {"", {"&Yes", "&No", "Cancel"}, 2, mrCancel},
        {"a,b,c,d", {"&Yes", "&No", "Cancel"}, 1, mrNo},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.captions);
        ModalAnswerer answerer;
        Shown shown;
        answerer.answer([&](QWidget* dialog) {
            // The state is read before the click, because the click ends the dialog.
            shown = read(dialog);
            ModalAnswerer::findButton(dialog, c.buttons[c.pressIndex])->click();
        });
        EXPECT_EQ(ShowDLLForm("Warning - Theme Settings", "Apply the theme?", c.captions), c.result);
        EXPECT_EQ(shown.buttons, c.buttons);
        EXPECT_EQ(shown.defaultButton, c.buttons[0]);
        EXPECT_FALSE(shown.panelVisible);
        EXPECT_FALSE(shown.progressVisible);
        EXPECT_EQ(shown.text, "Apply the theme?");
    }
}

TEST(DLLForm, HeightFollowsTheWrappedText)
{
    ModalAnswerer answerer;
    Shown empty, longText;
    answerer.answer([&](QWidget* dialog) {
        empty = read(dialog);
        ModalAnswerer::findButton(dialog, "Yes")->click();
    });
    ShowDLLForm("Empty", "", "Yes,No");
    // Even without text the height is 90, more than the 36 + 40 = 76 added around the measured
    // text below.
    EXPECT_EQ(empty.clientSize, QSize(494, 50 + 40));

    const QString text = QString("Theme settings will be replaced by the values of the new theme. ").repeated(12);
    answerer.answer([&](QWidget* dialog) {
        longText = read(dialog);
        auto* label = dialog->findChild<QLabel*>("Label1");
        // Measures the text wrapped at 494 - 32 = 462 pixels; the 100000 height merely leaves room
        // for all lines.
        const int height = QFontMetrics(label->font())
                               .boundingRect(QRect(0, 0, 494 - 32, 100000), Qt::TextWordWrap, text)
                               .height();
        EXPECT_EQ(longText.clientSize.height(), height + 36 + 40);
        // Makes sure the sample really wraps over several lines; otherwise the height check would
        // prove little.
        EXPECT_GT(height, 3 * QFontMetrics(label->font()).height());
        ModalAnswerer::findButton(dialog, "No")->click();
    });
    EXPECT_EQ(ShowDLLForm("Long", text, "Yes,No"), mrNo);
    EXPECT_EQ(longText.clientSize.width(), 494);
}

// The count-down rewrites the caption each second and closes with OK at 0;
// the test drives the ticks itself.
TEST(DLLForm, CountDownClosesWithOk)
{
    TDLLForm form;
    form.setWindowTitle("Closing soon");
    form.Period = 3;
    QStringList captions;
    bool timerRan = false;
    ModalAnswerer answerer;
    answerer.answer([&](QWidget* dialog) {
        auto* shownForm = qobject_cast<TDLLForm*>(dialog);
        ASSERT_NE(shownForm, nullptr);
        timerRan = shownForm->Timer1->isActive() && shownForm->Timer1->interval() == 1000;
        captions << dialog->windowTitle();
        // With Period 3 the caption already reads 3s on showing, and three ticks take it to 2s, 1s
        // and 0s. Visibility is checked before each tick, so only the third may close the form.
        for (int tick = 0; tick < 3; ++tick) {
            EXPECT_TRUE(dialog->isVisible());
            shownForm->Timer1Timer();
            captions << dialog->windowTitle();
        }
    });
    EXPECT_EQ(form.exec(), mrOk);
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.OriginalCaption, "Closing soon");
    EXPECT_EQ(captions, (QStringList{"Closing soon (Closing in 3s)", "Closing soon (Closing in 2s)",
                                     "Closing soon (Closing in 1s)", "Closing soon (Closing in 0s)"}));
}

TEST(DLLForm, NoCountDownWithoutPeriodAndClosingStopsTheTimer)
{
    TDLLForm form;
    form.setWindowTitle("Plain");
    // Starts as true so that only a callback that really ran can turn it false.
    bool timerRan = true;
    ModalAnswerer answerer;
    answerer.answer([&](QWidget* dialog) {
        timerRan = qobject_cast<TDLLForm*>(dialog)->Timer1->isActive();
        EXPECT_EQ(dialog->windowTitle(), "Plain");
        dialog->close();
    });
    EXPECT_EQ(form.exec(), mrCancel);
    EXPECT_FALSE(timerRan);

    // Reuses the same form, now with a period, to check that a button press also leaves the timer
    // stopped.
    form.Period = 5;
    answerer.answer([](QWidget* dialog) { ModalAnswerer::findButton(dialog, "No")->click(); });
    EXPECT_EQ(form.exec(), mrNo);
    EXPECT_FALSE(form.Timer1->isActive());
}

// Escape is the Cancel button's key; the close box answers Cancel.
TEST(DLLForm, EscapeAndCloseBox)
{
    ModalAnswerer answerer;
    answerer.answer([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(ShowDLLForm("Three", "Escape me", "Yes,No,Cancel"), mrCancel);

    // Without a Cancel button Escape must leave the dialog open, yet closing it still returns
    // mrCancel.
    answerer.answer([](QWidget* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        dialog->close();
    });
    EXPECT_EQ(ShowDLLForm("Two", "Escape does nothing here", "Yes,No"), mrCancel);

    answerer.answer([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    EXPECT_EQ(ShowDLLForm("Enter", "Enter takes the default", "Yes,No"), mrYes);
}
}
