#pragma once

#include "app/MainFormFeature.h"
#include "workspace/DatabaseKinds.h"

#include <QHash>
#include <QString>
#include <QStringList>

class DropDownComboBox;
class MruList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Everything the Database page says about the database being entered.
struct TDatabasePageValues
{
    QString DbType;             // cbDbType text
    QString FileName;           // FileOpenEdit
    QString MapPath;            // edMappath
    bool OracleDirect = false;  // chkOracleDirect
    QString Server;             // cbDbServer
    QString Port;               // edDbPort
    QString DSN;                // edDSN
    QString OracleServiceName;  // edOracleServiceName
    QString UID;                // edUID
    QString PWD;                // edPWD
    QString DbName;             // cbDbName
    QString Schema;             // cbSchema
};

// The Database page: the connection fields of the project's database, which
// of them a kind shows, the connection string of the generated site that
// follows from them, and reading a stored connection back into them.
class WholeNumberBox;

class DatabasePage : public virtual MainFormFeature
{
public:
    DatabasePage();
    ~DatabasePage() override;

    QComboBox* cbDbType = nullptr;
    DropDownComboBox* FileOpenEdit = nullptr;
    QToolButton* FileOpenEditButton = nullptr;
    QLineEdit* edMappath = nullptr;
    QCheckBox* chkOracleDirect = nullptr;
    DropDownComboBox* cbDbServer = nullptr;
    QLineEdit* edDbPort = nullptr;
    DropDownComboBox* edDSN = nullptr;
    QToolButton* BtnODBC = nullptr;
    QLineEdit* edOracleServiceName = nullptr;
    QLineEdit* edUID = nullptr;
    QLineEdit* edPWD = nullptr;
    DropDownComboBox* cbDbName = nullptr;
    DropDownComboBox* cbSchema = nullptr;
    QPlainTextEdit* mmConnStr = nullptr;
    QCheckBox* chkDynamicLoad = nullptr;
    QPushButton* BtnConnect = nullptr;
    // The URL connection group no kind shows.
    QCheckBox* chkURLConnect = nullptr;
    DropDownComboBox* edConnectUrl = nullptr;
    QPushButton* btnTestURL = nullptr;

    // Recent entries, each in its own settings-store section.
    MruList* MRUList3 = nullptr;        // "DbMRUList"
    MruList* ServerMRUList = nullptr;   // "ServerMRUList"
    MruList* MRUList4 = nullptr;        // "ConnStrMRUList"
    MruList* URLMRUList = nullptr;      // "URLMRUList"

    // A layout row ("lciDbFile", "lcgDbPath", "lciServer", ...) and its caption.
    QWidget* layoutItem(const QString& name) const;
    QLabel* layoutCaption(const QString& name) const;

    // Refills the page from the connected database, then applies the kind.
    void TabDatabaseShow();
    void cbDbTypeChange();
    // The user picked another kind: a port that was the previous kind's
    // default becomes the new kind's default.
    void cbDbTypeChosen();
    // The port a kind's server listens on unless told otherwise; empty for kinds without one.
    static QString DefaultPortOf(const QString& Kind);
    void UpdateConnString();
    void GetDatabaseDisplayName(QString& Name) const;
    // The page's fields as they stand.
    TDatabasePageValues PageValues() const;
    // What the services of the main window read as "the database": the
    // connected one while a database is loaded, otherwise the page.
    TDatabasePageFields DatabaseFields() const;

    void edDbPortChange();
    void edMappathChange();
    void chkOracleDirectChange();
    void chkDynamicLoadChange();
    void cbDbServerDropDown();
    void FileOpenEditDropDown();
    void edMappathMouseMove();

    // The rules, without window or model.
    static QString EscapeCodeString(const QString& S);
    // The connection string the generated site gets, as a quoted literal of
    // its code; a masked password shows as asterisks.
    static QString ConnStringOf(const TDatabasePageValues& Page, bool MaskPassword);
    static QString DisplayNameOf(const TDatabasePageValues& Page);
    // The value of Key in a stored connection string ("" when absent).
    static QString ConnStrValue(const QString& ConnStr, const QString& Key);
    // The page's values for a stored connection (type key, connection string
    // and the database's own values); Kinds are the kinds the page offers.
    static bool ValuesOfStoredDatabase(const QString& TypeKey, const QString& ConnStr, const QString& DbName,
                                       const QString& DbUid, const QString& DbPwd, const QString& DbPath,
                                       const QString& DbPhyPath, const QString& DbSchema, bool OracleDirect,
                                       const QStringList& Kinds, TDatabasePageValues& Values);

protected:
    void setupDatabasePage(QWidget* tabDatabase);

private:
    void buildFields(QWidget* page);
    void buildFileFields();
    void buildServerFields();
    void buildLoginFields();
    void buildResultFields();
    void connectHandlers();
    void showValues(const TDatabasePageValues& values);
    void focusFirstField(const QString& kind);
    void showLayoutItem(const QString& name, bool visible);
    QStringList kinds() const;

    QWidget* addRow(const QString& name, const QString& caption, QWidget* field, QWidget* button = nullptr);

    QHash<QString, QWidget*> m_items;
    QHash<QString, QLabel*> m_captions;
    QString m_shownKind; // the kind whose fields the page shows
    QVBoxLayout* m_rows = nullptr;
    WholeNumberBox* m_portBox = nullptr; // owned by edDbPort
};
