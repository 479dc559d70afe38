/*
 * Builds a fresh form from the dialog's public fields on each Execute(), with the application's
 * title and icon standing in for empty ones, and runs it modally.
 */
#include "app/GKCustomAboutDialog.h"

#include "app/frmAboutDlg.h"
#include "platform/Dialogs.h"
#include "platform/MessageDlgTypes.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>

#include <memory>

namespace {
const int IconSize = 48;
}

TGKCustomAboutDialog::TGKCustomAboutDialog(QObject* owner)
    : QObject(owner)
{
}

void TGKCustomAboutDialog::SetHint(const QString& Hint)
{
    m_hint = Hint;
    m_showHint = !Hint.isEmpty();
}

bool TGKCustomAboutDialog::Execute()
{
    const qint64 memory = SystemInfo::TotalPhysicalMemory();
    // Called before the fields are read, so the handler can still change AppName, Icon and the
    // rest for this showing.
    if (OnExecute)
        OnExecute();

    auto form = std::make_unique<TfrmAboutDlg>();
    const QString title = Dialogs::ApplicationTitle();
    form->lblApplicationName->setText(AppName.isEmpty() ? title : AppName);
    form->setWindowTitle(Caption.isEmpty() ? QStringLiteral("About ") + title : Caption);
    form->lblCopyright->setText(Copyright);
    form->lblExtraInformation->setText(ExtraInfo);
    form->ImgIcon->setToolTip(m_showHint ? m_hint : QString());
    const QIcon icon = Icon.isNull() ? QApplication::windowIcon() : Icon;
    form->ImgIcon->setPixmap(icon.pixmap(IconSize, IconSize));
    form->lblPhysicalMemory->setText(PhysicalMem);
    form->lblPhMem->setText(MemoryText(memory));
    form->lblTargetOS->setText(TfrmAboutDlg::GetWindowsVersionStr());

    const int result = form->exec();
    // The form is destroyed first, so OnExecuted runs with no about form left.
    form.reset();
    if (OnExecuted)
        OnExecuted();
    return result == mrOk;
}

QString TGKCustomAboutDialog::MemoryText(qint64 Bytes, const QLocale& Locale)
{
    QLocale grouped = Locale;
    // The C locale omits group separators by default; clearing the options brings them back. The
    // division drops a part kilobyte: 2,097,663 bytes give "2,048 KB" in English.
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return grouped.toString(Bytes / 1024) + QStringLiteral(" KB");
}
