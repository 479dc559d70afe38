// Language files and the project's languages on the real window and model:
// which files are listed from a private install folder, the Languages
// dialog's ticks, the default language drop-down and the Multi-language box.
#include "MainWindowFixture.h"
#include "QStringPrint.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ShowAgainMessages.h"
#include "model/KWDProject.h"
#include "objects/frmSetting.h"
#include "platform/DropDownComboBox.h"
#include "platform/VerticalGrid.h"
#include "support/BoxRecorder.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestFolders.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Builds a small but complete language file. The two-argument form of arg fills %1 and both %2 in
// one pass, so a percent sign in the id would not be taken for a placeholder.
QByteArray LanguageFile(const QString& id, const QString& name)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<qv-language id=\"%1\" name=\"%2\" desc=\"%2 text\"><phrase id=\"Add\" value=\"+\"/>"
                          "</qv-language>\n")
        .arg(id, name)
        .toUtf8();
}

class LanguagesTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The global is set once the base fixture has built the form, and cleared after the base
        // has torn it down.
        MainForm = form.get();
        ShowAgainMessages::ResetShowAgainFlags();
        newProject();
        // Points the program at the private folder, so that language files are looked for below it
        // and not in a real installation.
        AppFolder = install.path();
        // Removed and made anew, so each test starts with a languages folder that exists but is
        // empty.
        QDir(install.path() + "languages").removeRecursively();
        QDir().mkpath(install.path() + "languages");
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        MainForm = nullptr;
    }

    void write(const QString& name, const QByteArray& contents) const
    {
        install.writeFile("languages/" + name, contents);
    }
    // english, french and german, plus a malformed file and a foreign one.
    void writeThreeLanguages() const
    {
        // The files are written out of order and with mixed case, so that sorting and matching are
        // really put to the test.
        write("german.xml", LanguageFile("de-DE", "Deutsch"));
        write("English.XML", LanguageFile("en-US", "English"));
        write("french.xml", LanguageFile("fr-FR", "Francais"));
        // The tag is left unclosed, so this is not well-formed XML. The next file is well-formed
        // but has another root element. Both are listed by their extension, yet neither gets a row
        // in the dialog.
        write("broken.xml", "<qv-language id=\"x\" name=\"Broken\"");
        write("other.xml", "<?xml version=\"1.0\"?><qv-setting/>");
        write("readme.txt", "not a language");
    }

    // Listing can change the project too: with a single file present, that file becomes its
    // language and its default.
    QList<TLangProp> listed()
    {
        QList<TLangProp> files;
        form->GetLanguageFiles(files);
        return files;
    }
    // Returns the file names as they are spelled on disk, in list order.
    static QStringList names(const QList<TLangProp>& files, bool selectedOnly = false)
    {
        QStringList result;
        for (const TLangProp& file : files)
            if (!selectedOnly || file.Selected)
                result << file.XmlFile;
        return result;
    }
    // Runs the Languages command; Answer sees the dialog before it is closed.
    void runLanguages(const std::function<void(TfrmSetting*)>& Answer)
    {
        // The command opens a modal dialog, so the answerer must be ready before the trigger, and
        // Answer has to close the dialog with accept or reject.
        ModalAnswerer answerer;
        // The cast gives null if some other dialog comes up, which is why the callbacks check the
        // pointer first.
        answerer.answer([&](QWidget* dialog) { Answer(qobject_cast<TfrmSetting*>(dialog)); });
        form->barButton("dxBarBtnLang")->trigger();
        EXPECT_EQ(answerer.answered(), 1);
    }
    static QStringList rowCaptions(const TfrmSetting* dialog)
    {
        QStringList captions;
        // A row reads as "name=caption:value", for example "_1=English:True".
        for (VerticalGridRow* row : dialog->vgSetting->editorRows())
            captions << row->name() + "=" + row->caption() + ":" + row->valueText();
        return captions;
    }
    QStringList defaultLanguageItems() const
    {
        QStringList items;
        for (int i = 0; i < form->cbDefLang->count(); ++i)
            items << form->cbDefLang->itemText(i);
        return items;
    }

    TempInstallFolder install;
};

} // namespace

TEST_F(LanguagesTest, AFolderWithoutLanguageFilesSaysWhereItLookedAndListsNothing)
{
    QStringList texts;
    ModalAnswerer answerer;
    answerer.answerBox("OK", texts);
    EXPECT_TRUE(listed().isEmpty());
    // The message names the folder that was searched, and the project's own list stays empty.
    EXPECT_EQ(texts, QStringList{"Language files not found in " + install.path() + "languages/."});
    EXPECT_EQ(ModelProject->Get_LanguageFiles(), "");
}

TEST_F(LanguagesTest, TheOnlyLanguageFileBecomesTheProjectsLanguageAndItsDefaultWithoutAsking)
{
    write("french.xml", LanguageFile("fr-FR", "Francais"));
    // The default names a file that does not exist, so the test shows that it is replaced and not
    // just filled in when empty.
    ModelProject->Set_DefaultLanguageFile("gone.xml");
    NoDialogExpected silent;
    const QList<TLangProp> files = listed();
    EXPECT_EQ(names(files), QStringList{"french.xml"});
    EXPECT_EQ(names(files, true), QStringList{"french.xml"});
    EXPECT_EQ(ModelProject->Get_LanguageFiles(), "french.xml");
    EXPECT_EQ(ModelProject->Get_DefaultLanguageFile(), "french.xml");
}

TEST_F(LanguagesTest, XmlFilesOfAnyCaseAreListedInCaseFreeOrderAndTheProjectsChoiceIsTicked)
{
    writeThreeLanguages();
    // The case differs from the names on disk, so ticking them depends on a comparison that
    // ignores case.
    ModelProject->Set_LanguageFiles("english.xml,GERMAN.xml");
    NoDialogExpected silent;
    const QList<TLangProp> files = listed();
    // An order by character code would put "English.XML" first, since capitals come before small
    // letters. Ignoring case, "broken.xml" leads.
    EXPECT_EQ(names(files), (QStringList{"broken.xml", "English.XML", "french.xml", "german.xml", "other.xml"}));
    EXPECT_EQ(names(files, true), (QStringList{"English.XML", "german.xml"}));

    // The dialog has a row for each real language file only, named by its place in the list.
    runLanguages([&](TfrmSetting* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Languages");
        EXPECT_EQ(dialog->Help(), "tools.htm#lang");
        // The numbers are places in the full list of five. broken.xml takes 0 and other.xml takes
        // 4, and neither has a row, so the names run from _1 to _3.
        EXPECT_EQ(rowCaptions(dialog),
                  (QStringList{"_1=English:True", "_2=Francais:False", "_3=Deutsch:True"}));
        dialog->reject();
    });
    EXPECT_EQ(ModelProject->Get_LanguageFiles(), "english.xml,GERMAN.xml") << "Cancel changes nothing";
}

TEST_F(LanguagesTest, UntickingTheDefaultLanguageMakesTheFirstTickedFileTheDefault)
{
    writeThreeLanguages();
    ModelProject->Set_MultiLanguage(true);
    ModelProject->Set_LanguageFiles("English.XML,french.xml,german.xml");
    ModelProject->Set_DefaultLanguageFile("ENGLISH.xml");
    runLanguages([&](TfrmSetting* dialog) {
        ASSERT_NE(dialog, nullptr);
        // Row _1 is English, because broken.xml holds place 0. Unticking it removes the file that
        // is the default.
        ASSERT_TRUE(dialog->vgSetting->toggleCheck(dialog->vgSetting->row("_1")));
        dialog->accept();
    });
    EXPECT_EQ(ModelProject->Get_LanguageFiles(), "french.xml,german.xml");
    // French is now the first ticked file, so it takes over as the default.
    EXPECT_EQ(ModelProject->Get_DefaultLanguageFile(), "french.xml");
}

TEST_F(LanguagesTest, OkWithNoLanguageTickedIsRefusedAndTheDialogStaysOpen)
{
    write("french.xml", LanguageFile("fr-FR", "Francais"));
    write("german.xml", LanguageFile("de-DE", "Deutsch"));
    ModelProject->Set_LanguageFiles("french.xml");
    QStringList texts;
    runLanguages([&](TfrmSetting* dialog) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->vgSetting->toggleCheck(dialog->vgSetting->row("_0")));
        // A second answerer is needed for the box that accept raises while the dialog is still
        // open.
        ModalAnswerer box;
        box.answerBox("OK", texts);
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        // The refused OK left the dialog open, so it has to be cancelled here for the command to
        // return.
        dialog->reject();
    });
    EXPECT_EQ(texts, QStringList{"No languages are selected."});
    EXPECT_EQ(ModelProject->Get_LanguageFiles(), "french.xml");
}

TEST_F(LanguagesTest, TheDefaultLanguageListOffersEveryFileOrOnlyTheChosenOnesWithMultiLanguageOn)
{
    writeThreeLanguages();
    ModelProject->Set_LanguageFiles("german.xml,french.xml");
    ModelProject->Set_DefaultLanguageFile("FRENCH.XML");
    NoDialogExpected silent;
    form->RefreshDefaultLanguage();
    // With Multi-language off the project's two chosen files do not narrow the list, and the two
    // files that are not language files are left out.
    EXPECT_EQ(defaultLanguageItems(), (QStringList{"English", "Francais", "Deutsch"}));
    EXPECT_EQ(form->cbDefLang->currentText(), "Francais");
    EXPECT_EQ(ModelProject->Get_DefaultLanguageFile(), "FRENCH.XML") << "the same file in another case stays";

    ModelProject->Set_MultiLanguage(true);
    // The flag was set on the model and not through the form, so the list is opened once to have
    // it filled again.
    form->cbDefLang->showPopup();
    form->cbDefLang->hidePopup();
    // The items follow the order of the files and not that of the project's list, which names
    // German first.
    EXPECT_EQ(defaultLanguageItems(), (QStringList{"Francais", "Deutsch"}));
    EXPECT_EQ(form->cbDefLang->currentText(), "Francais");

    // Item 1 is now Deutsch. Choosing it writes the file name to the project, not the caption.
    form->cbDefLang->setCurrentIndex(1);
    EXPECT_EQ(ModelProject->Get_DefaultLanguageFile(), "german.xml");
}

TEST_F(LanguagesTest, ADefaultLanguageFileThatIsGoneGivesWayToTheFirstItem)
{
    writeThreeLanguages();
    ModelProject->Set_DefaultLanguageFile("english.xml");
    NoDialogExpected silent;
    form->RefreshDefaultLanguage();
    ASSERT_EQ(form->cbDefLang->currentText(), "English");
    ASSERT_TRUE(install.remove("languages/English.XML"));
    // The default is named again after the file is removed, so the second refresh surely starts
    // from a file that is gone.
    ModelProject->Set_DefaultLanguageFile("english.xml");
    form->RefreshDefaultLanguage();
    EXPECT_EQ(form->cbDefLang->currentText(), "Francais");
    EXPECT_EQ(ModelProject->Get_DefaultLanguageFile(), "french.xml");
}

TEST_F(LanguagesTest, TickingMultiLanguageSetsUtf8AndItsCodePageWhileUntickingChangesNeither)
{
    writeThreeLanguages();
    ModelProject->Set_LanguageFiles("german.xml");
    ModelProject->Set_CodePage(1252);
    ModelProject->Set_Charset("iso-8859-1");
    form->PageControl2->setCurrentWidget(form->TabASP);
    BoxRecorder boxes;
    form->chkMultiLang->click();
    EXPECT_EQ(boxes.take(), QStringList{"#33"});
    EXPECT_TRUE(ModelProject->Get_MultiLanguage());
    // 65001 is the Windows code page number for UTF-8, so it matches the charset below.
    EXPECT_EQ(ModelProject->Get_CodePage(), 65001);
    EXPECT_EQ(ModelProject->Get_Charset(), "utf-8");
    EXPECT_EQ(defaultLanguageItems(), QStringList{"Deutsch"});
    EXPECT_EQ(ModelProject->Get_DefaultLanguageFile(), "german.xml");

    // These values differ both from the ones before the tick and from the UTF-8 pair, so the
    // checks below would notice if unticking restored the old ones or set its own.
    ModelProject->Set_CodePage(1250);
    ModelProject->Set_Charset("windows-1250");
    {
        NoDialogExpected silent;
        form->chkMultiLang->click();
    }
    EXPECT_FALSE(ModelProject->Get_MultiLanguage());
    EXPECT_EQ(ModelProject->Get_CodePage(), 1250);
    EXPECT_EQ(ModelProject->Get_Charset(), "windows-1250");
}

TEST_F(LanguagesTest, FileNamesThatDifferOnlyInCaseAreListedOnceWithAWarning)
{
    write("french.xml", LanguageFile("fr-FR", "Francais"));
    // A second file exists only where the file system tells upper and lower case apart. Elsewhere
    // this write would go to the file above.
    write("French.xml", LanguageFile("fr-CA", "Francais (CA)"));
    write("german.xml", LanguageFile("de-DE", "Deutsch"));
    QStringList texts;
    {
        ModalAnswerer answerer;
        answerer.answerBox("OK", texts);
        // One of the two is kept, the one with the capital letter, and the list goes on with
        // German as usual.
        EXPECT_EQ(names(listed()), (QStringList{"French.xml", "german.xml"}));
    }
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains("\"French.xml\" and \"french.xml\" differ only in letter case"))
        << texts.first().toStdString();
}
