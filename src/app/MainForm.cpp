/*
 * Builds the main window and runs its life from start-up to closing. The constructor creates
 * widgets and commands in buildFrame(), then FormCreate() restores settings, finds the folders,
 * creates the model and loads the data files; many steps use what an earlier one made. The first
 * show event opens a project named on the command line, closing goes through FormClose(), which
 * may refuse, and the destructor calls FormDestroy() to free the globals the form allocated.
 * ModelRoot stays null when no model can be created, so FormShow() and FormClose() test it.
 * Commands and bars are found by name through barButton() and toolBar().
 */
#include "app/MainForm.h"

#include "app/Globals.h"
#include "app/MainHelpers.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "objects/frmUserLevel.h"
#include "platform/Dialogs.h"
#include "platform/DockWidthKeeper.h"
#include "platform/Grid.h"
#include "platform/SettingsStore.h"
#include "platform/WebPreview.h"
#include "workspace/BackgroundSchemaSource.h"
#include "workspace/ConsentSchemaSource.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString TMainForm::ApplicationTitle = QStringLiteral("Vexlon 2018");

namespace {
const QString GeneralSection = QStringLiteral("Settings\\General");
const QString MenuSection = QStringLiteral("Menu");
const QString ToolbarStateName = QStringLiteral("State");
// The database tree's width, as the user last dragged it.
const QString TreeWidthName = QStringLiteral("TreeWidth");
const int StatusPanelCount = 4;
const int StatusPanelWidth = 200;

// A static inside a function is made on first use, so setModelFactory() does not depend on the
// order of static initialisation. The reference lets the setter and createModel() share one value;
// an empty factory means the built-in model.
TMainForm::ModelFactory& modelFactory()
{
    static TMainForm::ModelFactory factory;
    return factory;
}

// Unset means the process's own arguments are used; a set but empty list means there are none. The
// optional keeps the two cases apart.
std::optional<QStringList>& commandLineParameters()
{
    static std::optional<QStringList> parameters;
    return parameters;
}

// An empty string becomes "/", the root folder, so callers have to rule that out beforehand.
QString withTrailingSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Strips repeated slashes, "/opt/node//" becoming "/opt/node", but the size test leaves "/" as it
// is, since an empty string would no longer name the root.
QString withoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// Gives the page a vertical layout at once: addPageControl() adds to its parent through layout(),
// which is null on a plain QWidget.
QWidget* addPage(QTabWidget* pages, const char* name, const QString& caption)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(page);
    pages->addTab(page, caption);
    return page;
}

// parent must already have a layout, as pages from addPage() do; without one this would
// dereference null.
QTabWidget* addPageControl(QWidget* parent, const char* name)
{
    auto* pages = new QTabWidget(parent);
    pages->setObjectName(QString::fromLatin1(name));
    parent->layout()->addWidget(pages);
    return pages;
}
}

void TMainForm::setModelFactory(ModelFactory factory)
{
    modelFactory() = std::move(factory);
}

// Read at the first show, so it has to be set before then to have an effect. Passing std::nullopt
// goes back to the process's arguments.
void TMainForm::setCommandLineParameters(std::optional<QStringList> parameters)
{
    commandLineParameters() = std::move(parameters);
}

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    buildFrame();
    frmUserLevel = new TfrmUserLevel(this);
    // Runs last, since it looks up buttons, pages and docks that buildFrame() has to have made.
    FormCreate();
}

TMainForm::~TMainForm()
{
    FormDestroy();
    // The form is deleted as a child once this destructor is done, so the pointer would dangle.
    // One that belongs to another window is left as it is.
    if (frmUserLevel && frmUserLevel->parent() == this)
        frmUserLevel = nullptr;
}

// ---------------------------------------------------------------- frame

void TMainForm::buildFrame()
{
    setDockNestingEnabled(true);
    resize(1200, 800);
    // The pages come first because many of the setup calls below take them as arguments; a call
    // moved above buildPages() would be handed a page that does not exist yet.
    buildPages();
    buildMenus();
    buildBars();
    buildStatusBar();
    buildTimers();
    setupMainWindowCommands();
    setupProjectCommands();
    setupObjectTree();
    setupObjectOrder();
    setupSynchronization();
    setupTablesGrid(TabTables);
    setupDatabasePage(TabDatabase);
    CodePopupMenu = new QMenu(this);
    CodePopupMenu->setObjectName(QStringLiteral("CodePopupMenu"));
    setupCodePage(TabEvents);
    setupExtensionCommands();
    setupThemePage(TabTheme);
    setupPopupLists(tsInvisible);
    setupSiteOptionsPage();
    setupHtmlPage(TabHTMLGeneral, tsInvisible);
    setupStylesTab(TabStylesheet);
    setupUploadEmailOptions(tsFileUpload, TabEmailSettings);
    setupAuditTrailOptions();
    setupSecurityPage(TabSecurity);
    setupGeneratePage(TabGenerate);
    setupGenerationRun();
    setupProjectBuild();
    setupTemplateUpdate();
    setupMenuEditor();
    // buildBars() does not make this button, so one of the setup calls above has to add it under
    // this name before the lookup.
    connect(barButton("dxBarBtnAddLinkTable"), &QAction::triggered, this, [this] { dxBarBtnAddLinkTableClick(); });
    setupViewCommands();
    setupReportCommands();
    setupCustomFileCommands();
    setupCustomViewCommands();
    setupObjectRemoval();
    FieldGridPopupMenu = new QMenu(this);
    FieldGridPopupMenu->setObjectName(QStringLiteral("FieldGridPopupMenu"));
    setupGridColumnMenu();
    FieldGridMultiSelectPopupMenu = new QMenu(this);
    FieldGridMultiSelectPopupMenu->setObjectName(QStringLiteral("FieldGridMultiSelectPopupMenu"));
    TreeViewPopupMenu = new QMenu(this);
    TreeViewPopupMenu->setObjectName(QStringLiteral("TreeViewPopupMenu"));
    setupFieldsGrid(TabFields, TabUnsupFields);
    setupCustomFieldCommands();
    setupFieldDockPanels(TabFields, FieldGrid);
    setupEditTagPanel();
    setupViewTagPanel();
    setupFieldRowButtons();
    setupUserValuesPanel();
    setupLookupTablePanel();
    setupTagToolBars();
    setupTableSortOrder();
    setupTableSettingsCopy();
    setupFieldSettingsCommands();
    setupCustomSettingsCommands();
    // Advanced Settings may change the choices these lists offer.
    AdvancedSettingsFollowUps.CustomValidationFunctions = [this] { LoadValidationTypes(); };
    AdvancedSettingsFollowUps.AutoUpdateValues = [this] { LoadAutoUpdateValues(); };
    setupTableFilterSort();
    setupThemePreview();
    // dpTableOptions is dereferenced here, so the setup call that creates that dock has to stay
    // above this line.
    setupTablePage(TabTable, dpTableOptions->widget());
    setupMasterDetailPanel();
    setupLanguages();
    setupCaptionEditorCommands();
}

void TMainForm::buildPages()
{
    dpDatabase = new QDockWidget(QStringLiteral("Database"), this);
    // saveState() and restoreState() recognise docks and bars by object name; renaming one loses
    // its place in layouts that users have stored.
    dpDatabase->setObjectName(QStringLiteral("dpDatabase"));
    TreeView1 = new QTreeWidget(dpDatabase);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    dpDatabase->setWidget(TreeView1);
    addDockWidget(Qt::LeftDockWidgetArea, dpDatabase);

    dpSettings = new QDockWidget(QStringLiteral("Settings"), this);
    dpSettings->setObjectName(QStringLiteral("dpSettings"));
    auto* settingsHost = new QWidget(dpSettings);
    new QVBoxLayout(settingsHost);
    settingsHost->layout()->setContentsMargins(0, 0, 0, 0);
    pcMain = addPageControl(settingsHost, "pcMain");
    dpSettings->setWidget(settingsHost);
    // Every page lives in this panel and no command shows it again, so it
    // can be moved but not closed.
    dpSettings->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, dpSettings);
    // The tree keeps its width when the window is maximised: the settings take the room.
    m_treeWidth = new DockWidthKeeper(this, dpDatabase, dpSettings);
    // The settings panel fills the window; the frame has no other centre.
    auto* centre = new QWidget(this);
    // A zero maximum size leaves the whole window to the docks, while still giving QMainWindow the
    // central widget it lays them out around.
    centre->setMaximumSize(0, 0);
    setCentralWidget(centre);

    tsGrids = addPage(pcMain, "tsGrids", QStringLiteral("Grids"));
    tsSettings = addPage(pcMain, "tsSettings", QStringLiteral("Settings"));
    tsInvisible = addPage(pcMain, "tsInvisible", QString());

    PageControl1 = addPageControl(tsGrids, "PageControl1");
    TabTables = addPage(PageControl1, "TabTables", QStringLiteral("Tables"));
    TabFields = addPage(PageControl1, "TabFields", QStringLiteral("Fields"));
    TabTable = addPage(PageControl1, "TabTable", QStringLiteral("Table"));
    TabUnsupFields = addPage(PageControl1, "TabUnsupFields", QStringLiteral("Unsupported Fields"));
    TabEvents = addPage(PageControl1, "TabEvents", QStringLiteral("Code (Server Events, Client Scripts and Custom Templates)"));

    PageControl2 = addPageControl(tsSettings, "PageControl2");
    TabDatabase = addPage(PageControl2, "TabDatabase", QStringLiteral("Database"));
    TabASP = addPage(PageControl2, "TabASP", QStringLiteral("Options"));
    TabHTML = addPage(PageControl2, "TabHTML", QStringLiteral("HTML"));
    TabSecurity = addPage(PageControl2, "TabSecurity", QStringLiteral("Security"));
    TabGenerate = addPage(PageControl2, "TabGenerate", QStringLiteral("Generate"));

    pcOptions = addPageControl(TabASP, "pcOptions");
    TabASPGeneralOptions = addPage(pcOptions, "TabASPGeneralOptions", QStringLiteral("General Options"));
    TabListPageGlobalOptions = addPage(pcOptions, "TabListPageGlobalOptions", QStringLiteral("Page Options (Global)"));
    TabEmailSettings = addPage(pcOptions, "TabEmailSettings", QStringLiteral("Email Settings"));

    pcHTML = addPageControl(TabHTML, "pcHTML");
    TabHTMLGeneral = addPage(pcHTML, "TabHTMLGeneral", QStringLiteral("General"));
    TabTheme = addPage(pcHTML, "TabTheme", QStringLiteral("Theme"));
    TabStylesheet = addPage(pcHTML, "TabStylesheet", QStringLiteral("Styles"));
    // Stands below pcHTML in the HTML page, outside its tabs, so the preview that
    // loadPreviewFiles() puts here stays put whichever HTML tab is open.
    plWB = new QWidget(TabHTML);
    plWB->setObjectName(QStringLiteral("plWB"));
    new QVBoxLayout(plWB);
    plWB->layout()->setContentsMargins(0, 0, 0, 0);
    TabHTML->layout()->addWidget(plWB);
}

// Creates and registers the action but puts it nowhere; the caller adds it to a bar or menu. A
// name used again would take over the entry in m_barButtons, and barButton() would find the later
// action.
QAction* TMainForm::addBarButton(const QString& name, const QString& caption)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    // remove() changes the string in place, so it works on a copy: "Relation&ships" stays the
    // caption and "Relationships" becomes the tool tip.
    QString hint = caption;
    action->setToolTip(hint.remove(QLatin1Char('&')));
    m_barButtons.insert(name, action);
    return action;
}

QToolBar* TMainForm::addBar(const QString& name)
{
    auto* bar = new QToolBar(name, this);
    // The object name loses its spaces while the key in m_bars keeps them: the bar is found by
    // "View As" but stored in layouts as "ViewAs".
    QString objectName = name;
    bar->setObjectName(objectName.remove(QLatin1Char(' ')));
    m_bars.insert(name, bar);
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

void TMainForm::buildMenus()
{
    FileMenu = menuBar()->addMenu(QStringLiteral("&Project"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    MRUList = new QMenu(QStringLiteral("Recent &Files"), FileMenu);
    MRUList->setObjectName(QStringLiteral("MRUList"));
    EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    ViewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    ToolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
}

void TMainForm::buildBars()
{
    // The bars are added in this order and "Value" opens the second row. ArrangeToolbars() walks
    // the same names in the same order, so a new bar belongs in both lists.
    const QStringList bars = {"Main", "Project", "Value", "View As", "Edit Tag", "Relationships", "LookupTable", "Editor"};
    for (const QString& name : bars) {
        if (name == QLatin1String("Value"))
            addToolBarBreak(Qt::TopToolBarArea);
        addBar(name);
    }

    QToolBar* mainBar = toolBar("Main");
    mainBar->addAction(addBarButton("dxBarBtnDbs", "Select Database"));
    mainBar->addAction(addBarButton("dxBarBtnCode", "Options"));
    mainBar->addAction(addBarButton("dxBarBtnCodeGeneral", "ASP General Options"));
    mainBar->addAction(addBarButton("dxBarBtnScriptListOption", "Page Options (Global)"));
    mainBar->addAction(addBarButton("dxBarBtnEmailSettings", "Email Settings"));
    mainBar->addAction(addBarButton("dxBarBtnHTML", "HTML Settings"));
    mainBar->addAction(addBarButton("dxBarBtnHTMLGeneral", "HTML General Settings"));
    mainBar->addAction(addBarButton("dxBarBtnTbl", "Theme"));
    mainBar->addAction(addBarButton("dxBarBtnStyles", "Styles"));
    mainBar->addAction(addBarButton("dxBarBtnSecu", "Security Settings"));
    mainBar->addAction(addBarButton("dxBarBtnGen", "Generate"));

    // The "View As" bar holds the View Tag panel's tag buttons; the page
    // toggles are View menu commands.
    for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"dxBarBtnTables", "&Tables"},
             {"dxBarBtnViewTag", "&View Tag"},
             {"dxBarBtnEditTag", "&Edit Tag"},
             {"dxBarBtnTableOptions", "Table-specific &Options"},
             {"dxBarBtnMasterDetail", "Master/Detail"},
             {"dxBarBtnRelationships", "Relation&ships"},
             {"dxBarBtnRptTblSettings", "Report Table Settings"},
             {"dxBarBtnRptFldSettings", "Report Field Settings"},
             {"dxBarBtnReportColors", "Report Colors"},
             {"dxBarBtnXMLSettings", "XML Settings"}}) {
        ViewMenu->addAction(addBarButton(name, caption));
    }
    // No view of its own stands behind it.
    m_barButtons.value("dxBarBtnXMLSettings")->setVisible(false);
    m_barButtons.value("dxBarBtnTableOptions")->setCheckable(true);
    m_barButtons.value("dxBarBtnRelationships")->setCheckable(true);

    QAction* wordWrap = addBarButton("dxBarBtnWordWrap", "Word Wrap");
    wordWrap->setCheckable(true);
    toolBar("Editor")->addAction(wordWrap);

    QAction* showTree = addBarButton("dxBarBtnShowTView", "&Database");
    showTree->setCheckable(true);
    ViewMenu->addAction(showTree);
    ToolsMenu->addAction(addBarButton("dxBarBtnCompat", "Compatibility &Properties"));
    HelpMenu->addAction(addBarButton("dxBarBtnHPage", "Home Page"));
}

void TMainForm::buildStatusBar()
{
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < StatusPanelCount; ++i) {
        auto* panel = new QLabel(StatusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // The database, object and field panels keep their width; the last
        // takes the rest.
        const bool last = i == StatusPanelCount - 1;
        if (!last)
            panel->setFixedWidth(ScaleDpi(StatusPanelWidth));
        StatusBar->addPermanentWidget(panel, last ? 1 : 0);
        m_statusPanels.append(panel);
    }
    setStatusBar(StatusBar);
}

void TMainForm::buildTimers()
{
    // Holding the addresses of the members lets one loop create and name all five. None is started
    // here, and Timer2, Timer3 and Timer5 keep the default interval of 0, which fires on every
    // pass of the event loop unless an interval is given before the start.
    QTimer** timers[] = {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5};
    for (int i = 0; i < 5; ++i) {
        *timers[i] = new QTimer(this);
        (*timers[i])->setObjectName(QStringLiteral("Timer%1").arg(i + 1));
    }
    Timer1->setInterval(5000);
    Timer4->setInterval(500);
    Timer4->setSingleShot(true);
}

QAction* TMainForm::barButton(const QString& name) const
{
    // Commands that features add to the menus are found by their object name.
    QAction* button = m_barButtons.value(name);
    // Null when neither the registered buttons nor the child objects have the name. FormCreate()
    // and its helpers use the result unchecked, so a renamed button has to be renamed there too.
    return button ? button : findChild<QAction*>(name);
}

QToolBar* TMainForm::toolBar(const QString& name) const
{
    return m_bars.value(name);
}

QLabel* TMainForm::statusPanel(int index) const
{
    return m_statusPanels.value(index);
}

// ---------------------------------------------------------------- start-up

void TMainForm::FormCreate()
{
    setCaptions();
    setActivePages();
    FillDateFormatNames();
    TemplateVersion = QStringLiteral("2018.1.0");
    TemplateZipName = QStringLiteral("vexlon2018.zip");
    TemplateBaseUrl = SettingsStore().readString(GeneralSection, QStringLiteral("TemplateBaseUrl"),
                                                 QStringLiteral("https://templates.vexlon.dev/"));
    pcOptions->setCurrentWidget(TabASPGeneralOptions);
    barButton("dxBarBtnMasterDetail")->setVisible(false);
    for (const char* hidden : {"dxBarBtnRptTblSettings", "dxBarBtnRptFldSettings", "dxBarBtnReportColors", "dxBarBtnCompat"})
        barButton(hidden)->setVisible(false);

    setupShowAgainMessages(this, HelpMenu);
    FillValidationTypes();
    ObjectNames = new ObjectNameList;

    pcMain->tabBar()->hide();
    // With its tabs hidden the page control has nothing to take the focus;
    // left focusable, Tab from the object tree would stop on it and stay put.
    pcMain->setFocusPolicy(Qt::NoFocus);
    pcMain->setCurrentWidget(tsSettings);
    disablePageButtons();
    loadLayouts();
    // loadPreviewFiles() builds its paths from AppFolder, which is set by this call.
    locateFolders();
    loadPreviewFiles();
    if (!HasToolbarLayout())
        ArrangeToolbars();
    FNewId = 1;
    QAction* wordWrap = barButton("dxBarBtnWordWrap");
    // Connected before setChecked() below, so a stored True reaches the editor through the signal.
    // A stored False emits nothing, as the action is already unchecked, and the editor keeps the
    // mode it had.
    connect(wordWrap, &QAction::toggled, this, [this](bool wrap) {
        smEvent->setWrapMode(wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
    wordWrap->setChecked(SettingsStore().readBool(GeneralSection, QStringLiteral("WordWrap"), false));
    // The model comes before the data-file loads, so a missing data file
    // cannot leave the program without its model.
    createModel();
    loadStartupDataFiles();
    FillDatabaseTypes();
    // Bars whose commands arrive with later features stay hidden while empty.
    for (QToolBar* bar : std::as_const(m_bars))
        bar->setVisible(!bar->actions().isEmpty());
    StartTemplateUpdateOnStart();
}

void TMainForm::setCaptions()
{
    setWindowTitle(ApplicationTitle);
    barButton("dxBarBtnHPage")->setText(QStringLiteral("Vexlon &Home Page"));
    // A tool tip set explicitly does not follow setText(), and addBarButton() has set one, so each
    // new caption needs its tip too.
    barButton("dxBarBtnHPage")->setToolTip(QStringLiteral("Vexlon Home Page"));
    barButton("dxBarBtnGen")->setText(QStringLiteral("Generate ASP.NET"));
    barButton("dxBarBtnGen")->setToolTip(QStringLiteral("Generate ASP.NET"));
    PageControl2->setTabText(PageControl2->indexOf(TabASP), QStringLiteral("ASP.NET"));
    barButton("dxBarBtnCode")->setText(QStringLiteral("ASP.NET Settings"));
    barButton("dxBarBtnCode")->setToolTip(QStringLiteral("ASP.NET Settings"));
    barButton("dxBarBtnCodeGeneral")->setText(QStringLiteral("ASP.NET General Settings"));
    barButton("dxBarBtnCodeGeneral")->setToolTip(QStringLiteral("ASP.NET General Settings"));
}

void TMainForm::setActivePages()
{
    pcHTML->setCurrentWidget(TabHTMLGeneral);
    pcMain->setTabVisible(pcMain->indexOf(tsInvisible), false);
    PageControl1->setCurrentWidget(TabTables);
    PageControl2->setCurrentWidget(TabDatabase);
}

void TMainForm::disablePageButtons()
{
    for (const char* name : {"dxBarBtnViewTag", "dxBarBtnEditTag", "dxBarBtnTableOptions", "dxBarBtnMasterDetail",
                             "dxBarBtnRptFldSettings", "dxBarBtnXMLSettings", "dxBarBtnRelationships"})
        barButton(name)->setEnabled(false);
}

void TMainForm::loadLayouts()
{
    SettingsStore store;
    store.deleteValue(QStringLiteral("Tables"), QStringLiteral("DefaultRowHeight"));
    // An empty or foreign array makes restoreState() return false and leaves the arrangement as
    // built.
    restoreState(store.readBinary(MenuSection, ToolbarStateName));
    m_treeWidth->setWidth(store.readInteger(MenuSection, TreeWidthName));
    // A layout stored while the Settings panel could still be closed may
    // hold it hidden; the panels' buttons follow what the layout restored.
    if (dpSettings->isHidden())
        dpSettings->setVisible(true);
    syncDockToggles();
    // The Tables and Fields grids restore their own layouts from "Tables" and
    // "Fields" when they are built.
    store.deleteValue(QStringLiteral("Fields"), QStringLiteral("DefaultRowHeight"));
}

void TMainForm::saveLayouts()
{
    // Writes under the same section and names that loadLayouts() reads; a change to one side has
    // to be made on both.
    SettingsStore store;
    store.writeBinary(MenuSection, ToolbarStateName, saveState());
    store.writeInteger(MenuSection, TreeWidthName, m_treeWidth->width());
}

void TMainForm::locateFolders()
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    QString installFolder = SettingsStore().readString(GeneralSection, QStringLiteral("GitPath"), executableFolder);
    // An empty value names no folder; taken as it stands it would make the
    // file system's root the install folder, which holds none of the data.
    if (installFolder.trimmed().isEmpty())
        installFolder = executableFolder;
    // Code that joins a name to AppFolder adds no slash of its own, as with "themes/qv.scss", so
    // the ending is made certain here. With GitPath set to "/srv/app" the result is "/srv/app/";
    // ProgramFolder stays with the executable whatever the setting says.
    AppFolder = withTrailingSlash(installFolder);
    ProgramFolder = withTrailingSlash(executableFolder);
    locateNodeFolder();
}

void TMainForm::locateNodeFolder()
{
    // The default is stored before the setting is looked at, so an unset or wrong NodePath leaves
    // NodeFolder at the "node" folder beside the executable.
    NodeFolder = withTrailingSlash(QCoreApplication::applicationDirPath()) + QStringLiteral("node");
    const QString nodePath = SettingsStore().readString(GeneralSection, QStringLiteral("NodePath")).trimmed();
    if (nodePath.isEmpty())
        return;
    const QString folder = withoutTrailingSlash(nodePath);
    if (QFileInfo(withTrailingSlash(nodePath) + QStringLiteral("node")).isFile())
        NodeFolder = folder;
    else
        Dialogs::ShowError(QStringLiteral("node not found in %1.").arg(folder));
}

void TMainForm::loadPreviewFiles()
{
    // The preview is a convenience: missing files leave it out silently.
    try {
        // Made before the files are read, so a failure while reading still leaves a preview
        // widget, but with ThemeScss and perhaps PreviewPage null. Each of the three has to be
        // tested by itself.
        PreviewBrowser = new WebPreview(plWB);
        PreviewBrowser->setObjectName(QStringLiteral("PreviewBrowser"));
        plWB->layout()->addWidget(PreviewBrowser);
        QString page;
        LoadUTF8File(AppFolder + QStringLiteral("themes/preview/qv.htm"), page);
        // Split at CR LF pairs alone; a page saved with bare LF line ends would stay one single
        // entry.
        PreviewPage = new QStringList(page.split(QStringLiteral("\r\n")));
        QString variables, styles;
        LoadUTF8File(AppFolder + QStringLiteral("themes/variables.scss"), variables);
        LoadUTF8File(AppFolder + QStringLiteral("themes/qv.scss"), styles);
        ThemeScss = new QStringList({variables, styles});
    } catch (const std::exception&) {
    }
}

void TMainForm::createModel()
{
    try {
        // Databases are read in the background, behind a wait window with
        // Cancel, and a stored connection string only with the user's consent.
        ModelRoot = modelFactory() ? modelFactory()()
                                   : CreateCoKWD(TConsentSchemaSource::around(TBackgroundSchemaSource::forDatabases()));
        // A factory may hand back null; throwing sends that through the same message as a failure
        // inside it, and the window goes on without a model.
        if (!ModelRoot)
            throw std::runtime_error("The project model could not be created.");
        ModelRoot->Set_ApplicationHandle(int(winId()));
        ModelProject = ModelRoot->Get_Project();
    } catch (const std::exception& e) {
        Dialogs::ShowError(QString::fromUtf8(e.what()));
    }
}

void TMainForm::loadStartupDataFiles()
{
    // A missing or broken data file is named to the user; the program stays
    // usable without what it would have provided.
    const std::pair<const char*, void (TMainForm::*)()> loads[] = {
        {"code base", &TMainForm::LoadCodeBase},
        {"theme definition", &TMainForm::LoadThemeSettings},
        {"theme list", &TMainForm::LoadThemeList},
    };
    for (const auto& [what, load] : loads) {
        // The try stands inside the loop, so a theme definition that fails to load does not keep
        // the theme list from being tried.
        try {
            (this->*load)();
        } catch (const std::exception& e) {
            Dialogs::ShowError(QStringLiteral("The %1 could not be loaded: %2").arg(QString::fromLatin1(what),
                                                                                   QString::fromUtf8(e.what())));
        }
    }
}

void TMainForm::FillDatabaseTypes()
{
    cbDbType->clear();
    cbDbType->addItem(QStringLiteral("Microsoft Access"));
    // The optional entries shift those after them: MySQL is at index 2 with SQL Server listed and
    // at 1 without. A fixed index therefore does not identify a type.
    if (HasSqlNativeClient())
        cbDbType->addItem(QStringLiteral("Microsoft SQL Server"));
    cbDbType->addItem(QStringLiteral("MySQL"));
    cbDbType->addItem(QStringLiteral("PostgreSQL"));
    if (HasOracleHome())
        cbDbType->addItem(QStringLiteral("Oracle"));
    cbDbType->addItem(QStringLiteral("ODBC"));
    cbDbType->setCurrentIndex(0);
}

void TMainForm::ArrangeToolbars()
{
    // Bars of every row but the first are packed from the left; the dock
    // lays a row out bar after bar, so re-adding each row in order packs it.
    setUpdatesEnabled(false);
    QList<QToolBar*> rowStarts;
    bool firstRow = true;
    for (const QString& name : {"Main", "Project", "Value", "View As", "Edit Tag", "Relationships", "LookupTable", "Editor"}) {
        QToolBar* bar = toolBar(name);
        // Bars that live in a panel are not the window's to arrange.
        if (!bar || bar->parentWidget() != this)
            continue;
        // Once a bar with a break is met, it and the window's bars after it are collected; in the
        // arrangement from buildBars() that is "Value", so "Main" and "Project" stay where they
        // are.
        if (toolBarBreak(bar))
            firstRow = false;
        if (!firstRow)
            rowStarts.append(bar);
    }
    for (QToolBar* bar : rowStarts) {
        // Read before the removal, since a bar outside the layout has no break to report and the
        // rows would merge.
        const bool breakBefore = toolBarBreak(bar);
        removeToolBar(bar);
        if (breakBefore)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        // removeToolBar() also hides the bar, so it has to be shown again.
        bar->show();
    }
    setUpdatesEnabled(true);
}

// ---------------------------------------------------------------- show, close, destroy

QString TMainForm::CommandLineProject(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return QString();
    // An unquoted path with spaces arrives in pieces: "/data/my" and "shop.vxp" are joined to
    // "/data/my shop.vxp". The arguments are therefore taken as one path, and two project files
    // cannot be given.
    const QString path = arguments.join(QLatin1Char(' ')).trimmed();
    if (QFileInfo(path).suffix().compare(QLatin1String("vxp"), Qt::CaseInsensitive) != 0)
        return QString();
    return QFileInfo(path).isFile() ? path : QString();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events come again, for instance when the window is hidden and shown; the flag keeps the
    // project from being opened twice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMainForm::FormShow()
{
    pcMain->setCurrentWidget(tsSettings);
    PageControl2->setCurrentWidget(TabDatabase);
    TabDatabaseShow();
    if (TabDatabase->isVisible())
        TabDatabase->setFocus();
    PageControl1Change();
    // mid(1) drops the program's own name. Parameters set through setCommandLineParameters()
    // replace the process's arguments altogether, even when the list is empty.
    const QString project = CommandLineProject(commandLineParameters().value_or(QCoreApplication::arguments().mid(1)));
    if (project.isEmpty() || !ModelRoot)
        return;
    // Opened once the window is on the screen: a database that is slow to
    // answer is then waited for over the shown window, with its Cancel.
    QMetaObject::invokeMethod(
        this,
        [this, project] {
            // Tested again because the queued call runs later, when the model may be gone. Were
            // the window itself destroyed first, Qt would drop the call, as this is its context
            // object.
            if (ModelRoot)
                OpenProjFile(project, true);
        },
        Qt::QueuedConnection);
}

bool TMainForm::FormClose()
{
    // CloseProj() answering false keeps the window open, and then the layout is not saved either.
    // Without a model there is no project to close.
    if (ModelRoot && !CloseProj(true))
        return false;
    saveLayouts();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void TMainForm::FormDestroy()
{
    delete ObjectNames;
    ObjectNames = nullptr;
    PreviewBrowser = nullptr;   // a child of plWB, deleted with the window
    // Null here when the files could not be read; deleting null does nothing.
    delete PreviewPage;
    PreviewPage = nullptr;
    delete ThemeScss;
    ThemeScss = nullptr;
    CodeBase = QDomDocument();
    ModelRoot.reset();
}
