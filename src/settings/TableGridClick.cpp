/*
 * Turns a click on a grid cell into a change of the model and of the cell text, both made in
 * writeOption. CellClicked sends group rows to setAll and member rows to switchMember, once
 * refusedForKind has let the column through. Both paths make objects current in the shared tables
 * list, so they remember the current name first and select it again afterwards, also when
 * switching throws. The new value is derived from the text of the clicked cell, not from the
 * model.
 */
#include "settings/TableGridClick.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/EModelError.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDExtensions.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "settings/TableGridColumns.h"

using namespace TblGridIdx;

namespace {

const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");

// Keeps member clicks off cells that hold neither text, such as an empty one. The comparison is
// exact, so "true" does not count.
bool isSwitchable(const QString& cell)
{
    return cell == TrueText || cell == FalseText;
}

// Compares model type names; adviseGroup makes the same distinction by group caption, because a
// group row has no table.
bool isViewType(const QString& type)
{
    return type == QLatin1String("VIEW") || type == QLatin1String("CUSTOMVIEW");
}

} // namespace

// Only a reference is kept, so the form must outlive this object.
TableGridClick::TableGridClick(TMainForm& form)
    : m_form(form)
{
}

void TableGridClick::CellClicked(GridRow* row, const QString& columnId)
{
    if (!row || refusedForKind(TablesGrid::GroupCaptionOf(row), columnId))
        return;
    // A row without a parent is a group row. Columns outside checkColumns, Default among them, do
    // nothing there.
    if (!row->parentRow()) {
        if (TableGridColumns::checkColumns().contains(columnId))
            setAll(row, columnId);
        return;
    }
    if (ObjectNames)
        ObjectNames->sort();
    // A member is switched only while its name is listed in ObjectNames; the status bar is updated
    // either way.
    if (ObjectNames && ObjectNames->contains(row->cell(TableNameColumn)))
        switchMember(row, columnId);
    m_form.UpdateStatusBar(false);
}

bool TableGridClick::refusedForKind(const QString& group, const QString& columnId)
{
    // Tested before the group, so Generate on a report passes here while Add on the same row
    // brings message 18 and stops.
    if (TableGridColumns::generalColumns().contains(columnId))
        return false;
    if (group == QLatin1String("Reports")) {
        m_form.ShowNumberedMessage(18);
        return true;
    }
    if (group == QLatin1String("Custom Files")) {
        m_form.ShowNumberedMessage(49);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- set all

void TableGridClick::setAll(GridRow* group, const QString& columnId)
{
    const QString remembered = tables()->Get_CurrentTableName();
    const QString groupCell = group->cell(columnId);
    // A partly checked group is completed rather than cleared: partial or "False" gives True for
    // all members, and any other text gives False. The direction is fixed here once, so members
    // that differ all end up with the same value.
    const bool on = groupCell == PartialCheckText || groupCell == FalseText;
    QString text;
    BoolToTrueFalse(on, text);
    group->setCell(columnId, text);
    if (on)
        adviseGroup(TablesGrid::GroupCaptionOf(group), columnId);
    try {
        setAllMembers(group, columnId, on);
    } catch (...) {
        // Whatever was switched before the failure stays switched; the rows
        // show the model again so no cell claims what the model does not hold.
        for (GridRow* member : group->childRows())
            m_form.RefreshTableRow(member);
        m_form.UpdateGroupRows();
        restoreCurrent(remembered);
        throw;
    }
    // Members may have changed in the linked column too, so its group cell is recomputed as well.
    // Switching Copy on for a group, for example, also affects the Add column.
    const QString linked = TableGridColumns::linkedColumn(columnId, on);
    if (!linked.isEmpty())
        m_form.UpdateGroupColumn(linked);
    m_form.UpdateGroupColumn(columnId);
    // A group switch concerns many objects, so no object name is passed, unlike in switchCheck.
    if (columnId == TableGenerateColumn && m_form.TableGridHandlers.RefreshTreeCheckMarks)
        m_form.TableGridHandlers.RefreshTreeCheckMarks(QString());
    restoreCurrent(remembered);
    m_form.UpdateStatusBar(false);
}

void TableGridClick::setAllMembers(GridRow* group, const QString& columnId, bool on)
{
    // The link depends only on the column and the direction, so one lookup serves every member.
    const QString linked = TableGridColumns::linkedColumn(columnId, on);
    for (GridRow* member : group->childRows()) {
        const QString name = member->cell(TableNameColumn);
        const _KWDTablePtr table = makeCurrent(name);
        // Throwing ends the loop at the first name that cannot be selected; setAll catches it,
        // refreshes the rows and passes it on.
        if (!table)
            throw EModelError(QStringLiteral("The project has no object named \"%1\".").arg(name));
        writeOption(table, member, columnId, on);
        if (!linked.isEmpty())
            writeOption(table, member, linked, on);
    }
}

// ---------------------------------------------------------------- one object

void TableGridClick::switchMember(GridRow* row, const QString& columnId)
{
    const QString remembered = tables()->Get_CurrentTableName();
    _KWDTablePtr table = makeCurrent(row->cell(TableNameColumn));
    if (!table) {
        restoreCurrent(remembered);
        return;
    }
    try {
        // Loading comes first because it can refill the row, and the switches below read their old
        // value from it. A failed load leaves the option alone.
        if (loadOnDemand(table, row)) {
            const QString group = TablesGrid::GroupCaptionOf(row);
            // Filter and Sort count as general columns, so refusedForKind lets them through and
            // the explanation is given here. Default has to be tested before checkOption, which
            // knows it too: the plain switch would not clear the other defaults.
            if (columnId == TableFilterColumn && group == QLatin1String("Reports"))
                Dialogs::ShowInformation(
                    QStringLiteral("Report does not support Filter, but you can setup Filter in the source table."));
            else if (columnId == TableSortColumn && group == QLatin1String("Custom Views"))
                Dialogs::ShowInformation(QStringLiteral(
                    "Custom View does not support Sort, you should use an ORDER BY clause in your SQL."));
            else if (columnId == TableDefaultColumn)
                switchDefault(table, row);
            else if (TableGridColumns::checkOption(columnId))
                switchCheck(table, row, columnId);
        }
    } catch (...) {
        restoreCurrent(remembered);
        throw;
    }
    restoreCurrent(remembered);
}

// A table or view not read yet is read before anything is shown or switched.
bool TableGridClick::loadOnDemand(_KWDTablePtr& table, GridRow* row)
{
    const QString type = table->Get_TableType();
    if ((type != QLatin1String("TABLE") && type != QLatin1String("VIEW")) || table->Get_Loaded())
        return true;
    // The name is taken before loading because the table is fetched again by it afterwards. The
    // parameter is a reference so that switchMember goes on with the newly fetched object.
    const QString name = table->Get_TableName();
    m_form.LoadTableOnDemand(name);
    const QString error = ModelRoot->Get_Project()->Get_ErrorText();
    if (!error.isEmpty()) {
        Dialogs::ShowError(error);
        return false;
    }
    table = makeCurrent(name);
    if (!table)
        return false;
    if (m_form.TableGridHandlers.TableLoaded)
        m_form.TableGridHandlers.TableLoaded(table, row);
    else
        m_form.FillTableRow(table, row, true);
    return true;
}

void TableGridClick::switchCheck(const _KWDTablePtr& table, GridRow* row, const QString& columnId)
{
    const QString cell = row->cell(columnId);
    if (!isSwitchable(cell))
        return;
    // A click inverts the text shown. With Copy at "False", Copy and its linked Add both become
    // True; with Copy at "True", only Copy becomes False and Add keeps its value.
    const bool on = cell == FalseText;
    // The message informs but does not block: Generate is still switched on below.
    if (columnId == TableGenerateColumn && on && !table->Get_GenerateMessage().isEmpty())
        Dialogs::ShowError(table->Get_GenerateMessage());
    writeOption(table, row, columnId, on);
    const QString linked = TableGridColumns::linkedColumn(columnId, on);
    if (!linked.isEmpty()) {
        writeOption(table, row, linked, on);
        m_form.UpdateGroupColumn(linked);
    }
    // Advice follows only a switch to True, and only for the clicked column, not for the linked
    // one.
    if (on)
        adviseMember(table, columnId);
    m_form.UpdateGroupColumn(columnId);
    if (columnId == TableGenerateColumn && m_form.TableGridHandlers.RefreshTreeCheckMarks)
        m_form.TableGridHandlers.RefreshTreeCheckMarks(table->Get_TableName());
}

// At most one object is the default: switching one on switches every other off.
void TableGridClick::switchDefault(const _KWDTablePtr& table, GridRow* row)
{
    const QString cell = row->cell(TableDefaultColumn);
    if (!isSwitchable(cell))
        return;
    const bool on = cell == FalseText;
    writeOption(table, row, TableDefaultColumn, on);
    // Switching the default off touches no other object, so having no default at all is a valid
    // state.
    if (on)
        m_form.KeepOnlyDefault(table);
}

// Requires a columnId that has a CheckOption, since the lookup result is used without a null test.
// The model is set before the cell, so a setter that throws leaves the old text standing.
void TableGridClick::writeOption(const _KWDTablePtr& table, GridRow* row, const QString& columnId, bool on)
{
    const TableGridColumns::CheckOption* option = TableGridColumns::checkOption(columnId);
    ((*table).*(option->set))(on);
    QString text;
    BoolToTrueFalse(on, text);
    row->setCell(columnId, text);
}

// ---------------------------------------------------------------- advice

void TableGridClick::adviseMember(const _KWDTablePtr& table, const QString& columnId)
{
    const TableGridColumns::CheckOption* option = TableGridColumns::checkOption(columnId);
    if (option->viewAdviceOnMember && isViewType(table->Get_TableType()))
        m_form.ShowNumberedMessage(6);
    // Asked only when a handler is installed. One click can bring several messages: a view without
    // such a field gets 6 and then 29.
    if (columnId == TableMultiUpdateColumn && m_form.TableGridHandlers.HasMultiUpdateField
        && !m_form.TableGridHandlers.HasMultiUpdateField(table))
        m_form.ShowNumberedMessage(29);
    adviseSetting(columnId);
}

void TableGridClick::adviseGroup(const QString& group, const QString& columnId)
{
    const TableGridColumns::CheckOption* option = TableGridColumns::checkOption(columnId);
    // Uses its own flag because the two can differ: Grid Add brings message 6 for a single view
    // but not for the whole group.
    if (option->viewAdviceOnGroup && (group == QLatin1String("Views") || group == QLatin1String("Custom Views")))
        m_form.ShowNumberedMessage(6);
    adviseSetting(columnId);
}

void TableGridClick::adviseSetting(const QString& columnId)
{
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    switch (TableGridColumns::checkOption(columnId)->settingAdvice) {
    case TableGridColumns::SettingAdvice::Email:
        // One blank address is enough for the advice, and spaces alone count as blank.
        if (project->Get_SenderEmail().trimmed().isEmpty() || project->Get_RecipientEmail().trimmed().isEmpty())
            m_form.ShowNumberedMessage(23);
        break;
    case TableGridColumns::SettingAdvice::AuditTrail:
        if (project->Get_AuditTrailFolder().trimmed().isEmpty())
            m_form.ShowNumberedMessage(24);
        break;
    case TableGridColumns::SettingAdvice::Captcha:
        if (!project->Get_Extensions()->Contains(QStringLiteral("CAPTCHA")))
            m_form.ShowNumberedMessage(32);
        break;
    case TableGridColumns::SettingAdvice::None:
        break;
    }
}

// ---------------------------------------------------------------- current object

_KWDTablesPtr TableGridClick::tables() const
{
    return ModelRoot->Get_Project()->Get_Database()->Get_Tables();
}

// Changes the selection shared with the rest of the program, so callers must restore it. The
// result can be null and is tested before use.
_KWDTablePtr TableGridClick::makeCurrent(const QString& name)
{
    tables()->SelectTable(name);
    return m_form.GetCurrentTable();
}

void TableGridClick::restoreCurrent(const QString& name)
{
    tables()->SelectTable(name);
}
