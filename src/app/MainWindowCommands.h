#pragma once

#include "app/MainFormFeature.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <qnamespace.h>

#include <functional>

class QAction;
class QDockWidget;
class QMenu;
class QObject;
class QTabWidget;
class QWidget;

// The main window's own commands: page navigation, dock panels, menu
// enabling, keyboard shortcuts, help and home page, path cleaning, window
// size limits and the activation and status timers.
class MainWindowCommands : public virtual MainFormFeature
{
public:
    MainWindowCommands();
    ~MainWindowCommands() override;

    // Dock panels whose contents the table option and master/detail panels add.
    QDockWidget* dpTableOptions = nullptr;
    QDockWidget* dpRelationships = nullptr;
    QAction* HelpContentsItem = nullptr;

    // A command this feature added to a menu ("dxBarBtnSync", "HelpContentsItem",
    // ...) or, failing that, a bar button of the window; null when unknown.
    QAction* command(const QString& name) const;

    // Commands of later work that the shortcuts and menus call. They stay
    // empty until that work provides them; an empty one does nothing.
    std::function<void()> BtnGenerateClick;        // the generation run of the Generate page
    std::function<void()> dxBarBtnPropertiesClick;  // the object properties command
    std::function<bool()> UpdateThreadRunning;      // a template update check is under way
    std::function<bool()> GenerationRunning;        // a generation run is under way

    // Navigation buttons: each brings a settings page to the front.
    void dxBarBtnDbsClick();
    void dxBarBtnCodeClick();
    void dxBarBtnHTMLClick();
    void dxBarBtnSecuClick();
    void dxBarBtnGenClick();
    // Sub-page buttons: the parent page first (when not already in front), then the sub-page.
    void dxBarBtnCodeGeneralClick();
    void dxBarBtnScriptListOptionClick();
    void dxBarBtnEmailSettingsClick();
    void dxBarBtnHTMLGeneralClick();
    void dxBarBtnTblClick();
    void dxBarBtnStylesClick();

    // Dock toggles: the panel follows the button's pressed state.
    void dxBarBtnShowTViewClick();
    void dxBarBtnTableOptionsClick();
    void dxBarBtnRelationshipsClick();
    // Sets each toggle button from its panel; for panels hidden or shown
    // while the window itself is not shown, which sends no event to follow.
    void syncDockToggles();

    void PageControl1Change();
    void PageControl2Change();
    void ViewMenuPopup();
    void ToolsMenuPopup();

    // The window's own keys; true when the key was handled (and is not passed on).
    bool FormShortCut(int Key, Qt::KeyboardModifiers Modifiers);
    // The F9 sequence: "GenAll" on around one generation run.
    void GenerateAllScripts();

    void HelpContentsItemClick();
    void dxBarBtnHPageClick();
    // Opens a topic of the help pages ("tools.htm#lang"); the contents page when empty.
    void OpenHelpFile(const QString& APage);
    void OpenDocument(const QString& Path);
    // The home page address: setting "HomePage" of "Settings\General".
    static QString HomePageAddress();

    static QString CleanPath(const QString& APath, const QString& ADelimiter);
    static bool IsLocalPath(const QString& Path);

    // Shows a page of PageControl1, falling back to Fields, then Code, when its tab is hidden.
    void WMRestorePage(int WParam);
    // Queues WMRestorePage behind the events being handled now.
    void PostRestorePage(int WParam);

    void miSelectAllClick();
    void miUnselectAllClick();

    // Keeps the bars that must stay at the top from being docked elsewhere.
    void dxBarManager1Docking();

    void ApplicationEvents1Activate();
    void ApplicationEvents1Deactivate();
    void Timer1Timer();
    void Timer4Timer();
    // Shows a hover hint in status panel 3 for five seconds; a hint for the
    // control whose hint is already showing does not restart the count.
    void ShowStatusHint(QObject* control, const QString& hint);
    QPointer<QObject> Timer1Tag;   // the control whose hint is showing

    // The cache of the project's template package below the user folder;
    // empty when the package name has no base name.
    void GetTemplateCacheFolder(QString& Folder) const;
    // Asks for a theme preview refresh a moment later (Timer5).
    void RefreshPreviewLater();

    static const int MinimumWidth = 401;    // more than 400 x 300
    static const int MinimumHeight = 301;

protected:
    void setupMainWindowCommands();

private:
    class Watcher;

    void connectNavigation();
    void connectSubPage(const char* button, void (MainWindowCommands::*handler)());
    void buildDockPanels();
    void connectDockToggles();
    void buildViewMenu();
    void buildToolsMenu();
    void buildHelpMenu();
    void connectTimers();
    QAction* addMenuCommand(QMenu* menu, const char* name, const QString& caption);
    void showSettingsPage(QWidget* page);
    void showSubPage(QWidget* parentPage, void (MainWindowCommands::*parentHandler)(), QTabWidget* pages,
                     QWidget* subPage);
    void updateNavigationButtons();
    // The page a navigation button brings to the front; null for the buttons
    // that open a part of a page.
    QWidget* pageOfButton(const char* name) const;
    void syncDockToggle(QDockWidget* dock);
    void dockClosed(QDockWidget* dock);
    bool runGeneration();
    bool focusIn(const QString& controlName) const;

    Watcher* m_watcher = nullptr;
    QHash<QString, QAction*> m_commands;
};
