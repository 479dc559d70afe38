// What a generation run does with the project folder around the generation:
// clearing what earlier runs wrote, the build script, building and publishing
// through it (here with the stand-in SDK, for what the real one cannot show),
// and opening the site. The real SDK builds and serves a site in tests/endtoend.

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/BuildScript.h"
#include "generation/GenerationLogFile.h"
#include "generation/InternetConnection.h"
#include "generation/ProcessTools.h"
#include "generation/ProjectBuild.h"
#include "generation/ProjectFolderCleaner.h"
#include "generation/SiteBrowser.h"
#include "model/KWD.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "support/GenerationWindow.h"
#include "support/ModalAnswerer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

void writeText(const QString& path, const QByteArray& text = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

int freePort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    return server.serverPort();
}

// The addresses the desktop was asked to open.
struct OpenedUrls
{
    QList<QUrl> urls;
    Shell::ScopedOpener opener{[this](const QUrl& url) {
        urls << url;
        return true;
    }};
};

class BuildAndBrowseTest : public GenerationWindow
{
protected:
    // A generation with the stand-in SDK first on the path; its calls'
    // arguments are in `calls`, one list per call.
    RunLog generateWithFakeSdk(const QString& site, const BoxAnswer& answerBox = {})
    {
        const ScopedEnvironment path("PATH", QString(VEXLON_FAKE_DOTNET_DIR) + ":" + qEnvironmentVariable("PATH"));
        const ScopedEnvironment version("FAKE_DOTNET_VERSION", "10.0.100");
        const QString argsFile = dir.filePath("dotnet-calls.txt");
        QFile::remove(argsFile);
        const ScopedEnvironment args("FAKE_DOTNET_ARGS", argsFile);
        showGeneratePage(site);
        RunLog log = clickGenerate({}, answerBox);
        calls.clear();
        for (const QString& line : readLines(argsFile)) {
            if (line == "--")
                calls << QStringList();
            else if (!calls.isEmpty())
                calls.last() << line;
        }
        return log;
    }

    void tick(QCheckBox* box, bool on)
    {
        if (box->isChecked() != on)
            box->click();
    }

    QList<QStringList> calls;
};

} // namespace

// ------------------------------------------------------------------ clearing

TEST(ProjectFolderCleaner, RemovesOnlyListedFilesReallyInsideTheFolderAndKeepsTheRestListed)
{
    QTemporaryDir root;
    const QString site = root.filePath("site");
    const QString inside = site + "/Views/a.cshtml";
    const QString outside = root.filePath("outside.txt");
    const QString target = root.filePath("target.txt");
    const QString link = site + "/link.txt";
    const QString folder = site + "/wwwroot";
    writeText(inside);
    writeText(outside);
    writeText(target);
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(target, link));
    const QStringList log = {
        outside,
        "",
        inside,
        site,
        site + "/",
        site + "/../outside.txt",
        link,
        folder,
        site + "/gone.txt",
        site.toUpper() + "/x.txt",
        "Views/relative.txt",
        "   ",
    };
    writeText(TGenerationLogFile::FileName(site), log.join('\n').toUtf8());

    const TProjectFolderCleaner::TResult result = TProjectFolderCleaner::Clear(site + "/", false);

    EXPECT_EQ(result.Error, "");
    EXPECT_FALSE(QFile::exists(inside));
    EXPECT_FALSE(QFileInfo(link).isSymLink() || QFile::exists(link)) << "the link itself goes";
    EXPECT_TRUE(QFile::exists(target)) << "never what it points to";
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "folders stay";
    const QStringList kept = {outside, site, site + "/", site + "/../outside.txt", folder,
                              site.toUpper() + "/x.txt", "Views/relative.txt"};
    EXPECT_EQ(result.Kept, kept);
    EXPECT_EQ(readLines(TGenerationLogFile::FileName(site)), kept);
    EXPECT_EQ(result.Removed, 3) << "the file, the link and the one gone already";
}

TEST_F(BuildAndBrowseTest, ClearingTheFolderCanUseTheTrashAndTellsInTheStatusBarMeanwhile)
{
    const QString site = dir.filePath("site");
    const QString page = site + "/Index.cshtml";
    writeText(page, "old page");
    writeText(TGenerationLogFile::FileName(site), page.toUtf8() + "\n");
    SettingsStore().writeBool("Settings\\General", "MoveToRecycleBin", true);
    QString shownMeanwhile;
    QTimer peek;
    QObject::connect(&peek, &QTimer::timeout, [&] {
        if (shownMeanwhile.isEmpty())
            shownMeanwhile = form->statusPanel(3)->text();
    });
    peek.start(0);
    form->ClearGeneratedFiles(site + "/");
    peek.stop();
    SettingsStore().writeBool("Settings\\General", "MoveToRecycleBin", false);

    EXPECT_FALSE(QFile::exists(page));
    EXPECT_EQ(shownMeanwhile, "Clearing folder, please wait...");
    EXPECT_EQ(form->statusPanel(3)->text(), "");
    QStringList trashed;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        trashed += QDir(data + "/Trash/files").entryList({"Index*.cshtml"}, QDir::Files);
    EXPECT_FALSE(trashed.isEmpty()) << "the page went to the trash";
}

// ------------------------------------------------------------------ the build script

TEST(BuildScript, LinesForTheProjectsSettingsWithEveryValueOneQuotedArgument)
{
    using Options = TBuildScript::TOptions;
    const QStringList build = {"set -e", "dotnet --info", "dotnet build"};
    const struct {
        Options options;
        QStringList extra;
    } cases[] = {
        {Options{}, {}},
        {Options{false, "netcoreapp2.1", true}, {"dotnet dev-certs https --trust"}},
        {Options{false, "net10.0", true}, {}},
        {Options{true}, {"dotnet publish"}},
        {Options{true, "", false, "/srv/my site/", "Release", "net10.0", "linux-x64"},
         {"dotnet publish -o '/srv/my site' -c 'Release' -f 'net10.0' -r 'linux-x64'"}},
        {Options{true, "", false, "", "Release; touch pwned", "", "$(id)"},
         {"dotnet publish -c 'Release; touch pwned' -r '$(id)'"}},
        {Options{true, "", false, "", "it's"}, {"dotnet publish -c 'it'\\''s'"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TBuildScript::Lines(c.options), build + c.extra) << qPrintable(c.extra.join(""));
}

TEST_F(BuildAndBrowseTest, PublishSettingsReachTheSdkAsSingleArgumentsInAFolderWithABlank)
{
    openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"});
    ModelRoot->SetSetting("PublishConfiguration", "Release; touch pwned");
    ModelRoot->SetSetting("PublishRuntime", "linux-x64 $(touch pwned2)");
    const QString site = dir.filePath("my site");
    form->TabGenerateShow();
    tick(form->chkPublish, true);
    tick(form->chkbxBrowse, false);

    const RunLog log = generateWithFakeSdk(site);

    EXPECT_FALSE(log.hasError) << qPrintable(log.text);
    EXPECT_FALSE(log.windowOpenAfterRun);
    EXPECT_TRUE(log.lines().contains("The project will now be built and published.")) << qPrintable(log.text);
    EXPECT_TRUE(log.lines().contains("Project has been published to " + site + "/bin.")) << qPrintable(log.text);
    ASSERT_GE(calls.size(), 3) << qPrintable(log.text);
    EXPECT_EQ(calls.last(), QStringList({"publish", "-c", "Release; touch pwned", "-r", "linux-x64 $(touch pwned2)"}));
    EXPECT_EQ(calls[calls.size() - 2], QStringList{"build"});
    EXPECT_FALSE(QFile::exists(site + "/pwned") || QFile::exists(site + "/pwned2")) << "no value ran as a command";
    EXPECT_TRUE(QFile::exists(site + "/build.sh"));
}

TEST_F(BuildAndBrowseTest, AFailingBuildIsRedDoesNotPublishKeepsTheWindowAndDoesNotBrowse)
{
    openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"});
    form->TabGenerateShow();
    tick(form->chkPublish, true);
    tick(form->chkbxBrowse, true);
    form->SetWebServerIndex(1);
    form->edTestingURL->setText("http://localhost:5999/");
    OpenedUrls opened;
    const ScopedEnvironment failing("FAKE_DOTNET_BUILD_ERROR", "1");

    const RunLog log = generateWithFakeSdk(dir.filePath("site"));

    EXPECT_TRUE(log.hasError);
    EXPECT_TRUE(log.windowOpenAfterRun);
    EXPECT_EQ(log.button, "Close");
    const QStringList lines = log.lines();
    EXPECT_TRUE(lines.contains("Program.cs(3,20): error CS1002: ; expected")) << qPrintable(log.text);
    EXPECT_TRUE(lines.contains("Error: Failed to publish project.")) << qPrintable(log.text);
    EXPECT_FALSE(log.text.contains("Project has been published"));
    for (const QStringList& call : calls)
        EXPECT_NE(call.value(0), "publish") << "set -e stops before publishing";
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(BuildAndBrowseTest, APublishFolderIsClearedOnlyInsideTheProjectAndOnlyAfterOk)
{
    openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"});
    const QString site = dir.filePath("site");
    const QString elsewhere = dir.filePath("elsewhere");
    writeText(site + "/out/approot/old.dll");
    writeText(elsewhere + "/output/keep.dll");
    form->TabGenerateShow();
    tick(form->chkPublish, true);
    tick(form->chkbxBrowse, false);

    // Outside the project folder ("PublishOutputFolder" is checked when "PublishOutput" is empty).
    ModelRoot->SetSetting("PublishOutputFolder", elsewhere);
    RunLog log = generateWithFakeSdk(site);
    EXPECT_TRUE(log.hasError);
    EXPECT_TRUE(log.text.contains("Output folder " + elsewhere + " is not empty and lies outside the project folder"))
        << qPrintable(log.text);
    EXPECT_TRUE(QFile::exists(elsewhere + "/output/keep.dll"));
    EXPECT_FALSE(calls.contains(QStringList{"build"})) << "nothing built";

    // The folder published to is the one checked; Cancel keeps it and ends the run.
    ModelRoot->SetSetting("PublishOutput", "out");
    QStringList questions;
    log = generateWithFakeSdk(site, [&](QWidget* box) {
        questions << static_cast<QMessageBox*>(box)->text();
        ModalAnswerer::findButton(box, "Cancel")->click();
    });
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "Output folder " + site + "/out is not empty, it will be cleared first. If the web "
                            "application is running, stop it first and then click OK to continue.");
    EXPECT_TRUE(QFile::exists(site + "/out/approot/old.dll"));
    EXPECT_TRUE(log.windowOpenAfterRun);

    log = generateWithFakeSdk(site, [&](QWidget* box) { ModalAnswerer::findButton(box, "OK")->click(); });
    EXPECT_FALSE(log.hasError) << qPrintable(log.text);
    EXPECT_FALSE(QFile::exists(site + "/out/approot"));
    EXPECT_TRUE(log.lines().contains("Project has been published to out.")) << qPrintable(log.text);
    EXPECT_EQ(calls.last(), QStringList({"publish", "-o", "out"}));
}

// ------------------------------------------------------------------ browse

TEST(ProjectBuild, KestrelPortAndAddress)
{
    const struct {
        QString setting;
        int port;
    } ports[] = {{"0", 5000}, {"-5", 5000}, {"", 5000}, {"x", 5000}, {"8080", 8080}, {" 8081 ", 8081}, {"70000", 5000}};
    for (const auto& c : ports)
        EXPECT_EQ(ProjectBuild::KestrelPort(c.setting), c.port) << qPrintable(c.setting);

    EXPECT_EQ(ProjectBuild::KestrelAddress(5000, "").toString(), "http://localhost:5000");
    EXPECT_EQ(ProjectBuild::KestrelAddress(8080, "admin").toString(), "http://localhost:8080/admin");
    EXPECT_EQ(ProjectBuild::KestrelAddress(5000, "a b").toString(QUrl::FullyEncoded), "http://localhost:5000/a%20b");
    EXPECT_EQ(ProjectBuild::KestrelAddress(5000, "a/../../x?y#z").toString(QUrl::FullyEncoded),
              "http://localhost:5000/a/../../x%3Fy%23z");
}

TEST(SiteBrowser, OpensTheAddressOnceItsOwnServerAnswersAndGivesUpWhenTheServerEnds)
{
    OpenedUrls opened;
    QTemporaryDir folder;
    const int port = freePort();
    const QUrl address("http://localhost:" + QString::number(port) + "/admin");
    TSiteBrowser browser;
    QSignalSpy openedSpy(&browser, &TSiteBrowser::Opened);
    QString error;
    const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    ASSERT_TRUE(browser.Start(python, {"-m", "http.server", QString::number(port), "--bind", "127.0.0.1"},
                              folder.path(), port, address, error))
        << qPrintable(error);
    EXPECT_TRUE(opened.urls.isEmpty()) << "not before the server answers";
    EXPECT_TRUE(openedSpy.wait(60000));
    EXPECT_EQ(opened.urls, QList<QUrl>{address});
    EXPECT_FALSE(browser.IsWaiting());
    const qint64 server = browser.ProcessId();
    EXPECT_EQ(::getpgid(pid_t(server)), pid_t(server)) << "the server leads its own group";
    EXPECT_TRUE(KillProcessGroup(server));

    TSiteBrowser failing;
    QSignalSpy gaveUp(&failing, &TSiteBrowser::GaveUp);
    ASSERT_TRUE(failing.Start("sh", {"-c", "exit 3"}, folder.path(), freePort(), address, error));
    EXPECT_TRUE(gaveUp.wait(10000));
    EXPECT_EQ(gaveUp.value(0).value(0).toString(), "The web server ended before it answered.");
    EXPECT_EQ(opened.urls.size(), 1);
}

TEST_F(BuildAndBrowseTest, TheOtherServerOpensOnlyAWebTestingAddress)
{
    openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"});
    form->TabGenerateShow();
    form->SetWebServerIndex(1);
    OpenedUrls opened;
    const struct {
        QString address;
        QString opened;
        QString refused;
    } cases[] = {
        {"   ", "", ""},
        {"  https://example.test/shop  ", "https://example.test/shop", ""},
        {"http://localhost:8080/", "http://localhost:8080/", ""},
        {"file:///etc/passwd", "", "Only http and https addresses can be opened: file:///etc/passwd"},
        {"javascript:alert(1)", "", "Only http and https addresses can be opened: javascript:alert(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.address));
        opened.urls.clear();
        form->edTestingURL->setText(c.address);
        ModalAnswerer answers;
        QStringList texts;
        if (!c.refused.isEmpty())
            answers.answerBox("OK", texts);
        form->BrowseSite();
        EXPECT_EQ(opened.urls, c.opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(c.opened)});
        EXPECT_EQ(texts, c.refused.isEmpty() ? QStringList{} : QStringList{c.refused});
    }
}

// ------------------------------------------------------------------ internet

TEST_F(BuildAndBrowseTest, TheInternetCheckAsksTheSystemOnlyWhenTheProjectSaysSo)
{
    form->NewProj();
    const struct {
        QVariant setting;
        bool systemOnline;
        bool available;
    } cases[] = {
        {QVariant(), false, false},  {"", false, false},    {"True", false, false}, {"true", true, true},
        {"1", false, false},         {"False", false, true}, {"FALSE", false, true}, {"0", false, true},
        {"maybe", false, false},     {"maybe", true, true},
    };
    for (const auto& c : cases) {
        ModelRoot->SetSetting("CheckInternetConnection", c.setting);
        int asked = 0;
        const bool available = IsInternetAvailable([&] {
            ++asked;
            return c.systemOnline;
        });
        EXPECT_EQ(available, c.available) << qPrintable(c.setting.toString());
        EXPECT_EQ(asked, GenerationRun::SettingToBool(c.setting, true) ? 1 : 0) << qPrintable(c.setting.toString());
    }
}
