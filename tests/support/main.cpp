// Entry of every test executable: offscreen Qt, a private home, config and
// runtime folder, and a settings store inside it, so no test touches the
// user's files. gtest discovery runs this at build time, so it must not need
// a display.
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home;
    const QString root = home.path();
    for (const char* sub : {"/home", "/config", "/data", "/cache", "/runtime"})
        QDir().mkpath(root + sub);
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", (root + "/home").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (root + "/cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (root + "/home/Documents").toUtf8());
    qunsetenv("VEXLON_SETTINGS_FILE");
    SettingsStore::setFileName(root + "/config/Vexlon/15.1.ini");

    // The preview's browser engine: its graphics contexts shared, as the
    // program does, and its sandbox off, which Chromium refuses to run as
    // root (the harness may be root; the program never turns it off itself).
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    SystemInfo::UseUtf8CharacterSet(); // as the program does
    QApplication::setOrganizationName("Vexlon");
    QApplication::setApplicationName("VexlonTests");
    // No test starts the desktop's programs; a test that expects an opening
    // puts its own opener in place.
    Shell::SetOpener([](const QUrl& url) {
        ADD_FAILURE() << "a test opened " << url.toString().toStdString() << " without catching it";
        return false;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
