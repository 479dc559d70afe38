/*
 * Shows messages through one shared box and remembers, per number, whether the user wants to see
 * each again. The other Show methods end in ShowAgainMessageDlg, which checks the switch, prepares
 * the box, runs it and stores the new switch. Box and switches are global state;
 * setupShowAgainMessages creates the one and turns on the other, though the box is also made on
 * demand.
 */
#include "app/ShowAgainMessages.h"

#include "app/GKCustomAboutDialog.h"
#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/ShowAgainCatalogue.h"
#include "app/qvMessageBoxDlg.h"
#include "platform/FormatText.h"

#include <QAction>
#include <QList>
#include <QCoreApplication>
#include <QMenu>
#include <QWidget>

namespace {
const int MessageTextSpacing = 5;
const char* const CopyrightText = "Copyright (C) 2018 The Vexlon developers. All rights reserved.";
}

ShowAgainMessages::ShowAgainMessages() = default;

ShowAgainMessages::~ShowAgainMessages() = default;

void ShowAgainMessages::setupShowAgainMessages(QWidget* owner, QMenu* helpMenu)
{
    // Deleting the old box also nulls the global through its destroyed handler; with no box yet,
    // the delete does nothing.
    delete qvMessageBoxDlg;
    qvMessageBoxDlg = createMessageBox(owner);
    ResetShowAgainFlags();

    GKCustomAboutDialog1 = new TGKCustomAboutDialog(owner);
    GKCustomAboutDialog1->setObjectName(QStringLiteral("GKCustomAboutDialog1"));
    GKCustomAboutDialog1->Caption = QStringLiteral("About Vexlon");
    GKCustomAboutDialog1->AppName = QStringLiteral("Vexlon v") + TemplateVersion;
    GKCustomAboutDialog1->Copyright = QString::fromLatin1(CopyrightText);
    GKCustomAboutDialog1->Icon = ImageLists::logoImage();

    if (helpMenu) {
        HelpAboutItem = helpMenu->addAction(QStringLiteral("&About..."));
        HelpAboutItem->setObjectName(QStringLiteral("HelpAboutItem"));
        QObject::connect(HelpAboutItem, &QAction::triggered, GKCustomAboutDialog1, [this] { HelpAbout(); });
    }
}

TqvMessageBoxDlg* ShowAgainMessages::createMessageBox(QObject* owner)
{
    auto* box = new TqvMessageBoxDlg(owner);
    box->setObjectName(QStringLiteral("qvMessageBoxDlg"));
    box->ShowAgainBox = true;
    box->MessageAlignment.Spacing = MessageTextSpacing;
    // The global must not outlive the box when its owner goes.
    QObject::connect(box, &QObject::destroyed, [box] {
        // The comparison keeps the end of an older box from clearing a pointer that already refers
        // to its successor.
        if (qvMessageBoxDlg == box)
            qvMessageBoxDlg = nullptr;
    });
    return box;
}

TqvMessageBoxDlg* ShowAgainMessages::SharedMessageBox()
{
    // This box belongs to the application until set-up deletes it and makes one for the window.
    if (!qvMessageBoxDlg)
        qvMessageBoxDlg = createMessageBox(QCoreApplication::instance());
    return qvMessageBoxDlg;
}

void ShowAgainMessages::ResetShowAgainFlags()
{
    ShowAgainFlags.fill(true);
}

bool ShowAgainMessages::IsShowAgainId(int AId)
{
    return AId >= 1 && AId <= ShowAgainMessageCount;
}

void ShowAgainMessages::ShowAgainMessage(int AId, TMsgDlgType AType, const QString& AMessage)
{
    ShowAgainMessageDlg(AId, AType, AMessage, mbOK);
}

int ShowAgainMessages::ShowAgainMessageDlg(int AId, TMsgDlgType AType, const QString& AMessage,
                                           TMsgDlgButtons AButtons)
{
    const bool numbered = IsShowAgainId(AId);
    // The range test comes first because AId indexes the switches, and a number outside the range
    // must not reach them.
    if (numbered && !ShowAgainFlags[AId])
        return mrNone;
    TqvMessageBoxDlg* box = SharedMessageBox();
    // The box is shared, so a tick left over from the previous message would otherwise silence
    // this one too.
    box->ShowAgain = true;
    box->DlgType = AType;
    const bool withCheckBox = box->ShowAgainBox;
    box->ShowAgainBox = withCheckBox && numbered;
    const int result = box->MessageDlg(AMessage, AType, AButtons, 0);
    // Put back because an unnumbered message hides the check box, and later numbered ones would
    // then lack it.
    box->ShowAgainBox = withCheckBox;
    if (numbered)
        ShowAgainFlags[AId] = box->ShowAgain;
    return result;
}

void ShowAgainMessages::ShowNumberedMessage(int AId, const QVariantList& Args, int Variant)
{
    const TShowAgainText* text = ShowAgainCatalogue::Find(AId, Variant);
    if (!text)
        return;
    // Only kind and text come from the entry; the button is always OK and the answer is dropped,
    // so 26 and 42, which ask Yes or No, have to go through ShowAgainMessageDlg.
    ShowAgainMessage(AId, text->Kind, FormatText(text->Text, Args));
}

void ShowAgainMessages::ShowExpressionHint(const QString& Text, int AId)
{
    if (Text.isEmpty())
        return;
    // These are the numbers whose catalogue text is built by csExpression or jsExpression; a new
    // one there must be added here for its own label to show.
    static const QList<int> ExpressionHints = {10, 11, 19, 34, 35, 36, 38, 39, 43, 44, 45};
    if (ExpressionHints.contains(AId))
        ShowNumberedMessage(AId);
    else
        ShowAgainMessage(AId, mtInformation, ShowAgainCatalogue::ExpressionHintText(QString()));
}

void ShowAgainMessages::HelpAbout()
{
    if (GKCustomAboutDialog1)
        GKCustomAboutDialog1->Execute();
}
