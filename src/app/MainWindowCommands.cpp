/*
 * Connects the main window's buttons, menus, dock panels, keys and timers to their actions.
 * setupMainWindowCommands builds everything in a fixed order, starting with the watcher, which is
 * the context object of the connections made here, so deleting it cuts them together. Page buttons
 * and the generation keys go through showSettingsPage, after which updateNavigationButtons makes
 * the pressed button match the page in front. Project state is read from ModelRoot and
 * ModelProject at the moment of use, so the menus work out what is enabled each time they open.
 * Slow or repeated work is put off through the window's timers.
 */
#include "app/MainWindowCommands.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "settings/frmCheckList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {
const QString GeneralSection = QStringLiteral("Settings\\General");
const QString DefaultHomePage = QStringLiteral("https://vexlon.dev/");
// Index of the status bar panel shared by ShowStatusHint, which fills it, and Timer1Timer, which
// clears it.
const int HintPanel = 3;
const int PreviewDelayMs = 250;

// The text between the quotes when Text begins with Quote (doubled quotes
// inside stand for one); Text itself otherwise.
QString ExtractQuoted(const QString& Text, QChar Quote)
{
    if (!Text.startsWith(Quote))
        return Text;
    QString result;
    for (int i = 1; i < Text.size(); ++i) {
        if (Text[i] != Quote) {
            result += Text[i];
        } else if (i + 1 < Text.size() && Text[i + 1] == Quote) {
            // Steps over the second quote of the pair, so that "a""b" in quotes yields a"b rather
            // than ending after the a.
            result += Quote;
            ++i;
        } else {
            // A single quote ends the text and whatever follows it is dropped. When no closing
            // quote comes, the loop runs out and the rest of the text is the result.
            break;
        }
    }
    return result;
}

bool IsWindowsLocalPath(const QString& Path)
{
    if (Path.startsWith(QLatin1String("\\\\")))   // UNC, also "\\?\UNC\" and "\\?\C:\"
        return true;
    // The backslash after the colon is required: "C:\Data" passes, "C:Data" and "C:/Data" do not.
    // The drive letter must be ASCII, since isLetter alone would take any alphabet.
    return Path.size() >= 3 && Path[0].isLetter() && Path[0].unicode() < 128 && Path[1] == QLatin1Char(':')
           && Path[2] == QLatin1Char('\\');
}

// Every "//" that does not follow a ":" becomes Delimiter, then every other "/".
QString ReplaceSlashes(const QString& Path, const QString& Delimiter)
{
    QString result;
    for (int i = 0; i < Path.size(); ++i) {
        const bool doubled = Path[i] == QLatin1Char('/') && i + 1 < Path.size() && Path[i + 1] == QLatin1Char('/');
        const bool afterColon = i > 0 && Path[i - 1] == QLatin1Char(':');
        if (doubled && !afterColon) {
            result += Delimiter;
            ++i;
        } else {
            result += Path[i];
        }
    }
    return result.replace(QLatin1Char('/'), Delimiter);
}
}

// Watches the docks for the user closing them, the window's keys and the
// application's activation; owned by the feature, so nothing calls into it
// once it is gone.
class MainWindowCommands::Watcher : public QObject
{
public:
    explicit Watcher(MainWindowCommands* owner) : m_owner(owner) {}

protected:
    // Runs for events of the whole application, because setupMainWindowCommands installs it on
    // qApp. Dock events are only observed and passed on, so the dock still closes or hides by
    // itself; a key is swallowed when FormShortCut returns true.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* dock = qobject_cast<QDockWidget*>(watched)) {
            // Close comes only from a request to close the panel, whereas Show and Hide also
            // follow setVisible calls made by the program.
            if (event->type() == QEvent::Close)
                m_owner->dockClosed(dock);
            else if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
                m_owner->syncDockToggle(dock);
            return false;
        }
        if (event->type() == QEvent::KeyPress && isInMainWindow(watched)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            return m_owner->FormShortCut(key->key(), key->modifiers());
        }
        return false;
    }

private:
    bool isInMainWindow(QObject* watched) const
    {
        // Objects that are no widgets give null here and are passed over. The window test keeps F3
        // and F9 typed in a separate dialog away from the main window's commands.
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() == static_cast<QWidget*>(m_owner->form());
    }

    MainWindowCommands* m_owner;
};

MainWindowCommands::MainWindowCommands() = default;

MainWindowCommands::~MainWindowCommands()
{
    // Disconnects every handler of this feature before the window's widgets go.
    delete m_watcher;
}

void MainWindowCommands::setupMainWindowCommands()
{
    TMainForm* mainForm = form();
    // Has to exist before the calls below, which pass it as the context of their connections and
    // as the event filter of the docks.
    m_watcher = new Watcher(this);
    mainForm->setMinimumSize(MinimumWidth, MinimumHeight);
    // Comes before connectDockToggles, which puts filters on these panels and reads whether they
    // are hidden.
    buildDockPanels();
    connectNavigation();
    connectDockToggles();
    buildViewMenu();
    buildToolsMenu();
    buildHelpMenu();
    connectTimers();
    dxBarManager1Docking();
    // Set on the application rather than the window, because a key press goes to the focused child
    // widget and the window would see it only if that child left it unhandled.
    qApp->installEventFilter(m_watcher);
    // Shares its handler with PageControl1, because the table and field buttons depend on both the
    // outer tab and the inner one.
    QObject::connect(mainForm->pcMain, &QTabWidget::currentChanged, m_watcher, [this] { PageControl1Change(); });
    QObject::connect(mainForm->PageControl1, &QTabWidget::currentChanged, m_watcher, [this] { PageControl1Change(); });
    QObject::connect(mainForm->PageControl2, &QTabWidget::currentChanged, m_watcher, [this] { PageControl2Change(); });
    // Each state other than active, such as inactive or hidden, counts as leaving and cancels a
    // pending activation notice.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, m_watcher, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            ApplicationEvents1Activate();
        else
            ApplicationEvents1Deactivate();
    });
}

// Menu entries made by addMenuCommand are found first; a name not among them, such as
// "dxBarBtnCompat", is looked up among the bar buttons. Callers need not know which kind a command
// is.
QAction* MainWindowCommands::command(const QString& name) const
{
    if (QAction* action = m_commands.value(name))
        return action;
    return form()->barButton(name);
}

// The window is the action's parent and deletes it. The name serves both as object name and as key
// in m_commands, so a repeated name would replace the earlier entry there.
QAction* MainWindowCommands::addMenuCommand(QMenu* menu, const char* name, const QString& caption)
{
    auto* action = new QAction(caption, form());
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
    m_commands.insert(action->objectName(), action);
    return action;
}

// ---------------------------------------------------------------- navigation

namespace {
// The buttons that bring a page of the settings to the front, in the order of pageOfButton's pages.
const char* const PageButtons[] = {"dxBarBtnDbs", "dxBarBtnCode", "dxBarBtnHTML", "dxBarBtnSecu", "dxBarBtnGen"};

bool isPageButton(const char* name)
{
    // Compares the characters, not the pointers, since equal literals in different places may have
    // different addresses.
    return std::any_of(std::begin(PageButtons), std::end(PageButtons),
                       [name](const char* page) { return qstrcmp(page, name) == 0; });
}
} // namespace

void MainWindowCommands::connectNavigation()
{
    const std::pair<const char*, void (MainWindowCommands::*)()> buttons[] = {
        {"dxBarBtnDbs", &MainWindowCommands::dxBarBtnDbsClick},
        {"dxBarBtnCode", &MainWindowCommands::dxBarBtnCodeClick},
        {"dxBarBtnHTML", &MainWindowCommands::dxBarBtnHTMLClick},
        {"dxBarBtnSecu", &MainWindowCommands::dxBarBtnSecuClick},
        {"dxBarBtnGen", &MainWindowCommands::dxBarBtnGenClick},
        {"dxBarBtnCodeGeneral", &MainWindowCommands::dxBarBtnCodeGeneralClick},
        {"dxBarBtnScriptListOption", &MainWindowCommands::dxBarBtnScriptListOptionClick},
        {"dxBarBtnEmailSettings", &MainWindowCommands::dxBarBtnEmailSettingsClick},
        {"dxBarBtnHTMLGeneral", &MainWindowCommands::dxBarBtnHTMLGeneralClick},
        {"dxBarBtnTbl", &MainWindowCommands::dxBarBtnTblClick},
        {"dxBarBtnStyles", &MainWindowCommands::dxBarBtnStylesClick},
    };
    for (const auto& [name, handler] : buttons) {
        QAction* button = form()->barButton(QString::fromLatin1(name));
        // The button of the page in front shows pressed; the buttons that
        // open a part of a page never stay down beside it.
        button->setCheckable(isPageButton(name));
        // Qt flips a checkable button before it sends triggered, so clicking the button of the
        // page already in front would release it, and no tab change would follow to press it
        // again. Updating after the handler restores it. The init-capture copies handler because a
        // structured binding cannot be captured directly before C++20.
        QObject::connect(button, &QAction::triggered, m_watcher, [this, handler = handler] {
            (this->*handler)();
            updateNavigationButtons();
        });
    }
}

// Sets both levels, as a page of PageControl2 can be seen only while tsSettings is the current tab
// of pcMain. A tab that is already current sends no change signal.
void MainWindowCommands::showSettingsPage(QWidget* page)
{
    TMainForm* mainForm = form();
    mainForm->pcMain->setCurrentWidget(mainForm->tsSettings);
    mainForm->PageControl2->setCurrentWidget(page);
}

void MainWindowCommands::dxBarBtnDbsClick()
{
    showSettingsPage(form()->TabDatabase);
    // Called on every click, even when the page is already in front and no tab change would
    // announce it.
    form()->TabDatabaseShow();
}

void MainWindowCommands::dxBarBtnCodeClick()
{
    showSettingsPage(form()->TabASP);
}

// TabHTMLShow is left to PageControl2Change, which runs when the tab really changes and calls it
// only with a project open.
void MainWindowCommands::dxBarBtnHTMLClick()
{
    showSettingsPage(form()->TabHTML);
}

void MainWindowCommands::dxBarBtnSecuClick()
{
    showSettingsPage(form()->TabSecurity);
}

void MainWindowCommands::dxBarBtnGenClick()
{
    showSettingsPage(form()->TabGenerate);
}

// Runs the parent page's handler only when that page is not in front yet, so moving between its
// parts does not repeat the work of opening it. The part is selected last, after the parent
// handler has had its say.
void MainWindowCommands::showSubPage(QWidget* parentPage, void (MainWindowCommands::*parentHandler)(),
                                     QTabWidget* pages, QWidget* subPage)
{
    TMainForm* mainForm = form();
    if (mainForm->pcMain->currentWidget() != mainForm->tsSettings || mainForm->PageControl2->currentWidget() != parentPage)
        (this->*parentHandler)();
    pages->setCurrentWidget(subPage);
}

// Passes the handler of the Code button, so opening a part from elsewhere takes the same way as a
// click on that button.
void MainWindowCommands::dxBarBtnCodeGeneralClick()
{
    showSubPage(form()->TabASP, &MainWindowCommands::dxBarBtnCodeClick, form()->pcOptions, form()->TabASPGeneralOptions);
}

void MainWindowCommands::dxBarBtnScriptListOptionClick()
{
    showSubPage(form()->TabASP, &MainWindowCommands::dxBarBtnCodeClick, form()->pcOptions,
                form()->TabListPageGlobalOptions);
}

void MainWindowCommands::dxBarBtnEmailSettingsClick()
{
    showSubPage(form()->TabASP, &MainWindowCommands::dxBarBtnCodeClick, form()->pcOptions, form()->TabEmailSettings);
}

void MainWindowCommands::dxBarBtnHTMLGeneralClick()
{
    showSubPage(form()->TabHTML, &MainWindowCommands::dxBarBtnHTMLClick, form()->pcHTML, form()->TabHTMLGeneral);
}

void MainWindowCommands::dxBarBtnTblClick()
{
    showSubPage(form()->TabHTML, &MainWindowCommands::dxBarBtnHTMLClick, form()->pcHTML, form()->TabTheme);
}

void MainWindowCommands::dxBarBtnStylesClick()
{
    showSubPage(form()->TabHTML, &MainWindowCommands::dxBarBtnHTMLClick, form()->pcHTML, form()->TabStylesheet);
}

QWidget* MainWindowCommands::pageOfButton(const char* name) const
{
    const TMainForm* mainForm = form();
    // Runs parallel to PageButtons: entry i there opens entry i here. A new page has to be added
    // to both at the same position, and the loop's bound comes from PageButtons.
    QWidget* const pages[] = {mainForm->TabDatabase, mainForm->TabASP, mainForm->TabHTML, mainForm->TabSecurity,
                              mainForm->TabGenerate};
    for (int i = 0; i < int(std::size(PageButtons)); ++i) {
        if (qstrcmp(PageButtons[i], name) == 0)
            return pages[i];
    }
    // A name that opens only part of a page, or an unknown one, has no page of its own.
    return nullptr;
}

// Presses the button of the current settings page and releases the others; outside tsSettings all
// of them are released, although PageControl2 still remembers its page. setChecked does not send
// triggered, so this cannot set off the click handlers.
void MainWindowCommands::updateNavigationButtons()
{
    TMainForm* mainForm = form();
    const bool settings = mainForm->pcMain->currentWidget() == mainForm->tsSettings;
    QWidget* page = mainForm->PageControl2->currentWidget();
    for (const char* name : PageButtons)
        mainForm->barButton(QString::fromLatin1(name))->setChecked(settings && page == pageOfButton(name));
}

void MainWindowCommands::PageControl1Change()
{
    TMainForm* mainForm = form();
    // Both flags below include this test, because PageControl1 keeps its current tab while pcMain
    // shows something else. With TabTables selected but tsGrids in the background, the table
    // commands are disabled.
    const bool grids = mainForm->pcMain->currentWidget() == mainForm->tsGrids;
    const bool tables = grids && mainForm->PageControl1->currentWidget() == mainForm->TabTables;
    const bool fields = grids && mainForm->PageControl1->currentWidget() == mainForm->TabFields;
    for (const char* name : {"dxBarBtnTableOptions", "dxBarBtnRptTblSettings", "dxBarBtnMasterDetail", "dxBarBtnRelationships"})
        mainForm->barButton(QString::fromLatin1(name))->setEnabled(tables);
    for (const char* name : {"dxBarBtnViewTag", "dxBarBtnEditTag", "dxBarBtnRptFldSettings", "dxBarBtnXMLSettings"})
        mainForm->barButton(QString::fromLatin1(name))->setEnabled(fields);
    updateNavigationButtons();
}

void MainWindowCommands::PageControl2Change()
{
    if (form()->PageControl2->currentWidget() == form()->TabHTML) {
        // Filling the page needs a project, but the preview is requested either way;
        // RefreshPreviewLater decides for itself whether to start.
        if (ModelRoot && ModelRoot->Get_HasProject())
            form()->TabHTMLShow();
        RefreshPreviewLater();
    }
    updateNavigationButtons();
}

void MainWindowCommands::WMRestorePage(int WParam)
{
    QTabWidget* pages = form()->PageControl1;
    // WParam is a tab index of PageControl1. It may be out of date when it arrives, so the range
    // is checked before the tab's visibility.
    if (WParam >= 0 && WParam < pages->count() && pages->isTabVisible(WParam)) {
        pages->setCurrentIndex(WParam);
        return;
    }
    // Takes the first of these two that is visible, fields before events. If neither is, the
    // current tab stays.
    for (QWidget* fallback : {form()->TabFields, form()->TabEvents}) {
        const int index = pages->indexOf(fallback);
        if (pages->isTabVisible(index)) {
            pages->setCurrentIndex(index);
            return;
        }
    }
}

// Queued, so the page changes only after control has returned to the event loop. WParam is copied
// into the call, and Qt discards a call still waiting when m_watcher is deleted.
void MainWindowCommands::PostRestorePage(int WParam)
{
    QMetaObject::invokeMethod(m_watcher, [this, WParam] { WMRestorePage(WParam); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- dock panels

void MainWindowCommands::buildDockPanels()
{
    TMainForm* mainForm = form();
    // Holds the addresses of the member pointers, so the loop can store each new panel in its
    // member. The first name is the object name, the second the title.
    const std::pair<QDockWidget**, std::pair<const char*, const char*>> docks[] = {
        {&dpTableOptions, {"dpTableOptions", "Table-specific Options"}},
        {&dpRelationships, {"dpRelationships", "Master/Detail"}},
    };
    for (const auto& [dock, names] : docks) {
        *dock = new QDockWidget(QString::fromLatin1(names.second), mainForm);
        (*dock)->setObjectName(QString::fromLatin1(names.first));
        auto* host = new QWidget(*dock);
        // Given host as parent, the layout installs itself there, and host owns it.
        new QVBoxLayout(host);
        (*dock)->setWidget(host);
        mainForm->addDockWidget(Qt::RightDockWidgetArea, *dock);
        (*dock)->hide();
    }
}

// Works in both directions: a click shows or hides the panel, and the panel's own Show and Hide
// events set the button through syncDockToggle.
void MainWindowCommands::connectDockToggles()
{
    const std::pair<const char*, void (MainWindowCommands::*)()> toggles[] = {
        {"dxBarBtnShowTView", &MainWindowCommands::dxBarBtnShowTViewClick},
        {"dxBarBtnTableOptions", &MainWindowCommands::dxBarBtnTableOptionsClick},
        {"dxBarBtnRelationships", &MainWindowCommands::dxBarBtnRelationshipsClick},
    };
    for (const auto& [name, handler] : toggles) {
        QAction* button = form()->barButton(QString::fromLatin1(name));
        button->setCheckable(true);
        // The button's checked state has already flipped when triggered arrives, so the handlers
        // simply copy isChecked to the panel's visibility.
        QObject::connect(button, &QAction::triggered, m_watcher, [this, handler = handler] { (this->*handler)(); });
    }
    // These docks also fall under the filter on qApp, so one event can be reported twice. The dock
    // handlers therefore must stay repeatable: they set states and never toggle them.
    for (QDockWidget* dock : {form()->dpDatabase, dpTableOptions, dpRelationships})
        dock->installEventFilter(m_watcher);
    // buildDockPanels hid its panels before the filters were in place, so no event has told the
    // buttons yet.
    syncDockToggles();
}

void MainWindowCommands::syncDockToggles()
{
    for (QDockWidget* dock : {form()->dpDatabase, dpTableOptions, dpRelationships})
        syncDockToggle(dock);
}

void MainWindowCommands::dxBarBtnShowTViewClick()
{
    form()->dpDatabase->setVisible(form()->barButton("dxBarBtnShowTView")->isChecked());
}

void MainWindowCommands::dxBarBtnTableOptionsClick()
{
    dpTableOptions->setVisible(form()->barButton("dxBarBtnTableOptions")->isChecked());
}

void MainWindowCommands::dxBarBtnRelationshipsClick()
{
    dpRelationships->setVisible(form()->barButton("dxBarBtnRelationships")->isChecked());
}

void MainWindowCommands::syncDockToggle(QDockWidget* dock)
{
    // The watcher sees every dock of the program; only these have a button.
    const char* toggle = dock == dpTableOptions         ? "dxBarBtnTableOptions"
                         : dock == dpRelationships      ? "dxBarBtnRelationships"
                         : dock == form()->dpDatabase   ? "dxBarBtnShowTView"
                                                        : nullptr;
    if (!toggle)
        return;
    // A panel hidden with its window (minimised) keeps its button pressed.
    form()->barButton(QString::fromLatin1(toggle))->setChecked(!dock->isHidden());
}

// Acts for the database panel alone; the buttons of the other panels are released by the Hide
// event that comes with closing.
void MainWindowCommands::dockClosed(QDockWidget* dock)
{
    if (dock != form()->dpDatabase)
        return;
    form()->barButton("dxBarBtnDbs")->setChecked(false);
    form()->barButton("dxBarBtnShowTView")->setChecked(false);
}

// Keeps these bars in the top area and stops them from floating. They are looked up by object
// name, and a name that finds no tool bar is skipped.
void MainWindowCommands::dxBarManager1Docking()
{
    for (const char* name : {"EditTag", "ViewAs", "Value", "Main"}) {
        if (auto* bar = form()->findChild<QToolBar*>(QString::fromLatin1(name))) {
            bar->setAllowedAreas(Qt::TopToolBarArea);
            bar->setFloatable(false);
        }
    }
}

// ---------------------------------------------------------------- menus

void MainWindowCommands::buildViewMenu()
{
    QAction* loadedOnly = addMenuCommand(form()->ViewMenu, "dxBarBtnShowLoadedTablesOnly", "Show &Loaded Tables Only");
    loadedOnly->setCheckable(true);
    QObject::connect(form()->ViewMenu, &QMenu::aboutToShow, m_watcher, [this] { ViewMenuPopup(); });
}

// Reads the state afresh on each opening, so the tick follows the project's setting even if it was
// changed elsewhere. Without ModelRoot the entry is both disabled and unticked.
void MainWindowCommands::ViewMenuPopup()
{
    QAction* loadedOnly = command("dxBarBtnShowLoadedTablesOnly");
    const bool hasProject = ModelRoot && ModelRoot->Get_HasProject();
    loadedOnly->setEnabled(hasProject);
    loadedOnly->setChecked(ModelRoot && SettingAsBool(ModelRoot->GetSetting(QStringLiteral("ShowLoadedTablesOnly"))));
}

void MainWindowCommands::buildToolsMenu()
{
    QMenu* menu = form()->ToolsMenu;
    // A single "&" marks the access key and "&&" shows a real ampersand, so "S&cripts &&
    // Stylesheets" reads "Scripts & Stylesheets" with c as its key.
    const std::pair<const char*, const char*> items[] = {
        {"dxBarBtnSync", "&Synchronize"},
        {"dxBarBtnAutoSync", "&Auto Synchronize"},
        {"dxBarBtnSortTables", "Sort &Tables Alphabetically"},
        {"dxBarBtnCopyTableSettings", "Cop&y Table Settings"},
        {"dxBarBtnCopyFieldSettings", "Copy &Field Settings"},
        {"dxBarBtnLang", "&Languages"},
        {"dxBarBtnCaptionEditor", "Multi-Language P&roperty Editor"},
        {"dxBarBtnMenuEditor", "&Menu Editor"},
        {"dxBarBtnScripts", "S&cripts && Stylesheets"},
        {"dxBarBtnGenerateAll", "&Generate all scripts"},
        {"dxBarBtnGenerateLast", "Ge&nerate last selected files"},
        {"dxBarBtnUpdateTemplate", "&Update Template"},
        {"dxBarBtnDeleteTemplateCache", "&Delete Template Cache"},
    };
    for (const auto& [name, caption] : items)
        addMenuCommand(menu, name, QString::fromLatin1(caption));
    command("dxBarBtnAutoSync")->setCheckable(true);
    // The commands of F9 and Ctrl+F9.
    QObject::connect(command("dxBarBtnGenerateAll"), &QAction::triggered, m_watcher, [this] { GenerateAllScripts(); });
    // Uses the same project test as Ctrl+F9 in FormShortCut, and leaves the GenAll setting alone,
    // unlike the entry above.
    QObject::connect(command("dxBarBtnGenerateLast"), &QAction::triggered, m_watcher, [this] {
        if (ModelRoot && ModelRoot->Get_HasProject())
            runGeneration();
    });
    QObject::connect(menu, &QMenu::aboutToShow, m_watcher, [this] { ToolsMenuPopup(); });
}

// Sets the enabled state of the commands just before the menu appears. Nothing updates it while
// the menu is closed, so handlers reached another way, such as by F9, have to test for a project
// themselves.
void MainWindowCommands::ToolsMenuPopup()
{
    const bool hasProject = ModelRoot && ModelRoot->Get_HasProject();
    _KWDDatabasePtr database = hasProject && ModelProject ? ModelProject->Get_Database() : nullptr;
    // Copying settings needs a second table to copy to, so one table alone leaves both copy
    // commands disabled.
    const bool severalTables = database && database->Get_Tables() && database->Get_Tables()->Get_Count() > 1;
    QString cacheFolder;
    GetTemplateCacheFolder(cacheFolder);
    const QString templateFile = ModelProject ? ModelProject->Get_TemplateFile() : QString();
    // UpdateThreadRunning is a hook that may be unset; then no update counts as running.
    const bool updating = UpdateThreadRunning && UpdateThreadRunning();

    command("dxBarBtnCompat")->setEnabled(hasProject);
    command("dxBarBtnDeleteTemplateCache")->setEnabled(!cacheFolder.isEmpty() && QFileInfo(cacheFolder).isDir());
    for (const char* name : {"dxBarBtnCopyTableSettings", "dxBarBtnCopyFieldSettings"})
        command(QString::fromLatin1(name))->setEnabled(severalTables);
    for (const char* name : {"dxBarBtnLang", "dxBarBtnCaptionEditor", "dxBarBtnMenuEditor", "dxBarBtnScripts",
                             "dxBarBtnGenerateAll", "dxBarBtnGenerateLast", "dxBarBtnSync", "dxBarBtnAutoSync"})
        command(QString::fromLatin1(name))->setEnabled(hasProject);
    // hasProject comes first because it also proves that ModelRoot is not null.
    command("dxBarBtnSortTables")->setEnabled(hasProject && ModelRoot->Get_DatabaseCount() > 0);
    command("dxBarBtnUpdateTemplate")->setEnabled(!updating && !templateFile.isEmpty() && QFileInfo(templateFile).isFile());
}

void MainWindowCommands::GetTemplateCacheFolder(QString& Folder) const
{
    const QString templateFile = ModelProject ? ModelProject->Get_TemplateFile() : QString();
    // Drops the folder and the last suffix only: "/t/my.set.zip" gives "my.set", and the result
    // ends in "Templates/my.set". Nothing is put between the user folder and "Templates/", so
    // GetUserFolder has to deliver the separator.
    const QString baseName = QFileInfo(templateFile).completeBaseName();
    // Without a base name the folder would be all of "Templates": then there is none.
    if (baseName.isEmpty()) {
        Folder.clear();
        return;
    }
    form()->GetUserFolder(Folder);
    Folder += QStringLiteral("Templates/") + baseName;
}

void MainWindowCommands::RefreshPreviewLater()
{
    // A project without its main database has nothing to preview.
    if (ModelRoot && ModelRoot->Get_HasProject() && !ModelProject->Get_Database())
        return;
    // Restarted, so the rebuild follows the last of a burst of requests.
    form()->Timer5->start();
}

void MainWindowCommands::miSelectAllClick()
{
    TfrmCheckList::miSelectAllClick();
}

void MainWindowCommands::miUnselectAllClick()
{
    TfrmCheckList::miUnselectAllClick();
}

// ---------------------------------------------------------------- keys

bool MainWindowCommands::focusIn(const QString& controlName) const
{
    // True when the control itself or a widget inside it has the focus, such as an editor opened
    // in a grid cell. False when nothing has the focus or no child has that name.
    QWidget* focus = QApplication::focusWidget();
    auto* control = form()->findChild<QWidget*>(controlName);
    return focus && control && (focus == control || control->isAncestorOf(focus));
}

// Returns true when the key is used up, which makes the watcher stop it there. False lets it
// travel on to the focused widget.
bool MainWindowCommands::FormShortCut(int Key, Qt::KeyboardModifiers Modifiers)
{
    if (Key == Qt::Key_F3) {
        // Outside the tree and the table grid, F3 is left to whatever control has the focus.
        if (!focusIn(QStringLiteral("TreeView1")) && !focusIn(QStringLiteral("TableGrid")))
            return false;
        // The key is used up in these controls even if the hook is unset.
        if (dxBarBtnPropertiesClick)
            dxBarBtnPropertiesClick();
        return true;
    }
    if (Key != Qt::Key_F9)
        return false;
    // Only Control is tested, so Shift+F9 acts like plain F9. Both forms are used up without a
    // project too, though nothing is generated then.
    if (Modifiers & Qt::ControlModifier) {
        if (ModelRoot && ModelRoot->Get_HasProject())
            runGeneration();
    } else {
        GenerateAllScripts();
    }
    return true;
}

void MainWindowCommands::GenerateAllScripts()
{
    if (!ModelRoot || !ModelRoot->Get_HasProject())
        return;
    // A run under way refuses the second one; its switch stays as it is.
    if (GenerationRunning && GenerationRunning()) {
        runGeneration();
        return;
    }
    // Without a generation run the switch would only mark the project changed.
    if (!BtnGenerateClick) {
        runGeneration();
        return;
    }
    // The switch is on just for the length of the call. runGeneration catches every exception, so
    // the line that turns it off again is reached even when the run fails; letting exceptions out
    // of there would leave GenAll on in the project.
    ModelRoot->SetSetting(QStringLiteral("GenAll"), true);
    runGeneration();
    ModelRoot->SetSetting(QStringLiteral("GenAll"), false);
}

// Brings the Generate page forward first, so the user sees it even when no run can start. True
// means that the hook returned without throwing, not that scripts were produced; false means an
// unset hook or an exception.
bool MainWindowCommands::runGeneration()
{
    showSettingsPage(form()->TabGenerate);
    updateNavigationButtons();
    if (!BtnGenerateClick)
        return false;
    // The run reports its own errors; a shortcut has nothing to add.
    try {
        BtnGenerateClick();
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------- help

void MainWindowCommands::buildHelpMenu()
{
    QMenu* menu = form()->HelpMenu;
    HelpContentsItem = new QAction(QStringLiteral("&Contents"), form());
    HelpContentsItem->setObjectName(QStringLiteral("HelpContentsItem"));
    HelpContentsItem->setShortcut(QKeySequence::HelpContents);
    // Puts the entry at the top. In an empty menu value(0) gives null, and insertAction then
    // appends.
    menu->insertAction(menu->actions().value(0), HelpContentsItem);
    m_commands.insert(HelpContentsItem->objectName(), HelpContentsItem);
    QObject::connect(HelpContentsItem, &QAction::triggered, m_watcher, [this] { HelpContentsItemClick(); });
    QObject::connect(form()->barButton("dxBarBtnHPage"), &QAction::triggered, m_watcher, [this] { dxBarBtnHPageClick(); });
}

void MainWindowCommands::HelpContentsItemClick()
{
    OpenHelpFile(QString());
}

void MainWindowCommands::OpenHelpFile(const QString& APage)
{
    const QString helpFolder = QDir::cleanPath(AppFolder + QStringLiteral("help"));
    // Splits page and anchor: "tables.htm#keys" opens tables.htm at keys, while "#top" has an
    // empty page and so opens index.htm at top.
    const int hash = APage.indexOf(QLatin1Char('#'));
    QString page = hash < 0 ? APage : APage.left(hash);
    if (page.isEmpty())
        page = QStringLiteral("index.htm");
    // Cleaning resolves ".." before the test below sees the path, so "../x.htm" no longer begins
    // with the help folder. The slash in that test matters as well: without it a neighbouring
    // folder "help2" would pass.
    const QString file = QDir::cleanPath(helpFolder + QLatin1Char('/') + page);
    // Topics name pages of the help folder only.
    if (!file.startsWith(helpFolder + QLatin1Char('/')))
        return;
    QUrl url = QUrl::fromLocalFile(file);
    // Set separately because fromLocalFile takes "#" as part of the file name, not as the start of
    // an anchor.
    if (hash >= 0)
        url.setFragment(APage.mid(hash + 1));
    Shell::OpenUrlOrTell(url);
}

QString MainWindowCommands::HomePageAddress()
{
    return SettingsStore().readString(GeneralSection, QStringLiteral("HomePage"), DefaultHomePage);
}

void MainWindowCommands::dxBarBtnHPageClick()
{
    OpenDocument(HomePageAddress());
}

void MainWindowCommands::OpenDocument(const QString& Path)
{
    // A desktop without a program for it says nothing itself.
    Shell::OpenOrTell(Path);
}

// ---------------------------------------------------------------- paths

bool MainWindowCommands::IsLocalPath(const QString& Path)
{
    // An absolute path of this system, or a Windows drive or UNC path kept in older projects.
    return Path.startsWith(QLatin1Char('/')) || IsWindowsLocalPath(Path);
}

// Brings a folder path to one kind of separator with exactly one at its end: with "/" as
// ADelimiter, "sub\dir" gives "sub/dir/". A local path ignores ADelimiter and uses its own
// separator, so "/var//www" always gives "/var/www/". Empty input stays empty.
QString MainWindowCommands::CleanPath(const QString& APath, const QString& ADelimiter)
{
    // Double quotes come off before single ones, so a path wrapped in both loses both, provided
    // the double quotes are outside.
    QString path = ExtractQuoted(APath.trimmed(), QLatin1Char('"'));
    path = ExtractQuoted(path, QLatin1Char('\''));
    const bool local = IsLocalPath(path);
    const QString delimiter = !local ? ADelimiter : IsWindowsLocalPath(path) ? QStringLiteral("\\") : QStringLiteral("/");
    path = ReplaceSlashes(path, delimiter);
    // Tested again because the slashes have changed: "C:/x" is not local at first, but with "\" as
    // ADelimiter it has become "C:\x" and its backslashes must now stay.
    if (!IsLocalPath(path)) {
        while (path.contains(QLatin1String("\\\\")))
            path.replace(QLatin1String("\\\\"), delimiter);
        path.replace(QLatin1Char('\\'), delimiter);
    }
    // Noted before trimming, which shortens "/" to nothing; this tells the root folder from an
    // empty input further down.
    const bool hadText = !path.isEmpty();
    // Every text ends with an empty delimiter, so without the first test the loop would never
    // finish.
    while (!delimiter.isEmpty() && path.endsWith(delimiter))
        path.chop(delimiter.size());
    // The root folder stays itself rather than becoming empty.
    if (!path.isEmpty() || (hadText && local))
        path += delimiter;
    return path;
}

// ---------------------------------------------------------------- timers

void MainWindowCommands::connectTimers()
{
    // The preview debounce: one tick 250 ms after the last request.
    form()->Timer5->setInterval(PreviewDelayMs);
    form()->Timer5->setSingleShot(true);
    // Timer1 and Timer4 are stopped by their own handlers, so one start gives one tick.
    QObject::connect(form()->Timer1, &QTimer::timeout, m_watcher, [this] { Timer1Timer(); });
    QObject::connect(form()->Timer4, &QTimer::timeout, m_watcher, [this] { Timer4Timer(); });
}

void MainWindowCommands::ApplicationEvents1Activate()
{
    // A burst of activations gives one notice.
    form()->Timer4->stop();
    form()->Timer4->start();
}

// Leaving the program before the tick cancels the notice, so a brief switch in and out reports
// nothing.
void MainWindowCommands::ApplicationEvents1Deactivate()
{
    form()->Timer4->stop();
}

void MainWindowCommands::Timer4Timer()
{
    // Stopped before the model is told, so the timer does not tick again while
    // ApplicationActivated is still working.
    form()->Timer4->stop();
    if (ModelRoot)
        ModelRoot->ApplicationActivated();
}

void MainWindowCommands::Timer1Timer()
{
    form()->Timer1->stop();
    form()->statusPanel(HintPanel)->clear();
    // Forgets the control together with its hint; the pointer serves only for comparison in
    // ShowStatusHint.
    Timer1Tag = nullptr;
}

void MainWindowCommands::ShowStatusHint(QObject* control, const QString& hint)
{
    QTimer* timer = form()->Timer1;
    // Repeated calls for the same control neither restart the timer nor change the text, so a hint
    // ends on time while the mouse keeps moving over it. Another control replaces the hint at
    // once.
    if (timer->isActive() && Timer1Tag == control)
        return;
    form()->statusPanel(HintPanel)->setText(hint);
    Timer1Tag = control;
    // Starting a running timer restarts it, which gives the new hint its full time.
    timer->start();
}
