/*
 * Implements a two-column property grid on QTreeWidget, with captions in column 0 and typed values
 * in column 1. Rows convert what they are given to the type of their editor and announce changes
 * through refresh(). User edits go through editValue(), which tests permission, normalizes, asks
 * the value check and then stores and signals; setValue() skips the checks and the signal. The
 * grid tracks one open editor in m_openEditor and m_openRow, while m_refusedRow remembers the row
 * whose value was turned down and so decides whether closeEditor() may close it.
 */
#include "platform/VerticalGrid.h"

#include "platform/Dialogs.h"
#include "platform/ProblemMark.h"
#include "platform/VerticalGridDelegate.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <stdexcept>

namespace {

// Blank text, and text that is neither True, False nor an integer, becomes null rather than false:
// "2" gives true, "0" gives false and "maybe" gives null.
QVariant checkValueOf(const QVariant& value)
{
    if (!value.isValid())
        return QVariant();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        if (text.compare("True", Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare("False", Qt::CaseInsensitive) == 0)
            return false;
        bool isNumber = false;
        const int number = text.toInt(&isNumber);
        return isNumber ? QVariant(number != 0) : QVariant();
    }
    return value.toBool();
}

// Text that QColor cannot parse becomes null, so a valid value in a colour row always holds a
// valid colour when it came from text.
QVariant colorValueOf(const QVariant& value)
{
    if (!value.isValid())
        return QVariant();
    if (value.typeId() == QMetaType::QColor)
        return value;
    const QColor color = QColor::fromString(value.toString().trimmed());
    return color.isValid() ? QVariant(color) : QVariant();
}

// Keeps every row's value in the type its editor works with, so that
// comparisons and valueText() do not depend on how the value was set.
QVariant normalized(VgEditor editor, const QVariant& value)
{
    if (!value.isValid())
        return QVariant();
    switch (editor) {
    case VgEditor::Category:
        return QVariant();
    case VgEditor::Check:
        return checkValueOf(value);
    case VgEditor::Color:
        return colorValueOf(value);
    case VgEditor::Spin: {
        bool ok = false;
        // A failed conversion yields null, which keeps bad input distinguishable from a real 0.
        const int number = value.toInt(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case VgEditor::Float: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    default:
        // An empty string stays a valid value here and is therefore different from null.
        return value.toString();
    }
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid())
        return false;
    // Two nulls are equal. The types are compared as well because QVariant's == converts between
    // numeric types, so int 1 would otherwise equal double 1.0.
    return !a.isValid() || (a.typeId() == b.typeId() && a == b);
}

} // namespace

// ---------------------------------------------------------------- row

VerticalGridRow::VerticalGridRow(const QString& name, const QString& caption, VgEditor editor)
    : QTreeWidgetItem(ItemType), m_name(name), m_editor(editor)
{
    setText(0, caption);
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    setFirstColumnSpanned(editor == VgEditor::Category);
}

VerticalGrid* VerticalGridRow::grid() const
{
    // Null while the row is in no grid, as it is briefly inside moveRow(), so callers test the
    // result.
    return qobject_cast<VerticalGrid*>(treeWidget());
}

void VerticalGridRow::setHint(const QString& hint)
{
    m_hint = hint;
    refresh();
}

void VerticalGridRow::setCaptionImage(const QIcon& image)
{
    // While a problem is shown the icon belongs to the problem mark; the new image waits in
    // m_ownImage until the problem is cleared.
    if (m_problem.isEmpty())
        setIcon(0, image);
    else
        m_ownImage = image;
}

void VerticalGridRow::setProblem(const QString& problem)
{
    if (problem == m_problem)
        return;
    // Saved only on the way from no problem to a problem. Saving again when one problem replaces
    // another would store the mark as the row's own image.
    if (m_problem.isEmpty())
        m_ownImage = icon(0);
    m_problem = problem;
    setIcon(0, problem.isEmpty() ? m_ownImage : ProblemMark::Icon());
    refresh();
}

void VerticalGridRow::setEditor(VgEditor editor)
{
    if (editor == m_editor)
        return;
    // Closed before the kind changes, since the open widget was made for the old one. What was
    // typed in it is not committed by this call.
    if (VerticalGrid* owner = grid())
        owner->closeEditorOf(this);
    m_editor = editor;
    // The stored value follows the new kind: text "12" becomes the number 12 in a Spin row, while
    // "abc" becomes null and is lost.
    m_value = normalized(editor, m_value);
    setFirstColumnSpanned(editor == VgEditor::Category);
    refresh();
}

void VerticalGridRow::setValue(const QVariant& value)
{
    storeValue(normalized(m_editor, value));
    // An open editor must show the new value, or closing it would write the old one back.
    if (VerticalGrid* owner = grid())
        owner->reloadEditorOf(this);
}

// Expects a value that is already normalized. Unlike setValue() it does not reload an open editor,
// which suits editValue(), where the value comes from the user.
void VerticalGridRow::storeValue(const QVariant& value)
{
    m_value = value;
    refresh();
}

QString VerticalGridRow::valueText() const
{
    if (!m_value.isValid())
        return QString();
    switch (m_editor) {
    case VgEditor::Check:
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case VgEditor::Color:
        // HexRgb leaves out the alpha channel, so two colours that differ only in transparency
        // give the same text, such as "#FF8000".
        return m_value.value<QColor>().name(QColor::HexRgb).toUpper();
    default:
        return m_value.toString();
    }
}

void VerticalGridRow::setNullText(const QString& text)
{
    m_nullText = text;
    refresh();
}

void VerticalGridRow::addButton(const VgButton& button)
{
    m_buttons.append(button);
    refresh();
}

void VerticalGridRow::clearButtons()
{
    m_buttons.clear();
    refresh();
}

void VerticalGridRow::setReadOnly(bool readOnly)
{
    // Set before the editor closes, so a handler of editFinished already finds the row read-only.
    m_readOnly = readOnly;
    if (readOnly)
        if (VerticalGrid* owner = grid())
            owner->closeEditorOf(this);
    refresh();
}

void VerticalGridRow::setNullCheck(VgNullCheck style)
{
    m_nullCheck = style;
    refresh();
}

void VerticalGridRow::setThreeState(bool threeState)
{
    m_threeState = threeState;
    refresh();
}

Qt::CheckState VerticalGridRow::checkState() const
{
    // Null looks partial only in a three-state row or with the Greyed style; elsewhere it looks
    // the same as false, and isNull() is needed to tell them apart.
    if (isNull())
        return m_threeState || m_nullCheck == VgNullCheck::Greyed ? Qt::PartiallyChecked : Qt::Unchecked;
    return m_value.toBool() ? Qt::Checked : Qt::Unchecked;
}

void VerticalGridRow::setCheckState(Qt::CheckState state)
{
    // Partial stands for null. This goes through setValue(), so neither the value check nor
    // valueChanged is involved.
    setValue(state == Qt::PartiallyChecked ? QVariant() : QVariant(state == Qt::Checked));
}

void VerticalGridRow::setGreyed(bool greyed)
{
    m_greyed = greyed;
    refresh();
}

void VerticalGridRow::setRowEnabled(bool enabled)
{
    m_rowEnabled = enabled;
    if (!enabled)
        if (VerticalGrid* owner = grid())
            owner->closeEditorOf(this);
    refresh();
}

QList<VerticalGridRow*> VerticalGridRow::childRows() const
{
    QList<VerticalGridRow*> result;
    // Children of another item type are skipped, which is what makes the static_cast valid.
    for (int i = 0; i < childCount(); ++i)
        if (child(i)->type() == ItemType)
            result.append(static_cast<VerticalGridRow*>(child(i)));
    return result;
}

VerticalGridRow* VerticalGridRow::parentRow() const
{
    QTreeWidgetItem* item = parent();
    return item && item->type() == ItemType ? static_cast<VerticalGridRow*>(item) : nullptr;
}

bool VerticalGridRow::acceptsUserEdit() const
{
    // Covers the row's own conditions; mayEdit() adds the grid's enabled state and the editing
    // guard.
    return !isCategory() && !m_readOnly && m_rowEnabled;
}

bool VerticalGridRow::showsGreyed() const
{
    const VerticalGrid* owner = grid();
    // Greyed is a matter of looks: m_greyed and the grid's greyed style do not stop editing,
    // whereas a disabled row is both greyed and closed to edits.
    return m_greyed || !m_rowEnabled || (owner && owner->isGreyedStyle());
}

QVariant VerticalGridRow::data(int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        // A null value shows the null text in place of an empty cell. Categories and check rows
        // fall through to the base class and get no value text from here.
        if (column == 1 && !isCategory() && m_editor != VgEditor::Check)
            return m_value.isValid() ? valueText() : m_nullText;
        break;
    case Qt::EditRole:
        // Hands out the typed value itself, so a reader of this role can tell null from empty
        // text.
        if (column == 1)
            return m_value;
        break;
    case Qt::ToolTipRole:
        return hint().isEmpty() ? QVariant() : QVariant(hint());
    case Qt::FontRole:
        if (isCategory()) {
            QFont font = treeWidget() ? treeWidget()->font() : QFont();
            font.setBold(true);
            return font;
        }
        break;
    case Qt::BackgroundRole:
        // Tested before the category colour, so a greyed category looks greyed.
        if (showsGreyed())
            return treeWidget() ? treeWidget()->palette().button() : QVariant();
        if (isCategory() && treeWidget())
            return treeWidget()->palette().window();
        break;
    case Qt::ForegroundRole:
        if (showsGreyed() && treeWidget())
            return treeWidget()->palette().brush(QPalette::Disabled, QPalette::Text);
        break;
    default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
}

void VerticalGridRow::refresh()
{
    // The texts, fonts and colours are worked out in data() on request, so it is enough to tell
    // the view to ask again.
    emitDataChanged();
}

// ---------------------------------------------------------------- grid

VerticalGrid::VerticalGrid(QWidget* parent)
    : QTreeWidget(parent), m_delegate(new VerticalGridDelegate(this))
{
    setColumnCount(2);
    setHeaderHidden(true);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // No mouse trigger is listed, because mouseReleaseEvent() decides what a click on a value cell
    // does.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setAllColumnsShowFocus(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    header()->setStretchLastSection(true);
    // A width set from outside (the owner's design) is the one to keep.
    connect(header(), &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        // m_fitting marks the resizes made by fitColumns(). Without the test the first automatic
        // fit would be recorded as a fixed width and end all later fitting.
        if (logical == 0 && !m_fitting)
            m_captionWidth = newSize;
    });
    // New captions are measured once the rows of a build are all in.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_captionWidth >= 0 || m_fitPending)
            return;
        // Folds a burst of inserts into one fit: fifty rows added in a row queue a single call,
        // which runs when control is back in the event loop.
        m_fitPending = true;
        QMetaObject::invokeMethod(this, [this] {
            m_fitPending = false;
            fitColumns();
        }, Qt::QueuedConnection);
    });
}

int VerticalGrid::minimumCaptionWidth() const
{
    return fontMetrics().averageCharWidth() * 10 + indentation();
}

int VerticalGrid::minimumValueWidth() const
{
    // Room for a table or field name and a row button.
    return fontMetrics().averageCharWidth() * 20 + fontMetrics().height() * 2;
}

QSize VerticalGrid::minimumSizeHint() const
{
    QSize size = QTreeWidget::minimumSizeHint();
    size.setWidth(std::max(size.width(), widthFor(minimumCaptionWidth())));
    return size;
}

QSize VerticalGrid::sizeHint() const
{
    QSize size = QTreeWidget::sizeHint();
    // A negative m_captionWidth means that no width was set from outside, so the captions are
    // measured.
    const int caption = m_captionWidth >= 0 ? m_captionWidth : widestCaption();
    size.setWidth(std::max(minimumSizeHint().width(), widthFor(caption)));
    return size;
}

// The grid's width with a caption column that wide and the value column at its least.
int VerticalGrid::widthFor(int captionWidth) const
{
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The scroll bar is counted whether or not it shows, so its appearance does not squeeze the
    // value column. Captions of 120, a value minimum of 180, a frame of 1 and a bar of 16 give
    // 318.
    return captionWidth + minimumValueWidth() + 2 * frameWidth() + scrollBar;
}

// The widest caption with its indentation and picture.
int VerticalGrid::widestCaption() const
{
    int widest = 0;
    const QFontMetrics metrics = fontMetrics();
    const int picture = iconSize().isValid() ? iconSize().width() : 16;
    for (VerticalGridRow* candidate : rows()) {
        // Categories are left out of the measurement, so a long category caption does not widen
        // the column.
        if (candidate->isCategory())
            continue;
        int depth = 1;
        for (QTreeWidgetItem* p = candidate->parent(); p; p = p->parent())
            ++depth;
        const int text = metrics.horizontalAdvance(candidate->caption());
        // Depth starts at 1 for a top-level row. For a row inside a top-level category, with an
        // indentation of 20, a picture of 16, text of 90 and characters of 7, this is 2 * 20 + 16
        // + 90 + 14 = 160.
        widest = std::max(widest, depth * indentation() + picture + text + 2 * metrics.averageCharWidth());
    }
    return widest;
}

// The caption column takes the owner's width or fits the captions, but never
// so much that the value column falls below its minimum, nor less than its own.
void VerticalGrid::fitColumns()
{
    const int available = viewport()->width();
    // Before the first layout the viewport may have no width to divide; the resize and show events
    // call this again.
    if (available <= 0)
        return;
    int caption = m_captionWidth >= 0 ? m_captionWidth : widestCaption();
    // Limits measured captions to three fifths of the width; a width set from outside is exempt.
    if (m_captionWidth < 0)
        caption = std::min(caption, available * 3 / 5);
    caption = std::min(caption, available - minimumValueWidth());
    // Applied last, so in a narrow grid the caption's minimum wins. With 200 available, a value
    // minimum of 170 and a caption minimum of 90, the line above gives 30 and this one 90, leaving
    // 110 for the values.
    caption = std::max(caption, minimumCaptionWidth());
    if (caption == header()->sectionSize(0))
        return;
    // resizeSection() emits sectionResized before it returns, so the flag has to be up during the
    // call; the rollback then restores it.
    const QScopedValueRollback<bool> fitting(m_fitting, true);
    header()->resizeSection(0, caption);
}

void VerticalGrid::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    fitColumns();
}

void VerticalGrid::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    fitColumns();
}

VerticalGrid::~VerticalGrid() = default;

VerticalGridRow* VerticalGrid::addCategory(const QString& name, const QString& caption, VerticalGridRow* category)
{
    return addRow(category, name, caption, VgEditor::Category);
}

VerticalGridRow* VerticalGrid::addRow(VerticalGridRow* category, const QString& name, const QString& caption,
                                      VgEditor editor)
{
    if (name.isEmpty())
        throw std::invalid_argument("A grid row needs a name");
    // Names are compared without regard to case, so "Width" and "WIDTH" clash. Both tests come
    // before the row is created, so a throw leaves nothing to free.
    if (row(name))
        throw std::invalid_argument(("A grid row named " + name + " exists already").toStdString());
    auto* created = new VerticalGridRow(name, caption, editor);
    // The tree owns the row from here on; the returned pointer is valid until the row is removed
    // or the grid cleared.
    registerRow(created, category);
    return created;
}

void VerticalGrid::registerRow(VerticalGridRow* row, VerticalGridRow* category)
{
    if (category)
        category->addChild(row);
    else
        addTopLevelItem(row);
    // The expanded state is kept by the view, so it can be set only after the row has been
    // inserted.
    if (row->isCategory())
        row->setExpanded(true);
}

VerticalGridRow* VerticalGrid::row(const QString& name) const
{
    // Each lookup walks the whole tree, which counts when many rows are added, as addRow() does
    // one per row.
    for (VerticalGridRow* candidate : rows())
        if (candidate->name().compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    return nullptr;
}

QList<VerticalGridRow*> VerticalGrid::rows() const
{
    QList<VerticalGridRow*> result;
    // The iterator accepts only a non-const tree, and this walk changes nothing. Parents come
    // before their children, and hidden or collapsed rows are included.
    for (QTreeWidgetItemIterator it(const_cast<VerticalGrid*>(this)); *it; ++it)
        if ((*it)->type() == VerticalGridRow::ItemType)
            result.append(static_cast<VerticalGridRow*>(*it));
    return result;
}

QList<VerticalGridRow*> VerticalGrid::editorRows() const
{
    QList<VerticalGridRow*> result;
    for (VerticalGridRow* candidate : rows())
        if (!candidate->isCategory())
            result.append(candidate);
    return result;
}

void VerticalGrid::clearRows()
{
    // Comes first because closing may still write the typed value into its row, which has to exist
    // at that point.
    closeOpenEditor();
    // Both pointers would dangle once clear() deletes the rows.
    m_focusedRow = nullptr;
    m_refusedRow = nullptr;
    clear();
}

void VerticalGrid::removeRow(VerticalGridRow* row)
{
    if (!row)
        return;
    // True when item is row or lies below it.
    const auto within = [row](const QTreeWidgetItem* item) {
        for (; item; item = item->parent())
            if (item == row)
                return true;
        return false;
    };
    // Deleting a row deletes everything below it, so the editor and the remembered rows are
    // affected when they lie anywhere in its subtree, not just when they are the row itself.
    if (within(editingRow()))
        closeOpenEditor();
    if (within(m_focusedRow))
        m_focusedRow = nullptr;
    if (within(m_refusedRow))
        m_refusedRow = nullptr;
    // The item's destructor takes it out of the tree.
    delete row;
}

namespace {

// What a view keeps of its items itself, and loses when an item leaves it.
struct ItemLook
{
    QTreeWidgetItem* item;
    bool hidden;
    bool expanded;
};

void collectLooks(QTreeWidgetItem* item, QList<ItemLook>& looks)
{
    // The item is recorded before its children, so the list covers the whole subtree, with the
    // moved row first.
    looks.append({item, item->isHidden(), item->isExpanded()});
    for (int i = 0; i < item->childCount(); ++i)
        collectLooks(item->child(i), looks);
}

} // namespace

bool VerticalGrid::moveRow(VerticalGridRow* row, VerticalGridRow* category, int position)
{
    // Both the row and the target must belong to this grid, and the target must be a category; a
    // null category means the top level.
    if (!row || row->grid() != this || (category && (!category->isCategory() || category->grid() != this)))
        return false;
    // Refuses a target that is the row itself or lies below it, since the subtree would end up
    // hanging from itself.
    for (QTreeWidgetItem* item = category; item; item = item->parent())
        if (item == row)
            return false;
    // An editor on the row or below it is closed while the row is still in the tree, as committing
    // its value needs a valid index. Editors elsewhere stay open.
    for (QTreeWidgetItem* item = editingRow(); item; item = item->parent())
        if (item == row) {
            closeOpenEditor();
            break;
        }
    QList<ItemLook> looks;
    collectLooks(row, looks);
    QTreeWidgetItem* current = currentItem();
    const int focusColumn = currentColumn();
    // Taking the row out can move the current item, and setCurrentItem() below puts it back; the
    // flag keeps currentChanged() from reporting these steps as changes of focus.
    m_movingRow = true;
    if (QTreeWidgetItem* parent = row->parent())
        parent->removeChild(row);
    else
        takeTopLevelItem(indexOfTopLevelItem(row));
    // Counted after the removal, so position refers to the list without the row. Moving A in A, B,
    // C to position 1 gives B, A, C; a negative or too large position means the end.
    const int count = category ? category->childCount() : topLevelItemCount();
    const int at = position < 0 || position > count ? count : position;
    if (category)
        category->insertChild(at, row);
    else
        insertTopLevelItem(at, row);
    for (const ItemLook& look : looks) {
        look.item->setHidden(look.hidden);
        look.item->setExpanded(look.expanded);
        // The column span is not recorded with the looks because it follows from the row being a
        // category.
        if (look.item->type() == VerticalGridRow::ItemType)
            look.item->setFirstColumnSpanned(static_cast<VerticalGridRow*>(look.item)->isCategory());
    }
    if (current)
        setCurrentItem(current, focusColumn);
    m_movingRow = false;
    return true;
}

void VerticalGrid::beginUpdate()
{
    // Calls may nest: only the outermost pair switches painting off and on again.
    if (m_updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void VerticalGrid::endUpdate()
{
    // A surplus call is ignored, so the depth cannot fall below zero.
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        setUpdatesEnabled(true);
}

VerticalGridRow* VerticalGrid::focusedRow() const
{
    return rowOf(currentIndex());
}

void VerticalGrid::setFocusedRow(VerticalGridRow* row)
{
    if (!row)
        return;
    setCurrentItem(row, 1);
    scrollToItem(row);
}

void VerticalGrid::setCategoryGreyed(VerticalGridRow* category, bool greyed)
{
    if (!category)
        return;
    beginUpdate();
    // A std::function rather than a plain lambda, because the lambda calls itself for the child
    // rows. Both flags are overwritten throughout the subtree, so passing false also clears a
    // read-only flag that a row had been given separately.
    const std::function<void(VerticalGridRow*)> apply = [&](VerticalGridRow* row) {
        row->setReadOnly(greyed);
        row->setGreyed(greyed);
        for (VerticalGridRow* child : row->childRows())
            apply(child);
    };
    apply(category);
    category->setExpanded(!greyed);
    endUpdate();
}

void VerticalGrid::setGreyedStyle(bool greyed)
{
    m_greyedStyle = greyed;
    // The rows read the style through showsGreyed() when they are painted, so a repaint is enough.
    viewport()->update();
}

VerticalGridRow* VerticalGrid::editingRow() const
{
    return m_openEditor ? m_openRow : nullptr;
}

bool VerticalGrid::openEditor(VerticalGridRow* row)
{
    // Check rows have no editor to open; they change through toggleCheck().
    if (!row || !mayEdit(row) || row->editor() == VgEditor::Check)
        return false;
    if (editingRow() == row)
        return true;
    // Commits the other row's value first. If that value is refused it is dropped, and this row's
    // editor opens all the same.
    closeOpenEditor();
    setFocusedRow(row);
    edit(indexFromItem(row, 1));
    // edit() with a single index returns nothing, so success is read back from the tracked editor.
    return editingRow() == row;
}

void VerticalGrid::closeOpenEditor()
{
    if (!m_openEditor)
        return;
    // A value refused once is dropped, not offered again.
    if (m_refusedRow != m_openRow)
        m_delegate->setModelData(m_openEditor, model(), indexFromItem(m_openRow, 1));
    // Closes even if the commit above has just been refused, since the flag set there overrides
    // the rule that keeps a refused editor open.
    closeEditorAnyway(m_openEditor);
}

void VerticalGrid::closeEditorAnyway(QWidget* editor)
{
    m_closingAnyway = true;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_closingAnyway = false;
}

QVariant VerticalGrid::editingValue() const
{
    VerticalGridRow* row = editingRow();
    return row ? VerticalGridDelegate::editorValue(m_openEditor, row) : QVariant();
}

void VerticalGrid::reloadEditorOf(VerticalGridRow* row)
{
    if (editingRow() == row)
        m_delegate->setEditorData(m_openEditor, indexFromItem(row, 1));
}

void VerticalGrid::closeEditorOf(VerticalGridRow* row)
{
    // Closes without committing, unlike closeOpenEditor(): its callers have changed the row's kind
    // or right to be edited.
    if (editingRow() == row)
        closeEditorAnyway(m_openEditor);
}

bool VerticalGrid::mayEdit(VerticalGridRow* row) const
{
    // The guard is optional and comes last, so it is asked only about rows that are otherwise
    // editable.
    return row && row->acceptsUserEdit() && isEnabled() && (!m_editingGuard || m_editingGuard(row));
}

bool VerticalGrid::editValue(VerticalGridRow* row, const QVariant& value)
{
    if (!mayEdit(row))
        return false;
    const QVariant newValue = normalized(row->editor(), value);
    // An unchanged value succeeds without a check or a signal. Going back to the stored value also
    // lifts an earlier refusal, so the editor can close again.
    if (sameValue(newValue, row->value())) {
        m_refusedRow = nullptr;
        return true;
    }
    // On refusal the row keeps its old value and no signal is sent.
    if (!passesValueCheck(row, newValue))
        return false;
    row->storeValue(newValue);
    emit valueChanged(row);
    return true;
}

bool VerticalGrid::passesValueCheck(VerticalGridRow* row, const QVariant& value)
{
    if (!m_valueCheck)
        return true;
    // The error box takes the focus from the editor, which offers the value
    // again: that second offer is refused without a second box.
    if (m_checkingValue)
        return false;
    const QScopedValueRollback<bool> checking(m_checkingValue, true);
    const QString problem = m_valueCheck(row, value);
    if (problem.isEmpty()) {
        m_refusedRow = nullptr;
        return true;
    }
    // Recorded before the box opens, so that an attempt to close the editor while the box has the
    // focus finds the value refused and leaves the editor open.
    m_refusedRow = row;
    Dialogs::MessageDlg(problem, mtError, mbOK);
    // Asked again after the box, because the editor may have closed in the meantime.
    if (editingRow() == row)
        m_openEditor->setFocus();
    return false;
}

bool VerticalGrid::toggleCheck(VerticalGridRow* row)
{
    if (!row || row->editor() != VgEditor::Check)
        return false;
    if (row->isThreeState()) {
        // Unchecked, checked, partial (null), unchecked again.
        const QVariant next = row->isNull() ? QVariant(false) : row->value().toBool() ? QVariant() : QVariant(true);
        return editValue(row, next);
    }
    // A null value reads as false, so the first toggle of an unset two-state row gives true.
    return editValue(row, !row->value().toBool());
}

void VerticalGrid::clickButton(VerticalGridRow* row, int buttonIndex)
{
    // A read-only row still accepts clicks on its buttons; a disabled row or grid does not.
    if (!row || !row->isRowEnabled() || !isEnabled() || buttonIndex < 0 || buttonIndex >= row->buttons().size())
        return;
    // Focus moves first, so a handler of buttonClicked finds this row focused.
    setFocusedRow(row);
    emit buttonClicked(row, buttonIndex);
}

QRect VerticalGrid::captionImageRect(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // The style places the picture relative to the text, so both are declared present; the
    // resulting rectangle follows the style's own layout instead of a guessed offset.
    option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.icon = index.data(Qt::DecorationRole).value<QIcon>();
    option.text = index.data(Qt::DisplayRole).toString();
    option.decorationSize = iconSize().isValid() ? iconSize() : QSize(16, 16);
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

VerticalGridRow* VerticalGrid::rowOf(const QModelIndex& index) const
{
    QTreeWidgetItem* item = itemFromIndex(index);
    // Null for an invalid index and for items that are not grid rows.
    return item && item->type() == VerticalGridRow::ItemType ? static_cast<VerticalGridRow*>(item) : nullptr;
}

void VerticalGrid::keyPressEvent(QKeyEvent* event)
{
    VerticalGridRow* row = focusedRow();
    // While an editor is open, keys go to the base class, so Delete and Space are not taken as row
    // commands.
    if (row && state() != EditingState) {
        if (event->key() == Qt::Key_Delete && row->clearsOnDelete()) {
            // Clearing goes through editValue(), so a read-only row or the value check can prevent
            // it. The key is consumed either way.
            editValue(row, QVariant());
            return;
        }
        if (event->key() == Qt::Key_Space && row->editor() == VgEditor::Check) {
            toggleCheck(row);
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !row->isCategory()
            && row->editor() != VgEditor::Check) {
            openEditor(row);
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

// A click on a value cell works at once: buttons click, checks toggle,
// other rows open their editor; the caption column only focuses the row.
void VerticalGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    VerticalGridRow* row = rowOf(index);
    if (row && index.column() == 0 && event->button() == Qt::LeftButton && !row->captionImage().isNull()
        && captionImageRect(index).contains(event->position().toPoint())) {
        // The view finishes its own handling of the release before captionImageClicked is sent.
        QTreeWidget::mouseReleaseEvent(event);
        emit captionImageClicked(row);
        return;
    }
    if (!row || row->isCategory() || index.column() != 1 || event->button() != Qt::LeftButton) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    const QRect cell = visualRect(index);
    // Buttons are tested first, so a button inside a check row's cell clicks without toggling the
    // check.
    const int button = m_delegate->buttonAt(row, cell, event->position().toPoint());
    if (button >= 0)
        clickButton(row, button);
    else if (row->editor() == VgEditor::Check) {
        // Only the box itself toggles; a click elsewhere in the cell changes nothing.
        if (VerticalGridDelegate::checkRect(cell).contains(event->position().toPoint()))
            toggleCheck(row);
    } else if (editingRow() != row)
        openEditor(row);
    event->accept();
}

void VerticalGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The value column carries the focus, so typing on a focused row edits it.
    if (current.isValid() && current.column() == 0) {
        // Enters this method again with column 1, and that nested call does the reporting.
        // Returning here avoids handling the same change twice.
        setCurrentIndex(current.siblingAtColumn(1));
        return;
    }
    QTreeWidget::currentChanged(current, previous);
    VerticalGridRow* row = rowOf(current);
    // Compared with the remembered row, so a move between columns of one row is not reported.
    if (row != m_focusedRow && !m_movingRow) {
        m_focusedRow = row;
        emit focusedRowChanged(row);
    }
}

void VerticalGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Null when the closing editor is not the tracked one, in which case neither the refusal rule
    // nor editFinished applies.
    VerticalGridRow* row = editor == m_openEditor ? m_openRow : nullptr;
    // An editor holding a refused value stays open; Esc abandons the value.
    if (row && row == m_refusedRow && !m_closingAnyway && hint != QAbstractItemDelegate::RevertModelCache)
        return;
    if (row == m_refusedRow)
        m_refusedRow = nullptr;
    // Cleared before the base class closes the widget, so editingRow() already answers null there
    // and in handlers of editFinished.
    m_openEditor = nullptr;
    m_openRow = nullptr;
    // What a colour or number row did not take gives way to the value it kept.
    if (row && (row->editor() == VgEditor::Color || row->editor() == VgEditor::Spin || row->editor() == VgEditor::Float))
        row->setProblem(QString());
    QTreeWidget::closeEditor(editor, hint);
    if (row)
        emit editFinished(row);
}

// A row button shows its own hint; elsewhere the row's hint shows.
bool VerticalGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        VerticalGridRow* row = rowOf(index);
        // Buttons are looked up only in the value column; -1 stands for none.
        const int button = row && index.column() == 1 ? m_delegate->buttonAt(row, visualRect(index), help->pos()) : -1;
        // A button without a hint falls through to the base class, which shows the row's hint from
        // the ToolTipRole.
        if (button >= 0 && !row->buttons().at(button).hint.isEmpty()) {
            QToolTip::showText(help->globalPos(), row->buttons().at(button).hint, viewport());
            return true;
        }
    }
    return QTreeWidget::viewportEvent(event);
}
