#pragma once

#include "app/MainFormFeature.h"

#include <QString>

class DropDownComboBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The Security tab TabSecurity: how the generated site lets users log in
// (a hard-coded administrator, a user table of the database, or both), the
// auto-login option, and "&Advanced", which hands every security setting of
// the project to the advanced security dialog and writes its answers back.
//
// The tab keeps no state: TabSecurityShow reads every control from the open
// project when the tab comes to the front, and each control writes its
// property the moment it changes. The administrator password stays in its
// masked box and the project; it is never put into a message or a log.
class SecurityPage : public virtual MainFormFeature
{
public:
    SecurityPage();
    ~SecurityPage() override;
    SecurityPage(const SecurityPage&) = delete;
    SecurityPage& operator=(const SecurityPage&) = delete;

    void setupSecurityPage(QWidget* page);

    QCheckBox* chkSecuHardCode = nullptr;
    QGroupBox* GpBxHdCode = nullptr;
    QLabel* LblSecuUserName = nullptr;
    QLineEdit* EditSecuUserName = nullptr;
    QLabel* LblSecuPwd = nullptr;
    QLineEdit* EditSecuPwd = nullptr;
    QCheckBox* chkSecuUseTbl = nullptr;
    QGroupBox* GpBxUseTbl = nullptr;
    QLabel* LblSecuTbl = nullptr;
    DropDownComboBox* CbBxSecuTbl = nullptr;
    QLabel* LblSecuUNameFd = nullptr;
    DropDownComboBox* CbBxSecuUNameFd = nullptr;
    QLabel* LblSecuPwdFd = nullptr;
    DropDownComboBox* CbBxSecuPwdFd = nullptr;
    QPushButton* btnUserLevel = nullptr;
    QGroupBox* gbLoginOptions = nullptr;
    QCheckBox* chkAutoLogin = nullptr;

    // Handlers, as the controls call them.
    void TabSecurityShow();
    void chkSecuHardCodeClick();
    void chkSecuUseTblClick();
    void EditSecuUserNameChange();
    void EditSecuPwdChange();
    void CbBxSecuTblDropDown();
    void CbBxSecuTblCloseUp(const QString& Value);
    void CbBxSecuTblChange();
    void CbBxSecuUNameFdDropDown();
    void CbBxSecuPwdFdDropDown();
    void CbBxSecuUNameFdChange();
    void CbBxSecuPwdFdChange();
    void chkAutoLoginChange();
    void btnUserLevelClick();

    // "&Advanced" is enabled exactly when the user table, its login name
    // field and its password field are all chosen.
    void UpdateUserLevelButton();
    // Makes the field required on its table; a table or field the main
    // database does not have is skipped.
    void MarkFieldRequired(const QString& TableName, const QString& FieldName);

    // Whether the comma list of login options holds the word "AUTO" (any case).
    static bool HasAutoLogin(const QString& LoginOptions);
    // The login options with the word "AUTO" (any case) put in or taken out;
    // the other words stay as they were.
    static QString WithAutoLogin(const QString& LoginOptions, bool AutoLogin);

private:
    void buildHardCodeGroup(QWidget* page);
    void buildUserTableGroup(QWidget* page);
    void connectHandlers();
    void writeSecurityType();
    void fillFieldList(DropDownComboBox* box);
    bool checkAdvancedPreconditions();
    void warnMissingSenderAddress();
};
