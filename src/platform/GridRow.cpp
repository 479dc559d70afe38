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

void GridRow::setProblem(const QString& columnId, const QString& problem)
{
    if (problem.isEmpty() ? m_problems.remove(columnId) == 0 : m_problems.value(columnId) == problem)
        return;
    if (!problem.isEmpty())
        m_problems.insert(columnId, problem);
    m_model->cellChanged(this, columnId);
}

GridRow* GridRow::parentRow() const
{
    // The model's invisible root is no row of the grid.
    return m_parent && m_parent->m_parent ? m_parent : nullptr;
}

int GridRow::indexInParent() const
{
    if (!m_parent)
        return 0;
    // Every cell change asks for the row's position; remembering the last one
    // keeps filling a large group linear instead of quadratic.
    const QList<GridRow*>& siblings = m_parent->m_children;
    if (m_indexHint < 0 || m_indexHint >= siblings.size() || siblings.at(m_indexHint) != this)
        m_indexHint = int(siblings.indexOf(const_cast<GridRow*>(this)));
    return m_indexHint;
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
