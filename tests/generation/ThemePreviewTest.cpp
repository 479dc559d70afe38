// The theme preview on the real main window with the real sassc: the page
// written from the template into the preview's private folder, the user's
// stylesheet copied beside it and kept current, and a burst of requests
// coalesced into one rebuild.
#include "NewProjectWithTheme.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/ThemePreview.h"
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
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include "platform/WebPreview.h"
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Calls ComposePreviewPage directly, with no form or files, so the whole result can be compared as
// one string. The template spells its style mark once in lower case and once in upper case, and
// both must turn into the same block.
TEST(ComposePreviewPage, ReplacesEveryMarkAndEscapesWhatItPutsIntoAttributes)
{
    TPreviewPageParts parts;
    parts.FixedStyles = "body{margin:0}";
    parts.StylesFileName = "preview.css";
    // The quote must become &quot; so that it does not end the href, and the hash must become %23,
    // or a browser would read the rest as a fragment: a"b#1.css is written as a&quot;b%231.css.
    // The slash stays, since it separates the folder from the file.
    parts.StylesheetFileName = "stylesheet/a\"b#1.css";
    // Put in raw, this value would close the class attribute and add an onload handler to the
    // body. Escaped, it stays one odd class value.
    parts.SkinClass = "skin-blue\" onload=\"x";
    const QString page = ComposePreviewPage(
        "<html><head><meta charset=\"utf-8\"><!--style--></head><!--STYLESHEET--><body class=\"{themeskinclass}\">"
        "Größe – 中<!--STYLE--></body></html>",
        parts);
    // The fixed styles come before the link, so at equal specificity a rule in preview.css wins
    // over a fixed one.
    const QString styles = "<style>body{margin:0}</style><link rel=\"stylesheet\" type=\"text/css\" href=\"preview.css\">";
    EXPECT_EQ(page, "<html><head><meta charset=\"utf-8\">" + styles
                        + "</head><link rel=\"stylesheet\" type=\"text/css\" href=\"stylesheet/a&quot;b%231.css\">"
                          "<body class=\"skin-blue&quot; onload=&quot;x\">Größe – 中"
                        + styles + "</body></html>");

    // With no stylesheet name the mark is left standing, which is harmless because a browser reads
    // it as an HTML comment. This template also names no charset, so the meta element is put in
    // straight after the head tag.
    parts.StylesheetFileName.clear();
    const QString withoutSheet = ComposePreviewPage("<html><head></head><!--STYLESHEET--></html>", parts);
    EXPECT_TRUE(withoutSheet.contains("<!--STYLESHEET-->")) << "kept when there is no stylesheet";
    EXPECT_TRUE(withoutSheet.startsWith("<html><head><meta charset=\"utf-8\"></head>"))
        << "a page that does not say its charset says UTF-8";
}

class ThemePreviewTest : public NewProjectWithTheme
{
protected:
    // Returns void because gtest's ASSERT macros need that. A failed ASSERT leaves only this
    // helper, not the test that called it. Truncate makes sure a shorter text leaves no tail of
    // the older one.
    static void write(const QString& Path, const QByteArray& Content)
    {
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(Content), Content.size());
    }

    // The project as saved, opened again with a main database in it.
    void reopenWithDatabase()
    {
        const QString file = folder.filePath("preview.vxp");
        ModelRoot->SaveProject(file);
        ASSERT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
        // The database is spliced in as text before the project's closing tag, so the reopened
        // project has a main database without any Connect call.
        QByteArray xml = read(file).toUtf8();
        xml.replace("</VexlonProject>", "<Database DbName=\"shop\" DbType=\"PostgreSQL\"/></VexlonProject>");
        write(file, xml);
        ModelRoot->OpenProject(file, false);
        // Fetched again after OpenProject, so that the checks here and in the calling test look at
        // the project that is now open.
        ModelProject = ModelRoot->Get_Project();
        ASSERT_EQ(ModelProject->Get_OpenErrorText(), "");
        ASSERT_TRUE(ModelProject->Get_Database());
    }

    QTemporaryDir folder;
};

TEST_F(ThemePreviewTest, ARebuildWritesTheWholePageInAPrivateFolderAndShowsIt)
{
    NoDialogExpected noDialog;
    // The skin is a value of the theme grid, recorded into the project at each rebuild.
    form->SetThemeRowText(form->vgTheme->row("ThemeSkinClass"), "skin-green");
    PreviewPage->append(QString::fromUtf8("<p>Größe – 中</p>"));
    ASSERT_TRUE(form->RebuildPreview());
    // The page file is already written at this point, so the extra line can go. The second rebuild
    // below then works from the list without it.
    PreviewPage->removeLast();

    const QString pageFile = form->PreviewPageFile();
    const QFileInfo page(pageFile);
    EXPECT_EQ(page.fileName(), "vexlon_preview.html");
    EXPECT_NE(QDir(page.absolutePath()), QDir(QDir::tempPath())) << "never under a fixed name in the shared folder";
    // The mask picks the read and write bits for others and the write bit for the group, and none
    // of them may be set. Read access for the group is not checked.
    EXPECT_EQ(QFileInfo(page.absolutePath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup),
              0);
    const QString written = read(pageFile);
    // Only the sheet's first line is compared. As it must follow the opening style tag directly,
    // the check also proves that bootstrap comes first among the inline sheets.
    QString bootstrap;
    {
        QFile sheet(AppFolder + "themes/preview/bootstrap.min.css");
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        bootstrap = QString::fromUtf8(sheet.readLine()).trimmed();
    }
    EXPECT_TRUE(written.contains("<style>" + bootstrap)) << "the fixed sheets inline";
    EXPECT_TRUE(written.contains("href=\"preview.css\""));
    EXPECT_TRUE(QFileInfo::exists(page.absolutePath() + "/preview.css")) << "the compiled styles beside the page";
    EXPECT_TRUE(written.contains("class=\"skin-green\""));
    EXPECT_TRUE(written.contains(QString::fromUtf8("<p>Größe – 中</p>"))) << "written as UTF-8";
    EXPECT_FALSE(written.contains("<!--STYLE-->"));
    EXPECT_TRUE(written.contains("<!--STYLESHEET-->")) << "the project names no stylesheet";

    ASSERT_TRUE(PreviewBrowser);
    EXPECT_EQ(PreviewBrowser->source(), QUrl::fromLocalFile(pageFile));
    ASSERT_TRUE(form->RebuildPreview());
    EXPECT_EQ(form->PreviewPageFile(), pageFile) << "one page, rewritten at each rebuild";
    EXPECT_EQ(form->PreviewRebuildCount(), 2);
}

TEST_F(ThemePreviewTest, TheUserStylesheetIsLinkedEscapedAndItsEditsShowAtTheNextRebuild)
{
    NoDialogExpected noDialog;
    const QString sheet = folder.filePath("a\"b.css");
    write(sheet, ".mine { color: #123456; }");
    ModelProject->Set_CssFile(sheet);
    ASSERT_TRUE(form->RebuildPreview());
    const QString pageFolder = QFileInfo(form->PreviewPageFile()).absolutePath();
    // The quote is escaped only in the link. The copy on disk keeps the plain file name, which is
    // what the browser asks for after decoding the attribute.
    EXPECT_TRUE(read(form->PreviewPageFile()).contains("href=\"stylesheet/a&quot;b.css\""));
    EXPECT_EQ(read(pageFolder + "/stylesheet/a\"b.css"), ".mine { color: #123456; }");

    write(sheet, ".mine { color: #654321; font-weight: bold; }");
    ASSERT_TRUE(form->RebuildPreview());
    EXPECT_EQ(read(pageFolder + "/stylesheet/a\"b.css"), ".mine { color: #654321; font-weight: bold; }");

    // A stylesheet that does not exist does not fail the rebuild: the page is written with its
    // mark left in place, just as when no stylesheet is named.
    ModelProject->Set_CssFile(folder.filePath("missing.css"));
    ASSERT_TRUE(form->RebuildPreview());
    EXPECT_TRUE(read(form->PreviewPageFile()).contains("<!--STYLESHEET-->"));
}

TEST_F(ThemePreviewTest, StylesThatAreNotBuiltLeaveThePageAsItWas)
{
    NoDialogExpected noDialog;
    ASSERT_TRUE(form->RebuildPreview());
    const QString before = read(form->PreviewPageFile());
    ModelRoot->SetSetting("DisableProjectStyles", true);
    ModelProject->Set_CssFile(folder.filePath("never-linked.css"));
    // With project styles disabled the rebuild reports false, leaves the page file alone and is
    // not counted, so the count stays at the 1 of the first call.
    EXPECT_FALSE(form->RebuildPreview());
    EXPECT_EQ(read(form->PreviewPageFile()), before);
    EXPECT_EQ(form->PreviewRebuildCount(), 1);
}

TEST_F(ThemePreviewTest, ABurstOfRequestsMakesOneRebuild)
{
    NoDialogExpected noDialog;
    // A project without its main database has nothing to preview.
    ASSERT_FALSE(ModelProject->Get_Database());
    // Without a database the request is dropped at once: the timer is not even started, so no
    // later tick has to find out that there is nothing to show.
    form->RefreshPreviewLater();
    EXPECT_FALSE(form->Timer5->isActive());

    reopenWithDatabase();
    // A failed ASSERT inside the helper returns only from the helper, so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFatalFailure());
    // The spy is attached before the requests, so it sees every tick they cause.
    QSignalSpy ticks(form->Timer5, &QTimer::timeout);
    for (int i = 0; i < 10; ++i)
        form->RefreshPreviewLater();
    // Runs the event loop until the timer fires, for at most ten seconds. The rebuild has happened
    // by the time this returns, and the idle timer below shows that no second tick is pending.
    ASSERT_TRUE(ticks.wait(10000));
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_EQ(form->PreviewRebuildCount(), 1);
    EXPECT_FALSE(form->Timer5->isActive());
}

TEST_F(ThemePreviewTest, TheShownPreviewIsRenderedInTheThemesPrimaryColour)
{
    NoDialogExpected noDialog;
    const QColor primary(form->GetThemeRowText(form->vgTheme->row("ThemeBrandPrimary")));
    ASSERT_TRUE(primary.isValid());
    form->show();
    form->barButton("dxBarBtnHTML")->trigger();
    ASSERT_TRUE(PreviewBrowser->isVisible());
    // Created before the rebuild so that the load it starts cannot finish unnoticed.
    QSignalSpy loaded(PreviewBrowser, &WebPreview::loadFinished);
    ASSERT_TRUE(form->RebuildPreview());
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.first().first().toBool());
    // The pane must be wide enough to show the sample page's buttons.
    ASSERT_GE(PreviewBrowser->width(), 300);
    // The "Add" button of the sample page wears the brand's primary colour.
    const auto shows = [](const QColor& Colour) {
        // Polls for up to ten seconds while events are processed, because a finished load does not
        // mean that the page is already painted. Looking at every second pixel in both directions
        // tests a quarter of the image, which is enough to hit a filled button, and the colour has
        // to match exactly.
        return QTest::qWaitFor(
            [&] {
                const QImage shot = PreviewBrowser->grab().toImage();
                for (int y = 0; y < shot.height(); y += 2)
                    for (int x = 0; x < shot.width(); x += 2)
                        if (shot.pixelColor(x, y) == Colour)
                            return true;
                return false;
            },
            10000);
    };
    EXPECT_TRUE(shows(primary)) << primary.name().toStdString();
    EXPECT_FALSE(PreviewBrowser->showsNotAvailable());

    // A value edited in the grid shows at the next rebuild, which reloads the page.
    form->SetThemeRowText(form->vgTheme->row("ThemeBrandPrimary"), "#13A57C");
    ASSERT_TRUE(form->RebuildPreview());
    // Waits for a new loadFinished; the one recorded for the first rebuild does not satisfy it.
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(shows(QColor("#13A57C")));
}

} // namespace
