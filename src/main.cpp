// Program entry: settings store, application title, main window, event loop.
#include "app/Globals.h"
#include "app/MainForm.h"
#include "platform/SettingsStore.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vexlon"));
    QApplication::setApplicationName(QStringLiteral("Vexlon"));
    QApplication::setApplicationVersion(QStringLiteral("15.1"));
    // The main window is always on the task bar here; the setting has no effect.
    SettingsStore().readBool(QStringLiteral("Settings\\General"), QStringLiteral("MainFormOnTaskbar"), false);
    QApplication::setApplicationDisplayName(QString());

    auto* mainForm = new TMainForm;
    MainForm = mainForm;
    mainForm->setAttribute(Qt::WA_DeleteOnClose);
    mainForm->show();
    const int result = app.exec();
    MainForm = nullptr;
    ModelProject.reset();
    FinalizeMainGlobals();
    return result;
}
