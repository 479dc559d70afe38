// The "User Login Options" page of the advanced security dialog: its
// property grid and the picker of the registration page's fields.
#include "objects/frmAdvSecu.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/CheckListBox.h"
#include "platform/CommaText.h"
#include "platform/VerticalGrid.h"
#include "settings/frmCheckList.h"
#include "workspace/CurrentObject.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The kind settles two things when the page is built: the editor, through editorOf, and the value
// the row starts with.
enum class LoginRowKind
{
    Check,         // shows a missing value unticked
    CheckFalse,    // starts as "False"
    Spin,
    FieldsButton,  // read-only text; its button opens the registration field picker
    // Holds a field name as text; its pick list stays empty here and is filled by
    // AdvancedSecurityExchange::loadLoginOptions.
    FieldList
};

struct LoginRowSpec
{
    // The key for LoginRow, and so for the closing checks and the binding table of
    // AdvancedSecurityExchange. A rename must be made in those places too, since they look rows up
    // by this text and use the result directly.
    const char* name;
    const char* caption;
    LoginRowKind kind;
};

// One collapsible group of the grid. The arrays behind the rows lists live as long as the static
// table that holds them, so the lists stay valid after start-up.
struct LoginCategorySpec
{
    const char* name;
    const char* caption;
    std::initializer_list<LoginRowSpec> rows;
};

// The order here is the order on screen. Captions are more than labels: the closing checks quote
// them in their error messages through caption().
const LoginCategorySpec LoginCategories[] = {
    {"catLogin",
     "Login",
     {{"chkCheckLoginRetry", "Track failed attempts", LoginRowKind::CheckFalse},
      {"edMaxLoginRetry", "Maximum failed attempts", LoginRowKind::Spin},
      {"edTimeWindow", "Failed attempts window (minutes)", LoginRowKind::Spin},
      {"chkNoConcurrentLogin", "Disallow concurrent login", LoginRowKind::CheckFalse},
      {"edConcurrentUserSessionCount", "Maximum concurrent user session count", LoginRowKind::Spin},
      {"edConcurrentUserTimeout", "Login status timeout (minutes)", LoginRowKind::Spin},
      {"chkLoginPageCaptcha", "CAPTCHA (requires extension)", LoginRowKind::Check}}},
    {"catPassword",
     "Password",
     {{"chkMd5", "Hashed password", LoginRowKind::CheckFalse},
      {"chkCaseSensitive", "Case-sensitive password", LoginRowKind::CheckFalse},
      {"chkPwdExpiry", "Enable password expiry", LoginRowKind::CheckFalse},
      {"edPwdExpiryDays", "Password expiry time (days)", LoginRowKind::Spin}}},
    {"catRegisterPage",
     "User Registration Page",
     {{"chkRegPage", "Enabled", LoginRowKind::CheckFalse},
      {"edFields", "Fields", LoginRowKind::FieldsButton},
      {"chkRegPageConfirm", "Confirm before submit", LoginRowKind::CheckFalse},
      {"chkRegPageEmail", "Send registration email", LoginRowKind::CheckFalse},
      {"chkRegPageActivate", "Requires activation", LoginRowKind::CheckFalse},
      {"chkLoginAfterRegister", "Auto login after registration/activation", LoginRowKind::Check},
      {"chkRegPageCaptcha", "CAPTCHA (requires extension)", LoginRowKind::CheckFalse}}},
    {"catChangePasswordPage",
     "Change Password Page",
     {{"chkChgPwdPage", "Enabled", LoginRowKind::CheckFalse},
      {"chkChgPwdEmail", "Send email", LoginRowKind::CheckFalse},
      {"chkChangePwdCaptcha", "CAPTCHA (requires extension)", LoginRowKind::Check}}},
    {"catPasswordRecoveryPage",
     "Password Recovery Page",
     {{"chkPwdRecoveryPage", "Enabled", LoginRowKind::CheckFalse},
      {"chkForgotPwdCaptcha", "CAPTCHA (requires extension)", LoginRowKind::Check}}},
    {"catUserTableFields",
     "User Table Fields",
     {{"cbEmailField", "Email field", LoginRowKind::FieldList},
      {"cbActivatedField", "Activated field", LoginRowKind::FieldList},
      {"cbProfileField", "Profile field (memo)", LoginRowKind::FieldList}}},
    {"catListPageOptions",
     "User Table List Page Options",
     {{"ResetConcurrentUser", "Reset concurrent user session count", LoginRowKind::Check},
      {"ResetLoginRetry", "Reset login failed attempts", LoginRowKind::Check},
      {"SetPasswordExpired", "Set password expired", LoginRowKind::Check},
      {"ResendRegisterEmail", "Resend registration email", LoginRowKind::Check}}},
};

// FieldsButton leaves the switch and gets the plain text editor. With no default case, a compiler
// can warn when a new kind is not handled here.
VgEditor editorOf(LoginRowKind kind)
{
    switch (kind) {
    case LoginRowKind::Check:
    case LoginRowKind::CheckFalse: return VgEditor::Check;
    case LoginRowKind::Spin: return VgEditor::Spin;
    case LoginRowKind::FieldList: return VgEditor::PickList;
    case LoginRowKind::FieldsButton: break;
    }
    return VgEditor::Text;
}
} // namespace

// Has to run before LoginRow, LoginTicked or LoginText is called, because they read the grid
// created here.
void TfrmAdvSecu::buildUserLoginPage()
{
    tsUserLogin = new QWidget(PageControl1);
    tsUserLogin->setObjectName(QStringLiteral("tsUserLogin"));
    auto* layout = new QVBoxLayout(tsUserLogin);
    layout->setContentsMargins(0, 0, 0, 0);
    vgUserLoginOptions = new VerticalGrid(tsUserLogin);
    vgUserLoginOptions->setObjectName(QStringLiteral("vgUserLoginOptions"));
    for (const LoginCategorySpec& category : LoginCategories) {
        VerticalGridRow* parent = vgUserLoginOptions->addCategory(QString::fromLatin1(category.name),
                                                                  QString::fromLatin1(category.caption));
        for (const LoginRowSpec& spec : category.rows) {
            VerticalGridRow* row = vgUserLoginOptions->addRow(parent, QString::fromLatin1(spec.name),
                                                              QString::fromLatin1(spec.caption), editorOf(spec.kind));
            // Covers both check kinds. A Check row gets no value here, so without this setting it
            // would have no defined tick until the model is loaded.
            if (row->editor() == VgEditor::Check)
                row->setNullCheck(VgNullCheck::Unchecked);
            if (spec.kind == LoginRowKind::CheckFalse)
                row->setValue(false);
            if (spec.kind == LoginRowKind::Spin)
                row->setValue(0);   // as a new project holds them
            if (spec.kind == LoginRowKind::FieldsButton) {
                row->setReadOnly(true);   // only the picker changes what the page holds
                row->addButton({QStringLiteral("..."), QStringLiteral("Select Fields for Registration Page")});
            }
        }
    }
    vgUserLoginOptions->expandAll();
    vgUserLoginOptions->setColumnWidth(0, 239);
    layout->addWidget(vgUserLoginOptions);
    PageControl1->addWidget(tsUserLogin);

    // The handler serves the button clicks of the whole grid, so it filters by row name. The
    // button index is ignored because edFields has one button.
    connect(vgUserLoginOptions, &VerticalGrid::buttonClicked, this, [this](VerticalGridRow* row, int) {
        if (row->name() == QLatin1String("edFields"))
            edFieldsEditPropertiesButtonClick();
    });
    // Qt emits this signal for changes made by code as well as by the user, so the handler itself
    // has to ignore those that come too early.
    connect(dxBarCbParentUserIDField, &QComboBox::currentIndexChanged, this,
            [this]() { dxBarCbParentUserIDFieldChange(); });
}

// Gives null when there is no project or no database. Callers test the result before they use it.
_KWDTablePtr TfrmAdvSecu::userTable()
{
    if (!ModelProject)
        return nullptr;
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    return database ? database->Get_Table(ModelProject->Get_SecurityTable()) : nullptr;
}

VerticalGridRow* TfrmAdvSecu::LoginRow(const QString& name) const
{
    return vgUserLoginOptions->row(name);
}

// An unknown row reads as unticked, so callers need no null test of their own.
bool TfrmAdvSecu::LoginTicked(const QString& name) const
{
    const VerticalGridRow* row = LoginRow(name);
    return row && row->value().toBool();
}

QString TfrmAdvSecu::LoginText(const QString& name) const
{
    const VerticalGridRow* row = LoginRow(name);
    return row ? row->valueText() : QString();
}

// Builds the text of the edFields row from the flags in the model. With Name and Password flagged
// and Email not, the result lists Name and Password, in field order. A null table gives an empty
// text.
QString TfrmAdvSecu::RegisterPageFields(const _KWDTablePtr& userTable)
{
    QStringList names;
    if (!userTable)
        return QString();
    const _KWDFieldsPtr fields = userTable->Get_Fields();
    // The model's collections count from 1, unlike Qt lists.
    for (int i = 1; i <= fields->Get_Count(); ++i) {
        const _KWDFieldPtr field = fields->Get_Item(i);
        if (field && field->Get_RegisterPage())
            names << field->Get_FieldName();
    }
    return ListToCommaText(names);
}

// ---------------------------------------------------------------- registration field picker

void TfrmAdvSecu::edFieldsEditPropertiesButtonClick()
{
    TfrmCheckList dialog(this);
    const OpenCheckList open(&dialog);
    dialog.setWindowTitle(QStringLiteral("Select Fields for Registration Page"));
    const BookmarkGuard bookmark(m_form);
    const _KWDTablePtr table = userTable();
    if (!table)
        return;
    const _KWDFieldsPtr fields = table->Get_Fields();
    // Runs parallel to the rows of the check list. Null fields are left out of both, so position i
    // means the same field in each: if item 2 of 4 is null, listed 0, 1 and 2 are model items 1, 3
    // and 4.
    QList<_KWDFieldPtr> listed;
    bool anyTicked = false;
    for (int i = 1; i <= fields->Get_Count(); ++i) {
        const _KWDFieldPtr field = fields->Get_Item(i);
        if (!field)
            continue;
        listed << field;
        anyTicked = field->Get_RegisterPage() || anyTicked;
        dialog.ItemList->AddItem(field->Get_FieldName(), field->Get_RegisterPage());
    }
    if (!anyTicked) {
        // A first choice: the fields a new user cannot do without.
        const QString passwordField = ModelProject->Get_PasswordField();
        const QString loginNameField = ModelProject->Get_LoginNameField();
        // Taken from the grid and not from the project, so an email field picked in this dialog
        // but not yet saved already counts.
        const QString emailField = LoginText(QStringLiteral("cbEmailField"));
        for (int i = 0; i < listed.size(); ++i) {
            const _KWDFieldPtr& field = listed.at(i);
            const QString name = field->Get_FieldName();
            // An edit-only login name field is not ticked for being the login name, but it still
            // is if it is not null or required.
            const bool needed = field->Get_FieldNotNull() || field->Get_ValidateRequired() || name == passwordField
                                || (name == loginNameField && !field->Get_FieldEditOnly()) || name == emailField;
            dialog.ItemList->SetItemChecked(i, needed);
        }
    }
    // Up to here the ticks, suggested ones included, exist only in the picker, so cancelling
    // leaves the fields as they were.
    if (!dialog.Execute())
        return;
    QStringList names;
    for (int i = 0; i < listed.size(); ++i) {
        const bool ticked = dialog.ItemList->ItemChecked(i);
        // Written to the model as soon as the picker is accepted. AdvancedSecurityExchange has no
        // binding for edFields, so its Save does not write this choice.
        listed.at(i)->Set_RegisterPage(ticked);
        if (ticked)
            names << listed.at(i)->Get_FieldName();
    }
    // Same form as RegisterPageFields gives, built from the ticks just stored so that the row and
    // the flags agree.
    LoginRow(QStringLiteral("edFields"))->setValue(ListToCommaText(names));
}
