/*
 * Carries report settings between the model and the report wizard, and keeps the shown reports in
 * step with the model. Adding creates the report in the model first and then applies the wizard's
 * answers; editing fills the wizard from the report, and after OK renames, applies and refreshes
 * it. The wizard takes its group, sort and summary choices as comma texts of name and number
 * items, so filling and applying must encode and decode those numbers alike.
 */
#include "objects/ReportCommands.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "objects/ListItemEscape.h"
#include "objects/frmRptWiz.h"
#include "platform/CommaText.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/GridRow.h"
#include "settings/TableGridColumns.h"
#include "workspace/ObjectTree.h"

#include <QAction>
#include <QComboBox>
#include <QStringList>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// The summaries of a field travel as one number with these bits added up: sum and minimum give 1 +
// 4 = 5. summaryMask builds it and applyWizardToReport takes it apart, so both must use the same
// bits.
constexpr int SummarySumBit = 1;
constexpr int SummaryAvgBit = 2;
constexpr int SummaryMinBit = 4;
constexpr int SummaryMaxBit = 8;

bool namesField(const TRptFieldList& Fields, const QString& Name)
{
    for (const TRptField& field : Fields)
        if (field.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int summaryMask(const _KWDFieldPtr& Field)
{
    return (Field->Get_SummarySum() ? SummarySumBit : 0) | (Field->Get_SummaryAvg() ? SummaryAvgBit : 0)
           | (Field->Get_SummaryMin() ? SummaryMinBit : 0) | (Field->Get_SummaryMax() ? SummaryMaxBit : 0);
}

// The field an item names, or null (an item whose field is gone is skipped).
_KWDFieldPtr fieldOfItem(const _KWDFieldsPtr& Fields, const QString& Item)
{
    const QString name = DecodeListItem(ListItemName(Item));
    // The model's field collection counts from 1 to Get_Count() inclusive.
    for (int i = 1; i <= Fields->Get_Count(); ++i) {
        const _KWDFieldPtr field = Fields->Get_ItemByIndex(i);
        if (field && field->Get_FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

// Clears the grouping, sorting and summary settings, because the wizard's lists name only the
// fields that have such a setting. Without this, a field taken out of a list would keep its old
// level, sequence or summary.
void resetReportField(const _KWDFieldPtr& Field)
{
    Field->Set_GroupLevel(0);
    Field->Set_GroupShowSummary(false);
    Field->Set_SortSequence(0);
    Field->Set_SortDirection(QString());
    Field->Set_SummarySum(false);
    Field->Set_SummaryAvg(false);
    Field->Set_SummaryMin(false);
    Field->Set_SummaryMax(false);
}

QString ReportsGroup()
{
    return ObjectTree::GroupCaptionOf(ObjectTree::ReportKind);
}

} // namespace

QString ReportCommands::SortDirectionName(int Code)
{
    return Code == 2 ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

int ReportCommands::GroupFieldCode(const _KWDFieldPtr& Field)
{
    // A direction other than "DESC", an empty one included, counts as ascending. Descending with a
    // summary gives 256 * 2 + 1 = 513, ascending without one gives 256.
    const int direction = Field->Get_SortDirection() == QLatin1String("DESC") ? 2 : 1;
    return 256 * direction + (Field->Get_GroupShowSummary() ? 1 : 0);
}

void ReportCommands::setupReportCommands()
{
    TMainForm* f = form();
    // A button the form does not have is passed over. The form is the context object, so the
    // connection ends with it.
    if (QAction* add = f->barButton(QStringLiteral("dxBarBtnAddReport")))
        QObject::connect(add, &QAction::triggered, f, [this] { dxBarBtnAddReportClick(); });
    if (QAction* edit = f->barButton(QStringLiteral("dxBarBtnEditReport")))
        QObject::connect(edit, &QAction::triggered, f, [this] { dxBarBtnEditReportClick(); });
    f->TreeViewHandlers.UpdateReportImages = [this] { UpdateReportImages(); };
}

void ReportCommands::dxBarBtnAddReportClick()
{
    if (!ModelRoot || !ModelProject || !ObjectNames)
        return;
    TMainForm* f = form();
    TfrmRptWiz wizard(f);
    wizard.SetReportName(f->GetNewName(QStringLiteral("Report")));
    for (int i = 0; i < ObjectNames->count(); ++i)
        wizard.TableList().append(ObjectNames->at(i).name);
    if (!wizard.Execute())
        return;
    ModelRoot->AddReport(wizard.ReportName(), wizard.TableName());
    // The new report is fetched by name, since it is needed as an object for the field settings.
    // When it can't be found, nothing is applied or shown.
    const _KWDTablePtr report = ProjectObject(wizard.ReportName());
    if (!report)
        return;
    applyWizardToReport(wizard, report);
    f->ShowNewObject(wizard.ReportName(), ReportsGroup());
}

void ReportCommands::applyWizardToReport(TfrmRptWiz& wizard, const _KWDTablePtr& report)
{
    const _KWDFieldsPtr fields = report->Get_Fields();
    if (!fields)
        return;
    // This pass must come before the three lists below: it resets every field and decides which
    // are listed, and the lists then switch settings back on for the fields they name.
    for (int i = 1; i <= fields->Get_Count(); ++i) {
        const _KWDFieldPtr field = fields->Get_ItemByIndex(i);
        resetReportField(field);
        field->Set_FieldList(namesField(wizard.SelectedFields(), field->Get_FieldName()));
    }
    const QStringList groups = CommaTextToList(wizard.GroupFields());
    for (int i = 0; i < groups.size(); ++i) {
        const _KWDFieldPtr field = fieldOfItem(fields, groups.at(i));
        if (!field)
            continue;
        // Reverses GroupFieldCode: for 513 the low byte is 1, so the level shows a summary, and
        // 513 / 256 = 2 means descending.
        const int value = ListItemValue(groups.at(i)).toInt();
        // The level is the item's place in the list. An item whose field is gone still uses up its
        // place, so three items with the second one missing give levels 1 and 3.
        field->Set_GroupLevel(i + 1);
        field->Set_GroupShowSummary((value & 255) != 0);
        field->Set_SortDirection(SortDirectionName((value & 65535) / 256));
    }
    const QStringList sorts = CommaTextToList(wizard.SortFields());
    for (int i = 0; i < sorts.size(); ++i) {
        const _KWDFieldPtr field = fieldOfItem(fields, sorts.at(i));
        if (!field)
            continue;
        field->Set_SortSequence(i + 1);
        // Sort items carry the plain direction 1 or 2, not multiplied by 256 as in group items.
        // This loop runs after the grouping one, so for a field in both lists the direction given
        // here is the one that stays.
        field->Set_SortDirection(SortDirectionName(ListItemValue(sorts.at(i)).toInt()));
    }
    for (const QString& item : CommaTextToList(wizard.SummaryFields())) {
        const _KWDFieldPtr field = fieldOfItem(fields, item);
        if (!field)
            continue;
        const int mask = ListItemValue(item).toInt();
        field->Set_SummarySum((mask & SummarySumBit) != 0);
        field->Set_SummaryAvg((mask & SummaryAvgBit) != 0);
        field->Set_SummaryMin((mask & SummaryMinBit) != 0);
        field->Set_SummaryMax((mask & SummaryMaxBit) != 0);
    }
    report->Set_ShowDetailSummary(wizard.ShowDetailSummary());
    report->Set_ShowGrandSummary(wizard.ShowGrandSummary());
}

void ReportCommands::fillWizardFromReport(TfrmRptWiz& wizard, const _KWDTablePtr& report) const
{
    wizard.SetReportName(report->Get_TableName());
    // Without the list of object names the wizard simply gets no tables to offer.
    for (int i = 0; ObjectNames && i < ObjectNames->count(); ++i)
        wizard.TableList().append(ObjectNames->at(i).name);
    wizard.SetTableName(report->Get_ReportSourceTable());
    const _KWDFieldsPtr fields = report->Get_Fields();
    const int count = fields ? fields->Get_Count() : 0;
    QStringList summaries;
    QStringList groups;
    QStringList sorts;
    for (int i = 1; i <= count; ++i) {
        const _KWDFieldPtr field = fields->Get_ItemByIndex(i);
        const TRptField item{field->Get_FieldName(), field->Get_FieldDataType()};
        (field->Get_FieldList() ? wizard.SelectedFields() : wizard.AvailableFields()).append(item);
        // Only fields with at least one summary become items; a field left out here is one that
        // applyWizardToReport leaves without summaries.
        if (const int mask = summaryMask(field); mask > 0)
            summaries.append(MakeListItem(item.Name, mask));
    }
    // Goes by level, not by field, so that the items come out in level order, which is what
    // applyWizardToReport numbers them by. The first field found at a level is taken and a second
    // one at the same level is left out. An unused level adds no item, so levels 1 and 3 come back
    // as 1 and 2.
    for (int level = 1; level <= TfrmRptWiz::LevelCount; ++level) {
        for (int i = 1; i <= count; ++i) {
            const _KWDFieldPtr field = fields->Get_ItemByIndex(i);
            if (field->Get_GroupLevel() == level) {
                groups.append(MakeListItem(field->Get_FieldName(), GroupFieldCode(field)));
                break;
            }
        }
        for (int i = 1; i <= count; ++i) {
            const _KWDFieldPtr field = fields->Get_ItemByIndex(i);
            if (field->Get_SortSequence() == level) {
                sorts.append(MakeListItem(field->Get_FieldName(), field->Get_SortDirection() == QLatin1String("DESC") ? 2 : 1));
                break;
            }
        }
    }
    wizard.SetGroupFields(ListToCommaText(groups));
    wizard.SetSortFields(ListToCommaText(sorts));
    wizard.SetSummaryFields(ListToCommaText(summaries));
    wizard.SetShowDetailSummary(report->Get_ShowDetailSummary());
    wizard.SetShowGrandSummary(report->Get_ShowGrandSummary());
}

void ReportCommands::dxBarBtnEditReportClick()
{
    TMainForm* f = form();
    const _KWDTablePtr report = f->GetCurrentTable();
    if (!report || !ModelProject)
        return;
    // The old name is kept because the rename below has to find the shown object by it.
    const QString N = report->Get_TableName();
    BookmarkGuard bookmark(*f);
    TfrmRptWiz wizard(f);
    fillWizardFromReport(wizard, report);
    // The table box is locked during an edit: applyWizardToReport writes field settings and the
    // two summary switches, but no source table.
    wizard.edTableName->setEnabled(false);
    if (!wizard.Execute())
        return;
    const QString newName = wizard.ReportName();
    // The rename comes first, because RefreshReport then looks for the report, its node and its
    // row under the new name. The settings must also be applied before the refresh, which reads
    // the picture and sort text from the report.
    f->RenameShownObject(ReportsGroup(), N, newName);
    applyWizardToReport(wizard, report);
    RefreshReport(newName);
    f->ShowChangedObject(report, ReportsGroup(), newName);
}

void ReportCommands::RefreshReport(const QString& AName)
{
    TMainForm* f = form();
    if (!ModelRoot || !ModelProject)
        return;
    // Synchronizing precedes the reads below, so that the picture and the sort text reflect the
    // report as it is afterwards.
    ModelRoot->SynchronizeReport(AName);
    const _KWDTablePtr report = ProjectObject(AName);
    if (!report)
        return;
    const int image = f->GetReportImageIndex(report);
    if (QTreeWidgetItem* node = f->ObjectNode(ReportsGroup(), AName))
        ObjectTree::SetNodeImage(node, image);
    if (GridRow* row = f->ObjectRow(ReportsGroup(), AName)) {
        row->setImage(ImageLists::mainImage(image));
        QString sortText;
        f->GetSortOrder(report, sortText);
        row->setCell(TblGridIdx::TableSortColumn, sortText);
    }
}

void ReportCommands::UpdateReportImages()
{
    TMainForm* f = form();
    if (!ModelProject || !ObjectNames)
        return;
    QTreeWidget* tree = f->TreeView1;
    // The group is searched from the first top-level item, so an empty tree has to be ruled out
    // before that item is used.
    QTreeWidgetItem* group = tree->topLevelItemCount() > 0
                                 ? FindTreeNode(tree, tree->topLevelItem(0), ReportsGroup(), false)
                                 : nullptr;
    if (!group)
        return;
    BookmarkGuard bookmark(*f);
    for (int i = 0; i < group->childCount(); ++i) {
        QTreeWidgetItem* node = group->child(i);
        const _KWDTablePtr report = ProjectObject(node->text(0));
        // Reports whose source is still among the object names keep their picture, and nodes
        // without a report in the model are passed over.
        if (!report || ObjectNames->contains(report->Get_ReportSourceTable()))
            continue;
        const int image = f->GetReportImageIndex(report);
        ObjectTree::SetNodeImage(node, image);
        if (GridRow* row = f->ObjectRow(ReportsGroup(), node->text(0)))
            row->setImage(ImageLists::mainImage(image));
    }
}
