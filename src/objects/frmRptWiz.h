#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

// A field offered to or listed by a report, with its ADO data type code.
struct TRptField
{
    QString Name;
    int DataType = 0;
};
using TRptFieldList = QList<TRptField>;

// The report wizard: a report's name, its source object, the fields it
// lists, up to six grouping levels, up to six sort fields and the summary
// functions of numeric fields. It edits plain values only: the caller fills
// the properties, calls Execute and on true reads them back. In sort-only
// mode it edits the sort order of any object (only the Sort Order page).
//
// GroupFields, SortFields and SummaryFields are comma texts of name=value
// items whose names are escaped with EncodeListItem.
class TfrmRptWiz : public QDialog
{
    Q_OBJECT
public:
    static constexpr int LevelCount = 6;

    explicit TfrmRptWiz(QWidget* parent = nullptr);
    ~TfrmRptWiz() override;

    // --- properties ---
    TRptFieldList& AvailableFields() { return FAvailableFields; }
    TRptFieldList& SelectedFields() { return FSelectedFields; }
    QString GroupFields() const;
    void SetGroupFields(const QString& Text);
    QString SortFields() const;
    void SetSortFields(const QString& Text);
    QString SummaryFields() const;
    void SetSummaryFields(const QString& Text);
    bool ShowDetailSummary() const { return FShowDetailSummary; }
    void SetShowDetailSummary(bool Value) { FShowDetailSummary = Value; }
    bool ShowGrandSummary() const { return FShowGrandSummary; }
    void SetShowGrandSummary(bool Value) { FShowGrandSummary = Value; }
    QString ReportName() const { return FReportName; }
    void SetReportName(const QString& Value) { FReportName = Value; }
    QString TableName() const { return FTableName; }
    void SetTableName(const QString& Value) { FTableName = Value; }
    // Names of all project objects: a chosen source must be one, and a new
    // report name must not.
    QStringList& TableList() { return FTableList; }
    bool SortOnly() const { return FSortOnly; }
    void SetSortOnly(bool Value);
    bool GroupLevelOnly() const { return FGroupLevelOnly; }
    void SetGroupLevelOnly(bool Value);
    int Indent() const { return 0; }
    void SetIndent(int) {}

    // Shows the dialog modally; true when it was closed with OK.
    bool Execute();

    // Data types whose fields may carry Sum, Avg, Min and Max.
    static bool IsSummableType(int DataType);

    // --- controls ---
    QTabWidget* PageControl = nullptr;
    QWidget* tsGeneral = nullptr;
    QWidget* tsGrouping = nullptr;
    QWidget* tsSortOrder = nullptr;
    QWidget* tsSummary = nullptr;
    QComboBox* edTableName = nullptr;
    QLineEdit* edReportName = nullptr;
    QListWidget* SrcList = nullptr;
    QListWidget* DstList = nullptr;
    QPushButton* IncBtn = nullptr;
    QPushButton* IncAllBtn = nullptr;
    QPushButton* ExclBtn = nullptr;
    QPushButton* ExclAllBtn = nullptr;
    QLabel* lbGroupingLevels = nullptr;
    std::array<QComboBox*, LevelCount> edGpFld{};
    std::array<QPushButton*, LevelCount> btnGrpFldOrder{};
    std::array<QCheckBox*, LevelCount> chkGpFldSummary{};
    std::array<QComboBox*, LevelCount> edSortField{};
    std::array<QPushButton*, LevelCount> btnSortFieldOrder{};
    QTableWidget* tlSummary = nullptr;
    QRadioButton* rbDetailAndSummary = nullptr;
    QRadioButton* rbSummaryOnly = nullptr;
    QCheckBox* chkGrandSummary = nullptr;
    QCheckBox* chkPageSummary = nullptr;
    QDialogButtonBox* DialogBtns = nullptr;
    QPushButton* btnHelp = nullptr;

    // --- handlers ---
    void edTableNameChange(int index);
    void edReportNameChange(const QString& text);
    void IncBtnClick();
    void IncAllBtnClick();
    void ExclBtnClick();
    void ExclAllBtnClick();
    void UpdateButtons();
    // Order buttons of grouping and sort rows: ascending <-> descending.
    void btnSortFieldOrder1Click(QPushButton* button);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGeneralPage();
    void buildGroupingPage();
    void buildSortOrderPage();
    void buildSummaryPage();
    void buildButtons();

    void FormShow();
    bool FormCloseQuery();
    void PageControlChange(int index);
    void showPage(QWidget* page);
    void storePage(QWidget* page);
    void tsGeneralShow();
    void tsGroupingShow();
    void tsSortOrderShow();
    void tsSummaryShow();
    void storeGeneral();
    void storeGrouping();
    void storeSortOrder();
    void storeSummaryOptions();
    void rebuildSummaryFields();
    void updateSummaryTab();
    void fillTableList();
    void resetSource();
    void loadSourceFields();
    void moveItems(QListWidget* from, QListWidget* to, bool all);
    void moveFocusedItem(QListWidget* list, int step);
    // The first field named in more than one grouping level or sort line.
    bool refuseRepeatedField();
    bool isGroupField(const QString& name) const;
    TRptFieldList offeredSortFields() const;

    TRptFieldList FAvailableFields;
    TRptFieldList FSelectedFields;
    QStringList FGroupFields;
    QStringList FSortFields;
    QStringList FSummaryFields;
    bool FShowDetailSummary = true;
    bool FShowGrandSummary = true;
    QString FReportName;
    QString FTableName;
    QStringList FTableList;
    bool FSortOnly = false;
    bool FGroupLevelOnly = false;

    QString m_shownReportName;   // the report name the dialog was shown with
    QWidget* m_activePage = nullptr;
    bool m_filling = false;
};
