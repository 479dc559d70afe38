// "&Advanced" on the Security tab from end to end: the dialog filled from
// the model, answered, and what reaches the model after OK or Cancel.
#include "SecurityProject.h"

#include "model/KWDTables.h"
#include "objects/AdvancedSecurityExchange.h"
#include "objects/frmAdvSecu.h"
#include "platform/CheckListBox.h"
#include "platform/DropDownComboBox.h"
#include "platform/Grid.h"
#include "platform/VerticalGrid.h"
#include "settings/frmCheckList.h"
#include "support/ModalAnswerer.h"
#include "QStringPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Each test starts from values it can recognise later: permission 8 in the database and in orders,
// five failed logins, 30 days to expiry, and orders.owner as the current field. The tests answer
// the dialog through clickAdvanced and then read the model, so an assertion can tell a written
// value from one left alone.
class AdvancedSecurityExchangeTest : public SecurityProject
{
protected:
    void SetUp() override
    {
        SecurityProject::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it is
        // tested here before database and form are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        database->Set_DefaultUserLevels("0,\"Default\",8");
        table("orders")->Set_TableSecurity("0,\"Default\",8");
        ModelProject->Set_MaxFailedLogins(5);
        ModelProject->Set_PasswordExpiryDays(30);
        // The dialog has to give this selection back, which current() checks after OK, Cancel and
        // a refused write.
        database->Get_Tables()->SelectTable("orders");
        table("orders")->Get_Fields()->SetCurrentField("owner");
        form->show();
        form->pcMain->setCurrentWidget(form->tsSettings);
        form->PageControl2->setCurrentWidget(form->TabSecurity);
    }

    // Clicks "&Advanced" and runs Answer inside the open dialog; the
    // dialog's own message boxes go to Later.
    void clickAdvanced(const std::function<void(TfrmAdvSecu&)>& answer,
                       const std::function<void(ModalAnswerer&)>& later = {})
    {
        // The answers are queued before the click, because the click returns only when the modal
        // dialog has closed. That also keeps the reference to answer valid for the delayed call.
        ModalAnswerer answers;
        answers.answer([&answer](QWidget* opened) {
            auto* dialog = qobject_cast<TfrmAdvSecu*>(opened);
            ASSERT_NE(dialog, nullptr);
            // Answered from the dialog's own loop, once it has shown.
            QTimer::singleShot(0, dialog, [dialog, &answer] { answer(*dialog); });
        });
        if (later)
            later(answers);
        QTest::mouseClick(form->btnUserLevel, Qt::LeftButton);
    }
    static void set(TfrmAdvSecu& dialog, const QString& row, const QVariant& value)
    {
        dialog.LoginRow(row)->setValue(value);
    }
    static void press(TfrmAdvSecu& dialog, QDialogButtonBox::StandardButton button)
    {
        dialog.DlgButtons->button(button)->click();
    }
    QString current() const
    {
        // A missing table or field leaves its half empty: with neither selected the result is ".".
        const _KWDTablePtr object = form->GetCurrentTable();
        const _KWDFieldPtr column = form->GetCurrentField();
        return (object ? object->Get_TableName() : "") + "." + (column ? column->Get_FieldName() : "");
    }
};

TEST_F(AdvancedSecurityExchangeTest, OKWritesEveryKindOfAnswerBackAndMarksTheDynamicFieldsRequired)
{
    QString loadedExpiry;
    clickAdvanced([&](TfrmAdvSecu& dialog) {
        // Read before the row is overwritten with 60, so it shows what was loaded from the model.
        loadedExpiry = dialog.LoginRow("edPwdExpiryDays")->valueText();
        set(dialog, "chkMd5", true);
        set(dialog, "edMaxLoginRetry", 7);
        set(dialog, "edPwdExpiryDays", 60);
        set(dialog, "cbEmailField", "email");
        set(dialog, "cbProfileField", "profile");
        dialog.SetUserIDField("id");
        dialog.SetUserLevelField("lvl");
        dialog.chkUseDynamicUserLevel->setChecked(true);
        // level_id stands here twice: as the key column of levels and as a column of perms.
        const std::pair<DropDownComboBox*, const char*> names[] = {
            {dialog.cbUserLevelTable, "levels"}, {dialog.cbUserLevelIDFld, "level_id"},
            {dialog.cbUserLevelNameFld, "level_name"}, {dialog.cbUserLevelPrivTable, "perms"},
            {dialog.cbTableNameFld, "tbl"}, {dialog.cbUserLevelFld, "level_id"},
            {dialog.cbUserLevelPrivFld, "permission"}};
        for (const auto& [box, name] : names)
            box->setEditText(name);
        dialog.SelectTopNode("User Levels");
        QTreeWidgetItem* levels = dialog.FindUserLevelsNode();
        // The grid edits the permissions of the level selected in the tree, so the level is chosen
        // before each click.
        dialog.TreeView1->setCurrentItem(levels->child(0));   // Anonymous
        dialog.TableGridMouseUp(dialog.TableGrid->findRow("Table", "orders"), "View", Qt::LeftButton);
        dialog.TreeView1->setCurrentItem(levels->child(2));   // Default
        dialog.TableGridMouseUp(dialog.TableGrid->findRow("Table", "orders"), "Edit", Qt::LeftButton);
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(loadedExpiry, "30");
    EXPECT_TRUE(ModelProject->Get_HashedPassword());
    EXPECT_EQ(ModelProject->Get_MaxFailedLogins(), 7);
    EXPECT_EQ(ModelProject->Get_PasswordExpiryDays(), 60);
    EXPECT_EQ(ModelProject->Get_EmailField(), "email");
    EXPECT_EQ(database->Get_ProfileField(), "profile");
    EXPECT_EQ(database->Get_UserIdField(), "id");
    EXPECT_EQ(database->Get_UserLevelField(), "lvl");
    EXPECT_EQ(database->Get_ParentUserIdField(), "");
    EXPECT_TRUE(database->Get_UseDynamicUserLevels());
    EXPECT_EQ(database->Get_UserLevelPermissionTable(), "perms");
    EXPECT_EQ(database->Get_PermissionField(), "permission");
    // SetUp stored 8 for the Default level, and the click on Edit added 4: 8 + 4 = 12. The click
    // on View for Anonymous is kept apart from this string, as 32 in the table's own anonymous
    // value.
    EXPECT_EQ(table("orders")->Get_TableSecurity(), "0,\"Default\",12");
    EXPECT_EQ(table("orders")->Get_AnonymousPermissions(), 32);
    // The clicks hit only the orders row, so the database's own default string keeps its 8.
    EXPECT_EQ(database->Get_DefaultUserLevels(), "0,\"Default\",8");
    const std::pair<const char*, const char*> required[] = {
        {"levels", "level_id"}, {"levels", "level_name"}, {"perms", "tbl"}, {"perms", "level_id"},
        {"perms", "permission"}};
    for (const auto& [object, column] : required)
        EXPECT_TRUE(field(object, column)->Get_ValidateRequired()) << object << "." << column;
    EXPECT_EQ(current(), "orders.owner");
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabSecurity) << "no e-mail feature, no warning";
}

TEST_F(AdvancedSecurityExchangeTest, CancelWritesOnlyThePickersFlagsAndStillAsksForTheSenderAddress)
{
    // The sender address is asked for when registration mails are on and no address is given; the
    // two spaces count as none.
    ModelProject->Set_RegisterPage(true);
    ModelProject->Set_RegisterEmail(true);
    ModelProject->Set_SenderEmail("  ");
    QStringList messages;
    clickAdvanced(
        [&](TfrmAdvSecu& dialog) {
            set(dialog, "chkMd5", true);
            set(dialog, "edMaxLoginRetry", 9);
            set(dialog, "cbEmailField", "email");
            dialog.SetUserLevelField("lvl");
            // The button opens the field picker on top of the dialog, and its answer arrives
            // before Cancel is pressed.
            dialog.vgUserLoginOptions->clickButton(dialog.LoginRow("edFields"), 0);
            press(dialog, QDialogButtonBox::Cancel);
        },
        [&messages](ModalAnswerer& answers) {
            // The picker comes first and the address message second, so the answers are queued in
            // that order.
            answers.answer([](QWidget*) { frmCheckList->accept(); });   // the pre-ticked fields
            answers.answerBox("OK", messages);
        });
    EXPECT_EQ(messages, QStringList{"Please enter sender email address."});
    EXPECT_FALSE(ModelProject->Get_HashedPassword());
    EXPECT_EQ(ModelProject->Get_MaxFailedLogins(), 5);
    EXPECT_EQ(ModelProject->Get_EmailField(), "");
    EXPECT_EQ(database->Get_UserLevelField(), "");
    // Accepting the picker unchanged sets the flag for email and pwd and leaves profile without
    // it; Cancel does not take that back.
    EXPECT_TRUE(field("users", "email")->Get_RegisterPage()) << "the picker wrote at once";
    EXPECT_TRUE(field("users", "pwd")->Get_RegisterPage());
    EXPECT_FALSE(field("users", "profile")->Get_RegisterPage());
    EXPECT_EQ(current(), "orders.owner");
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabASP);
    EXPECT_EQ(form->pcOptions->currentWidget(), form->TabEmailSettings);
    // focusWidget names the child that would have the focus even when the window is not active, so
    // the check does not depend on the desktop.
    EXPECT_EQ(form->focusWidget(), form->edFromEmail);
}

TEST_F(AdvancedSecurityExchangeTest, AnExpiryTimeThatIsNoWholeNumberKeepsTheDialogOpenAndWritesNothing)
{
    QStringList messages;
    bool stayedOpen = false;
    clickAdvanced(
        [&stayedOpen](TfrmAdvSecu& dialog) {
            set(dialog, "chkMd5", true);
            dialog.LoginRow("edPwdExpiryDays")->clearValue();   // expiry itself is off
            press(dialog, QDialogButtonBox::Ok);
            // By now the message box has been answered, so a dialog still visible means OK did not
            // close it.
            stayedOpen = dialog.isVisible();
            // Cancel is still needed, or the modal loop would not end and the click in
            // clickAdvanced would not return.
            press(dialog, QDialogButtonBox::Cancel);
        },
        [&messages](ModalAnswerer& answers) { answers.answerBox("OK", messages); });
    EXPECT_EQ(messages, QStringList{"'' is not a valid integer value."});
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(ModelProject->Get_HashedPassword());

    // Handed such a dialog all the same, the write-back refuses before writing anything.
    AdvancedSecurityExchange exchange(*form);
    // The calls keep the order CollectObjects, Load, Save; here Save meets the empty expiry row
    // without the OK button in between.
    exchange.CollectObjects();
    TfrmAdvSecu dialog(*form);
    exchange.Load(dialog);
    set(dialog, "chkMd5", true);
    set(dialog, "edMaxLoginRetry", 2);
    dialog.SetUserLevelField("lvl");
    dialog.LoginRow("edPwdExpiryDays")->clearValue();
    ModalAnswerer answers;
    messages.clear();
    answers.answerBox("OK", messages);
    EXPECT_FALSE(exchange.Save(dialog));
    EXPECT_EQ(messages, QStringList{"'' is not a valid integer value."});
    EXPECT_FALSE(ModelProject->Get_HashedPassword());
    // Still 5 although the dialog holds 2: the expiry number is checked before the first write, so
    // the settings are not half saved.
    EXPECT_EQ(ModelProject->Get_MaxFailedLogins(), 5);
    EXPECT_EQ(ModelProject->Get_PasswordExpiryDays(), 30);
    EXPECT_EQ(database->Get_UserLevelField(), "");
    EXPECT_EQ(current(), "orders.owner");
}

TEST_F(AdvancedSecurityExchangeTest, StaticLevelsMarkNoFieldRequiredAndLeaveOtherWholeNumbersAlone)
{
    ModelProject->Set_FailedLoginWindow(12);
    clickAdvanced([](TfrmAdvSecu& dialog) {
        dialog.LoginRow("edTimeWindow")->clearValue();   // not a whole number: skipped
        dialog.LoginRow("edMaxLoginRetry")->setValue(4);
        press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(ModelProject->Get_FailedLoginWindow(), 12);
    // The neighbouring row is still written, from 5 to 4, so the skipped number does not stop the
    // save.
    EXPECT_EQ(ModelProject->Get_MaxFailedLogins(), 4);
    for (const char* object : {"levels", "perms", "users", "orders"}) {
        const _KWDFieldsPtr fields = table(object)->Get_Fields();
        for (int i = 1; i <= fields->Get_Count(); ++i)
            EXPECT_FALSE(fields->Get_Item(i)->Get_ValidateRequired())
                << object << "." << fields->Get_Item(i)->Get_FieldName().toStdString();
    }
    EXPECT_FALSE(database->Get_UseDynamicUserLevels());
}

} // namespace
