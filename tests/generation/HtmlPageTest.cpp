// The General tab of the HTML page on the real main window: what the page
// shows when it comes to the front, and every box writing the project as
// the user types or chooses.
#include "NewProjectWithTheme.h"

#include "platform/PopupEdit.h"
#include "platform/TextSpinBox.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Adds the window on screen and the helpers that act as the user would: through bar buttons and
// key presses, so the handlers of the boxes run instead of being bypassed by a setter.
class HtmlPageTest : public NewProjectWithTheme
{
protected:
    void SetUp() override
    {
        NewProjectWithTheme::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure is
        // asked for again here before form is used.
        ASSERT_FALSE(HasFatalFailure());
        form->show();
    }

    // The user brings the HTML page to the front, from another page.
    void showHtmlPage()
    {
        // Going to another page first makes the second trigger a real page change even when the
        // HTML page is already in front. Tests that change the project and call this again rely on
        // the boxes being loaded anew.
        form->barButton("dxBarBtnDbs")->trigger();
        form->barButton("dxBarBtnHTML")->trigger();
        ASSERT_EQ(form->PageControl2->currentWidget(), form->TabHTML);
    }

    // Replaces the whole text of Box by key events. The box passes through empty and every prefix
    // of Text on the way, so handlers run for those too; callers check only the final state.
    static void retype(QWidget* Box, const QString& Text)
    {
        // Box may be a line edit itself or a composite, such as a spin box, that holds one as a
        // child.
        auto* edit = qobject_cast<QLineEdit*>(Box);
        if (!edit)
            edit = Box->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, Text);
    }

    // Opens a drop-down and accepts the row with the given first column.
    static void choose(PopupEdit* Edit, QTreeWidget* List, const QString& Text)
    {
        Edit->showPopup();
        ASSERT_TRUE(Edit->isPopupVisible());
        const QList<QTreeWidgetItem*> rows = List->findItems(Text, Qt::MatchExactly);
        // Exactly one match is required, so a missing or doubled row stops here instead of
        // choosing the wrong one.
        ASSERT_EQ(rows.size(), 1) << Text.toStdString();
        // Moving to the row does not choose it yet; the Return key below does, and must also close
        // the drop-down.
        List->setCurrentItem(rows.first());
        QTest::keyClick(List, Qt::Key_Return);
        ASSERT_FALSE(Edit->isPopupVisible());
    }
};

TEST_F(HtmlPageTest, ATypedCharsetIsStoredWithItsMirrorsAndTheCodePageOfItsRow)
{
    NoDialogExpected noDialog;
    struct Case
    {
        const char* typed;
        int codePage;
    };
    // Found exactly as typed, else code page 0.
    const Case cases[] = {{"utf-8", 65001}, {"x", 0}, {"windows-1251", 1251}, {"UTF-8", 0}, {" utf-8", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        retype(form->CbBxCharSet, c.typed);
        EXPECT_EQ(ModelProject->Get_Charset(), c.typed) << "nothing trimmed";
        EXPECT_EQ(ModelProject->Get_CharsetMirror1(), c.typed);
        EXPECT_EQ(ModelProject->Get_CharsetMirror2(), c.typed);
        EXPECT_EQ(ModelProject->Get_CodePage(), c.codePage);
    }
}

TEST_F(HtmlPageTest, ChoosingACharsetFromTheListStoresItsCodePageEvenFromZero)
{
    NoDialogExpected noDialog;
    // An unknown name brings the code page down to 0 first, so the 1251 expected later can only
    // come from the chosen row.
    retype(form->CbBxCharSet, "x");
    ASSERT_EQ(ModelProject->Get_CodePage(), 0);
    // The row is found by its description in the first column, while the box and the project
    // receive the charset name that belongs to it.
    choose(form->CbBxCharSet, form->LMDListBox1, "Cyrillic (Windows)");
    EXPECT_EQ(form->CbBxCharSet->text(), "windows-1251");
    EXPECT_EQ(ModelProject->Get_Charset(), "windows-1251");
    EXPECT_EQ(ModelProject->Get_CodePage(), 1251);

    choose(form->CbBxCharSet, form->LMDListBox1, "(None)");
    EXPECT_EQ(form->CbBxCharSet->text(), "");
    EXPECT_EQ(ModelProject->Get_Charset(), "");
    EXPECT_EQ(ModelProject->Get_CharsetMirror1(), "");
    EXPECT_EQ(ModelProject->Get_CodePage(), 0);

    // Cancelling the drop-down keeps box and project.
    form->CbBxCharSet->showPopup();
    // Makes another row current without accepting it, so Escape has a pending choice to drop.
    form->LMDListBox1->setCurrentItem(form->LMDListBox1->findItems("Unicode (UTF-8)", Qt::MatchExactly).first());
    QTest::keyClick(form->LMDListBox1, Qt::Key_Escape);
    EXPECT_EQ(ModelProject->Get_Charset(), "");
}

TEST_F(HtmlPageTest, ShowingThePageLoadsEveryBoxAndRepairsAFontSizeThatIsNoNumber)
{
    NoDialogExpected noDialog;
    QTemporaryDir files;
    const QString logo = files.filePath("logo.png");
    // The outer spaces and the non-ASCII letters must reach the box unchanged.
    ModelProject->Set_HtmlTitle(QString::fromUtf8("  Größe  "));
    ModelProject->Set_Charset("koi8-r");
    ModelProject->Set_FontName("Serif");
    ModelProject->Set_SiteLogo(logo);
    ModelProject->Set_FooterText(QString::fromUtf8("© 2026"));
    ModelProject->Set_SiteIcon("icon.ico");
    ModelProject->Set_CssFile("site.css");
    ModelProject->Set_UserStyles(".a { color: red; }");

    struct Case
    {
        const char* stored;
        const char* shown;
    };
    // Numbers stay as they are, fractions included; "abc" and the empty text become "14" in the
    // box and in the project alike. Ending with "16" shows that a valid size replaces the earlier
    // 14.
    for (const Case c : {Case{"12.5", "12.5"}, Case{"abc", "14"}, Case{"", "14"}, Case{"16", "16"}}) {
        SCOPED_TRACE(c.stored);
        // Written straight to the project, so the box learns of it only when the page is shown.
        ModelProject->Set_FontSize(c.stored);
        showHtmlPage();
        EXPECT_EQ(form->CbBxFontSize->text(), c.shown);
        EXPECT_EQ(ModelProject->Get_FontSize(), c.shown);
    }
    EXPECT_EQ(form->EditHTMLTitle->text(), QString::fromUtf8("  Größe  "));
    EXPECT_EQ(form->CbBxCharSet->text(), "koi8-r");
    EXPECT_EQ(form->cbFontName->text(), "Serif");
    EXPECT_EQ(form->edHeaderSiteLogo->text(), logo);
    EXPECT_TRUE(form->edHeaderSiteLogo->isEnabled());
    EXPECT_EQ(form->edFooterText->text(), QString::fromUtf8("© 2026"));
    EXPECT_EQ(form->edSiteIcon->text(), "icon.ico");
    EXPECT_EQ(form->edCSS->text(), "site.css");
    // Compared in the project, not in a box: showing the page must leave the stored styles alone.
    EXPECT_EQ(ModelProject->Get_UserStyles(), ".a { color: red; }");

    // Typed texts are stored as they stand.
    retype(form->CbBxFontSize, "abc");
    EXPECT_EQ(ModelProject->Get_FontSize(), "abc");
    retype(form->CbBxFontSize, "12.5");
    // One step adds 1 and keeps the fraction, 12.5 to 13.5, and the stepped value is stored like a
    // typed one.
    form->CbBxFontSize->stepBy(1);
    EXPECT_EQ(ModelProject->Get_FontSize(), "13.5");
    retype(form->EditHTMLTitle, " My site ");
    EXPECT_EQ(ModelProject->Get_HtmlTitle(), " My site ");
    retype(form->edFooterText, "Footer");
    EXPECT_EQ(ModelProject->Get_FooterText(), "Footer");
}

TEST_F(HtmlPageTest, TheFontListOffersNoFontFirstAndTheInstalledFamilies)
{
    NoDialogExpected noDialog;
    QTreeWidget* fonts = form->LMDFontListBox1;
    // Row 0 is the empty entry, so at least one more row is needed to have a family to choose.
    ASSERT_GT(fonts->topLevelItemCount(), 1);
    EXPECT_EQ(fonts->topLevelItem(0)->text(0), "");
    const QString family = fonts->topLevelItem(1)->text(0);
    choose(form->cbFontName, fonts, family);
    EXPECT_EQ(ModelProject->Get_FontName(), family);

    // Each opening starts with nothing selected; Enter needs a font, Esc cancels.
    form->cbFontName->showPopup();
    EXPECT_TRUE(fonts->selectedItems().isEmpty());
    QTest::keyClick(fonts, Qt::Key_Return);
    EXPECT_TRUE(form->cbFontName->isPopupVisible());
    QTest::keyClick(fonts, Qt::Key_Escape);
    EXPECT_EQ(ModelProject->Get_FontName(), family);
    // The empty text matches only the first row, which takes the font away again.
    choose(form->cbFontName, fonts, "");
    EXPECT_EQ(ModelProject->Get_FontName(), "");
}

TEST_F(HtmlPageTest, TheLogoAndIconChoosersWriteAChosenFileAndCancellingChangesNothing)
{
    QTemporaryDir files;
    const QString logo = files.filePath("logo.png");
    const QString icon = files.filePath("site.ico");
    // The files to be chosen are created empty on disk; old.png and old.ico are only names in the
    // project, whose folder the choosers start in.
    for (const QString& path : {logo, icon}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ModelProject->Set_SiteLogo(files.filePath("old.png"));
    ModelProject->Set_SiteIcon(files.filePath("old.ico"));
    showHtmlPage();
    {
        ModalAnswerer answers;
        // Registers the answer before the click, because the click does not return until the modal
        // dialog is closed. Filter is captured by value since the answer runs after this lambda
        // has returned.
        const auto cancelWith = [&answers, &files](const QString& Filter) {
            answers.answer([Filter, &files](QWidget* dialog) {
                auto* chooser = qobject_cast<QFileDialog*>(dialog);
                ASSERT_TRUE(chooser);
                EXPECT_EQ(chooser->nameFilters(), QStringList{Filter});
                EXPECT_EQ(QDir(chooser->directory()), QDir(files.path())) << "starts in the current file's folder";
                chooser->reject();
            });
        };
        cancelWith("Web images (*.bmp *.gif *.jpg *.jpeg *.png)");
        form->edHeaderSiteLogoButton->click();
        cancelWith("Icon files (*.ico)");
        form->edSiteIconButton->click();
        // The checks inside the answers run only if a dialog appears, so the count proves that
        // both did.
        EXPECT_EQ(answers.answered(), 2);
    }
    EXPECT_EQ(form->edHeaderSiteLogo->text(), files.filePath("old.png"));
    EXPECT_EQ(ModelProject->Get_SiteLogo(), files.filePath("old.png"));
    EXPECT_EQ(ModelProject->Get_SiteIcon(), files.filePath("old.ico"));
    {
        ModalAnswerer answers;
        answers.chooseFile(logo);
        form->edHeaderSiteLogoButton->click();
        answers.chooseFile(icon);
        form->edSiteIconButton->click();
    }
    EXPECT_EQ(form->edHeaderSiteLogo->text(), logo);
    EXPECT_EQ(ModelProject->Get_SiteLogo(), logo);
    EXPECT_EQ(ModelProject->Get_SiteIcon(), icon);
}

TEST_F(HtmlPageTest, TheTitleAndFooterButtonsOpenTheSiteTitleEntryOnceAnEditorIsThere)
{
    showHtmlPage();
    {
        // The window's editor: a project that is not multi-language is told so.
        ModalAnswerer answers;
        QStringList texts;
        answers.answerBox("OK", texts);
        form->edFooterTextButton->click();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts.first().startsWith("Multi-Language is not enabled.")) << texts.first().toStdString();
    }
    // Begins only after the message box above has been answered.
    NoDialogExpected noDialog;
    // The buttons follow the handler when the page is shown, hence the new showHtmlPage after each
    // change: disabled without a handler, enabled with one.
    form->HtmlPageHandlers.ShowPropertyEditor = nullptr;
    showHtmlPage();
    EXPECT_FALSE(form->EditHTMLTitleButton->isEnabled());
    EXPECT_FALSE(form->edFooterTextButton->isEnabled());

    QList<int> kinds;
    form->HtmlPageHandlers.ShowPropertyEditor = [&kinds](int kind) { kinds << kind; };
    showHtmlPage();
    ASSERT_TRUE(form->EditHTMLTitleButton->isEnabled());
    form->EditHTMLTitleButton->click();
    form->edFooterTextButton->click();
    // Both buttons ask for the same kind, 7, one call per click.
    EXPECT_EQ(kinds, (QList<int>{7, 7}));
}

TEST_F(HtmlPageTest, ThePreviewTakesTheWidthTheBoxesLeaveAndTheUsersSplitIsKept)
{
    NoDialogExpected noDialog;
    showHtmlPage();
    QSplitter* split = form->splHTML;
    ASSERT_EQ(split->widget(0), form->pcHTML);
    ASSERT_EQ(split->widget(1), form->plWB);
    // Nothing stored yet: the boxes get their natural width, the preview the rest.
    const int before = split->sizes().first();
    // The two sizes and the handle add up to the splitter's width, so the preview's share is what
    // remains after the boxes and the handle.
    EXPECT_EQ(before, form->pcHTML->minimumSizeHint().width());
    EXPECT_EQ(split->sizes().last(), split->width() - split->handleWidth() - before);
    QSplitterHandle* handle = split->handle(1);
    // Positions are relative to the handle. Buttons is the state after the event, so the release
    // passes none although the left button caused it.
    const auto send = [handle](QEvent::Type Type, const QPoint& At, Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, At, handle->mapToGlobal(At), Qt::LeftButton, Buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(1, 20), Qt::LeftButton);
    // From x 1 to x 61 is a drag of 60 pixels to the right, which widens the boxes.
    send(QEvent::MouseMove, QPoint(61, 20), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(61, 20), Qt::NoButton);
    const int after = split->sizes().first();
    ASSERT_GT(after, before);
    // The width is stored by the drag itself, before the window is closed.
    EXPECT_EQ(SettingsStore().readInteger("splHTML", "Position"), after);

    // The project is cleared while its window still exists; the next line builds the new window
    // before the old one is destroyed.
    form->ClearProj(true);
    form = std::make_unique<TMainForm>();
    form->show();
    form->barButton("dxBarBtnHTML")->trigger();
    // The new window takes the stored width instead of the natural one.
    EXPECT_EQ(form->splHTML->sizes().first(), after);
}

} // namespace
