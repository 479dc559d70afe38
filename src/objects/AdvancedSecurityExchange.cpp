/*
 * Carries the advanced security settings from the model into the dialog and, after OK, back again.
 * Run gathers the permissions of the tables, loads the dialog, shows it and saves, and returns
 * true only when the answers were written. Two tables drive most of the copying: one ties grid
 * rows to project or database properties, the other ties the dynamic user level boxes to database
 * properties. Saving reads the login options in full before it writes anything, so an invalid
 * number cannot leave the model half changed.
 */
#include "objects/AdvancedSecurityExchange.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/HourglassCursor.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldLists.h"
#include "workspace/CurrentObject.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include <memory>
#include <vector>

namespace {

// How a row of the login options grid maps to the model.
enum class BindingKind
{
    Flag,
    WholeNumber,         // written only when the row holds a whole number
    WholeNumberAlways,   // must hold a whole number
    ProjectText,
    // Kept in the database object and not in the project, hence the separate pair of member
    // pointers.
    DatabaseText
};

// Ties one grid row to its getter and setter. Only the pair that belongs to the kind is set and
// the others stay null, so code must choose the pair by kind: calling through a null member
// pointer is undefined.
struct LoginBinding
{
    const char* row;
    BindingKind kind;
    bool (_KWDProject::*getFlag)() const = nullptr;
    void (_KWDProject::*setFlag)(bool) = nullptr;
    int (_KWDProject::*getNumber)() const = nullptr;
    void (_KWDProject::*setNumber)(int) = nullptr;
    QString (_KWDProject::*getText)() const = nullptr;
    void (_KWDProject::*setText)(QString) = nullptr;
    QString (_KWDDatabase::*getDatabaseText)() const = nullptr;
    void (_KWDDatabase::*setDatabaseText)(QString) = nullptr;
};

// The helpers keep kind and pointers in step, and their parameter types let the compiler reject a
// getter or setter of the wrong type.
LoginBinding flag(const char* row, bool (_KWDProject::*get)() const, void (_KWDProject::*set)(bool))
{
    LoginBinding binding{row, BindingKind::Flag};
    binding.getFlag = get;
    binding.setFlag = set;
    return binding;
}

// The kind defaults to the lenient one; edPwdExpiryDays is the row that asks for
// WholeNumberAlways.
LoginBinding number(const char* row, int (_KWDProject::*get)() const, void (_KWDProject::*set)(int),
                    BindingKind kind = BindingKind::WholeNumber)
{
    LoginBinding binding{row, kind};
    binding.getNumber = get;
    binding.setNumber = set;
    return binding;
}

LoginBinding text(const char* row, QString (_KWDProject::*get)() const, void (_KWDProject::*set)(QString))
{
    LoginBinding binding{row, BindingKind::ProjectText};
    binding.getText = get;
    binding.setText = set;
    return binding;
}

LoginBinding databaseText(const char* row, QString (_KWDDatabase::*get)() const,
                          void (_KWDDatabase::*set)(QString))
{
    LoginBinding binding{row, BindingKind::DatabaseText};
    binding.getDatabaseText = get;
    binding.setDatabaseText = set;
    return binding;
}

// The login options in the order they are written back.
const std::vector<LoginBinding>& loginBindings()
{
    using P = _KWDProject;
    // Built once, on first use, and not changed afterwards. LoginValue refers to an entry by its
    // position here, which works because collecting and writing use this same list. A new row of
    // the grid needs an entry here to be loaded and saved; edFields has none because its text is
    // derived from the fields' own flags.
    static const std::vector<LoginBinding> bindings = {
        flag("chkMd5", &P::Get_HashedPassword, &P::Set_HashedPassword),
        flag("chkCaseSensitive", &P::Get_CaseSensitivePassword, &P::Set_CaseSensitivePassword),
        flag("chkRegPage", &P::Get_RegisterPage, &P::Set_RegisterPage),
        flag("chkRegPageCaptcha", &P::Get_RegisterCaptcha, &P::Set_RegisterCaptcha),
        flag("chkRegPageConfirm", &P::Get_RegisterConfirm, &P::Set_RegisterConfirm),
        flag("chkRegPageEmail", &P::Get_RegisterEmail, &P::Set_RegisterEmail),
        flag("chkRegPageActivate", &P::Get_RegisterActivate, &P::Set_RegisterActivate),
        flag("chkChgPwdPage", &P::Get_ChangePasswordPage, &P::Set_ChangePasswordPage),
        flag("chkChgPwdEmail", &P::Get_ChangePasswordEmail, &P::Set_ChangePasswordEmail),
        flag("chkPwdRecoveryPage", &P::Get_PasswordRecoveryPage, &P::Set_PasswordRecoveryPage),
        flag("chkPwdExpiry", &P::Get_PasswordExpiry, &P::Set_PasswordExpiry),
        number("edPwdExpiryDays", &P::Get_PasswordExpiryDays, &P::Set_PasswordExpiryDays,
               BindingKind::WholeNumberAlways),
        flag("chkCheckLoginRetry", &P::Get_TrackFailedLogins, &P::Set_TrackFailedLogins),
        flag("chkNoConcurrentLogin", &P::Get_DisallowConcurrentLogin, &P::Set_DisallowConcurrentLogin),
        flag("chkLoginAfterRegister", &P::Get_AutoLoginAfterRegister, &P::Set_AutoLoginAfterRegister),
        number("edMaxLoginRetry", &P::Get_MaxFailedLogins, &P::Set_MaxFailedLogins),
        number("edTimeWindow", &P::Get_FailedLoginWindow, &P::Set_FailedLoginWindow),
        number("edConcurrentUserTimeout", &P::Get_LoginStatusTimeout, &P::Set_LoginStatusTimeout),
        number("edConcurrentUserSessionCount", &P::Get_MaxConcurrentSessions, &P::Set_MaxConcurrentSessions),
        text("cbEmailField", &P::Get_EmailField, &P::Set_EmailField),
        text("cbActivatedField", &P::Get_ActivatedField, &P::Set_ActivatedField),
        databaseText("cbProfileField", &_KWDDatabase::Get_ProfileField, &_KWDDatabase::Set_ProfileField),
        flag("chkLoginPageCaptcha", &P::Get_LoginCaptcha, &P::Set_LoginCaptcha),
        flag("chkForgotPwdCaptcha", &P::Get_ForgotPasswordCaptcha, &P::Set_ForgotPasswordCaptcha),
        flag("chkChangePwdCaptcha", &P::Get_ChangePasswordCaptcha, &P::Set_ChangePasswordCaptcha),
        flag("ResetConcurrentUser", &P::Get_ResetConcurrentSessions, &P::Set_ResetConcurrentSessions),
        flag("ResetLoginRetry", &P::Get_ResetFailedLogins, &P::Set_ResetFailedLogins),
        flag("SetPasswordExpired", &P::Get_SetPasswordExpired, &P::Set_SetPasswordExpired),
        flag("ResendRegisterEmail", &P::Get_ResendRegisterEmail, &P::Set_ResendRegisterEmail),
    };
    return bindings;
}

// A dynamic user level name: its box, its database property, and the table
// property of the table on which the named field becomes required (none for
// the two table names).
struct DynamicName
{
    // Points to a member that is itself a pointer, so (dialog.*name.box) yields the box of the
    // given dialog.
    DropDownComboBox* TfrmAdvSecu::*box;
    QString (_KWDDatabase::*get)() const;
    void (_KWDDatabase::*set)(QString);
    // A getter and not a name, so the table is asked for at the time of writing, when its new name
    // is already stored.
    QString (_KWDDatabase::*requiredOn)() const;
};

// The order matters: each table name stands before the fields that belong to it.
// writeDynamicLevels stores the entries one by one and reads the table name back for each field,
// so a field placed before its table would be marked on the table named earlier.
const DynamicName DynamicNames[] = {
    {&TfrmAdvSecu::cbUserLevelTable, &_KWDDatabase::Get_UserLevelTable, &_KWDDatabase::Set_UserLevelTable, nullptr},
    {&TfrmAdvSecu::cbUserLevelIDFld, &_KWDDatabase::Get_UserLevelIdField, &_KWDDatabase::Set_UserLevelIdField,
     &_KWDDatabase::Get_UserLevelTable},
    {&TfrmAdvSecu::cbUserLevelNameFld, &_KWDDatabase::Get_UserLevelNameField, &_KWDDatabase::Set_UserLevelNameField,
     &_KWDDatabase::Get_UserLevelTable},
    {&TfrmAdvSecu::cbUserLevelPrivTable, &_KWDDatabase::Get_UserLevelPermissionTable,
     &_KWDDatabase::Set_UserLevelPermissionTable, nullptr},
    {&TfrmAdvSecu::cbTableNameFld, &_KWDDatabase::Get_PermissionTableNameField,
     &_KWDDatabase::Set_PermissionTableNameField, &_KWDDatabase::Get_UserLevelPermissionTable},
    {&TfrmAdvSecu::cbUserLevelFld, &_KWDDatabase::Get_PermissionUserLevelField,
     &_KWDDatabase::Set_PermissionUserLevelField, &_KWDDatabase::Get_UserLevelPermissionTable},
    {&TfrmAdvSecu::cbUserLevelPrivFld, &_KWDDatabase::Get_PermissionField, &_KWDDatabase::Set_PermissionField,
     &_KWDDatabase::Get_UserLevelPermissionTable},
};

} // namespace

// Takes the project that is current now and keeps it for the whole exchange. Without a project the
// database is null too, which Run tests.
AdvancedSecurityExchange::AdvancedSecurityExchange(TMainForm& form)
    : m_form(form), m_project(ModelProject), m_database(ModelProject ? ModelProject->Get_Database() : nullptr)
{
}

bool AdvancedSecurityExchange::Run()
{
    // A database can only have come from a project, so this one test covers m_project as well.
    if (!m_database)
        return false;
    const BookmarkGuard bookmark(m_form);
    {
        // The inner block ends the wait cursor before the dialog is shown.
        const HourglassCursor hourglass;
        CollectObjects();
    }
    auto dialog = std::make_unique<TfrmAdvSecu>(m_form);
    Load(*dialog);
    // Cancelling skips Save, so none of the values held by the dialog are written from here.
    if (!dialog->Execute())
        return false;
    // The dialog has been closed by now, so a refused number can no longer be mended in it. That
    // is why TfrmAdvSecu::checkWholeNumbers tests the expiry days before closing.
    return Save(*dialog);
}

// ---------------------------------------------------------------- loading

void AdvancedSecurityExchange::CollectObjects()
{
    // Emptied first so that a second run does not add the tables twice.
    m_userLevels.clear();
    m_anonymousUser.clear();
    const int count = m_database->Get_Tables()->Get_Count();
    m_userLevels.reserve(count);
    m_anonymousUser.reserve(count);
    // Tables are numbered from 1. Null ones are skipped, so the lists may be shorter than the
    // count.
    for (int i = 1; i <= count; ++i) {
        const _KWDTablePtr table = m_database->Get_Table(i);
        if (!table)
            continue;
        const QString name = table->Get_TableName();
        TTableSecurity security;
        // The table keeps its permissions as a string; writeObjectLevels turns the object back
        // into one with SecurityAsString.
        security.SetSecurityAsString(table->Get_TableSecurity());
        // Stored under the table name and not its position, because writing back finds the table
        // by name.
        m_userLevels.append({name, security});
        m_anonymousUser.append({name, table->Get_AnonymousPermissions()});
    }
    m_defaultUserLevels = m_database->Get_DefaultUserLevels();
}

// Fills the dialog before it is shown. Permissions go in as the copies made by CollectObjects,
// while the other settings are read straight from the project and the database.
void AdvancedSecurityExchange::Load(TfrmAdvSecu& dialog)
{
    dialog.SetRelatedProject(m_project->Get_RelatedProjectFile());
    dialog.SetDefaultUserLevels(m_defaultUserLevels);
    dialog.SetUserLevels(m_userLevels);
    dialog.SetAnonymousUser(m_anonymousUser);
    dialog.SetUserIDField(m_database->Get_UserIdField());
    dialog.SetParentUserIDField(m_database->Get_ParentUserIdField());
    dialog.SetUserLevelField(m_database->Get_UserLevelField());
    loadDynamicLevels(dialog);
    loadLoginOptions(dialog);
    const BookmarkGuard bookmark(m_form);
    // This row has no binding. Its text is worked out from the registration flags of the user
    // table's fields, and is empty if there is no such table.
    dialog.LoginRow(QStringLiteral("edFields"))
        ->setValue(TfrmAdvSecu::RegisterPageFields(m_database->Get_Table(m_project->Get_SecurityTable())));
}

void AdvancedSecurityExchange::loadDynamicLevels(TfrmAdvSecu& dialog)
{
    {
        // The dialog runs the box's rule (and its warning) once when it shows.
        const QSignalBlocker quiet(dialog.chkUseDynamicUserLevel);
        dialog.chkUseDynamicUserLevel->setChecked(m_database->Get_UseDynamicUserLevels());
    }
    // Sets the edit text instead of picking an entry, so a stored name can be shown even when it
    // is not in the list.
    for (const DynamicName& name : DynamicNames)
        (dialog.*name.box)->setEditText(((*m_database).*name.get)());
}

// Prepares the pick lists first and then sets the value of every bound row.
void AdvancedSecurityExchange::loadLoginOptions(TfrmAdvSecu& dialog)
{
    const QString userTable = m_project->Get_SecurityTable();
    TFieldStrings values;
    m_form.GetFld4(userTable, values);
    TFieldStrings memos;
    m_form.GetFld6(userTable, memos);
    // The email and activated rows offer the same names from GetFld4; the profile row has its own
    // list from GetFld6.
    dialog.LoginRow(QStringLiteral("cbEmailField"))->setItems(values.Names());
    dialog.LoginRow(QStringLiteral("cbActivatedField"))->setItems(values.Names());
    dialog.LoginRow(QStringLiteral("cbProfileField"))->setItems(memos.Names());
    for (const LoginBinding& binding : loginBindings()) {
        VerticalGridRow* row = dialog.LoginRow(QString::fromLatin1(binding.row));
        switch (binding.kind) {
        case BindingKind::Flag: row->setValue(((*m_project).*binding.getFlag)()); break;
        // Both number kinds load alike; they differ only in how text that is no number is treated
        // on saving.
        case BindingKind::WholeNumber:
        case BindingKind::WholeNumberAlways: row->setValue(((*m_project).*binding.getNumber)()); break;
        case BindingKind::ProjectText: row->setValue(((*m_project).*binding.getText)()); break;
        case BindingKind::DatabaseText: row->setValue(((*m_database).*binding.getDatabaseText)()); break;
        }
    }
}

// ---------------------------------------------------------------- saving

bool AdvancedSecurityExchange::Save(TfrmAdvSecu& dialog)
{
    // Every answer is read first: a refused one leaves the model as it was.
    QList<LoginValue> values;
    QString refusal;
    // On a refusal the values gathered so far are dropped with the local list, and no setter has
    // been called.
    if (!collectLoginOptions(dialog, values, refusal)) {
        Dialogs::ShowError(refusal);
        return false;
    }
    // The permissions are also taken from the dialog before the first write.
    const QList<TObjectSecurity> levels = dialog.UserLevels();
    writeLoginOptions(values);
    writeDynamicLevels(dialog);
    writeObjectLevels(dialog, levels);
    return true;
}

// Reads the rows in binding order and stores each answer with the position of its binding, so that
// writing needs no further look at the grid.
bool AdvancedSecurityExchange::collectLoginOptions(const TfrmAdvSecu& dialog, QList<LoginValue>& values,
                                                   QString& refusal) const
{
    const std::vector<LoginBinding>& bindings = loginBindings();
    for (int i = 0; i < int(bindings.size()); ++i) {
        const LoginBinding& binding = bindings[size_t(i)];
        const VerticalGridRow* row = dialog.LoginRow(QString::fromLatin1(binding.row));
        int number = 0;
        switch (binding.kind) {
        case BindingKind::Flag: values.append({i, row->value().toBool()}); break;
        case BindingKind::WholeNumber:
            // Text that is no number adds no value, so the model keeps its old one. If
            // edTimeWindow was 20, "30" makes it 30 and "abc" leaves it at 20.
            if (TryParseInteger(row->valueText(), number))
                values.append({i, number});
            break;
        case BindingKind::WholeNumberAlways:
            // Here bad text ends the whole save. The list may be partly filled at this point, so
            // the caller must not use it after false.
            if (!TryParseInteger(row->valueText(), number)) {
                refusal = QStringLiteral("'%1' is not a valid integer value.").arg(row->valueText());
                return false;
            }
            values.append({i, number});
            break;
        case BindingKind::ProjectText:
        // Text is taken as it stands, and an empty one is stored too, which is how a field choice
        // is cleared.
        case BindingKind::DatabaseText: values.append({i, row->valueText()}); break;
        }
    }
    return true;
}

// Cannot refuse anything: the values were parsed beforehand, and rows without a usable number are
// simply not in the list.
void AdvancedSecurityExchange::writeLoginOptions(const QList<LoginValue>& values)
{
    const std::vector<LoginBinding>& bindings = loginBindings();
    for (const LoginValue& value : values) {
        // Finds the binding by the position that collectLoginOptions stored.
        const LoginBinding& binding = bindings[size_t(value.binding)];
        switch (binding.kind) {
        case BindingKind::Flag: ((*m_project).*binding.setFlag)(value.value.toBool()); break;
        case BindingKind::WholeNumber:
        case BindingKind::WholeNumberAlways: ((*m_project).*binding.setNumber)(value.value.toInt()); break;
        case BindingKind::ProjectText: ((*m_project).*binding.setText)(value.value.toString()); break;
        case BindingKind::DatabaseText: ((*m_database).*binding.setDatabaseText)(value.value.toString()); break;
        }
    }
}

// Stores the three field choices, the switch and the names. The names are written even when the
// switch is off, so they are still there when it is turned on again.
void AdvancedSecurityExchange::writeDynamicLevels(const TfrmAdvSecu& dialog)
{
    m_database->Set_UserLevelField(dialog.UserLevelField());
    m_database->Set_UserIdField(dialog.UserIDField());
    m_database->Set_ParentUserIdField(dialog.ParentUserIDField());
    m_database->Set_UseDynamicUserLevels(dialog.chkUseDynamicUserLevel->isChecked());
    for (const DynamicName& name : DynamicNames) {
        ((*m_database).*name.set)((dialog.*name.box)->currentText());
        // Runs after the name is stored, because both arguments are read back from the database.
        // With the table box at Levels and the ID box at LevelId, the call gets Levels and
        // LevelId. The two table names have no getter here and are skipped.
        if (name.requiredOn)
            m_form.MarkFieldRequired(((*m_database).*name.requiredOn)(), ((*m_database).*name.get)());
    }
}

// Puts back what CollectObjects took out, as changed in the dialog.
void AdvancedSecurityExchange::writeObjectLevels(const TfrmAdvSecu& dialog, const QList<TObjectSecurity>& levels)
{
    const HourglassCursor hourglass;
    // Tables are found again by name, and a name that no longer leads to a table is passed over
    // without a message.
    for (const TObjectSecurity& object : levels)
        if (const _KWDTablePtr table = m_database->Get_Table(object.Name))
            table->Set_TableSecurity(object.Security.SecurityAsString());
    m_database->Set_DefaultUserLevels(dialog.DefaultUserLevels());
    // The anonymous permissions come in a list of their own, so the tables are looked up a second
    // time.
    for (const TObjectPermission& anonymous : dialog.AnonymousUser())
        if (const _KWDTablePtr table = m_database->Get_Table(anonymous.Name))
            table->Set_AnonymousPermissions(anonymous.Permit);
}
