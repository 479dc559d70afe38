/*
 * Runs the File menu: creating, opening, saving, closing and reverting projects, with the recent
 * list and the window caption. An empty ProjectName means that no project is open, and an empty
 * ProjectFileName that the project has no file yet. Commands that replace the project go through
 * CloseProj first, which may ask to save and may refuse. OpenProjFile then loads the new one and
 * SaveProjectFile does the writing. ModelProject is fetched again from ModelRoot after each new,
 * open or close, so that later steps work on the current project.
 */
#include "workspace/ProjectCommands.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/MruList.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "settings/frmCheckList.h"
#include "workspace/ConnectionConsent.h"
#include "workspace/DatabaseWait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUuid>

#include <memory>

const QString ProjectCommands::NodeFolderAnswersSection = QStringLiteral("Settings\\ProjectNodeFolders");
const QString ProjectCommands::SaveFilter = QStringLiteral("Vexlon Project Files (*.vxp *.VXP)");
const QString ProjectCommands::OpenFilter = QStringLiteral(
    "Vexlon Project Files (*.vxp *.VXP);;Gravik Project Files (*.kwd *.KWD);;"
    "Trellum Project Files (*.zlt *.ZLT);;All Project Files (*.zlt *.ZLT *.kwd *.KWD *.vxp *.VXP)");

namespace {
const QString ProjectExtension = QStringLiteral("vxp");

// Hourglass for the lifetime of the guard, restored on every way out.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Without a project the text is empty as well, so callers can test the result without a null check
// of their own.
QString modelErrorText()
{
    return ModelProject ? ModelProject->Get_ErrorText() : QString();
}

// Compares absolute, cleaned paths, so "/opt/x/../node" equals "/opt/node", while letter case
// counts. An empty b matches nothing, so an unset setting cannot pass for a folder.
bool samePath(const QString& a, const QString& b)
{
    return !b.isEmpty() && QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Stops at one character so that the root "/" survives; "/opt/node//" becomes "/opt/node".
QString stripTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
}

ProjectCommands::ProjectCommands()
    : MRUList1(new MruList(QStringLiteral("ProjectMRUList"), 10, Qt::CaseSensitive))
{
    // Loaded here because setupProjectCommands fills the recent menu from the list without reading
    // it again.
    MRUList1->load();
}

ProjectCommands::~ProjectCommands()
{
    delete MRUList1;
}

void ProjectCommands::setupProjectCommands()
{
    TMainForm* mainForm = form();
    QMenu* menu = mainForm->FileMenu;
    // The action member is taken by reference and filled here, so the shortcuts and enabled states
    // further down can use it. The main form is the context object, so the connection ends with
    // the form.
    const auto add = [&](QAction*& action, const char* name, const QString& caption, auto handler) {
        action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, mainForm, handler);
    };
    add(FileNewItem, "FileNewItem", QStringLiteral("&New"), [this] { FileNew(); });
    add(FileOpenItem, "FileOpenItem", QStringLiteral("&Open..."), [this] { FileOpen(true); });
    add(FileOpenItem2, "FileOpenItem2", QStringLiteral("Open &without Auto Sync..."), [this] { FileOpen(false); });
    add(FileSaveItem, "FileSaveItem", QStringLiteral("&Save"), [this] { FileSave(); });
    add(FileSaveAsItem, "FileSaveAsItem", QStringLiteral("Save &As..."), [this] { FileSaveAs(); });
    add(dxBarBtnSaveCopy, "dxBarBtnSaveCopy", QStringLiteral("Save a Cop&y..."), [this] { dxBarBtnSaveCopyClick(); });
    add(Close1, "Close1", QStringLiteral("&Close"), [this] { Close1Click(); });
    menu->addSeparator();
    add(SaveDefault1, "SaveDefault1", QStringLiteral("Save &Default"), [this] { SaveDefault1Click(); });
    add(dxBarBtnHistory, "dxBarBtnHistory", QStringLiteral("&History"), [this] { dxBarBtnHistoryClick(); });
    menu->addSeparator();
    menu->addMenu(mainForm->MRUList);
    menu->addSeparator();
    add(FileExitItem, "FileExitItem", QStringLiteral("E&xit"), [this] { FileExit(); });
    FileNewItem->setShortcut(QKeySequence::New);
    FileOpenItem->setShortcut(QKeySequence::Open);
    FileSaveItem->setShortcut(QKeySequence::Save);
    // Off until NewProj or a successful OpenProjFile turns it on; ClearProj turns it off again.
    FileSaveItem->setEnabled(false);

    QObject::connect(menu, &QMenu::aboutToShow, mainForm, [this] { FileMenuPopup(); });
    FillRecentMenu(mainForm->MRUList);
}

void ProjectCommands::FileMenuPopup()
{
    // The name decides, not the file: a new project that was never saved can still be saved or
    // closed.
    const bool open = !ProjectName.isEmpty();
    for (QAction* action : {FileSaveItem, FileSaveAsItem, dxBarBtnSaveCopy, Close1, SaveDefault1})
        action->setEnabled(open);
    // Another running copy may have opened projects since: show the list as stored.
    MRUList1->load();
    FillRecentMenu(form()->MRUList);
}

void ProjectCommands::FillRecentMenu(QMenu* menu)
{
    menu->clear();
    for (const QString& path : MRUList1->items()) {
        // "&" in a folder name is shown, not taken for a mnemonic.
        QAction* entry = menu->addAction(QString(path).replace(QLatin1Char('&'), QLatin1String("&&")));
        // The path is captured by value, because the list can be reloaded while this entry is
        // still on the menu.
        QObject::connect(entry, &QAction::triggered, form(), [this, path] { MRUListClick(path); });
    }
    menu->setEnabled(!MRUList1->isEmpty());
}

// ---------------------------------------------------------------- folders and caption

void ProjectCommands::GetUserFolder(QString& Folder) const
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    // The result ends in a slash, and callers append folder and file names to it directly.
    Folder = documents + QStringLiteral("/Vexlon/");
}

void ProjectCommands::GetProjectsFolder(QString& Folder) const
{
    GetUserFolder(Folder);
    Folder += QStringLiteral("Projects/");
}

// Makes the folder, with its parents, so that a file dialog has a place to start in;
// GetProjectsFolder only composes the path.
QString ProjectCommands::projectsFolderCreated() const
{
    QString folder;
    GetProjectsFolder(folder);
    QDir().mkpath(folder);
    return folder;
}

// A project "shop" saved as shop.vxp adds " - shop [shop.vxp]" to the title; before its first save
// it adds " - shop". Must run after the two names change, since it reads them.
void ProjectCommands::UpdateCaption()
{
    QString caption = TMainForm::ApplicationTitle;
    if (!ProjectName.isEmpty()) {
        caption += QStringLiteral(" - ") + ProjectName;
        if (!ProjectFileName.isEmpty())
            caption += QStringLiteral(" [") + QFileInfo(ProjectFileName).fileName() + QLatin1Char(']');
    }
    form()->setWindowTitle(caption);
}

void ProjectCommands::AddToMRU(const QString& AFileName)
{
    // On the list as stored: the entries another running copy added since this
    // one last read the list must not be written over.
    MRUList1->update([&AFileName](MruList& list) {
        list.add(AFileName);
        return true;
    });
    FillRecentMenu(form()->MRUList);
}

// Shows the error itself, so callers only have to stop on false. "shop_2" passes; "my-shop", "my
// shop" and an empty name do not.
bool ProjectCommands::CheckProjectName(const QString& Name)
{
    bool valid = !Name.isEmpty();
    // By code point, so letters outside the basic plane count as letters too.
    for (const char32_t c : Name.toUcs4()) {
        if (!QChar::isLetterOrNumber(c) && c != U'_')
            valid = false;
    }
    if (!valid)
        Dialogs::ShowError(QStringLiteral("A project name should consist of alpha-numerical characters only."));
    return valid;
}

// ---------------------------------------------------------------- new, open, close

bool ProjectCommands::requireModel() const
{
    if (ModelRoot)
        return true;
    Dialogs::ShowError(QStringLiteral("The project model is not available, so projects cannot be used."));
    return false;
}

void ProjectCommands::FileNew()
{
    // The order matters: CloseProj empties ProjectName, and NewProj picks a fresh name only when
    // it is empty.
    if (requireModel() && CloseProj(false))
        NewProj();
}

void ProjectCommands::NewProj()
{
    if (ProjectName.isEmpty()) {
        QString folder;
        GetProjectsFolder(folder);
        int n = 1;
        // Takes the first free number: with project1.vxp and project2.vxp in the projects folder,
        // the name becomes project3. No file is created here, so the name is not reserved until
        // the project is saved.
        while (QFileInfo::exists(folder + QStringLiteral("project%1.%2").arg(n).arg(ProjectExtension)))
            ++n;
        ProjectName = QStringLiteral("project%1").arg(n);
    }
    ModelRoot->NewProject(ProjectName);
    ModelProject = ModelRoot->Get_Project();
    UpdateCaption();
    DatabaseName.clear();
    form()->UpdateStatusBar(true);
    clearRunStatus();
    if (ObjectNames)
        ObjectNames->clear();
    FileSaveItem->setEnabled(true);
    selectProjectTheme();
}

void ProjectCommands::clearRunStatus()
{
    // What the last run said (a site running, say) was of the project before.
    if (!form()->RunStatus().isEmpty())
        form()->ShowRunStatus(QString());
}

void ProjectCommands::selectProjectTheme()
{
    const QString theme = ModelProject->Get_Theme();
    if (theme.isEmpty())
        return;
    QComboBox* picker = form()->cbTheme;
    // The match ignores case. A theme the picker does not list gives -1, which leaves the picker
    // with nothing selected.
    picker->setCurrentIndex(picker->findText(theme, Qt::MatchFixedString));
    if (LoadChosenTheme)
        LoadChosenTheme();
}

void ProjectCommands::FileOpen(bool autoSync)
{
    // The current project is closed before the file dialog appears, so cancelling that dialog
    // leaves no project open.
    if (!requireModel() || !CloseProj(false))
        return;
    const QString file = FileDialogs::OpenFile(form(), QStringLiteral("Open"), projectsFolderCreated(), OpenFilter);
    if (file.isEmpty())
        return;
    OpenProjFile(file, autoSync);
    AddToMRU(file);
}

// Expects the earlier project to be closed already. The model's error text then decides between
// three ends: no error opens the project, a connection the user refused opens it with a notice,
// and any other error closes it again.
void ProjectCommands::OpenProjFile(const QString& AFileName, bool Sync)
{
    TMainForm* mainForm = form();
    // A Cancel of its database reads opens nothing and says nothing.
    const DatabaseWait databaseReads;
    QString syncWarning; // what the synchronisation on opening could not follow
    QString notConnected; // why the project opened without connecting
    {
        WaitCursor wait;
        const ConnectionConsent::Opening opening(AFileName);
        ModelRoot->NewProject(QString());
        ModelRoot->OpenProject(AFileName, Sync);
        ModelProject = ModelRoot->Get_Project();
        syncWarning = ModelProject->Get_WarningText();
        QString error = ModelProject->Get_ErrorText();
        // The project's general error comes first; the error of the opening itself is looked at
        // only when that one is empty.
        if (error.isEmpty())
            error = ModelProject->Get_OpenErrorText();
        // A connection the user did not allow leaves the project open as saved.
        if (!error.isEmpty() && error == opening.refusal()) {
            notConnected = error;
            error.clear();
        }
        if (!error.isEmpty()) {
            // Leave no half-open project behind the message.
            ModelRoot->CloseProject();
            // ProjectName and ProjectFileName have not been set at this point, so the window still
            // counts as having no project.
            ModelProject = ModelRoot->Get_Project();
            if (!databaseReads.cancelled())
                Dialogs::ShowError(error);
            return;
        }
        ProjectName = ModelProject->Get_ProjectName();
        mainForm->pcMain->setCurrentWidget(mainForm->tsSettings);
        mainForm->PageControl2->setCurrentWidget(mainForm->TabDatabase);
        mainForm->TabDatabaseShow();
        if (ModelRoot->Get_DatabaseCount() > 0) {
            mainForm->BrowseData();
            if (QTreeWidgetItem* first = mainForm->TreeView1->topLevelItem(0))
                mainForm->TreeView1->setCurrentItem(first);
        }
        // Needed before the next steps: the caption shows the file name, and the question about
        // the node folder and its stored answer are tied to this file.
        ProjectFileName = AFileName;
        UpdateCaption();
        FileSaveItem->setEnabled(true);
        if (QAction* autoSync = mainForm->command(QStringLiteral("dxBarBtnAutoSync")))
            autoSync->setChecked(ModelProject->Get_AutoSynchronize());
        applyProjectNodeFolder();
    }
    if (!notConnected.isEmpty())
        Dialogs::MessageDlg(notConnected, mtInformation, mbOK);
    // What the file held that the project left out is told in any case,
    // before a save could make the loss final.
    if (!offerSyncReport(syncWarning) && !syncWarning.isEmpty())
        Dialogs::MessageDlg(syncWarning, mtWarning, mbOK);
}

void ProjectCommands::applyProjectNodeFolder()
{
    const QString nodePath = ModelRoot->GetSetting(QStringLiteral("NodePath")).toString().trimmed();
    if (nodePath.isEmpty())
        return;
    const QString folder = stripTrailingSlash(nodePath);
    // The file test comes first, so the user is not asked about a folder that holds no file named
    // node. If either test fails, NodeFolder keeps its value.
    if (QFileInfo(folder + QStringLiteral("/node")).isFile() && projectNodeFolderAllowed(folder))
        NodeFolder = folder;
}

// The line break keeps the two paths apart within the hashed text. A project file that is moved or
// renamed gives another key, so the question is asked again for it.
QString ProjectCommands::NodeFolderAnswerKey(const QString& projectFile, const QString& folder)
{
    // One answer per project file and folder; hashed, as settings keys cannot hold a path.
    const QByteArray identity = (QFileInfo(projectFile).absoluteFilePath() + QLatin1Char('\n')
                                 + QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
                                    .toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex());
}

// Generation runs the node program of the folder: one a project file names
// is run only with the user's yes, asked once per project and folder.
bool ProjectCommands::projectNodeFolderAllowed(const QString& folder)
{
    SettingsStore store;
    const QString own = store.readString(QStringLiteral("Settings\\General"), QStringLiteral("NodePath")).trimmed();
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/node");
    // The folder from the user's own settings and the one beside the program need no question, and
    // no answer is stored for them.
    if (samePath(folder, own) || samePath(folder, shipped))
        return true;
    const QString key = NodeFolderAnswerKey(ProjectFileName, folder);
    const QString remembered = store.readString(NodeFolderAnswersSection, key);
    // A stored No is final as well: only an empty answer leads to the question, and any text other
    // than "Yes" counts as a refusal.
    if (!remembered.isEmpty())
        return remembered == QLatin1String("Yes");
    const bool yes =
        Dialogs::MessageDlg(QStringLiteral("The project %1 asks to run Node.js from\n%2\n\n"
                                           "Run programs from this folder when generating this project?")
                                .arg(QFileInfo(ProjectFileName).fileName(), folder),
                            mtConfirmation, mbYes | mbNo)
        == mrYes;
    store.writeString(NodeFolderAnswersSection, key, yes ? QStringLiteral("Yes") : QStringLiteral("No"));
    return yes;
}

// The result says whether the question was shown, not how it was answered. It is false when the
// project does not synchronise automatically or has no report file, and the caller must then show
// the warning itself.
bool ProjectCommands::offerSyncReport(const QString& warning)
{
    if (!ModelProject->Get_AutoSynchronize())
        return false;
    const QString report = ModelProject->Get_SyncReportFile();
    if (report.isEmpty())
        return false;
    const QString outcome = warning.isEmpty()
        ? QStringLiteral("Project has been successfully synchronized with the database.")
        : warning;
    const int answer = Dialogs::MessageDlg(outcome + QStringLiteral("\n\nDo you want to view the report of synchronization?"),
                                           warning.isEmpty() ? mtInformation : mtWarning, mbYes | mbNo);
    if (answer == mrYes)
        Shell::OpenOrTell(report);
    return true;
}

// True means that no project is open any more, including when none was open before; false means
// the caller must give up its command. CloseApp is only passed on to RemoveDB.
bool ProjectCommands::CloseProj(bool CloseApp)
{
    if (ProjectName.isEmpty())
        return true;
    // Runs before Get_Modified is asked, so that a change it brings in still leads to the save
    // question.
    if (SavePendingEdits)
        SavePendingEdits();
    // Starts as No, so an unmodified project goes straight to ClearProj without a question. An
    // answer that is neither Yes nor No leaves the project open.
    int answer = mrNo;
    if (ModelRoot->Get_Modified())
        answer = Dialogs::AskYesNoCancel(QStringLiteral("Do you want to save the current project %1?").arg(ProjectName));
    if (answer == mrYes) {
        // A save that fails or is cancelled keeps the project open: nothing is lost.
        const bool saved = ProjectFileName.isEmpty() ? SaveProjectAs() && !ProjectFileName.isEmpty()
                                                     : SaveProjectFile(ProjectFileName);
        if (!saved)
            return false;
    } else if (answer != mrNo) {
        return false;
    }
    ClearProj(CloseApp);
    return true;
}

// Asks nothing and saves nothing, so CloseProj must have settled that before. RemoveDB runs while
// the model still has its project; the model is closed after it.
void ProjectCommands::ClearProj(bool CloseApp)
{
    TMainForm* mainForm = form();
    mainForm->RemoveDB(CloseApp);
    ModelRoot->CloseProject();
    warnOfUnkeptVersions();
    ModelProject = ModelRoot->Get_Project();
    mainForm->PageControl2->setCurrentWidget(mainForm->TabDatabase);
    mainForm->TabDatabaseShow();
    // Emptied before the status bar and caption are renewed: UpdateCaption reads two of these and
    // falls back to the bare title.
    ProjectName.clear();
    DatabaseName.clear();
    ProjectFileName.clear();
    mainForm->ClearBookmarks();
    mainForm->UpdateStatusBar(true);
    clearRunStatus();
    FileSaveItem->setEnabled(false);
    UpdateCaption();
}

void ProjectCommands::Close1Click()
{
    CloseProj(false);
}

void ProjectCommands::SaveDefault1Click()
{
    // Asks the model rather than ProjectName, since it is the model that stores the defaults.
    if (!ModelRoot->Get_HasProject())
        return;
    ModelRoot->SaveDefault();
    // Defaults that were not stored would silently be missing from every new
    // project: the model's reason is shown like that of any other command.
    const QString error = modelErrorText();
    if (!error.isEmpty())
        Dialogs::ShowError(error);
}

void ProjectCommands::FileExit()
{
    // Only asks the window to close; its close event can still turn the request down.
    form()->close();
}

// ---------------------------------------------------------------- save

void ProjectCommands::FileSave()
{
    if (ProjectName.isEmpty())
        return;
    // A project without a file takes the Save As route, so its first save asks where to write.
    if (!ProjectFileName.isEmpty())
        SaveProjectFile(ProjectFileName);
    else
        SaveProjectAs();
}

// True only when the model reports no error after writing. File name, caption and recent list
// change after that check, and SaveProjectAs relies on this when it undoes a rename.
bool ProjectCommands::SaveProjectFile(const QString& FileName)
{
    if (SavePendingEdits)
        SavePendingEdits();
    WaitCursor wait;
    BookmarkGuard bookmark(*form());
    ModelRoot->SaveProject(FileName);
    const QString error = modelErrorText();
    if (!error.isEmpty()) {
        // The file was not written: keep the name, caption and recent list as they were.
        Dialogs::ShowError(error);
        return false;
    }
    ProjectFileName = FileName;
    UpdateCaption();
    AddToMRU(FileName);
    warnOfUnkeptVersions();
    return true;
}

// Saved, yet without a version for History: the user should know before
// relying on one. A large save's version is kept after the save returns, so
// a later command (History, closing) may be the one to tell.
void ProjectCommands::warnOfUnkeptVersions() const
{
    // This is the root's message, separate from the project's error text that tells whether the
    // save itself failed. An empty one shows nothing, so the call can be made after any step that
    // may have kept a version.
    const QString historyError = ModelRoot->Get_ErrorMessage().trimmed();
    if (!historyError.isEmpty())
        Dialogs::MessageDlg(QStringLiteral("The project was saved, but no version of it could be kept for History.")
                                + QStringLiteral("\n\n") + historyError,
                            mtWarning, mbOK);
}

QString ProjectCommands::withProjectExtension(const QString& path) const
{
    // Only the last suffix counts, ignoring case: "shop.VXP" stays, "shop" becomes "shop.vxp" and
    // "shop.kwd" becomes "shop.kwd.vxp".
    if (QFileInfo(path).suffix().compare(ProjectExtension, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + ProjectExtension;
}

bool ProjectCommands::confirmOverwrite(const QString& target) const
{
    // A free path needs no question. Callers pass the path with its extension already added, so
    // the file tested is the one to be written.
    if (!QFileInfo::exists(target))
        return true;
    return Dialogs::MessageDlg(QStringLiteral("%1 already exists. Do you want to overwrite it?").arg(target), mtWarning,
                               mbOK | mbCancel) == mrOk;
}

// True for no project too, as there is nothing to save; false when the user cancels, the name is
// refused or the write fails.
bool ProjectCommands::SaveProjectAs()
{
    if (ProjectName.isEmpty())
        return true;
    const QString oldName = ProjectName;
    const QString chosen = FileDialogs::SaveFile(form(), QStringLiteral("Save As"), projectsFolderCreated(),
                                                 ProjectName, SaveFilter);
    if (chosen.isEmpty())
        return false;
    // Only the last suffix is dropped: "shop.vxp" gives "shop", but "shop.v2.vxp" gives "shop.v2",
    // which CheckProjectName refuses for its dot.
    const QString newName = QFileInfo(chosen).completeBaseName();
    if (!CheckProjectName(newName))
        return false;
    const QString target = withProjectExtension(chosen);
    // Asked before the rename, so Cancel leaves the project exactly as it was.
    if (!confirmOverwrite(target))
        return false;
    // Kept because RenameProject gives the project a new id. The rename has to come before the
    // save, so that the file is written with the new name and id.
    const QString oldId = ModelProject->Get_ProjectId();
    RenameProject(oldName, newName);
    if (SaveProjectFile(target))
        return true;
    // Nothing was written: the project keeps the name and identity it had.
    if (ProjectName != oldName) {
        ProjectName = oldName;
        ModelProject->Set_ProjectName(oldName);
        ModelProject->Set_ProjectId(oldId);
        UpdateCaption();
    }
    return false;
}

void ProjectCommands::FileSaveAs()
{
    SaveProjectAs();
}

void ProjectCommands::RenameProject(const QString& OldName, const QString& NewName)
{
    // Going from "Shop" to "shop" keeps both the old name and the id. Any other new name makes it
    // a project of its own, with a fresh id.
    if (OldName.compare(NewName, Qt::CaseInsensitive) == 0)
        return;
    ProjectName = NewName;
    ModelProject->Set_ProjectName(NewName);
    UpdateCaption();
    ModelProject->Set_ProjectId(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
}

void ProjectCommands::dxBarBtnSaveCopyClick()
{
    if (ProjectName.isEmpty())
        return;
    QString folder;
    GetProjectsFolder(folder);
    const QString chosen = FileDialogs::SaveFile(form(), QStringLiteral("Save a Copy"), folder, ProjectName, SaveFilter);
    if (chosen.isEmpty() || !CheckProjectName(ProjectName))
        return;
    const QString target = withProjectExtension(chosen);
    if (confirmOverwrite(target))
        SaveProjectFile(target);
}

// ---------------------------------------------------------------- recent files and history

void ProjectCommands::MRUListClick(const QString& path)
{
    if (!requireModel())
        return;
    // Tested before CloseProj, so an entry whose file is gone leaves the open project untouched.
    if (!QFileInfo::exists(path)) {
        Dialogs::ShowError(QStringLiteral("Project file %1 does not exist.").arg(path));
        return;
    }
    if (!CloseProj(false))
        return;
    OpenProjFile(path, true);
    AddToMRU(path);
}

// Lists the kept versions of the open project's file, or of a file the user picks when the project
// has none, and puts the chosen version back. The open project is closed for this and a file is
// opened again afterwards, whether the revert worked or not, unless there was none to return to.
void ProjectCommands::dxBarBtnHistoryClick()
{
    if (!requireModel())
        return;
    QString file = ProjectFileName;
    if (file.isEmpty()) {
        file = FileDialogs::OpenFile(form(), QStringLiteral("Open"), projectsFolderCreated(), SaveFilter);
        if (file.isEmpty())
            return;
    }
    if (!QFileInfo::exists(file)) {
        Dialogs::ShowError(QStringLiteral("%1 does not exist.").arg(file));
        return;
    }
    // At most 50 versions are asked for when the setting is absent.
    const int maximum = SettingsStore().readInteger(QStringLiteral("General"), QStringLiteral("MaxProjectBackupCount"), 50);
    const int count = ModelRoot->GetProjectHistory(file, maximum);
    warnOfUnkeptVersions();
    if (count == 0) {
        Dialogs::ShowInformation(QStringLiteral("History of %1 not found.").arg(file));
        return;
    }

    auto dialog = std::make_unique<TfrmCheckList>();
    dialog->setWindowTitle(QStringLiteral("Project History (Select one to revert to)"));
    dialog->pcList->setCurrentWidget(dialog->tsList);
    // History items count from 1 but list rows from 0, so row 0 stands for item 1; the look-up
    // after the dialog adds the 1 back.
    for (int i = 1; i <= count; ++i) {
        const _KWDHistoryItemPtr item = ModelProject->Get_HistoryItem(i);
        dialog->ItemList2->addItem(QStringLiteral("%1 (%2)").arg(item->Get_Version(), item->Get_Date()));
    }
    if (!dialog->Execute())
        return;
    const int row = dialog->SelectedLine();
    if (row < 0)
        return;
    const _KWDHistoryItemPtr item = ModelProject->Get_HistoryItem(row + 1);
    // Read out now, because CloseProj below replaces ModelProject, while the version id is still
    // needed for the revert.
    const QString version = item->Get_Version();
    const QString date = item->Get_Date();
    const QVariant versionId = item->Get_VersionId();
    if (!Dialogs::ConfirmOkCancel(QStringLiteral("Revert project to version %1 (%2)?").arg(version, date)))
        return;
    // Close first: its save question must not overwrite the reverted file. A
    // save there adds a version and must not prune the one chosen.
    const QString closedFile = ProjectFileName;
    ModelRoot->KeepProjectVersion(file, versionId);
    if (!ProjectName.isEmpty() && !CloseProj(false)) {
        // The project stayed open, so the revert is dropped and the version named just above is
        // replaced by empty values.
        ModelRoot->KeepProjectVersion(QString(), QVariant());
        return;
    }
    // CloseProj has emptied ProjectFileName by now, so the reopening relies on the local copies:
    // file after a success, closedFile after a failure. The failure path opens without
    // synchronising, and does nothing when no saved project was open.
    if (ModelRoot->RevertProject(file, versionId)) {
        OpenProjFile(file, true);
        return;
    }
    QString message = QStringLiteral("Failed to revert project.");
    const QString reason = ModelRoot->Get_ErrorMessage().trimmed();
    if (!reason.isEmpty())
        message += QStringLiteral("\n\n") + reason;
    Dialogs::ShowError(message);
    // The file was left as it was: the project closed for the revert comes back.
    if (!closedFile.isEmpty())
        OpenProjFile(closedFile, false);
}
