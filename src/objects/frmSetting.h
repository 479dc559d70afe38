#pragma once

#include <QDialog>
#include <QDomNodeList>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <memory>

class QDialogButtonBox;
class TLangProp;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QWidget;
class TXMLQvsettingType;
class VerticalGrid;
class VerticalGridRow;

// The custom settings dialog: a property grid whose rows a caller fills from
// a settings document (LoadFromFile), from XML nodes (LoadFromNodes) or
// through the two table rows, shows with Execute and reads back itself.
//
// Row conventions the callers share:
// - a row's name is the key of its value (the setting id, the node id);
// - a row's tag tells its type: RowTag* below;
// - a row's image is one of the Image* numbers; in check-box mode a setting
//   row shows ImageUnticked (not to be applied) or ImageTicked (to be applied).
//
// OK runs the closing checks of the callers the dialog knows by its caption
// (FormCloseQuery); Cancel closes without checks.
class TfrmSetting : public QDialog
{
    Q_OBJECT
public:
    enum RowTag { RowTagOther = 0, RowTagImage = 2, RowTagInteger = 3, RowTagBoolean = 4 };
    enum Image { ImageUnticked = 0, ImageTicked = 1, ImageField = 3, ImageTable = 4, ImageLanguage = 5 };

    // ShowSearch shows the search pane above the grid (Advanced Settings).
    explicit TfrmSetting(QWidget* parent = nullptr, bool ShowSearch = false);
    ~TfrmSetting() override;

    QDialogButtonBox* DlgButtons = nullptr;
    QSplitter* splSetting = nullptr;
    QWidget* spSearch = nullptr;
    QWidget* spSetting = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edSearch = nullptr;
    QPushButton* btnClear = nullptr;
    VerticalGrid* vgSetting = nullptr;
    // The two table rows ("Source table", "Target table"): drop-down lists
    // whose items the caller sets. LoadFromFile and LoadFromNodes remove them
    // (the pointers become null).
    VerticalGridRow* rSourceTable = nullptr;
    VerticalGridRow* rTargetTable = nullptr;
    QTimer* Timer1 = nullptr;

    // 1 while a custom file is edited (its own name is then accepted).
    int Tag = 0;

    // Help topic of the Help button ("tools.htm#copy" unless set).
    QString Help() const { return FHelp; }
    void SetHelp(const QString& Value) { FHelp = Value; }

    // Shows the dialog modally; true when it was closed with OK.
    bool Execute();

    // Fills the grid from a settings document: a file name, or the document
    // text itself when it begins with "<?xml". In check-box mode every setting
    // row starts unticked and booleans are lists of "True" and "False". Throws
    // EXMLFileError when the document cannot be read or a setting or section
    // cannot name its row; the grid is then left as it was.
    void LoadFromFile(const QString& FileName, bool UseCheckbox);
    // One row per node (caption "desc", name "id"): a pick list of the audit
    // trail table's fields when the project names one, else a text row; the
    // value is the project setting of the id. A stored name the table lacks
    // shows empty; nothing is written here.
    void LoadFromNodes(const QDomNodeList& NodeList);
    // One tick row per language file of Files (named "_" + its index in
    // Files, caption the file's "name"), ticked as its Selected says. A file
    // that cannot be read or is no language file gives no row.
    void LoadFromFiles(const QList<TLangProp>& Files);

    // True in check-box mode.
    bool CheckboxMode() const { return FCheckboxMode; }
    // The image number of a row (-1: none) and setting it.
    static int RowImage(const VerticalGridRow* Row);
    static void SetRowImage(VerticalGridRow* Row, int Index);
    static QIcon ImageOf(int Index);
    // The rows below rTargetTable (one per target field in "Copy Field Settings").
    QList<VerticalGridRow*> TargetFieldRows() const;

    // Handlers.
    bool FormCloseQuery();
    void edSearchChange();
    void Timer1Timer();
    void btnClearClick();
    void vgSettingEditValueChanged(VerticalGridRow* Row);
    void vgSettingCaptionImageClick(VerticalGridRow* Row);
    void rSourceTableEditPropertiesEditValueChanged();
    void rTargetTableEditPropertiesEditValueChanged();
    void DlgButtonsClickHelp();

    void accept() override;

private:
    void createTableRows();
    void fillRows(const TXMLQvsettingType& Document, const QString& Source, bool UseCheckbox);
    VerticalGridRow* addSettingRow(VerticalGridRow* Category, const class TXMLSettingType& Setting,
                                   bool UseCheckbox);
    void fillValue(VerticalGridRow* Row, const QString& Section, const class TXMLSettingType& Setting);
    bool refuse(const QString& Message, VerticalGridRow* Row);
    bool checkCopyTables();
    bool checkLanguages();
    bool checkCustomFile();
    bool checkFieldProperties();
    bool checkCustomField();
    bool customFileNameTaken(const QString& Name) const;

    QString FHelp;
    bool FCheckboxMode = false;
    bool FShowSearch = false;
};

// The dialog a command uses, held in frmSetting while the command runs.
extern TfrmSetting* frmSetting;

// Creates the dialog, stores it in frmSetting and, whatever way the command
// ends, frees it and clears frmSetting again.
class SettingDialogScope
{
public:
    explicit SettingDialogScope(QWidget* parent = nullptr, bool ShowSearch = false);
    ~SettingDialogScope();
    SettingDialogScope(const SettingDialogScope&) = delete;
    SettingDialogScope& operator=(const SettingDialogScope&) = delete;

    TfrmSetting* operator->() const { return m_form.get(); }
    TfrmSetting& dialog() const { return *m_form; }

private:
    std::unique_ptr<TfrmSetting> m_form;
};
