// Filling the theme templates' placeholders and compiling SCSS and LESS with
// the real tools (sassc; lessc and css-flip under node).

#include "EmptyPath.h"
#include "StyleHost.h"
#include "generation/ColorText.h"
#include "platform/VerticalGrid.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Feeds placeholder text and stylesheet sources to the style host and checks the strings, files,
// log lines and message boxes that come back. The base fixture gives each test a fresh project
// model; the host is built at the first Host() call and kept for the rest of the test, so later
// SetSetting calls act on that same host. Output goes to a temporary folder. Whether a tool that
// cannot start is reported in the log or in a box depends on ShowProgressForm having been called
// before the compile.
class StyleCompilationTest : public StyleTestBase
{
protected:
    // Holds sources, imports and output alike; QTemporaryDir deletes it with the fixture, after
    // TearDown has already released the host.
    QTemporaryDir FOut;
};

} // namespace

// The theme row named by the placeholder decides how a value is read, not the way it was stored:
// the text "255" under a colour row is 0x0000FF with red in the low byte, so it comes out as
// #FF0000.
TEST_F(StyleCompilationTest, PlaceholdersTakeTheProjectsValuesReadAsTheirType)
{
    struct Case
    {
        const char* what;
        QString text;
        QVariant setting;   // stored under the placeholder's name (invalid: none)
        QString resolved;
    };
    // A value that does not fit its type must not reach the stylesheet: ThemeLinkColor then falls
    // back to "inherit", ThemeBrandPrimary to nothing. Texts are kept but escaped, including the
    // braces of #{ and @{. CR and LF each become a blank, which is why "a\r\nb" ends up with two.
    const Case cases[] = {
        {"a colour row without value", "{ThemeLinkColor}", QVariant(), "inherit"},
        {"a colour", "{ThemeLinkColor}", "#abc", "#abc"},
        {"a colour keyword", "{ThemeLinkColor}", "transparent", "transparent"},
        {"a colour function", "{ThemeLinkColor}", "rgba(0, 0, 0, 0.5)", "rgba(0, 0, 0, 0.5)"},
        {"a colour as a whole number, red in the low byte", "{ThemeLinkColor}", "255", "#FF0000"},
        {"a colour that would end the rule", "{ThemeLinkColor}", "red;} body{", "inherit"},
        {"a base colour that would end the rule", "{ThemeBrandPrimary}", "red;} body{", ""},
        {"a Color name without a row", "{ThemeNoSuchColor}", "#123456", ""},
        {"a whole number", "{ThemeBorderRadius}", "4", "4"},
        {"a whole number with more", "{ThemeBorderRadius}", "4px; }", ""},
        {"a number with a comma", "{ThemeLineHeight}", "1,5", "1.5"},
        {"a number stored as a number", "{ThemeLineHeight}", 1.5, "1.5"},
        {"a switch", "{ThemeUseShadows}", "1", "1"},
        {"a switch written as a word", "{ThemeUseShadows}", "True", "1"},
        {"a switch that is no switch", "{ThemeUseShadows}", "yes", ""},
        {"a font name with quotes and a backslash", "\"{ThemeHeadingFontFamily}\"", "Times \"New\" \\ Roman",
         "\"Times \\\"New\\\" \\\\ Roman\""},
        {"a text that would interpolate", "\"{ThemeLogoImage}\"", "a#{1+1}@{b}", "\"a#\\{1+1}@\\{b}\""},
        {"a text on several lines", "\"{ThemeLogoImage}\"", "a\r\nb", "\"a  b\""},
        {"a setting that is no theme value", "{SiteTitle}", "My \"Shop\"", "My \\\"Shop\\\""},
        {"an unknown setting", "{NoSuchSetting}", QVariant(), ""},
        {"a name used twice", "{ThemeRed} {ThemeRed}", "#DD4B39", "#DD4B39 #DD4B39"},
        {"no placeholder", "a { b: c; }", QVariant(), "a { b: c; }"},
    };
    for (const Case& c : cases) {
        // Only the first name is captured, which is enough because the row with two placeholders
        // repeats one name. All rows share one model, so storing the row's value, even an invalid
        // one, overwrites what an earlier row left under that name.
        const QString name = QRegularExpression("\\{(\\w+)\\}").match(c.text).captured(1);
        if (!name.isEmpty())
            ModelRoot->SetSetting(name, c.setting);
        EXPECT_EQ(Host().ResolvePlaceholders(c.text), c.resolved) << c.what;
    }
}

TEST_F(StyleCompilationTest, TheFontPlaceholdersComeFromTheProjectsFont)
{
    // The list is split at commas and each part is quoted as it stands: the blank before Helvetica
    // stays and "a,,b" keeps its empty middle entry. A blank font name gives the SCSS variable's
    // name instead. Sizes that are not whole numbers, here 14.5 and x, give 14.
    const std::tuple<QString, QString, QString, QString> cases[] = {
        {"Arial, Helvetica", "16", "\"Arial\", \" Helvetica\"", "16"},
        {"  ", "14.5", "\"$font-family-sans-serif\"", "14"},
        {"a,,b", "x", "\"a\", \"\", \"b\"", "14"},
        {"Evil\"; } body { x: \"", "12", "\"Evil\\\"; } body { x: \\\"\"", "12"},
    };
    for (const auto& [font, size, family, fontSize] : cases) {
        ModelProject->Set_FontName(font);
        ModelProject->Set_FontSize(size);
        EXPECT_EQ(Host().ResolvePlaceholders("{ThemeBaseFontFamily}"), family) << font.toStdString();
        EXPECT_EQ(Host().ResolvePlaceholders("{ThemeBaseFontSize}"), fontSize) << size.toStdString();
    }
}

TEST_F(StyleCompilationTest, ThemeValuesAsText)
{
    const VerticalGridRow* colour = Host().vgTheme->row("ThemeLinkColor");
    const VerticalGridRow* text = Host().vgTheme->row("ThemeLogoImage");
    // A null row yields an empty text, as the next check shows, so a renamed row has to stop the
    // test here instead of passing for a wrong conversion.
    ASSERT_TRUE(colour && text);
    EXPECT_EQ(ThemeValueToText(nullptr, "x"), "");
    // The low byte is red: 0x336699 has 99 red, 66 green and 33 blue, and HTML writes them in that
    // order. Colours given as text keep their spelling, as #AbC does below.
    EXPECT_EQ(ThemeValueToText(colour, 0x336699), "#996633");
    EXPECT_EQ(ThemeValueToText(colour, "#AbC"), "#AbC");
    EXPECT_EQ(ThemeValueToText(colour, QVariant()), "");
    EXPECT_EQ(ThemeValueToText(text, 12), "12");
    EXPECT_EQ(ColorToHtml(0x0000FF), "#FF0000");
    // A negative number has no HTML form and gives an empty text.
    EXPECT_EQ(ColorToHtml(-5), "");
}

TEST_F(StyleCompilationTest, ScssCompilesWithItsRightToLeftCopyWhenAskedFor)
{
    NoDialogExpected silent;
    const QString output = FOut.filePath("site.css");
    // The source lines are compiled as one sheet, so $gap from the first is known in the second.
    // Passing true gives the compact output compared below; the later call with false keeps the
    // blank after the colon.
    ASSERT_TRUE(Host().CompileScss({"$gap: 3px;", ".a { margin-left: $gap; }"}, true, output, QString()));
    EXPECT_EQ(ReadTestFile(output).trimmed(), ".a{margin-left:3px}");
    EXPECT_FALSE(QFile::exists(FOut.filePath("site-rtl.css")));

    ModelRoot->SetSetting("UseCssFlip", "1");
    ASSERT_TRUE(Host().CompileScss({".a { margin-left: 3px; }"}, false, output, QString()));
    EXPECT_TRUE(ReadTestFile(FOut.filePath("site-rtl.css")).contains("margin-right: 3px"));
    // The list keeps the order of writing and does not merge repeats: site.css appears once for
    // each of the two compiles, the flipped copy only for the second.
    EXPECT_EQ(Host().TakeWrittenFiles(), QStringList({output, output, FOut.filePath("site-rtl.css")}));
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ(StyleCompilation::RightToLeftFileName("/a.b/site"), "/a.b/site-rtl.css");
}

TEST_F(StyleCompilationTest, ScssFindsItsImportsOnTheLoadPath)
{
    NoDialogExpected silent;
    WriteTestFile(FOut.filePath("_part.scss"), ".part { color: red; }");
    // The output lies in a different folder from _part.scss, so the import has to be found through
    // the load path in the last argument.
    const QString output = FOut.filePath("out/site.css");
    QDir().mkpath(FOut.filePath("out"));
    ASSERT_TRUE(Host().CompileScss({"@import \"part\";"}, true, output, FOut.path()));
    EXPECT_TRUE(ReadTestFile(output).contains(".part{color:red}"));
}

TEST_F(StyleCompilationTest, AFailedCompileShowsTheCompilersMessageAndLeavesNoOldOutput)
{
    const QString output = FOut.filePath("site.css");
    // Stands for the result of an earlier compile; left in place after a failure, it would pass
    // for the new one.
    WriteTestFile(output, "old");
    QStringList texts;
    {
        ModalAnswerer answerer;
        // The answer is queued before the compile because the box is modal and holds up the call
        // until it is closed. The box's message is added to texts.
        answerer.answerBox("OK", texts);
        EXPECT_FALSE(Host().CompileScss({".a { color: $undefined; }"}, true, output, QString()));
    }
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith("Failed to compile .scss file.\r\n")) << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains("Undefined variable")) << texts.first().toStdString();
    EXPECT_FALSE(QFile::exists(output));

    // Messages are appended, so without this the size check below would count the SCSS message
    // too.
    texts.clear();
    {
        ModalAnswerer answerer;
        answerer.answerBox("OK", texts);
        EXPECT_FALSE(Host().CompileLess({".a { color: @undefined; }"}, true, output, QString()));
    }
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith("Failed to compile .less file.\r\n")) << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains("undefined")) << texts.first().toStdString();
}

TEST_F(StyleCompilationTest, ASourceThatCompilesToNothingFailsSilently)
{
    NoDialogExpected silent;
    const QString output = FOut.filePath("empty.css");
    // A variable that is never used produces no CSS. The result is false as for an error, but no
    // box appears and the empty file stays, whereas a compile error removes the output.
    EXPECT_FALSE(Host().CompileScss({"$unused: 1px;"}, true, output, QString()));
    EXPECT_TRUE(QFileInfo(output).isFile());
    EXPECT_EQ(QFileInfo(output).size(), 0);
}

TEST_F(StyleCompilationTest, LessCompilesMinifiedWithItsIncludePath)
{
    NoDialogExpected silent;
    WriteTestFile(FOut.filePath("mixins.less"), ".rounded() { border-radius: 4px; }");
    const QString output = FOut.filePath("AdminLTE.css");
    ASSERT_TRUE(Host().CompileLess({"@import \"mixins.less\";", "@c: #3c8dbc;", ".box { color: darken(@c, 10%); .rounded(); }"},
                                   true, output, FOut.path()));
    // A mixin declared with parentheses emits no rule of its own, so only .box appears. Taking 10
    // points off the lightness of #3c8dbc gives #307095.
    EXPECT_EQ(ReadTestFile(output).trimmed(), ".box{color:#307095;border-radius:4px}");
}

TEST_F(StyleCompilationTest, AMissingToolGivesARedLineNamingIt)
{
    NoDialogExpected silent;
    // With the progress form open, start errors go to its log and no box appears; the next test
    // covers the case without it.
    Host().ShowProgressForm();
    const QString output = FOut.filePath("site.css");
    {
        // sassc cannot be started while this object lives; the block ends before the css-flip
        // part, which needs sassc again.
        EmptyPath noTools;
        EXPECT_FALSE(Host().CompileScss({".a { b: c; }"}, true, output, QString()));
    }
    ASSERT_FALSE(Host().LogLines().isEmpty());
    EXPECT_TRUE(Host().LogLines().last().startsWith("Error: Cannot start sassc: ")) << Host().LogLines().last().toStdString();

    // css-flip is a node module: without the modules folder it cannot start.
    ModelRoot->SetSetting("UseCssFlip", 1);
    // Succeeds with the real install folder, so the failure that follows can only come from the
    // changed AppFolder.
    ASSERT_TRUE(Host().CompileScss({".a { b: c; }"}, true, output, QString()));
    const QString saved = AppFolder;
    AppFolder = FOut.path() + "/";   // no node modules here
    // sassc still runs here; the missing flip step alone makes the whole compile fail.
    EXPECT_FALSE(Host().CompileScss({".a { b: c; }"}, true, output, QString()));
    // AppFolder is global, so it is put back before the checks.
    AppFolder = saved;
    EXPECT_TRUE(Host().LogLines().last().startsWith("Error: Cannot start css-flip: ")) << Host().LogLines().last().toStdString();
    EXPECT_TRUE(Host().ProgressForm->HasError);
}

TEST_F(StyleCompilationTest, AMissingToolWithoutALogWindowIsShownInAnErrorBoxNamingIt)
{
    // The missing form is what sends the error to a box, so the test stops if one already exists.
    ASSERT_TRUE(Host().ProgressForm.isNull());
    const QString output = FOut.filePath("site.css");
    QStringList texts;
    {
        EmptyPath noTools;
        ModalAnswerer answerer;
        answerer.answerBox("OK", texts);
        EXPECT_FALSE(Host().CompileScss({".a { b: c; }"}, true, output, QString()));
        // Each box needs its own answer, queued just before the compile that opens it.
        answerer.answerBox("OK", texts);
        EXPECT_FALSE(Host().CompileLess({".a { b: c; }"}, true, output, QString()));
    }
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("Failed to compile .scss file.\r\nCannot start sassc: ")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith("Failed to compile .less file.\r\nCannot start ")) << texts[1].toStdString();
}

TEST_F(StyleCompilationTest, TheBaseColourSetsAreCompletedFromTheirFiles)
{
    EXPECT_TRUE(Host().EnsureThemeSettings());
    EXPECT_EQ(ModelRoot->GetSetting("ThemeBrandPrimary").toString(), "#337AB7");
    EXPECT_EQ(ModelRoot->GetSetting("ThemeYellow").toString(), "#F39C12");

    // A complete set is left alone; a set missing one colour takes its file whole.
    for (const char* name : {"ThemeBrandPrimary", "ThemeBrandSuccess", "ThemeBrandInfo", "ThemeBrandWarning", "ThemeBrandDanger"})
        ModelRoot->SetSetting(name, "#010203");
    ModelRoot->SetSetting("ThemeLightBlue", "#445566");
    // A blank value counts as missing. ThemeRed and ThemeLightBlue belong to the same set, so
    // reloading it also replaces the project's own #445566 with #3C8DBC, while the complete brand
    // set keeps #010203.
    ModelRoot->SetSetting("ThemeRed", " ");
    EXPECT_TRUE(Host().EnsureThemeSettings());
    EXPECT_EQ(ModelRoot->GetSetting("ThemeBrandDanger").toString(), "#010203");
    EXPECT_EQ(ModelRoot->GetSetting("ThemeRed").toString(), "#DD4B39");
    EXPECT_EQ(ModelRoot->GetSetting("ThemeLightBlue").toString(), "#3C8DBC");
}
