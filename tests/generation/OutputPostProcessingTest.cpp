// The passes over a generated project's other files: theme stylesheets,
// the project's own .scss files, bundles and minified scripts, with the real
// tools, on a project folder of our own.

#include "StyleHost.h"
#include "generation/EGenerationAborted.h"
#include "generation/GenerationLogFile.h"
#include "kwd/ChangeTracker.h"
#include "kwd/KwdOutputFiles.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// The long parameter names and the leading comment leave traces a test can look for: a minified
// copy no longer contains "first", while a script the passes must leave alone still equals these
// bytes exactly.
const QByteArray Script = "// adds two numbers\nfunction add(first, second) {\n  return first + second;\n}\n";
const QByteArray MinifiedScript = "function add(){return 1}\n";

// Gives a test its own project folder, the list of output files the passes work from, and the
// sources they read. The listed theme stylesheets and bundles do not exist at first, so finding
// one on disk later proves that the run wrote it.
class OutputPostProcessingTest : public StyleTestBase
{
protected:
    void SetUp() override
    {
        // Has to come first: the lines below use ModelProject, which is not created here.
        StyleTestBase::SetUp();
        FProject = std::make_unique<QTemporaryDir>();
        // Path() simply joins the two strings, so the slash must be part of FRoot. The file list
        // is given the folder without it.
        FRoot = FProject->path() + "/";
        ModelProject->Set_ProjectFolder(FRoot);
        FFiles = std::make_shared<TKwdOutputFiles>(std::make_shared<TChangeTracker>());
        // Each row ends with the file's place relative to the project folder. The odd spellings
        // "a.JS" and "c.MIN.JS" are deliberate inputs: extensions have to be recognised whatever
        // their case.
        FFiles->refresh({
                            {"@css", "vexlon.css", "", false, "wwwroot/css/vexlon.css"},
                            {"@bootstrapcss", "bootstrap.css", "", false, "wwwroot/css/bootstrap.css"},
                            {"@bootstrapthemecss", "bootstrap-theme.css", "", false, "wwwroot/css/bootstrap-theme.css"},
                            {"@adminltecss", "AdminLTE.css", "", false, "wwwroot/adminlte/css/AdminLTE.css"},
                            {"@bundlejs", "vexlon-bundle.js", "", false, "wwwroot/js/vexlon-bundle.js"},
                            {"@bundlecss", "vexlon-bundle.css", "", false, "wwwroot/css/vexlon-bundle.css"},
                            {"site", "site.scss", "", false, "wwwroot/css/site.scss"},
                            {"part", "_part.scss", "", false, "wwwroot/css/_part.scss"},
                            {"a", "a.JS", "", false, "wwwroot/js/a.JS"},
                            {"b", "b.min.js", "", false, "wwwroot/js/b.min.js"},
                            {"c", "c.MIN.JS", "", false, "wwwroot/js/c.MIN.JS"},
                        },
                        FProject->path());
        // $brand-primary is used but not defined here, so this file compiles only when the pass
        // supplies the theme's variables. The import also shows that a partial is found beside the
        // file that names it.
        WriteTestFile(Path("wwwroot/css/site.scss"), "@import \"part\";\n.site { margin-left: 3px; color: $brand-primary; }\n");
        WriteTestFile(Path("wwwroot/css/_part.scss"), ".part { padding: 1px; }\n");
        // Three scripts with the same content: whatever differs after a run comes from the file
        // name alone.
        for (const char* name : {"wwwroot/js/a.JS", "wwwroot/js/b.min.js", "wwwroot/js/c.MIN.JS"})
            WriteTestFile(Path(name), Script);
        WriteTestFile(Path("lib/one.js"), "/*! keep me */\nvar one = 1;\n");
        WriteTestFile(Path("lib with blank/two.js"), "var two = 2;\n");
        WriteTestFile(Path("lib/one.css"), ".one { color: red; }\n");
        // The list is separated by "|". Its second path has a blank in the folder name, and the
        // third file is never created; the default case still expects a run without an error, so a
        // missing entry has to be skipped quietly.
        ModelProject->Set_GlobalScripts(Path("lib/one.js") + "|" + Path("lib with blank/two.js") + "|" + Path("lib/gone.js"));
        ModelProject->Set_GlobalStylesheets(Path("lib/one.css"));
        // The window must exist before the run, because the tests read HasError from it
        // afterwards.
        Host().ShowProgressForm();
    }

    QString Path(const QString& Relative) const { return FRoot + Relative; }

    void Run() { Host().PostProcessOutputFiles(*FFiles); }

    // Owns the folder on disk. Assigning a new one in SetUp deletes the previous folder with its
    // contents, which is how the table test below starts each case without old output.
    std::unique_ptr<QTemporaryDir> FProject;
    QString FRoot;
    std::shared_ptr<TKwdOutputFiles> FFiles;
};

} // namespace

// Each case changes one setting on a fresh project, then compares the complete log, the files
// written, the files that must be missing and finally its own details. A new setting is covered by
// adding one row.
TEST_F(OutputPostProcessingTest, SettingsDecideWhichFilesAreBuiltAndWhatTheLogSays)
{
    struct Case
    {
        const char* what;
        std::function<void()> settings;
        // The whole log in order, not a selection: an extra line fails the case as much as a
        // missing one.
        QStringList lines;
        // These must be non-empty on disk and also be listed in the generation log file.
        QStringList written;
        QStringList absent;
        std::function<void()> check;
    };
    // The order is that of the passes, and cases cut the list by position. mid(1) drops the
    // vexlon.css line, and mid(0, 7) keeps the first seven of eight, dropping "Compressing
    // a.JS...". Adding or moving an entry means checking those cuts.
    const QStringList allLines = {"Compiling vexlon.css...",  "Compiling bootstrap.css...", "Compiling bootstrap-theme.css...",
                                  "Compiling site.scss...",   "Compiling AdminLTE.css...",  "Bundling scripts...",
                                  "Bundling stylesheets...", "Compressing a.JS..."};
    // "wwwroot/css/vexlon.css" has to stay first, since the case with project styles disabled
    // removes it with mid(1).
    const QStringList allFiles = {"wwwroot/css/vexlon.css",      "wwwroot/css/bootstrap.css", "wwwroot/css/bootstrap-theme.css",
                                  "wwwroot/css/site.css",        "wwwroot/adminlte/css/AdminLTE.css",
                                  "wwwroot/js/vexlon-bundle.js", "wwwroot/css/vexlon-bundle.css"};
    // Reads the file at each call rather than once, because FRoot names a different folder in
    // every case.
    const auto adminLte = [this] { return ReadTestFile(Path("wwwroot/adminlte/css/AdminLTE.css")); };
    // The cases without global scripts filter by a negative lookahead: "^(?!Bundling scripts)"
    // matches every entry that does not begin with those words, so exactly that line disappears.
    // _part.css is expected nowhere, because a file with a leading underscore is only compiled
    // into the one importing it.
    const Case cases[] = {
        {"defaults", [] {}, allLines, allFiles, {"wwwroot/css/_part.css", "wwwroot/css/site-rtl.css"},
         [&] {
             // The partial's rule has been pulled into site.css and compressed; the next check
             // shows $brand-primary resolved to the default theme's #337AB7.
             EXPECT_TRUE(ReadTestFile(Path("wwwroot/css/site.css")).contains(".part{padding:1px}"));
             EXPECT_TRUE(ReadTestFile(Path("wwwroot/css/site.css")).contains(".site{margin-left:3px;color:#337AB7}"))
                 << ReadTestFile(Path("wwwroot/css/site.css")).toStdString();
             EXPECT_FALSE(adminLte().contains(".skin-")) << "no skin chosen";
             EXPECT_TRUE(ReadTestFile(Path("wwwroot/css/bootstrap.css")).contains(".btn-primary"));
             const QString bundle = ReadTestFile(Path("wwwroot/js/vexlon-bundle.js"));
             EXPECT_TRUE(bundle.contains("/*! keep me */") && bundle.contains("var one=1") && bundle.contains("var two=2"))
                 << bundle.toStdString();
             EXPECT_TRUE(ReadTestFile(Path("wwwroot/css/vexlon-bundle.css")).contains(".one{color:red}"));
             const QString minified = ReadTestFile(Path("wwwroot/js/a.JS"));
             // Parameters may be renamed, but the function's own name must survive, since other
             // scripts call it by that name.
             EXPECT_FALSE(minified.contains("first")) << "names are mangled: " << minified.toStdString();
             EXPECT_TRUE(minified.startsWith("function add(")) << minified.toStdString();
             // A name ending in ".min.js", in any case, counts as minified already, so the bytes
             // must be untouched.
             EXPECT_EQ(ReadTestFile(Path("wwwroot/js/b.min.js")).toUtf8(), Script);
             EXPECT_EQ(ReadTestFile(Path("wwwroot/js/c.MIN.JS")).toUtf8(), Script);
             EXPECT_FALSE(QFile::exists(Path("wwwroot/js/a.js.bak")));
         }},
        {"project styles disabled", [] { ModelRoot->SetSetting("DisableProjectStyles", "True"); },
         QStringList(allLines.mid(1)), QStringList(allFiles.mid(1)), {"wwwroot/css/vexlon.css"}, [] {}},
        {"skin NONE", [] { ModelRoot->SetSetting("ThemeSkinClass", "NONE"); }, allLines, allFiles, {},
         [&] { EXPECT_FALSE(adminLte().contains(".skin-")); }},
        {"skin-blue", [] { ModelRoot->SetSetting("ThemeSkinClass", "skin-blue"); }, allLines, allFiles, {},
         [&] {
             EXPECT_TRUE(adminLte().contains(".skin-blue .main-header .navbar{background-color:#3C8DBC}"))
                 << adminLte().toStdString();
         }},
        {"a skin without a file", [] { ModelRoot->SetSetting("ThemeSkinClass", "skin-orange"); }, allLines, allFiles, {},
         [&] { EXPECT_FALSE(adminLte().contains(".skin-")); }},
        {"a skin naming a path outside the skins", [] { ModelRoot->SetSetting("ThemeSkinClass", "../AdminLTE"); }, allLines,
         allFiles, {}, [&] { EXPECT_FALSE(adminLte().contains(".skin-")); }},
        {"right-to-left copies", [] { ModelRoot->SetSetting("UseCssFlip", "1"); }, allLines,
         QStringList(allFiles) << "wwwroot/css/site-rtl.css" << "wwwroot/adminlte/css/AdminLTE-rtl.css", {},
         [&] {
             // The source says margin-left, so finding margin-right proves the mirroring. The
             // blank after the colon shows that this copy is not written in the compressed form of
             // site.css.
             const QString flipped = ReadTestFile(Path("wwwroot/css/site-rtl.css"));
             EXPECT_TRUE(flipped.contains("margin-right: 3px")) << flipped.toStdString();
         }},
        {"no global scripts", [] { ModelProject->Set_GlobalScripts(""); },
         QStringList(allLines).filter(QRegularExpression("^(?!Bundling scripts)")),
         QStringList(allFiles).filter(QRegularExpression("^(?!wwwroot/js/vexlon-bundle)")), {"wwwroot/js/vexlon-bundle.js"},
         [] {}},
        {"scripts not compressed", [] { ModelRoot->SetSetting("CompressJs", "False"); }, QStringList(allLines.mid(0, 7)),
         allFiles, {}, [&] { EXPECT_EQ(ReadTestFile(Path("wwwroot/js/a.JS")).toUtf8(), Script); }},
        {"uncompressed styles", [] { ModelRoot->SetSetting("CompressCss", "0"); }, allLines, allFiles, {},
         [&] { EXPECT_TRUE(ReadTestFile(Path("wwwroot/css/site.css")).contains(".site {\n  margin-left: 3px;")); }},
    };
    for (const Case& c : cases) {
        // googletest calls SetUp once for the whole test, so the loop renews the fixture itself.
        // The first TearDown closes the set-up made by googletest, and the set-up of the last case
        // is closed by googletest's own TearDown.
        TearDown();
        SetUp();
        NoDialogExpected silent;
        // Must follow SetUp, which assigns the global scripts itself and would overwrite what a
        // case chose.
        c.settings();
        Run();
        // Comparing the joined text makes a failure print both logs in full.
        EXPECT_EQ(Host().LogLines().join("\n").toStdString(), c.lines.join("\n").toStdString()) << c.what;
        EXPECT_FALSE(Host().ProgressForm->HasError) << c.what;
        const QStringList logged = TGenerationLogFile::Read(FRoot);
        for (const QString& file : c.written) {
            EXPECT_GT(QFileInfo(Path(file)).size(), 0) << c.what << ": " << file.toStdString();
            EXPECT_TRUE(logged.contains(Path(file))) << c.what << ": " << file.toStdString() << " is not in Vexlon.log";
        }
        for (const QString& file : c.absent)
            EXPECT_FALSE(QFile::exists(Path(file))) << c.what << ": " << file.toStdString();
        c.check();
    }
}

TEST_F(OutputPostProcessingTest, ABrokenStylesheetShowsTheCompilersMessageAndThePassesGoOn)
{
    // The variable is defined nowhere, so the compiler has to fail and name it in its message.
    WriteTestFile(Path("wwwroot/css/site.scss"), ".site { color: $nowhere; }\n");
    QStringList texts;
    {
        ModalAnswerer answerer;
        answerer.answerBox("OK", texts);
        Run();
    }
    // One failing file gives one box, though several stylesheets are compiled. The assertion also
    // guards first() below against an empty list.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith("Failed to compile .scss file.\r\n")) << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains("$nowhere")) << texts.first().toStdString();
    EXPECT_FALSE(QFile::exists(Path("wwwroot/css/site.css")));
    // Compressing is the last pass, so its line shows that the failure stopped nothing after it.
    EXPECT_TRUE(Host().LogLines().contains("Compressing a.JS..."));
    EXPECT_GT(QFileInfo(Path("wwwroot/adminlte/css/AdminLTE.css")).size(), 0);
}

TEST_F(OutputPostProcessingTest, AScriptThatCannotBeMinifiedGetsItsBytesBack)
{
    NoDialogExpected silent;
    const QByteArray broken = "function ( {\n";
    // The new list replaces the one from SetUp. With no bundle row in it no bundle is built,
    // although global scripts are still set, and so the first log line is already the compression.
    FFiles->refresh({{"bad", "bad.js", "", false, "wwwroot/js/bad.js"}}, FProject->path());
    WriteTestFile(Path("wwwroot/js/bad.js"), broken);
    Run();
    EXPECT_EQ(Host().LogLines().first(), "Compressing bad.js...");
    EXPECT_EQ(Host().LogLines().last(), "Error: Failed to compress bad.js.");
    EXPECT_TRUE(Host().ProgressForm->HasError);
    // Read as raw bytes, so that even a changed line end would be noticed.
    QFile file(Path("wwwroot/js/bad.js"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);
    EXPECT_FALSE(QFile::exists(Path("wwwroot/js/bad.js.bak")));
}

TEST_F(OutputPostProcessingTest, AListedStylesheetMissingOnDiskIsReported)
{
    NoDialogExpected silent;
    // Only the disk copy goes; the row stays in the list, which is the mismatch under test.
    QFile::remove(Path("wwwroot/css/site.scss"));
    Run();
    EXPECT_TRUE(Host().LogLines().contains("Error: " + Path("wwwroot/css/site.scss") + " not found."));
    EXPECT_TRUE(Host().ProgressForm->HasError);
    EXPECT_TRUE(Host().LogLines().contains("Compiling AdminLTE.css..."));
}

TEST_F(OutputPostProcessingTest, AFailedBundleIsReportedAndNotRecorded)
{
    NoDialogExpected silent;
    // Invalid JavaScript in a source of the bundle, not in the project's own scripts, so the
    // bundling step is the one that fails.
    WriteTestFile(Path("lib/one.js"), "var = ;\n");
    Run();
    EXPECT_TRUE(Host().LogLines().contains("Error: Failed to generate vexlon-bundle.js.")) << Host().LogLines().join("\n").toStdString();
    EXPECT_FALSE(TGenerationLogFile::Read(FRoot).contains(Path("wwwroot/js/vexlon-bundle.js")));
}

TEST_F(OutputPostProcessingTest, CancelIsHonouredBeforeTheNextFile)
{
    NoDialogExpected silent;
    // The flag is set before the run even begins, yet vexlon.css is still compiled: cancelling
    // takes effect between files, so no file is left half written by it.
    ModelRoot->Set_Aborted(true);
    EXPECT_THROW(Run(), EGenerationAborted);
    EXPECT_EQ(Host().LogLines(), QStringList({"Compiling vexlon.css...", "Error: Generation aborted by user."}));
    EXPECT_FALSE(QFile::exists(Path("wwwroot/css/bootstrap.css")));
    EXPECT_TRUE(TGenerationLogFile::Read(FRoot).contains(Path("wwwroot/css/vexlon.css")))
        << "what was written before the cancel is listed";
}

TEST_F(OutputPostProcessingTest, TheNodeJobsOfAllPassesShareOneNodeStart)
{
    NoDialogExpected silent;
    // A node that counts its starts, then is the real one.
    const QString realNode = QStandardPaths::findExecutable("node");
    ASSERT_FALSE(realNode.isEmpty());
    QTemporaryDir wrapper;
    const QString starts = wrapper.filePath("starts.txt");
    // The script appends one line per start and then replaces itself with the real node through
    // exec, handing on "$@" so that arguments with blanks stay whole.
    WriteTestFile(wrapper.filePath("node"), ("#!/bin/sh\necho start >> '" + starts + "'\nexec '" + realNode + "' \"$@\"\n").toUtf8());
    // A newly written file is not executable, and without this the wrapper could not be started.
    QFile::setPermissions(wrapper.filePath("node"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    NodeFolder = wrapper.path();
    ModelRoot->SetSetting("UseCssFlip", "0");

    Run();

    EXPECT_FALSE(Host().ProgressForm->HasError) << Host().LogLines().join("\n").toStdString();
    EXPECT_TRUE(Host().LogLines().contains("Compiling AdminLTE.css..."));
    EXPECT_TRUE(Host().LogLines().contains("Bundling scripts..."));
    EXPECT_TRUE(Host().LogLines().contains("Compressing a.JS..."));
    QFile counted(starts);
    ASSERT_TRUE(counted.open(QIODevice::ReadOnly));
    // One line per start, so a second node process would make this 2.
    EXPECT_EQ(counted.readAll().count('\n'), 1) << "LESS, two bundles and a minification in one node";
    EXPECT_GT(QFileInfo(Path("wwwroot/adminlte/css/AdminLTE.css")).size(), 0);
    EXPECT_GT(QFileInfo(Path("wwwroot/css/vexlon-bundle.css")).size(), 0);
}

TEST(JoinExistingFilesTest, OnlyAbsolutePathsOfExistingFilesAreTaken)
{
    QTemporaryDir dir;
    const QString spaced = dir.filePath("with blank.js");
    const QString plain = dir.filePath("plain.js");
    WriteTestFile(spaced, "1");
    WriteTestFile(plain, "2");
    // Empty pieces between bars vanish. Relative names are refused, and so is a folder, even one
    // that exists. Entries are not trimmed: a leading blank makes a good path relative and the
    // file is left out.
    const std::pair<QString, QStringList> cases[] = {
        {spaced + "|" + plain, {spaced, plain}},
        {"||" + plain + "||", {plain}},
        {"plain.js|./plain.js", {}},
        {dir.filePath("missing.js") + "|" + dir.path(), {}},
        {"", {}},
        {" " + plain, {}},
    };
    for (const auto& [list, files] : cases)
        EXPECT_EQ(OutputPostProcessing::JoinExistingFiles(list), files) << list.toStdString();
}

namespace {

// A project whose base colour sets cannot be completed: the install folder
// lacks "themes/bootstrap.xml".
class MissingThemeSettingsTest : public OutputPostProcessingTest
{
protected:
    void SetUp() override
    {
        // FInstall exists since construction, so the file can be removed before anything else
        // happens. AppFolder is pointed at the incomplete folder last, after the base set-up has
        // done its work.
        FInstall.remove("themes/bootstrap.xml");
        OutputPostProcessingTest::SetUp();
        AppFolder = FInstall.path();
    }

    TempInstallFolder FInstall;
};

} // namespace

TEST_F(MissingThemeSettingsTest, NoEndsTheRunWithItsLine)
{
    // Confirms the starting point: without it, the test could pass or fail for reasons unrelated
    // to the missing file.
    EXPECT_FALSE(Host().EnsureThemeSettings());
    QString title;
    {
        ModalAnswerer answerer;
        answerer.answer([&title](QWidget* dialog) {
            // The title has to be taken before the click, which ends the dialog.
            title = dialog->windowTitle();
            ModalAnswerer::findButton(dialog, "No")->click();
        });
        EXPECT_THROW(Run(), EGenerationAborted);
    }
    EXPECT_EQ(title, "Warning - Theme Settings");
    // The refusal is the only line, so the question comes before any stylesheet is announced.
    EXPECT_EQ(Host().LogLines(), QStringList({"Error: Missing theme settings. Generation aborted by user."}));
    EXPECT_FALSE(QFile::exists(Path("wwwroot/css/vexlon.css")));
    EXPECT_FALSE(QFile::exists(Path("wwwroot/js/vexlon-bundle.js")));
}

TEST_F(MissingThemeSettingsTest, YesIsAskedOnceAndCompilesNoStylesheet)
{
    {
        ModalAnswerer answerer;
        answerer.clickButton("Yes");
        Run();
    }
    // Saying yes skips the stylesheets that need theme colours, while the bundles and the
    // minification, which do not, still run. The stylesheet bundle only joins finished CSS and
    // therefore stays in the list.
    EXPECT_EQ(Host().LogLines(), QStringList({"Bundling scripts...", "Bundling stylesheets...", "Compressing a.JS..."}));
    for (const char* css : {"wwwroot/css/vexlon.css", "wwwroot/css/bootstrap.css", "wwwroot/css/site.css",
                            "wwwroot/adminlte/css/AdminLTE.css"})
        EXPECT_FALSE(QFile::exists(Path(css))) << css;
    EXPECT_GT(QFileInfo(Path("wwwroot/js/vexlon-bundle.js")).size(), 0);
}
