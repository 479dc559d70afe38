// The Code page over a project opened through the model: what the editor
// shows and stores for each script, the table-level groups by object kind,
// bold marks, completion, Clear, and the code repository feeding the page.

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/CodeEditorCommands.h"
#include "generation/CodePage.h"
#include "generation/ScriptTreeDelegate.h"
#include "generation/frmCodeRepository.h"
#include "model/KWD.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// These captions are compared with the tree's items character by character in node, so they have
// to match what the form shows.
const QString ServerEvents = "Server Events";
const QString ClientScripts = "Client Scripts";
const QString TableSpecific = "Table-Specific";

// Both %1 are replaced by the same name, so the placeholder of a field equals its field name; the
// completion test relies on that when it expects "{{{name}}}" for "name".
QString Field(const QString& name)
{
    return QStringLiteral("<Field FieldName=\"%1\" PlaceholderName=\"%1\" FieldSupported=\"True\"/>").arg(name);
}

// extra is put into the tag as it stands, as further attributes, and fields becomes the content.
// Nothing is escaped, so names have to be valid inside XML. All four values go into one arg call,
// so a "%" in one of them is not taken for a marker.
QString Object(const QString& name, const QString& type, const QString& extra = QString(),
               const QString& fields = Field("id"))
{
    return QStringLiteral("<Table TableName=\"%1\" TableType=\"%2\" Loaded=\"True\" %3>%4</Table>")
        .arg(name, type, extra, fields);
}

// Each test gets a fresh main form with a small project opened from a file. The usual course is
// selectObject, then selectScript, then a change in the editor, which starts Timer3; the code
// reaches the model when that timer fires or something forces the write earlier, and is read back
// with stored or exists. The model lives in the globals ModelRoot and ModelProject, not in the
// fixture.
class CodePageEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        form = std::make_unique<TMainForm>();
        const QString path = FDir.filePath("code.vxp");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One object for each kind the tests tell apart: tables, a view, a report, and a report of
        // type "custom" without fields. The extra fields of "orders" are there for completion:
        // "name" and "zNameSort" both contain "na", "Number" contains "nu".
        const QString objects =
            Object("orders", "TABLE", QString(), Field("id") + Field("name") + Field("zNameSort") + Field("Number"))
            + Object("customers", "TABLE") + Object("open_orders", "VIEW") + Object("sales", "REPORT")
            + Object("readme", "REPORT", "ReportType=\"custom\"", QString());
        file.write(QStringLiteral("<VexlonProject><Project ProjectName=\"codetest\"/>"
                                  "<Database DbType=\"MySQL\" DbConnStr=\"Server=localhost;Database=shop;Uid=web;Pwd=pw\">"
                                  "%1</Database></VexlonProject>")
                       .arg(objects)
                       .toUtf8());
        // Closing flushes the buffered text, so that OpenProjFile reads the complete project.
        file.close();
        form->resize(1200, 800);
        form->show();
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with a half-finished setup.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->OpenProjFile(path, false);
        // When the project did not load, the model's own error text goes into the failure message.
        ASSERT_GT(ModelRoot->Get_DatabaseCount(), 0) << ModelProject->Get_ErrorText().toStdString();
    }
    void TearDown() override
    {
        // The form may be missing if SetUp stopped early. The project is cleared while the form
        // still exists, then the form goes, and the model globals last; they outlive the fixture
        // and would otherwise carry this project into the next test.
        if (form)
            form->ClearProj(true);
        form.reset();
        ModelRoot.reset();
        ModelProject.reset();
    }

    void selectObject(const QString& name)
    {
        const _KWDTablePtr table = ModelProject->Get_Database()->Get_Table(QVariant(name));
        ASSERT_TRUE(table) << name.toStdString();
        // The second argument makes the form select the node it finds, which the next check
        // confirms through the current table. All three assertions leave only this helper, not the
        // test.
        ASSERT_TRUE(form->FindTableNode(table, true)) << name.toStdString();
        ASSERT_EQ(form->GetCurrentTable()->Get_TableName(), name);
    }
    // A node by its captions from the top.
    QTreeWidgetItem* node(const QStringList& path) const
    {
        // Walks down one caption at a time: the first step looks among the top-level items, each
        // later one among the children of the item just found. The first match on a level is
        // taken. A caption that is missing gives null, as does an empty path.
        QTreeWidgetItem* found = nullptr;
        for (const QString& caption : path) {
            QTreeWidgetItem* next = nullptr;
            const int count = found ? found->childCount() : form->tvEvents->topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* child = found ? found->child(i) : form->tvEvents->topLevelItem(i);
                if (child->text(0) == caption)
                    next = child;
            }
            if (!next)
                return nullptr;
            found = next;
        }
        return found;
    }
    // Making the item current loads its script into the editor. The last check makes sure that a
    // script was chosen and not a group, for which the editor stays read-only.
    void selectScript(const QStringList& path)
    {
        QTreeWidgetItem* script = node(path);
        ASSERT_TRUE(script) << path.join('\\').toStdString();
        form->tvEvents->setCurrentItem(script);
        ASSERT_EQ(form->tvEvents->currentItem(), script);
        ASSERT_FALSE(form->smEvent->isReadOnly());
    }
    // Gives the captions in tree order, since the tests compare whole lists. If the kind has no
    // table-level node the list is empty.
    QStringList groupsOf(const QString& kind) const
    {
        QStringList groups;
        if (QTreeWidgetItem* level = node({kind, TableSpecific}))
            for (int i = 0; i < level->childCount(); ++i)
                groups << level->child(i)->text(0);
        return groups;
    }
    // The stored code of a table-level server event of the Common group ("" when none).
    static QString stored(const QString& table, const QString& name = "Row_Inserting")
    {
        // The keys fix everything but table and event name: server side, table level, C#, group
        // "Common". Scripts of other groups or of the client need keys of their own.
        return TScriptKeys{"Server", "Table", name, "C#", "Common", table, ""}.StoredCode();
    }
    // Tells a script without an entry from one stored with empty code, which the text from stored
    // cannot do.
    static bool exists(const QString& table, const QString& name = "Row_Inserting")
    {
        return TScriptKeys{"Server", "Table", name, "C#", "Common", table, ""}.Exists();
    }
    // Waits for the save delay to write the editor's code.
    void waitForSave()
    {
        // The timer must already be running, so this also checks that the change started the
        // delay. wait returns to the test only after the timeout signal has been delivered, so the
        // form's directly connected handler has run by then. The two seconds are an upper limit,
        // not a fixed pause.
        QSignalSpy fired(form->Timer3, &QTimer::timeout);
        ASSERT_TRUE(form->Timer3->isActive());
        ASSERT_TRUE(fired.wait(2000));
    }
    // Keys go in at the cursor. Right after a script is loaded that is the start of the text, so
    // typing "X" gives "X" followed by the default code.
    void typeInEditor(const QString& text)
    {
        form->smEvent->setFocus();
        QTest::keyClicks(form->smEvent, text);
    }
    bool bold(const QStringList& path) const
    {
        // The path must exist, because the item's parent is used below. The delegate wants a model
        // index, so all rows with the last caption are searched through the whole tree (-1 means
        // no limit on hits) and the one whose parent has the right caption is used:
        // "Row_Inserting" under "Common", for example.
        QTreeWidgetItem* item = node(path);
        const QModelIndexList found = form->tvEvents->model()->match(
            form->tvEvents->model()->index(0, 0), Qt::DisplayRole, path.last(), -1,
            Qt::MatchExactly | Qt::MatchRecursive);
        for (const QModelIndex& index : found)
            if (index.parent().data().toString() == item->parent()->text(0))
                return form->tvEventsDelegate->OptionFor(index).font.bold();
        ADD_FAILURE() << "no index for " << path.join('\\').toStdString();
        return false;
    }
    // The default comes from the code base and not from a fixed text, so the tests do not depend
    // on the wording of the template.
    QString defaultCode(const QString& name) const
    {
        return ScriptCode::FindDefaultCode(CodeBase, "Server", "Table", name, "C#");
    }

    // Declared before the form, so it is destroyed after it and the project file's folder exists
    // as long as the form does.
    QTemporaryDir FDir;
    std::unique_ptr<TMainForm> form;
    const QStringList rowInserting = {ServerEvents, TableSpecific, "Common", "Row_Inserting"};
    const QStringList rowUpdating = {ServerEvents, TableSpecific, "Common", "Row_Updating"};
};

TEST_F(CodePageEditingTest, EditorStoresOnlyCodeThatDiffersFromTheDefault)
{
    selectObject("orders");
    selectScript(rowInserting);
    const QString defaults = defaultCode("Row_Inserting");
    ASSERT_FALSE(defaults.isEmpty());
    EXPECT_EQ(form->smEvent->text(), defaults);
    EXPECT_FALSE(form->smEvent->isModified());

    // Changed code is stored as typed (indentation as tabs).
    form->smEvent->setText("// mine\n        return true;");
    waitForSave();
    // The eight blanks before "return" are stored as two tabs, while the line break stays "\n".
    EXPECT_EQ(stored("orders"), "// mine\n\t\treturn true;");

    struct Case { const char* what; QString text; };
    // Each text has to remove the stored code. The first differs from the default only in blanks
    // and line breaks: it starts with two blanks, each "\n" becomes two "\r\n" and a blank, and
    // two line breaks follow at the end. The comparison must therefore ignore white space.
    const Case removing[] = {
        {"the default with other blanks and line breaks", "  " + QString(defaults).replace("\n", "\r\n\r\n ") + "\n\n"},
        {"nothing", ""},
        {"only blanks", " \t\r\n "},
    };
    for (const Case& c : removing) {
        // Real code is stored first in every round; otherwise the missing entry afterwards could
        // just mean that nothing had ever been written.
        form->smEvent->setText("// stored first");
        waitForSave();
        ASSERT_TRUE(exists("orders")) << c.what;
        form->smEvent->setText(c.text);
        waitForSave();
        EXPECT_FALSE(exists("orders")) << c.what;
        // The next load shows the default again.
        selectScript(rowUpdating);
        // The way over another script is needed because selecting the current item again changes
        // nothing and would not reload the editor.
        selectScript(rowInserting);
        EXPECT_EQ(form->smEvent->text(), defaults) << c.what;
    }
}

TEST_F(CodePageEditingTest, EditsGoToTheTableTheyWereTypedFor)
{
    selectObject("orders");
    selectScript(rowInserting);
    typeInEditor("X");
    ASSERT_TRUE(form->Timer3->isActive());
    // Another table within the save delay.
    selectObject("customers");
    // The pending "X" is written under the table it was typed for, although the save happens while
    // the selection is already moving on.
    EXPECT_EQ(stored("orders"), "X" + defaultCode("Row_Inserting"));
    EXPECT_FALSE(exists("customers"));
    EXPECT_EQ(form->smEvent->text(), defaultCode("Row_Inserting"));
    // The early write also has to stop the timer; if it fired later, it would find the editor
    // showing the code of "customers".
    EXPECT_FALSE(form->Timer3->isActive());

    // Another kind of object rebuilds the groups: pending edits are written first.
    typeInEditor("Y");
    selectObject("sales");
    EXPECT_EQ(stored("customers"), "Y" + defaultCode("Row_Inserting"));
}

TEST_F(CodePageEditingTest, LeavingTheEditorWritesTheCodeAtOnce)
{
    selectObject("orders");
    selectScript(rowInserting);
    form->activateWindow();
    // A widget only has the focus when its window is active, so without this wait there would be
    // no focus for the editor to lose.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    typeInEditor("Q");
    ASSERT_TRUE(form->smEvent->hasFocus());
    // The focus changes within this call, so the checks below need no waiting: the code is stored,
    // the timer stopped and the modified mark gone by the time it returns.
    form->tvEvents->setFocus();
    EXPECT_FALSE(form->Timer3->isActive());
    EXPECT_EQ(stored("orders"), "Q" + defaultCode("Row_Inserting"));
    EXPECT_FALSE(form->smEvent->isModified());
}

TEST_F(CodePageEditingTest, ProjectSaveWritesPendingEditsFirst)
{
    selectObject("orders");
    selectScript(rowInserting);
    typeInEditor("Z");
    // Saving comes straight after the key, within the delay. The "Z" can only be in the file if
    // SaveProjectFile writes the editor's code to the model before it writes the model to disk.
    ASSERT_TRUE(form->SaveProjectFile(FDir.filePath("saved.vxp")));
    EXPECT_FALSE(form->Timer3->isActive());
    QFile saved(FDir.filePath("saved.vxp"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Z// Row Inserting event"));
}

TEST_F(CodePageEditingTest, TableLevelGroupsFollowTheKindOfTheObject)
{
    struct Case {
        const char* object;
        QStringList server;
        QStringList client;
    };
    // Tables and views share these groups, so the captions alone cannot show whether the tree was
    // rebuilt between the two kinds; the marked item below is there for that.
    const QStringList tableServer = {"Common", "List Page", "Edit Page"};
    const QStringList tableClient = {"List Page", "Add/Copy Page"};
    const Case cases[] = {
        {"orders", tableServer, tableClient},
        {"sales", {"Report Page"}, {"Report Page"}},
        {"readme", {"Custom File"}, {"Custom File"}},
        {"open_orders", tableServer, tableClient},
    };
    for (const Case& c : cases) {
        selectObject(c.object);
        EXPECT_EQ(groupsOf(ServerEvents), c.server) << c.object;
        EXPECT_EQ(groupsOf(ClientScripts), c.client) << c.object;
    }

    // Table to table keeps the built groups; table to view rebuilds them.
    selectObject("orders");
    QTreeWidgetItem* common = node({ServerEvents, TableSpecific, "Common"});
    // A value under a role of the test's own marks this very item. Rebuilt groups consist of new
    // items, which do not carry it, so the mark shows whether the old ones were kept.
    common->setData(0, Qt::UserRole + 7, "kept");
    selectObject("customers");
    EXPECT_EQ(node({ServerEvents, TableSpecific, "Common"})->data(0, Qt::UserRole + 7).toString(), "kept");
    selectObject("open_orders");
    // The node is looked up again and not reached through common, because a rebuild replaces the
    // items and that pointer may no longer be valid.
    EXPECT_FALSE(node({ServerEvents, TableSpecific, "Common"})->data(0, Qt::UserRole + 7).isValid());
}

TEST_F(CodePageEditingTest, ChangedScriptsAreBoldWhateverIsSelected)
{
    selectObject("orders");
    selectScript(rowInserting);
    EXPECT_FALSE(bold(rowInserting));
    form->smEvent->setText("// changed");
    waitForSave();
    const QStringList clientScript = {ClientScripts, TableSpecific, "List Page", "Client Script"};
    selectScript(clientScript);
    // Another script is current by now, so the bold mark has to come from the stored code and not
    // from what the editor shows.
    EXPECT_TRUE(bold(rowInserting));
    EXPECT_FALSE(bold(clientScript));
    EXPECT_FALSE(bold(rowUpdating));
    // Another table has no code of its own.
    selectObject("customers");
    EXPECT_FALSE(bold(rowInserting));
}

TEST_F(CodePageEditingTest, CompletionOffersPlaceholdersOfTheCurrentObject)
{
    selectObject("orders");
    selectScript(rowInserting);
    // The typed letters may stand anywhere in the field name and their case does not matter: "na"
    // finds "name" and also "zNameSort", through its "Name". Entries come with their triple
    // braces.
    EXPECT_EQ(form->smEventFillCompletionList("na"), QStringList({"{{{name}}}", "{{{zNameSort}}}"}));
    EXPECT_EQ(form->smEventFillCompletionList("NA"), QStringList({"{{{name}}}", "{{{zNameSort}}}"}));
    EXPECT_EQ(form->smEventFillCompletionList("nu"), QStringList({"{{{Number}}}"}));
    EXPECT_TRUE(form->smEventFillCompletionList("q").isEmpty());

    // Ctrl+Space on a typed word; Return takes the first entry in its place.
    form->smEvent->setText("");
    typeInEditor("x = {{{na");
    QTest::keyClick(form->smEvent, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(form->smEvent->isListActive());
    QTest::keyClick(form->smEvent, Qt::Key_Return);
    // The braces already typed belong to the word being replaced; were only "na" replaced, the
    // text would read "x = {{{{{{name}}}".
    EXPECT_EQ(form->smEvent->text(), "x = {{{name}}}");

    // A word end closes the list without replacing anything.
    form->smEvent->setText("");
    typeInEditor("na");
    QTest::keyClick(form->smEvent, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(form->smEvent->isListActive());
    QTest::keyClicks(form->smEvent, " ");
    EXPECT_FALSE(form->smEvent->isListActive());
    EXPECT_EQ(form->smEvent->text(), "na ");
}

TEST_F(CodePageEditingTest, ClearAsksAndOnlyYesRemovesTheCode)
{
    selectObject("orders");
    selectScript(rowInserting);
    form->smEvent->setText("// mine");
    waitForSave();
    QStringList texts;
    {
        // The answerer lives only in this block, so each of the two rounds has one of its own. The
        // answer has to be in place before trigger, which returns only when the box is closed.
        ModalAnswerer answerer;
        answerer.answerBox("No", texts);
        form->EditorCommands->dxBarBtnClear->trigger();
    }
    EXPECT_EQ(texts, QStringList({"Are you sure you want to clear? This action cannot be undone."}));
    // After "No" both sides must be untouched, the stored code as well as the text in the editor.
    EXPECT_EQ(stored("orders"), "// mine");
    EXPECT_EQ(form->smEvent->text(), "// mine");
    {
        ModalAnswerer answerer;
        answerer.answerBox("Yes", texts);
        form->EditorCommands->dxBarBtnClear->trigger();
    }
    EXPECT_FALSE(exists("orders"));
    EXPECT_EQ(form->smEvent->text(), defaultCode("Row_Inserting"));
    // The editor goes back to the default with an empty undo history, so Undo cannot bring the
    // cleared code back, as the question announced.
    EXPECT_FALSE(form->smEvent->isUndoAvailable());
}

TEST_F(CodePageEditingTest, EditorCommandsFollowTheSelection)
{
    NoDialogExpected silent;
    selectObject("orders");
    // A group node has no script: the editor is empty and read-only, and the commands that work on
    // a script are disabled.
    form->tvEvents->setCurrentItem(node({ServerEvents}));
    EXPECT_TRUE(form->smEvent->isReadOnly());
    EXPECT_TRUE(form->smEvent->text().isEmpty());
    for (QAction* action : {form->EditorCommands->dxBarBtnFind, form->EditorCommands->dxBarBtnClear,
                            form->EditorCommands->dxBarBtnCodeRepository})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    selectScript(rowInserting);
    EXPECT_TRUE(form->EditorCommands->dxBarBtnFind->isEnabled());
    // Highlighting by the script's language.
    ASSERT_TRUE(form->smEvent->lexer());
    EXPECT_STREQ(form->smEvent->lexer()->language(), "C#");
    selectScript({ClientScripts, TableSpecific, "List Page", "Client Script"});
    EXPECT_STREQ(form->smEvent->lexer()->language(), "JavaScript");
    selectScript({"Custom Templates", TableSpecific, "View Page", "CustomTemplate"});
    EXPECT_STREQ(form->smEvent->lexer()->language(), "HTML");
    selectScript(rowInserting);
    // Loading a script must not count as an edit, or Undo could go back to the text of the script
    // shown before. That is why one Undo after typing "a" ends exactly at the default code.
    EXPECT_FALSE(form->EditorCommands->dxBarBtnUndo->isEnabled());
    typeInEditor("a");
    EXPECT_TRUE(form->EditorCommands->dxBarBtnUndo->isEnabled());
    form->EditorCommands->dxBarBtnUndo->trigger();
    EXPECT_EQ(form->smEvent->text(), defaultCode("Row_Inserting"));
    EXPECT_TRUE(form->EditorCommands->dxBarBtnRedo->isEnabled());

    // The Extensions command runs whatever shows the extensions dialog.
    QAction* extensions = form->barButton("dxBarBtnExt");
    ASSERT_TRUE(extensions);
    // The signal is sent by hand so that whatever the form does before the menu opens takes place
    // without a popup appearing.
    emit form->ToolsMenu->aboutToShow();
    EXPECT_TRUE(extensions->isVisible()) << "the extensions dialog is there";
    int shown = 0;
    // The callback is replaced by a counter, so the command can be triggered without a dialog
    // opening. It holds shown by reference, which therefore has to live until the trigger below.
    form->ShowExtensionsDialog = [&shown] { ++shown; };
    emit form->ToolsMenu->aboutToShow();
    EXPECT_TRUE(extensions->isVisible());
    extensions->trigger();
    EXPECT_EQ(shown, 1);
}

// ---------------------------------------------------------------- the code repository

TEST_F(CodePageEditingTest, RepositoryFollowsTheKindOfTheSelectedScript)
{
    selectObject("orders");
    selectScript({ClientScripts, TableSpecific, "List Page", "Client Script"});
    form->EditorCommands->dxBarBtnCodeRepository->trigger();
    TfrmCodeRepository* repository = form->frmCodeRepository;
    ASSERT_TRUE(repository);
    EXPECT_TRUE(repository->isVisible());
    EXPECT_EQ(repository->Mode(), TfrmCodeRepository::ClientMode);
    EXPECT_TRUE(repository->SelectSnippet("Confirm leaving a changed form")) << "for=\"client\" in lower case";
    // The count so far is the base for the next checks: going from one client script to another
    // must leave it alone, and the change to a server script must add exactly one.
    const int loads = repository->LoadCount();

    selectScript({ClientScripts, TableSpecific, "Add/Copy Page", "Startup Script"});
    EXPECT_EQ(repository->LoadCount(), loads) << "same kind: no reload";
    selectScript(rowInserting);
    EXPECT_EQ(repository->Mode(), TfrmCodeRepository::ServerMode);
    EXPECT_EQ(repository->LoadCount(), loads + 1);
    // SelectSnippet finds only what the current mode has loaded, so the client snippet that was
    // there before is now refused and a server one is found.
    EXPECT_FALSE(repository->SelectSnippet("Confirm leaving a changed form"));
    EXPECT_TRUE(repository->SelectSnippet("Write to a log file"));
    selectScript({"Custom Templates", TableSpecific, "View Page", "CustomTemplate"});
    EXPECT_EQ(repository->Mode(), TfrmCodeRepository::TemplateMode);

    // Close hides; the command brings the same window back.
    repository->btnCancel->click();
    EXPECT_FALSE(repository->isVisible());
    form->EditorCommands->dxBarBtnCodeRepository->trigger();
    // The same pointer shows that closing did not destroy the window and that the command did not
    // create a second one.
    EXPECT_EQ(form->frmCodeRepository, repository);
    EXPECT_TRUE(repository->isVisible());
}

TEST_F(CodePageEditingTest, TheEditorTextIsAtLeastAsHighAsTheWindowsOwnTextInEveryLanguage)
{
    const int platformPixels = QFontInfo(QApplication::font()).pixelSize();
    ASSERT_GT(platformPixels, 0);
    selectObject("orders");
    // One server and one client script, because each language has its own lexer, which can bring
    // its own fonts and so override a size set on the editor.
    const QStringList scripts[] = {rowInserting, {ClientScripts, TableSpecific, "List Page", "Client Script"}};
    for (const QStringList& script : scripts) {
        selectScript(script);
        const int lineHeight = int(form->smEvent->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));
        EXPECT_GE(lineHeight, platformPixels) << script.join('\\').toStdString();
        // Checks the font behind the lexer's style 0 too, as the line height alone also includes
        // the space above and below the letters.
        const QFontInfo shown(form->smEvent->lexer()->font(0));
        EXPECT_GE(shown.pixelSize(), platformPixels) << script.join('\\').toStdString();
    }
}

TEST_F(CodePageEditingTest, AddToEditorInsertsAtTheCursorAndAppendsGlobalCodeOnce)
{
    selectObject("orders");
    selectScript(rowInserting);
    form->EditorCommands->dxBarBtnCodeRepository->trigger();
    TfrmCodeRepository* repository = form->frmCodeRepository;
    ASSERT_TRUE(repository->SelectSnippet("Write to a log file"));
    // A copy, so that the expected texts stay the same when another snippet is selected further
    // down.
    const TfrmCodeRepository::TSnippet snippet = *repository->CurrentSnippet();
    // A known text on the clipboard shows afterwards that the snippet was inserted directly and
    // not by way of copy and paste.
    QApplication::clipboard()->setText("the user's own clipboard");

    // Another page is brought to the front first, so that the button has to switch back to the one
    // with the editor.
    form->PageControl1->setCurrentWidget(form->TabTables);
    form->smEvent->setText("AB");
    form->smEvent->setCursorPosition(0, 1);
    repository->btnOK->click();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabEvents);
    EXPECT_EQ(form->smEvent->text(), "A\n" + snippet.Code + "\nB") << "the snippet goes in on lines of its own";
    EXPECT_EQ(QApplication::clipboard()->text(), "the user's own clipboard");
    const TScriptKeys global{"Server", "Global", "Global Code", "C#", "AllPages", "", ""};
    // Global code belongs to no table, so the last two keys are empty. It is stored without the
    // white space around it, hence trimmed.
    EXPECT_EQ(global.StoredCode(), snippet.GlobalCode.trimmed());
    // The same snippet is added a second time. Its global code is already there, so the stored
    // text must not grow.
    repository->DialogButtonsClickOk();
    EXPECT_EQ(global.StoredCode(), snippet.GlobalCode.trimmed()) << "appended once";

    // With "Global Code" open, typed edits and the appended code both survive
    // and the editor shows the result.
    selectScript({ServerEvents, "Global", "All Pages", "Global Code"});
    form->smEvent->setCursorPosition(0, 0);
    typeInEditor("// typed");
    QTest::keyClick(form->smEvent, Qt::Key_Return);
    ASSERT_TRUE(repository->SelectSnippet("Refuse deleting locked rows"));   // blank global code
    form->AddGlobalCode("  \r\n ");
    EXPECT_TRUE(form->Timer3->isActive()) << "a blank global code changes nothing";
    // The typed line is still pending here. It has to be written first and the new code added
    // behind it; the other way round, the later save would overwrite the addition with the
    // editor's older text.
    form->AddGlobalCode("int Answer() { return 42; }");
    EXPECT_TRUE(global.StoredCode().startsWith("// typed"));
    // The added code is set off from the existing code by one empty line, written as two "\r\n".
    EXPECT_TRUE(global.StoredCode().endsWith("\r\n\r\nint Answer() { return 42; }"));
    EXPECT_EQ(form->smEvent->text(), global.StoredCode());
    EXPECT_FALSE(form->Timer3->isActive());
}

}

namespace {

TEST_F(CodePageEditingTest, AddToEditorPutsTheSnippetOnLinesOfItsOwnWhereverTheCursorIs)
{
    selectObject("orders");
    selectScript(rowInserting);
    // Gives the text, the cursor as line and index, and the text afterwards. For "AB" at index 1
    // the line breaks after "A", the snippet takes the next line and "B" follows on a third. A
    // break is added only on a side that has text, so the empty editor ends up with the snippet
    // alone.
    const struct
    {
        const char* text;
        int line;
        int index;
        const char* result;
    } cases[] = {
        {"AB", 0, 1, "A\nX();\nB"},     // inside a line: the line is split around it
        {"AB", 0, 2, "AB\nX();"},        // at the end of a line: on the next one
        {"AB", 0, 0, "X();\nAB"},        // at the start of a line: above it
        {"A\n", 1, 0, "A\nX();"},       // on an empty line: just there
        {"", 0, 0, "X();"},
        {"\tA", 0, 1, "\tX();\nA"},     // after the indentation: keeps it
    };
    for (const auto& c : cases) {
        form->smEvent->setText(c.text);
        form->smEvent->setCursorPosition(c.line, c.index);
        // The empty second argument leaves global code out of it, so only the placing in the
        // editor is tested.
        form->AddSnippet("X();", QString());
        EXPECT_EQ(form->smEvent->text(), c.result) << c.text << " at " << c.line << ':' << c.index;
    }
}

TEST_F(CodePageEditingTest, ClientSnippetsAddTheirGlobalCodeToTheClientGlobalCode)
{
    selectObject("orders");
    selectScript({ClientScripts, TableSpecific, "List Page", "Client Script"});
    form->EditorCommands->dxBarBtnCodeRepository->trigger();
    TfrmCodeRepository* repository = form->frmCodeRepository;
    ASSERT_TRUE(repository->SelectSnippet("Confirm leaving a changed form"));
    repository->btnOK->click();
    // The language side of the selected script decides where the global code goes: for a client
    // script it is the JavaScript entry under "HeaderFooter", not the C# one for all pages.
    const QString global = TScriptKeys{"Client", "Global", "Global Code", "JavaScript", "HeaderFooter", "", ""}.StoredCode();
    EXPECT_TRUE(global.startsWith("// Marks a form as changed")) << global.toStdString();
    selectScript({ClientScripts, "Global", "Pages with header/footer", "Global Code"});
    // Opening that node shows the same text, so the keys used above and the tree's caption "Pages
    // with header/footer" lead to the same stored script.
    EXPECT_EQ(form->smEvent->text(), global);
}

}
