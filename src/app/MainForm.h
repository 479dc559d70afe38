/*
 * Joins the program's feature classes and Qt's main window into one object, so a feature's state
 * lives inside the window itself. The constructor, the first show and the destructor run the Form
 * steps in turn; show events can recur, and m_shown records that the first has happened.
 * MainFormFeature is a virtual base, so it is constructed before QMainWindow and its constructor
 * cannot use the window yet. The model factory and command-line override are static: they must be
 * set before start-up reads them, and they outlast any one window. Widget pointers start null and
 * are usable only once the frame is built.
 */
#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"
#include "app/MainWindowCommands.h"
#include "app/ShowAgainMessages.h"
#include "generation/CodePage.h"
#include "generation/ExtensionCommands.h"
#include "generation/GeneratePage.h"
#include "generation/GenerationRun.h"
#include "generation/HtmlPage.h"
#include "generation/OutputPostProcessing.h"
#include "generation/PreviewStyles.h"
#include "generation/ThemePreview.h"
#include "generation/ProcessRunner.h"
#include "generation/ProjectBuild.h"
#include "generation/StyleCompilation.h"
#include "generation/StylesTab.h"
#include "generation/TemplateUpdate.h"
#include "generation/ThemePage.h"
#include "objects/AuditTrailOptions.h"
#include "objects/CustomFieldCommands.h"
#include "objects/CustomFileCommands.h"
#include "objects/CustomSettingsCommands.h"
#include "objects/CustomViewCommands.h"
#include "objects/DatabaseViews.h"
#include "objects/Languages.h"
#include "objects/MenuEditor.h"
#include "objects/ObjectRemoval.h"
#include "objects/PopupLists.h"
#include "objects/ReportCommands.h"
#include "objects/SecurityPage.h"
#include "objects/ShownObjects.h"
#include "objects/SiteOptionsPage.h"
#include "objects/UploadEmailOptions.h"
#include "objects/ViewCommands.h"
#include "settings/CaptionEditorCommands.h"
#include "settings/EditTagPanel.h"
#include "settings/FieldDockPanels.h"
#include "settings/FieldLists.h"
#include "settings/FieldRowButtons.h"
#include "settings/FieldSettingsCommands.h"
#include "settings/FieldsGrid.h"
#include "settings/GridColumnMenu.h"
#include "settings/MultiPageSettings.h"
#include "settings/TablePage.h"
#include "settings/TableSettingsCopy.h"
#include "settings/TableSortOrder.h"
#include "settings/TableFilterSort.h"
#include "settings/MasterDetailPanel.h"
#include "settings/TablesGrid.h"
#include "settings/TagToolBars.h"
#include "settings/UserValuesPanel.h"
#include "settings/LookupTablePanel.h"
#include "settings/LookupRowButtons.h"
#include "settings/ChildLookupFields.h"
#include "settings/ValidationSettings.h"
#include "settings/ViewTagPanel.h"
#include "workspace/CurrentObject.h"
#include "workspace/DatabaseConnection.h"
#include "workspace/DatabaseKinds.h"
#include "workspace/DatabaseLists.h"
#include "workspace/DatabasePage.h"
#include "workspace/ObjectOrder.h"
#include "workspace/ObjectTree.h"
#include "workspace/Synchronization.h"
#include "workspace/ProjectCommands.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <optional>

// Actions are held in a hash keyed by name, and barButton returns null for a name it does not
// know, so a caller must test the result before using it. A declaration is enough here because the
// header stores and returns only pointers; a source file that calls into an action needs the full
// Qt definition.
class QAction;
class QComboBox;
// Both docks, dpDatabase and dpSettings, are plain pointers that stay null until the frame is
// built. Code reached from a base class constructor runs even before these initialisers and must
// not read them.
class QDockWidget;
// Status labels are kept in a list and requested by number, not by name, so a label's position is
// its identity. Putting a new label in front of others shifts their numbers and affects each
// caller of statusPanel that uses them.
class QLabel;
// Menu bar menus, the recent list MRUList and the context menus share this type and are all held
// as raw pointers. The base classes are destroyed in reverse order, so the features go before
// QMainWindow deletes its remaining child objects; a handler run by a dying child must not touch
// feature state.
class QMenu;
// The StatusBar member differs only by case from QMainWindow::statusBar(). The two are not
// interchangeable: the member can be null, while the Qt function creates and installs an empty bar
// when the window has none.
class QStatusBar;
// Tab widgets nest here, and their pages are kept as separate QWidget pointers. Finding a page by
// its pointer stays right when tabs are hidden or reordered, whereas a fixed tab index does not.
// QTabWidget::removeTab takes a page out without deleting it, so the page pointer remains valid
// afterwards.
class QTabWidget;
// Timer1 to Timer5 deliver their timeouts through the event loop, so none fires while a long call
// keeps the window's thread busy without processing events.
class QTimer;
// Tool bars are stored under names such as "Main" and "View As". QString keys compare exactly, so
// "main" is a different key from "Main", and toolBar gives null for a name it does not know.
// Renaming a bar therefore means changing the callers that look it up.
class QToolBar;
// The tree is reached through the TreeView1 pointer alone, so this header does not depend on the
// widget's definition. Like the other widget pointers it is null before the frame is built.
class QTreeWidget;
// Needed only for the m_treeWidth pointer, so changes inside that class do not force a rebuild of
// the files that include this header. A raw pointer deletes nothing when the window goes, so the
// object's lifetime has to be managed elsewhere, by a Qt parent or an explicit delete, but not
// both at once without care.
class DockWidthKeeper;

// The main window. It composes the program's features (one base class each,
// in their subsystem folders), builds the window frame and runs start-up and
// shut-down.
class TMainForm : public QMainWindow,
                  public virtual MainFormFeature,
                  public ShowAgainMessages,
                  public MainWindowCommands,
                  public ProjectCommands,
                  public CurrentObject,
                  public ObjectTree,
                  public ObjectOrder,
                  public Synchronization,
                  public TablesGrid,
                  public GridColumnMenu,
                  public FieldsGrid,
                  public FieldLists,
                  public FieldDockPanels,
                  public EditTagPanel,
                  public FieldRowButtons,
                  public ValidationSettings,
                  public ViewTagPanel,
                  public UserValuesPanel,
                  public LookupTablePanel,
                  public LookupRowButtons,
                  public ChildLookupFields,
                  public TagToolBars,
                  public MultiPageSettings,
                  public TableSortOrder,
                  public TablePage,
                  public TableSettingsCopy,
                  public FieldSettingsCommands,
                  public CustomSettingsCommands,
                  public TableFilterSort,
                  public MasterDetailPanel,
                  public DatabasePage,
                  public DatabaseConnection,
                  public DatabaseKinds,
                  public DatabaseLists,
                  public CodePage,
                  public ExtensionCommands,
                  public ProcessRunner,
                  public StyleCompilation,
                  public OutputPostProcessing,
                  public ThemePage,
                  public DatabaseViews,
                  public ViewCommands,
                  public PopupLists,
                  public SiteOptionsPage,
                  public UploadEmailOptions,
                  public AuditTrailOptions,
                  public GeneratePage,
                  public GenerationRun,
                  public ProjectBuild,
                  public TemplateUpdate,
                  public MenuEditor,
                  public PreviewStyles,
                  public SecurityPage,
                  public ThemePreview,
                  public Languages,
                  public CaptionEditorCommands,
                  public ReportCommands,
                  public ShownObjects,
                  public CustomFieldCommands,
                  public CustomFileCommands,
                  public CustomViewCommands,
                  public ObjectRemoval,
                  public HtmlPage,
                  public StylesTab
{
    Q_OBJECT
public:
    // Creates the model instance; tests replace it to see start-up survive a failure.
    using ModelFactory = std::function<_KWDPtr()>;
    static void setModelFactory(ModelFactory factory);   // empty: the real server
    // The command-line parameters the first show reads; tests give their own,
    // no value gives back the program's.
    static void setCommandLineParameters(std::optional<QStringList> parameters);

    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    static const QString ApplicationTitle;   // "Vexlon 2018"

    // Docks and pages.
    QDockWidget* dpDatabase = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QDockWidget* dpSettings = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget* tsGrids = nullptr;
    QWidget* tsSettings = nullptr;
    QWidget* tsInvisible = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabTables = nullptr;
    QWidget* TabFields = nullptr;
    QWidget* TabTable = nullptr;
    QWidget* TabUnsupFields = nullptr;
    QWidget* TabEvents = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabDatabase = nullptr;
    QWidget* TabASP = nullptr;
    QTabWidget* pcOptions = nullptr;
    QWidget* TabASPGeneralOptions = nullptr;
    QWidget* TabListPageGlobalOptions = nullptr;
    QWidget* TabEmailSettings = nullptr;
    QWidget* TabHTML = nullptr;
    QTabWidget* pcHTML = nullptr;
    QWidget* TabHTMLGeneral = nullptr;
    QWidget* TabTheme = nullptr;
    QWidget* TabStylesheet = nullptr;
    QWidget* plWB = nullptr;
    QWidget* TabSecurity = nullptr;
    QWidget* TabGenerate = nullptr;

    // Window level.
    QStatusBar* StatusBar = nullptr;
    QMenu* FileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* ToolsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QMenu* MRUList = nullptr;
    QMenu* FieldGridPopupMenu = nullptr;
    QMenu* FieldGridMultiSelectPopupMenu = nullptr;
    QMenu* TreeViewPopupMenu = nullptr;
    QMenu* CodePopupMenu = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer5 = nullptr;

    // Public fields.
    int FNewId = 0;
    // ExecuteCommand, ExecuteDirectory, ProgressForm and the task-bar
    // interfaces belong to ProcessRunner.

    // A bar button or menu command by its name ("dxBarBtnGen"); null when unknown.
    QAction* barButton(const QString& name) const;
    // A tool bar by its name ("Main", "View As"); null when unknown.
    QToolBar* toolBar(const QString& name) const;
    QLabel* statusPanel(int index) const;

    void ArrangeToolbars();
    // The project named on the command line: the arguments joined by blanks
    // and trimmed, when that is an existing *.vxp file (any case); else empty.
    static QString CommandLineProject(const QStringList& arguments);

    // Creation, show and destruction steps (run by the constructor, the first
    // show and the destructor).
    void FormCreate();
    void FormShow();
    bool FormClose();
    void FormDestroy();

    // The database kinds offered on the Database page, in order.
    void FillDatabaseTypes();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFrame();
    void buildPages();
    void buildBars();
    void buildMenus();
    void buildStatusBar();
    void buildTimers();
    QAction* addBarButton(const QString& name, const QString& caption);
    QToolBar* addBar(const QString& name);

    void setCaptions();
    void setActivePages();
    void disablePageButtons();
    void loadLayouts();
    void saveLayouts();
    void locateFolders();
    void locateNodeFolder();
    void loadPreviewFiles();
    void createModel();
    void loadStartupDataFiles();

    QHash<QString, QAction*> m_barButtons;
    QHash<QString, QToolBar*> m_bars;
    QList<QLabel*> m_statusPanels;
    DockWidthKeeper* m_treeWidth = nullptr;
    bool m_shown = false;
};
