/*
 * Opens modal message dialogs and checks what they show and which result they return. A dialog
 * call does not return until the box is answered, so a ModalAnswerer is armed before each call and
 * reads the box or closes it from inside. What it read is kept in plain values and compared after
 * the call has returned.
 */
#include "platform/Dialogs.h"
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// What a standard dialog showed, read while it is open.
struct Shown
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QStringList buttons;
    QString defaultButton;
    QPoint centre;
};

// Copies what the box shows into plain values, which can still be checked after the dialog has
// closed. A widget that is no QMessageBox counts as a test failure and gives the default values,
// so null is not dereferenced.
Shown inspect(QWidget* dialog)
{
    Shown shown;
    auto* box = qobject_cast<QMessageBox*>(dialog);
    EXPECT_NE(box, nullptr);
    if (!box)
        return shown;
    shown.icon = box->icon();
    shown.centre = box->frameGeometry().center();
    shown.title = box->windowTitle();
    for (QAbstractButton* button : box->buttons())
        shown.buttons << button->text().remove(QLatin1Char('&'));
    // The order of the buttons depends on the platform's style, so they are sorted by text, and
    // the tables list them that way: Cancel, No, Yes.
    shown.buttons.sort();
    // Without a default button the text stays empty.
    if (box->defaultButton())
        shown.defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
    return shown;
}

struct DialogCase
{
    TMsgDlgType kind;
    TMsgDlgButtons buttons;
    QMessageBox::Icon icon;
    const char* title;
    QStringList shownButtons;
    const char* defaultButton;
    const char* press;
    int result;
};

TEST(Dialogs, KindsButtonsAndResults)
{
    // The case without any buttons still expects an OK button, which is also the default one.
    const DialogCase cases[] = {
        {mtError, mbOK, QMessageBox::Critical, "Error", {"OK"}, "OK", "OK", mrOk},
        {mtWarning, mbOK | mbCancel, QMessageBox::Warning, "Warning", {"Cancel", "OK"}, "OK", "Cancel", mrCancel},
        {mtInformation, {}, QMessageBox::Information, "Information", {"OK"}, "OK", "OK", mrOk},
        {mtConfirmation, mbYes | mbNo, QMessageBox::Question, "Confirmation", {"No", "Yes"}, "Yes", "No", mrNo},
        {mtConfirmation, mbYes | mbNo | mbCancel, QMessageBox::Question, "Confirmation", {"Cancel", "No", "Yes"},
         "Yes", "Yes", mrYes},
        {mtError, mbRetry | mbCancel, QMessageBox::Critical, "Error", {"Cancel", "Retry"}, "Retry", "Retry", mrRetry},
        {mtWarning, mbAbort | mbRetry | mbIgnore, QMessageBox::Warning, "Warning", {"Abort", "Ignore", "Retry"},
         "Retry", "Ignore", mrIgnore},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.title);
        ModalAnswerer answerer;
        Shown shown;
        answerer.answer([&](QWidget* dialog) {
            // The box is read before the click, because the click closes it.
            shown = inspect(dialog);
            ModalAnswerer::findButton(dialog, c.press)->click();
        });
        EXPECT_EQ(Dialogs::MessageDlg("Some text", c.kind, c.buttons), c.result);
        EXPECT_EQ(answerer.lastText(), "Some text");
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.buttons, c.shownButtons);
        EXPECT_EQ(shown.defaultButton, c.defaultButton);
        // The sum of the sideways and vertical offsets may be at most 4 pixels: 2 and 2 pass, 3
        // and 2 fail.
        const QPoint offCentre = shown.centre - QGuiApplication::primaryScreen()->availableGeometry().center();
        EXPECT_LE(offCentre.manhattanLength(), 4);
    }
}

struct CloseCase
{
    TMsgDlgButtons buttons;
    int result;
};

// Escape and the close box both answer with the dialog's cancelling button.
TEST(Dialogs, EscapeAndCloseBoxAnswerTheCancellingButton)
{
    // Without a Cancel button the answer falls to No, and a lone OK answers for itself.
    const CloseCase cases[] = {
        {mbOK, mrOk},
        {mbOK | mbCancel, mrCancel},
        {mbYes | mbNo, mrNo},
        {mbYes | mbNo | mbCancel, mrCancel},
    };
    for (const CloseCase& c : cases) {
        for (bool byEscape : {true, false}) {
            SCOPED_TRACE(testing::Message() << int(c.buttons) << (byEscape ? " escape" : " close box"));
            ModalAnswerer answerer;
            answerer.answer([byEscape](QWidget* dialog) {
                if (byEscape)
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    dialog->close();
            });
            EXPECT_EQ(Dialogs::MessageDlg("Close me", mtConfirmation, c.buttons), c.result);
        }
    }
}

TEST(Dialogs, ConfirmationHelpersReportTheAnswer)
{
    // One answerer serves the whole test, so each clickButton has to come right before the call it
    // answers.
    ModalAnswerer answerer;
    answerer.clickButton("OK");
    EXPECT_TRUE(Dialogs::ConfirmOkCancel("Remove?"));
    answerer.clickButton("Cancel");
    EXPECT_FALSE(Dialogs::ConfirmOkCancel("Remove?"));
    answerer.clickButton("Yes");
    EXPECT_TRUE(Dialogs::ConfirmYesNo("Save?"));
    answerer.clickButton("No");
    EXPECT_FALSE(Dialogs::ConfirmYesNo("Save?"));
    answerer.clickButton("Cancel");
    EXPECT_EQ(Dialogs::AskYesNoCancel("Save the current project?"), mrCancel);
    EXPECT_EQ(answerer.lastText(), "Save the current project?");
}
}
