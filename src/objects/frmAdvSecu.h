#pragma once

#include "model/KWDFwd.h"
#include "objects/TableSecurity.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Grid;
class GridRow;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QMenu;
class QAction;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMainForm;
class DropDownComboBox;
class VerticalGrid;
class VerticalGridRow;

// One project object's security text, as the dialog is given and hands back.
struct TObjectSecurity
{
    QString Name;
    TTableSecurity Security;
};

// One project object's anonymous permission mask.
struct TObjectPermission
{
    QString Name;
    int Permit = 0;
};

// The dialog in which the developer sets up logged-in users beyond the user
// table: user ID fields, static or dynamic user levels with their
// permissions per object, and the login options. The caller fills the
// published properties, calls Execute and on OK reads them back; closing
// with OK also writes the anonymous masks, the user ID fields and the user
// level field's lookup to the model.
class TfrmAdvSecu : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAdvSecu(TMainForm& form, QWidget* parent = nullptr);
    ~TfrmAdvSecu() override;

    // Shows the dialog; on OK writes what closing writes and returns true.
    bool Execute();

    // --- published properties ---
    QString DefaultUserLevels() const { return FDefaultUserLevels.SecurityAsString(); }
    void SetDefaultUserLevels(const QString& text) { FDefaultUserLevels.SetSecurityAsString(text); }
    // Reading brings every text in line with the level tree first.
    QList<TObjectSecurity> UserLevels();
    void SetUserLevels(const QList<TObjectSecurity>& levels) { FUserLevels = levels; }
    QList<TObjectPermission> AnonymousUser() const { return FAnonymousUser; }
    void SetAnonymousUser(const QList<TObjectPermission>& permissions) { FAnonymousUser = permissions; }
    // Empty while "(Disabled)" is chosen; an unknown name chooses "(Disabled)".
    QString UserLevelField() const;
    void SetUserLevelField(const QString& name);
    QString UserIDField() const;
    void SetUserIDField(const QString& name);
    QString ParentUserIDField() const;
    void SetParentUserIDField(const QString& name);
    QString RelatedProject() const { return FRelatedProject; }
    void SetRelatedProject(const QString& path) { FRelatedProject = path; }

    // --- controls ---
    QSplitter* Splitter1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;   // its tabs are hidden
    QWidget* tsUserID = nullptr;
    QWidget* tsUserLevels = nullptr;
    QWidget* tsUserLogin = nullptr;
    VerticalGrid* vgUserLoginOptions = nullptr;   // the login options, rows by name
    QToolBar* UserIDToolBar = nullptr;
    QComboBox* dxBarCbUserIDField = nullptr;
    QComboBox* dxBarCbParentUserIDField = nullptr;
    Grid* UserIDGrid = nullptr;
    QToolBar* UserLevelFieldToolBar = nullptr;
    QComboBox* dxBarCbUserLevelField = nullptr;
    QTabWidget* pcUserLevels = nullptr;
    QWidget* tsStaticUserLevels = nullptr;
    QWidget* tsDynamicUserLevels = nullptr;
    QToolBar* UserLevelToolBar = nullptr;
    QAction* BarBtnUserLevelAdd = nullptr;
    QAction* BarBtnUserLevelDelete = nullptr;
    Grid* TableGrid = nullptr;
    QCheckBox* chkUseDynamicUserLevel = nullptr;
    QGroupBox* gbUserLevelTable = nullptr;
    DropDownComboBox* cbUserLevelTable = nullptr;
    DropDownComboBox* cbUserLevelIDFld = nullptr;
    DropDownComboBox* cbUserLevelNameFld = nullptr;
    QGroupBox* gbUserLevelPrivTable = nullptr;
    DropDownComboBox* cbUserLevelPrivTable = nullptr;
    DropDownComboBox* cbTableNameFld = nullptr;   // typed, with a history list
    QToolButton* cbTableNameFldButton = nullptr;
    DropDownComboBox* cbUserLevelFld = nullptr;
    DropDownComboBox* cbUserLevelPrivFld = nullptr;
    QPushButton* btnCreateTables = nullptr;
    QPushButton* btnMigrate = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* AddUserLevel1 = nullptr;
    QAction* DeleteUserLevel1 = nullptr;
    QAction* EditUserLevel1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* UnselectAll1 = nullptr;
    int PopupMenu2Tag = 0;   // the bit of the column whose header was clicked
    QDialogButtonBox* DlgButtons = nullptr;

    // The two commands of the dynamic page act on the database; they are
    // bound here by the feature that builds them. Unbound, their buttons stay
    // disabled.
    std::function<void(TfrmAdvSecu&)> OnCreateTables;
    std::function<void(TfrmAdvSecu&)> OnMigrate;

    // The permission grid's six columns: ids, captions and bits, in order.
    static const QStringList PermissionColumns;
    static int PermissionBit(const QString& columnId);
    // The dialog's pictures by the numbers ObjectImageIndex gives.
    static QIcon DialogImage(int index);
    // Runs a user's command; a security text that cannot be read stops it
    // with the error shown, before anything is written.
    static void Guarded(const std::function<void()>& command);

    // --- handlers, public so that the Security page and tests reach them ---
    void FormShow();
    void TreeView1Change(QTreeWidgetItem* node);
    void TableGridMouseUp(GridRow* row, const QString& columnId, Qt::MouseButton button);
    void TableGridHeaderMenu(const QString& columnId, const QPoint& globalPos);
    void SelectAll1Click() { setColumnBit(true); }
    void UnselectAll1Click() { setColumnBit(false); }
    void PopupMenu1Popup();
    void AddUserLevel1Click();
    void DeleteUserLevel1Click();
    void EditUserLevel1Click();
    // Rename in place: whether the node may be edited, and the edit's outcome
    // (false: refused, the old name stays).
    bool TreeView1Editing(QTreeWidgetItem* node) const;
    bool TreeView1Edited(QTreeWidgetItem* node, const QString& newName);
    bool TreeView1DragOver(QTreeWidgetItem* source, QTreeWidgetItem* target) const;
    void TreeView1DragDrop(QTreeWidgetItem* source, QTreeWidgetItem* target);
    void chkUseDynamicUserLevelChange();
    void UpdateDynamicButtons();
    void cbTableNameFldButtonClick();
    void LoadUserIDGrid();
    // The login options page: the registration field picker, the checks
    // made before OK closes the dialog, and the parent user ID field's check.
    void edFieldsEditPropertiesButtonClick();
    void FormCloseQuery(bool& CanClose);
    void dxBarCbParentUserIDFieldChange();
    // A row of the login options grid by name (null when there is none).
    VerticalGridRow* LoginRow(const QString& name) const;
    // The registration page fields: the user table's fields flagged for it, as comma text.
    static QString RegisterPageFields(const _KWDTablePtr& userTable);

    QTreeWidgetItem* FindUserLevelsNode() const;
    void SelectTopNode(const QString& caption);
    int ObjectImageIndex(int kind, const QString& name) const;
    // The level nodes from "Default" on, in tree order.
    QStringList TreeLevelNames() const;
    QString Level() const { return FLevel; }
    bool Showing() const { return FShowing; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTree();
    void buildUserIDPage();
    void buildUserLevelsPage();
    void buildStaticTab();
    void buildDynamicTab();
    void buildMenus();
    void fillFieldBoxes();
    static QComboBox* makeFieldBox(QToolBar* bar, const QString& name, const QString& caption, int width);
    static QString chosenField(const QComboBox* box);
    static void chooseField(QComboBox* box, const QString& name);
    QTreeWidgetItem* addLevelNode(const QString& name, int mask);
    int levelPosition(const QTreeWidgetItem* node) const;   // -1 when not a level node
    void showPage(QWidget* page, const QString& title, const QString& level = QString());
    void FillPermissionGrid();
    QList<QWidget*> dynamicControls() const;
    void fillObjectBox(DropDownComboBox* box);
    void fillFieldBox(DropDownComboBox* box, const QString& table, bool numericOnly);
    void UserIDGridFocusChanged();
    void setColumnBit(bool set);
    int rowMask(const GridRow* row) const;
    void storeRowMask(const QString& objectName, int mask);
    void renameLevel(const QString& oldName, const QString& newName, int newDefaultMask, bool setMask);
    TUserLevelList parsed(const TObjectSecurity& object) const;
    // Changes every object's levels (all read first: a malformed text stops
    // the change before anything is written), or the default levels.
    void updateObjectLevels(const std::function<void(TUserLevelList&)>& change);
    void updateDefaultLevels(const std::function<void(TUserLevelList&)>& change);
    void ClosingWithOK();
    void buildUserLoginPage();
    static _KWDTablePtr userTable();   // the project's user table, null when it has none
    QComboBox* CheckParentUserIDField();
    void ShowLoginOptionError(const QString& Message, VerticalGridRow* Row, bool& CanClose);
    bool LoginTicked(const QString& name) const;
    QString LoginText(const QString& name) const;
    bool checkDynamicNames();
    bool checkUserTableFields(bool& CanClose);
    bool checkActivatedField(bool& CanClose);
    bool askEmailForRegistration(bool& CanClose);
    bool checkListPageOptions(bool& CanClose);
    bool checkWholeNumbers(bool& CanClose);
    void writeUserLevelLookup();

    TMainForm& m_form;
    bool FShowing = false;
    QList<TObjectSecurity> FUserLevels;
    QList<TObjectPermission> FAnonymousUser;
    TTableSecurity FDefaultUserLevels;
    QString FLevel;
    QString FRelatedProgram;
    QString FRelatedProject;
    QString FRelatedProgramShortName;
    bool m_renaming = false;
};
