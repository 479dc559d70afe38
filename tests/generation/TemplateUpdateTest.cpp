// Keeping the template package current from the template service, here a
// local HTTP server the test starts, and deleting the template cache.

#include "app/DataFolders.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/TemplateUpdate.h"
#include "kwd/TemplatePackage.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/SettingsStore.h"
#include "support/GenerationWindow.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

namespace {

// One member of a zip built by a test. For a symlink, data holds the link target instead of file
// content, which is how a zip stores a link.
struct Entry
{
    QString name;
    QByteArray data;
    bool symlink = false;
};

// A zip of the entries, written with libzip as any packer would (it stores
// unsafe names as they come).
void writeZip(const QString& path, const std::vector<Entry>& entries)
{
    int code = 0;
    // ZIP_TRUNCATE discards an archive already at this path. Tests write the update package
    // several times under one name, and entries of an earlier case must not carry over into the
    // next.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const Entry& entry : entries) {
        // The final argument 1 of zip_source_buffer hands the buffer to libzip, which releases it
        // with free(). The bytes therefore need their own malloc block and cannot be the
        // QByteArray's storage.
        void* copy = malloc(size_t(entry.data.size()));
        memcpy(copy, entry.data.constData(), size_t(entry.data.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(entry.data.size()), 1);
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << qPrintable(entry.name);
        // For Unix entries the high 16 bits of the external attributes hold the file mode. S_IFLNK
        // | 0777 is 0xA1FF, so the stored value is 0xA1FF0000 and an unpacker sees a symbolic
        // link.
        if (entry.symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    // libzip reads the sources and writes the archive here, so an error in any entry's data shows
    // up at this call and not when the entry is added.
    ASSERT_EQ(zip_close(archive), 0);
}

// A file that cannot be opened gives the same empty result as an empty file. Comparing with
// non-empty text therefore also proves that the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the form's real update check against a Python web server. Tests put check.php (the version
// answer) and the update zip into the site folder, start a check, then look at the boxes shown,
// the server's log and the files on disk. The installed package starts at 2018.1.0.0 and the
// module as "old module", so a changed file is easy to tell from an untouched one.
class TemplateUpdateTest : public GenerationWindow
{
protected:
    // The base set-up comes first because dir and form are used straight after it. The project
    // must exist before its template file can be set, and the server must be running before the
    // service address can be built.
    void SetUp() override
    {
        GenerationWindow::SetUp();
        tmp = dir.filePath("tmp");
        QDir().mkpath(tmp);
        site = dir.filePath("service");
        QDir().mkpath(site);
        // The project's package, version 2018.1.0.0.
        package = makePackage("project-package", "2018.1.0.0", "old");
        // The installed script module.
        module = dir.filePath("install/node/node_modules/vexlon/vexlon.js");
        QDir().mkpath(QFileInfo(module).path());
        QFile file(module);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old module");
        file.close();
        SettingsStore().writeString("Settings\\General", "InstallPath", dir.filePath("install"));
        form->NewProj();
        ModelProject->Set_TemplateFile(package);
        startServer();
        // The port differs from run to run, so the address can be put together only after
        // startServer has read it from the server's output.
        TemplateBaseUrl = QString("http://127.0.0.1:%1/").arg(port);
    }

    // The server is stopped before the base class cleans up, since it serves a folder below dir.
    // The wait lets the killed process end before the QProcess member is destroyed.
    void TearDown() override
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(5000);
        }
        GenerationWindow::TearDown();
    }

    // A template package in its own folder with the version as its comment.
    QString makePackage(const QString& name, const QString& version, const QByteArray& text)
    {
        // The name separates packages that share the file name TemplateZipName: "good" is built
        // from good-source and lands in the folder good. The text goes into project/index.tmpl, so
        // packages differ in content as well as in version.
        const QString source = dir.filePath(name + "-source");
        QDir().mkpath(source + "/project");
        QFile file(source + "/project/index.tmpl");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        QDir().mkpath(dir.filePath(name));
        const QString zip = dir.filePath(name + "/" + TemplateZipName);
        QString error;
        EXPECT_TRUE(TTemplatePackage::create(source, zip, version, error)) << qPrintable(error);
        return zip;
    }

    // Port 0 lets the system pick a free port, so parallel runs do not collide. The chosen number
    // is known only from the server's start-up line, and -u keeps Python from holding that line
    // back in its buffer.
    void startServer()
    {
        // Python prints the start-up line to standard output but logs requests to standard error.
        // Merging them lets serverLog supply both the port and the request list.
        server.setProcessChannelMode(QProcess::MergedChannels);
        // Debian's interpreter starts at once; a version manager's wrapper can take seconds.
        const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        server.start(python, {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", site});
        ASSERT_TRUE(server.waitForStarted(10000));
        static const QRegularExpression banner("port (\\d+)");
        QDeadlineTimer deadline(60000);
        // The line may arrive in pieces, so output is collected and matched again after each read.
        // Without a match captured(1) is empty and toInt gives 0, which keeps the loop going. The
        // 60 seconds cover the whole loop, not one read.
        while (port == 0 && !deadline.hasExpired() && server.waitForReadyRead(int(deadline.remainingTime()))) {
            serverLog += QString::fromUtf8(server.readAll());
            port = banner.match(serverLog).captured(1).toInt();
        }
        ASSERT_GT(port, 0) << qPrintable(serverLog);
    }

    // The server treats check.php as a plain file and ignores the query string, so the bytes
    // written here are the service's whole answer. The file is flushed and closed when the
    // function returns, before a check can ask for it.
    void serve(const QString& name, const QByteArray& data)
    {
        QFile file(site + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // The update package: the template package (version) and a module.
    void serveUpdate(const QString& version, bool withTemplate = true)
    {
        // readme.txt stands for a member the update has no use for; the first test checks that it
        // does not appear beside the package.
        std::vector<Entry> entries = {{"vexlon.js", "new module"}, {"readme.txt", "ignored"}};
        if (withTemplate)
            entries.push_back({TemplateZipName, readAll(makePackage("new-" + version, version, "new"))});
        writeZip(site + "/vexlon2018update.zip", entries);
    }

    // Runs a menu check; the boxes it shows, answered with `button` (OK for
    // the replacement question, else OK).
    QStringList menuCheck(const QString& questionButton = "OK")
    {
        // QDir::tempPath follows TMPDIR on Unix, so temporary folders made during the check land
        // in tmp, where the tests can look for leftovers.
        const ScopedEnvironment temporary("TMPDIR", tmp);
        QStringList texts;
        bool done = false;
        // Answers every box until the check ends.
        std::function<void(QWidget*)> answer = [&](QWidget* box) {
            // The cast is sound because the timer below passes on only widgets that qobject_cast
            // has already confirmed as message boxes.
            const QString text = static_cast<QMessageBox*>(box)->text();
            texts << text;
            ModalAnswerer::findButton(box, text.startsWith("New template found.") ? questionButton : "OK")->click();
        };
        QTimer watch;
        // A modal box runs its own event loop and can hold up the code that opened it. The timer
        // still fires inside that loop, so it can find the box and press its button. It has to be
        // running before the click, in case a box opens during the click itself.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible())
                answer(box);
        });
        watch.start(10);
        form->dxBarBtnUpdateTemplateClick();
        // The click may return while the check is still going on, so the event loop is run until
        // the form reports the end, for at most 30 seconds.
        done = QTest::qWaitFor([&] { return !form->IsCheckingTemplate(); }, 30000);
        EXPECT_TRUE(done) << "the check ended";
        watch.stop();
        return texts;
    }

    // Gives the paths of all GET requests since the server started, not just the latest ones, so
    // counts add up over the checks of one test. A log line holding "GET
    // /check.php?t=vexlon2018update.zip HTTP/1.1" yields /check.php?t=vexlon2018update.zip. The
    // short wait picks up log lines that are still on their way.
    QStringList requests()
    {
        server.waitForReadyRead(200);
        serverLog += QString::fromUtf8(server.readAll());
        QStringList paths;
        static const QRegularExpression get("\"GET ([^ ]+) ");
        for (auto it = get.globalMatch(serverLog); it.hasNext();)
            paths << it.next().captured(1);
        return paths;
    }

    QProcess server;
    QString serverLog;
    // Zero means not yet known; the loop in startServer runs on that value.
    int port = 0;
    QString site;
    QString tmp;
    QString package;
    QString module;
};

} // namespace

// The first five answers must each end in a single box and no download: the same version, text
// that is no version, an empty answer, a missing page and an overlong answer. A higher version
// then runs the full replacement.
TEST_F(TemplateUpdateTest, TheServicesAnswerDecidesAndANewerPackageReplacesTheOldOneKeptUnderItsVersion)
{
    const struct {
        QByteArray answer;
        bool serveAnswer;
        QString message;
    } cases[] = {
        {"2018.1.0.0", true, "Existing template is up-to-date."},
        {"Service down", true, "Service down"},
        {"", true, "Failed to get version number from server."},
        {"", false, "Failed to get version number from server: "},
        {QByteArray("<b>busy</b>\n") + QByteArray(2000, 'x'), true, "<b>busy</b> "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The previous case's answer has to go, or the case with serveAnswer false would receive
        // it instead of a not-found error.
        QFile::remove(site + "/check.php");
        if (c.serveAnswer)
            serve("check.php", c.answer);
        const QStringList texts = menuCheck();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith(c.message)) << qPrintable(texts[0]);
        // The last case sends 2012 characters, 12 for the marked-up line and 2000 of filler. Its
        // expected start also shows the line break turned into a space.
        EXPECT_LE(texts[0].size(), 320) << "a long answer is cut";
    }
    EXPECT_FALSE(requests().contains("/vexlon2018update.zip")) << "no package asked for";
    EXPECT_TRUE(requests().contains("/check.php?t=vexlon2018update.zip")) << qPrintable(serverLog);

    // The trailing line break checks that white space after the version does not spoil the
    // comparison.
    serve("check.php", "2018.1.0.5\n");
    serveUpdate("2018.1.0.5");
    const QStringList texts = menuCheck("OK");
    EXPECT_EQ(texts, QStringList({"New template found. Replace " + package + "?", "Template updated."}));
    EXPECT_EQ(TTemplatePackage::comment(package), "2018.1.0.5");
    // The backup name adds the old version, padded with zeros, to the package's base name:
    // 2018.1.0.0 becomes 201801000000 after vexlon2018.
    const QString backup = QFileInfo(package).path() + "/vexlon2018201801000000.zip";
    EXPECT_EQ(TTemplatePackage::comment(backup), "2018.1.0.0");
    EXPECT_EQ(readAll(module), "new module");
    EXPECT_TRUE(QDir(tmp).isEmpty()) << "the work folder is gone";
    EXPECT_FALSE(QFile::exists(QFileInfo(package).path() + "/readme.txt"));
    EXPECT_TRUE(form->barButton("dxBarBtnUpdateTemplate")->isEnabled()) << "the menu is back";
}

TEST_F(TemplateUpdateTest, WithoutATemplateInThePackageOnlyTheModuleIsRefreshedAndCancelChangesNothing)
{
    serve("check.php", "2018.1.0.5");
    serveUpdate("2018.1.0.5", false);
    // The list holds a single text, so no replacement question was asked: without a template in
    // the download there is no package to replace.
    EXPECT_EQ(menuCheck(), QStringList{"Template updated."});
    EXPECT_EQ(readAll(module), "new module");
    EXPECT_EQ(TTemplatePackage::comment(package), "2018.1.0.0");

    // The package is still at 2018.1.0.0 after the first half, so the same service answer triggers
    // an update again. Removing the module lets the last checks show that a cancelled update does
    // not put one there.
    QFile(module).remove();
    serveUpdate("2018.1.0.5");
    const QByteArray before = readAll(package);
    EXPECT_EQ(menuCheck("Cancel"), QStringList{"New template found. Replace " + package + "?"});
    EXPECT_EQ(readAll(package), before);
    EXPECT_FALSE(QFile::exists(module)) << "never created where it was missing";
    EXPECT_EQ(form->statusPanel(3)->text(), "");
    EXPECT_TRUE(QDir(tmp).isEmpty());
}

TEST_F(TemplateUpdateTest, AnUnsafeOrDamagedPackageReplacesNothingAndWritesNothingElsewhere)
{
    serve("check.php", "2018.1.0.5");
    const QByteArray before = readAll(package);
    // A sound, newer package accompanies the forbidden entries, so a refusal can come only from
    // the bad entry beside it. The last case cuts this package in half to make it unreadable.
    const QByteArray good = readAll(makePackage("good", "2018.1.0.5", "new"));
    const struct {
        std::vector<Entry> entries;
        QString message;
    } cases[] = {
        {{{"../evil", "x"}, {TemplateZipName, good}},
         "Failed to update template: the downloaded package holds an entry that is not allowed: ../evil"},
        {{{dir.filePath("abs-evil"), "x"}, {TemplateZipName, good}},
         "Failed to update template: the downloaded package holds an entry that is not allowed: "},
        {{{"vexlon.js", "/etc/passwd", true}, {TemplateZipName, good}},
         "Failed to update template: the downloaded package holds an entry that is not allowed: vexlon.js"},
        {{{TemplateZipName, good.left(good.size() / 2)}},
         "Failed to update template: the new template package is damaged or has no version."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        writeZip(site + "/vexlon2018update.zip", c.entries);
        const QStringList texts = menuCheck();
        // Exactly one box means the package was refused before the replacement question was
        // reached.
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith(c.message)) << qPrintable(texts[0]);
        EXPECT_EQ(readAll(package), before);
        EXPECT_EQ(readAll(module), "old module");
    }
    // From tmp itself, ../evil would lead to dir/evil. From a work folder directly inside tmp it
    // would lead to tmp/evil, which the check for an empty tmp below catches.
    EXPECT_FALSE(QFile::exists(dir.filePath("evil")) || QFile::exists(dir.filePath("abs-evil")) ||
                 QFile::exists(tmp + "/../evil"));
    EXPECT_TRUE(QDir(tmp).isEmpty());
}

TEST_F(TemplateUpdateTest, TheStartUpCheckReportsInTheStatusBarAndRefusesASecondCheckAndPlainHttpElsewhere)
{
    serve("check.php", "2018.1.0.0");
    {
        NoDialogExpected noBox;
        // The check goes on in the background after this call returns, which is why the running
        // state and the disabled menu can be seen before the wait.
        form->StartTemplateUpdateOnStart();
        EXPECT_TRUE(form->IsCheckingTemplate());
        EXPECT_FALSE(form->barButton("dxBarBtnUpdateTemplate")->isEnabled()) << "the menu waits";
        form->dxBarBtnUpdateTemplateClick();   // refused: no second check
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsCheckingTemplate(); }, 30000));
        EXPECT_EQ(form->statusPanel(3)->text(), "Existing template is up-to-date.");
    }
    // One logged request proves that the click made during the running check did not reach the
    // service.
    EXPECT_EQ(requests().count("/check.php?t=vexlon2018update.zip"), 1) << qPrintable(serverLog);

    SettingsStore().writeString("Settings\\General", "UpdateTemplateOnStart", "False");
    form->StartTemplateUpdateOnStart();
    EXPECT_FALSE(form->IsCheckingTemplate());

    TemplateBaseUrl = "http://templates.example.test/";
    const QStringList texts = menuCheck();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], "Failed to get version number from server: the template service must be reached over "
                        "https: http://templates.example.test/check.php?t=vexlon2018update.zip");
    TemplateBaseUrl = "ftp://127.0.0.1/";
    EXPECT_TRUE(menuCheck().value(0).contains("must be reached over https"));
}

// As the table shows, "true" in any case and whole numbers not written exactly as "0" turn the
// check on, so " 0", "00" and "-1" count as on. "0", "False" in any case, other words such as
// "yes" and an empty value turn it off.
TEST_F(TemplateUpdateTest, TheStartUpSwitchIsOffOnlyForFalseOrExactlyZero)
{
    serve("check.php", "2018.1.0.0");
    const struct
    {
        const char* value;
        bool checks;
    } cases[] = {{"0", false}, {"False", false}, {"fALSE", false}, {"yes", false}, {"", false},
                 {" 0", true}, {"00", true},     {"1", true},      {"7", true},    {"-1", true}, {"tRUE", true}};
    int checks = 0;
    NoDialogExpected noBox;
    for (const auto& c : cases) {
        SettingsStore().writeString("Settings\\General", "UpdateTemplateOnStart", c.value);
        form->StartTemplateUpdateOnStart();
        EXPECT_EQ(form->IsCheckingTemplate(), c.checks) << '"' << c.value << '"';
        checks += form->IsCheckingTemplate() ? 1 : 0;
        // A check still running would make the next start be refused and spoil the following case.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsCheckingTemplate(); }, 30000));
    }
    // The six values that switch the check on must show up as six requests, so the running flag is
    // confirmed by what the server saw.
    EXPECT_EQ(requests().count("/check.php?t=vexlon2018update.zip"), checks) << qPrintable(serverLog);
}

TEST_F(TemplateUpdateTest, DeletingTheTemplateCacheAsksFirstAndSaysHowItWent)
{
    QString cache;
    form->GetTemplateCacheFolder(cache);
    ASSERT_TRUE(cache.endsWith("/Templates/vexlon2018")) << qPrintable(cache);
    for (bool trash : {false, true}) {
        SCOPED_TRACE(trash ? "trash" : "plain");
        SettingsStore().writeBool("Settings\\General", "MoveToRecycleBin", trash);
        // The folder is made anew in both passes, because the first pass ends by deleting it.
        QDir().mkpath(cache + "/project");
        QFile file(cache + "/project/index.tmpl");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        {
            ModalAnswerer answers;
            QStringList texts;
            // The answer has to be arranged before the click, which does not return while the
            // question is open. Cancel must leave the file in place.
            answers.answerBox("Cancel", texts);
            form->dxBarBtnDeleteTemplateCacheClick();
            ASSERT_EQ(texts.size(), 1);
            EXPECT_EQ(texts[0], "Are you sure you want to delete " + cache + "?\r\n\r\nNote that all unzipped "
                                "template files under the folder, modified or unmodifed, will be deleted. This "
                                "action cannot be undone.");
            EXPECT_TRUE(QFile::exists(cache + "/project/index.tmpl"));
        }
        ModalAnswerer answers;
        QStringList texts;
        // Two answers are needed: the first confirms the question, the second closes the box that
        // reports the result, whose text is texts[1].
        answers.answerBox("OK", texts);
        answers.answerBox("OK", texts);
        form->dxBarBtnDeleteTemplateCacheClick();
        EXPECT_EQ(texts.value(1), "The template cache has been deleted successfully.");
        EXPECT_FALSE(QFile::exists(cache));
    }
    SettingsStore().writeBool("Settings\\General", "MoveToRecycleBin", false);

    // A package name without a base name has no cache folder: nothing is offered.
    ModelProject->Set_TemplateFile(dir.filePath(".zip"));
    form->GetTemplateCacheFolder(cache);
    EXPECT_EQ(cache, "");
    NoDialogExpected noBox;
    form->dxBarBtnDeleteTemplateCacheClick();
}

// Folders the user may not write (an installed program's) are never written:
// the module goes to the user's copy of its folder (with the installed
// module's other files), the package to the user's own templates folder,
// which the project uses from then on.
TEST_F(TemplateUpdateTest, AnUpdateOfFoldersTheUserMayNotWriteGoesToTheUsersOwnCopies)
{
    // These folders lie outside the fixture's own files, so copies left by an earlier run are
    // removed before the test and its own copies after it.
    const QString userModules = DataFolders::userFolder("node");
    const QString userTemplates = DataFolders::userFolder("templates");
    QDir(userModules).removeRecursively();
    QDir(userTemplates).removeRecursively();
    const QString moduleFolder = QFileInfo(module).path();
    // A second file in the module's folder shows later that the user's copy receives the whole
    // folder and not just the updated script.
    QFile manifest(moduleFolder + "/package.json");
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write(R"({"name": "vexlon", "main": "vexlon.js"})");
    manifest.close();
    // Without write permission a folder can still be listed and its files read, but nothing in it
    // can be created, renamed or removed. This holds for an ordinary user; root is not bound by
    // these bits.
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    const QString packageFolder = QFileInfo(package).path();
    const QFileDevice::Permissions before = QFile::permissions(packageFolder);
    ASSERT_TRUE(QFile::setPermissions(moduleFolder, readOnly));
    ASSERT_TRUE(QFile::setPermissions(packageFolder, readOnly));

    serve("check.php", "2018.1.0.5");
    serveUpdate("2018.1.0.5");
    const QStringList texts = menuCheck("OK");
    // Write permission comes back before the results are examined, so that the temporary folders
    // can be deleted whatever the checks below find.
    QFile::setPermissions(moduleFolder, before);
    QFile::setPermissions(packageFolder, before);

    EXPECT_EQ(texts, QStringList({"New template found. Replace " + package + "?", "Template updated."}));
    EXPECT_EQ(readAll(module), "old module");
    EXPECT_EQ(TTemplatePackage::comment(package), "2018.1.0.0");
    EXPECT_EQ(readAll(userModules + "node_modules/vexlon/vexlon.js"), "new module");
    EXPECT_EQ(readAll(userModules + "node_modules/vexlon/package.json"), readAll(moduleFolder + "/package.json"));
    EXPECT_EQ(TTemplatePackage::comment(userTemplates + TemplateZipName), "2018.1.0.5");
    // The backup of the old version also goes to the user's folder, because the package's own
    // folder cannot take a new file.
    EXPECT_EQ(TTemplatePackage::comment(userTemplates + "vexlon2018201801000000.zip"), "2018.1.0.0");
    EXPECT_EQ(ModelProject->Get_TemplateFile(), userTemplates + TemplateZipName);
    QDir(userModules).removeRecursively();
    QDir(userTemplates).removeRecursively();
}
