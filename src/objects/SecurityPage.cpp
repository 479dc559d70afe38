/*
 * Edits the project's login settings on a page of the main form: a fixed administrator login, a
 * login against a user table, and the remember-me option. The page is reloaded from the project
 * when its tab becomes current, and the handlers write changes straight back, so there is no
 * separate save step. The two check boxes together form one security type, which also decides
 * whether the login option is available. Choosing another table clears the two field choices, and
 * the advanced dialog opens only when the table and both fields are set in the project.
 */
#include "objects/SecurityPage.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/AdvancedSecurityExchange.h"
#include "objects/OptionControls.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace OptionControls;

namespace {

// The first four are the values of the project's security type. They are written by
// writeSecurityType and compared exactly in TabSecurityShow, so a changed spelling would make a
// stored type count as unknown.
const QString HardCode = QStringLiteral("Hard Code");
const QString UseTable = QStringLiteral("Use Table");
const QString Both = QStringLiteral("Both");
const QString None = QStringLiteral("None");
const QString AutoWord = QStringLiteral("AUTO");

// A drop-down list whose text only a choice from the list (or the program) sets.
DropDownComboBox* pickList(const char* name)
{
    auto* box = Named(new DropDownComboBox, name);
    box->lineEdit()->setReadOnly(true);
    return box;
}

QLabel* label(const QString& caption, const char* name, QWidget* buddy)
{
    auto* result = Named(new QLabel(caption), name);
    result->setBuddy(buddy);
    return result;
}

QStringList optionWords(const QString& options)
{
    QStringList words;
    // Splits at commas, trims each word and drops blank ones: " auto , ,X" gives "auto" and "X".
    for (const QString& word : options.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!word.trimmed().isEmpty())
            words << word.trimmed();
    return words;
}

void focusWhenPossible(QWidget* control)
{
    // A hidden or disabled control can't take the focus usefully, so the focus stays where it is.
    if (control->isVisible() && control->isEnabled())
        control->setFocus();
}

} // namespace

SecurityPage::SecurityPage() = default;
SecurityPage::~SecurityPage() = default;

// ---------------------------------------------------------------- building

void SecurityPage::setupSecurityPage(QWidget* page)
{
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    // The layout must exist before the groups are built, because they add themselves through
    // page->layout(). An existing vertical layout is reused, so the controls follow what it
    // already holds.
    if (!layout)
        layout = new QVBoxLayout(page);
    buildHardCodeGroup(page);
    buildUserTableGroup(page);
    gbLoginOptions = Named(new QGroupBox(QStringLiteral("Login Option"), page), "gbLoginOptions");
    chkAutoLogin = Named(new QCheckBox(QStringLiteral("Remember me (Auto-login)"), gbLoginOptions), "chkAutoLogin");
    (new QVBoxLayout(gbLoginOptions))->addWidget(chkAutoLogin);
    layout->addWidget(gbLoginOptions);
    layout->addStretch(1);
    connectHandlers();
    QTabWidget* pages = form()->PageControl2;
    QObject::connect(pages, &QTabWidget::currentChanged, page, [this, pages, page] {
        // Loads the settings only when this page is the one switched to and a project is open,
        // since TabSecurityShow reads the project without checking it.
        if (pages->currentWidget() == page && HasModelProject())
            RunHandler([this] { TabSecurityShow(); });
    });
}

void SecurityPage::buildHardCodeGroup(QWidget* page)
{
    chkSecuHardCode =
        Named(new QCheckBox(QStringLiteral("Administrator Login (Hard-coded)"), page), "chkSecuHardCode");
    page->layout()->addWidget(chkSecuHardCode);
    GpBxHdCode = Named(new QGroupBox(page), "GpBxHdCode");
    auto* rows = new QFormLayout(GpBxHdCode);
    EditSecuUserName = Named(new QLineEdit, "EditSecuUserName");
    EditSecuPwd = Named(new QLineEdit, "EditSecuPwd");
    EditSecuPwd->setEchoMode(QLineEdit::Password);
    LblSecuUserName = label(QStringLiteral("Login Name "), "LblSecuUserName", EditSecuUserName);
    LblSecuPwd = label(QStringLiteral("Password "), "LblSecuPwd", EditSecuPwd);
    rows->addRow(LblSecuUserName, EditSecuUserName);
    rows->addRow(LblSecuPwd, EditSecuPwd);
    page->layout()->addWidget(GpBxHdCode);
}

void SecurityPage::buildUserTableGroup(QWidget* page)
{
    chkSecuUseTbl = Named(new QCheckBox(QStringLiteral("Use Existing Table"), page), "chkSecuUseTbl");
    page->layout()->addWidget(chkSecuUseTbl);
    GpBxUseTbl = Named(new QGroupBox(page), "GpBxUseTbl");
    auto* rows = new QFormLayout(GpBxUseTbl);
    CbBxSecuTbl = pickList("CbBxSecuTbl");
    CbBxSecuUNameFd = pickList("CbBxSecuUNameFd");
    CbBxSecuPwdFd = pickList("CbBxSecuPwdFd");
    LblSecuTbl = label(QStringLiteral("Table"), "LblSecuTbl", CbBxSecuTbl);
    LblSecuUNameFd = label(QStringLiteral("Login Name Field "), "LblSecuUNameFd", CbBxSecuUNameFd);
    LblSecuPwdFd = label(QStringLiteral("Password Field "), "LblSecuPwdFd", CbBxSecuPwdFd);
    rows->addRow(LblSecuTbl, CbBxSecuTbl);
    rows->addRow(LblSecuUNameFd, CbBxSecuUNameFd);
    rows->addRow(LblSecuPwdFd, CbBxSecuPwdFd);
    btnUserLevel = Named(new QPushButton(QStringLiteral("&Advanced")), "btnUserLevel");
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnUserLevel);
    rows->addRow(buttonRow);
    page->layout()->addWidget(GpBxUseTbl);
}

void SecurityPage::connectHandlers()
{
    OnChange(chkSecuHardCode, &QCheckBox::toggled, [this] { chkSecuHardCodeClick(); });
    OnChange(chkSecuUseTbl, &QCheckBox::toggled, [this] { chkSecuUseTblClick(); });
    OnChange(EditSecuUserName, &QLineEdit::textChanged, [this] { EditSecuUserNameChange(); });
    OnChange(EditSecuPwd, &QLineEdit::textChanged, [this] { EditSecuPwdChange(); });
    OnChange(CbBxSecuTbl, &DropDownComboBox::dropDown, [this] { CbBxSecuTblDropDown(); });
    // The activated signal comes from a choice by the user, not from setEditText. Loading the page
    // therefore does not run the close-up handler, which could clear the two field choices.
    QObject::connect(CbBxSecuTbl, &QComboBox::activated, CbBxSecuTbl, [this](int index) {
        if (HasModelProject())
            RunHandler([this, index] { CbBxSecuTblCloseUp(CbBxSecuTbl->itemText(index)); });
    });
    // The table's text alone only decides the button; the choice is written on close-up.
    QObject::connect(CbBxSecuTbl, &QComboBox::currentTextChanged, CbBxSecuTbl,
                     [this] { CbBxSecuTblChange(); });
    OnChange(CbBxSecuUNameFd, &DropDownComboBox::dropDown, [this] { CbBxSecuUNameFdDropDown(); });
    OnChange(CbBxSecuPwdFd, &DropDownComboBox::dropDown, [this] { CbBxSecuPwdFdDropDown(); });
    OnChange(CbBxSecuUNameFd, &QComboBox::currentTextChanged, [this] { CbBxSecuUNameFdChange(); });
    OnChange(CbBxSecuPwdFd, &QComboBox::currentTextChanged, [this] { CbBxSecuPwdFdChange(); });
    OnChange(chkAutoLogin, &QCheckBox::toggled, [this] { chkAutoLoginChange(); });
    OnChange(btnUserLevel, &QPushButton::clicked, [this] { btnUserLevelClick(); });
}

// ---------------------------------------------------------------- showing

void SecurityPage::TabSecurityShow()
{
    // Kept in a local because the toggles below lead to writeSecurityType. With "Both" and two
    // cleared boxes, ticking the first can store "Hard Code" before the second is set; the second
    // still goes by the value read here.
    const QString type = ModelProject->Get_SecurityType();
    chkSecuHardCode->setChecked(type == HardCode || type == Both);
    chkSecuUseTbl->setChecked(type == UseTable || type == Both);
    // Run whether or not the boxes changed: an empty or unknown type becomes "None".
    chkSecuHardCodeClick();
    // Besides storing the type, this sets the enabled state of the table controls, which a box
    // that did not change would not have triggered.
    chkSecuUseTblClick();
    EditSecuUserName->setText(ModelProject->Get_AdminUserName());
    EditSecuPwd->setText(ModelProject->Get_AdminPassword());
    CbBxSecuTbl->setEditText(ModelProject->Get_SecurityTable());
    CbBxSecuUNameFd->setEditText(ModelProject->Get_LoginNameField());
    CbBxSecuPwdFd->setEditText(ModelProject->Get_PasswordField());
    // The option words are compared without regard to case, so "auto" in the project ticks the box
    // as well.
    chkAutoLogin->setChecked(HasAutoLogin(ModelProject->Get_LoginOptions()));
}

void SecurityPage::chkSecuHardCodeClick()
{
    const bool on = chkSecuHardCode->isChecked();
    // The casts give the list one element type, as the controls are of different widget classes.
    for (QWidget* control : {static_cast<QWidget*>(GpBxHdCode), static_cast<QWidget*>(LblSecuPwd),
                             static_cast<QWidget*>(LblSecuUserName), static_cast<QWidget*>(EditSecuPwd),
                             static_cast<QWidget*>(EditSecuUserName)})
        control->setEnabled(on);
    writeSecurityType();
}

void SecurityPage::chkSecuUseTblClick()
{
    const bool on = chkSecuUseTbl->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(GpBxUseTbl), static_cast<QWidget*>(LblSecuTbl),
                             static_cast<QWidget*>(LblSecuUNameFd), static_cast<QWidget*>(LblSecuPwdFd),
                             static_cast<QWidget*>(CbBxSecuTbl), static_cast<QWidget*>(CbBxSecuUNameFd),
                             static_cast<QWidget*>(CbBxSecuPwdFd)})
        control->setEnabled(on);
    // The advanced button depends on this box as well as on the three texts, so it is worked out
    // anew rather than simply enabled.
    UpdateUserLevelButton();
    writeSecurityType();
}

void SecurityPage::writeSecurityType()
{
    const bool hardCode = chkSecuHardCode->isChecked();
    const bool useTable = chkSecuUseTbl->isChecked();
    // Both boxes ticked give "Both", one gives its own word, and none gives "None". This reads the
    // two boxes afresh, so either click handler can call it.
    ModelProject->Set_SecurityType(hardCode && useTable ? Both : hardCode ? HardCode : useTable ? UseTable : None);
    // Remembering a login needs a login: the group is available when at least one of the two kinds
    // is on. The stored option itself is not changed here.
    gbLoginOptions->setEnabled(hardCode || useTable);
    chkAutoLogin->setEnabled(gbLoginOptions->isEnabled());
}

void SecurityPage::EditSecuUserNameChange()
{
    ModelProject->Set_AdminUserName(EditSecuUserName->text());
}

void SecurityPage::EditSecuPwdChange()
{
    ModelProject->Set_AdminPassword(EditSecuPwd->text());
}

bool SecurityPage::HasAutoLogin(const QString& LoginOptions)
{
    return optionWords(LoginOptions).contains(AutoWord, Qt::CaseInsensitive);
}

QString SecurityPage::WithAutoLogin(const QString& LoginOptions, bool AutoLogin)
{
    QStringList words;
    // Removes every spelling of the word first, so that it can't appear twice. "X, auto" becomes
    // "AUTO,X" with the option on and "X" with it off; other words keep their order.
    for (const QString& word : optionWords(LoginOptions))
        if (word.compare(AutoWord, Qt::CaseInsensitive) != 0)
            words << word;
    if (AutoLogin)
        words.prepend(AutoWord);
    return words.join(QLatin1Char(','));
}

void SecurityPage::chkAutoLoginChange()
{
    const QString options = ModelProject->Get_LoginOptions();
    // Writes only when the stored options and the box disagree. Loading the page therefore leaves
    // the options' own spelling, spacing and word order untouched.
    if (HasAutoLogin(options) != chkAutoLogin->isChecked())
        ModelProject->Set_LoginOptions(WithAutoLogin(options, chkAutoLogin->isChecked()));
}

// ---------------------------------------------------------------- user table and fields

void SecurityPage::UpdateUserLevelButton()
{
    // Goes by the texts shown in the boxes, whereas checkAdvancedPreconditions looks at the
    // project's values when the button is clicked.
    btnUserLevel->setEnabled(chkSecuUseTbl->isChecked() && !CbBxSecuTbl->currentText().isEmpty()
                             && !CbBxSecuUNameFd->currentText().isEmpty()
                             && !CbBxSecuPwdFd->currentText().isEmpty());
}

void SecurityPage::CbBxSecuTblDropDown()
{
    if (!ObjectNames)
        return;
    QStringList names = form()->LoadedTables().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The empty entry at the top lets the user go back to no table, since the text can't be typed
    // or deleted by hand.
    names.prepend(QString());
    CbBxSecuTbl->setEntries(names);
}

void SecurityPage::CbBxSecuTblChange()
{
    UpdateUserLevelButton();
}

void SecurityPage::CbBxSecuTblCloseUp(const QString& Value)
{
    // The login and password fields belong to the old table, so they are cleared when the table
    // changes; picking the same table again keeps them. The project values are set explicitly
    // because a box that is already empty sends no change signal.
    if (Value != ModelProject->Get_SecurityTable()) {
        CbBxSecuUNameFd->setEditText(QString());
        ModelProject->Set_LoginNameField(QString());
        CbBxSecuPwdFd->setEditText(QString());
        ModelProject->Set_PasswordField(QString());
        ModelProject->Set_SecurityTable(Value);
    }
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    if (!database)
        return;
    // From here on the code also runs when the same table was picked again. The database's user id
    // field is passed on to the table, but only if the table has a field of that name.
    const QString userIdField = database->Get_UserIdField();
    if (userIdField.isEmpty())
        return;
    const _KWDTablePtr table = database->Get_Table(Value);
    if (table && table->Get_Fields()->Exists(userIdField))
        table->Set_UserIDField(userIdField);
}

void SecurityPage::fillFieldList(DropDownComboBox* box)
{
    // Without a table there are no fields to offer, and the list keeps its earlier entries.
    if (CbBxSecuTbl->currentText().isEmpty())
        return;
    TFieldStrings fields;
    // Reads the fields of the table shown at this moment, each time a list is opened, so the
    // choices follow a change of table.
    form()->GetFld(CbBxSecuTbl->currentText(), fields, nullptr);
    box->setEntries(fields.Names());
}

void SecurityPage::CbBxSecuUNameFdDropDown()
{
    fillFieldList(CbBxSecuUNameFd);
}

void SecurityPage::CbBxSecuPwdFdDropDown()
{
    fillFieldList(CbBxSecuPwdFd);
}

void SecurityPage::CbBxSecuUNameFdChange()
{
    // Stored first, then the button is updated, because an emptied field makes the advanced dialog
    // unavailable.
    ModelProject->Set_LoginNameField(CbBxSecuUNameFd->currentText());
    UpdateUserLevelButton();
}

void SecurityPage::CbBxSecuPwdFdChange()
{
    ModelProject->Set_PasswordField(CbBxSecuPwdFd->currentText());
    UpdateUserLevelButton();
}

void SecurityPage::MarkFieldRequired(const QString& TableName, const QString& FieldName)
{
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    // A missing database, table or field ends in a null field and leaves the model unchanged. The
    // flag is written only when it is not yet set.
    const _KWDTablePtr table = database ? database->Get_Table(TableName) : nullptr;
    const _KWDFieldPtr field = table ? table->Get_Fields()->Get_Item(FieldName) : nullptr;
    if (field && !field->Get_ValidateRequired())
        field->Set_ValidateRequired(true);
}

// ---------------------------------------------------------------- "&Advanced"

bool SecurityPage::checkAdvancedPreconditions()
{
    if (!ModelRoot || ModelRoot->Get_DatabaseCount() <= 0) {
        Dialogs::ShowInformation(QStringLiteral("Please select a database first."));
        return false;
    }
    // The order matters: the first empty value is the one reported, so the user is led from the
    // table to the login name and then to the password field, one message at a time.
    const std::pair<QString, std::pair<DropDownComboBox*, const char*>> needs[] = {
        {ModelProject->Get_SecurityTable(), {CbBxSecuTbl, "Please select the User Table first."}},
        {ModelProject->Get_LoginNameField(), {CbBxSecuUNameFd, "Please select the Login Name Field first."}},
        {ModelProject->Get_PasswordField(), {CbBxSecuPwdFd, "Please select the Password Field first."}}};
    for (const auto& [value, control] : needs) {
        if (!value.isEmpty())
            continue;
        Dialogs::ShowInformation(QString::fromLatin1(control.second));
        // The message is closed by now, so the focus goes to the box that still needs a choice.
        focusWhenPossible(control.first);
        return false;
    }
    return true;
}

void SecurityPage::btnUserLevelClick()
{
    if (!checkAdvancedPreconditions())
        return;
    AdvancedSecurityExchange exchange(*form());
    exchange.Run();
    // Comes after Run so that it judges the settings as the exchange leaves them.
    warnMissingSenderAddress();
}

void SecurityPage::warnMissingSenderAddress()
{
    const bool emailFeatures = ModelProject->Get_RegisterEmail() || ModelProject->Get_ChangePasswordEmail()
                               || ModelProject->Get_PasswordRecoveryPage();
    // An address made up only of spaces counts as missing. With none of the three email features
    // on, no address is needed.
    if (!emailFeatures || !ModelProject->Get_SenderEmail().trimmed().isEmpty())
        return;
    TMainForm* mainForm = form();
    // The outer tab is switched before the inner one, and both before the focus, because
    // focusWhenPossible acts only on a visible control. The warning comes last, with the field to
    // fill in already in view.
    mainForm->PageControl2->setCurrentWidget(mainForm->TabASP);
    mainForm->pcOptions->setCurrentWidget(mainForm->TabEmailSettings);
    focusWhenPossible(mainForm->edFromEmail);
    Dialogs::ShowWarning(QStringLiteral("Please enter sender email address."));
}
