/*
 * Shows records side by side in a tree: column 0 holds the row captions and record r sits in
 * column r + 1. Rows are found by name, and categories only group them. A choice in the drop-down
 * list, or the Delete key, goes through editValue, which checks the value, stores it with setValue
 * and emits valueChanged. Program code that calls setValue directly skips both the check and the
 * signal. Every move of the current cell ends in currentChanged, which tracks the focused record.
 */
#include "platform/MultiRecordGrid.h"

#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <stdexcept>

namespace {

// Value rows carry their name under this role in column 0; categories do not, so an empty name is
// how the other methods tell a category from a value row.
constexpr int NameRole = Qt::UserRole + 1;
constexpr int CategoryRole = Qt::UserRole + 2;

} // namespace

// Opens a fixed list on a value cell whose choice is stored at once.
class MultiRecordGrid::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(MultiRecordGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const QString row = index.siblingAtColumn(0).data(NameRole).toString();
        // Column 0 gives -1 here, so captions never get an editor.
        const int record = index.column() - 1;
        if (row.isEmpty() || record < 0)
            return nullptr;
        auto* box = new QComboBox(parent);
        box->addItems(m_grid->items(record, row));
        // A stored value that is not in the list gives -1, and the box opens with nothing chosen.
        box->setCurrentIndex(box->findText(m_grid->value(record, row)));
        m_grid->m_editor = box;
        // The activated signal comes from the user's choice only, so the setCurrentIndex call in
        // setValue does not lead back into editValue.
        connect(box, &QComboBox::activated, box, [this, box, record, row](int index) {
            m_grid->editValue(record, row, box->itemText(index));
        });
        return box;
    }
    // Both overrides are empty because createEditor already shows the value and the choice is
    // stored on activation. The inherited setModelData would write the box's text to the cell
    // again on closing, past the check and the signal in editValue.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    MultiRecordGrid* m_grid;
};

MultiRecordGrid::MultiRecordGrid(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderLabels({QString()});
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    // The view does not take ownership of a delegate; the grid deletes this one as its parent.
    setItemDelegate(new Delegate(this));
    setRootIsDecorated(true);
    setAllColumnsShowFocus(false);
}

// Categories and rows share one set of names, so a row cannot take the name of a category.
void MultiRecordGrid::registerName(const QString& name)
{
    if (name.isEmpty() || m_rows.contains(name))
        throw std::invalid_argument("row name empty or taken: " + name.toStdString());
}

void MultiRecordGrid::addCategory(const QString& name, const QString& caption)
{
    registerName(name);
    auto* category = new QTreeWidgetItem(this, {caption});
    category->setData(0, CategoryRole, true);
    // Spanning and expanding work only on an item that is in a tree, which the constructor above
    // has seen to.
    category->setFirstColumnSpanned(true);
    category->setFlags(Qt::ItemIsEnabled);
    QFont bold = category->font(0);
    bold.setBold(true);
    category->setFont(0, bold);
    category->setExpanded(true);
    m_rows.insert(name, category);
}

void MultiRecordGrid::addRow(const QString& category, const QString& name, const QString& caption)
{
    registerName(name);
    QTreeWidgetItem* parent = category.isEmpty() ? nullptr : item(category);
    // Without a parent category the row goes to the top level.
    auto* row = parent ? new QTreeWidgetItem(parent, {caption}) : new QTreeWidgetItem(this, {caption});
    row->setData(0, NameRole, name);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    if (parent)
        parent->setExpanded(true);
    m_rows.insert(name, row);
}

// Gives the names in tree order, not in the order they were added, and leaves out categories.
QStringList MultiRecordGrid::rowNames() const
{
    QStringList names;
    for (QTreeWidgetItemIterator it(const_cast<MultiRecordGrid*>(this)); *it; ++it)
        if (!(*it)->data(0, NameRole).toString().isEmpty())
            names << (*it)->data(0, NameRole).toString();
    return names;
}

QString MultiRecordGrid::rowNameOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, NameRole).toString() : QString();
}

int MultiRecordGrid::appendRecord()
{
    const int record = recordCount();
    // One column more for the captions: the first record is 0, makes the count 2 and gets the
    // heading "1" in column 1.
    setColumnCount(record + 2);
    headerItem()->setText(record + 1, QString::number(record + 1));
    return record;
}

void MultiRecordGrid::clearRecords()
{
    // The editor is closed while the column it stands in still exists.
    if (m_editor)
        closeEditor(m_editor, QAbstractItemDelegate::NoHint);
    m_recordItems.clear();
    setColumnCount(1);
    // currentChanged ignores column 0, so the focused record has to be reset here; no
    // focusedRecordChanged is emitted for it.
    m_focusedRecord = -1;
}

QString MultiRecordGrid::value(int record, const QString& row) const
{
    const QTreeWidgetItem* cell = item(row);
    return cell && record >= 0 && record < recordCount() ? cell->text(record + 1) : QString();
}

void MultiRecordGrid::setValue(int record, const QString& row, const QString& value)
{
    QTreeWidgetItem* cell = item(row);
    if (!cell || rowNameOf(cell).isEmpty() || record < 0 || record >= recordCount())
        return;
    cell->setText(record + 1, value);
    // Keeps a list that is open on this very cell in step with the new value.
    if (m_editor && currentItem() == cell && currentColumn() == record + 1)
        m_editor->setCurrentIndex(m_editor->findText(value));
}

void MultiRecordGrid::clearRecord(int record)
{
    for (const QString& row : rowNames())
        setValue(record, row, QString());
}

void MultiRecordGrid::setItems(const QString& row, const QStringList& items)
{
    m_items.insert(row, items);
}

void MultiRecordGrid::setRecordItems(int record, const QString& row, const QStringList& items)
{
    m_recordItems[row].insert(record, items);
}

// A record's own list wins over the row's list, even when it is empty. With A and B set for the
// row and C for record 1, record 0 offers A and B, and record 1 only C. A box that is already open
// keeps the items it was filled with.
QStringList MultiRecordGrid::items(int record, const QString& row) const
{
    const auto own = m_recordItems.constFind(row);
    if (own != m_recordItems.constEnd() && own->contains(record))
        return own->value(record);
    return m_items.value(row);
}

int MultiRecordGrid::focusedRecord() const
{
    return recordCount() > 0 ? m_focusedRecord : -1;
}

QString MultiRecordGrid::focusedRow() const
{
    return rowNameOf(currentItem());
}

void MultiRecordGrid::setFocusedCell(int record, const QString& row)
{
    if (record < 0 || record >= recordCount())
        return;
    // An empty name keeps the current row; a category or an unknown name falls back to the first
    // value row.
    QTreeWidgetItem* target = row.isEmpty() ? currentItem() : item(row);
    if (!target || rowNameOf(target).isEmpty()) {
        const QStringList names = rowNames();
        target = names.isEmpty() ? nullptr : item(names.first());
    }
    if (target)
        setCurrentItem(target, record + 1);
}

bool MultiRecordGrid::editValue(int record, const QString& row, const QString& value)
{
    if (!hasRow(row) || rowNameOf(item(row)).isEmpty() || record < 0 || record >= recordCount())
        return false;
    // The empty value is accepted whatever the list holds, which is how Delete clears a cell.
    if (!value.isEmpty() && !items(record, row).contains(value))
        return false;
    setValue(record, row, value);
    // Emitted after storing, so a handler reads the new value, and also when the value is the same
    // as before.
    emit valueChanged(record, row);
    return true;
}

QComboBox* MultiRecordGrid::openEditor(int record, const QString& row)
{
    if (!hasRow(row) || rowNameOf(item(row)).isEmpty() || record < 0 || record >= recordCount())
        return nullptr;
    setFocusedCell(record, row);
    // This runs the delegate's createEditor, which sets m_editor, so the cell must be made current
    // first.
    edit(currentIndex());
    return m_editor;
}

void MultiRecordGrid::keyPressEvent(QKeyEvent* event)
{
    const QString row = focusedRow();
    if (event->key() == Qt::Key_Delete && state() != EditingState && !row.isEmpty() && focusedRecord() >= 0) {
        editValue(focusedRecord(), row, QString());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// One click on a value cell opens its list, as a property grid does.
void MultiRecordGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // The base class may have begun editing already; the state check avoids a second request.
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() > 0 && state() != EditingState
        && !rowNameOf(itemFromIndex(index)).isEmpty())
        edit(index);
}

void MultiRecordGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeWidget::currentChanged(current, previous);
    const int record = current.isValid() ? current.column() - 1 : -1;
    // Moving to the caption column keeps the last focused record, and moving between rows of the
    // same record reports nothing.
    if (record < 0 || record == m_focusedRecord)
        return;
    const int before = m_focusedRecord;
    // Set before the signal, so a handler that asks for focusedRecord gets the new one.
    m_focusedRecord = record;
    emit focusedRecordChanged(record, before);
}
