// The generation run behind the Generate button: the checks before it, node's
// arguments, a template that fails, Cancel and a second start during a run,
// the theme stylesheets compiled beside the script.
// Whole sites built with the .NET SDK are in tests/endtoend.

#include "FakeSdk.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/qvMessageLabel.h"
#include "generation/GenerationRun.h"
#include "generation/ProcessTools.h"
#include "generation/ProgressForm.h"
#include "kwd/TemplatePackage.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "support/GenerationWindow.h"
#include "support/ModalAnswerer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the generation behind the Generate button and checks what stops it, what it starts and what
// it leaves on disk. Some checks end in a message box before the log window opens, others in a log
// window that stays open in red. clickGenerate drives a whole run, calls the test's function while
// it is under way and returns the window's final text and state. HeldScript holds the generation
// script back, so that a test can watch or cancel the stylesheet compiles beside it. Tests that
// change global flags, PATH or NodeFolder put them back.
const QStringList ShopTables = {"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"};

class GenerationRunTest : public GenerationWindow
{
protected:
    // Clicks Generate expecting one error box; its text.
    QString clickExpectingBox()
    {
        ModalAnswerer answers;
        QStringList texts;
        // The answer is queued before the click, because the click does not return until the box
        // is closed.
        answers.answerBox("OK", texts);
        QTest::mouseClick(form->BtnGenerate, Qt::LeftButton);
        EXPECT_EQ(answers.pending(), 0) << "no box came";
        EXPECT_EQ(form->ProgressForm, nullptr) << "a check stops before the log window opens";
        // value(0) gives an empty text when no box came, so the caller's comparison fails in place
        // of an access past the end.
        return texts.value(0);
    }

    // A template package of the given files (path -> text).
    QString package(const std::map<QString, QByteArray>& files)
    {
        // The folder has a fixed name below dir, so a second call in the same test would pack the
        // files of the first one as well.
        const QString source = dir.filePath("package-source");
        for (const auto& [path, text] : files) {
            // Opening a file for writing does not make its folders, so "table" in
            // "table/list.tmpl" is created first.
            QDir().mkpath(QFileInfo(source + "/" + path).absolutePath());
            QFile file(source + "/" + path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // The file is closed at the end of each round, and so written out completely before
            // the package is made from the folder.
            file.write(text);
        }
        const QString zip = dir.filePath("package.zip");
        QString error;
        EXPECT_TRUE(TTemplatePackage::create(source, zip, "1.0.0.0", error)) << qPrintable(error);
        return zip;
    }

    // The SDK's own version, as "dotnet --info" names it.
    static QString sdkVersion()
    {
        QString info;
        // When dotnet cannot be started there is no version to find, and the empty result lets the
        // caller skip its test.
        RunCommandCaptured("dotnet", {"--info"}, "/", DotNetInfoTimeLimitMs, info);
        QString version;
        // The empty project version leaves nothing to compare with. The call is made for the
        // version it hands back, and its message is dropped.
        GenerationRun::CheckDotNetTools(info, QString(), version);
        return version;
    }
};

// node and sassc run through wrappers that note each start ("<pid>
// <arguments>") in a log; the generation script's node waits for a line on a
// pipe before it runs, so a test sees what runs beside the script.
class HeldScript
{
public:
    HeldScript()
    {
        // Both programs are looked up before PATH changes. Afterwards the search would find the
        // wrappers, and each would start itself without end.
        const QString node = QStandardPaths::findExecutable("node");
        const QString sassc = QStandardPaths::findExecutable("sassc");
        EXPECT_FALSE(node.isEmpty() || sassc.isEmpty());
        FLog = FFolder.filePath("starts.txt");
        FPipe = FFolder.filePath("go");
        // The node wrapper opens this pipe for reading and writing, so it does not wait for a
        // writer. As it notes its start only after that, an entry in the log means that the pipe
        // has a reader. The read gives up after 30 seconds, and the script then runs on by itself.
        EXPECT_EQ(::mkfifo(QFile::encodeName(FPipe).constData(), 0600), 0);
        // $$ is the process id of the shell. The wrapper ends in exec, which replaces the shell
        // under the same id, so the number in the log is that of node or sassc itself.
        const QString noteStart = "echo \"$$ $*\" >> '" + FLog + "'\n";
        // The script's start is noted once it listens on the pipe.
        writeWrapper("node", "case \"$*\" in *generate.js*) exec 3<>'" + FPipe + "';; esac\n" + noteStart +
                                 "case \"$*\" in *generate.js*) read -t 30 -u 3 go; exec 3<&-;; esac\n"
                                 "exec '" + node + "' \"$@\"\n");
        // sassc is noted but not held back; only the generation script waits on the pipe.
        writeWrapper("sassc", noteStart + "exec '" + sassc + "' \"$@\"\n");
        // The wrappers have to be found both through NodeFolder and through PATH. Their folder
        // goes in front of the old PATH, so that all other programs are still found.
        FNodeFolder = NodeFolder;
        NodeFolder = FFolder.path();
        FPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(FFolder.path()) + ":" + FPath);
    }
    ~HeldScript()
    {
        // Comes first, so that a test that ended early does not leave the script waiting on a pipe
        // whose folder is about to be removed.
        Release();
        NodeFolder = FNodeFolder;
        qputenv("PATH", FPath);
    }
    // A copy would put the environment back a second time when it is destroyed.
    HeldScript(const HeldScript&) = delete;
    HeldScript& operator=(const HeldScript&) = delete;

    // Lets the held script go on.
    void Release()
    {
        // Waits until the script has noted its start, as nobody listens on the pipe before that.
        // If it never starts, there is nothing to let go.
        if (FReleased || !WaitForStart("generate.js"))
            return;
        FReleased = true;
        // Without O_NONBLOCK the open would hang when no reader is left, for example after Cancel
        // has ended the script. With it the open fails at once and the function returns.
        const int fd = ::open(QFile::encodeName(FPipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return;
        // The line break is part of the message: read in the wrapper ends at it.
        EXPECT_EQ(::write(fd, "go\n", 3), 3);
        ::close(fd);
    }

    // The processes started so far whose arguments hold Text.
    QList<qint64> Started(const QString& Text) const
    {
        // Reads the log anew at each call. A line such as "4711 /x/generate.js" gives 4711, its
        // first word. Before any start there is no log, and the list is empty.
        QList<qint64> ids;
        QFile file(FLog);
        if (file.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
                if (line.contains(Text))
                    ids << line.section(' ', 0, 0).toLongLong();
        return ids;
    }
    bool WaitForStart(const QString& Text) const
    {
        // qWaitFor handles events while it waits. The run under test lives in this same process,
        // so a plain sleep would stop the very starts being waited for.
        return QTest::qWaitFor([&] { return !Started(Text).isEmpty(); }, 15000);
    }

private:
    void writeWrapper(const QString& name, const QString& body)
    {
        QFile file(FFolder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/bash\n" + body).toUtf8());
        // Closed before anyone runs it: Linux refuses to execute a file that is still open for
        // writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Holds the wrappers, the log and the pipe, and removes them together with the object.
    QTemporaryDir FFolder;
    QString FLog;
    QString FPipe;
    // NodeFolder and, below it, PATH as they were before the constructor changed them, for the
    // destructor to restore.
    QString FNodeFolder;
    QByteArray FPath;
    // Keeps the destructor from opening the pipe again after a test has released the script.
    bool FReleased = false;
};

QByteArray FileBytes(const QString& Path)
{
    // A file that is absent or cannot be read gives empty bytes, the same as an empty file.
    // Comparing two results therefore needs a check that they are not empty.
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ProcessExists(qint64 Id)
{
    // Signal 0 sends nothing and only asks whether the process is there. A refusal for lack of
    // rights also proves that it exists; only ESRCH says it is gone. An ended process that its
    // parent has not yet collected still counts as existing.
    return ::kill(pid_t(Id), 0) == 0 || errno != ESRCH;
}

// The stylesheets the theme tests read back, as paths below the project folder.
const QStringList ThemeStylesheets = {"wwwroot/css/vexlon.css", "wwwroot/css/bootstrap.css",
                                      "wwwroot/css/bootstrap-theme.css", "wwwroot/adminlte/css/AdminLTE.css"};

} // namespace

TEST_F(GenerationRunTest, WithoutADatabaseTheButtonIsOffAndF9Says)
{
    form->NewProj();
    form->dxBarBtnGenClick();
    EXPECT_FALSE(form->BtnGenerate->isEnabled());
    ModalAnswerer answers;
    QStringList texts;
    answers.answerBox("OK", texts);
    // F9 starts the run without the button, so the button being off does not cover this way in.
    // The database check has to answer here as well.
    form->FormShortCut(Qt::Key_F9, Qt::NoModifier);
    EXPECT_EQ(texts, QStringList{"Please select a database first."});
    EXPECT_EQ(form->ProgressForm, nullptr);
    EXPECT_FALSE(ModelRoot->GetSetting("GenAll").toBool()) << "the switch is off again";
}

TEST_F(GenerationRunTest, TemplateAndFolderChecksStopBeforeAnythingIsWritten)
{
    openSqliteProject(ShopTables);
    // A plain file where the last case needs a folder: "a-file/site" cannot be made below it.
    QFile plainFile(dir.filePath("a-file"));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    const QString shipped = AppFolder + "templates/" + TemplateZipName;
    // Each case spoils one value and keeps the other good, so the message can only come from the
    // check it is meant for.
    const struct {
        QString templateFile;
        QString folder;
        QString message;
    } cases[] = {
        {"", dir.filePath("site"), "Please specify template file."},
        {dir.filePath("missing.zip"), dir.filePath("site"), dir.filePath("missing.zip") + " does not exist."},
        {shipped, "   ", "Please specify project folder."},
        {shipped, dir.filePath("a-file/site"),
         "The project folder " + dir.filePath("a-file/site") + " could not be created: a file of that name is in the "
         "way.\r\n\r\nFailed to create " + dir.filePath("a-file") + ": File exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.message));
        showGeneratePage(c.folder);
        // Set after the page is shown, as loading the page would fill an empty template with the
        // default one.
        form->TemplateFileOpenEdit->setText(c.templateFile);
        EXPECT_EQ(clickExpectingBox(), c.message);
        EXPECT_TRUE(form->BtnGenerate->isEnabled());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("site"))) << "no check wrote anything";
}

TEST_F(GenerationRunTest, AProjectOnADatabaseKindTheSiteCannotReachIsRefusedInRedBeforeAnythingIsWritten)
{
    openSqliteProject(ShopTables);
    // For ODBC the driver in the connection string decides. Oracle behind ODBC is refused,
    // although the message names ODBC as the way to SQLite.
    const struct {
        const char* type;
        const char* connStr;
    } kinds[] = {
        {"Microsoft SQL Server", ""},
        {"Oracle", ""},
        {"ODBC", "Driver={Oracle in OraClient};Dbq=shop"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.type);
        ModelProject->Get_Database()->Set_DbType(k.type);
        ModelProject->Get_Database()->Set_DbConnStr(k.connStr);
        showGeneratePage(dir.filePath("site"));
        // This refusal appears in the log window and not in a message box, so the run is followed
        // to its end with clickGenerate.
        const RunLog log = clickGenerate();
        EXPECT_TRUE(log.windowOpenAfterRun);
        EXPECT_TRUE(log.hasError);
        EXPECT_EQ(log.button, "Close");
        EXPECT_TRUE(log.text.contains(QString("The generated site has no data provider for this database (") + k.type +
                                      "): sites are generated for PostgreSQL, MySQL or MariaDB, and SQLite through ODBC."))
            << qPrintable(log.text);
        EXPECT_FALSE(log.text.contains("Starting generation...")) << qPrintable(log.text);
        EXPECT_FALSE(QFile::exists(dir.filePath("site"))) << "nothing is written, not even the project folder";
        EXPECT_TRUE(form->BtnGenerate->isEnabled());
    }
}

TEST_F(GenerationRunTest, UploadAndSecurityChecksStopWithTheirMessageOnTheControlToMend)
{
    openSqliteProject({"CREATE TABLE users (id INTEGER PRIMARY KEY, login TEXT, pwd TEXT, photo BLOB, level INTEGER)"});
    const QString site = dir.filePath("site");
    const _KWDFieldPtr photo = ModelProject->Get_Database()->Get_Table("users")->Get_Fields()->Get_Item("photo");
    ASSERT_TRUE(photo);
    // Sets all six security values each time, so that nothing from one case reaches the next.
    const auto secure = [](const QString& type, const QString& user, const QString& password, const QString& table,
                           const QString& login, const QString& passwordField) {
        ModelProject->Set_SecurityType(type);
        ModelProject->Set_AdminUserName(user);
        ModelProject->Set_AdminPassword(password);
        ModelProject->Set_SecurityTable(table);
        ModelProject->Set_LoginNameField(login);
        ModelProject->Set_PasswordField(passwordField);
    };
    const QString tableSecurity = "To enable security, all of the following properties must be provided:\r\n"
                                  "User Table, Login Name Field and Password Field.";
    // Each set-up is a function that runs inside the loop, as all cases write to the same project.
    // The control named is the first one left blank: "Both" with admin but no password leads to
    // EditSecuPwd, and the administrator's pair is checked before the table's fields.
    const struct {
        std::function<void()> setUp;
        QString message;
        const char* focused;
    } cases[] = {
        {[&] { secure("Hard Code", "", "secret", "", "", ""); }, "Administrator login name and password cannot be blank.",
         "EditSecuUserName"},
        {[&] { secure("Both", "admin", "", "users", "login", "pwd"); },
         "Administrator login name and password cannot be blank.", "EditSecuPwd"},
        {[&] { secure("Use Table", "", "", "", "login", "pwd"); }, tableSecurity, "CbBxSecuTbl"},
        {[&] { secure("Both", "admin", "secret", "users", "", "pwd"); }, tableSecurity, "CbBxSecuUNameFd"},
        {[&] { secure("Use Table", "", "", "users", "login", ""); }, tableSecurity, "CbBxSecuPwdFd"},
        {[&] {
             // The table security is complete here, so the check gets as far as the user levels.
             secure("Use Table", "", "", "users", "login", "pwd");
             ModelProject->Get_Database()->Set_UserLevelField("level");
         },
         "You have selected an User Level Field but no user levels have been defined.", "btnUserLevel"},
    };
    form->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.message + " / " + c.focused));
        c.setUp();
        showGeneratePage(site);
        EXPECT_EQ(clickExpectingBox(), c.message);
        EXPECT_EQ(form->PageControl2->currentWidget(), form->TabSecurity);
        ASSERT_TRUE(form->focusWidget());
        // Asks the form for the focus inside it, which does not depend on the test window being
        // the active one.
        EXPECT_EQ(form->focusWidget()->objectName(), c.focused);
    }
    // Without this the last case's user level field would stop the run before the upload check.
    ModelProject->Get_Database()->Set_UserLevelField("");
    secure("None", "", "", "", "", "");

    // A file upload on the add page without an upload folder: shown until silenced.
    photo->Set_FieldEditTag("FILE");
    photo->Set_FieldAdd(true);
    ModelProject->Set_UploadFolder("");
    const bool saved = ShowAgainFlags[48];
    ShowAgainFlags[48] = true;
    // The first round leaves the box unticked, so the same message has to come again in the
    // second. Ticking it there turns the flag off. The run stops at the message in both rounds.
    for (const bool tick : {false, true}) {
        showGeneratePage(site);
        ModalAnswerer answers;
        QString text;
        answers.answer([&text, tick](QWidget* dialog) {
            auto* label = dialog->findChild<TqvMessageLabel*>("MessageLabel");
            ASSERT_NE(label, nullptr);
            text = label->text();
            auto* box = dialog->findChild<QCheckBox*>("ShowAgainBox");
            ASSERT_NE(box, nullptr);
            box->setChecked(tick);
            ModalAnswerer::findButton(dialog, "OK")->click();
        });
        QTest::mouseClick(form->BtnGenerate, Qt::LeftButton);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(text, "Upload folder is unspecified. If you use file upload, please specify an upload folder and "
                        "setup write permission.");
        EXPECT_EQ(form->PageControl2->currentWidget(), form->TabASP);
        EXPECT_EQ(form->ProgressForm, nullptr);
    }
    EXPECT_FALSE(ShowAgainFlags[48]);
    // Silenced, the run passes on to the next check.
    showGeneratePage("  ");
    // The blank project folder ends this run at the next check, which shows that the silenced
    // message was passed without generating a site.
    EXPECT_EQ(clickExpectingBox(), "Please specify project folder.");
    ShowAgainFlags[48] = saved;
    EXPECT_FALSE(QFile::exists(site)) << "no check wrote anything";
}

TEST_F(GenerationRunTest, FakeDotnetTooOldOrNoDotnetAtAllStopTheRun)
{
    openSqliteProject(ShopTables);
    showGeneratePage(dir.filePath("site"));
    {
        // The fake dotnet comes before any real one in PATH and reports the version set below,
        // 2.0.2, one step under the lowest accepted. Both variables go back to their old values at
        // the end of the block.
        const ScopedEnvironment path("PATH", FakeSdkFolder(dir) + ":" + qEnvironmentVariable("PATH"));
        const ScopedEnvironment version("FAKE_DOTNET_VERSION", "2.0.2");
        EXPECT_EQ(clickExpectingBox(),
                  ".NET Command Line Tools (2.0.2) is not supported. Please install v2.0.3 or newer.");
    }
    {
        // PATH now names only a folder that was never made, so no dotnet can be found, not even an
        // installed one.
        const ScopedEnvironment path("PATH", dir.filePath("no-programs-here"));
        const QString text = clickExpectingBox();
        EXPECT_TRUE(text.startsWith(".NET Command Line Tools not found. Please install first.")) << qPrintable(text);
        // A run without dotnet must not leave a version from an earlier run in the settings.
        EXPECT_EQ(ModelRoot->GetSetting("DotNetCliVersion").toString(), "");
        EXPECT_FALSE(ModelRoot->GetSetting("UseCsProj").toBool());
    }
}

TEST_F(GenerationRunTest, TheProjectsDotNetVersionIsComparedWithTheRealSdk)
{
    const QString sdk = sdkVersion();
    if (sdk.isEmpty())
        GTEST_SKIP() << "the .NET SDK is not installed";
    QString info;
    RunCommandCaptured("dotnet", {"--info"}, "/", DotNetInfoTimeLimitMs, info);
    const QString sdkMajorMinor = sdk.section('.', 0, 1);
    // One major version above the installed SDK, whatever that is: 8.0.100 gives 9.0.0 here and
    // 8.0 in the line before.
    const QString above = QString::number(sdk.section('.', 0, 0).toInt() + 1) + ".0.0";
    const auto mismatch = [&](const QString& project) {
        return "The .NET Core version of this project is " + project + " but the version of .NET Command Line Tools "
               "on this computer is " + sdk + ". Please either install correct version of .NET Command Line Tools or "
               "change .NET Core version of this project in Tools -> Advanced Settings.";
    };
    // An empty version and one with the SDK's own major and minor number pass, and so do 2.0.9 and
    // 2.2.0 with any SDK. A refused version is named by its first two parts, so 9.0.0 appears as
    // 9.0, while for "2.1" the message holds no number.
    const struct {
        QString project;
        QString message;
    } cases[] = {
        {"", ""},
        {"2.0.9", ""},
        {"2.2.0", ""},
        {sdkMajorMinor + ".0", ""},
        {"2.1", mismatch("")},
        {above, mismatch(above.section('.', 0, 1))},
    };
    for (const auto& c : cases) {
        QString version;
        EXPECT_EQ(GenerationRun::CheckDotNetTools(info, c.project, version), c.message) << qPrintable(c.project);
        // The SDK's version is handed back on a mismatch too, not just when the check passes.
        EXPECT_EQ(version, sdk);
    }

    // The run shows the mismatch before opening its log window.
    openSqliteProject(ShopTables);
    showGeneratePage(dir.filePath("site"));
    ModelRoot->SetSetting("AspNetCoreVersion", "2.1");
    EXPECT_EQ(clickExpectingBox(), mismatch(""));
    // The version and the dotnet answer are stored although the run was stopped by the mismatch.
    EXPECT_EQ(ModelRoot->GetSetting("DotNetCliVersion").toString(), sdk);
    EXPECT_TRUE(ModelRoot->GetSetting("DotNetInfo").toString().contains(sdk));
}

TEST(GenerationRun, NodeGetsTheHeapSizeAsOneNumberAndGarbageCollectionOnRequest)
{
    // Only the digits at the start of the heap size count: "2048mb" gives 2048, and whatever
    // follows 4096 never reaches node's arguments. Text without leading digits, 0 and negative
    // numbers give no option at all. For garbage collection "True" and 1 switch it on, "yes" does
    // not.
    const struct {
        QVariant heap;
        QVariant gc;
        QStringList expected;
    } cases[] = {
        {QVariant(), QVariant(), {"s.js"}},
        {"4096", "True", {"--max_old_space_size=4096", "--expose-gc", "s.js"}},
        {"4096 --require=evil.js", "false", {"--max_old_space_size=4096", "s.js"}},
        {"2048mb", 1, {"--max_old_space_size=2048", "--expose-gc", "s.js"}},
        {"big", "yes", {"s.js"}},
        {"0", QVariant(), {"s.js"}},
        {"-512", "0", {"s.js"}},
    };
    // The script stays last in each expected list, because node takes only what stands before it
    // as its own options.
    for (const auto& c : cases)
        EXPECT_EQ(GenerationRun::NodeArguments(c.heap, c.gc, "s.js"), c.expected) << qPrintable(c.heap.toString());
}

TEST_F(GenerationRunTest, ABrokenTemplateLeavesARedLogOpenWithClose)
{
    openSqliteProject(ShopTables);
    applyTheme("ocean.xml");
    showGeneratePage(dir.filePath("site"));
    // One template is broken and one is sound, which shows that a failure stops its own file and
    // not the others.
    form->TemplateFileOpenEdit->setText(package({{"table/list.tmpl", "{{#fields}}never closed"},
                                                 {"project/layout.tmpl", "<html></html>"}}));
    ModelRoot->SetSetting("NodeMaxOldSpaceSize", "4096 --require=x");
    ModelRoot->SetSetting("NodeGarbageCollection", true);
    // Project files of the tools before csproj go once the script ran; a
    // sub-folder's are not the project's.
    for (const char* old : {"site/old.xproj", "site/project.json", "site/lib/project.json", "site/project.json.bak"}) {
        QDir().mkpath(QFileInfo(dir.filePath(old)).absolutePath());
        QFile file(dir.filePath(old));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    const RunLog log = clickGenerate();
    // The old project files are removed even though the script failed. Only the exact name in the
    // project folder itself counts, so the copy in lib and the .bak file stay.
    EXPECT_FALSE(QFile::exists(dir.filePath("site/old.xproj")));
    EXPECT_FALSE(QFile::exists(dir.filePath("site/project.json")));
    EXPECT_TRUE(QFile::exists(dir.filePath("site/lib/project.json")));
    EXPECT_TRUE(QFile::exists(dir.filePath("site/project.json.bak")));
    EXPECT_TRUE(log.windowOpenAfterRun);
    EXPECT_TRUE(log.hasError);
    EXPECT_EQ(log.button, "Close");
    EXPECT_TRUE(form->ProgressForm->btnCancel->isEnabled());
    EXPECT_TRUE(log.text.contains("Error: itemsList.cshtml: unclosed {{#fields}}")) << qPrintable(log.text);
    EXPECT_TRUE(log.text.contains("Error: The generation script ended with exit code 1.")) << qPrintable(log.text);
    EXPECT_TRUE(log.text.contains("Generation finished with 1 failed file(s)."));
    // The four entries are node, the heap size, the switch for garbage collection and the script.
    // Of the heap setting only 4096 is left.
    ASSERT_EQ(form->ExecuteCommand.size(), 4);
    EXPECT_EQ(form->ExecuteCommand.mid(1, 2), QStringList({"--max_old_space_size=4096", "--expose-gc"}));
    EXPECT_TRUE(form->ExecuteCommand.last().endsWith("/generate.js"));
    EXPECT_EQ(form->ExecuteDirectory, AppFolder + "node");
    // "<html></html>" is 13 bytes long, so the file holds the template's text with nothing added,
    // neither a byte order mark nor a line break.
    EXPECT_EQ(QFile(dir.filePath("site/Views/Shared/_Layout.cshtml")).size(), qint64(13)) << "the good file is written";
    EXPECT_TRUE(form->BtnGenerate->isEnabled());
    // A failed run has to take its wait cursor away as well, or it would stay over the whole
    // program.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Close hides the window; the next run frees it.
    QTest::mouseClick(form->ProgressForm->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(form->ProgressForm->isVisible());
}

TEST_F(GenerationRunTest, CancelDuringTheScriptEndsTheRunInRed)
{
    openSqliteProject(ShopTables);
    showGeneratePage(dir.filePath("site"));
    // The function runs while the generation is under way, when the window's button means Cancel;
    // after the run the same button reads Close.
    const RunLog log = clickGenerate([this] { QTest::mouseClick(form->ProgressForm->btnCancel, Qt::LeftButton); });
    EXPECT_TRUE(log.windowOpenAfterRun);
    // The message has to be the last line, so nothing is logged after the abort.
    EXPECT_EQ(log.lines().last(), "Error: Generation aborted by user.") << qPrintable(log.text);
    EXPECT_TRUE(log.hasError);
    EXPECT_EQ(log.button, "Close");
    EXPECT_FALSE(form->IsGenerating());
    EXPECT_TRUE(form->BtnGenerate->isEnabled());
}

TEST_F(GenerationRunTest, F9AndTheButtonDuringARunAreRefused)
{
    openSqliteProject(ShopTables);
    applyTheme("ocean.xml");
    showGeneratePage(dir.filePath("site"));
    TProgressForm* window = nullptr;
    bool buttonEnabled = true;
    const RunLog log = clickGenerate([&] {
        // Remembers the window of the run in progress. The refused starts below must leave this
        // same window in place.
        window = form->ProgressForm;
        buttonEnabled = form->BtnGenerate->isEnabled();
        // Tries F9, Ctrl+F9 and a direct call, since none of them is held back by the disabled
        // button.
        form->FormShortCut(Qt::Key_F9, Qt::NoModifier);
        form->FormShortCut(Qt::Key_F9, Qt::ControlModifier);
        form->RunGeneration(form->BtnGenerate);
        EXPECT_EQ(form->ProgressForm, window) << "no second log window";
        EXPECT_EQ(form->statusPanel(3)->text(), "A generation is already under way.");
    });
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(buttonEnabled) << "the button is off while a run is under way";
    EXPECT_FALSE(log.hasError) << qPrintable(log.text);
    EXPECT_EQ(log.text.count("Starting generation..."), 1);
    // A refused start must not leave this switch on for the next run.
    EXPECT_FALSE(ModelRoot->GetSetting("GenAll").toBool());
    EXPECT_EQ(form->ProgressForm, nullptr) << "the clean run closed its window";
}

TEST_F(GenerationRunTest, TheThemeStylesheetsCompileWhileTheScriptRunsAndComeOutAsThePassesAloneWriteThem)
{
    openSqliteProject(ShopTables);
    applyTheme("ocean.xml");
    showGeneratePage(dir.filePath("site"));
    // Created before the click, as the run looks for node and sassc when it starts them.
    HeldScript held;
    bool compiledBesideScript = false;
    const RunLog log = clickGenerate([&] {
        // The script is released only after both waits. Compiles that came after the script would
        // never start in that time, and the wait would end after 15 seconds with false.
        compiledBesideScript = held.WaitForStart("vexlon-assets.js") && held.WaitForStart("source.scss");
        held.Release();
    });
    EXPECT_TRUE(compiledBesideScript) << "LESS and SCSS compiles start while the script is held";
    EXPECT_FALSE(log.hasError) << qPrintable(log.text);
    const QStringList lines = log.lines();
    const int completed = lines.indexOf(QRegularExpression("Generation completed: \\d+ file\\(s\\)\\."));
    const int first = lines.indexOf("Compiling vexlon.css...");
    const int last = lines.indexOf("Compiling AdminLTE.css...");
    // The compiles start early, but their lines are logged after the script's own. A line that is
    // absent has the index -1, which breaks the chain of comparisons, so this also checks that all
    // three are there.
    EXPECT_TRUE(completed >= 0 && completed < first && first < last) << qPrintable(log.text);

    // Keeps the bytes of the early compiles before the next call writes the same files again.
    QList<QByteArray> early;
    for (const QString& file : ThemeStylesheets)
        early << FileBytes(dir.filePath("site/" + file));
    form->PostProcessOutputFiles();   // nothing started early this time
    for (int i = 0; i < ThemeStylesheets.size(); ++i) {
        // FileBytes gives empty bytes for a file that is not there, so two absent files would pass
        // the comparison alone.
        EXPECT_FALSE(early[i].isEmpty()) << qPrintable(ThemeStylesheets[i]);
        EXPECT_EQ(FileBytes(dir.filePath("site/" + ThemeStylesheets[i])), early[i]) << qPrintable(ThemeStylesheets[i]);
    }
}

TEST_F(GenerationRunTest, AThemeChangedWhileTheScriptRunsIsCompiledAnew)
{
    openSqliteProject(ShopTables);
    applyTheme("ocean.xml");
    showGeneratePage(dir.filePath("site"));
    HeldScript held;
    const RunLog log = clickGenerate([&] {
        // The theme changes only after a compile with the old one has begun, and before the script
        // may go on. The early result is then out of date and must not end up in the site.
        EXPECT_TRUE(held.WaitForStart("source.scss"));
        applyTheme("forest.xml");
        held.Release();
    });
    EXPECT_FALSE(log.hasError) << qPrintable(log.text);
    const QString css = QString::fromUtf8(FileBytes(dir.filePath("site/wwwroot/css/vexlon.css")));
    EXPECT_TRUE(css.contains("#2e7d32", Qt::CaseInsensitive)) << "the new link colour: " << qPrintable(css);
    // No trace of the earlier colour may remain, which a mixture of old and new output would show.
    EXPECT_FALSE(css.contains("#1f618d", Qt::CaseInsensitive)) << qPrintable(css);
}

TEST_F(GenerationRunTest, CancelDuringTheScriptEndsTheCompilesBesideItAndWritesNoStylesheet)
{
    openSqliteProject(ShopTables);
    applyTheme("ocean.xml");
    showGeneratePage(dir.filePath("site"));
    HeldScript held;
    QList<qint64> beside;
    const RunLog log = clickGenerate([&] {
        EXPECT_TRUE(held.WaitForStart("vexlon-assets.js"));
        // Only the first compile was waited for, so the list may or may not hold one of
        // source.scss. Whatever has started by now must be gone at the end.
        beside = held.Started("vexlon-assets.js") + held.Started("source.scss");
        // The script is still held at this point, so it cannot have ended by itself before Cancel.
        QTest::mouseClick(form->ProgressForm->btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(log.lines().last(), "Error: Generation aborted by user.") << qPrintable(log.text);
    EXPECT_FALSE(beside.isEmpty());
    // The ids are those of the programs themselves, as each wrapper was replaced by the program it
    // starts.
    for (qint64 id : beside)
        EXPECT_FALSE(ProcessExists(id)) << "process " << id << " still runs after the run ended";
    for (const QString& file : ThemeStylesheets)
        EXPECT_FALSE(QFile::exists(dir.filePath("site/" + file))) << qPrintable(file);
}
