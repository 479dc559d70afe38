// The checks the advanced security dialog makes before OK may close it, and
// the check of the user ID and parent user ID fields' data types.
#include "objects/frmAdvSecu.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldTypes.h"
#include "workspace/CurrentObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

namespace {

const QString UserIDNode = QStringLiteral("User ID");
const QString UserLevelsNode = QStringLiteral("User Levels");
const QString UserLoginNode = QStringLiteral("User Login Options");
// Used both as the index into ShowAgainFlags and as the message number, so the flag tested belongs
// to the message shown.
constexpr int DataTypesWarning = 27;

// Two types match when both are string types or both are numeric. A type in neither set matches
// nothing, not even itself.
bool sameKind(int a, int b)
{
    return (StringTypes.contains(a) && StringTypes.contains(b))
           || (NumericTypes.contains(a) && NumericTypes.contains(b));
}

// A list page option of the user table and the feature it needs.
struct OptionNeed
{
    // Both members are row names of the login options grid. In WholeNumberNeeds this one names the
    // number row instead of a check row.
    const char* option;
    const char* feature;
};

// Checked from top to bottom; the first entry that fails is the one reported.
const OptionNeed ListPageOptionNeeds[] = {{"ResetConcurrentUser", "chkNoConcurrentLogin"},
                                          {"ResetLoginRetry", "chkCheckLoginRetry"},
                                          {"SetPasswordExpired", "chkPwdExpiry"},
                                          {"ResendRegisterEmail", "chkRegPageEmail"}};

// A whole-number row and the feature that reads it: while the feature is on,
// 0 or less would silently switch its protection off.
const OptionNeed WholeNumberNeeds[] = {{"edMaxLoginRetry", "chkCheckLoginRetry"},
                                       {"edTimeWindow", "chkCheckLoginRetry"},
                                       {"edConcurrentUserSessionCount", "chkNoConcurrentLogin"},
                                       {"edConcurrentUserTimeout", "chkNoConcurrentLogin"},
                                       {"edPwdExpiryDays", "chkPwdExpiry"}};
} // namespace

// ---------------------------------------------------------------- parent user ID

QComboBox* TfrmAdvSecu::CheckParentUserIDField()
{
    // The result is the box that should get the focus, or null when there is nothing to object to.
    // Index 0 counts as no field chosen, just like Qt's -1 for no selection, and without a parent
    // field there is nothing to compare.
    if (dxBarCbParentUserIDField->currentIndex() <= 0)
        return nullptr;
    if (dxBarCbUserIDField->currentIndex() <= 0) {
        SelectTopNode(UserIDNode);
        Dialogs::ShowError(QStringLiteral("User ID field is disabled."));
        return dxBarCbUserIDField;
    }
    // The item data of both boxes is read as the data type of the field, so the fields themselves
    // need not be looked up.
    const int userIDType = dxBarCbUserIDField->currentData().toInt();
    const int parentType = dxBarCbParentUserIDField->currentData().toInt();
    // A mismatch, say a string user ID with a numeric parent, is let through once the warning's
    // flag is off. While the flag is on, the box returned below makes FormCloseQuery keep the
    // dialog open.
    if (sameKind(userIDType, parentType) || !ShowAgainFlags[DataTypesWarning])
        return nullptr;
    SelectTopNode(UserIDNode);
    m_form.ShowNumberedMessage(DataTypesWarning, {DataTypeToText(userIDType), DataTypeToText(parentType)});
    return dxBarCbParentUserIDField;
}

void TfrmAdvSecu::dxBarCbParentUserIDFieldChange()
{
    // Ignores index changes made while the flag is off, so that setting the boxes from code does
    // not bring up a warning.
    if (!FShowing)
        return;
    if (QComboBox* box = CheckParentUserIDField())
        box->setFocus();
}

// ---------------------------------------------------------------- closing

void TfrmAdvSecu::ShowLoginOptionError(const QString& Message, VerticalGridRow* Row, bool& CanClose)
{
    // The page and the row are selected before the message appears, so the user can see behind it
    // which answer is meant.
    SelectTopNode(UserLoginNode);
    vgUserLoginOptions->setFocusedRow(Row);
    Dialogs::ShowError(Message);
    // Focus is given after the message is closed, and just when the grid can take it.
    if (vgUserLoginOptions->isVisible() && vgUserLoginOptions->isEnabled())
        vgUserLoginOptions->setFocus();
    CanClose = false;
}

// The checks run in a fixed order and the first failure ends the run, so the user sees one problem
// at a time. Later checks build on earlier ones: the question about the email field comes after
// the checks that the field is chosen and exists.
void TfrmAdvSecu::FormCloseQuery(bool& CanClose)
{
    // Starts as allowed; the checks can only turn it to false.
    CanClose = true;
    if (QComboBox* box = CheckParentUserIDField()) {
        box->setFocus();
        CanClose = false;
        return;
    }
    if (!checkDynamicNames()) {
        CanClose = false;
        return;
    }
    if (LoginTicked(QStringLiteral("chkRegPage"))) {
        TFieldStrings flagged;
        // Asks for the fields through the security table and not from the text of edFields; the
        // picker has already stored its flags in the model.
        m_form.GetFld5(ModelProject ? ModelProject->Get_SecurityTable() : QString(), flagged);
        // A list with a single entry is refused like an empty one; two entries are the least that
        // pass.
        if (flagged.Count() <= 1) {
            ShowLoginOptionError(QStringLiteral("Please select fields for registration page."),
                                 LoginRow(QStringLiteral("edFields")), CanClose);
            return;
        }
    }
    if (!checkUserTableFields(CanClose))
        return;
    // An email tick counts only while its page is enabled: chkRegPageEmail without chkRegPage asks
    // for no email field. The password recovery page needs one whenever it is on.
    const bool emailFeatures =
        (LoginTicked(QStringLiteral("chkRegPage")) && LoginTicked(QStringLiteral("chkRegPageEmail")))
        || (LoginTicked(QStringLiteral("chkChgPwdPage")) && LoginTicked(QStringLiteral("chkChgPwdEmail")))
        || LoginTicked(QStringLiteral("chkPwdRecoveryPage"));
    // checkUserTableFields passes over empty names, so a missing choice has to be caught here.
    if (emailFeatures && LoginText(QStringLiteral("cbEmailField")).isEmpty()) {
        ShowLoginOptionError(QStringLiteral("Please select User Email Address Field."),
                             LoginRow(QStringLiteral("cbEmailField")), CanClose);
        return;
    }
    if (!checkActivatedField(CanClose))
        return;
    if (emailFeatures && !askEmailForRegistration(CanClose))
        return;
    // These three features share one need, the profile field, and any one of them is enough to
    // demand it.
    if ((LoginTicked(QStringLiteral("chkNoConcurrentLogin")) || LoginTicked(QStringLiteral("chkPwdExpiry"))
         || LoginTicked(QStringLiteral("chkCheckLoginRetry")))
        && LoginText(QStringLiteral("cbProfileField")).isEmpty()) {
        ShowLoginOptionError(QStringLiteral("Please select User Profile Field."),
                             LoginRow(QStringLiteral("cbProfileField")), CanClose);
        return;
    }
    if (!checkListPageOptions(CanClose))
        return;
    // The last check, so its return value is not needed: CanClose already carries the outcome.
    checkWholeNumbers(CanClose);
}

// Shows its own message and moves the focus, but leaves CanClose to the caller.
bool TfrmAdvSecu::checkDynamicNames()
{
    // With the box unticked the names may stay blank.
    if (!chkUseDynamicUserLevel->isChecked())
        return true;
    const std::pair<QComboBox*, const char*> names[] = {
        {cbUserLevelTable, "Please select User Level Table."},
        {cbUserLevelIDFld, "Please select User Level ID Field."},
        {cbUserLevelNameFld, "Please select User Level Name Field."},
        {cbUserLevelPrivTable, "Please select User Level Permission Table."},
        {cbTableNameFld, "Please select Table Name Field."},
        {cbUserLevelFld, "Please select User Level Field."},
        {cbUserLevelPrivFld, "Please select Permission Field."}};
    for (const auto& [box, message] : names) {
        // Text of blanks alone counts as empty.
        if (!box->currentText().trimmed().isEmpty())
            continue;
        SelectTopNode(UserLevelsNode);
        // The names are on an inner tab, which must be brought forward as well before a box on it
        // can take the focus.
        pcUserLevels->setCurrentWidget(tsDynamicUserLevels);
        Dialogs::ShowError(QString::fromLatin1(message));
        box->setFocus();
        return false;
    }
    return true;
}

bool TfrmAdvSecu::checkUserTableFields(bool& CanClose)
{
    const std::pair<const char*, const char*> named[] = {
        {"cbEmailField", "Email field does not exist in user table."},
        {"cbActivatedField", "Activated field does not exist in user table."},
        {"cbProfileField", "Profile field does not exist in user table."}};
    bool anyFilled = false;
    for (const auto& [row, message] : named)
        anyFilled = anyFilled || !LoginText(QString::fromLatin1(row)).isEmpty();
    // With none of the three names filled in, the table need not be looked up.
    if (!anyFilled)
        return true;
    const BookmarkGuard bookmark(m_form);
    const _KWDTablePtr table = userTable();
    // Without a user table this is null, and the first name filled in is then reported as not
    // existing.
    const _KWDFieldsPtr fields = table ? table->Get_Fields() : nullptr;
    for (const auto& [row, message] : named) {
        const QString name = LoginText(QString::fromLatin1(row));
        if (name.isEmpty() || (fields && fields->Exists(name)))
            continue;
        ShowLoginOptionError(QString::fromLatin1(message), LoginRow(QString::fromLatin1(row)), CanClose);
        return false;
    }
    return true;
}

// Matters only when activation is required; otherwise the row may be empty or name any existing
// field.
bool TfrmAdvSecu::checkActivatedField(bool& CanClose)
{
    if (!LoginTicked(QStringLiteral("chkRegPageActivate")))
        return true;
    VerticalGridRow* row = LoginRow(QStringLiteral("cbActivatedField"));
    const QString activated = row->valueText();
    QString message;
    // The empty case must come first. After it the name is known to be filled, so a user ID, level
    // or email field that is not set cannot match it by both being empty.
    if (activated.isEmpty())
        message = QStringLiteral("Please select User Activated Field.");
    else if (activated == UserIDField() || activated == ParentUserIDField())
        message = QStringLiteral(
            "User Activated Field should not be the same as User ID Field or Parent User ID Field.");
    else if (activated == UserLevelField())
        message = QStringLiteral("User Activated Field should not be the same as User Level Field.");
    else if (activated == LoginText(QStringLiteral("cbEmailField")))
        message = QStringLiteral("User Activated Field should not be the same as User Email Address Field.");
    if (message.isEmpty())
        return true;
    ShowLoginOptionError(message, row, CanClose);
    return false;
}

// False means the user cancelled and the dialog stays open. Both Yes and No let the remaining
// checks go on.
bool TfrmAdvSecu::askEmailForRegistration(bool& CanClose)
{
    const _KWDTablePtr table = userTable();
    const _KWDFieldPtr email =
        table ? table->Get_Fields()->Get_Item(LoginText(QStringLiteral("cbEmailField"))) : nullptr;
    // Nothing to ask when the field is not found or is already on the registration page. This also
    // stops the question from returning after a Yes if a later check keeps the dialog open.
    if (!email || email->Get_RegisterPage())
        return true;
    const int answer = Dialogs::AskYesNoCancel(
        QStringLiteral("You have enabled email sending features but the email field is not included in the "
                       "registration page. Do you want to add it?"));
    if (answer == mrCancel) {
        CanClose = false;
        return false;
    }
    // The flag goes into the model at once, and the row text is rebuilt from the flags so that the
    // grid shows the added field.
    if (answer == mrYes) {
        email->Set_RegisterPage(true);
        LoginRow(QStringLiteral("edFields"))->setValue(RegisterPageFields(table));
    }
    return true;
}

// For example, ResetLoginRetry ticked without chkCheckLoginRetry reports 'Reset login failed
// attempts' and 'Track failed attempts'. The focus goes to the feature, the row that has to be
// switched on.
bool TfrmAdvSecu::checkListPageOptions(bool& CanClose)
{
    for (const OptionNeed& need : ListPageOptionNeeds) {
        const QString option = QString::fromLatin1(need.option);
        const QString feature = QString::fromLatin1(need.feature);
        if (!LoginTicked(option) || LoginTicked(feature))
            continue;
        ShowLoginOptionError(QStringLiteral("You have enabled '%1' but '%2' is not enabled.")
                                 .arg(LoginRow(option)->caption(), LoginRow(feature)->caption()),
                             LoginRow(feature), CanClose);
        return false;
    }
    return true;
}

// Makes two passes of different strictness: numbers read by an enabled feature must be at least 1,
// while the expiry days must at least be a number.
bool TfrmAdvSecu::checkWholeNumbers(bool& CanClose)
{
    for (const OptionNeed& need : WholeNumberNeeds) {
        VerticalGridRow* row = LoginRow(QString::fromLatin1(need.option));
        // A number whose feature is off is not tested in this loop.
        if (!LoginTicked(QString::fromLatin1(need.feature)))
            continue;
        int value = 0;
        // "3" passes, while "0" and "abc" are refused. The value is looked at only after parsing
        // has succeeded.
        if (TryParseInteger(row->valueText(), value) && value >= 1)
            continue;
        ShowLoginOptionError(QStringLiteral("'%1' must be a whole number of at least 1 while '%2' is enabled.")
                                 .arg(row->caption(), LoginRow(QString::fromLatin1(need.feature))->caption()),
                             row, CanClose);
        return false;
    }
    // The expiry time is stored whether or not expiry is on: refused here, the
    // user keeps every answer of the dialog and can mend it.
    VerticalGridRow* expiryDays = LoginRow(QStringLiteral("edPwdExpiryDays"));
    int days = 0;
    // With expiry off, "0" passes here and "abc" does not. AdvancedSecurityExchange applies the
    // same parse to this row when saving.
    if (TryParseInteger(expiryDays->valueText(), days))
        return true;
    ShowLoginOptionError(QStringLiteral("'%1' is not a valid integer value.").arg(expiryDays->valueText()), expiryDays,
                         CanClose);
    return false;
}
