/*
 * Draws the value cells of a VerticalGrid and supplies the widgets that edit them in place.
 * setEditorData loads a row's value into the widget; on a change, the widget's signal reaches
 * writeThrough, which emits commitData, and the view answers by calling setModelData, which passes
 * editorValue's result to VerticalGrid::editValue. createEditor records the open widget and its
 * row in the grid, where writeThrough and eventFilter find them through editingRow. The widget
 * property vgLoading tells a load by code from an edit by the user.
 */
#include "platform/VerticalGridDelegate.h"

#include "platform/CellPainter.h"
#include "platform/ProblemMark.h"
#include "platform/VerticalGrid.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>

#include <limits>

namespace {

// In pixels. paint starts the swatch 2 pixels into the cell and valueArea reserves 14 + 4 = 18,
// which leaves a gap of 2 on either side.
constexpr int SwatchWidth = 14;

// The type is tested before the static_cast because a tree can hold items of other types; those,
// and an index without an item, give null.
VerticalGridRow* rowAt(const QModelIndex& index, const VerticalGrid* grid)
{
    QTreeWidgetItem* item = grid->itemFromIndex(index);
    return item && item->type() == VerticalGridRow::ItemType ? static_cast<VerticalGridRow*>(item) : nullptr;
}

QComboBox* createCombo(const VerticalGridRow* row, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    const bool typed = row->editor() != VgEditor::PickList;
    combo->setEditable(typed);
    // With the default policy, Enter would add the typed text to the list.
    if (typed)
        combo->setInsertPolicy(QComboBox::NoInsert);
    QStringList items = row->items();
    // A font row with items of its own offers just those; the installed families fill in when it
    // has none.
    if (items.isEmpty() && row->editor() == VgEditor::Font)
        items = QFontDatabase::families();
    combo->addItems(items);
    return combo;
}

// A limit the row leaves unset falls back to the caller's bound: a Spin row with minimum 0 and no
// maximum runs from 0 to the largest int.
template <class Spin, class Number>
Spin* createSpin(const VerticalGridRow* row, QWidget* parent, Number lowest, Number highest)
{
    auto* spin = new Spin(parent);
    const QVariant minimum = row->minimum();
    const QVariant maximum = row->maximum();
    spin->setRange(minimum.isValid() ? minimum.value<Number>() : lowest,
                   maximum.isValid() ? maximum.value<Number>() : highest);
    // Makes valueChanged fire while digits are typed, not just on Enter or loss of focus; the
    // grid's write-through on every keystroke depends on it.
    spin->setKeyboardTracking(true);
    return spin;
}

} // namespace

VerticalGridDelegate::VerticalGridDelegate(VerticalGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

int VerticalGridDelegate::buttonAt(const VerticalGridRow* row, const QRect& cell, const QPoint& pos) const
{
    return CellPainter::buttonAt(cell, row->buttons().size(), pos);
}

QRect VerticalGridDelegate::checkRect(const QRect& cell)
{
    return CellPainter::checkRect(cell, Qt::AlignLeft);
}

// Shared by paint and updateEditorGeometry, so an open editor sits exactly over the text and
// leaves swatch and buttons visible. The swatch's room is kept for a null colour too.
QRect VerticalGridDelegate::valueArea(const QRect& cell, const VerticalGridRow* row)
{
    QRect area = CellPainter::withoutButtons(cell, row->buttons().size());
    if (row->editor() == VgEditor::Color)
        area.setLeft(area.left() + SwatchWidth + 4);
    return area;
}

void VerticalGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    VerticalGridRow* row = rowAt(index, m_grid);
    if (!row || index.column() != 1 || row->isCategory()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem textOption(option);
    textOption.rect = valueArea(option.rect, row);
    // Fills the whole cell before anything else is drawn, so the grey also lies behind the swatch
    // and the buttons.
    if (row->showsGreyed())
        painter->fillRect(option.rect, m_grid->palette().button());
    if (row->editor() == VgEditor::Check)
        paintCheck(painter, option, row);
    else
        QStyledItemDelegate::paint(painter, textOption, index);
    if (row->editor() == VgEditor::Color && !row->isNull()) {
        // At the minimum row height of 20 the swatch is 20 - 6 = 14 high, a square.
        const QRect swatch(option.rect.left() + 2, option.rect.top() + 3, SwatchWidth, option.rect.height() - 6);
        painter->fillRect(swatch, row->value().value<QColor>());
        painter->setPen(option.palette.color(QPalette::Text));
        // drawRect with a thin pen covers one pixel more than the rectangle's width and height,
        // hence the -1.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    paintButtons(painter, option, row);
}

bool VerticalGridDelegate::checkActive(const VerticalGridRow* row)
{
    // A null value makes the box inactive only in the Inactive style on a row that is not
    // three-state.
    return row->acceptsUserEdit() && (!row->isNull() || row->nullCheck() != VgNullCheck::Inactive || row->isThreeState());
}

void VerticalGridDelegate::paintCheck(QPainter* painter, const QStyleOptionViewItem& option,
                                      const VerticalGridRow* row) const
{
    const bool enabled = checkActive(row) && m_grid->isEnabled();
    const Qt::CheckState state = row->checkState();
    const QStyle::State look = state == Qt::Checked            ? QStyle::State_On
                               : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                               : QStyle::State_Off;
    CellPainter::paintCheck(painter, checkRect(option.rect), look, enabled, m_grid);
}

void VerticalGridDelegate::paintButtons(QPainter* painter, const QStyleOptionViewItem& option,
                                        const VerticalGridRow* row) const
{
    QStringList captions;
    for (const VgButton& button : row->buttons())
        captions << button.caption;
    // Asks isRowEnabled, not acceptsUserEdit, because buttons of a read-only row still click.
    CellPainter::paintButtons(painter, option.rect, captions, row->isRowEnabled() && m_grid->isEnabled(), m_grid);
}

QSize VerticalGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(qMax(size.height(), 20));
    return size;
}

QWidget* VerticalGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    VerticalGridRow* row = rowAt(index, m_grid);
    // A null result tells the view to open no editor.
    if (!row || row->editor() == VgEditor::Check || !m_grid->mayEdit(row))
        return nullptr;
    QWidget* editor = createEditorFor(row, parent);
    editor->setToolTip(row->hint());
    m_grid->m_openEditor = editor;
    m_grid->m_openRow = row;
    return editor;
}

QWidget* VerticalGridDelegate::createEditorFor(VerticalGridRow* row, QWidget* parent) const
{
    switch (row->editor()) {
    case VgEditor::PickList:
    case VgEditor::EditablePickList:
    case VgEditor::Font: {
        QComboBox* combo = createCombo(row, parent);
        connect(combo, &QComboBox::currentTextChanged, this, [this, combo] { writeThrough(combo); });
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, [this, combo] { writeThrough(combo); });
        combo->installEventFilter(const_cast<VerticalGridDelegate*>(this));
        return combo;
    }
    case VgEditor::Spin: {
        auto* spin = createSpin<QSpinBox, int>(row, parent, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max());
        connect(spin, &QSpinBox::valueChanged, this, [this, spin] { writeThrough(spin); });
        markRefusedKeys(spin, row);
        return spin;
    }
    case VgEditor::Float: {
        auto* spin = createSpin<QDoubleSpinBox, double>(row, parent, -1e300, 1e300);
        // The box rounds to six decimals: 0.12345678 loads as 0.123457. Loading stores nothing,
        // but a later edit writes the rounded number.
        spin->setDecimals(6);
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, spin] { writeThrough(spin); });
        markRefusedKeys(spin, row);
        return spin;
    }
    // Text and Color rows. textEdited, unlike textChanged, stays silent when setText loads the
    // value.
    default: {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        connect(line, &QLineEdit::textEdited, this, [this, line] { writeThrough(line); });
        return line;
    }
    }
}

// A key a number box refuses marks the row, until a number is written.
void VerticalGridDelegate::markRefusedKeys(QAbstractSpinBox* spin, VerticalGridRow* row) const
{
    // The lambda holds a plain pointer to the row, so the box must close before the row is
    // deleted.
    ProblemMark::OnRefusedKey(spin, [row](const QString& problem) { row->setProblem(problem); });
}

void VerticalGridDelegate::writeThrough(QWidget* editor) const
{
    if (editor->property("vgLoading").toBool())
        return;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor); spin && m_grid->editingRow())
        m_grid->editingRow()->setProblem(QString());
    // A colour row keeps its colour until the typed text reads as one; the
    // row says so meanwhile.
    VerticalGridRow* row = m_grid->editingRow();
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && row && row->editor() == VgEditor::Color) {
        const QString text = line->text().trimmed();
        // Typing #123456 passes through #123, which already reads as #112233 and is stored; #1234
        // and #12345 mark the row and leave that colour, and the sixth digit stores the final one.
        const bool colour = text.isEmpty() || QColor::fromString(text).isValid();
        row->setProblem(colour ? QString()
                               : QStringLiteral("Not stored: '%1' is not a colour such as #RRGGBB.").arg(text));
    }
    emit const_cast<VerticalGridDelegate*>(this)->commitData(editor);
}

QVariant VerticalGridDelegate::editorValue(const QWidget* editor, const VerticalGridRow* row)
{
    if (auto* combo = qobject_cast<const QComboBox*>(editor)) {
        const QString text = combo->currentText();
        // An empty choice becomes null only on rows that clear on Delete; elsewhere it is stored
        // as an empty text, which is a different value.
        return text.isEmpty() && row->clearsOnDelete() ? QVariant() : QVariant(text);
    }
    if (auto* spin = qobject_cast<const QSpinBox*>(editor))
        return spin->value();
    if (auto* spin = qobject_cast<const QDoubleSpinBox*>(editor))
        return spin->value();
    if (auto* line = qobject_cast<const QLineEdit*>(editor)) {
        if (row->editor() != VgEditor::Color)
            return line->text();
        // A colour row takes typed text once it reads as a colour; empty is no colour.
        if (line->text().trimmed().isEmpty())
            return QVariant();
        const QColor color = QColor::fromString(line->text().trimmed());
        // Unreadable text yields the row's present value, so the commit that follows leaves the
        // colour as it was.
        return color.isValid() ? QVariant(color) : row->value();
    }
    return row->value();
}

void VerticalGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    VerticalGridRow* row = rowAt(index, m_grid);
    if (!row)
        return;
    // Setting a value below can fire change signals, and writeThrough drops them while this is
    // true. A null Spin row with minimum 5 shows 5, yet stays null until the user edits it. The
    // flag must be reset at the end, or later edits would be lost.
    editor->setProperty("vgLoading", true);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Text that is not in the list gives -1: a fixed list then shows no choice, while an
        // editable one still gets the text.
        const int found = combo->findText(row->valueText());
        combo->setCurrentIndex(found);
        if (combo->isEditable())
            combo->setEditText(row->valueText());
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->setValue(row->value().toInt());
    else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
        spin->setValue(row->value().toDouble());
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(row->valueText());
        line->selectAll();
    }
    editor->setProperty("vgLoading", false);
}

void VerticalGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    // Goes through editValue instead of the model, so that read-only rows and the editing guard
    // can refuse the edit.
    if (VerticalGridRow* row = rowAt(index, m_grid))
        m_grid->editValue(row, editorValue(editor, row));
}

void VerticalGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    VerticalGridRow* row = rowAt(index, m_grid);
    editor->setGeometry(row ? valueArea(option.rect, row) : option.rect);
}

// Delete in a fixed list clears the value, as it does on a row without an editor.
bool VerticalGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* combo = qobject_cast<QComboBox*>(object);
    // Editable lists are left out because Delete must erase characters there.
    if (combo && !combo->isEditable() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        VerticalGridRow* row = m_grid->editingRow();
        if (row && row->clearsOnDelete()) {
            // Dropping the choice empties the current text, whose signal runs writeThrough;
            // editorValue then returns null because the row clears on Delete.
            combo->setCurrentIndex(-1);
            return true;
        }
    }
    // The base class handles the other editor keys, such as Enter, Tab and Esc, and closing on
    // loss of focus.
    return QStyledItemDelegate::eventFilter(object, event);
}
