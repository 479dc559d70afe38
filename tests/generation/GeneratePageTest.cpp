// The Generate page: each control loads from the project when the page is
// shown and writes back the moment it changes.

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/SettingsStore.h"
#include "support/GenerationWindow.h"
#include "support/ModalAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Checks the Generate page against the project in both directions. A test either changes the
// model, shows the page again and reads the controls, or works a control and reads the model right
// after it. Loading the page also writes: a folder, template or web server filled in by default is
// stored in the project at once. File and folder dialogs block the click that opens them, so their
// answers are queued before it.
class GeneratePageTest : public GenerationWindow
{
protected:
    // Shows another page, then the Generate page again (which reloads it).
    void showPageAgain()
    {
        form->dxBarBtnDbsClick();
        form->dxBarBtnGenClick();
    }
    QString userFolder() const
    {
        // GetUserFolder hands the folder back through its argument. It ends with a slash, as the
        // first test appends "WebSites" to it directly.
        QString folder;
        form->GetUserFolder(folder);
        return folder;
    }
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        // Key presses make QLineEdit send textEdited, which setText does not. The model follows
        // each key, and a test reads it after the last one.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

} // namespace

TEST_F(GeneratePageTest, AProjectWithoutItsOwnFolderGetsOneBelowTheUserFolder)
{
    form->NewProj();
    const QString webSites = userFolder() + "WebSites";
    // No folder, or the WebSites folder itself in any case of letters, gets the project name below
    // it, with characters such as / and : turned into _. A folder elsewhere stays as it is, and
    // without a name there is nothing to append, so WebSites itself is shown.
    const struct {
        QString name;
        QString folder;
        QString shown;
    } cases[] = {
        {"Shop", "", webSites + "/Shop/"},
        {"Shop", webSites, webSites + "/Shop/"},
        {"Shop", webSites.toLower() + "/", webSites + "/Shop/"},
        {"a/b:c", "", webSites + "/a_b_c/"},
        {"Shop", dir.path() + "/mine", dir.path() + "/mine"},
        {"", "", webSites},
    };
    for (const auto& c : cases) {
        // Name and folder are both set before the page is shown, as the page works out the folder
        // from the two together.
        ProjectName = c.name;
        ModelProject->Set_ProjectFolder(c.folder);
        showPageAgain();
        EXPECT_EQ(form->BrowEditDestFolder->text(), c.shown) << qPrintable(c.name + " " + c.folder);
        // The folder worked out is stored in the project and not just displayed.
        EXPECT_EQ(ModelProject->Get_ProjectFolder(), c.shown);
    }
    // Typing a folder stores it as the project folder and the application root, untrimmed.
    typeInto(form->BrowEditDestFolder, " /srv/site ");
    EXPECT_EQ(ModelProject->Get_ProjectFolder(), " /srv/site ");
    EXPECT_EQ(ModelProject->Get_ApplicationRoot(), " /srv/site ");
}

TEST_F(GeneratePageTest, TheTemplateDefaultsToTheDevelopersChoiceElseTheShippedPackage)
{
    form->NewProj();
    const QString shipped = AppFolder + "templates/" + TemplateZipName;
    showPageAgain();
    EXPECT_EQ(form->TemplateFileOpenEdit->text(), shipped);
    EXPECT_EQ(ModelProject->Get_TemplateFile(), shipped);

    SettingsStore().writeString("Settings\\Project", "Template", dir.filePath("mine.zip"));
    // The first load stored the shipped package in the project, and a project's own template wins
    // over the setting. It has to be emptied before the developer's choice can take effect.
    ModelProject->Set_TemplateFile("");
    showPageAgain();
    EXPECT_EQ(ModelProject->Get_TemplateFile(), dir.filePath("mine.zip"));
    ModelProject->Set_TemplateFile(dir.filePath("own.zip"));
    showPageAgain();
    EXPECT_EQ(form->TemplateFileOpenEdit->text(), dir.filePath("own.zip")) << "the project's own stays";
    // Left in the settings store, the choice would be the default for later projects too.
    SettingsStore().deleteValue("Settings\\Project", "Template");
}

TEST_F(GeneratePageTest, TheTemplateButtonPicksAZipFileAndCancelChangesNothing)
{
    form->NewProj();
    showPageAgain();
    // The upper-case ending is covered by the second pattern of the filter, which matters where
    // file names differ by case.
    QFile zip(dir.filePath("other.ZIP"));
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.close();
    ModalAnswerer answers;
    QString filter;
    // The cast relies on the button opening a QFileDialog. Closing it without a choice is the
    // cancel.
    answers.answer([&](QWidget* dialog) {
        filter = static_cast<QFileDialog*>(dialog)->nameFilters().join(";;");
        dialog->close();
    });
    QTest::mouseClick(form->TemplateFileButton, Qt::LeftButton);
    EXPECT_EQ(filter, "Zip file (*.zip *.ZIP)");
    EXPECT_EQ(ModelProject->Get_TemplateFile(), AppFolder + "templates/" + TemplateZipName) << "cancelled";

    answers.chooseFile(zip.fileName());
    QTest::mouseClick(form->TemplateFileButton, Qt::LeftButton);
    EXPECT_EQ(form->TemplateFileOpenEdit->text(), zip.fileName());
    EXPECT_EQ(ModelProject->Get_TemplateFile(), zip.fileName());
    // The cancelled dialog left the shipped template in place, so the second dialog starts in that
    // package's folder.
    EXPECT_EQ(answers.lastFolder(), QDir::cleanPath(AppFolder + "templates")) << "starts in the current template's folder";
}

TEST_F(GeneratePageTest, TheFolderButtonStoresTheChosenFolder)
{
    form->NewProj();
    showPageAgain();
    // The folder is made first, as the dialog can only choose one that exists.
    QDir().mkpath(dir.filePath("chosen"));
    ModalAnswerer answers;
    answers.chooseFile(dir.filePath("chosen"));
    QTest::mouseClick(form->DestFolderButton, Qt::LeftButton);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(ModelProject->Get_ProjectFolder(), dir.filePath("chosen"));
    // The application root moves along with the project folder, just as it does when the folder is
    // typed.
    EXPECT_EQ(ModelProject->Get_ApplicationRoot(), dir.filePath("chosen"));
}

TEST_F(GeneratePageTest, ThePagesMenuChoosesTheTemplateAndTheProjectFolder)
{
    form->NewProj();
    showPageAgain();
    // The event goes straight to the page, without a mouse. The menu does not block, so the test
    // can read its entries while it is open and hides it before any file dialog comes up.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10));
    QApplication::sendEvent(form->TabGenerate, &click);
    QMenu* menu = form->GeneratePopupMenu;
    ASSERT_TRUE(menu->isVisible());
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << action->text();
    EXPECT_EQ(captions, QStringList({"&Template Source", "&Destination Folder"}));
    menu->hide();

    QFile zip(dir.filePath("menu.zip"));
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.close();
    QDir().mkpath(dir.filePath("site"));
    ModalAnswerer answers;
    answers.chooseFile(zip.fileName());
    // The actions are taken by position, 0 for the template and 1 for the folder, which the check
    // of the captions has confirmed.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(ModelProject->Get_TemplateFile(), zip.fileName());
    EXPECT_EQ(form->TemplateFileOpenEdit->text(), zip.fileName());
    answers.chooseFile(dir.filePath("site"));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(ModelProject->Get_ProjectFolder(), dir.filePath("site"));
    EXPECT_EQ(form->BrowEditDestFolder->text(), dir.filePath("site"));
}

TEST_F(GeneratePageTest, WebServerBrowseAndTestingAddressFollowEachOther)
{
    form->NewProj();
    // Only 2 means Other. The values 0 and 3 are shown as Kestrel, and loading the page replaces
    // them with 1 in the project.
    for (const auto& [stored, other] : {std::pair{0, false}, {1, false}, {2, true}, {3, false}}) {
        ModelProject->Set_WebServer(stored);
        showPageAgain();
        EXPECT_EQ(form->rbOther->isChecked(), other) << stored;
        EXPECT_EQ(ModelProject->Get_WebServer(), other ? 2 : 1) << "shown and stored as " << (other ? "Other" : "Kestrel");
    }
    ModelProject->Set_BrowseAfterGeneration(false);
    showPageAgain();
    form->rbOther->click();
    EXPECT_EQ(ModelProject->Get_WebServer(), 2);
    // Two conditions act on two widgets: Other enables the row of the testing address, and Browse
    // enables the edit inside it. Typing is possible only when both are on.
    EXPECT_TRUE(form->lciTestingURL->isEnabled());
    EXPECT_FALSE(form->edTestingURL->isEnabled()) << "Browse is off";
    form->chkbxBrowse->click();
    EXPECT_TRUE(ModelProject->Get_BrowseAfterGeneration());
    EXPECT_TRUE(form->edTestingURL->isEnabled());
    form->chkbxBrowse->click();
    EXPECT_FALSE(form->edTestingURL->isEnabled());
    form->rbKestrel->click();
    EXPECT_EQ(ModelProject->Get_WebServer(), 1);
    EXPECT_FALSE(form->lciTestingURL->isEnabled());

    // The clicks above left Browse off and Kestrel chosen. Both are switched back, since a
    // disabled edit takes no keys.
    form->chkbxBrowse->click();
    form->rbOther->click();
    typeInto(form->edTestingURL, "  http://localhost:8080/  ");
    // The testing address is stored without the blanks around it, while the start page below keeps
    // them.
    EXPECT_EQ(ModelProject->Get_TestingUrl(), "http://localhost:8080/");
    typeInto(form->edStartPage, " Orders/OrdersList ");
    EXPECT_EQ(ModelProject->Get_StartPage(), " Orders/OrdersList ");
}

TEST_F(GeneratePageTest, SwitchesWriteThroughAndNeedANamedProject)
{
    form->NewProj();
    showPageAgain();
    form->chkClearFolder->click();
    // A click stores 1 or 0, but the setting may also hold the text "True", which is loaded as
    // ticked further down.
    EXPECT_EQ(ModelRoot->GetSetting("ClearFolder").toInt(), 1);
    form->chkClearFolder->click();
    EXPECT_EQ(ModelRoot->GetSetting("ClearFolder").toInt(), 0);
    form->chkPublish->click();
    EXPECT_TRUE(ModelProject->Get_Publish());
    form->chkbxLowercase->click();
    EXPECT_TRUE(ModelProject->Get_LowercaseFileNames());
    ModelRoot->SetSetting("ClearFolder", "True");
    showPageAgain();
    EXPECT_TRUE(form->chkClearFolder->isChecked());
    EXPECT_TRUE(form->chkPublish->isChecked());
    EXPECT_TRUE(form->chkbxLowercase->isChecked());
    for (QWidget* item : {form->lciClearFolder, form->lciWebServer, form->lciPublish, form->lciBrowse})
        EXPECT_TRUE(item->isEnabled()) << qPrintable(item->objectName());

    // A name made only of blanks counts as no name and disables the switches that depend on the
    // project.
    ProjectName = "  ";
    showPageAgain();
    for (QWidget* item : {form->lciClearFolder, form->lciWebServer, form->lciPublish, form->lciBrowse,
                          form->lciTestingURL})
        EXPECT_FALSE(item->isEnabled()) << qPrintable(item->objectName());
    EXPECT_FALSE(form->BtnGenerate->isEnabled()) << "no database";
}

TEST_F(GeneratePageTest, TheHiddenFileNameTextRefusesCharactersAFileNameCannotHold)
{
    form->NewProj();
    showPageAgain();
    // Index 1 is "Prefix" and needs a text to go with it, so the text's row becomes enabled; index
    // 0 is "Original" and disables it again.
    form->cbOutputFileName->setCurrentIndex(1);
    EXPECT_EQ(ModelProject->Get_OutputFileNameStyle(), "Prefix");
    EXPECT_TRUE(form->lciOutFileExt->isEnabled());
    form->EditOutFileExt->setText("my");
    EXPECT_EQ(ModelProject->Get_OutputFileExtension(), "my");
    ModalAnswerer answers;
    QStringList texts;
    answers.answerBox("OK", texts);
    // The box opens from inside setText, so its answer is queued first. When setText returns, the
    // refused text has been replaced by the last good one with the cursor at its end, position 2
    // in "my".
    form->EditOutFileExt->setText("my/");
    EXPECT_EQ(texts, QStringList{"Prefix/Infix/Suffix cannot contain \\ / : * ? \" < > |"});
    EXPECT_EQ(form->EditOutFileExt->text(), "my");
    EXPECT_EQ(form->EditOutFileExt->cursorPosition(), 2);
    EXPECT_EQ(ModelProject->Get_OutputFileExtension(), "my");
    form->cbOutputFileName->setCurrentIndex(0);
    EXPECT_EQ(ModelProject->Get_OutputFileNameStyle(), "Original");
    EXPECT_FALSE(form->lciOutFileExt->isEnabled());
}

TEST_F(GeneratePageTest, TheGenerateButtonFollowsTheDatabase)
{
    openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY)"});
    form->dxBarBtnGenClick();
    EXPECT_TRUE(form->BtnGenerate->isEnabled());
    // The button goes off as soon as the database is removed, without the page being shown again.
    form->RemoveDB(false);
    EXPECT_FALSE(form->BtnGenerate->isEnabled());
}
