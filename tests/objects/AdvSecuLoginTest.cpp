// The login options page of the advanced security dialog: the checks OK
// makes before it closes the dialog, the parent user ID check and the
// registration field picker, over a real project.
#include "SecurityProject.h"

#include "app/qvMessageLabel.h"
#include "objects/AdvancedSecurityExchange.h"
#include "objects/frmAdvSecu.h"
#include "platform/CheckListBox.h"
#include "platform/DropDownComboBox.h"
#include "platform/VerticalGrid.h"
#include "settings/frmCheckList.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "QStringPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <functional>

namespace {

// Holds one dialog at a time over the project that the base class sets up. The helpers change rows
// and controls as a user or a stored project would, then press OK and collect what it says.
class AdvSecuLoginTest : public SecurityProject
{
protected:
    void TearDown() override
    {
        // The dialog was built on *form, so it goes before the base class tears down its part.
        dialog.reset();
        SecurityProject::TearDown();
    }

public:   // the case tables' arrangements use them

    // The dialog filled from the model as "&Advanced" fills it, shown.
    void openDialog()
    {
        // The objects are collected first and then loaded into the new dialog. Each call replaces
        // the previous dialog, so a loop can start every case from what the model holds, without
        // the rows and choices of the case before. Only what was written to the model itself
        // carries over.
        AdvancedSecurityExchange exchange(*form);
        exchange.CollectObjects();
        dialog = std::make_unique<TfrmAdvSecu>(*form);
        exchange.Load(*dialog);
        dialog->show();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(dialog->Showing());
    }
    VerticalGridRow* row(const QString& name) const
    {
        // An unknown name is reported here but null is still returned, and callers such as set()
        // use the result unchecked. The name must therefore exist in the login grid.
        VerticalGridRow* found = dialog->LoginRow(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void set(const QString& name, const QVariant& value) const { row(name)->setValue(value); }
    // Chooses without the change handler's own check, as a stored project does.
    void chooseQuietly(QComboBox* box, const QString& name) const
    {
        // A name the box does not list gives index -1, which clears the choice without a message.
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(box->findText(name));
    }
    void clickOK() const { dialog->DlgButtons->button(QDialogButtonBox::Ok)->click(); }
    // The texts of the message boxes OK brings up, each answered with OK.
    QStringList messagesOfOK(int expected = 1) const
    {
        // The answers are lined up before the click because the boxes are modal: click() returns
        // only once each of them has been closed. The list is filled during that call.
        ModalAnswerer answers;
        QStringList messages;
        for (int i = 0; i < expected; ++i)
            answers.answerBox("OK", messages);
        clickOK();
        return messages;
    }

    std::unique_ptr<TfrmAdvSecu> dialog;
};

TEST_F(AdvSecuLoginTest, CheckRowsPostAtOnceAndShowAMissingValueUnticked)
{
    // Without Load the rows show their own defaults, which is what this test looks at.
    dialog = std::make_unique<TfrmAdvSecu>(*form);   // not filled from the model
    EXPECT_EQ(dialog->vgUserLoginOptions->columnWidth(0), 239);
    VerticalGridRow* captcha = row("chkLoginPageCaptcha");
    // A row without a default holds no value, which differs from holding False: the captcha row is
    // null and merely drawn unticked, while the retry row below really holds "False". One toggle
    // takes the null row straight to "True".
    EXPECT_TRUE(captcha->isNull()) << "no default";
    EXPECT_EQ(captcha->nullCheck(), VgNullCheck::Unchecked);
    EXPECT_EQ(row("chkCheckLoginRetry")->valueText(), "False");
    EXPECT_TRUE(dialog->vgUserLoginOptions->toggleCheck(captcha));
    EXPECT_EQ(captcha->valueText(), "True");
    EXPECT_TRUE(row("edFields")->isReadOnly()) << "only the picker fills it";
}

// Each case breaks one rule and satisfies the rules checked before it, so that the expected
// message is the first to come up. A change to the order of the checks can therefore fail a case
// whose own rule still works.
TEST_F(AdvSecuLoginTest, OKIsRefusedByTheFirstFailingCheckWithItsMessageAndFocus)
{
    struct Case
    {
        const char* what;
        std::function<void(AdvSecuLoginTest&, TfrmAdvSecu&)> arrange;
        QString message;
        // A case fills either this or the function below. The loop takes the function when it is
        // set and looks at the login grid otherwise.
        QString focusedRow;                               // a row of the login grid, or
        std::function<QWidget*(TfrmAdvSecu&)> focused;   // a control
    };
    // Names an existing profile field, so the cases on failed attempts and password expiry get
    // past the demand for one and reach their number checks.
    auto profile = [](AdvSecuLoginTest& t, TfrmAdvSecu&) { t.set("cbProfileField", "profile"); };
    const Case cases[] = {
        {"a parent user ID without a user ID",
         [](AdvSecuLoginTest& t, TfrmAdvSecu& d) { t.chooseQuietly(d.dxBarCbParentUserIDField, "parent"); },
         "User ID field is disabled.", "", [](TfrmAdvSecu& d) { return d.dxBarCbUserIDField; }},
        {"dynamic levels with no names",
         [](AdvSecuLoginTest& t, TfrmAdvSecu& d) {
             t.chooseQuietly(d.dxBarCbUserLevelField, "lvl");
             d.chkUseDynamicUserLevel->setChecked(true);
         },
         "Please select User Level Table.", "", [](TfrmAdvSecu& d) { return d.cbUserLevelTable; }},
        {"dynamic levels without the permission field",
         [](AdvSecuLoginTest& t, TfrmAdvSecu& d) {
             t.chooseQuietly(d.dxBarCbUserLevelField, "lvl");
             d.chkUseDynamicUserLevel->setChecked(true);
             // Six of the seven boxes are filled, so only the permission field can fail. It gets
             // three spaces, which shows that blanks count as no choice.
             for (DropDownComboBox* box : {d.cbUserLevelTable, d.cbUserLevelIDFld, d.cbUserLevelNameFld,
                                           d.cbUserLevelPrivTable, d.cbTableNameFld, d.cbUserLevelFld})
                 box->setEditText("x");
             d.cbUserLevelPrivFld->setEditText("   ");
         },
         "Please select Permission Field.", "", [](TfrmAdvSecu& d) { return d.cbUserLevelPrivFld; }},
        {"a registration page without fields", [](AdvSecuLoginTest& t, TfrmAdvSecu&) { t.set("chkRegPage", true); },
         "Please select fields for registration page.", "edFields", nullptr},
        {"an e-mail field the table lacks", [](AdvSecuLoginTest& t, TfrmAdvSecu&) { t.set("cbEmailField", "mail"); },
         "Email field does not exist in user table.", "cbEmailField", nullptr},
        {"a profile field the table lacks",
         [](AdvSecuLoginTest& t, TfrmAdvSecu&) {
             // The e-mail field exists in the table, so its check passes and the one on the
             // profile field is reached.
             t.set("cbEmailField", "email");
             t.set("cbProfileField", "bio");
         },
         "Profile field does not exist in user table.", "cbProfileField", nullptr},
        {"password recovery without an e-mail field",
         [](AdvSecuLoginTest& t, TfrmAdvSecu&) { t.set("chkPwdRecoveryPage", true); },
         "Please select User Email Address Field.", "cbEmailField", nullptr},
        {"activation without an activated field",
         [](AdvSecuLoginTest& t, TfrmAdvSecu&) { t.set("chkRegPageActivate", true); },
         "Please select User Activated Field.", "cbActivatedField", nullptr},
        {"activated field = user ID field",
         [](AdvSecuLoginTest& t, TfrmAdvSecu& d) {
             // Both settings name the same existing field. The activated field thus passes as
             // chosen and is refused only for the clash.
             t.chooseQuietly(d.dxBarCbUserIDField, "id");
             t.set("chkRegPageActivate", true);
             t.set("cbActivatedField", "id");
         },
         "User Activated Field should not be the same as User ID Field or Parent User ID Field.", "cbActivatedField",
         nullptr},
        {"activated field = user level field",
         [](AdvSecuLoginTest& t, TfrmAdvSecu& d) {
             t.chooseQuietly(d.dxBarCbUserLevelField, "lvl");
             t.set("chkRegPageActivate", true);
             t.set("cbActivatedField", "lvl");
         },
         "User Activated Field should not be the same as User Level Field.", "cbActivatedField", nullptr},
        {"activated field = e-mail field",
         [](AdvSecuLoginTest& t, TfrmAdvSecu&) {
             t.set("chkRegPageActivate", true);
             t.set("cbEmailField", "email");
             t.set("cbActivatedField", "email");
         },
         "User Activated Field should not be the same as User Email Address Field.", "cbActivatedField", nullptr},
        {"tracking failed logins without a profile field",
         [](AdvSecuLoginTest& t, TfrmAdvSecu&) { t.set("chkCheckLoginRetry", true); },
         "Please select User Profile Field.", "cbProfileField", nullptr},
        {"a list page reset without its feature",
         [](AdvSecuLoginTest& t, TfrmAdvSecu&) { t.set("ResetLoginRetry", true); },
         "You have enabled 'Reset login failed attempts' but 'Track failed attempts' is not enabled.",
         "chkCheckLoginRetry", nullptr},
        {"resending the registration e-mail without sending it",
         [](AdvSecuLoginTest& t, TfrmAdvSecu&) { t.set("ResendRegisterEmail", true); },
         "You have enabled 'Resend registration email' but 'Send registration email' is not enabled.",
         "chkRegPageEmail", nullptr},
        {"no failed attempts allowed while tracking them",
         [profile](AdvSecuLoginTest& t, TfrmAdvSecu& d) {
             profile(t, d);
             t.set("chkCheckLoginRetry", true);
             // 0 is a valid integer but below the minimum of 1. The time window gets a good value
             // so that it cannot be the one refused.
             t.set("edMaxLoginRetry", 0);
             t.set("edTimeWindow", 10);
         },
         "'Maximum failed attempts' must be a whole number of at least 1 while 'Track failed attempts' is enabled.",
         "edMaxLoginRetry", nullptr},
        {"password expiry with no days",
         [profile](AdvSecuLoginTest& t, TfrmAdvSecu& d) {
             profile(t, d);
             t.set("chkPwdExpiry", true);
             // The row is emptied rather than set to 0, so a missing number must bring the same
             // message as one that is too small.
             t.row("edPwdExpiryDays")->clearValue();
         },
         "'Password expiry time (days)' must be a whole number of at least 1 while 'Enable password expiry' is "
         "enabled.",
         "edPwdExpiryDays", nullptr},
        {"no expiry days while expiry is off (they are stored all the same)",
         [](AdvSecuLoginTest& t, TfrmAdvSecu&) { t.row("edPwdExpiryDays")->clearValue(); },
         "'' is not a valid integer value.", "edPwdExpiryDays", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused dialog keeps its settings, so each case needs a fresh one.
        openDialog();
        c.arrange(*this, *dialog);
        EXPECT_EQ(messagesOfOK(), QStringList{c.message});
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        if (c.focused) {
            // focusWidget() tells which child of the dialog last took the focus, so the check does
            // not depend on the window being the active one.
            EXPECT_EQ(dialog->focusWidget(), c.focused(*dialog));
        } else {
            // For a row, three things must hold: the login page is in front, the grid has the
            // focus, and the grid's own focused row is the faulty one.
            EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->tsUserLogin);
            ASSERT_NE(dialog->vgUserLoginOptions->focusedRow(), nullptr);
            EXPECT_EQ(dialog->vgUserLoginOptions->focusedRow()->name(), c.focusedRow);
            EXPECT_EQ(dialog->focusWidget(), dialog->vgUserLoginOptions);
        }
    }
}

TEST_F(AdvSecuLoginTest, AConsistentSetupClosesAndCancelNeverChecks)
{
    // Set in the model before the dialog is filled. It gives the registration page a field, and
    // because that field is the e-mail field, OK has no reason to ask about adding it.
    field("users", "email")->Set_RegisterPage(true);
    openDialog();
    set("chkRegPage", true);
    set("chkRegPageEmail", true);
    set("chkRegPageActivate", true);
    set("chkCheckLoginRetry", true);
    set("edMaxLoginRetry", 3);
    set("edTimeWindow", 15);
    set("chkNoConcurrentLogin", false);
    set("edConcurrentUserSessionCount", 0);   // its feature is off: the old rules hold
    set("cbEmailField", "email");
    set("cbActivatedField", "activated");
    set("cbProfileField", "profile");
    set("ResetLoginRetry", true);
    {
        // Limited to this block, so the guard covers just the click.
        const NoDialogExpected silent;
        clickOK();
    }
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // A new dialog gets the one setting that makes OK refuse in the case table above. Cancel must
    // close it without a word.
    openDialog();
    set("ResendRegisterEmail", true);
    {
        const NoDialogExpected silent;
        dialog->DlgButtons->button(QDialogButtonBox::Cancel)->click();
    }
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(AdvSecuLoginTest, EmailFeaturesOfferToPutTheEmailFieldOnTheRegistrationPage)
{
    // Gives the registration page one field other than the e-mail field. Without it OK would stop
    // at the missing fields and never come to the question.
    field("users", "login")->Set_RegisterPage(true);
    const QString question = "You have enabled email sending features but the email field is not included in the "
                             "registration page. Do you want to add it?";
    struct Case
    {
        const char* answer;
        bool closes;
        bool flagged;
    };
    // Yes has to come last. It sets the flag in the model, which outlives the dialog, and the
    // question would not come up again after it. Cancel and No leave the flag unset for the next
    // case.
    for (const Case& c : {Case{"Cancel", false, false}, Case{"No", true, false}, Case{"Yes", true, true}}) {
        SCOPED_TRACE(c.answer);
        openDialog();
        set("chkRegPage", true);
        set("chkChgPwdPage", true);
        set("chkChgPwdEmail", true);
        set("cbEmailField", "email");
        ModalAnswerer answers;
        QStringList asked;
        answers.answerBox(c.answer, asked);
        clickOK();
        EXPECT_EQ(asked, QStringList{question});
        // Cancel keeps the dialog open, while No closes it without adding the field: refusing the
        // offer does not refuse OK.
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        EXPECT_EQ(field("users", "email")->Get_RegisterPage(), c.flagged) << "written at once";
    }
    // This is still the dialog answered with Yes, and its row already lists the added field beside
    // the one set at the start.
    EXPECT_EQ(row("edFields")->valueText(), "login,email");
}

TEST_F(AdvSecuLoginTest, ParentAndUserIDOfDifferentKindsAreRefusedUntilTheWarningIsSilenced)
{
    openDialog();
    // The user ID is chosen first, so the parent field set below has something to be compared
    // with: id is an integer, parent a string.
    dialog->SetUserIDField("id");
    // Choosing the parent field checks at once.
    std::string warning;
    {
        ModalAnswerer answers;
        // The handler runs while the warning is open, inside SetParentUserIDField below. It reads
        // the text from the box's own label and must close the box, or that call would not return.
        answers.answer([&warning](QWidget* box) {
            warning = box->findChild<TqvMessageLabel*>("MessageLabel")->text().toStdString();
            ModalAnswerer::findButton(box, "OK")->click();
        });
        dialog->SetParentUserIDField("parent");
    }
    EXPECT_EQ(warning, "Data types not matching. The data type of User ID field is adInteger but that of Parent "
                       "User ID field\r\nis adVarWChar. Please make sure they are both string or both numeric.");
    EXPECT_EQ(dialog->focusWidget(), dialog->dxBarCbParentUserIDField);
    // The warning was closed without ticking its box, so it stays switched on and OK has to ask
    // again.
    EXPECT_TRUE(ShowAgainFlags[27]);

    // OK asks again; this time the user silences it, and it is not asked any more.
    {
        ModalAnswerer answers;
        answers.answer([](QWidget* box) {
            auto* silence = box->findChild<QCheckBox*>("ShowAgainBox");
            ASSERT_NE(silence, nullptr);
            silence->setChecked(true);
            ModalAnswerer::findButton(box, "OK")->click();
        });
        clickOK();
    }
    // Ticking the box silences later warnings only. This press of OK still refuses, and the next
    // one goes through although the two types differ as before.
    EXPECT_TRUE(dialog->isVisible()) << "refused once";
    EXPECT_FALSE(ShowAgainFlags[27]);
    {
        const NoDialogExpected silent;
        clickOK();
    }
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(AdvSecuLoginTest, ThePickerPreTicksWhatANewUserNeedsAndWritesTheFlagsAtOnce)
{
    // Makes activated a required field, one of the reasons for the picker to tick it in advance.
    // It must be set before the picker opens.
    field("users", "activated")->Set_ValidateRequired(true);
    openDialog();
    set("cbEmailField", "email");
    QStringList offered;
    QStringList preTicked;
    ModalAnswerer answers;
    answers.answer([&](QWidget* picker) {
        EXPECT_EQ(picker->windowTitle(), "Select Fields for Registration Page");
        // The handler reaches the open picker through frmCheckList, so the list can be used only
        // while the picker is up.
        CheckListBox* list = frmCheckList->ItemList;
        for (int i = 0; i < list->Count(); ++i) {
            offered << list->Caption(i);
            // The tick is recorded before activated is unticked below. In the other order
            // preTicked would miss it.
            if (list->ItemChecked(i))
                preTicked << list->Caption(i);
            if (list->Caption(i) == "activated")
                list->SetItemChecked(i, false);
        }
        frmCheckList->accept();
    });
    // The picker must leave the form's bookmark depth as it found it.
    const int depth = form->BookmarkDepth();
    // Returns after the handler above has accepted the picker, so offered and preTicked are
    // complete from here on.
    dialog->vgUserLoginOptions->clickButton(row("edFields"), 0);
    EXPECT_EQ(form->BookmarkDepth(), depth);
    EXPECT_EQ(offered, QStringList({"id", "login", "pwd", "email", "activated", "profile", "lvl", "parent"}));
    // The key is not null on SQLite too, the login name is declared NOT NULL.
    EXPECT_EQ(preTicked, QStringList({"id", "login", "pwd", "email", "activated"}));
    // The five fields ticked in advance less activated, which the handler unticked, in the order
    // the picker lists them.
    EXPECT_EQ(row("edFields")->valueText(), "id,login,pwd,email");
    EXPECT_TRUE(field("users", "email")->Get_RegisterPage());
    EXPECT_FALSE(field("users", "activated")->Get_RegisterPage());

    // The flags stay when the dialog is cancelled, and the next picker shows them as they are.
    dialog->reject();
    EXPECT_TRUE(field("users", "pwd")->Get_RegisterPage());
    // A new dialog, so the row's text can come only from the flags in the model.
    openDialog();
    EXPECT_EQ(row("edFields")->valueText(), "id,login,pwd,email");
    // activated is still required but must now appear unticked: once fields have been chosen, the
    // picker shows the flags and does not tick needed fields again.
    answers.answer([&](QWidget*) {
        CheckListBox* list = frmCheckList->ItemList;
        for (int i = 0; i < list->Count(); ++i)
            EXPECT_EQ(list->ItemChecked(i), QStringList({"id", "login", "pwd", "email"}).contains(list->Caption(i)))
                << list->Caption(i).toStdString();
        frmCheckList->reject();
    });
    dialog->vgUserLoginOptions->clickButton(row("edFields"), 0);
    EXPECT_EQ(row("edFields")->valueText(), "id,login,pwd,email") << "cancel changes nothing";
}

} // namespace
