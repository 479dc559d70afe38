/*
 * Shows modal message boxes and translates between the caller's button set and Qt's standard
 * buttons. One table drives both directions: it adds the requested buttons and supplies the result
 * for the one clicked. The Show, Confirm and Ask helpers are fixed choices of kind and buttons
 * passed to MessageDlg. The title comes from the kind of message, or from the application title
 * where the kind has none.
 */
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {
struct ButtonMapping
{
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    int result;
};

// Every button a caller may ask for, with the answer it gives.
const std::vector<ButtonMapping>& buttonMappings()
{
    static const std::vector<ButtonMapping> mappings = {
        {mbYes, QMessageBox::Yes, mrYes},           {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},              {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort},     {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},  {mbAll, QMessageBox::YesToAll, mrAll},
        {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
        {mbHelp, QMessageBox::Help, mrNone},        {mbClose, QMessageBox::Close, mrClose},
    };
    return mappings;
}

QMessageBox::Icon kindIcon(TMsgDlgType kind)
{
    switch (kind) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// The first of the candidates the caller asked for.
TMsgDlgBtn firstPresent(TMsgDlgButtons buttons, std::initializer_list<TMsgDlgBtn> candidates)
{
    // The order of the candidates is their precedence, not the order of the buttons in the set.
    // The 0 below means that none of them was asked for.
    for (TMsgDlgBtn candidate : candidates) {
        if (buttons.testFlag(candidate))
            return candidate;
    }
    return TMsgDlgBtn(0);
}

int resultOf(const QMessageBox& box, const std::vector<std::pair<QAbstractButton*, int>>& shown, int closeResult)
{
    // Buttons are compared by pointer, so the list must hold the very buttons added to this box.
    // If none matches, the close result is the answer.
    for (const auto& [button, result] : shown) {
        if (box.clickedButton() == button)
            return result;
    }
    return closeResult;
}
}

int Dialogs::MessageDlg(const QString& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons)
{
    // "All" and "Yes to all" would both be QMessageBox::YesToAll; "All" wins.
    if (Buttons.testFlag(mbAll))
        Buttons &= ~TMsgDlgButtons(mbYesToAll);
    // A box without buttons could give no answer, so an empty set becomes a single OK.
    if (!Buttons)
        Buttons = mbOK;

    QMessageBox box(kindIcon(Kind), KindCaption(Kind), Text);
    // Texts are shown as written: a message quoting a server or a file is never markup.
    box.setTextFormat(Qt::PlainText);
    std::vector<std::pair<QAbstractButton*, int>> shown;
    for (const ButtonMapping& mapping : buttonMappings()) {
        if (Buttons.testFlag(mapping.button))
            shown.emplace_back(box.addButton(mapping.standard), mapping.result);
    }
    // The button exists only after the loop above has added it.
    if (Buttons.testFlag(mbAll))
        box.button(QMessageBox::YesToAll)->setText(QStringLiteral("&All"));

    // With Yes and No, Enter answers Yes and Escape answers No. With OK alone, the same button
    // serves both, so Escape gives mrOk. With Abort, Retry and Ignore, Retry is the default, no
    // cancel button is found, and the close result stays mrCancel.
    const TMsgDlgBtn defaultButton = firstPresent(Buttons, {mbOK, mbYes, mbRetry});
    const TMsgDlgBtn cancelButton = firstPresent(Buttons, {mbCancel, mbNo, mbOK});
    int closeResult = mrCancel;
    for (const ButtonMapping& mapping : buttonMappings()) {
        if (mapping.button == defaultButton)
            box.setDefaultButton(mapping.standard);
        if (mapping.button == cancelButton) {
            box.setEscapeButton(box.button(mapping.standard));
            closeResult = mapping.result;
        }
    }
    box.exec();
    return resultOf(box, shown, closeResult);
}

void Dialogs::ShowError(const QString& Text)
{
    MessageDlg(Text, mtError, mbOK);
}

void Dialogs::ShowWarning(const QString& Text)
{
    MessageDlg(Text, mtWarning, mbOK);
}

void Dialogs::ShowInformation(const QString& Text)
{
    MessageDlg(Text, mtInformation, mbOK);
}

bool Dialogs::ConfirmOkCancel(const QString& Text)
{
    return MessageDlg(Text, mtConfirmation, mbOK | mbCancel) == mrOk;
}

bool Dialogs::ConfirmYesNo(const QString& Text)
{
    // Escape counts as No, so closing the box never confirms.
    return MessageDlg(Text, mtConfirmation, mbYes | mbNo) == mrYes;
}

int Dialogs::AskYesNoCancel(const QString& Text)
{
    // Cancel goes before No in the choice of the escape button, so Escape gives mrCancel here and
    // can be told from a No.
    return MessageDlg(Text, mtConfirmation, mbYes | mbNo | mbCancel);
}

QString Dialogs::KindCaption(TMsgDlgType Kind)
{
    switch (Kind) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirmation");
    case mtCustom: break;
    }
    // A custom message has no caption of its own and shows the application's title.
    return ApplicationTitle();
}

namespace {
QString& applicationTitle()
{
    // The static inside the function is created on first use, so the title can be set or read at
    // any point of the start-up.
    static QString title;
    return title;
}
}

void Dialogs::SetApplicationTitle(const QString& Title)
{
    applicationTitle() = Title;
}

QString Dialogs::ApplicationTitle()
{
    const QString& title = applicationTitle();
    // The fallback is looked up on each call, so a display name set later still takes effect while
    // no title is set.
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}
