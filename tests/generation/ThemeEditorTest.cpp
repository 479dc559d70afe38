// The theme editor on the real main window: colour texts, choosing a theme,
// the project's theme on each show of the HTML page, import, export and the
// colour picker's place.
#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/ColorText.h"
#include "generation/ThemeValueCheck.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/ColorPicker.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestFolders.h"
#include "xmlbinding/theme/XMLThemeType.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---------------------------------------------------------------- colour texts

TEST(ColorText, ReadsAndWritesWebColours)
{
    // A three-digit colour is widened by doubling each digit, so a, b, c become AA, BB, CC. The
    // text written back is in capitals whatever case was read.
    EXPECT_EQ(ColorToHtml(HtmlToColor("#abc")), "#AABBCC");
    EXPECT_EQ(ColorToHtml(HtmlToColor("#a1b2c3")), "#A1B2C3");
    // Whatever stands first is not looked at.
    EXPECT_EQ(ColorToHtml(HtmlToColor("x0080ff")), "#0080FF");
    // Each channel takes two digits with a leading zero: 1, 2, 255 give 01, 02, FF. An invalid
    // QColor, as in the next check, is written as the empty text, which is how a row without a
    // colour is stored.
    EXPECT_EQ(ColorToHtml(QColor(1, 2, 255)), "#0102FF");
    EXPECT_EQ(ColorToHtml(QColor()), "");
    // Only three or six digits after the first character count, so lengths of 2, 5 and 7 fail. A
    // colour name fails too: "red" without its first character leaves just "ed".
    for (const char* text : {"#GGGGGG", "", "#12345", "#1234567", "red", "#ab"})
        EXPECT_FALSE(HtmlToColor(text).isValid()) << text;
}

TEST(ColorText, TryReadsTheSixDigitFormOnlyAndKeepsTheColourOnFailure)
{
    // The output argument starts with a known colour, so that a failed call which overwrote it
    // would show up in the comparison below.
    QColor color(10, 20, 30);
    EXPECT_FALSE(TryHtmlToColor("#abc", color));
    EXPECT_FALSE(TryHtmlToColor("#12345Z", color));
    EXPECT_EQ(color, QColor(10, 20, 30));
    // Mixed case is accepted: 0a, 0B and 0c are 10, 11 and 12.
    EXPECT_TRUE(TryHtmlToColor("#0a0B0c", color));
    EXPECT_EQ(color, QColor(10, 11, 12));
}

TEST(ColorText, ColourTextsThatMayEnterAStylesheet)
{
    // Besides hex colours, the two keywords and the four functional notations pass, including a
    // fraction without a leading zero and a hue with its unit.
    for (const char* text : {"#abc", "#A1B2C3", "inherit", "transparent", "rgb(1, 2, 3)", "rgba(0,0,0,.5)",
                             "hsl(120deg, 50%, 40%)", "hsla(120, 50%, 40%, 0.3)"})
        EXPECT_TRUE(IsColorText(text)) << text;
    // The check must cover the text from end to end. "red;} body{" would close the declaration and
    // open a rule of its own, and "rgb(1,2,3);x" carries on after a valid colour. The others have
    // a wrong digit count, too few or non-numeric components, or a form that is no colour.
    for (const char* text : {"red;} body{", "#abcd", "rgb(1,2)", "rgb(a,b,c)", "url(x)", "red blue", "#GGG",
                             "rgb(1,2,3);x"})
        EXPECT_FALSE(IsColorText(text)) << text;
}

// ---------------------------------------------------------------- on the main window

// Records where the theme editor asked the picker to open and answers with
// a fixed text.
class PickerDouble : public ColorPicker
{
public:
    // The counter belongs to the test and is passed as a pointer, because the form takes over the
    // picker and a later picker replaces it. The count goes on across such replacements, so the
    // int must outlive each double.
    explicit PickerDouble(QString Answer, int* Calls) : FAnswer(std::move(Answer)), FCalls(Calls) {}
    QString Execute(const QString& HtmlColor) override
    {
        ++*FCalls;
        StartColour = HtmlColor;
        return FAnswer;
    }
    // A fixed width gives the placement test a number to calculate with: the picker's left edge is
    // expected 207 pixels, plus a margin, from the grid's right edge.
    int Width() const override { return 207; }
    QString StartColour;

private:
    QString FAnswer;
    int* FCalls;
};

class ThemeEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings and the theme file are put in place before the main window is constructed,
        // so that the window and the new project find them from the start.
        SettingsStore store;
        store.eraseSection("Settings");
        store.writeString("Settings\\General", "GitPath", FInstall.path());
        store.writeString("Settings\\General", "UpdateTemplateOnStart", "False");
        store.sync();
        // The four values cover different paths: a colour that the base values replace, a
        // three-digit colour, a keyword in a colour row and a plain number. The theme is chosen by
        // its name attribute, "Fixture", not by its file name.
        FInstall.writeFile("themes/fixture.xml", R"(<?xml version="1.0"?>
<theme name="Fixture">
  <style id="ThemeBrandPrimary" value="#000001"/>
  <style id="ThemeBodyBgColor" value="#abc"/>
  <style id="ThemeTextColor" value="inherit"/>
  <style id="ThemeBorderRadius" value="7"/>
</theme>)");
        form = std::make_unique<TMainForm>();
        form->FileNewItem->trigger();
        // The tests read and write ModelProject and ModelRoot without checks of their own, so
        // SetUp fails here if no project was opened.
        ASSERT_FALSE(ProjectName.isEmpty());
    }
    void TearDown() override
    {
        // A test may end with no project open, so the project is cleared only if there is one. The
        // form goes before the global ModelProject. The default locale is process-wide and some
        // tests make it German, hence the reset.
        if (!ProjectName.isEmpty())
            form->ClearProj(true);
        form.reset();
        ModelProject.reset();
        QLocale::setDefault(QLocale::c());
    }

    VerticalGridRow* row(const char* Name) const { return form->vgTheme->row(QString::fromLatin1(Name)); }
    QString text(const char* Name) const { return form->GetThemeRowText(row(Name)); }

    // Chooses a theme without the mouse. setCurrentIndex from code does not emit
    // QComboBox::activated, so the change handler is called by hand. An unknown name gives index
    // -1 and the assertion returns before the handler runs, though only from this helper and not
    // from the calling test.
    void select(const QString& Theme)
    {
        form->cbTheme->setCurrentIndex(form->cbTheme->findText(Theme));
        ASSERT_GE(form->cbTheme->currentIndex(), 0) << Theme.toStdString();
        form->cbThemeChange();
    }

    // Opening with WriteOnly truncates, so the same name can be used again with other contents.
    // The QFile closes and flushes when it goes out of scope, before the caller uses the returned
    // path.
    QString writeFile(const QString& Name, const QByteArray& Contents)
    {
        const QString path = FFiles.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Contents);
        return path;
    }

    // Going to another page first makes sure that the second call is a real page change. Setting
    // the page that is already current would emit no signal, and nothing would be reloaded.
    void showHtmlPage()
    {
        form->PageControl2->setCurrentWidget(form->TabDatabase);
        form->PageControl2->setCurrentWidget(form->TabHTML);
    }

    // Imports a file through the button, answering the file dialog and
    // collecting the texts of the message boxes that follow.
    QStringList import(const QString& Path, int Boxes = 0)
    {
        // The answers are queued before the click, because the click runs the modal dialogs and
        // returns only when they are closed. They are used in order: first the file dialog, then
        // the message boxes.
        ModalAnswerer answerer;
        QStringList texts;
        answerer.chooseFile(Path);
        for (int i = 0; i < Boxes; ++i)
            answerer.answerBox("OK", texts);
        form->btnImportTheme->click();
        // One answer for the file dialog plus one for each expected box. A box that stays away
        // leaves the count short and fails the test.
        EXPECT_EQ(answerer.answered(), 1 + Boxes);
        return texts;
    }

    TempInstallFolder FInstall;
    QTemporaryDir FFiles;
    std::unique_ptr<TMainForm> form;
};

// A text put into a colour row, the editor the row should then have, and the text read back from
// it.
struct ColourRowCase
{
    const char* text;
    VgEditor editor;
    const char* written;
};

TEST_F(ThemeEditorTest, ColourRowsSwitchEditorsAndStayColourRows)
{
    // The cases run one after another on the same row, so their order matters: they switch from
    // colour to text and back twice, which shows that a keyword does not leave the row stuck with
    // the text editor. Spaces around a keyword are trimmed.
    const ColourRowCase cases[] = {
        {"#abc", VgEditor::Color, "#AABBCC"},
        {"#a1b2c3", VgEditor::Color, "#A1B2C3"},
        {"  inherit ", VgEditor::Text, "inherit"},
        {"#123456", VgEditor::Color, "#123456"},
        {"rgba(0,0,0,0.5)", VgEditor::Text, "rgba(0,0,0,0.5)"},
        {"", VgEditor::Color, ""},
        // Word characters that are no hex digits: the colour editor with no colour.
        {"#GGGGGG", VgEditor::Color, ""},
    };
    VerticalGridRow* colour = row("ThemeBodyBgColor");
    for (const ColourRowCase& c : cases) {
        form->SetThemeRowText(colour, c.text);
        EXPECT_EQ(colour->editor(), c.editor) << c.text;
        EXPECT_EQ(colour->tag(), ThemePage::ColorRowTag) << c.text;
        EXPECT_EQ(form->GetThemeRowText(colour), c.written) << c.text;
    }
    // The last case leaves the row without a value, not with an invalid colour stored as one.
    EXPECT_TRUE(colour->isNull());
}

TEST_F(ThemeEditorTest, RowTextsAreTheValueTextsOfTheThemeFiles)
{
    // German writes 1.5 as "1,5". Theme files use the point, so reading and writing a row must not
    // depend on the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    form->SetThemeRowText(row("ThemeLineHeight"), "1.5");
    form->SetThemeRowText(row("ThemeUseShadows"), "1");
    form->SetThemeRowText(row("ThemeGridStriped"), "0");
    form->SetThemeRowText(row("ThemeBorderRadius"), "4");
    form->SetThemeRowText(row("ThemeSkinClass"), "skin-red");
    EXPECT_EQ(text("ThemeLineHeight"), "1.5");
    EXPECT_EQ(text("ThemeUseShadows"), "1");
    EXPECT_EQ(text("ThemeGridStriped"), "0");
    EXPECT_EQ(text("ThemeBorderRadius"), "4");
    EXPECT_EQ(text("ThemeSkinClass"), "skin-red");
}

TEST_F(ThemeEditorTest, ChoosingAThemeEndsWithTheBaseValuesAndStoresItsName)
{
    // The fixture sets ThemeBrandPrimary to #000001, but the base value wins. Its other three
    // values survive, with #abc read back in the six-digit form.
    select("Fixture");
    EXPECT_EQ(ModelProject->Get_Theme(), "Fixture");
    EXPECT_EQ(text("ThemeBrandPrimary"), "#337AB7");   // bootstrap.xml, applied after the theme
    EXPECT_EQ(text("ThemeBodyBgColor"), "#AABBCC");
    EXPECT_EQ(text("ThemeTextColor"), "inherit");
    EXPECT_EQ(row("ThemeTextColor")->editor(), VgEditor::Text);
    EXPECT_EQ(text("ThemeBorderRadius"), "7");
}

// The user picks a theme from the open list, as with the mouse.
void chooseInList(QComboBox* Combo, const QString& Theme)
{
    // Goes through the real popup, so the combo box reports the choice as a user's, unlike
    // select().
    const int index = Combo->findText(Theme);
    ASSERT_GE(index, 0) << Theme.toStdString();
    Combo->showPopup();
    QAbstractItemView* list = Combo->view();
    // The popup may need some turns of the event loop to appear, so the helper waits up to two
    // seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 2000));
    const QModelIndex item = list->model()->index(index, 0);
    // An item outside the visible part has a rectangle outside the viewport, where a click would
    // not hit it, so it is scrolled into view first. Mouse events of an item view go to its
    // viewport.
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
}

TEST_F(ThemeEditorTest, ChoosingAnotherThemeAsksBeforeTheUsersChangesAreReplaced)
{
    select("Fixture");
    {
        NoDialogExpected silent;   // nothing changed yet: nothing to ask
        chooseInList(form->cbTheme, "Ocean");
        EXPECT_EQ(ModelProject->Get_Theme(), "Ocean");
        chooseInList(form->cbTheme, "Fixture");
        EXPECT_EQ(text("ThemeBorderRadius"), "7");
    }
    // editValue stands for an edit made by the user in the grid, and ThemeEdited must then report
    // it. 12 differs from the fixture's 7, so a lost or a kept change can be told apart.
    ASSERT_TRUE(form->vgTheme->editValue(row("ThemeBorderRadius"), 12));
    EXPECT_TRUE(form->ThemeEdited());

    // Cancel keeps the theme and the change.
    ModalAnswerer answers;
    QStringList texts;
    answers.answerBox("Cancel", texts);
    chooseInList(form->cbTheme, "Ocean");
    // Both names must be in the question: the theme that would be left and the one that was
    // picked. After Cancel the combo box has to go back to "Fixture", since the click had already
    // moved it.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains("\"Fixture\"")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("\"Ocean\"")) << texts[0].toStdString();
    EXPECT_EQ(form->cbTheme->currentText(), "Fixture");
    EXPECT_EQ(ModelProject->Get_Theme(), "Fixture");
    EXPECT_EQ(text("ThemeBorderRadius"), "12");

    // No lets the change go for the chosen theme, which then asks nothing more.
    answers.answerBox("No", texts);
    chooseInList(form->cbTheme, "Ocean");
    // The list collects the texts of both questions, so 2 means that exactly one more box
    // appeared.
    EXPECT_EQ(texts.size(), 2);
    EXPECT_EQ(form->cbTheme->currentText(), "Ocean");
    EXPECT_EQ(ModelProject->Get_Theme(), "Ocean");
    EXPECT_NE(text("ThemeBorderRadius"), "12");
    EXPECT_FALSE(form->ThemeEdited());
    // From here to the end of the test a dialog is a failure: the edit was given up, so going back
    // to "Fixture" must not ask, and brings the file's 7 back.
    NoDialogExpected silent;
    chooseInList(form->cbTheme, "Fixture");
    EXPECT_EQ(text("ThemeBorderRadius"), "7");
}

TEST_F(ThemeEditorTest, AListedThemeWhoseFileVanishedIsNamedAndNothingApplied)
{
    form->SetThemeRowText(row("ThemeBorderRadius"), "2");
    // The file is removed after the window has listed the themes, so the name can still be chosen
    // while its file can no longer be read.
    ASSERT_TRUE(FInstall.remove("themes/fixture.xml"));
    ModalAnswerer answerer;
    QStringList texts;
    answerer.answerBox("OK", texts);
    select("Fixture");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], "File " + FInstall.path() + "themes/fixture.xml not found,");
    // The row keeps the 2 set before, as nothing was applied, yet the project still takes the
    // chosen name.
    EXPECT_EQ(text("ThemeBorderRadius"), "2");
    EXPECT_EQ(ModelProject->Get_Theme(), "Fixture");
}

TEST_F(ThemeEditorTest, ANewProjectShowsSilverOrTheApplicationTheme)
{
    NoDialogExpected noDialog;
    // With no ApplicationTheme set, a new project gets "Silver", and its values are loaded as well
    // as its name: skin-black comes from that theme.
    showHtmlPage();
    EXPECT_EQ(form->cbTheme->currentText(), "Silver");
    EXPECT_EQ(ModelProject->Get_Theme(), "Silver");
    EXPECT_EQ(text("ThemeSkinClass"), "skin-black");

    form->ClearProj(true);
    // The setting is written between closing the first project and creating the second, so the new
    // project is the one to pick it up.
    SettingsStore().writeString("Settings\\Project", "ApplicationTheme", "Ocean");
    form->FileNewItem->trigger();
    showHtmlPage();
    EXPECT_EQ(form->cbTheme->currentText(), "Ocean");
    EXPECT_EQ(ModelProject->Get_Theme(), "Ocean");
}

TEST_F(ThemeEditorTest, AProjectWithItsOwnValuesShowsThemWithNothingSelected)
{
    // Silver is loaded first so that the page has a selection and values to get rid of.
    // ThemeSkinClass holds skin-black at this point and must end up empty, because the project has
    // no value for it.
    select("Silver");
    ModelProject->Set_Theme("");
    ModelRoot->SetSetting("ThemeGridLineWidth", "3");
    ModelRoot->SetSetting("ThemeBodyBgColor", "#010203");
    ModelRoot->SetSetting("ThemeTextColor", "transparent");
    showHtmlPage();
    EXPECT_EQ(form->cbTheme->currentIndex(), -1);
    EXPECT_EQ(text("ThemeGridLineWidth"), "3");
    EXPECT_EQ(text("ThemeBodyBgColor"), "#010203");
    EXPECT_EQ(text("ThemeTextColor"), "transparent");
    EXPECT_EQ(text("ThemeSkinClass"), "");   // not among the project's values
}

TEST_F(ThemeEditorTest, AStoredThemeNameSelectsOnlyTheItemSpelledTheSame)
{
    select("Ocean");
    // "silver" differs from the listed "Silver" only in case. It must select nothing, and the
    // stored name must stay as it is, not be corrected or emptied. The row then shows the
    // project's own skin-mine.
    ModelProject->Set_Theme("silver");
    ModelRoot->SetSetting("ThemeSkinClass", "skin-mine");
    showHtmlPage();
    EXPECT_EQ(form->cbTheme->currentIndex(), -1);
    EXPECT_EQ(ModelProject->Get_Theme(), "silver");
    EXPECT_EQ(text("ThemeSkinClass"), "skin-mine");

    ModelProject->Set_Theme("Silver");
    showHtmlPage();
    EXPECT_EQ(form->cbTheme->currentText(), "Silver");
    EXPECT_EQ(ModelProject->Get_Theme(), "Silver");
    // With the exact spelling the theme is selected and its skin-black takes the place of
    // skin-mine.
    EXPECT_EQ(text("ThemeSkinClass"), "skin-black");
}

// A project keeps its own theme values even where they differ from its
// theme's file (the file changed since, say): saved, opened again and shown
// with a click on Theme, the page shows the project's values, and the next
// save writes them unchanged.
TEST_F(ThemeEditorTest, ShowingTheThemePageOfAReopenedProjectKeepsItsOwnValues)
{
    // The toolbar button is clicked with the mouse further down, so the window has to be visible.
    form->show();
    select("Ocean");
    // The project holds a value for every variable, as after the preview's rebuild.
    for (const VerticalGridRow* each : form->vgTheme->editorRows())
        ModelRoot->SetSetting(each->name(), form->GetThemeRowText(each));
    ASSERT_EQ(ModelProject->Get_Theme(), "Ocean");
    // These two values differ from Ocean's file on purpose, one changed and one emptied. If
    // showing the page loaded the theme again, both would be overwritten.
    ModelRoot->SetSetting("ThemeBrandPrimary", "#FF0033");
    ModelRoot->SetSetting("ThemeBodyBgColor", "");
    const QString file = FFiles.filePath("own.vxp");
    // Only Save As asks for a file name, so a dialog answer is queued for that command alone. The
    // modified flag must be off afterwards, which shows that the save went through.
    const auto save = [&](QAction* command) {
        ModalAnswerer answerer;
        if (command == form->FileSaveAsItem)
            answerer.chooseFile(file);
        command->trigger();
        ASSERT_FALSE(ModelRoot->Get_Modified());
    };
    save(form->FileSaveAsItem);
    form->ClearProj(true);
    form->OpenProjFile(file, false);
    ASSERT_EQ(ProjectFileName, file);

    QAction* theme = form->barButton("dxBarBtnTbl");
    QToolButton* button = nullptr;
    // The action is shown by several objects at most, and the QToolButton among them is the one to
    // click. Without a match the pointer stays null and the next assertion stops the test.
    for (QObject* widget : theme->associatedObjects())
        if (auto* tool = qobject_cast<QToolButton*>(widget))
            button = tool;
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(form->pcHTML->currentWidget(), form->TabTheme);
    EXPECT_EQ(form->cbTheme->currentText(), "Ocean");
    EXPECT_EQ(text("ThemeBrandPrimary"), "#FF0033");
    EXPECT_EQ(text("ThemeBodyBgColor"), "") << "an emptied value stays empty";
    EXPECT_FALSE(ModelRoot->Get_Modified()) << "showing a page changes nothing";

    // A change that has nothing to do with the theme makes the second save worthwhile. Reading the
    // title back proves that the file was written again, so the two theme values come from that
    // second save.
    ModelProject->Set_HtmlTitle("saved again");
    save(form->FileSaveItem);
    form->ClearProj(true);
    form->OpenProjFile(file, false);
    EXPECT_EQ(ModelProject->Get_HtmlTitle(), "saved again");
    EXPECT_EQ(ModelRoot->GetSetting("ThemeBrandPrimary").toString(), "#FF0033");
    EXPECT_EQ(ModelRoot->GetSetting("ThemeBodyBgColor").toString(), "");
}

TEST_F(ThemeEditorTest, TheImportAndExportButtonsNameWhatTheyDo)
{
    EXPECT_EQ(form->btnImportTheme->toolTip(), "Import theme");
    EXPECT_EQ(form->btnExportTheme->toolTip(), "Export theme");
}

TEST_F(ThemeEditorTest, ANewProjectWithAThemeNameLoadsThatTheme)
{
    select("Forest");
    // LoadChosenTheme is a callable member that may be unset, so it is checked before the call.
    // Here only the index is changed and cbThemeChange is not called: the loading itself must
    // store the name.
    ASSERT_TRUE(form->LoadChosenTheme);
    form->cbTheme->setCurrentIndex(form->cbTheme->findText("Midnight"));
    form->LoadChosenTheme();
    EXPECT_EQ(ModelProject->Get_Theme(), "Midnight");
    EXPECT_EQ(text("ThemeBrandPrimary"), "#337AB7");
}

TEST_F(ThemeEditorTest, ImportingValuesOfAListedThemeSelectsNoTheme)
{
    // An imported file supplies values only. Even though silver.xml belongs to a listed theme, the
    // selection and the stored name are emptied, while the rows show its values.
    select("Ocean");
    import(FInstall.path() + "themes/silver.xml");
    EXPECT_EQ(form->cbTheme->currentIndex(), -1);
    EXPECT_EQ(ModelProject->Get_Theme(), "");
    EXPECT_EQ(text("ThemeSkinClass"), "skin-black");
}

TEST_F(ThemeEditorTest, ImportRefusesValuesThatDoNotFitTheirVariablesAndNamesThem)
{
    // The three rows get valid values first, so that it can be seen that the refused ones did not
    // replace them.
    form->SetThemeRowText(row("ThemeBodyBgColor"), "#111111");
    form->SetThemeRowText(row("ThemeBorderRadius"), "3");
    form->SetThemeRowText(row("ThemeLineHeight"), "1.5");
    // Each of the first five styles breaks its variable's rule: no colour text, no number, above
    // the maximum of 3, not a 0 or 1, not in the list. ThemeLinkColor is valid and must be applied
    // despite its refused neighbours.
    const QString file = writeFile("bad.xml", R"(<?xml version="1.0"?>
<theme name="Bad">
  <style id="ThemeBodyBgColor" value="red;} body{"/>
  <style id="ThemeBorderRadius" value="abc"/>
  <style id="ThemeLineHeight" value="9"/>
  <style id="ThemeUseShadows" value="yes"/>
  <style id="ThemeSkinClass" value="skin-pink"/>
  <style id="ThemeLinkColor" value="#00FF00"/>
  <style id="NoSuchVariable" value="x"/>
</theme>)");
    const QStringList texts = import(file, 1);
    ASSERT_EQ(texts.size(), 1);
    for (const char* id : {"ThemeBodyBgColor", "ThemeBorderRadius", "ThemeLineHeight", "ThemeUseShadows", "ThemeSkinClass"})
        EXPECT_TRUE(texts[0].contains(id)) << id;
    EXPECT_FALSE(texts[0].contains("ThemeLinkColor"));
    EXPECT_EQ(text("ThemeBodyBgColor"), "#111111");
    EXPECT_EQ(text("ThemeBorderRadius"), "3");
    EXPECT_EQ(text("ThemeLineHeight"), "1.5");
    EXPECT_EQ(text("ThemeLinkColor"), "#00FF00");
}

TEST_F(ThemeEditorTest, ImportingAFileThatIsNoThemeShowsTheErrorAndChangesNothing)
{
    select("Ocean");
    const QString before = text("ThemeBodyBgColor");
    // The first content is not well-formed XML. The second is, but its root is not a theme. Both
    // must be refused before the selection, the stored name or a row changes.
    for (const QByteArray& contents : {QByteArray("<theme><style"), QByteArray("<?xml version=\"1.0\"?><other/>")}) {
        const QStringList texts = import(writeFile("broken.xml", contents), 1);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains("broken.xml")) << texts[0].toStdString();
        EXPECT_EQ(form->cbTheme->currentText(), "Ocean");
        EXPECT_EQ(ModelProject->Get_Theme(), "Ocean");
        EXPECT_EQ(text("ThemeBodyBgColor"), before);
    }
}

TEST_F(ThemeEditorTest, DuplicateIdsInAValuesFileEndWithTheLastValue)
{
    // The two ids differ only in case and name the same variable, so the 9 replaces the 5. In the
    // definition file it is the other way round: there the first one wins.
    const QString file = writeFile("twice.xml", R"(<?xml version="1.0"?>
<theme name="Twice">
  <style id="ThemeBorderRadius" value="5"/>
  <style id="themeborderradius" value="9"/>
</theme>)");
    import(file);
    EXPECT_EQ(text("ThemeBorderRadius"), "9");
}

TEST_F(ThemeEditorTest, ExportWritesAnXmlFileNamedAfterItThatImportsBackToTheSameRows)
{
    // Under the German locale a line height written with the locale would come out as "1,5". The
    // keyword and the emptied colour below are the other texts that could get lost on the way
    // through the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    select("Midnight");
    form->SetThemeRowText(row("ThemeLineHeight"), "1.5");
    form->SetThemeRowText(row("ThemeTextColor"), "inherit");
    form->SetThemeRowText(row("ThemeHeaderColor"), "");
    QStringList exported;
    for (VerticalGridRow* r : form->vgTheme->editorRows())
        exported << r->name() + "=" + form->GetThemeRowText(r);

    {
        ModalAnswerer answerer;
        // The chosen name ends in .txt, but the file must be written as MyTheme.xml and nothing
        // left under the chosen name.
        answerer.chooseFile(FFiles.filePath("MyTheme.txt"));
        form->btnExportTheme->click();
        EXPECT_EQ(answerer.answered(), 1);
    }
    const QString file = FFiles.filePath("MyTheme.xml");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(FFiles.filePath("MyTheme.txt")));
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(raw.readAll());
    EXPECT_TRUE(content.startsWith("<?xml version=\"1.0\"?>\n")) << content.left(60).toStdString();
    // One element a line: the declaration, the root's two tags and a style per row.
    const QStringList lines = content.trimmed().split('\n');
    // With ten editor rows, for example, 13 lines are expected. An emptied row still gets its
    // style element, otherwise the count would be short.
    EXPECT_EQ(lines.size(), form->vgTheme->editorRows().size() + 3);
    for (const QString& line : lines)
        EXPECT_TRUE(line.trimmed().startsWith('<') && line.trimmed().endsWith('>')) << line.toStdString();
    const TXMLThemeType written = LoadTheme(file);
    for (int i = 0; i < written.Count(); ++i)
        if (written.Get_Style(i).Get_Id() == "ThemeLineHeight")
            EXPECT_EQ(written.Get_Style(i).Get_Value(), "1.5");
    EXPECT_EQ(written.Get_Name(), "MyTheme");
    EXPECT_EQ(written.Get_Version(), TemplateVersion);
    EXPECT_FALSE(written.Get_Author().isEmpty());

    // Another theme is loaded in between, so the rows can match the exported ones only if the
    // import really sets them, the empty one included.
    select("Forest");
    import(file);
    QStringList imported;
    for (VerticalGridRow* r : form->vgTheme->editorRows())
        imported << r->name() + "=" + form->GetThemeRowText(r);
    EXPECT_EQ(imported, exported);
}

TEST_F(ThemeEditorTest, ACancelledExportWritesNothing)
{
    ModalAnswerer answerer;
    // Closing a dialog with result 0 is QDialog::Rejected, the same as pressing Cancel.
    answerer.done(0);
    form->btnExportTheme->click();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_TRUE(QDir(FFiles.path()).isEmpty());
}

// A grid of five colour rows in a window of its own, as an extension grid.
class PickerPlacementTest : public ThemeEditorTest
{
protected:
    void SetUp() override
    {
        ThemeEditorTest::SetUp();
        FWindow.resize(300, 400);
        // The window is the grid's Qt parent and deletes it, so FGrid is a plain pointer.
        FGrid = new VerticalGrid(&FWindow);
        for (int i = 0; i < 5; ++i)
            FGrid->addRow(nullptr, QStringLiteral("Colour%1").arg(i), QStringLiteral("Colour %1").arg(i), VgEditor::Color)
                ->setTag(ThemePage::ColorRowTag);
        FWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&FWindow));
    }

    // Hands a new double to the form, which then owns it. The returned pointer is for looking at
    // what was recorded and is valid only until the next call, which replaces the picker.
    PickerDouble* usePicker(const QString& Answer)
    {
        auto picker = std::make_unique<PickerDouble>(Answer, &FCalls);
        PickerDouble* result = picker.get();
        form->WebColordlg1 = std::move(picker);
        return result;
    }

    QWidget FWindow;
    VerticalGrid* FGrid = nullptr;
    int FCalls = 0;
};

TEST_F(PickerPlacementTest, ThePickerOpensRightAlignedBelowTheFocusedRow)
{
    // The low grid of 70 pixels cannot show its five rows and gets a scroll bar; the one of 300
    // pixels needs none. Each pass uses a row that has no colour yet, so StartColour is empty both
    // times.
    for (const bool scrolled : {false, true}) {
        FGrid->resize(280, scrolled ? 70 : 300);
        QApplication::processEvents();
        VerticalGridRow* focused = FGrid->row(scrolled ? "Colour1" : "Colour2");
        FGrid->setFocusedRow(focused);
        // Focusing a row may scroll the grid. The expected position counts rows from the top, so
        // the grid is scrolled back first.
        FGrid->scrollToTop();
        const int height = FGrid->visualItemRect(focused).height();
        const int rowsThrough = scrolled ? 2 : 3;
        PickerDouble* picker = usePicker("#123456");
        form->vgThemeEditorRowEditPropertiesSelectCustomColor(FGrid, focused);
        // For the 280 pixel grid the left edge is 280 - 207 - 2 = 71, and 52 with the scroll bar.
        EXPECT_EQ(picker->ScreenLeft, FGrid->mapToGlobal(QPoint(280 - 207 - 2 - (scrolled ? 19 : 0), 0)).x()) << scrolled;
        // Each row takes its height plus one pixel, after one pixel at the top. With a height of
        // 20, three rows down to Colour2 give 1 + 3 * 21 = 64.
        EXPECT_EQ(picker->ScreenTop, FGrid->viewport()->mapToGlobal(QPoint(0, 1 + rowsThrough * (height + 1))).y())
            << scrolled;
        EXPECT_EQ(picker->OffsetY, height);
        EXPECT_EQ(picker->StartColour, "");
        EXPECT_EQ(ColorToHtml(focused->value().value<QColor>()), "#123456");
    }
}

TEST_F(PickerPlacementTest, ACancelledOrUnreadablePickKeepsTheColour)
{
    VerticalGridRow* colour = FGrid->row("Colour0");
    form->SetThemeRowText(colour, "#010203");
    for (const char* answer : {"", "#12", "nonsense"}) {
        usePicker(answer);
        form->vgThemeEditorRowEditPropertiesSelectCustomColor(FGrid, colour);
        EXPECT_EQ(form->GetThemeRowText(colour), "#010203") << answer;
    }
    // Three calls show that the picker was opened for each answer, so the colour was kept because
    // of the answer and not because the handler gave up early.
    EXPECT_EQ(FCalls, 3);
}

TEST_F(PickerPlacementTest, TheColourButtonOfAThemeRowOpensThePickerAndTurnsAKeywordIntoAColour)
{
    usePicker("#ABCDEF");
    VerticalGridRow* colour = row("ThemeTextColor");
    form->SetThemeRowText(colour, "inherit");
    // The keyword has given the row a text editor, but its button must still open the picker. The
    // picked colour then switches the row back to the colour editor.
    form->vgTheme->clickButton(colour, 0);
    EXPECT_EQ(FCalls, 1);
    EXPECT_EQ(colour->editor(), VgEditor::Color);
    EXPECT_EQ(text("ThemeTextColor"), "#ABCDEF");
}

} // namespace
