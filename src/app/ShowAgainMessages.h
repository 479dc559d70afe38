#pragma once

// The main window's numbered hints and warnings that the user can silence for
// the rest of the run, and its about box.

#include "app/MainFormFeature.h"
#include "platform/MessageDlgTypes.h"

#include <QString>
#include <QVariantList>

class QAction;
class QMenu;
class QWidget;
class TGKCustomAboutDialog;
class TqvMessageBoxDlg;

class ShowAgainMessages : public virtual MainFormFeature
{
public:
    ShowAgainMessages();
    ~ShowAgainMessages() override;

    // Start-up: the shared message box, owned by the window, with its
    // "Don't show again" check box and 5 pixels between icon and text; every
    // message switched on; the about box, and its item "&About..."
    // (HelpAboutItem) at the end of the help menu when there is one.
    void setupShowAgainMessages(QWidget* owner, QMenu* helpMenu = nullptr);

    // Shows AMessage with the icon of AType unless the user silenced AId
    // (1 to 49); ticking "Don't show again" silences AId for the rest of the
    // run. A number outside 1 to 49 cannot be silenced: its message is shown.
    void ShowAgainMessage(int AId, TMsgDlgType AType, const QString& AMessage);
    // The message AId of the catalogue (ShowAgainCatalogue) with its %s
    // filled from Args, through ShowAgainMessage.
    void ShowNumberedMessage(int AId, const QVariantList& Args = {}, int Variant = 0);
    // For messages that ask (26, 42) or that their raiser shows itself (9,
    // 27): mrNone without showing anything when AId is silenced; otherwise the
    // box's result, and the box's show-again state goes into the switch
    // whatever the answer.
    // The reminder that a typed value is an expression (10, 11, 19, 34 to
    // 36, 38, 39, 43 to 45 name their value); nothing for an empty Text.
    void ShowExpressionHint(const QString& Text, int AId);
    int ShowAgainMessageDlg(int AId, TMsgDlgType AType, const QString& AMessage, TMsgDlgButtons AButtons);

    // "&About...": the about box.
    void HelpAbout();
    TGKCustomAboutDialog* GKCustomAboutDialog1 = nullptr;
    QAction* HelpAboutItem = nullptr;

    // Every switch on: the state at every start, never stored.
    static void ResetShowAgainFlags();
    static bool IsShowAgainId(int AId);
    // The shared box; made on first use when start-up has not made it.
    static TqvMessageBoxDlg* SharedMessageBox();

private:
    static TqvMessageBoxDlg* createMessageBox(QObject* owner);
};
