#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>

class TfrmRptWiz;

// "&Add Report" and "Edit Re&port": the report wizard over a report's field
// settings, and the refresh of a report's node and row after its source changed.
class ReportCommands : public virtual MainFormFeature
{
public:
    // The sort direction of a wizard code: 2 is descending, any other ascending.
    static QString SortDirectionName(int Code);
    // A field's grouping value in the wizard: 256 × direction (1 ascending,
    // 2 descending) + 1 when the level shows a summary.
    static int GroupFieldCode(const _KWDFieldPtr& Field);

    void setupReportCommands();

    void dxBarBtnAddReportClick();
    void dxBarBtnEditReportClick();
    // Re-reads the report in the model and renews its node's and row's
    // picture and the row's Sort text. Missing nodes or rows are skipped.
    void RefreshReport(const QString& AName);
    // Renews the picture of every report whose source object is gone (node and row).
    void UpdateReportImages();

private:
    void fillWizardFromReport(TfrmRptWiz& wizard, const _KWDTablePtr& report) const;
    static void applyWizardToReport(TfrmRptWiz& wizard, const _KWDTablePtr& report);
};
