#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

#include <functional>

class VerticalGrid;
class VerticalGridDelegate;

// How a row of a vertical grid shows and edits its value.
enum class VgEditor
{
    Category,          // a collapsible caption row that holds other rows
    Text,              // free text; the value is a QString
    Check,             // check box; the value is a bool ("True"/"False" as text)
    PickList,          // choice from a fixed list only; the value is the chosen text
    EditablePickList,  // list whose text may also be typed
    Spin,              // whole number with optional minimum and maximum
    Float,             // real number with optional minimum and maximum
    Color,             // a colour (QColor), shown and typed as "#RRGGBB" with a swatch
    Font               // a font family name, typed or picked from the installed families
};

// How a check row shows the null value: an inactive (greyed) box, an
// active unchecked one the user can tick, or a greyed (partly checked) box
// that stays active: a tick makes it checked.
enum class VgNullCheck
{
    Inactive,
    Unchecked,
    Greyed
};

// A button at the right edge of a row's value cell (ellipsis or glyph).
struct VgButton
{
    QString caption = QStringLiteral("...");
    QString hint;
};

// One row of a VerticalGrid: a category or an editor row, addressed by a
// stable name that is unique in its grid (compared without regard to case).
//
// The value is a QVariant; an invalid QVariant is the null value ("no
// value"), which is distinct from an empty text. Setting a value from code
// never emits VerticalGrid::valueChanged (only the user's edits do); an open
// editor of the row shows the new value at once.
class VerticalGridRow : public QTreeWidgetItem
{
public:
    static constexpr int ItemType = QTreeWidgetItem::UserType + 71;

    QString name() const { return m_name; }
    VgEditor editor() const { return m_editor; }
    bool isCategory() const { return m_editor == VgEditor::Category; }
    VerticalGrid* grid() const;

    QString caption() const { return text(0); }
    void setCaption(const QString& caption) { setText(0, caption); }
    // The hint shown: the problem while the row has one, else its own hint.
    QString hint() const { return m_problem.isEmpty() ? m_hint : m_problem; }
    void setHint(const QString& hint);

    // A value the row could not take: a warning sign before the caption and
    // the problem as the hint, until an empty problem takes both away.
    QString problem() const { return m_problem; }
    void setProblem(const QString& problem);

    // Changes the editor at run time (an open editor of the row is closed
    // first). The value is kept as it is.
    void setEditor(VgEditor editor);

    QVariant value() const { return m_value; }
    void setValue(const QVariant& value);
    bool isNull() const { return !m_value.isValid(); }
    void clearValue() { setValue(QVariant()); }
    // The value as text: "True"/"False" for checks, "#RRGGBB" for colours,
    // the empty text for null.
    QString valueText() const;
    // What the cell shows for a null value (for example "inherit").
    QString nullText() const { return m_nullText; }
    void setNullText(const QString& text);

    // Check rows: how the null value shows.
    VgNullCheck nullCheck() const { return m_nullCheck; }
    void setNullCheck(VgNullCheck style);

    // Three-state check rows: the null value is the third, partial state,
    // shown as a greyed box; the user's ticks go unchecked, checked, partial
    // and back to unchecked.
    bool isThreeState() const { return m_threeState; }
    void setThreeState(bool threeState);
    // A check row's state: PartiallyChecked for a null value that shows
    // greyed (three-state rows, VgNullCheck::Greyed), else checked or not.
    Qt::CheckState checkState() const;
    // Sets a check row's value from a state (PartiallyChecked is null).
    void setCheckState(Qt::CheckState state);

    // A picture before the caption that reacts to clicks
    // (VerticalGrid::captionImageClicked), for example a tick; null for none.
    QIcon captionImage() const { return icon(0); }
    // While the row shows a problem, a new image waits until the problem goes.
    void setCaptionImage(const QIcon& image);

    // A free number the owner may use to mark rows (for example "whole number").
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Items of pick lists and font lists.
    QStringList items() const { return m_items; }
    void setItems(const QStringList& items) { m_items = items; }

    // Limits of Spin and Float rows; an invalid QVariant means no limit.
    QVariant minimum() const { return m_minimum; }
    QVariant maximum() const { return m_maximum; }
    void setMinimum(const QVariant& minimum) { m_minimum = minimum; }
    void setMaximum(const QVariant& maximum) { m_maximum = maximum; }

    // Buttons in the value cell; a click emits VerticalGrid::buttonClicked
    // with the button's index. Buttons work on read-only rows too.
    void addButton(const VgButton& button);
    QList<VgButton> buttons() const { return m_buttons; }
    void clearButtons();

    // Delete (with no editor open, or in a fixed list's editor) clears the value to null.
    bool clearsOnDelete() const { return m_clearsOnDelete; }
    void setClearsOnDelete(bool clears) { m_clearsOnDelete = clears; }

    // Read-only: the user cannot change the value; buttons still click.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // Greyed: the read-only style (button-face background, shadow text).
    bool isGreyed() const { return m_greyed; }
    void setGreyed(bool greyed);
    // Enabled as one switch: disabled = read-only, greyed and no buttons.
    bool isRowEnabled() const { return m_rowEnabled; }
    void setRowEnabled(bool enabled);

    bool isRowVisible() const { return !isHidden(); }
    void setRowVisible(bool visible) { setHidden(!visible); }

    // Child rows of a category, in display order.
    QList<VerticalGridRow*> childRows() const;
    VerticalGridRow* parentRow() const;

    // True when the user may change the value now (editable, enabled, not a category).
    bool acceptsUserEdit() const;
    // True when the row paints in the read-only style (greyed, disabled or the grid greyed).
    bool showsGreyed() const;

    QVariant data(int column, int role) const override;

private:
    friend class VerticalGrid;
    VerticalGridRow(const QString& name, const QString& caption, VgEditor editor);
    void refresh();
    void storeValue(const QVariant& value);   // without touching an open editor

    QString m_name;
    VgEditor m_editor;
    QVariant m_value;
    QString m_hint;
    QString m_problem;
    QIcon m_ownImage;   // the caption image to show again when a problem goes
    QString m_nullText;
    int m_tag = 0;
    QStringList m_items;
    QVariant m_minimum;
    QVariant m_maximum;
    QList<VgButton> m_buttons;
    bool m_clearsOnDelete = false;
    bool m_readOnly = false;
    bool m_greyed = false;
    bool m_rowEnabled = true;
    VgNullCheck m_nullCheck = VgNullCheck::Inactive;
    bool m_threeState = false;
};

// A vertical property grid: a caption column and a value column, category
// rows that collapse, and typed editor rows.
//
// Both columns keep a usable width: the caption column fits the captions
// (or takes the width the owner sets) as far as the value column keeps its
// minimum, and the grid asks its layout for room for both minimums, so a
// narrow dock or a restored window layout cannot squeeze either away.
//
// Edits are written through at once: valueChanged is emitted on every
// keystroke of text editors and on every change of checks, lists and spins,
// so the owner stores values as the user types. editFinished follows when
// an in-place editor closes. Rows are looked up by name (ignoring case).
class VerticalGrid : public QTreeWidget
{
    Q_OBJECT

public:
    explicit VerticalGrid(QWidget* parent = nullptr);
    ~VerticalGrid() override;

    // Adds a row at the end of the category (or at the top level when
    // category is null). Throws std::invalid_argument when the name is
    // empty or already taken.
    VerticalGridRow* addCategory(const QString& name, const QString& caption, VerticalGridRow* category = nullptr);
    VerticalGridRow* addRow(VerticalGridRow* category, const QString& name, const QString& caption, VgEditor editor);

    VerticalGridRow* row(const QString& name) const;   // null when there is none
    // Every row, depth first in display order (categories before their rows).
    QList<VerticalGridRow*> rows() const;
    QList<VerticalGridRow*> editorRows() const;
    void clearRows();
    // Removes one row (with its child rows); an open editor of it closes first.
    void removeRow(VerticalGridRow* row);
    // Moves a row (with its child rows) into another category, or to the top
    // level when category is null, at position among its rows (the end when
    // out of range). Value, visibility, expansion and focus stay; an open
    // editor of the moved rows closes first. False when the row or category
    // is not one of this grid's, or the category lies inside the row.
    bool moveRow(VerticalGridRow* row, VerticalGridRow* category, int position = -1);

    // The narrowest the caption and the value column get.
    int minimumCaptionWidth() const;
    int minimumValueWidth() const;
    QSize minimumSizeHint() const override;
    // Wide enough for the widest caption beside the value column's minimum.
    QSize sizeHint() const override;

    // Suspends painting while many rows change; calls nest.
    void beginUpdate();
    void endUpdate();

    VerticalGridRow* focusedRow() const;
    void setFocusedRow(VerticalGridRow* row);   // also scrolls it into view

    // Greys a category with all its rows (read-only and greyed) and
    // collapses it; the reverse makes them editable and expands it.
    void setCategoryGreyed(VerticalGridRow* category, bool greyed);

    // Greys the whole grid with the read-only style (for a disabled grid).
    bool isGreyedStyle() const { return m_greyedStyle; }
    void setGreyedStyle(bool greyed);

    // A guard the owner may set to refuse an edit of a row (checks included);
    // returning false keeps the row unchanged.
    using EditingGuard = std::function<bool(VerticalGridRow*)>;
    void setEditingGuard(EditingGuard guard) { m_editingGuard = std::move(guard); }

    // The open in-place editor's row, or null.
    VerticalGridRow* editingRow() const;
    // The open in-place editor's widget, or null.
    QWidget* openEditorWidget() const { return editingRow() ? m_openEditor.data() : nullptr; }
    // What the open editor holds now (null without an editor).
    QVariant editingValue() const;
    // Opens the in-place editor of the row (not for checks and categories).
    bool openEditor(VerticalGridRow* row);
    // Commits and closes the open in-place editor.
    void closeOpenEditor();

    // What a user edit does; used by the editors and the keyboard. Returns
    // false when the row refuses the edit (read-only, disabled, guard).
    bool editValue(VerticalGridRow* row, const QVariant& value);
    bool toggleCheck(VerticalGridRow* row);
    void clickButton(VerticalGridRow* row, int buttonIndex);

    // A check of a user's new value before it is stored (rows whose values
    // come whole: lists, checks): an empty text lets it pass, any other text
    // refuses it and shows in an error box. A refused value is not stored, and
    // the row's editor stays open until a value passes or Esc abandons it.
    using ValueCheck = std::function<QString(VerticalGridRow* row, const QVariant& value)>;
    void setValueCheck(ValueCheck check) { m_valueCheck = std::move(check); }
    // The row whose editor holds a refused value, or null.
    VerticalGridRow* refusedRow() const { return editingRow() == m_refusedRow ? m_refusedRow : nullptr; }

signals:
    void valueChanged(VerticalGridRow* row);
    void editFinished(VerticalGridRow* row);
    void buttonClicked(VerticalGridRow* row, int buttonIndex);
    void captionImageClicked(VerticalGridRow* row);
    void focusedRowChanged(VerticalGridRow* row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class VerticalGridRow;
    friend class VerticalGridDelegate;
    VerticalGridRow* rowOf(const QModelIndex& index) const;
    QRect captionImageRect(const QModelIndex& index) const;
    void registerRow(VerticalGridRow* row, VerticalGridRow* category);
    void closeEditorOf(VerticalGridRow* row);
    void reloadEditorOf(VerticalGridRow* row);
    bool mayEdit(VerticalGridRow* row) const;
    bool passesValueCheck(VerticalGridRow* row, const QVariant& value);
    void closeEditorAnyway(QWidget* editor);
    int widestCaption() const;
    int widthFor(int captionWidth) const;
    void fitColumns();

    VerticalGridDelegate* m_delegate;
    QPointer<QWidget> m_openEditor;
    VerticalGridRow* m_openRow = nullptr;
    VerticalGridRow* m_focusedRow = nullptr;   // last row reported by focusedRowChanged
    EditingGuard m_editingGuard;
    int m_updateDepth = 0;
    bool m_greyedStyle = false;
    bool m_movingRow = false;   // focus changes while a row moves are not the user's
    ValueCheck m_valueCheck;
    VerticalGridRow* m_refusedRow = nullptr;
    bool m_checkingValue = false;
    bool m_closingAnyway = false;
    int m_captionWidth = -1;   // the owner's width for the caption column; -1 fits the captions
    bool m_fitting = false;
    bool m_fitPending = false;
};
