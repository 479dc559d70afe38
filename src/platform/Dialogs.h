#pragma once

// The standard message dialogs: errors, warnings, information and questions
// all look and answer alike, centred on the screen, with the icon and caption
// of their kind. Silenceable advice goes through the program's own message box
// instead (TqvMessageBoxDlg).

#include "platform/MessageDlgTypes.h"

#include <QString>

class Dialogs
{
public:
    // Shows Text with the buttons asked for (OK alone when none) and returns
    // the modal result of the button pressed. Enter presses OK, else Yes, else
    // Retry; Escape and the close box answer Cancel, else No, else OK.
    static int MessageDlg(const QString& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons);

    static void ShowError(const QString& Text);
    static void ShowWarning(const QString& Text);
    static void ShowInformation(const QString& Text);

    // Confirmation with OK and Cancel: true for OK.
    static bool ConfirmOkCancel(const QString& Text);
    // Confirmation with Yes and No: true for Yes.
    static bool ConfirmYesNo(const QString& Text);
    // Confirmation with Yes, No and Cancel: mrYes, mrNo or mrCancel.
    static int AskYesNoCancel(const QString& Text);

    // The caption a dialog of the kind carries ("Warning", "Error", ...);
    // a custom message takes the application's title.
    static QString KindCaption(TMsgDlgType Kind);

    // The program's title, which windows that name no caption of their own
    // carry. The program entry sets it; until then (and after an empty one)
    // it is the application's display name. It is kept apart from the display
    // name, which the window system would append to every other caption.
    static void SetApplicationTitle(const QString& Title);
    static QString ApplicationTitle();
};
