/*
 * Presents a tree of GridRow objects to Qt's views, with each valid index carrying its row's
 * pointer. rowOf and indexOf translate between the two, and the invisible root stands for the
 * invalid index. Structural changes go between Qt's begin and end calls, with positions worked out
 * before the lists change. Cell changes come back from GridRow through cellChanged and rowChanged,
 * which tell the views to read data again, except during a fill, when the closing reset does that
 * for them.
 */
#include "platform/GridModel.h"

#include "platform/GridRow.h"
#include "platform/ProblemMark.h"

// The root has no parent, which is how GridRow::parentRow recognises it. It owns the whole tree,
// since a row deletes its children.
GridModel::GridModel(QObject* parent)
    : QAbstractItemModel(parent), m_root(new GridRow(this, nullptr, true))
{
}

// Defined here because destroying the unique_ptr needs the complete GridRow type, which the header
// only declares forward.
GridModel::~GridModel() = default;

void GridModel::addColumn(const GridColumn& column)
{
    const int at = m_columns.size();
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.append(column);
    endInsertColumns();
}

// The first match wins if two columns share an id.
int GridModel::logicalIndex(const QString& columnId) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).id == columnId)
            return i;
    return -1;
}

QString GridModel::columnId(int logical) const
{
    return logical >= 0 && logical < m_columns.size() ? m_columns.at(logical).id : QString();
}

GridRow* GridModel::parentOrRoot(GridRow* parent) const
{
    return parent ? parent : m_root.get();
}

// Only the outermost pair resets: two nested calls take the depth to 1 and 2, and the reset ends
// when it is back at 0. An endFill without a beginFill is ignored.
void GridModel::beginFill()
{
    if (m_fillDepth++ == 0)
        beginResetModel();
}

void GridModel::endFill()
{
    if (m_fillDepth > 0 && --m_fillDepth == 0)
        endResetModel();
}

GridRow* GridModel::addRow(GridRow* parent, bool group)
{
    GridRow* owner = parentOrRoot(parent);
    const int at = owner->m_children.size();
    // During a fill the reset is already open, so the insertion is not announced separately.
    if (m_fillDepth == 0)
        beginInsertRows(indexOf(parent), at, at);
    auto* row = new GridRow(this, owner, group);
    owner->m_children.append(row);
    if (m_fillDepth == 0)
        endInsertRows();
    return row;
}

// Removes the row with its whole subtree, so pointers to its descendants end with it. Null and the
// root are ignored.
void GridModel::removeRow(GridRow* row)
{
    if (!row || row == m_root.get())
        return;
    GridRow* owner = row->m_parent;
    const int at = row->indexInParent();
    beginRemoveRows(indexOf(row->parentRow()), at, at);
    owner->m_children.removeAt(at);
    delete row;
    endRemoveRows();
}

void GridModel::clearRows()
{
    beginResetModel();
    qDeleteAll(m_root->m_children);
    // Deleting a row does not take it out of its parent's list, so the list must be emptied as
    // well.
    m_root->m_children.clear();
    endResetModel();
}

GridRow* GridModel::rowOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<GridRow*>(index.internalPointer()) : nullptr;
}

QModelIndex GridModel::indexOf(const GridRow* row, int column) const
{
    if (!row || row == m_root.get())
        return QModelIndex();
    return createIndex(row->indexInParent(), column, const_cast<GridRow*>(row));
}

// The position is counted while the row is still in its old place, as beginMoveRows expects, and
// is clamped to the range from 0 to the number of children.
void GridModel::moveRow(GridRow* row, GridRow* newParent, int position)
{
    GridRow* from = row->m_parent;
    GridRow* to = parentOrRoot(newParent);
    const int source = row->indexInParent();
    position = qBound(0, position, int(to->m_children.size()));
    if (from == to && (position == source || position == source + 1))
        return;   // already there
    beginMoveRows(indexOf(row->parentRow()), source, source, indexOf(newParent), position);
    from->m_children.removeAt(source);
    // Taking the row out shifts later siblings down by one. Moving row 1 to position 3 among A, B,
    // C, D removes B and inserts it at 2, giving A, C, B, D.
    if (from == to && position > source)
        --position;
    to->m_children.insert(position, row);
    row->m_parent = to;
    endMoveRows();
}

void GridModel::rowChanged(GridRow* row, int firstColumn, int lastColumn)
{
    if (m_fillDepth > 0)
        return;
    emit dataChanged(indexOf(row, firstColumn), indexOf(row, lastColumn));
}

// A text stored under an unknown column id causes no signal, as there is no cell to redraw.
void GridModel::cellChanged(GridRow* row, const QString& columnId)
{
    if (m_fillDepth > 0)
        return;
    const int logical = logicalIndex(columnId);
    if (logical >= 0)
        rowChanged(row, logical, logical);
}

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const
{
    GridRow* owner = parent.isValid() ? rowOf(parent) : m_root.get();
    if (!owner || row < 0 || row >= owner->m_children.size() || column < 0 || column >= m_columns.size())
        return QModelIndex();
    // The index carries the row itself, not its parent; parent() finds that through the row.
    return createIndex(row, column, owner->m_children.at(row));
}

QModelIndex GridModel::parent(const QModelIndex& child) const
{
    GridRow* row = rowOf(child);
    return row ? indexOf(row->parentRow()) : QModelIndex();
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only the cell in column 0 has children; otherwise they would be reported
    // once per column.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    GridRow* owner = parent.isValid() ? rowOf(parent) : m_root.get();
    return owner ? int(owner->m_children.size()) : 0;
}

int GridModel::columnCount(const QModelIndex&) const
{
    return m_columns.size();
}

QVariant GridModel::displayData(const GridRow* row, const GridColumn& column) const
{
    // Check cells are painted by the delegate, not written out.
    if (column.kind == GridColumnKind::Check)
        return QVariant();
    return row->cell(column.id);
}

// A problem sign takes precedence over the row's image, and that over the column's list image. The
// row's image belongs to logical column 0, wherever the view shows it.
QVariant GridModel::decorationData(const GridRow* row, int logical) const
{
    if (!row->problem(m_columns.at(logical).id).isEmpty())
        return ProblemMark::Icon();
    if (logical == 0 && !row->image().isNull())
        return row->image();
    const GridColumn& column = m_columns.at(logical);
    if (column.kind == GridColumnKind::ImageList) {
        const int item = column.items.indexOf(row->cell(column.id));
        // There may be fewer images than items: with three items and two images, the item at index
        // 2 shows none. A text not in the list gives -1 and no image either.
        if (item >= 0 && item < column.itemImages.size())
            return column.itemImages.at(item);
    }
    return QVariant();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    const GridRow* row = rowOf(index);
    if (!row)
        return QVariant();
    const GridColumn& column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayData(row, column);
    case Qt::EditRole:
        // Unlike the display role, this also returns the text of check cells.
        return row->cell(column.id);
    case Qt::DecorationRole:
        return decorationData(row, index.column());
    case Qt::ToolTipRole: {
        const QString problem = row->problem(column.id);
        return problem.isEmpty() ? QVariant() : QVariant(problem);
    }
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the top level, so this lets rows be dropped there.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Each cell is flagged editable here; GridDelegate::createEditor decides whether an editor
    // really opens.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
           | Qt::ItemIsDropEnabled;
}
