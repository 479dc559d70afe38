// The main window's own commands on the real window: page navigation, dock
// panels, menu enabling, shortcuts, help, path cleaning and timers.
#include "app/Globals.h"
#include "app/MainForm.h"
#include "FixedSchemaSource.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "platform/CheckListBox.h"
#include "platform/Grid.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "settings/frmCheckList.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// One row of the CleanPath table. The texts are UTF-8 and are decoded in the test body.
struct CleanPathCase {
    const char* path;
    const char* delimiter;
    const char* expected;
};

class CleanPathTable : public ::testing::TestWithParam<CleanPathCase> {};

// The path itself is printed on failure, since the generated test names carry just an index.
TEST_P(CleanPathTable, GivesTheCleanedPath)
{
    const CleanPathCase c = GetParam();
    EXPECT_EQ(MainWindowCommands::CleanPath(QString::fromUtf8(c.path), QString::fromUtf8(c.delimiter)),
              QString::fromUtf8(c.expected))
        << c.path;
}

// The first row shows most steps at once: outer blanks and quotes go, "//" becomes "/", and the
// delimiter already at the end is not added twice. A path that is empty or blank stays empty
// instead of turning into "/", which would mean the root. The "://" after a scheme survives the
// collapsing, and so does the doubled backslash inside a drive path.
INSTANTIATE_TEST_SUITE_P(
    Paths, CleanPathTable,
    ::testing::Values(
        CleanPathCase{"  \"uploads//images/\"  ", "/", "uploads/images/"},
        CleanPathCase{R"(C:\data\\files)", "/", R"(C:\data\\files\)"},
        CleanPathCase{"scheme://host//a/b", "/", "scheme://host/a/b/"},
        CleanPathCase{R"(logs\audit)", "/", "logs/audit/"},
        CleanPathCase{"", "/", ""},
        CleanPathCase{"   ", "/", ""},
        // A relative path takes the delimiter asked for, doubled separators collapsed.
        CleanPathCase{R"(logs\\\\audit//2024)", "\\", R"(logs\audit\2024\)"},
        CleanPathCase{"images///", "/", "images/"},
        // Absolute paths of this system keep "/", whatever delimiter is asked for.
        CleanPathCase{"/var/www//site/", "\\", "/var/www/site/"},
        CleanPathCase{"/", "/", "/"},
        // Quotes: the quoted text only, doubled quotes made single.
        CleanPathCase{"'it''s'", "/", "it's/"},
        CleanPathCase{"\"a\"\"b\" tail", "/", "a\"b/"},
        // Windows forms stored in older projects stay as they are.
        CleanPathCase{R"(\\server\share//docs)", "/", R"(\\server\share\docs\)"},
        CleanPathCase{R"(\\?\C:\data\)", "/", R"(\\?\C:\data\)"},
        CleanPathCase{"C:/data", "\\", R"(C:\data\)"}));

// A drive form needs a letter, a colon and a backslash, so "C:/data" and "1:\x" are not local.
// This matches CleanPath above, where "C:/data" takes the requested delimiter like a relative
// path. A single leading backslash is not enough either; a share needs two.
TEST(IsLocalPath, AbsolutePathsOfThisSystemAndWindowsDriveAndUncForms)
{
    const std::pair<const char*, bool> cases[] = {
        {"/srv/www", true},       {R"(C:\data)", true},         {R"(z:\)", true},
        {R"(\\server\share)", true}, {R"(\\?\UNC\server\x)", true}, {R"(\\?\C:\x)", true},
        {"C:/data", false},       {"", false},                  {"uploads/images", false},
        {R"(\logs)", false},      {R"(1:\x)", false},           {"https://host/a", false},
    };
    for (const auto& [path, local] : cases)
        EXPECT_EQ(MainWindowCommands::IsLocalPath(QString::fromUtf8(path)), local) << path;
}

// Gives each test a fresh main window on cleared settings. Tests that need their own model do not
// use this fixture, because the model factory has to be set before the window is built and SetUp
// builds it at once.
class MainWindowCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sections are erased and written out before the window is created, so that nothing a
        // previous test stored shapes its start state.
        SettingsStore store;
        store.eraseSection("Settings");
        store.eraseSection("Menu");
        store.sync();
        form = std::make_unique<TMainForm>();
    }
    void TearDown() override
    {
        // An open project is closed while the window still exists. Then the window goes, and last
        // the global ModelProject, which would otherwise carry over into the next test.
        if (!ProjectName.isEmpty())
            form->ClearProj(true);
        form.reset();
        ModelProject.reset();
    }

    // Goes through the menu action, so the window's own handling of a new project runs. A failed
    // ASSERT leaves this helper but not the calling test.
    void newProject()
    {
        form->FileNewItem->trigger();
        ASSERT_FALSE(ProjectName.isEmpty());
    }

    // Shortcuts and keyboard focus work in the active window, so tests that send keys or check
    // focus call this first.
    void showActive()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Opens a menu as the user would, so its enabling runs, and closes it.
    void popUp(QMenu* menu)
    {
        // popup() returns at once, unlike exec(), and the menu announces itself before it appears;
        // that is when the commands are enabled or disabled. Hiding it straight away leaves their
        // state as it was set.
        menu->popup(QPoint(0, 0));
        menu->hide();
    }

    // Looks a command up by name; it may be null for an unknown one, so a misspelled name shows up
    // as a crash or a failed null check.
    QAction* command(const char* name) { return form->command(QString::fromLatin1(name)); }

    // Held by pointer so that TearDown can destroy the window before the model.
    std::unique_ptr<TMainForm> form;
};

// The order of choice is the page asked for, then TabFields, then TabEvents, skipping hidden ones,
// and finally no change. An index of -1 or one past the last page counts as a page that cannot be
// shown, so it starts at TabFields.
TEST_F(MainWindowCommandsTest, RestoringAPageFallsBackPastHiddenTabs)
{
    struct Case {
        int page;
        QList<QWidget*> hidden;
        QWidget* expected;
    };
    QTabWidget* pages = form->PageControl1;
    const int table = pages->indexOf(form->TabTable);
    const QList<Case> cases = {
        {table, {}, form->TabTable},
        {table, {form->TabTable}, form->TabFields},
        {table, {form->TabTable, form->TabFields}, form->TabEvents},
        {-1, {}, form->TabFields},
        {pages->count(), {form->TabFields}, form->TabEvents},
        // Nowhere to go: the page in front stays.
        {table, {form->TabTable, form->TabFields, form->TabEvents}, form->TabUnsupFields},
    };
    for (const Case& c : cases) {
        // Earlier rows hid tabs, so all are shown again first. TabUnsupFields is brought to the
        // front before any hiding, because hiding the current tab would make the tab widget pick
        // another page by itself.
        for (int i = 0; i < pages->count(); ++i)
            pages->setTabVisible(i, true);
        pages->setCurrentWidget(form->TabUnsupFields);
        for (QWidget* page : c.hidden)
            pages->setTabVisible(pages->indexOf(page), false);
        // The call merely queues the restore. The page must be unchanged right after it and switch
        // once processEvents has delivered the queued work.
        form->PostRestorePage(c.page);
        EXPECT_EQ(pages->currentWidget(), form->TabUnsupFields) << "the restore waits for the events in hand";
        QCoreApplication::processEvents();
        EXPECT_EQ(pages->currentWidget(), c.expected) << "page " << c.page << " with " << c.hidden.size() << " hidden";
    }
}

TEST_F(MainWindowCommandsTest, NavigationButtonsBringTheirPagesToTheFront)
{
    // A row without subPages tests a main navigation button. For a sub-page button, "pressed"
    // names the button of the parent page, since that is the one shown as down.
    struct Case {
        const char* button;
        QWidget* page;
        QTabWidget* subPages;
        QWidget* subPage;
        const char* pressed;
    };
    const QList<Case> cases = {
        {"dxBarBtnDbs", form->TabDatabase, nullptr, nullptr, "dxBarBtnDbs"},
        {"dxBarBtnCode", form->TabASP, nullptr, nullptr, "dxBarBtnCode"},
        {"dxBarBtnHTML", form->TabHTML, nullptr, nullptr, "dxBarBtnHTML"},
        {"dxBarBtnSecu", form->TabSecurity, nullptr, nullptr, "dxBarBtnSecu"},
        {"dxBarBtnGen", form->TabGenerate, nullptr, nullptr, "dxBarBtnGen"},
        {"dxBarBtnCodeGeneral", form->TabASP, form->pcOptions, form->TabASPGeneralOptions, "dxBarBtnCode"},
        {"dxBarBtnScriptListOption", form->TabASP, form->pcOptions, form->TabListPageGlobalOptions, "dxBarBtnCode"},
        {"dxBarBtnEmailSettings", form->TabASP, form->pcOptions, form->TabEmailSettings, "dxBarBtnCode"},
        {"dxBarBtnHTMLGeneral", form->TabHTML, form->pcHTML, form->TabHTMLGeneral, "dxBarBtnHTML"},
        {"dxBarBtnTbl", form->TabHTML, form->pcHTML, form->TabTheme, "dxBarBtnHTML"},
        {"dxBarBtnStyles", form->TabHTML, form->pcHTML, form->TabStylesheet, "dxBarBtnHTML"},
    };
    const char* navigation[] = {"dxBarBtnDbs", "dxBarBtnCode", "dxBarBtnHTML", "dxBarBtnSecu", "dxBarBtnGen"};
    for (const Case& c : cases) {
        // From the grids and from another settings page alike.
        for (QWidget* start : {form->tsGrids, form->TabSecurity}) {
            // The start page sits on one of two levels: tsGrids is a page of pcMain, while
            // TabSecurity is a page of PageControl2 inside tsSettings. For dxBarBtnSecu the second
            // start is its own page, and pressing the button there must still leave it down.
            form->pcMain->setCurrentWidget(start == form->tsGrids ? form->tsGrids : form->tsSettings);
            if (start != form->tsGrids)
                form->PageControl2->setCurrentWidget(start);
            form->barButton(c.button)->trigger();
            EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings) << c.button;
            EXPECT_EQ(form->PageControl2->currentWidget(), c.page) << c.button;
            if (c.subPages)
                EXPECT_EQ(c.subPages->currentWidget(), c.subPage) << c.button;
            for (const char* name : navigation)
                EXPECT_EQ(form->barButton(name)->isChecked(), qstrcmp(name, c.pressed) == 0) << c.button << " " << name;
            // Exactly one button is down: a sub-page's button never stays down beside its page's.
            for (const Case& other : cases)
                EXPECT_EQ(form->barButton(other.button)->isChecked(), qstrcmp(other.button, c.pressed) == 0)
                    << c.button << " " << other.button;
        }
    }
}

// The parent page TabHTML is already in front here, and the sub-page was changed behind the
// buttons' back. The button must still switch the sub-page and must not move the parent.
TEST_F(MainWindowCommandsTest, SubPageButtonKeepsItsParentPageWhenAlreadyInFront)
{
    form->barButton("dxBarBtnStyles")->trigger();
    form->pcHTML->setCurrentWidget(form->TabTheme);
    form->barButton("dxBarBtnHTMLGeneral")->trigger();
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabHTML);
    EXPECT_EQ(form->pcHTML->currentWidget(), form->TabHTMLGeneral);
}

TEST_F(MainWindowCommandsTest, GridPageButtonsFollowTheGridPageInFront)
{
    // The report and master/detail buttons start hidden, and a hidden command reads as disabled.
    const char* tableButtons[] = {"dxBarBtnTableOptions", "dxBarBtnRelationships"};
    const char* fieldButtons[] = {"dxBarBtnViewTag", "dxBarBtnEditTag"};
    // The two flags say which group of buttons should be enabled while the given pages are in
    // front.
    struct Case {
        QWidget* main;
        QWidget* grid;
        bool tables;
        bool fields;
    };
    for (const Case& c : {Case{form->tsGrids, form->TabTables, true, false}, Case{form->tsGrids, form->TabFields, false, true},
                          Case{form->tsGrids, form->TabEvents, false, false},
                          Case{form->tsSettings, form->TabTables, false, false}}) {
        // The last row leaves TabTables current inside PageControl1 but puts the settings in front
        // of it. Both groups must then be disabled, so the grid page counts just while tsGrids
        // itself is showing.
        form->PageControl1->setCurrentWidget(c.grid);
        form->pcMain->setCurrentWidget(c.main);
        for (const char* name : tableButtons)
            EXPECT_EQ(form->barButton(name)->isEnabled(), c.tables) << name;
        for (const char* name : fieldButtons)
            EXPECT_EQ(form->barButton(name)->isEnabled(), c.fields) << name;
        EXPECT_FALSE(form->barButton("dxBarBtnXMLSettings")->isEnabled()) << "hidden: no view stands behind it";
    }
}

// Two buttons stand for this panel: dxBarBtnDbs is down because its page is in front,
// dxBarBtnShowTView because the panel is visible. Closing the panel has to release both, and
// reopening it presses the second again.
TEST_F(MainWindowCommandsTest, ClosingTheDatabasePanelReleasesBothItsButtons)
{
    showActive();
    form->barButton("dxBarBtnDbs")->trigger();
    ASSERT_TRUE(form->barButton("dxBarBtnDbs")->isChecked());
    ASSERT_TRUE(form->barButton("dxBarBtnShowTView")->isChecked()) << "the panel is shown at start";
    // This is the object name Qt itself gives the close button of a dock title bar. Clicking that
    // button takes the user's route instead of calling close() on the panel; the null check
    // reports it if Qt names the button differently.
    QAbstractButton* close = form->dpDatabase->findChild<QAbstractButton*>("qt_dockwidget_closebutton");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(form->dpDatabase->isHidden());
    EXPECT_FALSE(form->barButton("dxBarBtnShowTView")->isChecked());
    EXPECT_FALSE(form->barButton("dxBarBtnDbs")->isChecked());
    // Moving the Settings panel out and back hides and shows it; the closed
    // Database panel's button is not its button.
    form->dpSettings->setFloating(true);
    form->dpSettings->setFloating(false);
    EXPECT_FALSE(form->dpSettings->isHidden());
    EXPECT_FALSE(form->barButton("dxBarBtnShowTView")->isChecked());

    // The same button that was released by the close must bring the panel back, which shows that
    // button and panel are still in step after the floating round trip.
    form->barButton("dxBarBtnShowTView")->trigger();
    EXPECT_FALSE(form->dpDatabase->isHidden());
    EXPECT_TRUE(form->barButton("dxBarBtnShowTView")->isChecked());
}

// Checks both directions: the button opens the panel, and closing the panel releases the button.
TEST_F(MainWindowCommandsTest, DockToggleButtonsAndPanelsFollowEachOther)
{
    showActive();
    const std::pair<const char*, QDockWidget*> toggles[] = {
        {"dxBarBtnTableOptions", form->dpTableOptions},
        {"dxBarBtnRelationships", form->dpRelationships},
    };
    // These buttons are enabled only while the Tables grid is in front, and triggering a disabled
    // action does nothing, so the pages are set before the loop.
    form->pcMain->setCurrentWidget(form->tsGrids);
    form->PageControl1->setCurrentWidget(form->TabTables);
    for (const auto& [name, dock] : toggles) {
        QAction* button = form->barButton(name);
        ASSERT_TRUE(dock->isHidden()) << name;
        button->trigger();
        EXPECT_FALSE(dock->isHidden()) << name;
        dock->close();
        EXPECT_FALSE(button->isChecked()) << name << " is released when its panel is closed";
        EXPECT_TRUE(form->barButton("dxBarBtnShowTView")->isChecked()) << "the other panels are left alone";
    }
    EXPECT_EQ(form->dpTableOptions->windowTitle(), "Table-specific Options");
    EXPECT_EQ(form->dpRelationships->windowTitle(), "Master/Detail");
}

TEST_F(MainWindowCommandsTest, F9AndCtrlF9DoNothingWithoutAProject)
{
    showActive();
    int runs = 0;
    // BtnGenerateClick is the hook the window calls for a generation run. Counting its calls tests
    // the shortcuts without generating anything.
    form->BtnGenerateClick = [&] { ++runs; };
    form->PageControl2->setCurrentWidget(form->TabDatabase);
    QTest::keyClick(form->TreeView1, Qt::Key_F9);
    QTest::keyClick(form->TreeView1, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabDatabase);
}

// F9 sets GenAll to "true" for the length of the run and to "false" afterwards, also when the run
// throws. Ctrl+F9 starts the same run but leaves GenAll alone.
TEST_F(MainWindowCommandsTest, F9GeneratesAllScriptsOnTheGeneratePageAndResetsTheSwitchAfterAFailure)
{
    newProject();
    showActive();
    // An empty genAllDuringRun means that the setting is expected to be untouched.
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool fails;
        QString genAllDuringRun;
    };
    for (const Case& c : {Case{Qt::NoModifier, false, "true"}, Case{Qt::NoModifier, true, "true"},
                          Case{Qt::ControlModifier, false, ""}, Case{Qt::ControlModifier, true, ""}}) {
        // Clearing the setting for each row keeps the "false" left by the row before from hiding
        // what this key press does. An invalid QVariant reads back as an empty string, the value
        // expected for Ctrl+F9.
        ModelRoot->SetSetting("GenAll", QVariant());
        form->pcMain->setCurrentWidget(form->tsGrids);
        QString seen;
        int runs = 0;
        // The checks sit inside the hook because the order matters: the Generate page must already
        // be in front when the run starts, not just when it ends.
        form->BtnGenerateClick = [&] {
            ++runs;
            seen = ModelRoot->GetSetting("GenAll").toString();
            EXPECT_EQ(form->PageControl2->currentWidget(), form->TabGenerate);
            EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings);
            // The exception must be dealt with inside the window. If it came out of the key press,
            // the loop would end here and the test would fail.
            if (c.fails)
                throw std::runtime_error("generation failed");
        };
        QTest::keyClick(form->TreeView1, Qt::Key_F9, c.modifiers);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(seen, c.genAllDuringRun);
        if (!c.modifiers)
            EXPECT_EQ(ModelRoot->GetSetting("GenAll").toString(), "false") << "set back also after a failed run";
    }

    // Without a generation run F9 shows the page and leaves the project unchanged.
    form->BtnGenerateClick = nullptr;
    QTemporaryDir folder;
    // Saving clears the modified flag, so the check after F9 would notice a setting written to the
    // project, such as GenAll being switched on and off with no run to serve.
    ModelRoot->SaveProject(folder.filePath("saved.vxp"));
    ASSERT_FALSE(ModelRoot->Get_Modified());
    QTest::keyClick(form->TreeView1, Qt::Key_F9);
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabGenerate);
    EXPECT_FALSE(ModelRoot->Get_Modified());
}

// The menu commands have to give the same result as the two shortcuts: same hook, same GenAll
// value, same page. The page is moved away in each round so that the command has to bring it back.
TEST_F(MainWindowCommandsTest, ToolsMenuGenerateCommandsRunWhatF9AndCtrlF9Run)
{
    newProject();
    showActive();
    const struct {
        const char* command;
        QString genAllDuringRun;
    } cases[] = {{"dxBarBtnGenerateAll", "true"}, {"dxBarBtnGenerateLast", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ModelRoot->SetSetting("GenAll", QVariant());
        form->PageControl2->setCurrentWidget(form->TabDatabase);
        QString seen;
        int runs = 0;
        form->BtnGenerateClick = [&] {
            ++runs;
            seen = ModelRoot->GetSetting("GenAll").toString();
        };
        // Opening the menu brings the enabled state up to date; without it, trigger() could meet a
        // command still disabled from the time before the project existed.
        popUp(form->ToolsMenu);
        ASSERT_TRUE(command(c.command)->isEnabled());
        command(c.command)->trigger();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(seen, c.genAllDuringRun);
        EXPECT_EQ(form->PageControl2->currentWidget(), form->TabGenerate);
    }
}

TEST_F(MainWindowCommandsTest, F3OpensObjectPropertiesOnlyFromTheTree)
{
    showActive();
    int shown = 0;
    // This hook stands for opening the properties window. The expected count grows by one for the
    // tree and one for the Tables grid, then stays at 2.
    form->dxBarBtnPropertiesClick = [&] { ++shown; };
    form->TreeView1->setFocus();
    QTest::keyClick(form->TreeView1, Qt::Key_F3);
    EXPECT_EQ(shown, 1);
    // The Tables grid: the key reaches its inner view, which has the focus.
    form->pcMain->setCurrentWidget(form->tsGrids);
    form->PageControl1->setCurrentWidget(form->TabTables);
    // The grid is a wrapper and the focus lies in the view inside it. The window therefore has to
    // recognise F3 coming from that inner view, not just from TableGrid itself.
    QTreeView* tables = form->TableGrid->view();
    tables->setFocus();
    ASSERT_TRUE(tables->hasFocus());
    QTest::keyClick(tables, Qt::Key_F3);
    EXPECT_EQ(shown, 2);

    // Elsewhere F3 is not the window's: the focused control gets it.
    auto* edit = new QLineEdit(form->TabDatabase);
    // A child created after its parent is visible stays hidden until it is shown, and a hidden
    // control cannot take the focus.
    edit->show();
    edit->setFocus();
    bool reached = false;
    QObject::connect(edit, &QLineEdit::textChanged, [&] { reached = true; });
    // F3 types no text, so the A key is what sets "reached". It shows that the edit really
    // receives keys, while the unchanged count shows that F3 did not open the properties.
    QTest::keyClick(edit, Qt::Key_F3);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(reached);
}

// The same actions are looked at twice, before and after a project exists. The menu is opened
// again for the second look because its commands get their state at that moment.
TEST_F(MainWindowCommandsTest, ProjectMenuEnablesItsCommandsOnlyWithAProject)
{
    const QList<QAction*> needProject = {form->FileSaveItem, form->FileSaveAsItem, form->dxBarBtnSaveCopy, form->Close1,
                                         form->SaveDefault1};
    popUp(form->FileMenu);
    for (QAction* action : needProject)
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    newProject();
    popUp(form->FileMenu);
    for (QAction* action : needProject)
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
}

TEST_F(MainWindowCommandsTest, ToolsMenuEnablesItsCommandsByProjectAndFiles)
{
    // ("dxBarBtnCompat" is hidden, and a hidden command reads as disabled.)
    const char* needProject[] = {"dxBarBtnLang",        "dxBarBtnCaptionEditor",
                                 "dxBarBtnMenuEditor",  "dxBarBtnScripts",     "dxBarBtnGenerateAll",
                                 "dxBarBtnGenerateLast", "dxBarBtnSync",       "dxBarBtnAutoSync"};
    // These need more than an open project: tables to copy or sort, a template file on disk, or a
    // cache folder. The database part is tested further down in
    // CopyAndSortCommandsNeedTablesToWorkOn.
    const char* needMore[] = {"dxBarBtnCopyTableSettings", "dxBarBtnCopyFieldSettings", "dxBarBtnSortTables",
                              "dxBarBtnUpdateTemplate", "dxBarBtnDeleteTemplateCache"};
    popUp(form->ToolsMenu);
    for (const char* name : needProject)
        EXPECT_FALSE(command(name)->isEnabled()) << name;
    for (const char* name : needMore)
        EXPECT_FALSE(command(name)->isEnabled()) << name;

    newProject();
    QTemporaryDir folder;
    const QString templateFile = folder.path() + "/site2024.zip";
    // The project now names a template file that does not exist yet. The name alone must not
    // enable the update command.
    ModelProject->Set_TemplateFile(templateFile);
    popUp(form->ToolsMenu);
    for (const char* name : needProject)
        EXPECT_TRUE(command(name)->isEnabled()) << name;
    for (const char* name : needMore)
        EXPECT_FALSE(command(name)->isEnabled()) << name << ": no database, no template file, no cache";

    // The template file and its cache folder appear.
    QFile(templateFile).open(QIODevice::WriteOnly);
    // The cache folder takes the template's file name without its extension: site2024.zip leads to
    // Templates/site2024 below the user folder. The user folder is joined without a separator, so
    // it has to end in one.
    QString cache;
    form->GetTemplateCacheFolder(cache);
    QString userFolder;
    form->GetUserFolder(userFolder);
    EXPECT_EQ(cache, userFolder + "Templates/site2024");
    ASSERT_TRUE(QDir().mkpath(cache));
    popUp(form->ToolsMenu);
    EXPECT_TRUE(command("dxBarBtnUpdateTemplate")->isEnabled());
    EXPECT_TRUE(command("dxBarBtnDeleteTemplateCache")->isEnabled());

    // No update while a check is under way.
    form->UpdateThreadRunning = [] { return true; };
    // The file and the cache are still there, so the running check alone accounts for the disabled
    // command.
    popUp(form->ToolsMenu);
    EXPECT_FALSE(command("dxBarBtnUpdateTemplate")->isEnabled());
    // The cache lies in the user folder, outside the temporary one, so it does not vanish with
    // QTemporaryDir and has to be removed by hand.
    QDir(userFolder + "Templates").removeRecursively();
}

TEST_F(MainWindowCommandsTest, ViewMenuShowsTheLoadedTablesSwitchOfTheProject)
{
    QAction* loadedOnly = command("dxBarBtnShowLoadedTablesOnly");
    ASSERT_NE(loadedOnly, nullptr);
    EXPECT_EQ(loadedOnly->text(), "Show &Loaded Tables Only");
    popUp(form->ViewMenu);
    EXPECT_FALSE(loadedOnly->isEnabled());
    newProject();
    // The stored text is read loosely: "true" in either case and "1" press the switch, while "yes"
    // and a missing value do not. TrueFalseToBool gives the same answers for these texts.
    const std::pair<QVariant, bool> cases[] = {{"True", true}, {"true", true},  {"False", false},
                                               {"yes", false}, {QVariant(), false}, {"1", true}};
    for (const auto& [value, pressed] : cases) {
        ModelRoot->SetSetting("ShowLoadedTablesOnly", value);
        // The pressed state is taken from the project when the menu opens, so each new value needs
        // a new opening before it is checked.
        popUp(form->ViewMenu);
        EXPECT_TRUE(loadedOnly->isEnabled());
        EXPECT_EQ(loadedOnly->isChecked(), pressed) << value.toString().toStdString();
    }
}

TEST_F(MainWindowCommandsTest, HelpOpensPagesOfTheHelpFolderAndTheConfiguredHomePage)
{
    QList<QUrl> opened;
    // Collects the addresses that would otherwise go to the desktop's browser, for as long as this
    // object lives. Returning true reports the opening as successful.
    Shell::ScopedOpener opener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    // AppFolder is joined with "help" directly, and cleanPath gives the form that the opened
    // addresses are compared with.
    const QString help = QDir::cleanPath(AppFolder + "help");
    form->HelpContentsItem->trigger();
    form->OpenHelpFile("tools.htm#lang");
    form->OpenHelpFile("customviewsetup.htm");
    // The ".." steps lead out of the help folder, so this call must open nothing: four requests,
    // three addresses.
    form->OpenHelpFile("../../etc/passwd");
    ASSERT_EQ(opened.size(), 3) << "a topic outside the help folder is not opened";
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(help + "/index.htm"));
    EXPECT_EQ(opened[1].toLocalFile(), help + "/tools.htm");
    // The part after "#" has to arrive as the fragment of the URL. Left in the file name, it would
    // point to a file called "tools.htm#lang".
    EXPECT_EQ(opened[1].fragment(), "lang");
    EXPECT_EQ(opened[2], QUrl::fromLocalFile(help + "/customviewsetup.htm"));
    // The real help pages must be present below AppFolder for this test to pass.
    for (const QUrl& url : opened)
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile())) << url.toString().toStdString();

    opened.clear();
    // The first press comes before this test has stored a HomePage, the second after it. The new
    // address is used without building a new window, so the setting is read at the press.
    form->barButton("dxBarBtnHPage")->trigger();
    SettingsStore().writeString("Settings\\General", "HomePage", "https://example.org/vexlon");
    form->barButton("dxBarBtnHPage")->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), "https");
    EXPECT_EQ(opened[1], QUrl("https://example.org/vexlon"));
}

// Timer5 gathers refresh requests: going to the HTML page starts it, and the preview follows when
// it runs out. The test looks at the timer alone and never waits for it.
TEST_F(MainWindowCommandsTest, HtmlPageAsksForAPreviewRefreshUnlessTheProjectLacksItsDatabase)
{
    QTimer* debounce = form->Timer5;
    form->barButton("dxBarBtnHTML")->trigger();
    EXPECT_TRUE(debounce->isActive()) << "no project: the preview shows the theme alone";
    EXPECT_EQ(debounce->interval(), 250);
    EXPECT_TRUE(debounce->isSingleShot());

    // The pending request is dropped and another page brought to the front, so an active timer
    // after the next press could come from that press alone.
    debounce->stop();
    form->barButton("dxBarBtnDbs")->trigger();
    newProject();
    form->barButton("dxBarBtnHTML")->trigger();
    EXPECT_FALSE(debounce->isActive()) << "a project without its database has nothing to preview";
}

// The hint belongs to the control that asked for it. A second call for the same control changes
// nothing, even with another text, whereas a different control replaces the hint at once.
TEST_F(MainWindowCommandsTest, StatusHintClearsAfterItsTimeAndIsNotRestartedForTheSameControl)
{
    QLabel* panel = form->statusPanel(3);
    QObject hovered, other;
    form->ShowStatusHint(&hovered, "This path is relative to wwwroot.");
    EXPECT_TRUE(form->Timer1->isActive());
    form->ShowStatusHint(&hovered, "another text");
    EXPECT_EQ(panel->text(), "This path is relative to wwwroot.");
    form->ShowStatusHint(&other, "Other hint");
    EXPECT_EQ(panel->text(), "Other hint");
    // Calling the handler directly stands in for the time running out. It also clears Timer1Tag,
    // the remembered control, and stops the timer.
    form->Timer1Timer();
    EXPECT_EQ(panel->text(), "");
    EXPECT_EQ(form->Timer1Tag, nullptr);
    EXPECT_FALSE(form->Timer1->isActive());
}

// The real model, counting the activation notices it gets.
class ActivationCountingModel : public TCoKWD
{
public:
    // An empty schema source factory is enough, because this test never connects to a database.
    ActivationCountingModel() : TCoKWD(TSchemaSourceFactory()) {}
    // Counts the notice and does not pass it on to TCoKWD, so no work of the real model follows
    // from it.
    void ApplicationActivated() override { ++activations; }
    int activations = 0;
};

TEST(MainWindowActivation, ABurstOfActivationsGivesTheModelOneNotice)
{
    // The test keeps its own shared pointer to the model, so it can read the counter whatever the
    // window does with its copy. The factory has to be set before the window is created.
    auto model = std::make_shared<ActivationCountingModel>();
    TMainForm::setModelFactory([model] { return model; });
    auto form = std::make_unique<TMainForm>();
    // Sending the application's signal by hand imitates switching to the program three times in
    // quick succession, with no need for a real window change.
    for (int i = 0; i < 3; ++i)
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(form->Timer4->isActive());
    EXPECT_EQ(model->activations, 0) << "the notice waits for the timer";
    // The handler is called directly instead of waiting for the timer. One call must give one
    // notice for all three activations and stop the timer.
    form->Timer4Timer();
    EXPECT_EQ(model->activations, 1);
    EXPECT_FALSE(form->Timer4->isActive());

    // Leaving the program before the timer runs out gives no notice.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(form->Timer4->isActive());
    // The window goes before the global model, and the factory is emptied so that later tests do
    // not receive this counting model.
    form.reset();
    ModelProject.reset();
    TMainForm::setModelFactory({});
}

TEST_F(MainWindowCommandsTest, WindowKeepsItsMinimumSizeAndFixedBarsStayAtTheTop)
{
    // Asks for far less than the minimum size; the window has to stop shrinking above 400 by 300.
    form->resize(100, 100);
    EXPECT_GT(form->width(), 400);
    EXPECT_GT(form->height(), 300);
    // These bars may be docked at the top and nowhere else, and cannot float. The Project bar,
    // checked after the loop, may go to any side.
    for (const char* name : {"EditTag", "ViewAs", "Value", "Main"}) {
        auto* bar = form->findChild<QToolBar*>(name);
        ASSERT_NE(bar, nullptr) << name;
        EXPECT_EQ(bar->allowedAreas(), Qt::TopToolBarArea) << name;
        EXPECT_FALSE(bar->isFloatable()) << name;
    }
    EXPECT_EQ(form->findChild<QToolBar*>("Project")->allowedAreas(), Qt::AllToolBarAreas);
}

TEST_F(MainWindowCommandsTest, SelectAllCommandsActOnTheOpenCheckList)
{
    form->miSelectAllClick();   // no list open: nothing to do, nothing breaks
    TfrmCheckList dialog;
    // One entry starts unchecked and one checked, so selecting all has to set the first without
    // flipping the second.
    dialog.ItemList->AddItem("orders", false);
    dialog.ItemList->AddItem("customers", true);
    // Registers the dialog as the open list that the two commands work on. It is declared after
    // the dialog and so is destroyed before it, which keeps the registration from outliving the
    // list.
    OpenCheckList open(&dialog);
    form->miSelectAllClick();
    EXPECT_TRUE(dialog.ItemList->ItemChecked(0));
    EXPECT_TRUE(dialog.ItemList->ItemChecked(1));
    form->miUnselectAllClick();
    EXPECT_FALSE(dialog.ItemList->ItemChecked(0));
    EXPECT_FALSE(dialog.ItemList->ItemChecked(1));
}

// Copying settings needs a source and a different target, so one table leaves the copy commands
// disabled and two enable them. Sorting is enabled in both cases.
TEST(MainWindowCommandsWithDatabase, CopyAndSortCommandsNeedTablesToWorkOn)
{
    struct Case {
        QStringList tables;
        bool copy;
    };
    for (const Case& c : {Case{{"orders"}, false}, Case{{"orders", "customers"}, true}}) {
        // The factory replaces the database with a fixed list of table names. The list is captured
        // by value, so the factory does not depend on the loop variable.
        TMainForm::setModelFactory([tables = c.tables] { return CreateCoKWD(FixedSchemaSource::factory(tables)); });
        auto form = std::make_unique<TMainForm>();
        form->FileNewItem->trigger();
        ModelRoot->Connect("shop", "PostgreSQL", "", "", false, "", "", "localhost", "", "web", "pw", "", "DIRECT", "", "");
        // Confirms that the connection delivered the fixed tables; otherwise a disabled copy
        // command would say nothing about the rule under test.
        ASSERT_EQ(ModelProject->Get_Database()->Get_Tables()->Get_Count(), c.tables.size());
        form->ToolsMenu->popup(QPoint(0, 0));
        form->ToolsMenu->hide();
        for (const char* name : {"dxBarBtnCopyTableSettings", "dxBarBtnCopyFieldSettings"})
            EXPECT_EQ(form->command(name)->isEnabled(), c.copy) << name << " with " << c.tables.size() << " tables";
        EXPECT_TRUE(form->command("dxBarBtnSortTables")->isEnabled());
        // The fixture's TearDown does not run for a plain TEST, so the same order is kept here by
        // hand: project, window, model.
        form->ClearProj(true);
        form.reset();
        ModelProject.reset();
    }
    TMainForm::setModelFactory({});
}

// QObject's protected signal check, reached through a member pointer.
struct SignalConnections : QObject
{
    using QObject::isSignalConnected;
};

// Tells whether choosing the action can have an effect: it opens a submenu, or something is
// connected to its triggered or toggled signal. It does not run the command, so the walk below has
// no side effects from commands.
bool HasHandler(QAction* action)
{
    // The using-declaration makes the name reachable, but the pointer's type still belongs to
    // QObject. That is why it can be applied to a QAction, which is not a SignalConnections.
    const auto connected = &SignalConnections::isSignalConnected;
    return action->menu() || (action->*connected)(QMetaMethod::fromSignal(&QAction::triggered)) ||
        (action->*connected)(QMetaMethod::fromSignal(&QAction::toggled));
}

// Every command the user can see and choose in the main window's menus,
// with a project on a database open (so the most commands are enabled).
TEST(MainWindowMenus, EveryVisibleEnabledCommandDoesSomething)
{
    TMainForm::setModelFactory([] { return CreateCoKWD(FixedSchemaSource::factory({"orders", "customers"})); });
    auto form = std::make_unique<TMainForm>();
    form->show();
    form->FileNewItem->trigger();
    ModelRoot->Connect("shop", "PostgreSQL", "", "", false, "", "", "localhost", "", "web", "pw", "", "DIRECT", "", "");
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    int checked = 0;
    QStringList idle;
    // A std::function rather than a plain lambda, because the function calls itself by name for
    // submenus.
    std::function<void(QMenu*)> visit = [&](QMenu* menu) {
        menu->popup(QPoint(0, 0)); // its enabling runs as the user opens it
        menu->hide();
        for (QAction* action : menu->actions()) {
            // Visibility and enabling are read after the menu was opened, when they are up to
            // date. A disabled command is skipped, since the user cannot choose it.
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                continue;
            ++checked;
            // Idle commands are collected with their menu path, so one failure lists them all
            // instead of stopping at the first. The "&" marks of the keyboard mnemonics are
            // removed for reading.
            if (!HasHandler(action))
                idle << menu->title().remove('&') + " > " + action->text().remove('&');
            if (action->menu())
                visit(action->menu());
        }
    };
    for (QAction* top : form->menuBar()->actions())
        if (top->menu() && top->isVisible())
            visit(top->menu());
    // Guards against an empty walk: if the menus were not filled or nearly everything was
    // disabled, the list of idle commands would be empty as well and the test would pass without
    // having checked much.
    EXPECT_GT(checked, 30);
    EXPECT_TRUE(idle.isEmpty()) << idle.join(", ").toStdString();
    EXPECT_FALSE(form->command("dxBarBtnXMLSettings")->isVisible()) << "a view with nothing behind it is hidden";
    form->ClearProj(true);
    form.reset();
    ModelProject.reset();
    TMainForm::setModelFactory({});
}

}
