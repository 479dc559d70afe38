// The Security tab over a real project: what showing it reads and writes,
// the boxes' enabling rules, choosing the user table, auto-login and the
// preconditions of "&Advanced".
#include "SecurityProject.h"

#include "model/KWDTables.h"
#include "platform/DropDownComboBox.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "QStringPrint.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class SecurityPageTest : public SecurityProject
{
protected:
    // Brings the tab to the front, as the Security button does.
    void showPage() const
    {
        form->pcMain->setCurrentWidget(form->tsSettings);
        // Another page is shown first so that coming to TabSecurity is a real change of page. With
        // the tab already in front, setCurrentWidget would signal nothing and the loops below
        // would check controls that were not loaded again.
        form->PageControl2->setCurrentWidget(form->TabDatabase);
        form->PageControl2->setCurrentWidget(form->TabSecurity);
    }
    // Opens the list and picks the entry with the keyboard, as a user does.
    static void choose(DropDownComboBox* box, const QString& text)
    {
        box->showPopup();
        // Searched after the list has opened, so the index belongs to the entries the user would
        // see.
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->view()->setCurrentIndex(box->model()->index(index, 0));
        // Making the entry current only highlights it; the Return key is what picks it and closes
        // the list.
        QTest::keyClick(box->view(), Qt::Key_Return);
    }
};

TEST_F(SecurityPageTest, ShowingThePageTicksTheBoxesOfTheTypeAndStoresWhatTheyMean)
{
    struct Case
    {
        const char* stored;
        bool hardCode;
        bool useTable;
        const char* after;
    };
    // The stored word must match exactly: both in lower case counts as unknown, just like
    // Anything. Unknown and empty words leave the two boxes clear, and showing the page then
    // stores None in their place.
    const Case cases[] = {{"", false, false, "None"},
                          {"Hard Code", true, false, "Hard Code"},
                          {"Use Table", false, true, "Use Table"},
                          {"Both", true, true, "Both"},
                          {"both", false, false, "None"},
                          {"Anything", false, false, "None"}};
    // Set once before the loop, so name and password go through six showings of the page before
    // they are compared.
    ModelProject->Set_AdminUserName("admin");
    ModelProject->Set_AdminPassword("s3cret pass");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ModelProject->Set_SecurityType(c.stored);
        showPage();
        EXPECT_EQ(form->chkSecuHardCode->isChecked(), c.hardCode);
        EXPECT_EQ(form->chkSecuUseTbl->isChecked(), c.useTable);
        EXPECT_EQ(ModelProject->Get_SecurityType(), c.after);
        EXPECT_EQ(form->EditSecuUserName->isEnabled(), c.hardCode);
        EXPECT_EQ(form->CbBxSecuTbl->isEnabled(), c.useTable);
        // The login options apply to either kind of login, so one ticked box is enough to enable
        // them.
        EXPECT_EQ(form->gbLoginOptions->isEnabled(), c.hardCode || c.useTable);
        EXPECT_EQ(form->chkAutoLogin->isEnabled(), c.hardCode || c.useTable);
    }
    EXPECT_EQ(form->EditSecuUserName->text(), "admin");
    EXPECT_EQ(form->EditSecuPwd->text(), "s3cret pass");
    EXPECT_EQ(form->EditSecuPwd->echoMode(), QLineEdit::Password);
    // The fixture chose these three names. They must outlast the cases that end in None, so a
    // change of type does not clear the user table.
    EXPECT_EQ(form->CbBxSecuTbl->currentText(), "users");
    EXPECT_EQ(form->CbBxSecuUNameFd->currentText(), "login");
    EXPECT_EQ(form->CbBxSecuPwdFd->currentText(), "pwd");
    EXPECT_EQ(ModelProject->Get_AdminPassword(), "s3cret pass") << "written back unchanged";
}

TEST_F(SecurityPageTest, TickingTheBoxesStoresTheTypeAtOnce)
{
    ModelProject->Set_SecurityType("None");
    showPage();
    // Each click toggles one box, and together the four pass through every combination: the first
    // alone, both, the second alone, none.
    const std::pair<QCheckBox*, const char*> clicks[] = {{form->chkSecuHardCode, "Hard Code"},
                                                         {form->chkSecuUseTbl, "Both"},
                                                         {form->chkSecuHardCode, "Use Table"},
                                                         {form->chkSecuUseTbl, "None"}};
    for (const auto& [box, type] : clicks) {
        box->click();
        EXPECT_EQ(ModelProject->Get_SecurityType(), type);
    }
    EXPECT_FALSE(form->gbLoginOptions->isEnabled());
    EXPECT_FALSE(form->GpBxHdCode->isEnabled());
    EXPECT_FALSE(form->GpBxUseTbl->isEnabled());

    // The user name box is enabled only while this box is ticked, and the clicks above left it
    // clear, so it is ticked again before typing.
    form->chkSecuHardCode->click();
    QTest::keyClicks(form->EditSecuUserName, "boss");
    EXPECT_EQ(ModelProject->Get_AdminUserName(), "boss");
}

TEST_F(SecurityPageTest, AdvancedIsEnabledOnlyWithTheUserTableAndBothFieldsChosen)
{
    showPage();
    // Enabled from the start, because the fixture has already chosen the type, the table and both
    // fields.
    EXPECT_TRUE(form->btnUserLevel->isEnabled());
    // Clearing the text without opening the list must also count as a change and reach the project
    // at once.
    form->CbBxSecuPwdFd->setEditText("");
    EXPECT_FALSE(form->btnUserLevel->isEnabled());
    EXPECT_EQ(ModelProject->Get_PasswordField(), "");
    choose(form->CbBxSecuPwdFd, "pwd");
    EXPECT_EQ(ModelProject->Get_PasswordField(), "pwd");
    EXPECT_TRUE(form->btnUserLevel->isEnabled());
    // Both fields are still chosen here, so the button is disabled by the unticked box alone.
    form->chkSecuUseTbl->click();
    EXPECT_FALSE(form->btnUserLevel->isEnabled());
}

TEST_F(SecurityPageTest, ChoosingTheSameTableKeepsItsFieldsAnotherClearsThemAndTakesTheUserIDField)
{
    // Of the two tables used below only members has a field uid, so this name can be taken over
    // for members but not for users.
    database->Set_UserIdField("uid");
    showPage();
    form->CbBxSecuTbl->showPopup();
    EXPECT_EQ(form->CbBxSecuTbl->itemText(0), "") << "the user table can be cleared";
    // The blank entry takes index 0, so a real table can be found at 1 at the earliest.
    EXPECT_GE(form->CbBxSecuTbl->findText("orders"), 1);
    form->CbBxSecuTbl->hidePopup();

    // Picking the table that is already chosen must count as no change and keep login and pwd.
    choose(form->CbBxSecuTbl, "users");
    EXPECT_EQ(form->CbBxSecuUNameFd->currentText(), "login");
    EXPECT_EQ(ModelProject->Get_PasswordField(), "pwd");
    EXPECT_EQ(table("users")->Get_UserIDField(), "") << "users has no field uid";

    // A different table makes the chosen fields meaningless, so both are emptied in the boxes and
    // in the project, which disables the button too.
    choose(form->CbBxSecuTbl, "members");
    EXPECT_EQ(ModelProject->Get_SecurityTable(), "members");
    EXPECT_EQ(form->CbBxSecuUNameFd->currentText(), "");
    EXPECT_EQ(form->CbBxSecuPwdFd->currentText(), "");
    EXPECT_EQ(ModelProject->Get_LoginNameField(), "");
    EXPECT_EQ(ModelProject->Get_PasswordField(), "");
    EXPECT_EQ(table("members")->Get_UserIDField(), "uid");
    EXPECT_FALSE(form->btnUserLevel->isEnabled());

    form->CbBxSecuUNameFd->showPopup();
    // The count shows that the list was filled again from the new table; users has eight fields.
    EXPECT_EQ(form->CbBxSecuUNameFd->count(), 3) << "a blank item and the two fields of members";
    form->CbBxSecuUNameFd->hidePopup();
    choose(form->CbBxSecuUNameFd, "name");
    EXPECT_EQ(ModelProject->Get_LoginNameField(), "name");
}

TEST_F(SecurityPageTest, AutoLoginTogglesOnlyTheWordAuto)
{
    struct Case
    {
        const char* stored;
        bool ticked;
        const char* toggled;
    };
    // Whole words between commas are compared, ignoring case: auto and Auto tick the box, but
    // AUTOLOGOUT does not. Unticking takes the word out together with its comma, so REMEMBER,Auto
    // becomes REMEMBER, and ticking puts AUTO in front of the words already there.
    const Case cases[] = {{"", false, "AUTO"},
                          {"auto", true, ""},
                          {"REMEMBER,Auto", true, "REMEMBER"},
                          {"REMEMBER", false, "AUTO,REMEMBER"},
                          {"AUTOLOGOUT", false, "AUTO,AUTOLOGOUT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ModelProject->Set_LoginOptions(c.stored);
        showPage();
        EXPECT_EQ(form->chkAutoLogin->isChecked(), c.ticked);
        EXPECT_EQ(ModelProject->Get_LoginOptions(), c.stored) << "showing keeps the words";
        form->chkAutoLogin->click();
        EXPECT_EQ(ModelProject->Get_LoginOptions(), c.toggled);
    }
}

TEST_F(SecurityPageTest, AdvancedNamesWhatIsMissingAndFocusesIt)
{
    form->show();
    showPage();
    struct Case
    {
        void (_KWDProject::*clear)(QString);
        const char* message;
        QWidget* focused;
    };
    // The order of the rows matters, as nothing is restored between them. In the second round
    // password and login name are both missing and the login name is asked for; in the third all
    // three are missing and the table is asked for. The command thus checks the table first, then
    // the login name, then the password.
    const Case cases[] = {
        {&_KWDProject::Set_PasswordField, "Please select the Password Field first.", form->CbBxSecuPwdFd},
        {&_KWDProject::Set_LoginNameField, "Please select the Login Name Field first.", form->CbBxSecuUNameFd},
        {&_KWDProject::Set_SecurityTable, "Please select the User Table first.", form->CbBxSecuTbl}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ((*ModelProject).*c.clear)(QString());
        // A new answerer and a new list for each round, so one round's message cannot count for
        // the next.
        ModalAnswerer answers;
        QStringList messages;
        answers.answerBox("OK", messages);
        form->btnUserLevelClick();
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_EQ(form->focusWidget(), c.focused);
    }
    // The new project has no database. The global is set to it by hand, since it would otherwise
    // still refer to the project from the fixture.
    ModelRoot->NewProject("bare");
    ModelProject = ModelRoot->Get_Project();
    ModalAnswerer answers;
    QStringList messages;
    answers.answerBox("OK", messages);
    form->btnUserLevelClick();
    EXPECT_EQ(messages, QStringList{"Please select a database first."});
}

} // namespace
