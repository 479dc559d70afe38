// What a generation run does with the project folder around the generation:
// clearing what earlier runs wrote, the build script, building and publishing
// through it (here with the stand-in SDK, for what the real one cannot show),
// and opening the site. The real SDK builds and serves a site in tests/endtoend.

#include "FakeSdk.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/BuildOutputCheck.h"
#include "generation/BuildScript.h"
#include "generation/GenerationLogFile.h"
#include "generation/InternetConnection.h"
#include "generation/ProcessTools.h"
#include "generation/ProjectBuild.h"
#include "generation/ProjectFolderCleaner.h"
#include "generation/SiteBrowser.h"
#include "generation/ProgressForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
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
#include <QProgressBar>
#include <QTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Makes missing parent folders first, so a test can name a deep path at once; an existing file is
// overwritten. ASSERT_TRUE needs a void function and leaves just this helper, so after a failure
// here the calling test still goes on.
void writeText(const QString& path, const QByteArray& text = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A missing file and an empty one both give an empty list. Empty lines are dropped, which takes
// care of the final newline, but a line of blanks stays.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Gone, or a zombie its adopter has not reaped yet.
bool processEnded(qint64 pid)
{
    // Signal 0 delivers nothing and only asks whether the pid can be signalled. A zombie still
    // passes this test, hence the look into /proc below.
    if (::kill(pid_t(pid), 0) != 0)
        return true;
    QFile stat(QString("/proc/%1/stat").arg(pid));
    // The process may vanish between the signal and this open, which also means that it ended.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the program's name, which stands in parentheses and may hold blanks
    // and parentheses itself, so the search is for the last one. In "42 (a) b) Z 1" that is index
    // 8, and index 10 holds the "Z".
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// Port 0 lets the system choose. The server closes on return, so that the caller's own server can
// bind the port; the number is free at that moment but not reserved.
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
    bool accept = true;   // whether the desktop takes them
    // The lambda holds this object's address, so the struct must stay where it was made: a copy
    // would go on filling the first one's list. It is declared last, so that the members it uses
    // exist before it and outlive it.
    Shell::ScopedOpener opener{[this](const QUrl& url) {
        urls << url;
        return accept;
    }};
};

class BuildAndBrowseTest : public GenerationWindow
{
protected:
    // A generation with the stand-in SDK first on the path; its calls'
    // arguments are in `calls`, one list per call.
    RunLog generateWithFakeSdk(const QString& site, const BoxAnswer& answerBox = {},
                               const std::function<void()>& during = {})
    {
        const ScopedEnvironment path("PATH", FakeSdkFolder(dir) + ":" + qEnvironmentVariable("PATH"));
        const ScopedEnvironment version("FAKE_DOTNET_VERSION", "10.0.100");
        const QString argsFile = dir.filePath("dotnet-calls.txt");
        // Without this a second run in the same test would count the first one's calls too. If the
        // run calls no dotnet, the file stays missing and `calls` ends up empty.
        QFile::remove(argsFile);
        const ScopedEnvironment args("FAKE_DOTNET_ARGS", argsFile);
        showGeneratePage(site);
        RunLog log = clickGenerate(during, answerBox);
        calls.clear();
        callLines = readLines(argsFile);
        // A "--" line starts a new call, so "--", "--info", "--", "build" becomes {"--info"},
        // {"build"}. An argument that is itself "--" splits its call in the same way; a test of
        // such a call has to compare `callLines`.
        for (const QString& line : callLines) {
            if (line == "--")
                calls << QStringList();
            else if (!calls.isEmpty())
                calls.last() << line;
        }
        return log;
    }

    // Goes through click(), which also emits clicked() as a user's click does; setChecked() would
    // not. As a click toggles, a box that already stands right must be left alone.
    void tick(QCheckBox* box, bool on)
    {
        if (box->isChecked() != on)
            box->click();
    }

    QList<QStringList> calls;
    QStringList callLines;   // as the stand-in wrote them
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
    // The link lies inside the folder but leads out of it, which tells deleting the link from
    // deleting its target.
    const QString link = site + "/link.txt";
    const QString folder = site + "/wwwroot";
    writeText(inside);
    writeText(outside);
    writeText(target);
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(target, link));
    // Twelve entries: two blank ones that are simply dropped, three that count as removed (the
    // page, the link, the missing file) and seven that must stay. Among those seven are the folder
    // itself with and without a slash, a path that leaves it through "..", a path that differs in
    // case and a relative one.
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

    // The folder is given with a trailing slash although the log's paths were built without one,
    // so the comparison must not depend on it.
    const TProjectFolderCleaner::TResult result = TProjectFolderCleaner::Clear(site + "/", false);

    EXPECT_EQ(result.Error, "");
    EXPECT_FALSE(QFile::exists(inside));
    // exists() follows links, so it alone would report a link with a missing target as gone;
    // isSymLink() looks at the link itself.
    EXPECT_FALSE(QFileInfo(link).isSymLink() || QFile::exists(link)) << "the link itself goes";
    EXPECT_TRUE(QFile::exists(target)) << "never what it points to";
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "folders stay";
    // In the order of the log, and spelled as there: paths are not normalised on the way back.
    const QStringList kept = {outside, site, site + "/", site + "/../outside.txt", folder,
                              site.toUpper() + "/x.txt", "Views/relative.txt"};
    EXPECT_EQ(result.Kept, kept);
    // The log is rewritten with what was kept, so a later clearing still sees these entries.
    EXPECT_EQ(readLines(TGenerationLogFile::FileName(site)), kept);
    EXPECT_EQ(result.Removed, 3) << "the file, the link and the one gone already";
}

// The message is visible only while the clearing runs, so a timer has to read it from inside the
// call.
TEST_F(BuildAndBrowseTest, ClearingTheFolderCanUseTheTrashAndTellsInTheStatusBarMeanwhile)
{
    const QString site = dir.filePath("site");
    const QString page = site + "/Index.cshtml";
    writeText(page, "old page");
    writeText(TGenerationLogFile::FileName(site), page.toUtf8() + "\n");
    SettingsStore().writeBool("Settings\\General", "MoveToRecycleBin", true);
    QString shownMeanwhile;
    QTimer peek;
    // Fires whenever the event loop gets a turn, and keeps the first text that is not empty. If
    // the clearing let no events through, the text would stay empty and the check below would
    // fail.
    QObject::connect(&peek, &QTimer::timeout, [&] {
        if (shownMeanwhile.isEmpty())
            shownMeanwhile = form->statusPanel(3)->text();
    });
    peek.start(0);
    form->ClearGeneratedFiles(site + "/");
    peek.stop();
    // Set back so that later clearings do not go to the trash.
    SettingsStore().writeBool("Settings\\General", "MoveToRecycleBin", false);

    EXPECT_FALSE(QFile::exists(page));
    EXPECT_EQ(shownMeanwhile, "Clearing folder, please wait...");
    EXPECT_EQ(form->statusPanel(3)->text(), "");
    // Trash/files under the data folder is where the desktop standard puts trashed files. The
    // wildcard allows for a changed name, since the trash may already hold an Index.cshtml.
    QStringList trashed;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        trashed += QDir(data + "/Trash/files").entryList({"Index*.cshtml"}, QDir::Files);
    EXPECT_FALSE(trashed.isEmpty()) << "the page went to the trash";
}

// ------------------------------------------------------------------ the build script

TEST(BuildScript, LinesForTheProjectsSettingsWithEveryValueOneQuotedArgument)
{
    using Options = TBuildScript::TOptions;
    // These two lines open the script in every case. With set -e the script ends at the first
    // command that fails, so a failed build is not published.
    const QStringList build = {"set -e", "dotnet build"};
    // The certificate line appears for netcoreapp2.1 but not for net10.0, though both ask for it.
    // Empty values leave out their option, and the output folder loses its trailing slash. A quote
    // inside a value closes the quoted text, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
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

// Follows the values all the way from the project's settings through the script and the shell to
// the arguments the SDK receives.
TEST_F(BuildAndBrowseTest, PublishSettingsReachTheSdkAsSingleArgumentsInAFolderWithABlank)
{
    openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"});
    // Unquoted, the shell would split this at the semicolon and run the second half, leaving a
    // file named pwned; the setting below does the same through a substitution. The check for both
    // files relies on this.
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
    // No publish folder is set here, so the message names the default, bin inside the site.
    EXPECT_TRUE(log.lines().contains("Project has been published to " + site + "/bin.")) << qPrintable(log.text);
    // At least the --info question, the build and the publishing. Stopping here keeps last() and
    // the index from the end in range.
    ASSERT_GE(calls.size(), 3) << qPrintable(log.text);
    EXPECT_EQ(calls.last(), QStringList({"publish", "-c", "Release; touch pwned", "-r", "linux-x64 $(touch pwned2)"}));
    EXPECT_EQ(calls[calls.size() - 2], QStringList{"build"});
    EXPECT_FALSE(QFile::exists(site + "/pwned") || QFile::exists(site + "/pwned2")) << "no value ran as a command";
    EXPECT_TRUE(QFile::exists(site + "/build.sh"));
}

// The failure comes from the build command inside the script, so this also covers how the script's
// end reaches the log, the window and the browsing step.
TEST_F(BuildAndBrowseTest, AFailingBuildIsRedDoesNotPublishKeepsTheWindowAndDoesNotBrowse)
{
    openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"});
    form->TabGenerateShow();
    tick(form->chkPublish, true);
    tick(form->chkbxBrowse, true);
    // Index 1 is the server that is opened by its testing address. With an address filled in there
    // is something to open, so the empty list at the end really shows that browsing was left out.
    form->SetWebServerIndex(1);
    form->edTestingURL->setText("http://localhost:5999/");
    OpenedUrls opened;
    const ScopedEnvironment failing("FAKE_DOTNET_BUILD_ERROR", "1");

    const RunLog log = generateWithFakeSdk(dir.filePath("site"));

    EXPECT_TRUE(log.hasError);
    EXPECT_TRUE(log.windowOpenAfterRun);
    EXPECT_EQ(log.button, "Close");
    const QStringList lines = log.lines();
    // The compiler's own message has to reach the log, not just the closing line that publishing
    // failed.
    EXPECT_TRUE(lines.contains("Program.cs(3,20): error CS1002: ; expected")) << qPrintable(log.text);
    EXPECT_TRUE(lines.contains("Error: Failed to publish project.")) << qPrintable(log.text);
    EXPECT_FALSE(log.text.contains("Project has been published"));
    // value(0) gives an empty string for a call without arguments, where an index would be out of
    // range.
    for (const QStringList& call : calls)
        EXPECT_NE(call.value(0), "publish") << "set -e stops before publishing";
    EXPECT_TRUE(opened.urls.isEmpty());
}

// Three runs on one project: a folder outside is refused without a question, one inside is asked
// about and kept on Cancel, then cleared on OK.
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
    // The files lie in an output folder below the configured one, and that already makes it count
    // as not empty.
    RunLog log = generateWithFakeSdk(site);
    EXPECT_TRUE(log.hasError);
    EXPECT_TRUE(log.text.contains("Output folder " + elsewhere + " is not empty and lies outside the project folder"))
        << qPrintable(log.text);
    EXPECT_TRUE(QFile::exists(elsewhere + "/output/keep.dll"));
    // The refusal comes before the build, so a run that cannot publish does not spend time on
    // building.
    EXPECT_FALSE(calls.contains(QStringList{"build"})) << "nothing built";

    // The folder published to is the one checked; Cancel keeps it and ends the run.
    ModelRoot->SetSetting("PublishOutput", "out");
    // "PublishOutputFolder" still names the folder outside during the next two runs; that they ask
    // about site/out shows that "PublishOutput" goes first.
    QStringList questions;
    // Called while the message box is open. Its text must be taken before the click, which closes
    // the box.
    log = generateWithFakeSdk(site, [&](QWidget* box) {
        questions << static_cast<QMessageBox*>(box)->text();
        ModalAnswerer::findButton(box, "Cancel")->click();
    });
    // Exactly one question, and the index below needs it.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "Output folder " + site + "/out is not empty, it will be cleared first. If the web "
                            "application is running, stop it first and then click OK to continue.");
    EXPECT_TRUE(QFile::exists(site + "/out/approot/old.dll"));
    EXPECT_TRUE(log.windowOpenAfterRun);

    // The same folder with the same content as before, so the answer is the one thing that differs
    // from the cancelled run.
    log = generateWithFakeSdk(site, [&](QWidget* box) { ModalAnswerer::findButton(box, "OK")->click(); });
    EXPECT_FALSE(log.hasError) << qPrintable(log.text);
    EXPECT_FALSE(QFile::exists(site + "/out/approot"));
    EXPECT_TRUE(log.lines().contains("Project has been published to out.")) << qPrintable(log.text);
    // The SDK gets the folder as it was typed, relative to the project, while the question showed
    // the full path.
    EXPECT_EQ(calls.last(), QStringList({"publish", "-o", "out"}));
}

// ------------------------------------------------------------------ browse

TEST(ProjectBuild, KestrelPortAndAddress)
{
    // Whatever is not a whole number from 1 to 65535 falls back to 5000: zero, a negative number,
    // empty text, letters, and 70000 as too large. Blanks around a number are ignored.
    const struct {
        QString setting;
        int port;
    } ports[] = {{"0", 5000}, {"-5", 5000}, {"", 5000}, {"x", 5000}, {"8080", 8080}, {" 8081 ", 8081}, {"70000", 5000}};
    for (const auto& c : ports)
        EXPECT_EQ(ProjectBuild::KestrelPort(c.setting), c.port) << qPrintable(c.setting);

    EXPECT_EQ(ProjectBuild::KestrelAddress(5000, "").toString(), "http://localhost:5000");
    EXPECT_EQ(ProjectBuild::KestrelAddress(8080, "admin").toString(), "http://localhost:8080/admin");
    // The area as the site serves it: blanks and slashes around it dropped.
    for (const char* area : {" /admin/ ", "/admin", "admin//"})
        EXPECT_EQ(ProjectBuild::KestrelAddress(8080, area).toString(), "http://localhost:8080/admin") << area;
    EXPECT_EQ(ProjectBuild::KestrelAddress(8080, " / ").toString(), "http://localhost:8080");
    // The area is one path, whatever it contains. A blank becomes %20, and ? and # are escaped
    // below, as they would otherwise begin a query or a fragment; inner slashes and dots stay as
    // they are.
    EXPECT_EQ(ProjectBuild::KestrelAddress(5000, "a b").toString(QUrl::FullyEncoded), "http://localhost:5000/a%20b");
    EXPECT_EQ(ProjectBuild::KestrelAddress(5000, "a/../../x?y#z").toString(QUrl::FullyEncoded),
              "http://localhost:5000/a/../../x%3Fy%23z");
}

// Uses real processes: Python's small web server for the case that answers, and a shell that exits
// at once for the case that does not.
TEST(SiteBrowser, OpensTheAddressOnceItsOwnServerAnswersAndGivesUpWhenTheServerEnds)
{
    OpenedUrls opened;
    QTemporaryDir folder;
    // Free again by the time this returns, so the Python server can bind it.
    const int port = freePort();
    const QUrl address("http://localhost:" + QString::number(port) + "/admin");
    TSiteBrowser browser;
    // Connected before Start, so that a signal sent early is not missed.
    QSignalSpy openedSpy(&browser, &TSiteBrowser::Opened);
    QString error;
    const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // The served folder is empty, so there is no page at /admin; it is enough that the server
    // answers at all.
    ASSERT_TRUE(browser.Start(python, {"-m", "http.server", QString::number(port), "--bind", "127.0.0.1"},
                              folder.path(), port, address, error))
        << qPrintable(error);
    EXPECT_TRUE(opened.urls.isEmpty()) << "not before the server answers";
    // The minute is an upper limit for slow machines; the wait ends as soon as the signal arrives.
    EXPECT_TRUE(openedSpy.wait(60000));
    EXPECT_EQ(opened.urls, QList<QUrl>{address});
    EXPECT_FALSE(browser.IsWaiting());
    const qint64 server = browser.ProcessId();
    // KillProcessGroup is given this pid as the group's number, which is right only while the
    // server leads the group. A server in the caller's group could not be ended together with its
    // children without hitting the caller.
    EXPECT_EQ(::getpgid(pid_t(server)), pid_t(server)) << "the server leads its own group";
    EXPECT_TRUE(KillProcessGroup(server));

    TSiteBrowser failing;
    QSignalSpy gaveUp(&failing, &TSiteBrowser::GaveUp);
    ASSERT_TRUE(failing.Start("sh", {"-c", "exit 3"}, folder.path(), freePort(), address, error));
    // A server that ends at once may be seen as ended within Start itself.
    ASSERT_TRUE(!gaveUp.isEmpty() || gaveUp.wait(10000));
    EXPECT_EQ(gaveUp.value(0).value(0).toString(), "The web server ended before it answered.");
    // Still the one address from the first server: giving up opens nothing.
    EXPECT_EQ(opened.urls.size(), 1);
}

// Blank text does nothing and shows no message, blanks around an address are dropped, and other
// schemes are refused with a message that repeats the address.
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
        // The answerer is told to expect a box only where a refusal is due, so the other cases
        // must leave `texts` empty.
        if (!c.refused.isEmpty())
            answers.answerBox("OK", texts);
        form->BrowseSite();
        // Comparing the whole list also shows that the address was opened once, not twice.
        EXPECT_EQ(opened.urls, c.opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(c.opened)});
        EXPECT_EQ(texts, c.refused.isEmpty() ? QStringList{} : QStringList{c.refused});
    }
}

// ------------------------------------------------------------------ internet

TEST_F(BuildAndBrowseTest, TheInternetCheckAsksTheSystemOnlyWhenTheProjectSaysSo)
{
    form->NewProj();
    // A missing, empty or unknown value counts as yes, and then the system's answer decides:
    // "maybe" gives false when offline and true when online. "False" in either case and "0" count
    // as no, so the result is true though the system would say offline.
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
        // The count tells a skipped question from one whose answer was ignored, which the result
        // alone could not.
        EXPECT_EQ(asked, GenerationRun::SettingToBool(c.setting, true) ? 1 : 0) << qPrintable(c.setting.toString());
    }
}

// ------------------------------------------------------------------ the SDK's answer and the build step

TEST_F(BuildAndBrowseTest, DotnetInfoIsAskedOnceAndAgainOnlyWhenTheSdkBinaryChanged)
{
    // Publishing and browsing are switched off below, so nothing is built and --info is the one
    // call a run can make. That lets the tests compare the whole list of calls.
    openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"});
    form->TabGenerateShow();
    tick(form->chkPublish, false);
    tick(form->chkbxBrowse, false);
    const QString site = dir.filePath("site");
    const QStringList info{"--info"};

    RunLog log = generateWithFakeSdk(site);
    EXPECT_FALSE(log.hasError) << qPrintable(log.text);
    EXPECT_EQ(calls, QList<QStringList>{info});
    EXPECT_EQ(form->RunStatus(), "Generated into " + site + "/") << "a lasting line says where the site went";

    // Emptying the setting makes the run look for the version again. It is filled with 10.0.100
    // afterwards although no call was made, so it came from the kept answer.
    ModelRoot->SetSetting("DotNetCliVersion", "");
    log = generateWithFakeSdk(site);
    EXPECT_FALSE(log.hasError) << qPrintable(log.text);
    EXPECT_TRUE(calls.isEmpty()) << "the same binary's answer is kept";
    EXPECT_EQ(ModelRoot->GetSetting("DotNetCliVersion").toString(), "10.0.100");

    QFile binary(FakeSdkFolder(dir) + "/dotnet");
    ASSERT_TRUE(binary.open(QIODevice::Append));
    binary.write("# another SDK\n");
    // Closing writes the buffered line to disk before the next run looks at the file.
    binary.close();
    log = generateWithFakeSdk(site);
    EXPECT_FALSE(log.hasError) << qPrintable(log.text);
    EXPECT_EQ(calls, QList<QStringList>{info}) << "a changed binary is asked again";
}

// Each case runs a whole generation and compares the log, the window, the browsing and the status
// line with one flag, `fails`.
TEST_F(BuildAndBrowseTest, TheBuildIsABusyStepAfterTheSdkVersionAndAFailedPageGeneratorFailsIt)
{
    openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"});
    form->TabGenerateShow();
    tick(form->chkPublish, false);
    // CS8785 and CS8784 are the compiler's warnings that a source generator failed. As warnings
    // they do not fail a build by themselves, so its output must be searched for them. CS8618 is
    // an ordinary warning and must not stop the site.
    const struct {
        QString warning;
        bool fails;
    } cases[] = {{"", false}, {"CS8618", false}, {"CS8785", true}, {"CS8784", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.warning));
        const ScopedEnvironment warning("FAKE_DOTNET_BUILD_WARNING", c.warning);
        // The build runs from the project's own check, so ask for one.
        ModelRoot->SetSetting("DotNetCliVersion", "");
        // The log as it stood when the bar went busy and when it came back.
        QStringList atBusy;
        // Passed as `during`, because the progress window belongs to the run and cannot be
        // connected to beforehand. The window is also the connection's context, so the connection
        // ends with it; `atBusy` is captured by reference and must outlive the window's signals.
        const auto watchBuild = [&] {
            TProgressForm* window = form->ProgressForm;
            QObject::connect(window, &TProgressForm::BusyChanged, window,
                             [&atBusy, window] { atBusy << window->Memo1->toPlainText(); });
        };
        tick(form->chkbxBrowse, true);
        form->SetWebServerIndex(1);
        form->edTestingURL->setText("http://localhost:5999/");
        OpenedUrls opened;

        const RunLog log = generateWithFakeSdk(dir.filePath("site"), {}, watchBuild);

        const QStringList lines = log.lines();
        const int sdkLine = lines.indexOf(".NET SDK 10.0.100");
        // A missing SDK line gives -1, which is not greater than any index, so this checks both
        // that the line is there and that it comes later.
        EXPECT_GT(sdkLine, lines.indexOf("The project will now be built.")) << qPrintable(log.text);
        EXPECT_FALSE(log.text.contains("Product Information")) << "not the whole --info";
        // One change to busy and one back. The check also guards the two indexes below.
        ASSERT_EQ(atBusy.size(), 2) << "the build shows as a step of its own";
        // The version is the last line when the bar turns busy, so no build output came before the
        // step began.
        EXPECT_TRUE(atBusy[0].trimmed().endsWith(".NET SDK 10.0.100")) << qPrintable(atBusy[0]);
        EXPECT_TRUE(atBusy[1].contains("Build succeeded.") || atBusy[1].contains("CSC : warning"))
            << qPrintable(atBusy[1]);
        EXPECT_EQ(log.hasError, c.fails) << qPrintable(log.text);
        // On a lost page the success line must not appear either, or the log would contradict its
        // own error.
        EXPECT_EQ(lines.contains("Build succeeded."), !c.fails) << qPrintable(log.text);
        EXPECT_EQ(lines.contains("Error: " + TBuildOutputCheck::PagesLostText), c.fails) << qPrintable(log.text);
        EXPECT_EQ(log.windowOpenAfterRun, c.fails);
        EXPECT_EQ(opened.urls.isEmpty(), c.fails) << "a failed site is not browsed";
        EXPECT_EQ(form->RunStatus().isEmpty(), c.fails) << qPrintable(form->RunStatus());
        // After a good run the window may have closed and the pointer be null, so the state is
        // asked only if there is one.
        if (form->ProgressForm)
            EXPECT_FALSE(form->ProgressForm->IsBusy());
        form->FreeProgressForm();   // the next case watches its own window
    }
}

// Checks the pure functions without a run: which variables a site gets, and when the user is told
// that a password is missing.
TEST(ProjectBuild, TheSitesPasswordTravelsOnlyInItsEnvironment)
{
    QProcessEnvironment base;
    base.insert("PATH", "/usr/bin");
    const QProcessEnvironment withPassword = ProjectBuild::SiteEnvironment(base, "s3cr et");
    EXPECT_EQ(withPassword.value("Database__Password"), "s3cr et");
    EXPECT_EQ(withPassword.value("PATH"), "/usr/bin");
    // Without a password the variable is left out rather than set to empty text, so the site can
    // tell the two apart.
    EXPECT_FALSE(ProjectBuild::SiteEnvironment(base, "").contains("Database__Password"));

    QProcessEnvironment given = base;
    given.insert("Database__Password", "from outside");
    // A password is unknown when there is a user, no password was entered and the environment does
    // not supply one. So "sa" without a password counts as unknown with `base` but not with
    // `given`, and a user of blanks counts as none.
    const struct {
        QString user;
        QString password;
        QProcessEnvironment environment;
        bool unknown;
    } cases[] = {
        {"", "", base, false}, {"sa", "pw", base, false}, {"sa", "", base, true}, {"  ", "", base, false},
        {"sa", "", given, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectBuild::PasswordUnknown(c.user, c.password, c.environment), c.unknown) << qPrintable(c.user);
    QProcessEnvironment givenAdmin = base;
    givenAdmin.insert("Security__AdminPassword", "from outside");
    // The administrator's password matters just for "Hard Code" and "Both"; the other two types
    // need none, even when it is empty.
    const struct {
        QString security;
        QString password;
        QProcessEnvironment environment;
        bool unknown;
    } adminCases[] = {
        {"None", "", base, false},          {"Use Table", "", base, false}, {"Hard Code", "", base, true},
        {"Both", "", base, true},           {"Both", "pw", base, false},    {"Hard Code", "", givenAdmin, false},
    };
    for (const auto& c : adminCases)
        EXPECT_EQ(ProjectBuild::AdminPasswordUnknown(c.security, c.password, c.environment), c.unknown)
            << qPrintable(c.security + " " + c.password);
    EXPECT_EQ(ProjectBuild::SiteEnvironment(base, "", "b0ss").value("Security__AdminPassword"), "b0ss");
    EXPECT_FALSE(ProjectBuild::SiteEnvironment(base, "", "").contains("Security__AdminPassword"));
    // The full wording is compared because it names the variable the user has to set, which must
    // be the same one that SiteEnvironment fills and AdminPasswordUnknown looks for.
    EXPECT_EQ(ProjectBuild::AdminPasswordUnknownText("boss"),
              "The administrator's password is not known, so the administrator boss cannot log in to the site. "
              "Enter it on the Security page, or set the environment variable Security__AdminPassword before "
              "starting Vexlon.");
    EXPECT_EQ(ProjectBuild::PasswordUnknownText("sa"),
              "The database password of user sa is not known, so the site starts without one. If the database needs "
              "a password, enter it on the Database page, or set the environment variable Database__Password before "
              "starting Vexlon.");
}

// Runs the generation twice on one port, so the second site can start only if the first was
// stopped.
TEST_F(BuildAndBrowseTest, BrowseGivesThePasswordOnlyToTheSitesEnvironmentAndReplacesItsOwnEarlierSite)
{
    openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"});
    form->TabGenerateShow();
    tick(form->chkPublish, false);
    tick(form->chkbxBrowse, true);
    // Index 0 is the server that the program starts itself, on the project's port.
    form->SetWebServerIndex(0);
    const int port = freePort();
    ModelRoot->SetSetting("KestrelPort", QString::number(port));
    ModelRoot->SetSetting("AreaName", "admin");
    // A user name must be set, or an empty password would not count as unknown in the second case.
    ModelProject->Get_Database()->Set_DbUid("sa");
    OpenedUrls opened;
    const QString envFile = dir.filePath("site-env.txt");
    const ScopedEnvironment env("FAKE_DOTNET_ENV", envFile);
    const QString site = dir.filePath("site");
    const QUrl address("http://localhost:" + QString::number(port) + "/admin");
    // Ends the last site when the test is left, also through a failed ASSERT; otherwise the server
    // would go on running and hold its port.
    struct Stopper
    {
        TMainForm* form;
        ~Stopper()
        {
            if (form->SiteBrowser())
                KillProcessGroup(form->SiteBrowser()->ProcessId());
        }
    } stopper{form.get()};
    // The site may have answered while the generation was still finishing. The signal is then past
    // and waiting for it would run into the time limit, so the wait is skipped unless the browser
    // is still waiting.
    const auto waitOpened = [&] {
        if (opened.urls.isEmpty() && form->SiteBrowser() && form->SiteBrowser()->IsWaiting()) {
            QSignalSpy spy(form->SiteBrowser(), &TSiteBrowser::Opened);
            EXPECT_TRUE(spy.wait(30000));
        }
    };

    // The first case has both passwords and a desktop that opens the address. The second has
    // neither, needs the note about the database password, and its desktop refuses.
    const struct {
        QString password;
        QString seen;
        bool noted;
        QString security;
        QString adminPassword;
        QString adminSeen;
        bool browserOpens;
    } cases[] = {{"s3cret pass", "s3cret pass", false, "Hard Code", "b0ss pass", "b0ss pass", true},
                 {"", "(unset)", true, "None", "", "(unset)", false}};
    qint64 earlier = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.password));
        ModelProject->Get_Database()->Set_DbPwd(c.password);
        ModelProject->Set_SecurityType(c.security);
        ModelProject->Set_AdminUserName("boss");
        ModelProject->Set_AdminPassword(c.adminPassword);
        opened.urls.clear();
        // Must be set before the run, as the address may be opened while it is still going on.
        opened.accept = c.browserOpens;
        const RunLog log = generateWithFakeSdk(site);
        EXPECT_FALSE(log.hasError) << qPrintable(log.text);
        EXPECT_EQ(log.lines().contains(ProjectBuild::PasswordUnknownText("sa")), c.noted) << qPrintable(log.text);
        ASSERT_NE(form->SiteBrowser(), nullptr);
        waitOpened();
        EXPECT_EQ(opened.urls, QList<QUrl>{address});
        EXPECT_EQ(readLines(envFile), (QStringList{c.seen, c.adminSeen}));
        const QStringList run{"--", "run", "--", "--urls", "http://localhost:" + QString::number(port)};
        EXPECT_EQ(callLines.mid(callLines.size() - run.size()), run) << "nothing secret on the command line";
        // A desktop that opens no browser (as for root) is not taken for one that did.
        EXPECT_EQ(form->RunStatus(), "Generated into " + site + "/ - Site running at " + address.toString() +
                                         (c.browserOpens ? "" : " (the browser could not be opened: open the "
                                                                "address yourself)"));
        // With no browser the status bar has to give the address, so that the user can open it by
        // hand.
        EXPECT_EQ(form->statusPanel(3)->text(), c.browserOpens ? QString() : Shell::NoOpenerText(address));
        EXPECT_TRUE(c.browserOpens || Shell::NoOpenerText(address).contains(address.toString()));
        // Skipped in the first round, where `earlier` is still 0 and there is no site to have been
        // stopped.
        if (earlier)
            EXPECT_TRUE(processEnded(earlier)) << "the earlier site was stopped";
        earlier = form->SiteBrowser()->ProcessId();
        // Every text contains the empty string, so the check makes sense only for a password that
        // is not empty.
        if (!c.password.isEmpty())
            EXPECT_FALSE(log.text.contains(c.password)) << "never logged";
        if (!c.adminPassword.isEmpty())
            EXPECT_FALSE(log.text.contains(c.adminPassword)) << "never logged";
    }
}

TEST_F(BuildAndBrowseTest, APortHeldByAnotherProgramIsRedWithThePort)
{
    openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"});
    form->TabGenerateShow();
    tick(form->chkPublish, false);
    tick(form->chkbxBrowse, true);
    form->SetWebServerIndex(0);
    // Stays open to the end of the test and so holds the port during the whole run.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    ModelRoot->SetSetting("KestrelPort", QString::number(other.serverPort()));
    OpenedUrls opened;

    const RunLog log = generateWithFakeSdk(dir.filePath("site"));

    EXPECT_TRUE(log.hasError);
    EXPECT_TRUE(log.windowOpenAfterRun);
    EXPECT_TRUE(log.lines().contains("Error: " + ProjectBuild::PortInUseText(other.serverPort()))) << qPrintable(log.text);
    EXPECT_TRUE(ProjectBuild::PortInUseText(other.serverPort()).contains(QString::number(other.serverPort())));
    EXPECT_FALSE(callLines.contains("run")) << "no site is started";
    // The generation itself succeeded and only the start of the site did not, so the line about
    // the folder remains; after a failed build it would be empty.
    EXPECT_EQ(form->RunStatus(), "Generated into " + dir.filePath("site") + "/") << "no word of a running site";
    EXPECT_TRUE(opened.urls.isEmpty());
}
