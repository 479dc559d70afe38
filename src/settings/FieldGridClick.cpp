#include "settings/FieldGridClick.h"

#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDTable.h"
#include "platform/Grid.h"
#include "settings/FieldGridColumns.h"

#include <QScopeGuard>
#include <QTreeWidget>

#include <exception>

using namespace FGridIdx;

namespace {

const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");

} // namespace

FieldGridClick::FieldGridClick(TMainForm& form)
    : m_form(form)
{
}

_KWDFieldPtr FieldGridClick::fieldOf(const _KWDTablePtr& table, const GridRow* row) const
{
    const _KWDFieldsPtr fields = table ? table->Get_Fields() : nullptr;
    return fields ? fields->Get_Item(QVariant(row->cell(FieldNameColumn))) : nullptr;
}

void FieldGridClick::CellClicked(GridRow* row, const QString& columnId)
{
    const _KWDTablePtr table = m_form.GetCurrentTable();
    const _KWDFieldPtr field = row ? fieldOf(table, row) : nullptr;
    m_form.UpdateStatusBar(false);
    const FieldGridColumns::CheckOption* option = FieldGridColumns::checkOption(columnId);
    if (!field || !option)
        return;
    if (!FieldGridColumns::applies(option->onClick, *field)) {
        if (option->refusedMessage)
            m_form.ShowNumberedMessage(option->refusedMessage);
        return;
    }
    if (columnId == PrimaryKeyColumn) {
        switchKey(table, field, row);
        return;
    }
    const bool on = row->cell(columnId) == FalseText;
    ((*field).*(option->set))(on);
    row->setCell(columnId, TrueFalseText(on));
    if (on && option->viewAdvice && table->Get_TableType() == QLatin1String("VIEW"))
        m_form.ShowNumberedMessage(6);
}

// ---------------------------------------------------------------- primary key

// A key cell shown empty (a MySQL YEAR, ENUM or SET field) counts as on:
// the first click takes the field out of the key.
void FieldGridClick::switchKey(const _KWDTablePtr& table, const _KWDFieldPtr& field, GridRow* row)
{
    const bool on = row->cell(PrimaryKeyColumn) == FalseText;
    if (on)
        m_form.ShowNumberedMessage(2);
    else if (!anotherKeyRow(row))
        m_form.ShowNumberedMessage(7);
    writeKey(table, field, on);
    const int image = on ? ImageLists::KeyFieldImage : ImageLists::FieldImage;
    row->setCell(PrimaryKeyColumn, TrueFalseText(on));
    row->setImage(ImageLists::mainImage(image));
    showKeyInTree(table, field->Get_FieldName(), image);
    m_form.UpdateStatusBar(false);
}

// The key-field list and the field's key flag change together: when the
// model refuses the flag, the list is put back.
void FieldGridClick::writeKey(const _KWDTablePtr& table, const _KWDFieldPtr& field, bool on)
{
    const QString keys = table->Get_KeyFields();
    const QString name = field->Get_FieldName();
    if (on)
        FieldsGrid::AddKeyField(table, name);
    else
        FieldsGrid::RemoveKeyField(table, name);
    try {
        field->Set_FieldPrimaryKey(on);
    } catch (...) {
        table->Set_KeyFields(keys);
        throw;
    }
}

bool FieldGridClick::anotherKeyRow(const GridRow* row) const
{
    for (const GridRow* each : m_form.FieldGrid->topLevelRows())
        if (each != row && each->cell(PrimaryKeyColumn) == TrueText)
            return true;
    return false;
}

// The tree's picture is a courtesy: a node it cannot find stays as it is.
void FieldGridClick::showKeyInTree(const _KWDTablePtr& table, const QString& fieldName, int image)
{
    try {
        QTreeWidgetItem* tableNode = m_form.FindTableNode(table, false);
        if (QTreeWidgetItem* fieldNode = tableNode ? FindTreeNode(m_form.TreeView1, tableNode, fieldName, false) : nullptr)
            ObjectTree::SetNodeImage(fieldNode, image);
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------- set all

// Cells of fields the column does not apply to keep their text: an
// edit-only field's Edit value stays visible and unchanged.
void FieldGridClick::SetAll(const QString& columnId, bool on)
{
    const FieldGridColumns::CheckOption* option = FieldGridColumns::checkOption(columnId);
    const _KWDTablePtr table = m_form.GetCurrentTable();
    if (!option || !option->setAll || !table)
        return;
    Grid* grid = m_form.FieldGrid;
    BookmarkGuard bookmark(m_form);
    const bool updates = grid->updatesEnabled();
    grid->setUpdatesEnabled(false);
    const auto restore = qScopeGuard([grid, updates] { grid->setUpdatesEnabled(updates); });
    for (GridRow* row : grid->topLevelRows()) {
        const _KWDFieldPtr field = fieldOf(table, row);
        if (!field || !FieldGridColumns::applies(option->onSetAll, *field))
            continue;
        ((*field).*(option->set))(on);
        row->setCell(columnId, TrueFalseText(on));
    }
}
