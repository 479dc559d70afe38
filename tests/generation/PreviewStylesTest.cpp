// The compiled styles of the theme preview on the real main window, with the
// real sassc: the grid recorded in the project, the user styles' markers and
// the two marked sections cut out of the compiled CSS.
#include "NewProjectWithTheme.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/PreviewStyles.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "support/NoDialogExpected.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct SectionCase
{
    const char* text;
    bool includeMarkers;
    const char* expected;
};

TEST(ExtractMarkedSection, CutsTheFirstSectionFindingMarkersWithoutRegardToCase)
{
    const SectionCase cases[] = {
        {"a/*S*/body{}/*E*/b", true, "/*S*/body{}/*E*/"},
        {"a/*S*/body{}/*E*/b", false, "body{}"},
        {"a/*s*/x/*e*/b/*S*/y/*E*/", true, "/*S*/x/*E*/"},   // the markers as asked for, not as found
        {"a/*S*/rest", true, "/*S*/rest/*E*/"},               // no end marker: everything after the start
        {"a/*S*//*E*/b", true, ""},                            // an empty section stays empty
        {"a/*E*/b", true, ""},                                 // no start marker
        {"", false, ""},
    };
    for (const SectionCase& c : cases)
        EXPECT_EQ(ExtractMarkedSection(c.text, "/*S*/", "/*E*/", c.includeMarkers), c.expected) << c.text;
    // The same rules with the real markers: a missing end marker is supplied, and lower or mixed
    // case comes back in the standard spelling.
    EXPECT_EQ(PreviewStyles::ExtractUserStyles("x/*BEGIN_USER_STYLES*/p{}"), "/*BEGIN_USER_STYLES*/p{}/*END_USER_STYLES*/");
    EXPECT_EQ(PreviewStyles::ExtractSystemStyles("/*begin_system_styles*/a{}/*End_System_Styles*/"),
              "/*BEGIN_SYSTEM_STYLES*/a{}/*END_SYSTEM_STYLES*/");
}

// Adds nothing of its own; it only gives these tests their own suite name on top of the shared
// fixture.
class PreviewStylesTest : public NewProjectWithTheme
{
};

TEST_F(PreviewStylesTest, TheThemeStaysWhileTheGridHoldsItsValues)
{
    NoDialogExpected noDialog;
    const QString file = form->BuildPreviewStyles();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(ModelProject->Get_Theme(), "Ocean");
    EXPECT_EQ(form->cbTheme->currentText(), "Ocean");
    EXPECT_EQ(ModelRoot->GetSetting("ThemeBrandPrimary").toString(), "#337AB7");
    const QString css = read(file);
    const QString system = PreviewStyles::ExtractSystemStyles(css);
    EXPECT_TRUE(system.startsWith(PreviewStyles::BeginSystemStyles));
    // Guards against a section that consists of little more than its two markers.
    EXPECT_GT(system.size(), 100);
    // This project has no user styles, and that must read as an empty string rather than a pair of
    // markers around nothing.
    EXPECT_EQ(PreviewStyles::ExtractUserStyles(css), "");
}

TEST_F(PreviewStylesTest, AGridValueChangedAwayFromTheThemeDeselectsItAndIsRecorded)
{
    NoDialogExpected noDialog;
    form->SetThemeRowText(form->vgTheme->row("ThemeBodyBgColor"), "#010203");
    const QString file = form->BuildPreviewStyles();
    ASSERT_FALSE(file.isEmpty());
    // An index of -1 is a combo box without a selection: the grid no longer matches the theme that
    // was chosen.
    EXPECT_EQ(form->cbTheme->currentIndex(), -1);
    EXPECT_EQ(ModelProject->Get_Theme(), "");
    EXPECT_EQ(ModelRoot->GetSetting("ThemeBodyBgColor").toString(), "#010203");
    EXPECT_TRUE(read(file).contains("#010203", Qt::CaseInsensitive));
    // Each rebuild replaces the one file of this run.
    EXPECT_EQ(form->BuildPreviewStyles(), file);
}

TEST_F(PreviewStylesTest, UserStylesAreMarkedOnceAndComeBackFromTheCompiledCss)
{
    NoDialogExpected noDialog;
    // The text carries no markers, so those found in the compiled file were added by the build.
    ModelProject->Set_UserStyles(".mine { color: #0000ff; }");
    QString user = PreviewStyles::ExtractUserStyles(read(form->BuildPreviewStyles()));
    EXPECT_TRUE(user.startsWith(PreviewStyles::BeginUserStyles));
    EXPECT_TRUE(user.contains(".mine"));
    EXPECT_TRUE(user.endsWith(PreviewStyles::EndUserStyles));

    // Here the user's text already has a start marker, in lower case and without an end. Counting
    // without regard to case, one occurrence means the build recognised it and did not add a
    // second.
    ModelProject->Set_UserStyles("/*begin_user_styles*/\n.mine { color: #0000ff; }");
    const QString css = read(form->BuildPreviewStyles());
    EXPECT_EQ(css.count("BEGIN_USER_STYLES", Qt::CaseInsensitive), 1) << css.right(200).toStdString();
}

TEST_F(PreviewStylesTest, DisabledProjectStylesOrMissingBaseColoursGiveNoStyles)
{
    NoDialogExpected noDialog;
    ModelRoot->SetSetting("DisableProjectStyles", "True");
    EXPECT_EQ(form->BuildPreviewStyles(), "");
    // Switched back so that the next empty result can only come from the missing base colours.
    ModelRoot->SetSetting("DisableProjectStyles", "False");

    const QString saved = AppFolder;
    AppFolder = QDir::tempPath() + "/no-such-install-folder/";
    // One base colour is emptied in the grid while AppFolder names a folder that does not exist,
    // so the value cannot be filled in from there.
    form->SetThemeRowText(form->vgTheme->row("ThemeBrandPrimary"), "");
    EXPECT_EQ(form->BuildPreviewStyles(), "");
    // AppFolder is a global and would otherwise stay wrong for later tests.
    AppFolder = saved;
}

} // namespace
