/*
 * Checks how a theme page builds its value grid and its theme list from the XML files of the
 * themes folder, on a bare widget without the main window. A test first writes or removes files in
 * the fixture's folder where it needs other input, then calls LoadThemeSettings for the grid or
 * LoadThemeList for the combo box. Both read the files at the time of the call, so a test can
 * change them and load again. The helper functions turn rows and items into string lists, so that
 * contents and order are compared in one step.
 */
#include "app/Globals.h"
#include "app/MainTypes.h"
#include "generation/ThemePage.h"
#include "platform/VerticalGrid.h"
#include "InstallFolderTest.h"
#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/theme/XMLThemeType.h"

#include <QComboBox>
#include <QColor>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// QWidget is the first base and therefore complete when the constructor passes the object on as
// the page's parent.
class ThemePageHost : public QWidget, public ThemePage
{
public:
    ThemePageHost() { setupThemePage(this); }
};

class ThemePageTest : public InstallFolderTest
{
protected:
    // Built together with the fixture, before SetUp runs. It starts without rows or themes; these
    // come with the Load calls of each test.
    ThemePageHost FPage;
};

// Names in grid order. editorRows leaves out the categories, which the next helper picks from the
// full list of rows.
QStringList EditorRowNames(const VerticalGrid* Grid)
{
    QStringList names;
    for (const VerticalGridRow* row : Grid->editorRows())
        names << row->name();
    return names;
}

QStringList CategoryCaptions(const VerticalGrid* Grid)
{
    QStringList captions;
    for (const VerticalGridRow* row : Grid->rows())
        if (row->isCategory())
            captions << row->caption();
    return captions;
}

QStringList ListedThemes(const QComboBox* Combo)
{
    QStringList names;
    for (int i = 0; i < Combo->count(); ++i)
        names << Combo->itemText(i);
    return names;
}

// What one row of the shipped definition should become. An empty QVariant as minimum or maximum
// means that the row has no such bound.
struct RowCase
{
    const char* id;
    VgEditor editor;
    int tag;
    QVariant minimum;
    QVariant maximum;
};

// Every kind of the shipped definition gets its editor, bounds and tag.
TEST_F(ThemePageTest, ShippedDefinitionGivesEveryRowItsEditor)
{
    FPage.LoadThemeSettings();
    EXPECT_EQ(CategoryCaptions(FPage.vgTheme),
              QStringList({"General", "Brand Colors", "Skin Colors", "Header", "Sidebar", "Grid", "Forms"}));
    // ThemeGridFontScale has a minimum of 0 and no maximum, so a bound of zero must be kept apart
    // from no bound at all. ThemeInputHeight is a number with neither.
    const RowCase cases[] = {
        {"ThemeSkinClass", VgEditor::PickList, 0, {}, {}},
        {"ThemeBodyBgColor", VgEditor::Color, ThemePage::ColorRowTag, {}, {}},
        {"ThemeBorderRadius", VgEditor::Spin, 0, 0, 20},
        {"ThemeLineHeight", VgEditor::Float, 0, 1, 3},
        {"ThemeGridFontScale", VgEditor::Float, 0, 0, {}},
        {"ThemeInputHeight", VgEditor::Spin, 0, {}, {}},
        {"ThemeHeadingFontFamily", VgEditor::Font, 0, {}, {}},
        {"ThemeUseShadows", VgEditor::Check, 0, {}, {}},
        {"ThemeLogoImage", VgEditor::Text, ThemePage::ImageRowTag, {}, {}},
        {"ThemeGridLineStyle", VgEditor::PickList, 0, {}, {}},
    };
    for (const RowCase& c : cases) {
        const VerticalGridRow* row = FPage.vgTheme->row(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->editor(), c.editor) << c.id;
        EXPECT_EQ(row->tag(), c.tag) << c.id;
        EXPECT_EQ(row->minimum(), c.minimum) << c.id;
        EXPECT_EQ(row->maximum(), c.maximum) << c.id;
        // The definition describes the rows only; values come later from a theme or a project, so
        // each row starts without one.
        EXPECT_TRUE(row->isNull()) << c.id;
    }
    EXPECT_EQ(FPage.vgTheme->row("ThemeGridLineStyle")->items(), QStringList({"solid", "dashed", "dotted"}));
    EXPECT_EQ(FPage.vgTheme->row("ThemeBrandPrimary")->nullText(), "inherit");
    EXPECT_TRUE(FPage.vgTheme->row("ThemeBrandPrimary")->clearsOnDelete());
    EXPECT_EQ(FPage.vgTheme->row("ThemeGridLineWidth")->parentRow()->caption(), "Grid");
}

// The first definition of an identifier wins whatever its case; a category
// named like an existing row goes with its rows; options win over the type.
TEST_F(ThemePageTest, DefinitionEdgeCases)
{
    // "THEMEPRIMARY" repeats an earlier id and is dropped, as is the style without an id. The
    // category "themefree" clashes with the row ThemeFree, so ThemeHidden goes with it. A second
    // category called "Colors" is allowed, since only row names count. An unknown type falls back
    // to text.
    FFolder.writeFile("themes/theme.xml", R"(<qv-theme>
  <category name="Colors">
    <style name="Primary" id="ThemePrimary" type="color"/>
    <style name="Primary again" id="THEMEPRIMARY" type="INTEGER"/>
    <style name="Size" id="ThemeSize" type="INTEGER" min="1" options=' small, "extra large",huge '/>
    <style name="Free" id="ThemeFree" type="whatever"/>
    <style name="Logo" id="ThemeLogo" type="image"/>
    <style name="Tone" id="ThemeTone" type="COLOR" options="light,dark"/>
    <style name="Without id" type="TEXT"/>
  </category>
  <category name="themefree"><style name="Hidden" id="ThemeHidden" type="TEXT"/></category>
  <category name="Colors"><style name="Second" id="ThemeSecond" type="Boolean"/></category>
</qv-theme>)");
    FPage.LoadThemeSettings();
    EXPECT_EQ(CategoryCaptions(FPage.vgTheme), QStringList({"Colors", "Colors"}));
    EXPECT_EQ(EditorRowNames(FPage.vgTheme), QStringList({"ThemePrimary", "ThemeSize", "ThemeFree", "ThemeLogo", "ThemeTone", "ThemeSecond"}));
    EXPECT_EQ(FPage.vgTheme->row("themeprimary")->editor(), VgEditor::Color);
    EXPECT_EQ(FPage.vgTheme->row("ThemePrimary")->caption(), "Primary");
    const VerticalGridRow* size = FPage.vgTheme->row("ThemeSize");
    EXPECT_EQ(size->editor(), VgEditor::PickList);
    // The options are split at commas and trimmed, and quotes keep "extra large" together as one
    // item.
    EXPECT_EQ(size->items(), QStringList({"small", "extra large", "huge"}));
    EXPECT_EQ(FPage.vgTheme->row("ThemeFree")->editor(), VgEditor::Text);
    EXPECT_EQ(FPage.vgTheme->row("ThemeFree")->tag(), 0);
    EXPECT_EQ(FPage.vgTheme->row("ThemeLogo")->tag(), ThemePage::ImageRowTag);
    EXPECT_EQ(FPage.vgTheme->row("ThemeSecond")->editor(), VgEditor::Check);
    // A colour variable with fixed choices is a plain list, not a colour row.
    EXPECT_EQ(FPage.vgTheme->row("ThemeTone")->editor(), VgEditor::PickList);
    EXPECT_EQ(FPage.vgTheme->row("ThemeTone")->tag(), 0);
    EXPECT_EQ(FPage.vgTheme->row("ThemePrimary")->tag(), ThemePage::ColorRowTag);
}

// A row, the value it holds before the key is pressed, and whether Del should remove that value.
struct DeleteCase
{
    const char* id;
    QVariant value;
    bool clears;
};

// Del empties list, colour and font rows (no value, written as the empty
// text); other rows keep their value.
TEST_F(ThemePageTest, DeleteKeyClearsListColourAndFontRows)
{
    FPage.LoadThemeSettings();
    FPage.show();
    const DeleteCase cases[] = {
        {"ThemeSkinClass", QString("skin-red"), true},
        {"ThemeBodyBgColor", QColor("#AABBCC"), true},
        {"ThemeHeadingFontFamily", QString("Verdana"), true},
        {"ThemeLogoImage", QString("logo.png"), false},
        {"ThemeBorderRadius", 4, false},
    };
    for (const DeleteCase& c : cases) {
        VerticalGridRow* row = FPage.vgTheme->row(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        // The row needs a value first, or an empty row after the key would prove nothing. Del acts
        // on the focused row.
        row->setValue(c.value);
        FPage.vgTheme->setFocusedRow(row);
        QTest::keyClick(FPage.vgTheme, Qt::Key_Delete);
        EXPECT_EQ(row->isNull(), c.clears) << c.id;
        if (!c.clears)
            EXPECT_EQ(row->value(), c.value) << c.id;
    }
}

TEST_F(ThemePageTest, ReloadReplacesRowsAndABrokenDefinitionKeepsThem)
{
    FPage.LoadThemeSettings();
    const QStringList rows = EditorRowNames(FPage.vgTheme);
    // Loading twice must give the same rows, not a second set behind the first.
    FPage.LoadThemeSettings();
    EXPECT_EQ(EditorRowNames(FPage.vgTheme), rows);

    // The empty text stands for a file that does not exist. The others are XML with mismatched
    // tags and well-formed XML with the wrong root.
    for (const char* broken : {"", "<qv-theme><category></qv-theme>", "<theme/>"}) {
        if (*broken)
            FFolder.writeFile("themes/theme.xml", broken);
        else
            FFolder.remove("themes/theme.xml");
        try {
            FPage.LoadThemeSettings();
            // Reached only if the load did not throw, so a silently accepted definition is a
            // failure too.
            ADD_FAILURE() << "accepted: " << broken;
        } catch (const EXMLFileError& e) {
            EXPECT_TRUE(e.Message().contains(AppFolder + "themes/theme.xml")) << e.what();
        }
        // The old rows survive, so the definition has to be read completely before the grid is
        // emptied. The error names the file by its full path.
        EXPECT_EQ(EditorRowNames(FPage.vgTheme), rows) << broken;
    }
}

TEST_F(ThemePageTest, ShippedThemesAreListedSortedWithTheirFiles)
{
    // The spy is attached before the list is filled, so that an index change during filling, such
    // as the first item being selected, is counted.
    QSignalSpy changes(FPage.cbTheme, &QComboBox::currentIndexChanged);
    FPage.LoadThemeList();
    EXPECT_EQ(ListedThemes(FPage.cbTheme), QStringList({"Forest", "Midnight", "Ocean", "Silver"}));
    EXPECT_EQ(FPage.cbTheme->currentIndex(), -1) << "filling selects nothing";
    EXPECT_EQ(changes.count(), 0) << "filling is not a theme choice";
    for (int i = 0; i < FPage.cbTheme->count(); ++i) {
        const TTheme* theme = FPage.ThemeOfItem(i);
        ASSERT_NE(theme, nullptr);
        EXPECT_TRUE(theme->XmlFile.startsWith(AppFolder + "themes/")) << theme->XmlFile.toStdString();
        // Reading each file again proves that item and file still belong together after sorting.
        EXPECT_EQ(LoadTheme(theme->XmlFile).Get_Name(), FPage.cbTheme->itemText(i));
    }
    // Index -1 is what the combo box has with nothing selected, so it must give null, as must the
    // index just past the end.
    EXPECT_EQ(FPage.ThemeOfItem(-1), nullptr);
    EXPECT_EQ(FPage.ThemeOfItem(FPage.cbTheme->count()), nullptr);
}

// Only files of the themes folder whose root is exactly "theme" and that are
// not a base value set are offered; names stay as written.
TEST_F(ThemePageTest, ThemeListSkipsForeignBaseAndBrokenFiles)
{
    // The root "Theme" is refused for its capital, while the base names are recognised in any case
    // and with spaces around them. The .XML extension is accepted in capitals, and a file in a
    // subfolder is not looked at.
    FFolder.writeFile("themes/other-case.xml", "<Theme name=\"Wrong Case\"/>");
    FFolder.writeFile("themes/lower-base.xml", "<theme name=\" bootstrap \"/>");
    FFolder.writeFile("themes/upper-base.xml", "<theme name=\"ADMINLTE\"/>");
    FFolder.writeFile("themes/broken.xml", "<theme name=\"Broken\">");
    FFolder.writeFile("themes/spaced.xml", "<theme name=\"  Aurora \"/>");
    FFolder.writeFile("themes/alpha.xml", "<theme name=\"alpha\"/>");
    FFolder.writeFile("themes/UPPER.XML", "<theme name=\"Zenith\"/>");
    FFolder.writeFile("themes/notes.txt", "<theme name=\"Not xml\"/>");
    FFolder.writeFile("themes/preview/nested.xml", "<theme name=\"Nested\"/>");
    FPage.LoadThemeList();
    // The order ignores case: "alpha" stands before "Forest", where a plain comparison of
    // characters would put it after "Zenith". The spaces around Aurora are kept and bring it to
    // the front.
    const QStringList expected({"  Aurora ", "alpha", "Forest", "Midnight", "Ocean", "Silver", "Zenith"});
    EXPECT_EQ(ListedThemes(FPage.cbTheme), expected);
    FPage.LoadThemeList();
    EXPECT_EQ(ListedThemes(FPage.cbTheme), expected) << "a reload lists every theme once";
    EXPECT_TRUE(FPage.ThemeOfItem(expected.indexOf("Zenith"))->XmlFile.endsWith("themes/UPPER.XML"));
}

}
