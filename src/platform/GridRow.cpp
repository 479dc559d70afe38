#include "platform/GridRow.h"

#include "platform/GridModel.h"

GridRow::GridRow(GridModel* model, GridRow* parent, bool group) : m_model(model), m_parent(parent), m_group(group) {}

GridRow::~GridRow()
{
    qDeleteAll(m_children);
}

void GridRow::setCell(const QString& columnId, const QString& text)
{
    if (m_cells.value(columnId) == text && m_cells.contains(columnId))
        return;
    m_cells.insert(columnId, text);
    m_model->cellChanged(this, columnId);
}

GridRow* GridRow::parentRow() const
{
    // The model's invisible root is no row of the grid.
    return m_parent && m_parent->m_parent ? m_parent : nullptr;
}

int GridRow::indexInParent() const
{
    return m_parent ? int(m_parent->m_children.indexOf(const_cast<GridRow*>(this))) : 0;
}

int GridRow::level() const
{
    int depth = 0;
    for (const GridRow* up = parentRow(); up; up = up->parentRow())
        ++depth;
    return depth;
}

void GridRow::setImage(const QIcon& image)
{
    m_image = image;
    m_model->rowChanged(this, 0, 0);
}
