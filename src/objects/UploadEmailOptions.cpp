/*
 * Runs the file upload and email fields of the site options, keeping each in step with one
 * property of the open project or its database. Setup creates the fields on two given pages and
 * then wires them; loading copies the model into the fields, and a change in a field goes through
 * its handler back to the model. The two numeric fields work through WholeNumberBox objects, which
 * are given a check, a store action and a way to read the stored value. Setup has to run before
 * either load, since loading uses the fields and boxes it creates.
 */
#include "objects/UploadEmailOptions.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "objects/OptionControls.h"
#include "platform/Dialogs.h"
#include "platform/WholeNumberBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>

using namespace OptionControls;

const QString UploadEmailOptions::UploadPathHint =
    QStringLiteral("This path should be relative to wwwroot, e.g. \"uploads/\"");

namespace {
QLineEdit* lineEdit(const char* name)
{
    return Named(new QLineEdit, name);
}

}

UploadEmailOptions::UploadEmailOptions() = default;
UploadEmailOptions::~UploadEmailOptions() = default;

void UploadEmailOptions::setupUploadEmailOptions(QWidget* fileUploadPage, QWidget* emailPage)
{
    // Both pages must be built first, because connectHandlers uses the field pointers that they
    // set.
    buildFileUploadPage(fileUploadPage);
    buildEmailPage(emailPage);
    connectHandlers();
}

void UploadEmailOptions::buildFileUploadPage(QWidget* page)
{
    QFormLayout* rows = AddRows(page);
    edMaxFileSize = lineEdit("edMaxFileSize");
    AddRow(rows, QStringLiteral("Max file size (bytes)"), edMaxFileSize);
    edUploadPath = lineEdit("edUploadPath");
    // Without tracking, Qt sends mouse moves only while a button is held, and the status hint
    // would not appear on plain hovering.
    edUploadPath->setMouseTracking(true);
    lbRelToAppRoot = HintLabel(QStringLiteral("(relative to wwwroot)"), "lbRelToAppRoot");
    AddRow(rows, QStringLiteral("Upload folder"), edUploadPath, lbRelToAppRoot);
    edAllowedFileType = lineEdit("edAllowedFileType");
    AddRow(rows, QStringLiteral("Allowed file types"), edAllowedFileType, HintLabel(QStringLiteral("(e.g. gif,jpg,png)")));
    chkDeleteUploadedFile = Named(new QCheckBox(QStringLiteral("Delete file on update/delete")), "chkDeleteUploadedFile");
    rows->addRow(chkDeleteUploadedFile);
    static_cast<QVBoxLayout*>(page->layout())->addStretch();
}

void UploadEmailOptions::buildEmailPage(QWidget* page)
{
    QFormLayout* rows = AddRows(page);
    edFromEmail = lineEdit("edFromEmail");
    AddRow(rows, QStringLiteral("Sender (email address)"), edFromEmail);
    edSMTPServer = lineEdit("edSMTPServer");
    AddRow(rows, QStringLiteral("SMTP server"), edSMTPServer, HintLabel(QStringLiteral("(Default = \"localhost\")")));
    edSMTPServerPort = lineEdit("edSMTPServerPort");
    AddRow(rows, QStringLiteral("SMTP server port"), edSMTPServerPort, HintLabel(QStringLiteral("(Default = 25)")));
    edSMTPServerUsername = lineEdit("edSMTPServerUsername");
    AddRow(rows, QStringLiteral("SMTP server username"), edSMTPServerUsername);
    edSMTPServerPassword = lineEdit("edSMTPServerPassword");
    // Hides the characters on screen only; text() still returns what was typed, and that is what
    // the change handler stores.
    edSMTPServerPassword->setEchoMode(QLineEdit::Password);
    AddRow(rows, QStringLiteral("SMTP server password"), edSMTPServerPassword);
    edToEmail = lineEdit("edToEmail");
    AddRow(rows, QStringLiteral("Recipient (email address)"), edToEmail);
    cbSMTPSecure = Named(new QComboBox, "cbSMTPSecure");
    // Editable, so the security can be cleared again after choosing it.
    cbSMTPSecure->setEditable(true);
    cbSMTPSecure->setInsertPolicy(QComboBox::NoInsert);
    cbSMTPSecure->addItem(QStringLiteral("SSL"));
    // Adding the first item to an empty combo box selects it, so the selection is cleared to start
    // with no security chosen.
    cbSMTPSecure->setCurrentIndex(-1);
    AddRow(rows, QStringLiteral("Security"), cbSMTPSecure);
    static_cast<QVBoxLayout*>(page->layout())->addStretch();
}

void UploadEmailOptions::connectHandlers()
{
    OnChange(edUploadPath, &QLineEdit::textChanged, [this] { edUploadPathChange(); });
    // Leaving the field reads the project, so one must be open; the hover handler below needs no
    // such check because it only shows a hint.
    OnEvent(edUploadPath, QEvent::FocusOut, [this] {
        if (HasModelProject())
            RunHandler([this] { edUploadPathExit(); });
    });
    OnEvent(edUploadPath, QEvent::MouseMove, [this] { edUploadPathMouseMove(); });
    // Number boxes: a text that is no number marks the box while the user
    // types and is refused, once, on leaving it.
    m_maxFileSizeBox = new WholeNumberBox(
        edMaxFileSize, {[](const QString& text) { return MaxFileSizeProblem(text); },
                        [this](const QString&) { RunProjectHandler([this] { edMaxFileSizeChange(); }); },
                        [] { return HasDatabase() ? QString::number(ModelProject->Get_Database()->Get_MaxUploadFileSize())
                                                  : QString(); },
                        QStringLiteral("max file size")});
    OnChange(edAllowedFileType, &QLineEdit::textChanged, [this] { edAllowedFileTypeChange(); });
    OnChange(chkDeleteUploadedFile, &QCheckBox::toggled, [this] { chkDeleteUploadedFileChange(); });
    OnChange(edSMTPServer, &QLineEdit::textChanged, [this] { edSMTPServerChange(); });
    m_smtpPortBox = new WholeNumberBox(
        edSMTPServerPort, {[](const QString& text) {
                               // The check wants only the message, so the parsed port goes into a
                               // local that is dropped; edSMTPServerPortChange parses the text
                               // again to get the value.
                               qint64 port = 0;
                               return SmtpPortProblem(text, port);
                           },
                           [this](const QString&) { RunProjectHandler([this] { edSMTPServerPortChange(); }); },
                           [] { return HasModelProject() ? QString::number(ModelProject->Get_SmtpServerPort()) : QString(); },
                           QStringLiteral("SMTP server port")});
    OnChange(edSMTPServerUsername, &QLineEdit::textChanged, [this] { edSMTPServerUsernameChange(); });
    OnChange(edSMTPServerPassword, &QLineEdit::textChanged, [this] { edSMTPServerPasswordChange(); });
    OnChange(edFromEmail, &QLineEdit::textChanged, [this] { edFromEmailChange(); });
    OnChange(edToEmail, &QLineEdit::textChanged, [this] { edToEmailChange(); });
    OnChange(cbSMTPSecure, &QComboBox::currentTextChanged, [this] { cbSMTPSecureChange(); });
}

// ---------------------------------------------------------------- loading

void UploadEmailOptions::LoadFileUploadOptions()
{
    // Without a database the field keeps whatever it shows.
    if (HasDatabase())
        m_maxFileSizeBox->Load(QString::number(ModelProject->Get_Database()->Get_MaxUploadFileSize()));
    // From here on an open project is required, unlike the size above, which HasDatabase guards.
    // Setting a different text also runs edUploadPathChange, so the path is cleaned and written
    // back during loading.
    edUploadPath->setText(ModelProject->Get_UploadFolder());
    edAllowedFileType->setText(ModelProject->Get_UploadAllowedFileTypes());
    chkDeleteUploadedFile->setChecked(ModelProject->Get_DeleteUploadedFiles());
}

void UploadEmailOptions::LoadEmailOptions()
{
    const _KWDProject& project = *ModelProject;
    edSMTPServer->setText(project.Get_SmtpServer());
    // A stored port the box would not take from the user is shown as it is.
    m_smtpPortBox->Load(QString::number(project.Get_SmtpServerPort()));
    edSMTPServerUsername->setText(project.Get_SmtpUserName());
    edSMTPServerPassword->setText(project.Get_SmtpPassword());
    edFromEmail->setText(project.Get_SenderEmail());
    edToEmail->setText(project.Get_RecipientEmail());
    // The option is stored in lower case but listed in upper case, so ssl becomes SSL to match the
    // item exactly. A value with no matching item gives -1 and the box shows empty.
    cbSMTPSecure->setCurrentIndex(cbSMTPSecure->findText(project.Get_SmtpSecureOption().toUpper()));
}

// ---------------------------------------------------------------- upload

void UploadEmailOptions::edUploadPathChange()
{
    // The field keeps what the user typed; leaving it shows the stored form.
    ModelProject->Set_UploadFolder(form()->CleanPath(edUploadPath->text().trimmed(), QStringLiteral("/")));
}

void UploadEmailOptions::edUploadPathExit()
{
    edUploadPath->setText(ModelProject->Get_UploadFolder());
}

void UploadEmailOptions::edUploadPathMouseMove()
{
    form()->ShowStatusHint(edUploadPath, UploadPathHint);
}

bool UploadEmailOptions::HasDatabase()
{
    // The tests run left to right, so neither pointer is used while null, and callers reach
    // Get_Database only when at least one database exists.
    return ModelRoot && ModelProject && ModelRoot->Get_DatabaseCount() > 0;
}

QString UploadEmailOptions::MaxFileSizeProblem(const QString& Text)
{
    // Without a database there is nothing to store: any text will do.
    int size = 0;
    if (!HasDatabase() || TryParseInteger(Text.trimmed(), size))
        return QString();
    return QStringLiteral("Max file size is not a valid integer");
}

void UploadEmailOptions::edMaxFileSizeChange()
{
    int size = 0;
    // Both conditions are tested again because MaxFileSizeProblem accepts any text when there is
    // no database, and then there is no object to store the size in.
    if (!HasDatabase() || !TryParseInteger(edMaxFileSize->text().trimmed(), size))
        return;
    // A standard exception raised by the setter ends here as an error message instead of passing
    // out of the change handler.
    try {
        ModelProject->Get_Database()->Set_MaxUploadFileSize(size);
    } catch (const std::exception&) {
        Dialogs::ShowError(QStringLiteral("Max file size is not a valid integer"));
    }
}

void UploadEmailOptions::edAllowedFileTypeChange()
{
    // The list is handed over exactly as typed, with blanks and case kept, so "gif, JPG" goes to
    // the project unchanged.
    ModelProject->Set_UploadAllowedFileTypes(edAllowedFileType->text());
}

void UploadEmailOptions::chkDeleteUploadedFileChange()
{
    ModelProject->Set_DeleteUploadedFiles(chkDeleteUploadedFile->isChecked());
}

// ---------------------------------------------------------------- e-mail

void UploadEmailOptions::edSMTPServerChange()
{
    ModelProject->Set_SmtpServer(edSMTPServer->text());
}

// Returns an empty string when the text is usable, and only then writes Port. Blank text counts as
// usable and yields DefaultSmtpPort, so clearing the field stores the default. "587" gives 587;
// "0" and "65536" parse but fall outside the range and leave Port as it was.
QString UploadEmailOptions::SmtpPortProblem(const QString& Text, qint64& Port)
{
    const QString text = Text.trimmed();
    if (text.isEmpty()) {
        Port = DefaultSmtpPort;
        return QString();
    }
    int port = 0;
    if (!TryParseInteger(text, port))
        return QStringLiteral("Port is not a valid integer.");
    if (port < 1 || port > 65535)
        return QStringLiteral("Port must be between 1 and 65535.");
    Port = port;
    return QString();
}

// Each text that is a port is stored as it is typed (WholeNumberBox).
void UploadEmailOptions::edSMTPServerPortChange()
{
    qint64 port = 0;
    // Refused text leaves the last good port in the project: typing "70000" digit by digit stores
    // 7, 70, 700 and 7000, and the fifth digit changes nothing.
    if (SmtpPortProblem(edSMTPServerPort->text(), port).isEmpty())
        ModelProject->Set_SmtpServerPort(port);
}

void UploadEmailOptions::edSMTPServerUsernameChange()
{
    ModelProject->Set_SmtpUserName(edSMTPServerUsername->text());
}

void UploadEmailOptions::edSMTPServerPasswordChange()
{
    ModelProject->Set_SmtpPassword(edSMTPServerPassword->text());
}

void UploadEmailOptions::edFromEmailChange()
{
    ModelProject->Set_SenderEmail(edFromEmail->text());
}

void UploadEmailOptions::edToEmailChange()
{
    ModelProject->Set_RecipientEmail(edToEmail->text());
}

void UploadEmailOptions::cbSMTPSecureChange()
{
    // Lower case is the stored form, which LoadEmailOptions turns back to upper case to find the
    // item; an emptied box stores an empty string.
    ModelProject->Set_SmtpSecureOption(cbSMTPSecure->currentText().toLower());
}
