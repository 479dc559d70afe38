// The multi-language property editor over a real SQLite project with two of
// the install folder's languages: the rows and texts of each kind, the save
// question, Reset, Import and Export, and the way in when multi-language is off.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDLanguage.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Grid.h"
#include "settings/frmCaptions.h"
#include "support/GridClicks.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"
#include "support/TestFolders.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Drives the multi-language property editor through its real widgets and checks both what its grid
// shows and what ends up in the project's phrases. The fixture builds a project with the tables
// people and orders and with English and German selected, so language column 1 is English and
// column 2 is German. Tests set captions and phrases in the model, open the editor on a kind
// number, and compare the grid as lines of text. Dialogs are modal, so their answers must be
// queued before the action that raises them. The globals MainForm, ModelProject and ProjectName
// are shared state that setup fills and teardown clears.
const QString En = "en-US";
const QString De = "de-DE";

// Owns the database, the main window and the editor for one test, and holds the helpers that turn
// grid rows into text and user actions into mouse and key events.
class CaptionEditorTest : public ::testing::Test
{
protected:
    // The order matters: the global MainForm and AppFolder are set before the project is made, and
    // the window is shown and the database connected before BrowseData and LoadTable run. The
    // languages are chosen last among the project settings, from files named relative to nothing
    // but their file name.
    void SetUp() override
    {
        scratch = ScratchDatabase::create(ScratchDatabase::SQLite);
        if (!scratch)
            VEXLON_MISSING("the SQLite data source is not configured");
        ASSERT_EQ(scratch->exec({"CREATE TABLE people (id INTEGER PRIMARY KEY, name varchar(40), status varchar(1))",
                                 "CREATE TABLE orders (id INTEGER PRIMARY KEY, note varchar(40))"}),
                  "");
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        AppFolder = install.path();
        ModelRoot->NewProject("captions");
        ProjectName = "captions";
        ModelProject = ModelRoot->Get_Project();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        scratch->connect(ModelRoot);
        form->BrowseData();
        ModelProject->Set_MultiLanguage(true);
        ModelProject->Set_LanguageFiles("english.xml,german.xml");
        for (const char* name : {"people", "orders"})
            ModelRoot->LoadTable(name);
        // Menu items count from 1, so deleting item 1 until the count is zero empties the menu
        // whatever it held. The menu rows a test sees are then just the ones it adds itself.
        while (ModelProject->Get_MenuItemCount() > 0)
            ModelProject->DeleteMenuItem(ModelProject->Get_MenuItem(1)->Get_Id());
    }
    // The editor was constructed with the main form, so it is destroyed first. The global pointer
    // is cleared before the form itself goes, so that it does not point at a window being
    // destroyed.
    void TearDown() override
    {
        editor.reset();
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
    }

    // Looks the table up through the global project on each call, so the result follows
    // ModelProject when a test replaces it.
    static _KWDTablePtr table(const QString& name)
    {
        return ModelProject->Get_Database()->Get_Table(QVariant(name));
    }
    static _KWDFieldPtr field(const QString& tableName, const QString& name)
    {
        return table(tableName)->Get_Fields()->Get_Item(QVariant(name));
    }
    // Reads the phrases of whatever project is current. The export test relies on this: the same
    // call sees the old project first and the fresh one after ModelProject is reassigned.
    static _KWDLanguagePtr phrases() { return ModelProject->Get_Language(); }

    // The editor as ShowPropertyEditor makes it, on one kind.
    TfrmCaptions& open(int kind)
    {
        // Assigning here destroys an editor left from an earlier call, but only after the new one
        // has been constructed. A test that needs the old one gone sooner resets it itself.
        editor = std::make_unique<TfrmCaptions>(form.get());
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editor->SelectKind(kind);
        return *editor;
    }
    // Every row: indented by depth, its name, then each language's text.
    QStringList rows() const
    {
        QStringList lines;
        for (const GridRow* row : editor->CaptionGrid->allRows()) {
            // Two spaces stand for each level: a table is at level 0, its field at level 1 and a
            // user value of that field at level 2, which gives "    A | Active | Active".
            QString line = QString(row->level() * 2, ' ') + row->cell("0");
            // Heading rows have no language cells, so they yield the bare name, as "orders" does
            // among the field captions. Other rows get one part per selected language, and an
            // empty text still leaves its separator, as in "orders |  | ".
            if (editor->CellsOf(row))
                for (int j = 1; j <= editor->SL2.size(); ++j)
                    line += " | " + row->cell(QString::number(j));
            lines << line;
        }
        return lines;
    }
    // Returns the first row with that name, or null if there is none. Names can repeat under
    // different tables: "id" occurs in both, so this helper suits only names that are unique in
    // the kind shown.
    GridRow* row(const QString& name) const
    {
        for (GridRow* r : editor->CaptionGrid->allRows())
            if (r->cell("0") == name)
                return r;
        return nullptr;
    }
    // Types into a language cell as the user does.
    void type(GridRow* r, int language, const QString& text)
    {
        const QString column = QString::number(language);
        ASSERT_TRUE(ClickGridCell(editor->CaptionGrid, r, column));
        // The click may already have opened the cell's editor; it is opened explicitly only when
        // it has not.
        if (!editor->CaptionGrid->isEditing())
            ASSERT_TRUE(editor->CaptionGrid->openEditor(r, column));
        auto* line = qobject_cast<QLineEdit*>(editor->CaptionGrid->openEditorWidget());
        ASSERT_NE(line, nullptr);
        // Selecting the old text makes the typed keys replace it rather than add to it. Closing
        // the editor afterwards ends the edit before the test goes on.
        line->selectAll();
        QTest::keyClicks(line, text);
        editor->CaptionGrid->closeOpenEditor();
    }
    // Takes the position among the top-level nodes of the tree, not the kind number: 0 is Table
    // Captions, which is kind 1, and 2 is Field Captions, which is kind 2. The click goes to the
    // viewport because that is the widget in which a Qt item view receives mouse events.
    void clickKind(int kindIndexInTree)
    {
        QTreeWidgetItem* node = editor->tvProperty->topLevelItem(kindIndexInTree);
        QTest::mouseClick(editor->tvProperty->viewport(), Qt::LeftButton, {},
                          editor->tvProperty->visualItemRect(node).center());
    }

    // Members are destroyed in reverse order, so the install folder and the database, declared
    // first, outlive the form and the editor that work with them.
    TempInstallFolder install;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TfrmCaptions> editor;
};

} // namespace

TEST_F(CaptionEditorTest, WithMultiLanguageOffTheEditorStaysClosedAndTheOptionIsShown)
{
    ModelProject->Set_MultiLanguage(false);
    QStringList texts;
    ModalAnswerer answerer;
    // The answer is queued before the trigger, since the box blocks the call that opens it. The
    // text of the box is collected in texts for the check below.
    answerer.answerBox("OK", texts);
    form->barButton("dxBarBtnCaptionEditor")->trigger();
    EXPECT_EQ(texts, QStringList{"Multi-Language is not enabled. It must be enabled if you want to use "
                                 "Multi-Language Property Editor to set the properties."});
    // After the message the user is taken to the option itself: the settings page, its inner tabs,
    // and the keyboard focus on the multi-language check box.
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings);
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabASP);
    EXPECT_EQ(form->pcOptions->currentWidget(), form->TabASPGeneralOptions);
    EXPECT_EQ(form->focusWidget(), form->chkMultiLang);
}

TEST_F(CaptionEditorTest, TheButtonsOfTheGridsAndPanelsOpenTheEditorOnTheirKind)
{
    // Each entry pairs one way of opening the editor with the kind it must land on, as seen in the
    // window title. The numbers passed are kinds, so 17 has to give the second display field.
    const struct
    {
        std::function<void()> press;
        QString caption;
    } cases[] = {
        {[&] { form->barButton("dxBarBtnCaptionEditor")->trigger(); }, "Table Captions"},
        {[&] { form->TableGridHandlers.EditTableCaption(); }, "Table Captions"},
        {[&] { form->FieldGridHandlers.ShowPropertyEditor(3); }, "Field Edit Tag Title"},
        {[&] { form->FieldPanelHandlers.ShowPropertyEditor(17); }, "Field Display Field #2"},
        {[&] { form->MultiPageHandlers.ShowPropertyEditor(15); }, "Table Page Names"},
        {[&] { form->ShowMenuTextEditor(); }, "Menu Text"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a command that opens nothing leaves it empty and fails
        // the check, instead of passing with the title of the case before.
        QString title;
        ModalAnswerer answerer;
        // The title is read while the editor is open, and closing it there lets the pressed
        // command return.
        answerer.answer([&](QWidget* dialog) {
            title = dialog->windowTitle();
            dialog->close();
        });
        c.press();
        EXPECT_EQ(title, "Multi-Language Property Editor (" + c.caption + ")");
    }
}

TEST_F(CaptionEditorTest, EachKindListsItsRowsWithThePhrasesOrTheProjectsOwnTexts)
{
    table("people")->Set_TableCaption("People");
    phrases()->SetTablePhrase(De, "people", "TblCaption", "Leute");
    field("people", "name")->Set_FieldCaption("Name");
    field("orders", "note")->Set_FieldCaption("Note");
    phrases()->SetFieldPhrase(En, "people", "name", "FldCaption", "Full name");
    // Mixes the forms a value list may take: quoted pairs, a doubled bar and a bare value. The
    // doubled bar yields no row and takes no number, so "I" is still value 2 and receives the
    // phrase FldTagCaption2. The bare X serves as its own text.
    field("people", "status")->Set_UserValues("\"A\",\"Active\"||\"I\",\"Inactive\"|X");
    phrases()->SetFieldPhrase(De, "people", "status", "FldTagCaption2", "Inaktiv");
    // The highest page number in people is 2, so that table lists Page 1 and Page 2. No field of
    // orders is given a page here, and orders does not appear for this kind.
    field("people", "status")->Set_FieldPageNo(2);
    field("people", "id")->Set_FieldPageNo(1);
    field("people", "name")->Set_FieldPageNo(1);
    phrases()->SetTablePhrase(En, "people", "TblPageCaption2", "Details");
    ModelRoot->SetSetting("BodyTitle", "My Site");
    phrases()->SetProjectPhrase(De, "BodyTitle", "Meine Seite");
    ModelProject->AddMenuItem(11, "Home", -1, false, "", "", 0, "", "", false, 0, true, 100, "");
    // This item is hidden, and item 14 sits beneath it although it is visible itself. Neither may
    // be listed, which leaves Home and its child Sub.
    ModelProject->AddMenuItem(12, "Hidden", -1, false, "", "", 0, "", "", false, 0, false, 200, "");
    ModelProject->AddMenuItem(13, "Sub", 11, false, "", "", 0, "", "", false, 1, true, 100, "");
    ModelProject->AddMenuItem(14, "Under hidden", 12, false, "", "", 0, "", "", false, 1, true, 100, "");
    // A menu phrase is keyed by the item's id written as text, here that of Sub, and not by the
    // menu text.
    phrases()->SetMenuPhrase(De, "13", "MenuText", "Unter");

    // A cell shows the phrase for its language if there is one and otherwise the project's own
    // text. For the field name this gives "Full name" in English from the phrase and "Name" in
    // German from the field caption. Where neither exists, as for the table orders, both cells are
    // empty.
    const struct
    {
        int kind;
        QStringList rows;
    } cases[] = {
        {1, {"orders |  | ", "people | People | Leute"}},
        {2,
         {"orders", "  id |  | ", "  note | Note | Note", "people", "  id |  | ", "  name | Full name | Name",
          "  status |  | "}},
        {6, {"orders", "people", "  status", "    A | Active | Active", "    I | Inactive | Inaktiv", "    X | X | X"}},
        {15, {"people", "  Page 1 | Page 1 | Page 1", "  Page 2 | Details | Page 2"}},
        {7, {"Site Title | My Site | Meine Seite"}},
        {9, {"Home | Home | Home", "  Sub | Sub | Unter"}},
    };
    NoDialogExpected silent;
    open(1);
    EXPECT_EQ(editor->CaptionGrid->column("1").caption, "English");
    EXPECT_EQ(editor->CaptionGrid->column("2").caption, "Deutsch (Deutschland)");
    // Kinds with phrases of their own stand out in the tree.
    QStringList bold;
    for (int i = 0; i < editor->tvProperty->topLevelItemCount(); ++i)
        if (editor->tvProperty->topLevelItem(i)->font(0).bold())
            bold << editor->tvProperty->topLevelItem(i)->text(0);
    // The names come in the order of the tree, not in the order in which the phrases were set.
    EXPECT_EQ(bold, (QStringList{"Table Captions", "Table Page Names", "Field Captions", "Field User Values",
                                 "Menu Text", "Site Title"}));
    for (const auto& c : cases) {
        editor->SelectKind(c.kind);
        EXPECT_EQ(rows(), c.rows) << "kind " << c.kind;
    }
    // The heading of the name column changes with the kind. This check depends on the menu being
    // the last case of the loop.
    EXPECT_EQ(editor->CaptionGrid->column("0").caption, "Menu");
}

TEST_F(CaptionEditorTest, WithoutSelectedLanguagesOnlyTheNameColumnShows)
{
    ModelProject->Set_LanguageFiles("");
    NoDialogExpected silent;
    open(1);
    // With no language file selected there is no text column at all, so each row is reduced to its
    // table name.
    EXPECT_EQ(editor->CaptionGrid->columnIds(), QStringList{"0"});
    EXPECT_EQ(rows(), (QStringList{"orders", "people"}));
}

TEST_F(CaptionEditorTest, AnEditAsksOnceWhenLeavingTheKindAndNoDropsIt)
{
    table("people")->Set_TableCaption("People");
    open(1);
    {
        NoDialogExpected silent;
        // Moving between kinds without an edit must not raise the save question. NoDialogExpected
        // covers both moves, away and back.
        clickKind(2);   // Field Captions, nothing edited
        clickKind(0);
    }
    ASSERT_EQ(editor->windowTitle(), "Multi-Language Property Editor (Table Captions)");
    // Before the edit the German cell showed the fallback "People", since no phrase exists yet.
    type(row("people"), 2, "Leute");
    QStringList texts;
    {
        ModalAnswerer answerer;
        answerer.answerBox("No", texts);
        // The question comes up while the click is being handled, and it names the kind being left
        // rather than the one clicked.
        clickKind(2);
    }
    EXPECT_EQ(texts, QStringList{"Save the changes for Table Captions?"});
    EXPECT_EQ(phrases()->GetTablePhrase(De, "people", "TblCaption"), "");
    EXPECT_FALSE(phrases()->IsTablePhraseCustomized("TblCaption"));

    clickKind(0);
    EXPECT_EQ(rows().last(), "people | People | People") << "the dropped edit is gone";
    type(row("people"), 2, "Leute");
    {
        ModalAnswerer answerer;
        answerer.answerBox("Yes", texts);
        // Closing the window asks the same question as changing the kind does, and Yes stores the
        // texts before the editor goes.
        editor->close();
    }
    // Every cell is written, the fallbacks as well.
    EXPECT_EQ(phrases()->GetTablePhrase(De, "people", "TblCaption"), "Leute");
    EXPECT_EQ(phrases()->GetTablePhrase(En, "people", "TblCaption"), "People");
}

TEST_F(CaptionEditorTest, TextsTypedBackAsTheyWereOrAlreadySavedAskNothingOnLeaving)
{
    table("people")->Set_TableCaption("People");
    open(1);
    type(row("people"), 2, "Leute");
    // "People" is the fallback the cell showed at first, so after two edits its text equals the
    // loaded one. The question therefore depends on the texts differing, not on a cell having been
    // touched.
    type(row("people"), 2, "People");
    {
        NoDialogExpected silent;
        clickKind(2);
    }
    clickKind(0);
    // Export saves the kind first and stays on it.
    type(row("people"), 1, "Persons");
    QTemporaryDir folder;
    QStringList texts;
    {
        // The answers are queued in the order the dialogs appear: the save question first, then
        // the choice of the file.
        ModalAnswerer answerer;
        answerer.answerBox("Yes", texts);
        answerer.chooseFile(folder.path() + "/phrases.xml");
        editor->btnExport->trigger();
    }
    EXPECT_EQ(texts, QStringList{"Save the changes for Table Captions?"});
    EXPECT_EQ(phrases()->GetTablePhrase(En, "people", "TblCaption"), "Persons");
    {
        NoDialogExpected silent;
        clickKind(2);
    }
}

// Numbers 1 and 3 have phrases while 2 has none, so a Reset that stopped at the first missing
// number would leave the third behind. For the pages, number 3 also lies beyond the highest page
// in use, which is 2, so counting the present pages would miss it too.
TEST_F(CaptionEditorTest, ResetRemovesEveryNumberedPhraseEvenAfterAGap)
{
    field("people", "status")->Set_UserValues("A,Active|I,Inactive|X,Gone");
    phrases()->SetFieldPhrase(En, "people", "status", "FldTagCaption1", "On");
    phrases()->SetFieldPhrase(De, "people", "status", "FldTagCaption3", "Weg");
    field("people", "status")->Set_FieldPageNo(2);
    phrases()->SetTablePhrase(En, "people", "TblPageCaption1", "Main");
    phrases()->SetTablePhrase(En, "people", "TblPageCaption3", "Left over");
    phrases()->SetTablePhrase(En, "people", "TblCaption", "Persons");

    const struct
    {
        int kind;
        // Called before and after Reset, so the case first proves that there is something to
        // remove.
        std::function<bool()> customized;
    } cases[] = {
        {6, [] {
             return phrases()->IsFieldPhraseCustomized("FldTagCaption1")
                 || phrases()->IsFieldPhraseCustomized("FldTagCaption3");
         }},
        {15, [] {
             return phrases()->IsTablePhraseCustomized("TblPageCaption1")
                 || phrases()->IsTablePhraseCustomized("TblPageCaption3");
         }},
    };
    open(6);
    for (const auto& c : cases) {
        editor->SelectKind(c.kind);
        ASSERT_TRUE(c.customized()) << c.kind;
        QStringList texts;
        {
            ModalAnswerer answerer;
            answerer.answerBox("OK", texts);
            editor->btnReset->trigger();
        }
        // Reset asks once, and OK confirms it.
        EXPECT_EQ(texts.size(), 1);
        EXPECT_FALSE(c.customized()) << "kind " << c.kind;
        EXPECT_TRUE(editor->btnReset->isEnabled());
    }
    // The table caption belongs to the same table as the page names but to another kind, so
    // resetting the pages must not touch it.
    EXPECT_EQ(phrases()->GetTablePhrase(En, "people", "TblCaption"), "Persons") << "other kinds keep theirs";
}

TEST_F(CaptionEditorTest, ExportedPhrasesComeBackInAFreshProject)
{
    phrases()->SetTablePhrase(De, "people", "TblCaption", "Leute");
    phrases()->SetFieldPhrase(En, "people", "name", "FldCaption", "Full name");
    // Setup emptied the menu, so no item 13 exists here. The phrase is stored and exported by its
    // key alone.
    phrases()->SetMenuPhrase(De, "13", "MenuText", "Unter");
    QTemporaryDir folder;
    open(1);
    {
        ModalAnswerer answerer;
        // The name is given without an extension, and the export must add ".xml" to it.
        answerer.chooseFile(folder.path() + "/phrases");
        editor->btnExport->trigger();
    }
    const QString exported = folder.path() + "/phrases.xml";
    ASSERT_TRUE(QFile::exists(exported));
    // The editor was opened on the old project, so it is removed before that project is replaced.
    editor.reset();

    ModelRoot->NewProject("fresh");
    // NewProject makes another project, and the global has to be fetched again or phrases() would
    // keep reading the old one.
    ModelProject = ModelRoot->Get_Project();
    ModelProject->Set_MultiLanguage(true);
    ModelProject->Set_LanguageFiles("english.xml,german.xml");
    // Shows that the fresh project starts without the phrase, so a match at the end can only come
    // from the import.
    ASSERT_EQ(phrases()->GetTablePhrase(De, "people", "TblCaption"), "");
    open(1);
    {
        ModalAnswerer answerer;
        answerer.chooseFile(exported);
        editor->btnImport->trigger();
    }
    EXPECT_EQ(phrases()->GetTablePhrase(De, "people", "TblCaption"), "Leute");
    EXPECT_EQ(phrases()->GetFieldPhrase(En, "people", "name", "FldCaption"), "Full name");
    EXPECT_EQ(phrases()->GetMenuPhrase(De, "13", "MenuText"), "Unter");
}

TEST_F(CaptionEditorTest, ImportRefusesAFileWithADocumentTypeAndSaysWhy)
{
    QTemporaryDir folder;
    const QString withDtd = folder.path() + "/dtd.xml";
    QFile file(withDtd);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file declares an entity and uses it as the caption of people. If it were loaded and
    // expanded, the table would get the phrase "aaaa"; the last check shows that nothing was
    // stored.
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE VexlonCaptions [<!ENTITY a \"aaaa\">]>\n"
               "<VexlonCaptions><Phrase scope=\"Table\" language=\"en-US\" owner=\"people\" "
               "property=\"TblCaption\">&a;</Phrase></VexlonCaptions>");
    // Closing writes out the buffered text, so the import reads the complete file.
    file.close();
    open(1);
    QStringList texts;
    {
        ModalAnswerer answerer;
        answerer.chooseFile(withDtd);
        answerer.answerBox("OK", texts);
        editor->btnImport->trigger();
    }
    EXPECT_EQ(texts, QStringList{"Failed to load " + withDtd
                                 + "\nThe file has a document type declaration, which captions files never have."});
    EXPECT_FALSE(phrases()->IsTablePhraseCustomized("TblCaption"));
}

TEST_F(CaptionEditorTest, FindWalksEveryRowForwardsAndBackCollapsedOrNot)
{
    NoDialogExpected silent;
    open(2);
    // The search has to reach rows inside collapsed tables, so all of them are folded before it
    // starts.
    editor->btnCollapseAll->trigger();
    EXPECT_FALSE(editor->CaptionGrid->view()->isExpanded(GridCellIndex(editor->CaptionGrid, row("people"), "0")));
    EXPECT_FALSE(editor->btnNext->isEnabled());

    // Typed in capitals while the fields are called "id", so the search ignores case. Typing alone
    // already moves the focus to the first match.
    QTest::keyClicks(editor->edFind, "ID");
    EXPECT_EQ(CaptionFindText, "ID");
    ASSERT_TRUE(editor->btnNext->isEnabled() && editor->btnPrevious->isEnabled());
    GridRow* first = editor->CaptionGrid->focusedRow();
    ASSERT_NE(first, nullptr);
    // Both tables have an "id", so the parent's name is put in front to tell the two rows apart.
    EXPECT_EQ(first->parentRow()->cell("0") + "." + first->cell("0"), "orders.id");

    // Starting on orders.id, Next reaches people.id, a second Next finds nothing more and stays
    // there, and Previous returns to orders.id. The search does not wrap round.
    const struct
    {
        QAction* button;
        QString expected;
    } steps[] = {
        {editor->btnNext, "people.id"},
        {editor->btnNext, "people.id"},   // no further match: the focus stays
        {editor->btnPrevious, "orders.id"},
    };
    for (const auto& step : steps) {
        step.button->trigger();
        const GridRow* focused = editor->CaptionGrid->focusedRow();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->parentRow()->cell("0") + "." + focused->cell("0"), step.expected);
    }

    // Emptying the search box also clears the focused row and disables the buttons again.
    editor->edFind->selectAll();
    QTest::keyClick(editor->edFind, Qt::Key_Backspace);
    EXPECT_EQ(CaptionFindText, "");
    EXPECT_EQ(editor->CaptionGrid->focusedRow(), nullptr);
    EXPECT_FALSE(editor->btnNext->isEnabled());
}

TEST_F(CaptionEditorTest, DisplayFieldRowsOfferTheLookupTablesFields)
{
    field("people", "status")->Set_LookupTable("orders");
    NoDialogExpected silent;
    open(16);
    ASSERT_TRUE(ClickGridCell(editor->CaptionGrid, row("status"), "1"));
    // The list holds an empty choice followed by the fields of orders, and it is the same for both
    // languages.
    EXPECT_EQ(editor->CaptionGrid->column("1").items, (QStringList{"", "id", "note"}));
    EXPECT_EQ(editor->CaptionGrid->column("2").items, (QStringList{"", "id", "note"}));
    editor->CaptionGrid->closeOpenEditor();
    // The list belongs to the column but is filled for the row clicked, so moving to a field
    // without a lookup table must empty it again.
    ASSERT_TRUE(ClickGridCell(editor->CaptionGrid, row("name"), "1"));
    EXPECT_TRUE(editor->CaptionGrid->column("1").items.isEmpty()) << "a field without lookup offers nothing";
}
