// Program entry: settings store, application title, main window, event loop.
#include "app/Globals.h"
#include "app/MainForm.h"
#include "objects/frmQueryBuilder.h"
#include "platform/Dialogs.h"
#include "platform/FirstPaintProbe.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "workspace/dmUniDac.h"

#include <memory>

#include <QApplication>

int main(int argc, char** argv)
{
    // The theme preview's browser engine shares its graphics contexts; this
    // must be said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // After the application object: it applies the environment's locale.
    SystemInfo::UseUtf8CharacterSet();
    QApplication::setOrganizationName(QStringLiteral("Vexlon"));
    QApplication::setApplicationName(QStringLiteral("Vexlon"));
    QApplication::setApplicationVersion(QStringLiteral("15.1"));
    // The main window is always on the task bar here; the setting has no effect.
    SettingsStore().readBool(QStringLiteral("Settings\\General"), QStringLiteral("MainFormOnTaskbar"), false);
    // The title goes to the windows that name no caption; as the display name
    // the window system would append it to every other caption.
    QApplication::setApplicationDisplayName(QString());
    Dialogs::SetApplicationTitle(TMainForm::ApplicationTitle);

    auto* mainForm = new TMainForm;
    MainForm = mainForm;
    mainForm->setAttribute(Qt::WA_DeleteOnClose);
    // The data module and the query builder dialog; the user-level dialog and
    // the editor styles join them when those features exist.
    auto dataModule = std::make_unique<TdmUniDac>();
    dmUniDac = dataModule.get();
    frmQueryBuilder = new TfrmQueryBuilder(mainForm);  // freed with the main window
    // The start-up benchmark's measure: the window painted with the project
    // named on the command line open.
    if (qEnvironmentVariableIsSet("VEXLON_REPORT_FIRST_PAINT"))
        FirstPaintProbe::reportWhenPainted(mainForm, [] {
            return QCoreApplication::arguments().size() < 2 || !ProjectName.isEmpty();
        });
    mainForm->show();
    const int result = app.exec();
    frmQueryBuilder = nullptr;
    dmUniDac = nullptr;
    MainForm = nullptr;
    ModelProject.reset();
    FinalizeMainGlobals();
    return result;
}
