#pragma once

#include "app/MainFormFeature.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class WholeNumberBox;

// The "File Upload" page of the site options (where uploaded files go, which
// types and sizes are allowed, whether files go with their records) and the
// "Email Settings" page (the SMTP account and the addresses the generated
// site sends mail with). Each control writes its property of the open
// project on every change; the site options tab loads them when shown. The
// two number boxes mark a text that is no number and refuse it on leaving.
//
// The SMTP password lives in the project only: it is masked on screen and
// never put into a message, a log or the status bar.
class UploadEmailOptions : public virtual MainFormFeature
{
public:
    UploadEmailOptions();
    ~UploadEmailOptions() override;
    UploadEmailOptions(const UploadEmailOptions&) = delete;
    UploadEmailOptions& operator=(const UploadEmailOptions&) = delete;

    void setupUploadEmailOptions(QWidget* fileUploadPage, QWidget* emailPage);

    // Loading, in the order the site options tab needs.
    void LoadFileUploadOptions();
    void LoadEmailOptions();

    // The status-bar hint of the upload folder.
    static const QString UploadPathHint;
    // What an empty port field stores: the port the field's hint names.
    static const qint64 DefaultSmtpPort = 25;

    QLineEdit* edMaxFileSize = nullptr;
    QLineEdit* edUploadPath = nullptr;
    QLabel* lbRelToAppRoot = nullptr;
    QLineEdit* edAllowedFileType = nullptr;
    QCheckBox* chkDeleteUploadedFile = nullptr;

    QLineEdit* edFromEmail = nullptr;
    QLineEdit* edSMTPServer = nullptr;
    QLineEdit* edSMTPServerPort = nullptr;
    QLineEdit* edSMTPServerUsername = nullptr;
    QLineEdit* edSMTPServerPassword = nullptr;
    QLineEdit* edToEmail = nullptr;
    QComboBox* cbSMTPSecure = nullptr;

    void edUploadPathChange();
    void edUploadPathExit();
    void edUploadPathMouseMove();
    // The max file size is stored only while the project has a database.
    static bool HasDatabase();
    // Why the text is no max file size (empty when it is one, or when there
    // is no database to store it in).
    static QString MaxFileSizeProblem(const QString& Text);
    void edMaxFileSizeChange();
    void edAllowedFileTypeChange();
    void chkDeleteUploadedFileChange();
    void edSMTPServerChange();
    void edSMTPServerPortChange();
    // Why the text is no SMTP port (empty when it is one, given in Port;
    // the empty text is the default port).
    static QString SmtpPortProblem(const QString& Text, qint64& Port);
    void edSMTPServerUsernameChange();
    void edSMTPServerPasswordChange();
    void edFromEmailChange();
    void edToEmailChange();
    void cbSMTPSecureChange();

private:
    void buildFileUploadPage(QWidget* page);
    void buildEmailPage(QWidget* page);
    void connectHandlers();

    WholeNumberBox* m_maxFileSizeBox = nullptr;   // owned by its line edit
    WholeNumberBox* m_smtpPortBox = nullptr;
};
