#pragma once

#include "app/MainTypes.h"
#include "model/KWDFwd.h"
#include "platform/MruList.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class DropDownComboBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// "Database Connection": the connection values of one linked database. It
// checks them, then adds the linked database to the project or changes the
// one it was filled from (Synchronize). The project's main database is not
// touched here.
class TfrmDatabase : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDatabase(QWidget* parent = nullptr);
    ~TfrmDatabase() override;

    // The kind of a free connection string; the other kinds are the Database
    // page's (DatabaseKindNames.h).
    static const QString ConnectionStringType;

    QComboBox* cbDbType = nullptr;
    DropDownComboBox* FileOpenEdit = nullptr;
    QToolButton* FileOpenEditButton = nullptr;
    QLineEdit* edMappath = nullptr;
    DropDownComboBox* cbDbServer = nullptr;
    QLineEdit* edDbPort = nullptr;
    DropDownComboBox* edDSN = nullptr;
    QToolButton* edDSNButton = nullptr;
    QLineEdit* edOracleServiceName = nullptr;
    QLineEdit* edUID = nullptr;
    QLineEdit* edPWD = nullptr;
    DropDownComboBox* cbDbName = nullptr;
    DropDownComboBox* cbSchema = nullptr;
    DropDownComboBox* edConnStr = nullptr;
    QToolButton* edConnStrButton = nullptr;
    QDialogButtonBox* DlgBtns = nullptr;

    MruList MRUList3;        // Access database files
    MruList MRUList4;        // connection strings, kept without password values
    MruList ServerMRUList;   // server names, shared with the Database page

    // The linked database being edited; empty for a new one until it is added.
    _KWDLinkDatabasePtr Db;

    // The type list: the main window's kinds when it has them, else the kinds
    // this machine offers. Replacing it selects its first entry.
    static QStringList DefaultDbTypes();
    void SetDbTypes(const QStringList& types);
    QString DbTypeText() const;

    void GetConnectionInfo(TConnectionInfo& Info) const;
    void SetConnectionInfo(const _KWDLinkDatabasePtr& ADb);
    QString BuildConnStr(bool IncludeDbName) const;
    QString GetDatabaseName() const;
    // A value of Db's stored connection string by key (ignoring case).
    QString ConnStrValue(const QString& Key) const;
    bool HasExtraConnKeys() const;

    // The checks in their order; the first failure is shown, its box
    // focused, and false returned. CheckDbName also asks for the database
    // name (Oracle: the schema).
    bool CheckInput(bool CheckDbName);
    // Adds or updates the linked database; true on success.
    bool SaveLinkDatabase();
    // Re-connecting an existing linked database: the OK button reads
    // "Synchronize" and the database name stays as it is.
    void SetSynchronizeMode();

    // Handlers.
    void cbDbTypeChange();
    void FileOpenEditDropDown();
    void edConnStrDropDown();
    void cbDbServerDropDown();
    void edDSNDropDown();
    void cbDbNameDropDown();
    void cbSchemaDropDown();
    void FileOpenEditButtonClick();
    void edDSNButtonClick();
    void edConnStrButtonClick();
    void DlgBtnsOKClick();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildFields();
    QWidget* withButton(QWidget* box, QToolButton* button);
    void addItem(const QString& caption, QWidget* field);
    void setItemVisible(QWidget* field, bool visible);
    void ApplyFieldVisibility();
    void FocusFirstBox();
    bool Refuse(const QString& message, int kind, QWidget* focus);
    void FillSqlServerFields(const QString& connStr);
    void FillMySQLFieldsFromConnStr(const QString& connStr);
    void FillOracleFields(const QString& connStr);
    void RecogniseConnectionString(const QString& connStr);
    bool SelectDbType(const QString& type);
    void UpdateHistory();
    QString ModelErrorText() const;
    void FillSchemaList(const QString& provider, const QString& server, const QString& port,
                        const QString& database, const QString& query);

    QFormLayout* m_layout = nullptr;
    bool m_okPressed = false;
};
