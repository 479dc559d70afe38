#include "platform/GridDelegate.h"

#include "platform/CellPainter.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/GridRow.h"
#include "platform/GridView.h"
#include "platform/ProblemMark.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>

namespace {

// True while an editor is being filled from its cell, so that the fill is
// not taken for the user's typing.
bool isLoading(const QWidget* editor)
{
    return editor->property("gridLoading").toBool();
}

QString editorText(const QWidget* editor)
{
    if (auto* combo = qobject_cast<const QComboBox*>(editor))
        return combo->currentText();
    if (auto* spin = qobject_cast<const QSpinBox*>(editor))
        return spin->cleanText().isEmpty() ? QString() : QString::number(spin->value());
    if (auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    return QString();
}

} // namespace

GridDelegate::GridDelegate(Grid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QRect GridDelegate::checkRect(const QRect& cell)
{
    return CellPainter::checkRect(cell, Qt::AlignHCenter);
}

int GridDelegate::buttonAt(const GridColumn& column, const QRect& cell, const QPoint& pos)
{
    return column.kind == GridColumnKind::Button ? CellPainter::buttonAt(cell, column.buttons.size(), pos) : -1;
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Laying out a text of megabytes (a paste gone wrong) to elide it took
    // seconds per repaint; no cell is wide enough to show more than this.
    constexpr int ShownCharacters = 2000;
    if (option->text.size() > ShownCharacters)
        option->text.truncate(option->text.at(ShownCharacters - 1).isHighSurrogate() ? ShownCharacters - 1
                                                                                      : ShownCharacters);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    GridRow* row = m_grid->model()->rowOf(index);
    const GridColumn& column = m_grid->model()->column(index.column());
    if (!row) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (column.kind == GridColumnKind::Check) {
        QStyledItemDelegate::paint(painter, option, index);   // background and selection
        paintCheck(painter, option, row, column);
        return;
    }
    if (column.kind == GridColumnKind::Button && !column.buttons.isEmpty()) {
        QStyleOptionViewItem textOption(option);
        textOption.rect = CellPainter::withoutButtons(option.rect, column.buttons.size());
        QStyledItemDelegate::paint(painter, textOption, index);
        paintButtons(painter, option, column);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

// The column's checked and unchecked texts show as a check; the empty text
// shows greyed: unchecked on a member row (not applicable; ticked when the
// column says so), partly checked on a group row unless the column shows it
// inactive.
QStyle::State GridDelegate::checkState(const GridRow* row, const GridColumn& column)
{
    const QString value = row->cell(column.id);
    if (value.isEmpty()) {
        if (row->isGroup())
            return column.emptyShowsPartial ? QStyle::State_NoChange : QStyle::State_Off;
        return column.emptyShowsChecked ? QStyle::State_On : QStyle::State_Off;
    }
    return value == column.checkedText ? QStyle::State_On : QStyle::State_Off;
}

void GridDelegate::paintCheck(QPainter* painter, const QStyleOptionViewItem& option, const GridRow* row,
                              const GridColumn& column) const
{
    const bool enabled = !row->cell(column.id).isEmpty() && column.editable && m_grid->isEnabled();
    CellPainter::paintCheck(painter, checkRect(option.rect), checkState(row, column), enabled, m_grid->view());
}

void GridDelegate::paintButtons(QPainter* painter, const QStyleOptionViewItem& option, const GridColumn& column) const
{
    QStringList captions;
    for (const GridColumnButton& button : column.buttons)
        captions << button.caption;
    CellPainter::paintButtons(painter, option.rect, captions, m_grid->isEnabled(), m_grid->view());
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    GridRow* row = m_grid->model()->rowOf(index);
    const GridColumn& column = m_grid->model()->column(index.column());
    if (!row || column.kind == GridColumnKind::Check || !m_grid->mayEdit(row, column.id))
        return nullptr;
    QWidget* editor = nullptr;
    switch (column.kind) {
    case GridColumnKind::PickList:
    case GridColumnKind::EditablePickList:
    case GridColumnKind::ImageList:
        editor = createListEditor(row, column, parent);
        break;
    case GridColumnKind::Spin:
        editor = createSpinEditor(row, column, parent);
        break;
    default:
        editor = createLineEditor(row, column, parent);
        break;
    }
    // The editor lives in the viewport of whichever view (main or overlay) opened it.
    if (auto* view = qobject_cast<GridView*>(parent->parentWidget()))
        view->setOpenEditor(editor, row, index.column());
    return editor;
}

QWidget* GridDelegate::createLineEditor(GridRow* row, const GridColumn& column, QWidget* parent) const
{
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    line->setReadOnly(column.kind == GridColumnKind::Button && !column.textEditable);
    const QString id = column.id;
    connect(line, &QLineEdit::textEdited, this, [this, line, row, id](const QString& text) {
        // A refusal that says why leaves the typed text to be corrected.
        if (!m_grid->applyUserValue(row, id, text, &Grid::cellEditing) && row->problem(id).isEmpty())
            line->setText(row->cell(id));
    });
    return line;
}

QWidget* GridDelegate::createListEditor(GridRow* row, const GridColumn& column, QWidget* parent) const
{
    auto* combo = new QComboBox(parent);
    const bool typed = column.kind == GridColumnKind::EditablePickList;
    combo->setEditable(typed);
    combo->setMaxVisibleItems(column.dropDownRows);
    for (int i = 0; i < column.items.size(); ++i)
        combo->addItem(i < column.itemImages.size() ? column.itemImages.at(i) : QIcon(), column.items.at(i));
    const QString id = column.id;
    // A choice from the list is a close-up; the handlers may refuse it.
    connect(combo, &QComboBox::textActivated, this, [this, combo, row, id](const QString& text) {
        if (isLoading(combo))
            return;
        if (!m_grid->applyUserValue(row, id, text, &Grid::closeUp)) {
            combo->setProperty("gridLoading", true);
            combo->setCurrentIndex(combo->findText(row->cell(id)));
            if (combo->isEditable())
                combo->setEditText(row->cell(id));
            combo->setProperty("gridLoading", false);
        }
    });
    if (typed)
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo, row, id](const QString& text) {
            if (!m_grid->applyUserValue(row, id, text, &Grid::cellEditing) && row->problem(id).isEmpty())
                combo->setEditText(row->cell(id));
        });
    return combo;
}

QWidget* GridDelegate::createSpinEditor(GridRow* row, const GridColumn& column, QWidget* parent) const
{
    auto* spin = new QSpinBox(parent);
    spin->setFrame(false);
    spin->setRange(column.minimum, column.maximum);
    spin->setKeyboardTracking(true);
    const QString id = column.id;
    ProblemMark::OnRefusedKey(spin, [row, id](const QString& problem) { row->setProblem(id, problem); });
    connect(spin, &QSpinBox::valueChanged, this, [this, spin, row, id](int value) {
        if (isLoading(spin))
            return;
        if (!m_grid->applyUserValue(row, id, QString::number(value), &Grid::cellEditing)) {
            spin->setProperty("gridLoading", true);
            spin->setValue(row->cell(id).toInt());
            spin->setProperty("gridLoading", false);
        }
    });
    return spin;
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (((combo && !combo->isEditable()) || qobject_cast<QSpinBox*>(editor)) && clearFromEditor(editor))
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// The editor is emptied first, so that the cell's change finds it showing
// the empty value already; a refused change puts the cell's value back.
bool GridDelegate::clearFromEditor(QWidget* editor)
{
    auto* view = editor->parentWidget() ? qobject_cast<GridView*>(editor->parentWidget()->parentWidget()) : nullptr;
    GridRow* row = view && view->openEditor() == editor ? view->openEditorRow() : nullptr;
    if (!row)
        return false;
    const GridColumn& column = m_grid->model()->column(view->openEditorColumn());
    if (!column.clearsOnDelete)
        return false;
    editor->setProperty("gridLoading", true);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(-1);
    else if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->clear();
    editor->setProperty("gridLoading", false);
    if (!m_grid->clearCell(row, column.id)) {
        editor->setProperty("gridLoaded", false);
        setEditorData(editor, m_grid->model()->indexOf(row, view->openEditorColumn()));
    }
    return true;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    GridRow* row = m_grid->model()->rowOf(index);
    if (!row)
        return;
    const QString id = m_grid->model()->columnId(index.column());
    const QString value = row->cell(id);
    // A cell written through from this editor comes back here; leave the
    // editor (and its cursor) alone when it already shows the value, or
    // holds the text the cell's problem is about.
    if (editor->property("gridLoaded").toBool() && (editorText(editor) == value || !row->problem(id).isEmpty()))
        return;
    editor->setProperty("gridLoaded", true);
    editor->setProperty("gridLoading", true);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentIndex(combo->findText(value));
        if (combo->isEditable())
            combo->setEditText(value);
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->setValue(value.toInt());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value);
        line->selectAll();
    }
    editor->setProperty("gridLoading", false);
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // One height for every row and cell, so the overlay of the fixed band
    // lines up with the main view whatever the cells hold.
    const int height = qMax(option.fontMetrics.height() + 6, 20);
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height);
}

void GridDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // Nothing to do: every change was stored when it was made.
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const GridColumn& column = m_grid->model()->column(index.column());
    const int buttons = column.kind == GridColumnKind::Button ? int(column.buttons.size()) : 0;
    editor->setGeometry(CellPainter::withoutButtons(option.rect, buttons));
}
