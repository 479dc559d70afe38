/*
 * Runs the about dialog modally and checks what it shows against the component's properties and
 * their fallbacks. Execute blocks until the dialog closes, so a test first hands ModalAnswerer a
 * callback, which copies the dialog's contents into an AboutView and then closes it. The
 * expectations run on that copy after Execute has returned. The memory text is also checked alone,
 * without a dialog.
 */
#include "app/GKCustomAboutDialog.h"
#include "app/frmAboutDlg.h"
#include "platform/SystemInfo.h"
#include "support/ModalAnswerer.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
struct AboutView
{
    QString caption, appName, os, copyright, extra, memoryLabel, memory, iconHint;
    QImage icon;
};

AboutView read(QWidget* dialog)
{
    AboutView view;
    // The name must be the object name of a QLabel in the dialog, as the pointer found is used
    // directly.
    auto text = [dialog](const char* name) { return dialog->findChild<QLabel*>(name)->text(); };
    view.caption = dialog->windowTitle();
    view.appName = text("lblApplicationName");
    view.os = text("lblTargetOS");
    view.copyright = text("lblCopyright");
    view.extra = text("lblExtraInformation");
    view.memoryLabel = text("lblPhysicalMemory");
    view.memory = text("lblPhMem");
    auto* image = dialog->findChild<QLabel*>("ImgIcon");
    view.iconHint = image->toolTip();
    view.icon = image->pixmap().toImage();
    return view;
}

QIcon solidIcon(Qt::GlobalColor colour)
{
    // The same size is asked for when icons are compared, so scaling does not alter the pixels.
    QPixmap pixmap(48, 48);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST(GKCustomAboutDialog, EmptyNamesFallBackOnTheApplication)
{
    QGuiApplication::setApplicationDisplayName("Vexlon 2018");
    QApplication::setWindowIcon(solidIcon(Qt::red));
    TGKCustomAboutDialog about;
    ModalAnswerer answerer;
    AboutView view;
    answerer.answer([&view](QWidget* dialog) {
        // The contents are read before the click, which ends the dialog and makes Execute return
        // true.
        view = read(dialog);
        ModalAnswerer::findButton(dialog, "OK")->click();
    });
    EXPECT_TRUE(about.Execute());
    EXPECT_EQ(view.appName, "Vexlon 2018");
    EXPECT_EQ(view.caption, "About Vexlon 2018");
    EXPECT_EQ(view.icon, solidIcon(Qt::red).pixmap(48, 48).toImage());
    EXPECT_EQ(view.memoryLabel, "Physical Memory Available to Linux:");
    EXPECT_EQ(view.memory, TGKCustomAboutDialog::MemoryText(SystemInfo::TotalPhysicalMemory()));
    // Guards the comparison above: a total of 0 on both sides would match as "0 KB" and prove
    // nothing.
    EXPECT_NE(SystemInfo::TotalPhysicalMemory(), 0);
    EXPECT_EQ(view.os, TfrmAboutDlg::GetWindowsVersionStr());
    EXPECT_TRUE(view.os.startsWith(SystemInfo::OperatingSystemName()));
    EXPECT_FALSE(view.os.isEmpty());
    EXPECT_TRUE(view.iconHint.isEmpty());
    // Name and icon belong to the whole application and would otherwise carry over into later
    // tests.
    QGuiApplication::setApplicationDisplayName(QString());
    QApplication::setWindowIcon(QIcon());
}

TEST(GKCustomAboutDialog, ShowsItsPropertiesAndCallsItsEvents)
{
    TGKCustomAboutDialog about;
    about.AppName = "Vexlon v2018.1.0";
    about.Caption = "About Vexlon";
    about.Copyright = "Copyright line";
    about.ExtraInfo = "Extra line";
    about.Icon = solidIcon(Qt::blue);
    about.SetHint("Our logo");
    // ShowHint follows the hint: a text turns it on, and the empty hint at the end of the test
    // turns it off.
    EXPECT_TRUE(about.ShowHint());
    QStringList events;
    // The active modal widget tells whether the dialog is open at the time of the event. The plain
    // names expected below mean that OnExecute runs before it opens and OnExecuted after it has
    // closed.
    about.OnExecute = [&events] { events << (QApplication::activeModalWidget() ? "execute: open" : "execute"); };
    about.OnExecuted = [&events] { events << (QApplication::activeModalWidget() ? "executed: open" : "executed"); };

    ModalAnswerer answerer;
    AboutView view;
    answerer.answer([&](QWidget* dialog) {
        view = read(dialog);
        events << "shown";
        dialog->close();
    });
    EXPECT_FALSE(about.Execute());   // closed without OK
    EXPECT_EQ(events, (QStringList{"execute", "shown", "executed"}));
    EXPECT_EQ(view.appName, "Vexlon v2018.1.0");
    EXPECT_EQ(view.caption, "About Vexlon");
    EXPECT_EQ(view.copyright, "Copyright line");
    EXPECT_EQ(view.extra, "Extra line");
    EXPECT_EQ(view.iconHint, "Our logo");
    EXPECT_EQ(view.icon, solidIcon(Qt::blue).pixmap(48, 48).toImage());

    about.SetHint("");
    EXPECT_FALSE(about.ShowHint());
}

struct MemoryCase
{
    qint64 bytes;
    QLocale locale;
    const char* expected;
};

TEST(GKCustomAboutDialog, MemoryInKilobytesWithSeparators)
{
    // Bytes are divided by 1024 and rounded down, so 1023 gives 0 KB and 1 << 30 gives 1,048,576
    // KB. The shifts are done in qint64 because 16 << 30 does not fit a 32-bit int. The locale
    // supplies the group separator, a dot for German.
    const MemoryCase cases[] = {
        {0, QLocale::c(), "0 KB"},
        {1023, QLocale::c(), "0 KB"},
        {1024 * 999, QLocale::c(), "999 KB"},
        {qint64(1) << 30, QLocale::c(), "1,048,576 KB"},
        {qint64(16) << 30, QLocale(QLocale::German, QLocale::Germany), "16.777.216 KB"},
    };
    for (const MemoryCase& c : cases)
        EXPECT_EQ(TGKCustomAboutDialog::MemoryText(c.bytes, c.locale), c.expected) << c.bytes;
}
}
