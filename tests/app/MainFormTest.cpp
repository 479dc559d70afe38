/*
 * Builds the real main window under prepared settings, install folders and command lines, and
 * checks what start-up leaves behind in its controls, the global variables and the settings store.
 * Settings, the model factory and the command line must be in place before the window is
 * constructed. A project named on the command line opens later still: showing the window queues
 * the call, and openCommandLineProject delivers it. Dialogs block the code that opens them, so
 * their answers are arranged beforehand. Between tests the fixture clears the stored settings and
 * takes back the static hooks and the global project.
 */
#include "FixedSchemaSource.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "kwd/CoKWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWD.h"
#include "platform/BackgroundWait.h"
#include "platform/SettingsStore.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestFolders.h"
#include "support/WaitWindowWatcher.h"
#include "workspace/dmUniDac.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
const QString General = QStringLiteral("Settings\\General");

class MainFormStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Values stored by an earlier test would change the defaults that start-up is checked for,
        // so they are erased and synced before a window is built.
        SettingsStore store;
        for (const QString& section : store.valueNames(QString()))
            store.deleteValue(QString(), section);
        store.eraseSection("Settings");
        store.eraseSection("Menu");
        store.sync();
    }
    void TearDown() override
    {
        // A test may have destroyed its window already or never opened a project, so both are
        // checked before the project is closed.
        if (form && !ProjectName.isEmpty())
            form->ClearProj(false);
        form.reset();
        // The factory and the command line are static members of the window class; left set, they
        // would reach the next test's window.
        TMainForm::setModelFactory({});
        TMainForm::setCommandLineParameters(std::nullopt);
        ModelProject.reset();
    }

    // Runs what showing the window queued: the command line's project opens.
    void openCommandLineProject() { QCoreApplication::sendPostedEvents(form.get(), QEvent::MetaCall); }

    // applicationDirPath() gives no trailing slash, while AppFolder is expected to end with one.
    QString executableFolder() const { return QCoreApplication::applicationDirPath() + '/'; }

    // Saves the project "shop" of a database with the table "orders"; the
    // window's model then sees a database that has gained "invoices".
    void saveShopProject(const QString& file, bool autoSynchronize)
    {
        // This model is separate from the window's: it serves only to write the project file.
        _KWDPtr model = CreateCoKWD(FixedSchemaSource::factory({"orders"}));
        model->NewProject("shop");
        model->Connect("shop", "PostgreSQL", "", "", false, "", "", "localhost", "", "web", "pw", "", "DIRECT", "", "");
        // Connect and SaveProject leave their failures in the project's error text; an empty text
        // means that the step worked.
        ASSERT_EQ(model->Get_Project()->Get_ErrorText(), "");
        model->Get_Project()->Set_AutoSynchronize(autoSynchronize);
        model->SaveProject(file);
        ASSERT_EQ(model->Get_Project()->Get_ErrorText(), "");
        // Only models made from here on see the second table, so a test has to construct its
        // window after this call.
        TMainForm::setModelFactory([] { return CreateCoKWD(FixedSchemaSource::factory({"orders", "invoices"})); });
    }

    // A test that builds a second window resets this one first. Plain assignment would construct
    // the new window while the old one still exists.
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormStartup, EmptySettingsStoreGivesTheDefaults)
{
    form = std::make_unique<TMainForm>();
    EXPECT_EQ(form->windowTitle(), "Vexlon 2018");
    EXPECT_EQ(AppFolder, executableFolder());
    EXPECT_EQ(NodeFolder, executableFolder() + "node");
    EXPECT_FALSE(form->barButton("dxBarBtnWordWrap")->isChecked());
    EXPECT_NE(ModelRoot, nullptr);
    EXPECT_EQ(TemplateVersion, "2018.1.0");
    EXPECT_EQ(TemplateZipName, "vexlon2018.zip");
    EXPECT_EQ(form->FNewId, 1);
    // The flags are used from index 1 up to and including ShowAgainMessageCount.
    for (int i = 1; i <= ShowAgainMessageCount; ++i)
        EXPECT_TRUE(ShowAgainFlags[i]) << i;
    EXPECT_EQ(DateFormatNames[3], "Time(AM/PM)");
    EXPECT_EQ(DateFormatNames[8], "");
    EXPECT_EQ(ValidationTypes.Codes[14], "REGEX");
    EXPECT_EQ(ValidationTypes.Names[10], "US Phone Number");
    // Data files of the install folder feed the preview.
    ASSERT_NE(PreviewPage, nullptr);
    EXPECT_FALSE(PreviewPage->isEmpty());
    ASSERT_NE(ThemeScss, nullptr);
    EXPECT_EQ(ThemeScss->size(), 2);
}

TEST_F(MainFormStartup, NamedControlsCarryTheirCaptions)
{
    form = std::make_unique<TMainForm>();
    const struct { QTabWidget* pages; const char* page; const char* caption; } tabs[] = {
        {form->PageControl1, "TabTables", "Tables"},
        {form->PageControl1, "TabFields", "Fields"},
        {form->PageControl1, "TabTable", "Table"},
        {form->PageControl1, "TabUnsupFields", "Unsupported Fields"},
        {form->PageControl1, "TabEvents", "Code (Server Events, Client Scripts and Custom Templates)"},
        {form->PageControl2, "TabDatabase", "Database"},
        {form->PageControl2, "TabASP", "ASP.NET"},
        {form->PageControl2, "TabHTML", "HTML"},
        {form->PageControl2, "TabSecurity", "Security"},
        {form->PageControl2, "TabGenerate", "Generate"},
        {form->pcOptions, "TabASPGeneralOptions", "General Options"},
        {form->pcOptions, "TabListPageGlobalOptions", "Page Options (Global)"},
        {form->pcOptions, "TabEmailSettings", "Email Settings"},
        {form->pcHTML, "TabHTMLGeneral", "General"},
        {form->pcHTML, "TabTheme", "Theme"},
        {form->pcHTML, "TabStylesheet", "Styles"},
    };
    for (const auto& tab : tabs) {
        auto* page = form->findChild<QWidget*>(tab.page);
        ASSERT_NE(page, nullptr) << tab.page;
        // A page that sits in another tab widget has index -1 here, whose tab text is empty, so a
        // misplaced page fails this comparison as well as a wrong caption.
        EXPECT_EQ(tab.pages->tabText(tab.pages->indexOf(page)), tab.caption) << tab.page;
    }
    EXPECT_EQ(form->dpDatabase->windowTitle(), "Database");
    EXPECT_EQ(form->dpSettings->windowTitle(), "Settings");
    EXPECT_EQ(form->dpDatabase->widget(), form->TreeView1);
    EXPECT_FALSE(form->pcMain->tabBar()->isVisible());
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabTables);
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabDatabase);
    EXPECT_EQ(form->pcHTML->currentWidget(), form->TabHTMLGeneral);
    EXPECT_EQ(form->barButton("dxBarBtnGen")->text(), "Generate ASP.NET");
    EXPECT_EQ(form->barButton("dxBarBtnHPage")->text(), "Vexlon &Home Page");
    EXPECT_EQ(form->barButton("dxBarBtnCode")->text(), "ASP.NET Settings");
    EXPECT_EQ(form->barButton("dxBarBtnCodeGeneral")->text(), "ASP.NET General Settings");
    EXPECT_EQ(form->barButton("dxBarBtnViewTag")->text(), "&View Tag");
    EXPECT_EQ(form->barButton("dxBarBtnEditTag")->text(), "&Edit Tag");
    EXPECT_FALSE(form->barButton("dxBarBtnMasterDetail")->isVisible());
    for (const char* name : {"dxBarBtnViewTag", "dxBarBtnEditTag", "dxBarBtnTableOptions", "dxBarBtnXMLSettings"})
        EXPECT_FALSE(form->barButton(name)->isEnabled()) << name;
    for (const char* bar : {"Main", "Project", "Value", "View As", "Edit Tag", "Relationships", "LookupTable", "Editor"})
        EXPECT_NE(form->toolBar(bar), nullptr) << bar;
    for (const char* menu : {"FileMenu", "EditMenu", "ViewMenu", "ToolsMenu", "HelpMenu"})
        EXPECT_NE(form->findChild<QMenu*>(menu), nullptr) << menu;
    EXPECT_EQ(form->FileMenu->title(), "&Project");
    EXPECT_EQ(form->Timer1->interval(), 5000);
    EXPECT_EQ(form->Timer4->interval(), 500);
}

TEST_F(MainFormStartup, StatusPanelsForDatabaseObjectAndFieldKeepTheirWidthAndTheLastTakesTheRest)
{
    form = std::make_unique<TMainForm>();
    form->resize(1200, 700);
    form->show();
    const auto widths = [this] {
        // A resize or a new text only posts a layout request; without delivering it the old widths
        // would be read.
        QCoreApplication::sendPostedEvents();
        QList<int> widths;
        for (int i = 0; i < 4; ++i)
            widths << form->statusPanel(i)->width();
        return widths;
    };
    // The fixed width is 200 scaled to the screen's resolution, so the test does not depend on the
    // display it runs on.
    const int fixed = ScaleDpi(200);
    const QList<int> before = widths();
    EXPECT_EQ(before.mid(0, 3), QList<int>({fixed, fixed, fixed}));
    EXPECT_GT(before[3], fixed);
    // A long object name does not widen its panel.
    form->statusPanel(1)->setText(QString(400, 'x'));
    form->resize(1500, 700);
    const QList<int> after = widths();
    EXPECT_EQ(after.mid(0, 3), QList<int>({fixed, fixed, fixed}));
    // The window grew by 1500 - 1200 = 300. The three fixed panels take none of it, despite the
    // 400 characters in panel 1, so the last panel gains all 300.
    EXPECT_EQ(after[3] - before[3], 300);
}

TEST_F(MainFormStartup, DatabaseTypesWithoutSqlServerOrOracleDrivers)
{
    form = std::make_unique<TMainForm>();
    QStringList types;
    for (int i = 0; i < form->cbDbType->count(); ++i)
        types << form->cbDbType->itemText(i);
    // The order is compared as well; the first entry is the one selected at start.
    EXPECT_EQ(types, QStringList({"Microsoft Access", "MySQL", "PostgreSQL", "ODBC"}));
    EXPECT_EQ(form->cbDbType->currentText(), "Microsoft Access");
}

TEST_F(MainFormStartup, InstallFolderGetsExactlyOneTrailingSeparator)
{
    TempInstallFolder install;
    const QString folder = install.path();   // ends with "/"
    // The same folder is given once without its slash and once with it; both must lead to the same
    // AppFolder.
    for (const QString& gitPath : {folder.chopped(1), folder}) {
        SettingsStore().writeString(General, "GitPath", gitPath);
        form = std::make_unique<TMainForm>();
        EXPECT_EQ(AppFolder, folder) << gitPath.toStdString();
        form.reset();
    }
    // An empty value names no folder: the program's own folder stays in use.
    for (const QString& gitPath : {QString(), QString("  ")}) {
        SettingsStore().writeString(General, "GitPath", gitPath);
        {
            // The inner block limits the watch to the construction of the window.
            NoDialogExpected silent;   // every data file is found
            form = std::make_unique<TMainForm>();
        }
        EXPECT_EQ(AppFolder, executableFolder()) << '"' << gitPath.toStdString() << '"';
        // The event tree is filled from the code base file, so entries here mean that the data
        // files were found in the program's own folder.
        EXPECT_GT(form->tvEvents->topLevelItemCount(), 0);
        form.reset();
    }
}

// A missing data file is named; the loads after it and the model are there.
TEST_F(MainFormStartup, MissingCodeBaseIsNamedAndTheProgramStaysUsable)
{
    const char* const dataFiles[] = {"src/vexloncodebase.xml", "themes/theme.xml"};
    for (const char* missing : dataFiles) {
        TempInstallFolder install;
        ASSERT_TRUE(install.remove(missing));
        SettingsStore().writeString(General, "GitPath", install.path());
        ModalAnswerer answerer;
        // The message box opens inside the constructor and blocks it, so the click has to be
        // arranged before the window is made.
        answerer.clickButton("OK");
        form = std::make_unique<TMainForm>();
        const QString name = QFileInfo(missing).fileName();
        EXPECT_TRUE(answerer.lastText().contains(name)) << answerer.lastText().toStdString();
        EXPECT_NE(ModelRoot, nullptr) << missing;
        // Only the code base fills the event tree: it must be empty when that file is missing and
        // filled when theme.xml is. Both sides of the comparison are conditions, so one line
        // covers both cases.
        EXPECT_EQ(form->tvEvents->topLevelItemCount() > 0, name != "vexloncodebase.xml") << missing;
        EXPECT_GT(form->cbTheme->count(), 0) << missing;
        EXPECT_EQ(form->cbDbType->count(), 4) << missing;
        form.reset();
    }
}

// The preview is a convenience: a missing preview file ends its step without
// a word, leaves the lists it had not made yet unmade, and start-up goes on.
TEST_F(MainFormStartup, MissingPreviewFilesAreSkippedSilently)
{
    // hasPage tells how far the preview step got. Without qv.htm neither list is made; without one
    // of the two scss files the page is already there, but ThemeScss stays null.
    const struct { const char* missing; bool hasPage; } cases[] = {
        {"themes/preview/qv.htm", false},
        {"themes/qv.scss", true},
        {"themes/variables.scss", true},
    };
    for (const auto& c : cases) {
        TempInstallFolder install;
        ASSERT_TRUE(install.remove(c.missing));
        SettingsStore().writeString(General, "GitPath", install.path());
        {
            NoDialogExpected silent;
            form = std::make_unique<TMainForm>();
        }
        EXPECT_EQ(PreviewPage != nullptr, c.hasPage) << c.missing;
        EXPECT_EQ(ThemeScss, nullptr) << c.missing;
        EXPECT_NE(ModelRoot, nullptr) << c.missing;
        EXPECT_GT(form->cbTheme->count(), 0) << c.missing;
        form.reset();
    }
}

// The parameters are joined back into the one path they were split from;
// the project opens with a synchronisation (its own switch asks for one), so
// a table the database gained since the project was saved is in it.
TEST_F(MainFormStartup, CommandLineProjectOpensSynchronisedOnFirstShow)
{
    QTemporaryDir dir;
    // The space makes the path arrive as two arguments, ".../My" and "Shop.VXP", and the
    // upper-case extension must be recognised as well.
    const QString file = dir.filePath("My Shop.VXP");
    ASSERT_NO_FATAL_FAILURE(saveShopProject(file, true));

    TMainForm::setCommandLineParameters(QStringList{dir.filePath("My"), "Shop.VXP"});
    form = std::make_unique<TMainForm>();
    EXPECT_TRUE(ProjectName.isEmpty()) << "nothing opens before the window is shown";
    ModalAnswerer answerer;
    // The synchronisation ends with a question, which would block the opening call if nothing
    // answered it.
    answerer.clickButton("No");   // no look at the synchronisation report
    form->show();
    EXPECT_TRUE(ProjectName.isEmpty()) << "the project opens once the window is on the screen";
    openCommandLineProject();
    EXPECT_TRUE(answerer.lastText().contains("successfully synchronized")) << answerer.lastText().toStdString();
    EXPECT_EQ(ProjectName, "shop");
    EXPECT_EQ(ProjectFileName, file);
    ASSERT_NE(ModelProject->Get_Database(), nullptr);
    // "invoices" is not in the saved file. It can only come from the window's own model, whose
    // database has both tables.
    EXPECT_NE(ModelProject->Get_Database()->Get_Table("invoices"), nullptr);
    // ProjectName is global, so the first project is closed before the second window is checked
    // for having opened none.
    form->ClearProj(false);
    form.reset();

    // A path that is no project file is passed over without a message, and the window starts
    // empty.
    TMainForm::setCommandLineParameters(QStringList{dir.filePath("My Shop.txt")});
    form = std::make_unique<TMainForm>();
    NoDialogExpected silent;
    form->show();
    openCommandLineProject();
    EXPECT_TRUE(ProjectName.isEmpty());
}

// A server that takes the connection and never answers: started with a
// project of it on the command line, the window is on the screen while the
// wait window stands over it, and Cancel, clicked as the window system
// delivers it, gives the window back at once.
TEST_F(MainFormStartup, ACommandLineProjectWhoseServerNeverAnswersWaitsOverTheShownWindowWithCancel)
{
    QTcpServer silent;
    // Port 0 lets the system pick a free port; the project saved below stores the number it
    // picked.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    const QString file = dir.filePath("silent.vxp");
    {
        // The fixed source stands in while the project is made, so saving it needs no answer from
        // the server. Only the window's model connects for real.
        _KWDPtr model = CreateCoKWD(FixedSchemaSource::factory({"orders"}));
        model->NewProject("silent");
        model->Connect("silent", "PostgreSQL", "", "", false, "", "", "127.0.0.1", QString::number(silent.serverPort()),
                       "web", "pw", "", "DIRECT", "", "");
        ASSERT_EQ(model->Get_Project()->Get_ErrorText(), "");
        model->Get_Project()->Set_AutoSynchronize(true);
        model->SaveProject(file);
    }
    TMainForm::setModelFactory({}); // the real database reads
    TMainForm::setCommandLineParameters(QStringList{file});
    std::unique_ptr<TdmUniDac> dataModule;
    // dmUniDac is a global pointer. A module that exists already is used as it is; otherwise this
    // test makes one and owns it until the end.
    if (!dmUniDac) {
        dataModule = std::make_unique<TdmUniDac>();
        dmUniDac = dataModule.get();
    }
    form = std::make_unique<TMainForm>();
    bool windowOnScreen = false;
    QWidget* waitOver = nullptr;
    {
        const NoDialogExpected silentCancel;
        // The watcher acts while the opening call is still waiting. Whether the window is on
        // screen and what the wait window stands over must be noted here, because the wait is over
        // by the time the checks below run.
        const WaitWindowWatcher user([&](TWaitWindow* wait) {
            windowOnScreen = form->windowHandle() && form->windowHandle()->isVisible();
            waitOver = wait->parentWidget();
            // The click goes to the native window at the button's position, not straight to the
            // button, so it takes the same way through Qt as a real one.
            QTest::mouseClick(wait->windowHandle(), Qt::LeftButton, {}, CancelButtonCentre(wait));
        });
        form->show();
        openCommandLineProject();
        ASSERT_TRUE(user.acted());
        EXPECT_LT(user.sinceActionMs(), 1000) << "Cancel gives the window back at once";
    }
    EXPECT_TRUE(windowOnScreen) << "the main window shows before the project waits for its server";
    EXPECT_EQ(waitOver, form.get());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(ProjectName.isEmpty()) << "a cancelled open leaves no project";
    if (dataModule) {
        // The pointer is cleared before the module is destroyed, so it does not dangle. A module
        // found at the start is left alone.
        dmUniDac = nullptr;
        dataModule.reset();
    }
}

// Closing the window asks to save a changed project: Cancel keeps the window
// and the project; No closes both, and the bar layout is stored on the way.
TEST_F(MainFormStartup, ClosingAsksToSaveAndCancelKeepsTheWindowOpen)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("shop.vxp");
    // Without automatic synchronisation the project opens with no question, which matters because
    // no answerer is set up yet.
    ASSERT_NO_FATAL_FAILURE(saveShopProject(file, false));
    TMainForm::setCommandLineParameters(QStringList{file});
    form = std::make_unique<TMainForm>();
    form->show();
    openCommandLineProject();
    ASSERT_EQ(ProjectName, "shop");
    // Changing a stored option is enough to mark the project as modified; an unmodified one would
    // give no reason to ask on closing.
    ModelProject->Set_AutoSynchronize(true);
    ASSERT_TRUE(ModelRoot->Get_Modified());

    ModalAnswerer answerer;
    answerer.clickButton("Cancel");
    EXPECT_FALSE(form->close());
    EXPECT_EQ(answerer.lastText(), "Do you want to save the current project shop?");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ProjectName, "shop");
    // The layout is written only by a close that goes through: the section is still absent after
    // Cancel and present after No.
    EXPECT_FALSE(SettingsStore().sectionExists("Menu"));

    answerer.clickButton("No");
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(ProjectName.isEmpty());
    EXPECT_TRUE(SettingsStore().sectionExists("Menu"));
}

TEST_F(MainFormStartup, WordWrapSettingWrapsTheCodeEditor)
{
    SettingsStore().writeBool(General, "WordWrap", true);
    form = std::make_unique<TMainForm>();
    EXPECT_TRUE(form->barButton("dxBarBtnWordWrap")->isChecked());
    EXPECT_EQ(form->smEvent->wrapMode(), QsciScintilla::WrapWord);
    // The button is checked at this point, so triggering it unchecks it and must turn wrapping off
    // in the open editor too.
    form->barButton("dxBarBtnWordWrap")->trigger();
    EXPECT_EQ(form->smEvent->wrapMode(), QsciScintilla::WrapNone);
}

TEST_F(MainFormStartup, NodePathRules)
{
    QTemporaryDir withNode, withoutNode;
    QFile node(withNode.filePath("node"));
    // An empty file is enough, since start-up looks for a file of this name and does not need to
    // run it here.
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();

    SettingsStore().writeString(General, "NodePath", withNode.path() + "/");
    form = std::make_unique<TMainForm>();
    // NodeFolder is kept without the trailing slash, unlike AppFolder.
    EXPECT_EQ(NodeFolder, withNode.path());
    form.reset();

    // A value of blanks counts as not set: the default is used and no message is expected.
    SettingsStore().writeString(General, "NodePath", "   ");
    form = std::make_unique<TMainForm>();
    EXPECT_EQ(NodeFolder, executableFolder() + "node");
    form.reset();

    SettingsStore().writeString(General, "NodePath", withoutNode.path());
    ModalAnswerer answerer;
    answerer.clickButton("OK");
    form = std::make_unique<TMainForm>();
    EXPECT_EQ(answerer.lastText(), QString("node not found in %1.").arg(withoutNode.path()));
    // The folder without node is named in the message and then dropped in favour of the default.
    EXPECT_EQ(NodeFolder, executableFolder() + "node");
}

TEST_F(MainFormStartup, ModelCreationFailureIsShownAndStartupGoesOn)
{
    // The return type is written out because a lambda that only throws would be deduced to return
    // void, which does not fit the factory.
    TMainForm::setModelFactory([]() -> _KWDPtr { throw std::runtime_error("Model server could not start."); });
    ModalAnswerer answerer;
    answerer.clickButton("OK");
    form = std::make_unique<TMainForm>();
    EXPECT_EQ(answerer.lastText(), "Model server could not start.");
    // The window stands without a model, and the controls that do not depend on it are still
    // filled.
    EXPECT_EQ(ModelRoot, nullptr);
    EXPECT_EQ(form->cbDbType->count(), 4);
}

TEST_F(MainFormStartup, ToolbarLayoutIsSavedAndRestored)
{
    form = std::make_unique<TMainForm>();
    form->show();
    // The bar is moved away from where a new window puts it, so that finding it at the bottom
    // later can only come from the stored layout.
    form->addToolBar(Qt::BottomToolBarArea, form->toolBar("Editor"));
    EXPECT_TRUE(form->close());
    form.reset();
    EXPECT_TRUE(SettingsStore().sectionExists("Menu"));

    form = std::make_unique<TMainForm>();
    // A child of a window that is not shown never counts as visible, so the window is shown before
    // the bar is checked.
    form->show();
    EXPECT_EQ(form->toolBarArea(form->toolBar("Editor")), Qt::BottomToolBarArea);
    EXPECT_TRUE(form->toolBar("Editor")->isVisible());
}

// CommandLineProject is static and works on the arguments alone, so this test needs neither a
// window nor the fixture.
TEST(MainFormCommandLine, JoinsArgumentsAndAcceptsOnlyExistingProjects)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("My Projects"));
    for (const char* name : {"My Projects/demo.VXP", "notes.txt"}) {
        QFile file(dir.filePath(name));
        // Opening for writing creates the file. It stays empty, as only its existence and its
        // extension decide.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString base = dir.path();
    // Arguments are joined with one space and trimmed: "/My" and "Projects/demo.VXP" give "/My
    // Projects/demo.VXP" under the base folder. An existing file with another extension, a missing
    // project and an empty list each give an empty path.
    const struct { QStringList arguments; QString expected; } cases[] = {
        {{base + "/My", "Projects/demo.VXP"}, base + "/My Projects/demo.VXP"},
        {{" " + base + "/My Projects/demo.VXP "}, base + "/My Projects/demo.VXP"},
        {{base + "/notes.txt"}, QString()},
        {{base + "/missing.vxp"}, QString()},
        {{}, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMainForm::CommandLineProject(c.arguments), c.expected) << c.arguments.join('|').toStdString();
}
}
