// Locale Settings and Advanced Settings on the real main window: locale
// files read into the dialog and written back, program options to the
// settings store and project settings to the open project.

#include "MainWindowFixture.h"
#include "QStringPrint.h"

#include "app/Globals.h"
#include "model/KWD.h"
#include "objects/frmSetting.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "support/ModalAnswerer.h"
#include "support/TestFolders.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A small install folder of the test's own: only the files a test writes.
class ScratchInstall
{
public:
    // Ends in a slash, so callers append relative names directly.
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    // Creates missing parent folders and replaces an existing file, which lets a test swap a
    // settings document halfway through. It returns nothing because ASSERT_TRUE needs a void
    // function.
    void writeFile(const QString& relativePath, const QByteArray& contents) const
    {
        const QString file = path() + relativePath;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        out.write(contents);
    }
    // Gives false when the file was not there or could not be removed.
    bool remove(const QString& relativePath) const { return QFile::remove(path() + relativePath); }

private:
    // Makes the folder when the fixture is built and deletes it with its contents when the fixture
    // goes, so a test starts with an empty install.
    QTemporaryDir m_dir;
};

// Four rows that cover the kinds the tests need: plain text, a check, a whole number, and a text
// with the default ".". The expected JSON in the tests follows this row order.
const char* LocaleDocument =
    "<?xml version='1.0'?><qv-setting><section name='Locale'>"
    "<setting name='Identifier' id='id'/><setting name='24-hour clock' id='h24' type='BOOLEAN'/>"
    "<setting name='Digits' id='digits' type='INTEGER'/><setting name='Decimal point' id='point' value='.'/>"
    "</section></qv-setting>";

// Points the program at the scratch install and starts it with an empty General section in the
// settings store. Tests write their documents, run a command through runCommand, and then compare
// files, stored values or the project with what they expect. The folders and the store reach
// beyond one test, so TearDown puts them back.
class CustomSettings : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The base class comes first because it provides the window that the global MainForm is
        // pointed to on the next line.
        MainWindowFixture::SetUp();
        MainForm = form.get();
        savedAppFolder = AppFolder;
        savedNodeFolder = NodeFolder;
        AppFolder = install.path();
        install.writeFile("src/locale.xml", LocaleDocument);
        // Values left in the store would show up in the dialog as current values. They are erased
        // here as well as in TearDown, so a run that broke off earlier cannot disturb this one.
        store.eraseSection("Settings\\General");
        store.deleteValue("Settings", "ConfigFile");
    }
    void TearDown() override
    {
        store.eraseSection("Settings\\General");
        store.deleteValue("Settings", "ConfigFile");
        AppFolder = savedAppFolder;
        NodeFolder = savedNodeFolder;
        // Cleared before the base class cleans up, so that the global does not point to a window
        // that is being taken down.
        MainForm = nullptr;
        MainWindowFixture::TearDown();
    }

    // Writes to the same path each time, so a second call replaces the locale file of the first.
    QString localeFile(const QByteArray& bytes) const
    {
        install.writeFile("locales/test.json", bytes);
        return install.path() + "locales/test.json";
    }

    // An unreadable file gives a marker text and not an empty array, which a comparison could
    // mistake for an empty file.
    static QByteArray contents(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
    }

    // Runs a command whose settings dialog is answered by `inDialog` (which
    // clicks OK unless it closes the dialog itself); message boxes that come
    // after the dialog are collected in `boxes`.
    void runCommand(const char* command, const std::function<void(TfrmSetting*)>& inDialog, int boxCount,
                    QStringList& boxes, const QString& chosenFile = QString())
    {
        // Answers are queued in the order in which the windows appear: the file chooser when a
        // file is given, then the settings dialog, then the message boxes.
        ModalAnswerer answers;
        if (!chosenFile.isEmpty())
            answers.chooseFile(chosenFile);
        // Capturing by reference works here because trigger() below does not return before the
        // dialog is closed, while the arguments are still alive.
        answers.answer([&](QWidget* widget) {
            auto* dialog = qobject_cast<TfrmSetting*>(widget);
            ASSERT_NE(dialog, nullptr);
            // Copied into the fixture because the dialog no longer exists when the test compares
            // them.
            lastTitle = dialog->windowTitle();
            lastHelp = dialog->Help();
            searchShown = dialog->spSearch->isVisible();
            if (inDialog)
                inDialog(dialog);
            // A callback that clicked Cancel has already hidden the dialog, and OK must not be
            // clicked on top of that.
            if (dialog->isVisible())
                QTest::mouseClick(dialog->DlgButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        for (int i = 0; i < boxCount; ++i)
            answers.answerBox("OK", boxes);
        form->command(command)->trigger();
        // An answer still waiting means that a window the test expected did not come, for example
        // a missing message box.
        EXPECT_EQ(answers.pending(), 0) << command;
        // The global pointer has to be null again once the command is over.
        EXPECT_EQ(frmSetting, nullptr);
    }

    ScratchInstall install;
    SettingsStore store;
    QString savedAppFolder;
    QString savedNodeFolder;
    QString lastTitle;
    QString lastHelp;
    // Tells whether the search box was visible in the last dialog; the locale dialog has none, the
    // advanced one shows it.
    bool searchShown = false;
};

} // namespace

// Opens the file and clicks OK without an edit, so the difference between before and after is
// exactly what reading and writing do to the members.
TEST_F(CustomSettings, LocaleFilesComeBackWithTheDocumentsMembersInRowOrder)
{
    struct Case
    {
        const char* what;
        QByteArray before;
        QByteArray after;
    };
    // In the third case the number 5 on a text row becomes "5", false on the check becomes 0, -7
    // stays a number, and the absent point takes the document's ".". The literals with "fran" are
    // split after \xA7 because a hex escape takes in all hex digits that follow, and the "a" of
    // "ais" is one.
    const Case cases[] = {
        {"unknown members are dropped, order follows the rows", R"({"extra":"x","point":",","digits":2,"h24":1,"id":"de"})",
         R"({"id":"de","h24":1,"digits":2,"point":","})"},
        {"null stays null, missing members take the document's default", R"({"id":null,"h24":true})",
         R"({"id":null,"h24":1,"digits":null,"point":"."})"},
        {"false and 0 are 0, other numbers on a check are 1", R"({"h24":false,"digits":-7,"id":5})",
         R"({"id":"5","h24":0,"digits":-7,"point":"."})"},
        {"check numbers", R"({"h24":3})", R"({"id":null,"h24":1,"digits":null,"point":"."})"},
        {"text that is no JSON keeps the document's values", "not json", R"({"id":null,"h24":null,"digits":null,"point":"."})"},
        {"a byte order mark is read past and not written", "\xEF\xBB\xBF{\"id\":\"\xC3\xA9\"}", "{\"id\":\"\xC3\xA9\",\"h24\":null,\"digits\":null,\"point\":\".\"}"},
        {"text is written as UTF-8", "{\"id\":\"fran\xC3\xA7" "ais \\\"q\\\"\"}", "{\"id\":\"fran\xC3\xA7" "ais \\\"q\\\"\",\"h24\":null,\"digits\":null,\"point\":\".\"}"},
    };
    for (const Case& c : cases) {
        const QString file = localeFile(c.before);
        QStringList boxes;
        // No callback: the dialog is accepted just as it opened, and no message box may follow.
        runCommand("dxBarBtnLocale", nullptr, 0, boxes, file);
        EXPECT_EQ(contents(file), c.after) << c.what;
        EXPECT_TRUE(boxes.isEmpty()) << c.what;
    }
    // These hold the values of the last run in the loop. The title names the file without its
    // folder.
    EXPECT_EQ(lastTitle, "Locale Settings - test.json");
    EXPECT_EQ(lastHelp, "aspsetup.htm");
    EXPECT_FALSE(searchShown);
}

// Checks how the values look in the rows, then edits one and cancels, after which the file must
// hold the same bytes as before.
TEST_F(CustomSettings, LocaleRowsShowTheFilesValuesAndCancelWritesNothing)
{
    const QByteArray before = R"({"id":"en","h24":0,"digits":3})";
    const QString file = localeFile(before);
    QStringList shown;
    QStringList boxes;
    runCommand(
        "dxBarBtnLocale",
        [&](TfrmSetting* dialog) {
            for (const VerticalGridRow* row : dialog->vgSetting->editorRows())
                shown << row->name() + "=" + (row->isNull() ? "<none>" : row->valueText());
            // Without a change in the grid, Cancel would have nothing to throw away and the test
            // would prove little.
            dialog->vgSetting->editValue(dialog->vgSetting->row("point"), ",");
            QTest::mouseClick(dialog->DlgButtons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        },
        0, boxes, file);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(shown, (QStringList{"id=en", "h24=False", "digits=3", "point=."}));
    EXPECT_EQ(contents(file), before);
}

// Four cases in a row on one install folder: a wrong top level, a document without rows, a failing
// write, and a missing document. The later ones build on the files the earlier ones left, so their
// order matters.
TEST_F(CustomSettings, ALocaleFileThatCannotBeUsedKeepsItsBytes)
{
    // An array at the top ends the command before the dialog.
    const QString array = localeFile("[1,2]");
    {
        QStringList boxes;
        ModalAnswerer answers;
        // runCommand would wait for a settings dialog, but here the message box comes in its
        // place, so the answers are queued by hand.
        answers.chooseFile(array);
        answers.answerBox("OK", boxes);
        form->command("dxBarBtnLocale")->trigger();
        EXPECT_EQ(boxes, QStringList{"test.json holds no JSON object."});
        EXPECT_EQ(contents(array), "[1,2]");
    }
    // A document without rows has nothing to write: the file stays as it was.
    install.writeFile("src/locale.xml", "<?xml version='1.0'?><qv-setting><section name='Locale'/></qv-setting>");
    // The odd spacing and the line end are there on purpose: any rewrite, even with the same
    // value, would change these bytes.
    const QString file = localeFile("{ \"id\" : 1 }\r\n");
    QStringList boxes;
    runCommand("dxBarBtnLocale", nullptr, 0, boxes, file);
    EXPECT_EQ(contents(file), "{ \"id\" : 1 }\r\n");

    // A write that fails says so and leaves the old file whole.
    install.writeFile("src/locale.xml", LocaleDocument);
    // The folder is moved aside and not deleted, so the old file can still be read after the
    // failed write.
    const QString moved = install.path() + "kept";
    runCommand(
        "dxBarBtnLocale",
        [&](TfrmSetting*) {
            // The folder goes away under the dialog and a plain file takes its name.
            ASSERT_TRUE(QDir().rename(install.path() + "locales", moved));
            // A plain file named "locales" means that no folder of that name can exist, so the
            // write fails whatever rights the user running the test has.
            install.writeFile("locales", "in the way");
        },
        1, boxes, file);
    // Fatal, because first() on an empty list below must not be reached.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith("Cannot write " + file)) << boxes.first().toStdString();
    EXPECT_EQ(contents(moved + "/test.json"), "{ \"id\" : 1 }\r\n");

    // The document must be there.
    install.remove("src/locale.xml");
    // The plain file has to go first, or the folder could not take its old name back. The locale
    // file is then in place again, and the document is the one thing missing.
    QFile::remove(install.path() + "locales");
    QDir().rename(moved, install.path() + "locales");
    {
        QStringList missing;
        ModalAnswerer answers;
        answers.chooseFile(file);
        answers.answerBox("OK", missing);
        form->command("dxBarBtnLocale")->trigger();
        EXPECT_EQ(missing, QStringList{"File " + install.path() + "src/locale.xml not found."});
    }
}

namespace {

// Two sections: rows under General are options of the program and go to the settings store, rows
// under Project belong to the open project.
const char* AdvancedDocument =
    "<?xml version='1.0'?><qv-setting>"
    "<section name='General'><setting name='Limit' id='Limit' type='INTEGER'/>"
    "<setting name='Gone' id='Gone' type='INTEGER'/><setting name='Wrap' id='Wrap' type='BOOLEAN'/>"
    "<setting name='Note' id='Note'/><setting name='Node folder' id='NodePath'/>"
    "<setting name='Auto values' id='AutoUpdateValues'/></section>"
    "<section name='Project'><setting name='Title' id='ProjTitle'/><setting name='Name' id='ProjName'/></section>"
    "</qv-setting>";

} // namespace

// No project is opened here, so the title typed under Project has nowhere to go and must not end
// up in the store instead.
TEST_F(CustomSettings, AdvancedSettingsWithoutAProjectStoreOnlyTheProgramOptions)
{
    install.writeFile("custom.xml", AdvancedDocument);
    // The ConfigFile value decides which document the command loads; the test sets it to its own.
    store.writeString("Settings", "ConfigFile", install.path() + "custom.xml");
    // Stored before the command runs, so that the dialog has old values to show and the test has
    // values to clear.
    store.writeInteger("Settings\\General", "Gone", 9);
    store.writeString("Settings\\General", "Note", "old");
    int autoValuesReloaded = 0;
    // A counter takes the place of the follow-up, to show that one changed value triggers it
    // exactly once.
    form->AdvancedSettingsFollowUps.AutoUpdateValues = [&] { ++autoValuesReloaded; };
    QStringList boxes;
    runCommand(
        "dxBarBtnCustomSettings",
        [](TfrmSetting* dialog) {
            VerticalGrid* grid = dialog->vgSetting;
            EXPECT_EQ(grid->row("Gone")->valueText(), "9");
            EXPECT_EQ(grid->row("Note")->valueText(), "old");
            grid->editValue(grid->row("Limit"), 250);
            // Clearing differs by type: an emptied whole number is removed from the store, while
            // the emptied Note below stays there as an empty text.
            grid->editValue(grid->row("Gone"), QVariant());
            grid->toggleCheck(grid->row("Wrap"));
            grid->editValue(grid->row("Note"), QVariant());
            grid->editValue(grid->row("AutoUpdateValues"), "Now,\"Current user\"");
            grid->editValue(grid->row("ProjTitle"), "Shop");
        },
        0, boxes);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(lastTitle, "Advanced Settings");
    EXPECT_EQ(lastHelp, "tools.htm#custom");
    EXPECT_TRUE(searchShown);
    // The default -1 would come back if nothing had been stored, so 250 can only be the typed
    // value.
    EXPECT_EQ(store.readInteger("Settings\\General", "Limit", -1), 250);
    EXPECT_FALSE(store.valueExists("Settings\\General", "Gone")) << "an empty whole number is removed";
    EXPECT_EQ(store.readString("Settings\\General", "Wrap"), "True");
    EXPECT_TRUE(store.valueExists("Settings\\General", "Note"));
    // The default "x" sets a stored empty text apart from a value that is absent.
    EXPECT_EQ(store.readString("Settings\\General", "Note", "x"), "");
    EXPECT_EQ(store.readString("Settings\\General", "AutoUpdateValues"), "Now,\"Current user\"");
    EXPECT_EQ(autoValuesReloaded, 1);
    EXPECT_FALSE(store.valueExists("Settings\\General", "ProjTitle"));
    EXPECT_FALSE(ModelRoot->Get_HasProject());
}

// The functions typed in the dialog must be in the list of the tag editor straight after OK,
// without a restart. "isPostcode" is taken over; "1bad" starts with a digit and is left out.
TEST_F(CustomSettings, NewCustomValidationFunctionsAreOfferedAsSoonAsTheyAreStored)
{
    install.writeFile("general.xml", "<?xml version='1.0'?><qv-setting><section name='General'>"
                                     "<setting name='Functions' id='CustomValidationFunctions'/></section>"
                                     "<section name='Project'><setting name='Title' id='ProjTitle'/></section></qv-setting>");
    store.writeString("Settings", "ConfigFile", install.path() + "general.xml");
    QStringList boxes;
    runCommand(
        "dxBarBtnCustomSettings",
        [](TfrmSetting* dialog) {
            dialog->vgSetting->editValue(dialog->vgSetting->row("CustomValidationFunctions"), "isPostcode,1bad");
        },
        0, boxes);
    const QStringList offered = form->vgEditTag->row("vgrValidate")->items();
    EXPECT_TRUE(offered.contains("isPostcode")) << offered.join(", ").toStdString();
    EXPECT_FALSE(offered.contains("1bad")) << "only identifiers become code";
}

// Shows where rows go when the document has no categories, and that changing ProjName renames the
// open project.
TEST_F(CustomSettings, AdvancedSettingsStoreOtherRowsInTheProjectAndRenameIt)
{
    newProject();
    const QString oldName = ProjectName;
    // One section: no "General" category, so every row is the project's.
    install.writeFile("one.xml", "<?xml version='1.0'?><qv-setting><section name='General'>"
                                 "<setting name='Title' id='ProjTitle'/><setting name='Name' id='ProjName'/>"
                                 "<setting name='Port' id='KestrelPort' type='INTEGER'/></section></qv-setting>");
    store.writeString("Settings", "ConfigFile", install.path() + "one.xml");
    QStringList boxes;
    runCommand(
        "dxBarBtnCustomSettings",
        [](TfrmSetting* dialog) {
            VerticalGrid* grid = dialog->vgSetting;
            EXPECT_EQ(grid->rows().size(), 3) << "no category row";
            grid->editValue(grid->row("ProjTitle"), "Shop");
            // The blanks are trimmed, so the project is called "Renamed" afterwards.
            grid->editValue(grid->row("ProjName"), " Renamed ");
            grid->editValue(grid->row("KestrelPort"), 5050);
        },
        0, boxes);
    EXPECT_EQ(ModelRoot->GetSetting("ProjTitle").toString(), "Shop");
    EXPECT_EQ(ModelRoot->GetSetting("KestrelPort").toString(), "5050");
    EXPECT_FALSE(store.valueExists("Settings\\General", "ProjTitle"));
    // Guards the test itself: had the new project carried this name already, the next two checks
    // would prove nothing.
    EXPECT_NE(oldName, "Renamed");
    EXPECT_EQ(ProjectName, "Renamed");
    EXPECT_EQ(ModelProject->Get_ProjectName(), "Renamed");

    // An emptied name leaves the project its name.
    runCommand("dxBarBtnCustomSettings",
               [](TfrmSetting* dialog) { dialog->vgSetting->editValue(dialog->vgSetting->row("ProjName"), QVariant()); },
               0, boxes);
    EXPECT_EQ(ProjectName, "Renamed");
    EXPECT_TRUE(boxes.isEmpty());
}

// A folder without a usable node brings one message and leaves NodeFolder alone, yet the typed
// text and the rows after it are stored.
TEST_F(CustomSettings, ANodeFolderWithoutNodeIsReportedAndTheOtherValuesAreStoredAllTheSame)
{
    install.writeFile("custom.xml", AdvancedDocument);
    store.writeString("Settings", "ConfigFile", install.path() + "custom.xml");
    // A known starting value, so that a case which must not change the folder can be told from one
    // that does. TearDown restores the real one.
    NodeFolder = "/before";
    install.writeFile("tools/node", "#!/bin/sh\n");
    install.writeFile("plain/node", "not a program");
    // Only this file gets the right to run. The one in "plain" exists too but is not executable,
    // which is why that folder counts as having no node.
    QFile(install.path() + "tools/node").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    struct Case
    {
        QString folder;
        QString message;
        QString nodeFolder;
    };
    // The cases run in order and share NodeFolder. The first three must leave "/before", so the
    // one that succeeds comes last. For "tools/" the program uses the folder without its closing
    // slash, while the store keeps the text as typed. Blanks alone bring neither a message nor a
    // change.
    const Case cases[] = {
        {install.path() + "missing/", "node not found in " + install.path() + "missing.", "/before"},
        {install.path() + "plain", "node not found in " + install.path() + "plain.", "/before"},
        {"  ", "", "/before"},
        {install.path() + "tools/", "", install.path() + "tools"},
    };
    for (const Case& c : cases) {
        QStringList boxes;
        runCommand(
            "dxBarBtnCustomSettings",
            [&](TfrmSetting* dialog) {
                dialog->vgSetting->editValue(dialog->vgSetting->row("NodePath"), c.folder);
                // The text differs from case to case, so a value left from the previous round
                // cannot pass for a newly stored one.
                dialog->vgSetting->editValue(dialog->vgSetting->row("Note"), c.folder + "!");
            },
            c.message.isEmpty() ? 0 : 1, boxes);
        EXPECT_EQ(boxes, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.folder.toStdString();
        EXPECT_EQ(NodeFolder, c.nodeFolder) << c.folder.toStdString();
        EXPECT_EQ(store.readString("Settings\\General", "NodePath"), c.folder);
        EXPECT_EQ(store.readString("Settings\\General", "Note"), c.folder + "!") << "rows after it are stored";
    }
}

// The message box comes in place of the dialog, and it names the full path taken from ConfigFile.
TEST_F(CustomSettings, AMissingSettingsDocumentIsNamed)
{
    store.writeString("Settings", "ConfigFile", install.path() + "nowhere.xml");
    QStringList boxes;
    ModalAnswerer answers;
    answers.answerBox("OK", boxes);
    form->command("dxBarBtnCustomSettings")->trigger();
    EXPECT_EQ(boxes, QStringList{"File " + install.path() + "nowhere.xml not found."});
}

// Loads the real documents into dialogs of its own, without running a command, so that a change to
// a shipped file that no longer matches the code is noticed.
TEST_F(CustomSettings, TheShippedDocumentsAndLocaleFilesFitTogether)
{
    const QString shipped = TempInstallFolder::buildFolder();
    TfrmSetting advanced;
    advanced.LoadFromFile(shipped + "src/settings.xml", false);
    // These ids have to stay under General, since rows of another category are not written to the
    // settings store.
    for (const char* id : {"NodePath", "UpdateTemplateOnStart", "AutoUpdateValues", "CustomValidationFunctions",
                           "MoveToRecycleBin"}) {
        VerticalGridRow* row = advanced.vgSetting->row(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->parentRow()->caption(), "General") << id;
    }
    ASSERT_NE(advanced.vgSetting->row("ProjName"), nullptr);
    EXPECT_EQ(advanced.vgSetting->row("ProjName")->parentRow()->caption(), "Project");

    TfrmSetting locale;
    locale.LoadFromFile(shipped + "src/locale.xml", false);
    const QStringList files = QDir(shipped + "locales").entryList({"*.json"}, QDir::Files);
    // Without this, an empty folder would let the loop below pass without checking anything.
    EXPECT_GE(files.size(), 1);
    for (const QString& name : files) {
        const QByteArray bytes = contents(shipped + "locales/" + name);
        // A shipped locale file must come back byte for byte, so that opening it and clicking OK
        // changes nothing. The files go through the same grid one after another, so a value kept
        // from the previous file would show up as a difference.
        ASSERT_TRUE(CustomSettingsCommands::ApplyLocaleJson(locale.vgSetting, bytes)) << name.toStdString();
        EXPECT_EQ(CustomSettingsCommands::LocaleJson(locale.vgSetting), bytes) << name.toStdString();
    }
}

TEST_F(CustomSettings, BothCommandsAreOnTheToolsMenu)
{
    for (const char* name : {"dxBarBtnLocale", "dxBarBtnCustomSettings"}) {
        QAction* command = form->command(name);
        // Fatal, because text() is called on the same commands after the loop and must not meet a
        // null pointer.
        ASSERT_NE(command, nullptr) << name;
        EXPECT_TRUE(form->ToolsMenu->actions().contains(command)) << name;
    }
    EXPECT_EQ(form->command("dxBarBtnLocale")->text(), "L&ocale Settings");
    EXPECT_EQ(form->command("dxBarBtnCustomSettings")->text(), "Ad&vanced Settings");
}
