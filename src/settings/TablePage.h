#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>

#include <functional>

class QDockWidget;
class QWidget;
class VerticalGrid;
class VerticalGridRow;

// The "Table" page: the current object's page switches in vgTable (in the
// panel dpTable on TabTable) and its paging, export and list options in vgTableOptions (in
// the panel dpTableOptions), optionally the project's values. The model is
// the only store: ShowTableOptions fills both grids from the current object
// and every edit is written back at once; nothing is saved on leaving.
class TablePage : public virtual MainFormFeature
{
public:
    TablePage();
    ~TablePage() override;
    TablePage(const TablePage&) = delete;
    TablePage& operator=(const TablePage&) = delete;

    QDockWidget* dpTable = nullptr;
    VerticalGrid* vgTable = nullptr;
    VerticalGrid* vgTableOptions = nullptr;

    // What other features do for this page; unset, that step is left out.
    struct Handlers
    {
        // Refills the master/detail panel of the current object; Editable is
        // false without an object and for custom files.
        std::function<void(bool Editable)> ShowRelationships;
    };
    Handlers TablePageHandlers;

    // Fills the page from the current object; without one both grids are
    // greyed and disabled.
    void ShowTableOptions();
    void SetGridEnabled(VerticalGrid* Grid, bool Enabled);
    // Greys a category with every row below it (read-only, collapsed), or
    // makes them editable and expands them.
    void SetCategoryEnabled(VerticalGridRow* Row, bool Enabled);

    // Edits of the grids (the user's only; filling writes nothing).
    void vgTableEditValueChanged(VerticalGridRow* Row);
    void vgTableOptionsEditValueChanged(VerticalGridRow* Row);
    // False for a check row without a value: it does not apply to the object.
    static bool vgTableEditing(VerticalGridRow* Row);
    void vgrExportPDFEditPropertiesEditValueChanged(VerticalGridRow* Row);

    // Row buttons: the caption's languages, the filter and sort editors (the
    // page labels' buttons are MultiPageSettings').
    void vgrTblCaptionEditPropertiesButtonClick();
    void vgrTblFilterEditPropertiesButtonClick();
    void vgrTableSortEditPropertiesButtonClick();

    // Why a row's typed text was not stored; empty while it is fine.
    QString RowProblem(const QString& rowName) const;

protected:
    void setupTablePage(QWidget* tabTable, QWidget* tableOptionsHost);

private:
    std::function<void(const QString&)> showInRow(const char* rowName);
    void fillFeatureSeams();
    void connectGrid(VerticalGrid* grid, void (TablePage::*changed)(VerticalGridRow*));
    void fillTableRows(const _KWDTablePtr& table);
    void fillOptionRows(const _KWDTablePtr& table);
    void writeTableRow(const _KWDTablePtr& table, VerticalGridRow* row);
    bool writeOptionRow(const _KWDTablePtr& table, VerticalGridRow* row);
    void useGlobalChanged(const _KWDTablePtr& table, bool useGlobal);
    void exportTypeChanged(const _KWDTablePtr& table, VerticalGridRow* row);
    void afterTableRowWritten(const _KWDTablePtr& table, VerticalGridRow* row);
    void refreshTablesGridRow(const _KWDTablePtr& table, bool groupStates);
    // Stores a whole number typed into the row; otherwise the row says why.
    bool wholeNumber(VerticalGridRow* row, int& number);
    void setRowProblem(VerticalGridRow* row, const QString& problem);
    void clearRowProblems();
    void buttonClicked(VerticalGridRow* row, int index);
    void pageLabelsButtonClicked(int index);
};
