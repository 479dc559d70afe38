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
};
