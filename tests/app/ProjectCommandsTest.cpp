// The "&Project" menu on the real window and the real model server, with
// project files in the temporary Documents folder and the file dialogs and
// message boxes answered as a user would.
#include "app/Globals.h"
#include "app/MainForm.h"
#include "FixedSchemaSource.h"
#include "kwd/SmallFileSystem.h"
#include "kwd/CoKWD.h"
#include "kwd/ProjectHistory.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDHistoryItem.h"
#include "model/KWDProject.h"
#include "platform/MruList.h"
#include "platform/OdbcDataSources.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "settings/frmCheckList.h"
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"
#include "workspace/ConnectionConsent.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Readable failures for texts and lists of texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
// Both overloads stand in the global namespace, where the Qt types live, because googletest finds
// a PrintTo through argument-dependent lookup. A list of "a" and "b" prints as [a | b], with no
// quotes around the items.
void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(" | ").toStdString() << ']';
}

namespace {

// Closes any modal window that no answer was queued for and fails the test,
// so an unexpected question can neither hang a test nor pass unnoticed.
class UnexpectedDialogs : public QObject
{
public:
    // Only a reference to the answerer is kept, so the answerer must be constructed before this
    // object and outlive it.
    explicit UnexpectedDialogs(const ModalAnswerer& answerer) : m_answerer(answerer)
    {
        // A modal dialog blocks the test inside its own event loop, but timers still fire there.
        // Polling every 10 ms is therefore how this object gets a turn while the command under
        // test is stuck in a question.
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &UnexpectedDialogs::poll);
        m_timer.start();
    }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A dialog is left alone while any answer is still queued, since that answer may be meant
        // for it. Only with an empty queue is an open modal window certain to be unexpected.
        if (!modal || !modal->isVisible() || m_answerer.pending() > 0)
            return;
        QString text = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            text += ": " + box->text();
        // ADD_FAILURE is not fatal, so control reaches the rejection below. That ends the dialog's
        // event loop, the command returns as if the user had cancelled, and the test runs on to
        // its own checks.
        ADD_FAILURE() << "unexpected dialog " << text.toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    const ModalAnswerer& m_answerer;
    QTimer m_timer;
};

// Answers are queued first and the command is run afterwards: triggering an action returns only
// when the modal dialogs it opened have closed, so nothing after choose() could still answer them.
// Answers are used in the order they were queued, which makes the order of the pickFile,
// pickVersion and answerBox calls the expected order of the dialogs.
class ProjectCommandsTest : public ::testing::Test
{
protected:
    // The settings are erased before the window is built, so recent files or options left by an
    // earlier test cannot reach it. The window must exist before the folder is emptied, because it
    // is the window that says where the projects folder is.
    void SetUp() override
    {
        SettingsStore store;
        for (const char* section : {"ProjectMRUList", "Settings", "Menu", "General"})
            store.eraseSection(section);
        store.sync();
        form = std::make_unique<TMainForm>();
        form->GetProjectsFolder(projects);
        QDir(projects).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(projects));
    }
    void TearDown() override
    {
        // A project left open by the test is closed while the window still exists. The global
        // ModelProject is released after the window, so the next test does not start with this
        // test's project.
        if (!ProjectName.isEmpty())
            form->ClearProj(true);
        form.reset();
        ModelProject.reset();
        QDir(projects).removeRecursively();
    }

    // Only the menu's direct entries are searched, by object name and not by visible text; entries
    // of submenus, such as the recent files, have to be looked up separately. A missing command
    // records a failure and returns null, so callers must check the result.
    QAction* menuAction(const char* name)
    {
        for (QAction* action : form->FileMenu->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        ADD_FAILURE() << "no command " << name << " in the project menu";
        return nullptr;
    }
    // Runs a command of the project menu the way the user does: open the menu, choose the item.
    void choose(const char* name)
    {
        // popup() emits aboutToShow and returns at once, where exec() would block. Hiding the menu
        // straight away is enough, since whatever the window refreshes on opening the menu has
        // been done by then.
        form->FileMenu->popup(QPoint(0, 0));
        form->FileMenu->hide();
        QAction* action = menuAction(name);
        ASSERT_NE(action, nullptr);
        // Triggering a disabled action does nothing, so without this check a command that is
        // wrongly disabled would show up only later, as queued answers that nobody used.
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }

    // Queued answers ------------------------------------------------------------
    // `meanwhile` runs while the dialog is open (another copy of the program at work).
    void pickFile(const QString& path, QString* title = nullptr, std::function<void()> meanwhile = {})
    {
        // The answer runs later, from inside the command. Path and callback are therefore captured
        // by value, while `title` is a plain pointer whose target must live until choose() has
        // returned.
        answerer.answer([path, title, meanwhile](QWidget* dialog) {
            if (meanwhile)
                meanwhile();
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr) << "a file dialog, not " << dialog->windowTitle().toStdString();
            if (title)
                *title = files->windowTitle();
            // As the user does it: go to the folder and type the name (selectFile
            // leaves a name box that has the focus alone).
            files->setDirectory(QFileInfo(path).absolutePath());
            // The name box is found by the object name it has inside Qt's own file dialog. A
            // native system dialog has no such child, so these tests depend on the Qt version of
            // the dialog being shown.
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QFileInfo(path).fileName());
            // accept() is protected in QFileDialog but public in QDialog. Calling it through the
            // base class compiles and, being virtual, still reaches the file dialog's override.
            static_cast<QDialog*>(files)->accept();   // the dialog's own accept: it resolves the name
        });
    }
    // Cancels the next file dialog; `filters` and `folder` receive what it offered.
    void cancelFileDialog(QStringList* filters = nullptr, QString* folder = nullptr)
    {
        // What the dialog offers is read before reject(), while it is still open. Either pointer
        // may be null when the test does not care about that value.
        answerer.answer([filters, folder](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            if (filters)
                *filters = files->nameFilters();
            if (folder)
                *folder = files->directory().absolutePath();
            files->reject();
        });
    }
    // Chooses line `row` of the next history list with OK.
    void pickVersion(int row)
    {
        // Rows count from 0 with the newest version on top. After two saves row 0 is version 2 and
        // row 1 is version 1, so pickVersion(1) chooses the older one.
        answerer.answer([row](QWidget* dialog) {
            auto* list = qobject_cast<TfrmCheckList*>(dialog);
            ASSERT_NE(list, nullptr) << "the history list, not " << dialog->windowTitle().toStdString();
            list->ItemList2->setCurrentRow(row);
            // The OK button is clicked instead of calling accept(), so whatever the list connects
            // to its button runs as it would for a user.
            list->DlgButtons->button(QDialogButtonBox::Ok)->click();
        });
    }
    // Cancels the next history list; `entries` receives its lines.
    void cancelHistory(QStringList* entries)
    {
        // Lines are appended to `entries`, not assigned. A test that looks at the list twice has
        // to clear its own list in between, or the second count includes the first.
        answerer.answer([entries](QWidget* dialog) {
            auto* list = qobject_cast<TfrmCheckList*>(dialog);
            ASSERT_NE(list, nullptr) << "the history list, not " << dialog->windowTitle().toStdString();
            for (int i = 0; i < list->ItemList2->count(); ++i)
                *entries << list->ItemList2->item(i)->text();
            list->reject();
        });
    }
    // Each answered box adds its text to `texts`, which grows over the whole test. Tests that
    // count the boxes of a later step clear it before that step.
    void answerBox(const QString& button) { answerer.answerBox(button, texts); }

    // Project helpers -----------------------------------------------------------
    QString projectFile(const QString& name) const { return projects + name; }
    // Opening with WriteOnly truncates, so an existing file is replaced and not appended to. The
    // content is flushed when `file` goes out of scope, before the caller's next step.
    void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A file that cannot be opened gives an empty array, just as an empty file does. Where the
    // difference matters, a test has to check for existence separately.
    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void newProject()
    {
        choose("FileNewItem");
        ASSERT_FALSE(ProjectName.isEmpty());
    }
    // Changing a setting of the model is what makes the project count as modified, and hence what
    // brings up the save question. The value is written into the project file as well, so marker()
    // later tells which saved state is open.
    void modify(const QString& marker) { ModelRoot->SetSetting("Marker", marker); }
    QString marker() { return ModelRoot->GetSetting("Marker").toString(); }
    // A saved project file holding the marker, closed again.
    QString savedProject(const QString& name, const QString& markerValue)
    {
        newProject();
        modify(markerValue);
        pickFile(projectFile(name + ".vxp"));
        choose("FileSaveAsItem");
        EXPECT_EQ(ProjectFileName, projectFile(name + ".vxp"));
        choose("Close1");
        return projectFile(name + ".vxp");
    }
    // The project "rev" saved twice: with the marker "A", then "B".
    void saveTwoVersions()
    {
        newProject();
        modify("A");
        pickFile(projectFile("rev.vxp"));
        choose("FileSaveAsItem");
        modify("B");
        choose("FileSaveItem");
    }
    QString caption() const { return form->windowTitle(); }
    QStringList recent() const { return form->MRUList1->items(); }

    std::unique_ptr<TMainForm> form;
    ModalAnswerer answerer;
    // Declared after the answerer it refers to: members are built in this order and destroyed in
    // reverse, so the reference is valid for the whole life of the timer.
    UnexpectedDialogs unexpected{answerer};
    QStringList texts;   // texts of the message boxes answered
    // Ends with a slash, which projectFile() relies on when it joins folder and name without a
    // separator.
    QString projects;
};

// The two files hold no valid project, which shows that numbering goes by the existence of the
// file alone: project1.vxp and project2.vxp are taken, so the new project is project3. It has no
// file yet, hence no file name in brackets in the caption.
TEST_F(ProjectCommandsTest, NewProjectTakesTheFirstNumberWithoutAFile)
{
    writeFile(projectFile("project1.vxp"), "x");
    writeFile(projectFile("project2.vxp"), "x");
    newProject();
    EXPECT_EQ(ProjectName, "project3");
    EXPECT_EQ(ProjectFileName, "");
    EXPECT_EQ(caption(), "Vexlon 2018 - project3");
    EXPECT_TRUE(form->FileSaveItem->isEnabled());
    EXPECT_TRUE(ModelRoot->Get_HasProject());
}

// The answer is queued only for invalid names. A valid name that raised the message would meet an
// empty queue and fail through UnexpectedDialogs, so the silence for valid names is tested too.
TEST_F(ProjectCommandsTest, ProjectNameRule)
{
    const std::pair<const char*, bool> names[] = {
        {"orders_2024", true}, {"Überblick", true}, {"Προϊόντα", true}, {"my project", false},
        {"a-b", false},        {"report.v2", false}, {"", false},          {"x/y", false},
        // Letters outside the basic plane are letters; a pictograph is not.
        {"\xF0\xA0\x80\x80_1", true}, {"a\xF0\x9F\x98\x80", false},
    };
    for (const auto& [name, valid] : names) {
        if (!valid)
            answerBox("OK");
        EXPECT_EQ(form->CheckProjectName(QString::fromUtf8(name)), valid) << name;
    }
    for (const QString& text : std::as_const(texts))
        EXPECT_EQ(text, "A project name should consist of alpha-numerical characters only.");
}

// The name is judged after the file dialog has closed and before anything is written. Breaking the
// rule therefore costs only one message: the project keeps its name, has no file, and nothing
// appears on disk.
TEST_F(ProjectCommandsTest, SaveAsWithABlankInTheNameKeepsTheProjectUnsavedAndOpen)
{
    newProject();
    QString title;
    pickFile(projectFile("my project.vxp"), &title);
    answerBox("OK");
    choose("FileSaveAsItem");
    EXPECT_EQ(title, "Save As");
    EXPECT_EQ(texts, QStringList{"A project name should consist of alpha-numerical characters only."});
    EXPECT_EQ(ProjectName, "project1");
    EXPECT_EQ(ProjectFileName, "");
    EXPECT_FALSE(QFileInfo::exists(projectFile("my project.vxp")));
    EXPECT_TRUE(ModelRoot->Get_HasProject());
}

// A foreign extension is kept and the project's own is added, so report.txt becomes
// report.txt.vxp. The project name is the part before the first dot, "report"; taking everything
// up to the last dot would give "report.txt", which the name rule refuses.
TEST_F(ProjectCommandsTest, SaveAsAppendsTheProjectExtensionAndRenamesTheProject)
{
    newProject();
    const QString oldId = ModelProject->Get_ProjectId();
    pickFile(projectFile("report.txt"));
    choose("FileSaveAsItem");
    EXPECT_EQ(ProjectName, "report");
    EXPECT_EQ(ModelProject->Get_ProjectName(), "report");
    EXPECT_NE(ModelProject->Get_ProjectId(), oldId) << "a project saved under another name gets its own identity";
    EXPECT_EQ(ProjectFileName, projectFile("report.txt.vxp"));
    EXPECT_TRUE(QFileInfo::exists(projectFile("report.txt.vxp")));
    EXPECT_FALSE(QFileInfo::exists(projectFile("report.txt")));
    EXPECT_EQ(caption(), "Vexlon 2018 - report [report.txt.vxp]");
    EXPECT_EQ(recent().value(0), projectFile("report.txt.vxp"));
}

TEST_F(ProjectCommandsTest, SaveAsOntoAnExistingFileAsksBeforeRenaming)
{
    writeFile(projectFile("taken.vxp"), "kept as it was");
    newProject();
    // The identity is noted before the attempt because a save under another name assigns a new
    // one. Finding the old value after Cancel proves that the question comes before the renaming
    // and not after it.
    const QString id = ModelProject->Get_ProjectId();

    // Cancel: the project stays exactly as it was, the file untouched.
    pickFile(projectFile("taken.vxp"));
    answerBox("Cancel");
    choose("FileSaveAsItem");
    EXPECT_EQ(texts, QStringList{projectFile("taken.vxp") + " already exists. Do you want to overwrite it?"});
    EXPECT_EQ(ProjectName, "project1");
    EXPECT_EQ(ModelProject->Get_ProjectName(), "project1");
    EXPECT_EQ(ModelProject->Get_ProjectId(), id);
    EXPECT_EQ(caption(), "Vexlon 2018 - project1");
    EXPECT_EQ(ProjectFileName, "");
    EXPECT_EQ(readFile(projectFile("taken.vxp")), "kept as it was");

    // OK: renamed and written over.
    pickFile(projectFile("taken.vxp"));
    answerBox("OK");
    choose("FileSaveAsItem");
    EXPECT_EQ(ProjectName, "taken");
    EXPECT_EQ(ProjectFileName, projectFile("taken.vxp"));
    EXPECT_NE(readFile(projectFile("taken.vxp")), "kept as it was");
}

// A project that already has a file and a recent entry is used, so that a failed save has
// something to damage. File name, project name, caption and recent list must all be updated after
// the write succeeds; done earlier, they would point to a file that was never written.
TEST_F(ProjectCommandsTest, FailedSaveRecordsNoFileNameCaptionOrRecentEntry)
{
    const QString first = savedProject("first", "A");
    pickFile(first);
    choose("FileOpenItem");
    ASSERT_EQ(ProjectFileName, first);
    const QStringList recentBefore = recent();
    // A folder where the file should go: the model cannot write it.
    ASSERT_TRUE(QDir().mkpath(projectFile("blocked.vxp")));

    // The extension is added before the check for an existing file, so "blocked" meets the folder
    // blocked.vxp. A folder counts as existing, which is why the overwrite question comes before
    // the model's error.
    pickFile(projectFile("blocked"));
    answerBox("OK");      // overwrite?
    answerBox("OK");      // the model's error
    choose("FileSaveAsItem");
    ASSERT_EQ(texts.size(), 2);
    EXPECT_FALSE(texts[1].isEmpty());
    EXPECT_EQ(ProjectFileName, first);
    EXPECT_EQ(ProjectName, "first") << "the project keeps its name when nothing was written";
    EXPECT_EQ(ModelProject->Get_ProjectName(), "first");
    EXPECT_EQ(caption(), "Vexlon 2018 - first [first.vxp]");
    EXPECT_EQ(recent(), recentBefore);

    // Save a Copy fails the same way.
    texts.clear();
    pickFile(projectFile("blocked"));
    answerBox("OK");
    answerBox("OK");
    choose("dxBarBtnSaveCopy");
    EXPECT_EQ(texts.size(), 2);
    EXPECT_EQ(ProjectFileName, first);
    EXPECT_EQ(recent(), recentBefore);
}

// This differs from Save As in one respect: the project name stays project1 although the file is
// called copy.vxp. Later saves go to the copy, since it becomes the project's file name and takes
// the top of the recent list.
TEST_F(ProjectCommandsTest, SaveACopyKeepsTheNameAndMakesTheCopyTheProjectFile)
{
    newProject();
    QString title;
    pickFile(projectFile("copy"), &title);
    choose("dxBarBtnSaveCopy");
    EXPECT_EQ(title, "Save a Copy");
    EXPECT_EQ(ProjectName, "project1");
    EXPECT_EQ(ProjectFileName, projectFile("copy.vxp"));
    EXPECT_EQ(caption(), "Vexlon 2018 - project1 [copy.vxp]");
    EXPECT_EQ(recent().value(0), projectFile("copy.vxp"));
}

TEST_F(ProjectCommandsTest, ExitAsksOnlyForAModifiedProjectAndCancelKeepsTheWindow)
{
    // The window has to be shown first, because the test tells a refused exit from a completed one
    // by isVisible().
    form->show();
    newProject();
    modify("changed");
    answerBox("Cancel");
    choose("FileExitItem");
    EXPECT_EQ(texts, QStringList{"Do you want to save the current project project1?"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ProjectName, "project1");
    EXPECT_EQ(marker(), "changed");

    // Saved, hence unmodified: no question at all.
    pickFile(projectFile("project1.vxp"));
    choose("FileSaveItem");
    ASSERT_FALSE(ModelRoot->Get_Modified());
    texts.clear();
    choose("FileExitItem");
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_FALSE(form->isVisible());
    // Exit closes the project along with the window. TearDown then finds an empty name and does
    // not clear it a second time.
    EXPECT_EQ(ProjectName, "");
}

TEST_F(ProjectCommandsTest, CloseWithYesKeepsTheProjectOpenWhenItIsNotSaved)
{
    newProject();
    modify("keep me");
    struct Case {
        const char* what;
        // Stored as a function so that its answers enter the queue after the "Yes" to the save
        // question. Queuing them while the table is built would put them in front of it.
        std::function<void()> saveAnswer;
    };
    const Case cases[] = {
        {"Save As cancelled", [this] { cancelFileDialog(); }},
        {"name rule broken",
         [this] {
             pickFile(projectFile("my project.vxp"));
             answerBox("OK");
         }},
    };
    // The cases share one project: each relies on the one before having left it open and still
    // modified, which is just what is being tested. A lost project would make the following cases
    // fail as well.
    for (const Case& c : cases) {
        answerBox("Yes");
        c.saveAnswer();
        choose("Close1");
        EXPECT_EQ(ProjectName, "project1") << c.what;
        EXPECT_TRUE(ModelRoot->Get_HasProject()) << c.what;
        EXPECT_EQ(marker(), "keep me") << c.what;
    }
    // A project with a file whose save fails stays open too.
    pickFile(projectFile("project1.vxp"));
    choose("FileSaveItem");
    modify("unsaved");
    // The project's file is replaced by a folder of the same name, so writing to it must fail.
    // Saving to the project's own file asks no overwrite question, which leaves two boxes: "Yes"
    // to saving, then "OK" to the error.
    QFile::remove(projectFile("project1.vxp"));
    ASSERT_TRUE(QDir().mkpath(projectFile("project1.vxp")));
    answerBox("Yes");
    answerBox("OK");
    choose("Close1");
    EXPECT_EQ(ProjectName, "project1");
    EXPECT_EQ(marker(), "unsaved");
}

TEST_F(ProjectCommandsTest, OpeningACorruptFileShowsTheErrorOnceAndOpensNothing)
{
    // The open project is closed before the new file is read. After the failed read there is
    // nothing to go back to, so name, file, model and caption must all show that no project is
    // open.
    newProject();   // unmodified: closed without a question
    const QString corrupt = projectFile("corrupt.vxp");
    writeFile(corrupt, "<project><unclosed");
    QString title;
    pickFile(corrupt, &title);
    answerBox("OK");
    choose("FileOpenItem");
    EXPECT_EQ(title, "Open");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_FALSE(texts[0].isEmpty());
    EXPECT_EQ(ProjectName, "");
    EXPECT_EQ(ProjectFileName, "");
    EXPECT_FALSE(ModelRoot->Get_HasProject());
    EXPECT_EQ(caption(), "Vexlon 2018");
    EXPECT_FALSE(form->FileSaveItem->isEnabled());
    EXPECT_EQ(recent().value(0), corrupt) << "the file enters the recent list whatever the outcome";
}

// The current project is closed before the file dialog appears, so cancelling the dialog does not
// bring it back. It is unmodified here, which is why no save question has to be answered.
TEST_F(ProjectCommandsTest, OpenCancelledLeavesNoProjectOpen)
{
    newProject();
    cancelFileDialog();
    choose("FileOpenItem");
    EXPECT_EQ(ProjectName, "");
    EXPECT_FALSE(ModelRoot->Get_HasProject());
}

TEST_F(ProjectCommandsTest, OpenRestoresTheProjectAndTheAutoSynchronizeButton)
{
    const QString file = savedProject("orders", "v1");
    ASSERT_EQ(ProjectName, "");
    pickFile(file);
    choose("FileOpenItem2");
    EXPECT_EQ(ProjectName, "orders");
    EXPECT_EQ(ProjectFileName, file);
    EXPECT_EQ(marker(), "v1");
    EXPECT_EQ(caption(), "Vexlon 2018 - orders [orders.vxp]");
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings);
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabDatabase);
    // The button is compared with the model's own value and not with a constant, so the check
    // holds whichever default a new project has.
    EXPECT_EQ(form->command("dxBarBtnAutoSync")->isChecked(), ModelProject->Get_AutoSynchronize());
}

// Work is left unsaved on purpose. Only the message about the missing file may appear; a save
// question would show that the open project was being closed before the file had been checked.
TEST_F(ProjectCommandsTest, RecentEntryOfADeletedFileIsReportedAndKept)
{
    const QString file = savedProject("gone", "x");
    ASSERT_EQ(recent().value(0), file);
    QFile::remove(file);
    newProject();
    modify("unsaved work");
    form->FileMenu->popup(QPoint(0, 0));
    form->FileMenu->hide();
    QAction* entry = nullptr;
    for (QAction* action : form->MRUList->actions())
        if (action->text() == file)
            entry = action;
    ASSERT_NE(entry, nullptr) << "the recent files submenu lists the file";
    answerBox("OK");
    entry->trigger();
    EXPECT_EQ(texts, QStringList{"Project file " + file + " does not exist."});
    EXPECT_TRUE(recent().contains(file));
    EXPECT_EQ(ProjectName, "project1") << "the open project is left alone";
    EXPECT_EQ(marker(), "unsaved work");
}

TEST_F(ProjectCommandsTest, RecentProjectsOfAnotherRunningCopyAreKeptAndShown)
{
    // The other copy of the program keeps its own list over the same settings store.
    const auto otherCopyOpens = [](const QString& path) {
        MruList other("ProjectMRUList", 10, Qt::CaseSensitive);
        other.load();
        other.add(path);
        other.save();
    };
    const QString file = savedProject("mine", "x");
    // The other copy opens a project while this one's Open dialog is up.
    pickFile(file, nullptr, [&] { otherCopyOpens("/elsewhere/first.vxp"); });
    choose("FileOpenItem");
    ASSERT_EQ(ProjectFileName, file);
    MruList stored("ProjectMRUList", 10, Qt::CaseSensitive);
    stored.load();
    EXPECT_EQ(stored.items(), QStringList({file, "/elsewhere/first.vxp"}));

    otherCopyOpens("/elsewhere/second.vxp");
    // Opening the menu is what reads the stored list again. "second" was added after this window
    // last saved, so it appears on top only if the submenu is rebuilt from the store and not from
    // memory.
    form->FileMenu->popup(QPoint(0, 0));
    form->FileMenu->hide();
    QStringList shown;
    for (QAction* action : form->MRUList->actions())
        shown << action->text();
    EXPECT_EQ(shown, QStringList({"/elsewhere/second.vxp", file, "/elsewhere/first.vxp"}));
}

TEST_F(ProjectCommandsTest, RecentEntryShowsItsPathAsItIsAndReopensTheProject)
{
    ASSERT_TRUE(QDir().mkpath(projects + "R&D"));
    const QString file = savedProject("R&D/lab", "from the lab");
    ASSERT_TRUE(QFileInfo::exists(file));
    form->FileMenu->popup(QPoint(0, 0));
    form->FileMenu->hide();
    const QList<QAction*> entries = form->MRUList->actions();
    ASSERT_EQ(entries.size(), 1);
    // Qt takes a single '&' in an action's text as the mark of a shortcut letter and hides it, so
    // the folder R&D is written R&&D. The trigger below shows that the real path, with one '&', is
    // what gets opened.
    EXPECT_EQ(entries[0]->text(), projects + "R&&D/lab.vxp") << "the '&' is shown, not made a mnemonic";
    entries[0]->trigger();
    EXPECT_EQ(ProjectName, "lab");
    EXPECT_EQ(ProjectFileName, file);
    EXPECT_EQ(marker(), "from the lab");
}

// A large save's History version is kept after the save returns; when it
// cannot be (no room for it beside the file), the History command tells why.
TEST_F(ProjectCommandsTest, AVersionALargeSaveCouldNotKeepIsToldByTheHistoryCommand)
{
    // The disk is sized so that the project file fits once but not a second time as a history
    // version. The save itself then succeeds and only keeping the version fails.
    const SmallFileSystem disk(1800);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    newProject();
    modify(QString(1200 * 1000, 'm'));
    const QString file = disk.path("big.vxp");
    pickFile(file);
    choose("FileSaveAsItem");
    ASSERT_EQ(ProjectFileName, file);
    // Versions are kept after the save returns only for files of at least this size. The check
    // makes sure the 1,200,000-character marker really takes the test down that path; a smaller
    // file would test something else.
    ASSERT_GE(QFileInfo(file).size(), TProjectHistory::BackgroundVersionBytes);
    EXPECT_EQ(texts, QStringList()) << "the save itself said nothing";

    // Two boxes come in turn: first the failure left over from the save, which had no chance to
    // speak earlier, then the usual message that there is no history to list.
    answerBox("OK");
    answerBox("OK");
    choose("dxBarBtnHistory");
    ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts[0].startsWith("The project was saved, but no version of it could be kept for History.\n\n"
                                    "Cannot write " + file + ".history/"))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[0].endsWith("No space left on device")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], "History of " + file + " not found.");
}

// Without a file of its own the project cannot name its history, so the command asks for one. The
// chosen file serves only to look up the history: it is not opened, and project1 stays the open
// project.
TEST_F(ProjectCommandsTest, HistoryOfANeverSavedProjectAsksForAFile)
{
    const QString withoutHistory = projectFile("plain.vxp");
    writeFile(withoutHistory, "<project/>");
    newProject();

    cancelFileDialog();
    choose("dxBarBtnHistory");
    EXPECT_TRUE(texts.isEmpty());

    pickFile(withoutHistory);
    answerBox("OK");
    choose("dxBarBtnHistory");
    EXPECT_EQ(texts, QStringList{"History of " + withoutHistory + " not found."});
    EXPECT_EQ(ProjectName, "project1");
}

TEST_F(ProjectCommandsTest, RevertRoundTripAsksToSaveFirstSoTheRevertIsNotOverwritten)
{
    saveTwoVersions();
    modify("C (not saved)");

    QString title;
    QStringList entries;
    // This answer is written out because it also reads the title, the page shown and the lines
    // before choosing. It captures locals by reference, which works because choose() returns only
    // after the list has closed.
    answerer.answer([&](QWidget* dialog) {
        auto* list = qobject_cast<TfrmCheckList*>(dialog);
        ASSERT_NE(list, nullptr);
        title = list->windowTitle();
        EXPECT_EQ(list->pcList->currentWidget(), list->tsList);
        for (int i = 0; i < list->ItemList2->count(); ++i)
            entries << list->ItemList2->item(i)->text();
        list->ItemList2->setCurrentRow(list->ItemList2->count() - 1);   // the oldest version
        list->DlgButtons->button(QDialogButtonBox::Ok)->click();
    });
    answerBox("OK");    // revert to that version?
    // Saving "C" adds a third version while the user's choice was made from a list of two, so the
    // choice must still mean version 1. The save also has to come before the revert: the other way
    // round, "C" would be written over the restored "A".
    answerBox("Yes");   // save the modified project first
    choose("dxBarBtnHistory");

    EXPECT_EQ(title, "Project History (Select one to revert to)");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[1].startsWith("1 (")) << entries[1].toStdString();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("Revert project to version 1 (")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], "Do you want to save the current project rev?");
    EXPECT_EQ(ProjectName, "rev");
    EXPECT_EQ(ProjectFileName, projectFile("rev.vxp"));
    EXPECT_EQ(marker(), "A") << "the reverted version is open, not the save made before it";
}

// The history is filled to its limit and the oldest entry is chosen. The save asked for first adds
// one version more, and making room for it by dropping the oldest would delete the very version
// the user wants back.
TEST_F(ProjectCommandsTest, RevertToTheOldestKeptVersionSurvivesTheSaveAskedFirst)
{
    // A full history: the saves "v1." .. "v50.", the oldest being "v1.".
    newProject();
    // The dot closes the number: a search for "v1." finds the first save but not "v10." or "v11.",
    // which a search for "v1" would also match.
    modify("v1.");
    pickFile(projectFile("full.vxp"));
    choose("FileSaveAsItem");
    for (int n = 2; n <= TProjectHistory::KeptVersions; ++n) {
        modify(QString("v%1.").arg(n));
        choose("FileSaveItem");
    }
    const QString file = projectFile("full.vxp");
    const QDir history(file + ".history");
    const auto versionFiles = [&] { return history.entryList({"*.version"}, QDir::Files); };
    ASSERT_EQ(versionFiles().size(), TProjectHistory::KeptVersions);
    // The content of the first save is found by its marker and not by file name, and is kept in
    // memory. The test can still compare with it after the revert, even if the version file itself
    // has been dropped by then.
    QByteArray oldest;
    for (const QString& name : versionFiles()) {
        const QByteArray content = readFile(history.filePath(name));
        if (content.contains("v1."))
            oldest = content;
    }
    ASSERT_FALSE(oldest.isEmpty()) << "the first save is kept";
    modify("not saved");

    QString chosen;
    answerer.answer([&](QWidget* dialog) {
        auto* list = qobject_cast<TfrmCheckList*>(dialog);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->ItemList2->count(), TProjectHistory::KeptVersions);
        list->ItemList2->setCurrentRow(list->ItemList2->count() - 1);   // the oldest
        chosen = list->ItemList2->currentItem()->text();
        list->DlgButtons->button(QDialogButtonBox::Ok)->click();
    });
    answerBox("OK");    // revert to that version?
    answerBox("Yes");   // save the modified project first: one version more
    choose("dxBarBtnHistory");

    EXPECT_TRUE(chosen.startsWith("1 (")) << chosen.toStdString();
    ASSERT_EQ(texts.size(), 2) << "no failure message follows";
    // Compared byte by byte, so the revert has to put back the stored version as it was; loading
    // it and saving it again could change the file.
    EXPECT_EQ(readFile(file), oldest) << "the project file holds the chosen version";
    EXPECT_EQ(marker(), "v1.");
    EXPECT_EQ(ProjectFileName, file);
    const QStringList kept = versionFiles();
    EXPECT_LE(kept.size(), TProjectHistory::KeptVersions);
    // The limit still holds after the additional save, so some version may have gone. It must not
    // be the user's last unsaved work, which is searched for by its marker over all the remaining
    // files.
    bool keptTheSave = false;
    for (const QString& name : kept)
        keptTheSave = keptTheSave || readFile(history.filePath(name)).contains("not saved");
    EXPECT_TRUE(keptTheSave) << "the save made before the revert stays a version";
}

// There are two places to turn back: the question whether to revert, and the save question that a
// modified project adds. At either one the file must keep its bytes and the open project its
// state, including changes not yet saved.
TEST_F(ProjectCommandsTest, RevertCancelledChangesNothing)
{
    saveTwoVersions();
    const QByteArray saved = readFile(projectFile("rev.vxp"));

    pickVersion(1);
    answerBox("Cancel");
    choose("dxBarBtnHistory");
    EXPECT_EQ(readFile(projectFile("rev.vxp")), saved);
    EXPECT_EQ(marker(), "B");
    EXPECT_EQ(ProjectName, "rev");

    // Cancel at the save question of the modified project: no revert either.
    modify("C (not saved)");
    pickVersion(1);
    answerBox("OK");       // revert to that version?
    answerBox("Cancel");   // save the current project?
    choose("dxBarBtnHistory");
    EXPECT_EQ(readFile(projectFile("rev.vxp")), saved);
    EXPECT_EQ(marker(), "C (not saved)");
    EXPECT_EQ(ProjectName, "rev");
}

TEST_F(ProjectCommandsTest, FileDialogsOfferTheProjectKindsInTheProjectsFolder)
{
    QStringList openFilters, saveFilters, historyFilters;
    QString openFolder, saveFolder;
    QDir(projects).removeRecursively();
    cancelFileDialog(&openFilters, &openFolder);
    choose("FileOpenItem");
    EXPECT_TRUE(QFileInfo(projects).isDir()) << "the projects folder is created for the dialog";
    // The folders are compared as QDir objects because `projects` ends with a slash and the
    // dialog's path does not; compared as plain strings they would differ.
    EXPECT_EQ(QDir(openFolder), QDir(projects));
    ASSERT_EQ(openFilters.size(), 4) << openFilters.join(" | ").toStdString();
    EXPECT_TRUE(openFilters[0].startsWith("Vexlon Project Files (*.vxp"));
    EXPECT_TRUE(openFilters[1].startsWith("Gravik Project Files (*.kwd"));
    EXPECT_TRUE(openFilters[2].startsWith("Trellum Project Files (*.zlt"));
    EXPECT_TRUE(openFilters[3].startsWith("All Project Files ("));
    for (const char* pattern : {"*.zlt", "*.kwd", "*.vxp"})
        EXPECT_TRUE(openFilters[3].contains(pattern)) << pattern;

    newProject();
    cancelFileDialog(&saveFilters, &saveFolder);
    choose("FileSaveAsItem");
    EXPECT_EQ(QDir(saveFolder), QDir(projects));
    // Saving offers only the first of the four open filters: the other kinds of project can be
    // opened but not chosen as a format to save in.
    EXPECT_EQ(saveFilters, QStringList{openFilters[0]});
    cancelFileDialog(&historyFilters);
    choose("dxBarBtnHistory");
    EXPECT_EQ(historyFilters, saveFilters) << "the history asks with the save filter";
}

TEST_F(ProjectCommandsTest, HistoryListsAtMostTheConfiguredVersionsAndNeedsTheFile)
{
    saveTwoVersions();
    QStringList entries;
    cancelHistory(&entries);
    choose("dxBarBtnHistory");
    EXPECT_EQ(entries.size(), 2);

    // The limit is read each time the command runs, so no restart is needed. With 1 set, the list
    // shows one line although two versions are stored.
    SettingsStore().writeInteger("General", "MaxProjectBackupCount", 1);
    entries.clear();
    cancelHistory(&entries);
    choose("dxBarBtnHistory");
    EXPECT_EQ(entries.size(), 1);

    // The history folder is still there, but the command checks for the project file first and
    // stops with a message, without showing the list.
    QFile::remove(projectFile("rev.vxp"));
    answerBox("OK");
    choose("dxBarBtnHistory");
    EXPECT_EQ(texts, QStringList{projectFile("rev.vxp") + " does not exist."});
    EXPECT_EQ(ProjectName, "rev");
}

// The project is unmodified, so there is no save question and the two boxes are the confirmation
// and the failure. Afterwards the file, the name and the marker "B" must be as before, which means
// a failed revert may not leave the window without a project.
TEST_F(ProjectCommandsTest, FailedRevertGivesTheReasonAndBringsTheProjectBack)
{
    saveTwoVersions();
    const QByteArray saved = readFile(projectFile("rev.vxp"));
    answerer.answer([this](QWidget* dialog) {
        auto* list = qobject_cast<TfrmCheckList*>(dialog);
        ASSERT_NE(list, nullptr);
        list->ItemList2->setCurrentRow(1);
        // The saved versions disappear while the user chooses.
        ASSERT_TRUE(QDir(projectFile("rev.vxp.history")).removeRecursively());
        list->DlgButtons->button(QDialogButtonBox::Ok)->click();
    });
    answerBox("OK");   // revert to that version?
    answerBox("OK");   // the failure
    choose("dxBarBtnHistory");
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].startsWith("Failed to revert project.\n\n")) << texts[1].toStdString();
    EXPECT_GT(texts[1].size(), QString("Failed to revert project.\n\n").size()) << "the model's reason follows";
    EXPECT_EQ(readFile(projectFile("rev.vxp")), saved);
    EXPECT_EQ(ProjectName, "rev");
    EXPECT_EQ(ProjectFileName, projectFile("rev.vxp"));
    EXPECT_EQ(marker(), "B");
}

TEST_F(ProjectCommandsTest, OpenTakesTheProjectsNodeFolderOnlyWhenNodeIsThere)
{
    // NodeFolder is a global that outlives the window, so it is noted here, reset before each case
    // and put back at the end.
    const QString before = NodeFolder;
    QTemporaryDir withNode, withoutNode;
    writeFile(withNode.filePath("node"), "#!/bin/sh\n");
    struct Case {
        QString setting;
        QString expected;
        bool asked;   // a folder of the project's own is run only with the user's yes
    };
    // The first setting has blanks around it and a trailing slash, and is expected without either.
    // A folder without a node file changes nothing and is not worth a question; an empty setting
    // leaves the folder alone as well.
    const Case cases[] = {
        {" " + withNode.path() + "/ ", withNode.path(), true},
        {withoutNode.path(), before, false},
        {"", before, false},
    };
    for (const Case& c : cases) {
        NodeFolder = before;
        newProject();
        ModelRoot->SetSetting("NodePath", c.setting);
        pickFile(projectFile("node.vxp"));
        // All cases save to the same file, so from the second one on Save As also asks about
        // overwriting. Each case then opens its own fresh setting.
        if (QFileInfo::exists(projectFile("node.vxp")))
            answerBox("OK");   // overwrite the previous case's file
        choose("FileSaveAsItem");
        choose("Close1");
        pickFile(projectFile("node.vxp"));
        if (c.asked)
            answerBox("Yes");
        choose("FileOpenItem2");
        EXPECT_EQ(NodeFolder, c.expected) << c.setting.toStdString();
        choose("Close1");
    }
    NodeFolder = before;
}

// A node program named by a project file runs only with the user's yes,
// asked once per project file and folder and kept in the user's settings.
TEST_F(ProjectCommandsTest, ProjectNodeFolderIsUsedOnlyAfterTheUsersYesRememberedPerProjectAndFolder)
{
    const QString before = NodeFolder;
    // SetUp does not erase this section, and a remembered answer from another test would suppress
    // a question that is expected here.
    SettingsStore().eraseSection(ProjectCommands::NodeFolderAnswersSection);
    QTemporaryDir foreign, own;
    writeFile(foreign.filePath("node"), "#!/bin/sh\n");
    writeFile(own.filePath("node"), "#!/bin/sh\n");
    SettingsStore().writeString("Settings\\General", "NodePath", own.path());
    const auto saveProject = [&](const QString& name, const QString& nodePath) {
        newProject();
        ModelRoot->SetSetting("NodePath", nodePath);
        pickFile(projectFile(name));
        choose("FileSaveAsItem");
        choose("Close1");
    };
    saveProject("first.vxp", foreign.path());
    saveProject("second.vxp", foreign.path());
    saveProject("mine.vxp", own.path());
    struct Case {
        const char* file;
        const char* answer;   // empty: no question expected
        QString expected;
    };
    // The order of the rows matters: each row with an empty answer after a "No" or "Yes" depends
    // on the one before it having stored that answer. first.vxp and second.vxp name the same
    // folder, so the second question shows that the file is part of the key.
    const Case cases[] = {
        {"first.vxp", "No", before},       // refused: the shipped node stays
        {"first.vxp", "", before},         // the no is remembered
        {"second.vxp", "Yes", foreign.path()},   // another project asks of its own
        {"second.vxp", "", foreign.path()},      // and its yes is remembered
        {"mine.vxp", "", own.path()},      // the user's own folder needs no question
    };
    for (const Case& c : cases) {
        NodeFolder = before;
        texts.clear();
        pickFile(projectFile(c.file));
        // An empty answer string means that no box is queued, so a question that comes anyway
        // fails the test through UnexpectedDialogs.
        if (*c.answer)
            answerBox(c.answer);
        choose("FileOpenItem2");
        EXPECT_EQ(NodeFolder, c.expected) << c.file << " " << c.answer;
        if (*c.answer) {
            ASSERT_EQ(texts.size(), 1);
            EXPECT_TRUE(texts[0].contains(foreign.path())) << texts[0].toStdString();
        }
        choose("Close1");
    }
    // The stored value is read through the key built from file and folder, so the test fixes where
    // the answer is kept and not only that it is remembered.
    EXPECT_EQ(SettingsStore().readString(ProjectCommands::NodeFolderAnswersSection,
                                         ProjectCommands::NodeFolderAnswerKey(projectFile("first.vxp"), foreign.path())),
              "No");
    NodeFolder = before;
}

namespace {

// The user's own data sources for one test: a private data-source file with
// a MariaDB source that holds the login, as ODBCINI names it until the end.
class UserDataSources
{
public:
    // The old value is taken in the initialiser list, before the body changes the variable. The
    // file is closed at the end of the constructor, so its content is on disk before any
    // connection looks for the data source.
    explicit UserDataSources(const QString& content)
        : m_previous(qgetenv("ODBCINI")), m_file(m_folder.filePath("odbc.ini"))
    {
        QFile file(m_file);
        if (file.open(QIODevice::WriteOnly))
            file.write(content.toUtf8());
        qputenv("ODBCINI", QFile::encodeName(m_file));
    }
    ~UserDataSources() { qputenv("ODBCINI", m_previous); }

private:
    QByteArray m_previous;
    // Declared before m_file, whose initialiser asks it for a path. The destructor body restores
    // the variable before the members go, so ODBCINI never names a folder that has already been
    // deleted.
    QTemporaryDir m_folder;
    QString m_file;
};

// A SQLite file with one table in the folder; empty when it cannot be made.
QString shopDatabase(const QTemporaryDir& folder)
{
    const QString file = folder.filePath("shop.db");
    bool made = false;
    {
        // The inner block ends the life of the handle before removeDatabase(), which Qt requires:
        // removing a connection that is still referenced gives a warning and leaves the handle
        // unusable.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "consent-fixture");
        db.setDatabaseName(file);
        made = db.open() && QSqlQuery(db).exec("CREATE TABLE orders (id INTEGER PRIMARY KEY)");
        db.close();
    }
    QSqlDatabase::removeDatabase("consent-fixture");
    return made ? file : QString();
}

// A connection that is not open counts as having no such table. Case is ignored because servers
// differ in how they store names that were written without quotes.
bool tableExists(QSqlDatabase db, const QString& table)
{
    return db.isOpen() && db.tables().contains(table, Qt::CaseInsensitive);
}

} // namespace

// A project that synchronises on open connects with its stored connection
// string only when it holds nothing the Database page would not write, or
// after the user's yes: a string that would run SQL, load code or set its own
// time limit asks first, once per project file and string; a no leaves the
// project open, unconnected, and says why, and nothing ran on the servers.
TEST_F(ProjectCommandsTest, OpeningAProjectAsksBeforeAStoredConnectionStringRunsSqlOrLoadsCode)
{
    const ServerAddress pg = TestDatabases::postgres();
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    QTemporaryDir folder;
    const QString file = shopDatabase(folder);
    ASSERT_FALSE(file.isEmpty());
    const UserDataSources own(QStringLiteral("[UserMaria]\nDriver=MariaDB Unicode\nServer=%1\nPort=%2\nUser=%3\n"
                                             "Password=%4\nDatabase=%5\n")
                                  .arg(maria.host)
                                  .arg(maria.port)
                                  .arg(maria.user, maria.password, maria.database));
    // The process id makes the table names differ between runs, so two test processes on the same
    // servers do not see each other's probe tables.
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    const QString mariaProbe = "vx_consent_m" + suffix;
    const QString pgProbe = "vx_consent_p" + suffix;
    const QString pgString = QStringLiteral("DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;Uid=%4")
                                 .arg(pg.host)
                                 .arg(pg.port)
                                 .arg(pg.database, pg.user);
    // Each row gives one reason to ask: SQL run by either driver on connecting, files to be
    // loaded, blanks around the driver name, and a time limit of its own. `told` is the fragment
    // that both the question and the later message must quote, so the user can see what the
    // decision is about.
    const struct {
        const char* name;
        QString connStr;
        QString told;   // the part the question names
    } cases[] = {
        {"initstmt", "DSN=UserMaria;INITSTMT=CREATE TABLE " + mariaProbe + " (id INT)",
         "INITSTMT=CREATE TABLE " + mariaProbe + " (id INT)"},
        {"connsettings", pgString + ";ConnSettings=CREATE TABLE " + pgProbe + " (id int)",
         "ConnSettings=CREATE TABLE " + pgProbe + " (id int)"},
        {"pqopt", pgString + ";SSLMode=require;pqopt={sslcert=" + folder.filePath("c.crt") + " sslkey="
                      + folder.filePath("x.so") + ":k}",
         "pqopt={sslcert=" + folder.filePath("c.crt") + " sslkey=" + folder.filePath("x.so") + ":k}"},
        {"blanks", "DRIVER= SQLite3 ;Database=" + file, "DRIVER= SQLite3"},
        {"timeout", "DRIVER=SQLite3;Database=" + file + ";Timeout=47000", "Timeout=47000"},
    };
    const auto saveProject = [&](const QString& name, const QString& connStr) {
        newProject();
        // The project first connects with a plain SQLite string so that it gets a database at all.
        // The string under test is put in afterwards, which leaves it stored in the file for the
        // next open to find.
        ModelRoot->Connect("shop", "ODBC", "", "", false, "DRIVER=SQLite3;Database=" + file, "", "", "", "", "", "",
                           "", "", "");
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        ModelProject->Get_Database()->Set_DbConnStr(connStr);
        ModelProject->Set_AutoSynchronize(true);
        pickFile(projectFile(name));
        choose("FileSaveAsItem");
        choose("Close1");
    };
    // Opens the project answering its boxes in order.
    const auto open = [&](const QString& name, const QStringList& answers) {
        texts.clear();
        pickFile(projectFile(name));
        for (const QString& answer : answers)
            answerBox(answer);
        choose("FileOpenItem");
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name) + ".vxp";
        saveProject(name, c.connStr);
        // Both texts have to quote the offending part, and the first must also name the project
        // file. After the refusal the stored string is unchanged, so saying no does not edit the
        // project.
        open(name, {"No", "OK"});   // the question, then: not connected
        ASSERT_EQ(texts.size(), 2) << c.name;
        EXPECT_TRUE(texts[0].contains(projectFile(name)) && texts[0].contains(c.told)) << texts[0].toStdString();
        EXPECT_TRUE(texts[1].contains("was not connected") && texts[1].contains(c.told)) << texts[1].toStdString();
        EXPECT_EQ(ProjectFileName, projectFile(name)) << "the project stays open";
        EXPECT_EQ(ModelProject->Get_Database()->Get_DbConnStr(), c.connStr);
        choose("Close1");
    }
    {
        // The servers are asked directly, over connections of the test's own. A message saying
        // "not connected" would not prove that the statement never ran; the absence of the probe
        // tables does.
        QSqlDatabase m = TestDatabases::openMariaDb("consent-maria");
        QSqlDatabase p = TestDatabases::openPostgres("consent-pg");
        EXPECT_FALSE(tableExists(m, mariaProbe)) << "no SQL ran on MariaDB";
        EXPECT_FALSE(tableExists(p, pgProbe)) << "no SQL ran on PostgreSQL";
        m.close();
        p.close();
    }
    QSqlDatabase::removeDatabase("consent-maria");
    QSqlDatabase::removeDatabase("consent-pg");

    // The no is remembered: no second question, the same message.
    open("initstmt.vxp", {"OK"});
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains("was not connected"));
    choose("Close1");

    // Another project file asks of its own; after a yes the string is used as it stands.
    ASSERT_TRUE(QFile::copy(projectFile("initstmt.vxp"), projectFile("trusted.vxp")));
    open("trusted.vxp", {"Yes", "No"});   // the question, then the synchronisation report
    EXPECT_EQ(texts.size(), 2);
    EXPECT_EQ(SettingsStore().readString(ConnectionConsent::AnswersSection,
                                         ConnectionConsent::AnswerKey(projectFile("trusted.vxp"), cases[0].connStr)),
              "Yes");
    {
        QSqlDatabase m = TestDatabases::openMariaDb("consent-maria");
        // This is the counterpart of the check above: after "Yes" the same string does create the
        // table. It shows that the statement works on this server, so its absence before was due
        // to the refusal. The table is dropped again at once.
        EXPECT_TRUE(tableExists(m, mariaProbe)) << "the user allowed the statement";
        QSqlQuery(m).exec("DROP TABLE IF EXISTS " + mariaProbe);
        m.close();
    }
    QSqlDatabase::removeDatabase("consent-maria");
}

// A stored string that holds only what the Database page writes is used
// without a question.
TEST_F(ProjectCommandsTest, OpeningAProjectWithAStringThePageWritesAsksNothing)
{
    QTemporaryDir folder;
    const QString file = shopDatabase(folder);
    ASSERT_FALSE(file.isEmpty());
    newProject();
    // The driver name is in braces and in lower case here, and neither leads to a question. This
    // marks the other side of the rule that asks about "DRIVER= SQLite3 " with its blanks.
    ModelRoot->Connect("shop", "ODBC", "", "", false, "driver={sqlite3};Database=" + file, "", "", "", "", "", "", "",
                       "", "");
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    ModelProject->Set_AutoSynchronize(true);
    pickFile(projectFile("plain.vxp"));
    choose("FileSaveAsItem");
    choose("Close1");
    texts.clear();
    pickFile(projectFile("plain.vxp"));
    // If consent were asked for as well, the single "No" would go to that question and the report
    // would then meet an empty queue, so both the count and the text below depend on there being
    // one box.
    answerBox("No");   // the synchronisation report, the only box
    choose("FileOpenItem");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains("successfully synchronized")) << texts[0].toStdString();
}

TEST_F(ProjectCommandsTest, NewProjectTakesTheSavedDefaultsAndSelectsTheirTheme)
{
    const QString defaults = TCoKWD::defaultsFile();
    QFile::remove(defaults);
    ASSERT_GT(form->cbTheme->count(), 0);
    // The last theme is taken because the picker is set back to the first before each new project;
    // with more than one theme listed, finding the last one selected means the defaults chose it.
    const QString theme = form->cbTheme->itemText(form->cbTheme->count() - 1);
    QStringList loaded;   // the picker's text each time the theme editor is asked to load it
    // The hook replaces the real loading, so the test sees when it is called and what the picker
    // shows at that moment. An empty text is recorded when nothing is selected.
    form->LoadChosenTheme = [&] { loaded << form->cbTheme->currentText(); };
    newProject();
    EXPECT_TRUE(loaded.isEmpty()) << "a project without a theme loads none";
    form->ClearProj(false);
    // A theme that is not in the list must clear the selection, giving index -1 and an empty text.
    // Keeping index 0 would show the user a theme the project does not have.
    const std::pair<QString, int> cases[] = {{theme, form->cbTheme->count() - 1}, {"Not A Listed Theme", -1}};
    for (const auto& [projectTheme, index] : cases) {
        newProject();
        ModelProject->Set_Theme(projectTheme);
        modify("from the defaults");
        choose("SaveDefault1");
        // Storing the defaults does not save the project, which therefore still counts as modified
        // and asks when closed.
        answerBox("No");   // close without saving the project itself
        choose("Close1");
        form->cbTheme->setCurrentIndex(0);
        // Setting the picker to 0 may itself have called the hook. Clearing here leaves only what
        // the new project causes, which must be exactly one load.
        loaded.clear();
        newProject();
        EXPECT_EQ(marker(), "from the defaults");
        EXPECT_EQ(ModelProject->Get_Theme(), projectTheme);
        EXPECT_EQ(form->cbTheme->currentIndex(), index) << projectTheme.toStdString();
        EXPECT_EQ(loaded, QStringList{index < 0 ? QString() : theme}) << "the theme editor loads what the picker chose";
        form->ClearProj(false);
    }
    QFile::remove(defaults);
}

// Defaults that cannot be stored are reported, not lost without a word.
TEST_F(ProjectCommandsTest, SaveDefaultThatCannotBeStoredSaysWhy)
{
    const QString defaults = TCoKWD::defaultsFile();
    QFile::remove(defaults);
    ASSERT_TRUE(QDir().mkpath(defaults));   // a folder where the file should go
    // The removal sits in a destructor so that it also runs when an ASSERT leaves the test early.
    // A folder left in the place of the defaults file would make later tests fail to store theirs.
    struct RemoveAfterwards {
        QString folder;
        ~RemoveAfterwards() { QDir(folder).removeRecursively(); }
    } cleanup{defaults};
    newProject();
    modify("meant as default");
    answerBox("OK");
    choose("SaveDefault1");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QFileInfo(defaults).fileName())) << texts[0].toStdString();
    EXPECT_EQ(ProjectName, "project1") << "the project itself stays open";
    EXPECT_EQ(marker(), "meant as default");
}

// A model whose database is always there, so projects can be synchronised.
class ProjectCommandsWithDatabase : public ProjectCommandsTest
{
protected:
    void SetUp() override
    {
        // The factory has to be set before the base SetUp builds the window, or the window would
        // get the ordinary model. The schema is fixed to two tables, so no database server is
        // needed.
        TMainForm::setModelFactory([] { return CreateCoKWD(FixedSchemaSource::factory({"orders", "customers"})); });
        ProjectCommandsTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: window and project go first, while their factory is still set, and
        // then the ordinary model is restored for the tests that follow.
        ProjectCommandsTest::TearDown();
        TMainForm::setModelFactory({});
    }

    // Returns with the project closed. The file name is always shop.vxp and no overwrite answer is
    // queued, so callers that loop must delete the file before calling again.
    QString savedProjectWithDatabase(bool autoSynchronize)
    {
        newProject();
        ModelRoot->Connect("shop", "PostgreSQL", "", "", false, "", "", "localhost", "", "web", "pw", "", "DIRECT", "", "");
        EXPECT_EQ(ModelProject->Get_ErrorText(), "");
        EXPECT_EQ(ModelRoot->Get_DatabaseCount(), 1);
        ModelProject->Set_AutoSynchronize(autoSynchronize);
        pickFile(projectFile("shop.vxp"));
        choose("FileSaveAsItem");
        choose("Close1");
        return projectFile("shop.vxp");
    }
};

TEST_F(ProjectCommandsWithDatabase, SynchronisationReportIsOfferedAfterAnAutomaticSynchronisation)
{
    QList<QUrl> opened;
    // While this object lives, addresses the program wants to open end up in `opened` and no
    // viewer starts. Returning true tells the caller that the opening worked.
    Shell::ScopedOpener opener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    struct Case {
        const char* command;
        bool autoSynchronize;
        const char* answer;   // empty: no question expected
    };
    // The report is offered only when the project synchronises on opening and was opened with
    // FileOpenItem. FileOpenItem2 asks nothing even for a project that synchronises, and
    // FileOpenItem asks nothing for one that does not.
    const Case cases[] = {
        {"FileOpenItem", true, "Yes"},
        {"FileOpenItem", true, "No"},
        {"FileOpenItem", false, ""},
        {"FileOpenItem2", true, ""},
    };
    for (const Case& c : cases) {
        const QString file = savedProjectWithDatabase(c.autoSynchronize);
        opened.clear();
        texts.clear();
        pickFile(file);
        if (*c.answer)
            answerBox(c.answer);
        choose(c.command);
        EXPECT_EQ(ProjectName, "shop") << c.command;
        EXPECT_GT(form->TreeView1->topLevelItemCount(), 0) << "the tree shows the database";
        if (*c.answer) {
            EXPECT_EQ(texts, QStringList{"Project has been successfully synchronized with the database.\n\n"
                                         "Do you want to view the report of synchronization?"});
        }
        // "Yes" must open exactly the report file the model names, as a local file address. In all
        // other cases nothing may be opened, including when the question was not asked at all.
        if (qstrcmp(c.answer, "Yes") == 0) {
            const QString report = ModelProject->Get_SyncReportFile();
            EXPECT_TRUE(QFileInfo::exists(report));
            EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(report)});
        } else {
            EXPECT_TRUE(opened.isEmpty()) << c.command << " " << c.answer;
        }
        form->ClearProj(false);
        QFile::remove(file);
    }
}


// A project file may hold names that differ only in case (edited by hand,
// written by another tool); the project keeps the first of each. Opening
// says which it left out before a save can make the loss final, whether or
// not the project synchronises on opening.
TEST_F(ProjectCommandsWithDatabase, OpeningAFileWithCaseTwinsSaysWhatWasLeftOutBeforeAnySave)
{
    struct Case {
        bool autoSynchronize;
        const char* answer;   // the button of the one box that comes
    };
    // Exactly one box comes in both cases. Without synchronisation it is a plain message with
    // "OK"; with it, the warning is part of the report question, so "No" answers that and the text
    // is still seen.
    const Case cases[] = {{false, "OK"}, {true, "No"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoSynchronize);
        const QString file = savedProjectWithDatabase(c.autoSynchronize);
        QByteArray content = readFile(file);
        const QByteArray twin = "<Table TableName=\"ORDERS\" TableType=\"TABLE\" TableCaption=\"twin\"/>";
        ASSERT_GT(content.indexOf("</Database>"), 0);
        // The twin goes in just before the closing tag, behind the tables already saved. "orders"
        // is therefore read first and kept, and "ORDERS" is the one reported as left out.
        content.insert(content.indexOf("</Database>"), twin);
        writeFile(file, content);
        texts.clear();
        pickFile(file);
        answerBox(c.answer);
        choose("FileOpenItem");
        EXPECT_EQ(ProjectName, "shop");
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains("Object skipped: ORDERS (its name differs from orders only in case)"))
            << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains("Saving the project over this file removes them from it for good."))
            << texts[0].toStdString();
        form->ClearProj(false);
        QFile::remove(file);
    }
}

}

