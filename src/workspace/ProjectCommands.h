#pragma once

#include "app/MainFormFeature.h"

#include <QString>

#include <functional>

class MruList;
class QAction;
class QMenu;

// The "&Project" menu: new, open, save, save as, save a copy, close, save
// default, exit, history and the recent projects, with the per-user folders
// and the window caption.
class ProjectCommands : public virtual MainFormFeature
{
public:
    ProjectCommands();
    ~ProjectCommands() override;

    // Named commands of the menu ("FileNewItem", "dxBarBtnHistory", ...).
    QAction* FileNewItem = nullptr;
    QAction* FileOpenItem = nullptr;
    QAction* FileOpenItem2 = nullptr;
    QAction* FileSaveItem = nullptr;
    QAction* FileSaveAsItem = nullptr;
    QAction* dxBarBtnSaveCopy = nullptr;
    QAction* Close1 = nullptr;
    QAction* SaveDefault1 = nullptr;
    QAction* FileExitItem = nullptr;
    QAction* dxBarBtnHistory = nullptr;
    MruList* MRUList1 = nullptr;

    // Loads the theme chosen in cbTheme into the theme editor; a new project
    // calls it after choosing the project's theme. Empty until the theme
    // editor provides it.
    std::function<void()> LoadChosenTheme;
    // Writes edits that pages still hold back (the Code page's save delay)
    // into the model; called before the project is saved or closed. Empty
    // until such a page provides it.
    std::function<void()> SavePendingEdits;

    void FileNew();
    void FileOpen(bool autoSync);
    void FileSave();
    void FileSaveAs();
    void dxBarBtnSaveCopyClick();
    void Close1Click();
    void SaveDefault1Click();
    void FileExit();
    void dxBarBtnHistoryClick();
    void MRUListClick(const QString& path);

    bool CloseProj(bool CloseApp);
    void ClearProj(bool CloseApp);
    void NewProj();
    void OpenProjFile(const QString& AFileName, bool Sync);
    bool SaveProjectAs();
    // True when the model saved the file without an error text.
    bool SaveProjectFile(const QString& FileName);
    void RenameProject(const QString& OldName, const QString& NewName);
    bool CheckProjectName(const QString& Name);
    void AddToMRU(const QString& AFileName);
    void UpdateCaption();
    void GetUserFolder(QString& Folder) const;
    void GetProjectsFolder(QString& Folder) const;

    // Enables the commands that need a project and refills the recent files
    // whenever the menu opens.
    void FileMenuPopup();
    // Refills the recent-file submenu from MRUList1, newest first.
    void FillRecentMenu(QMenu* menu);

    static const QString SaveFilter;
    // Where the user's answers about project node folders are kept, and the
    // name of one answer there.
    static const QString NodeFolderAnswersSection;
    static QString NodeFolderAnswerKey(const QString& projectFile, const QString& folder);
    static const QString OpenFilter;

protected:
    void setupProjectCommands();

private:
    bool requireModel() const;
    void selectProjectTheme();
    void clearRunStatus();
    QString projectsFolderCreated() const;
    QString withProjectExtension(const QString& path) const;
    bool confirmOverwrite(const QString& target) const;
    void warnOfUnkeptVersions() const;
    void applyProjectNodeFolder();
    bool projectNodeFolderAllowed(const QString& folder);
    // False when no synchronisation report was offered (and warning not shown).
    bool offerSyncReport(const QString& warning);
};
