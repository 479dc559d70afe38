#pragma once

#include "platform/GridColumn.h"
#include "platform/GridRow.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class GridBandBar;
class GridDelegate;
class GridFrozenBand;
class GridModel;
class GridView;
class QHeaderView;
class QTreeView;

// A user's change of one cell, offered to handlers before it is stored.
// A handler refuses it by setting `accepted` to false: the cell (and an open
// editor) keep the old value. A handler that refuses with a `problem` says
// why: the cell shows the problem (GridRow::problem) and an open editor keeps
// the typed text, so the user can type on. A handler may also adjust
// `newValue`. Handlers must run at once (direct connections, the default on
// the UI thread).
struct GridCellChange
{
    GridRow* row = nullptr;
    QString columnId;
    QString oldValue;
    QString newValue;
    bool accepted = true;
    QString problem;
};

// The one grid of the program: bands of columns above a tree of group and
// member rows, on Qt's model/view.
//
// - Columns are addressed by a stable id. Moving or hiding a column, or a
//   restored layout, never changes how code reaches a cell: row->cell(id).
// - Every cell holds text. Check cells hold "True" or "False"; the empty text
//   means "not applicable" on member rows (greyed, cannot be toggled) and the
//   partial state on group rows (see updateGroupColumn).
// - Edits are written through: cellEditing is offered on every keystroke,
//   closeUp when a list choice is made, checkToggling before a check flips;
//   any handler may veto. cellChanged follows every stored user change.
// - Rows of one group may be reordered by dragging (moveRows does the work;
//   rowsMoved follows). The layout (order, widths, visibility) is saved to
//   and restored from the settings store, one section per grid.
class Grid : public QWidget
{
    Q_OBJECT

public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // The main view. Its left edge is covered by an overlay that keeps the
    // fixed band in view (frozenWidth() pixels wide); set tree decoration
    // through setRootDecorated so both views agree.
    QTreeView* view() const;
    GridModel* model() const { return m_model; }
    int frozenWidth() const;
    void setRootDecorated(bool decorated);

    // --- bands and columns (build once, before rows) ---
    void addBand(const GridBand& band);
    QList<GridBand> bands() const { return m_bands; }
    void setBandsVisible(bool visible);
    // Adds a column at the end of the design order. A column of a fixed band
    // is neither movable nor hideable. Throws std::invalid_argument for an
    // empty or repeated id or an unknown band.
    void addColumn(const GridColumn& column);
    bool hasColumn(const QString& columnId) const;
    const GridColumn& column(const QString& columnId) const;
    QStringList columnIds() const;          // design order
    QStringList visibleColumnIds() const;   // shown order, hidden columns left out
    int visualIndex(const QString& columnId) const;   // -1 when hidden or unknown
    void moveColumn(const QString& columnId, int visualIndex);
    bool isColumnVisible(const QString& columnId) const;
    void setColumnVisible(const QString& columnId, bool visible);
    int columnWidth(const QString& columnId) const;
    void setColumnWidth(const QString& columnId, int width);
    // Column settings that features switch at run time.
    void setColumnEditable(const QString& columnId, bool editable);
    void setColumnImmediateEditor(const QString& columnId, bool immediate);
    void setColumnItems(const QString& columnId, const QStringList& items, const QList<QIcon>& images = {});
    void setColumnRange(const QString& columnId, int minimum, int maximum);

    // --- rows ---
    GridRow* addGroupRow(GridRow* parent = nullptr);
    GridRow* addRow(GridRow* parent = nullptr);
    // Runs `fill`, which adds rows and writes their cells, as one change the
    // views lay out once: large fills cost no signal per row and cell. The
    // focus and selection are cleared.
    void fillRows(const std::function<void()>& fill);
    void removeRow(GridRow* row);
    void clearRows();
    QList<GridRow*> topLevelRows() const;
    QList<GridRow*> allRows() const;        // depth first, in grid order
    // The first row below parent (anywhere when null) whose cell in columnId
    // equals text (case-sensitive), or null.
    GridRow* findRow(const QString& columnId, const QString& text, GridRow* parent = nullptr) const;
    void expandAll();

    // --- focus and selection ---
    GridRow* focusedRow() const;
    QString focusedColumn() const;
    void setFocusedCell(GridRow* row, const QString& columnId = QString());
    void setFocusedColumn(const QString& columnId);   // on the focused row; nothing without one
    bool isMultiSelect() const;
    void setMultiSelect(bool multiSelect);
    QList<GridRow*> selectedRows() const;   // in grid order
    void selectRow(GridRow* row, bool selected = true);
    void clearSelection();

    // --- editing ---
    // A guard that may refuse editing a cell (editor, check toggle) at all.
    using EditGuard = std::function<bool(GridRow*, const QString& columnId)>;
    void setEditGuard(EditGuard guard) { m_editGuard = std::move(guard); }
    bool mayEdit(GridRow* row, const QString& columnId) const;
    bool openEditor(GridRow* row, const QString& columnId);
    void closeOpenEditor();
    bool isEditing() const;
    QWidget* openEditorWidget() const;
    // What a click on a check cell does: offers checkToggling, stores, emits
    // cellChanged. False when refused (greyed, not editable, group row, veto).
    bool toggleCheck(GridRow* row, const QString& columnId);
    // What Del does on a cell whose column clears on Del: offers cellEditing
    // with the empty text, stores, emits cellChanged. False where the column
    // does not clear, the cell may not be edited or the change is refused.
    bool clearCell(GridRow* row, const QString& columnId);

    // --- group rows ---
    // Each group row's cell in columnId becomes "True" when every member holds
    // "True" (and there is one), "False" when none does, and partialText otherwise.
    void updateGroupColumn(const QString& columnId, const QString& partialText = QString());

    // --- row order ---
    // Moves rows (in their grid order) before `before`, or to the end of
    // `group` when before is null; only member rows of that group move (group
    // rows never do). Emits rowsMoved.
    void moveRows(const QList<GridRow*>& rows, GridRow* before, GridRow* group);
    // Orders the members of group (null = top level) by `less`; rows that
    // compare equal keep their order. Emits rowsMoved when any row moved.
    void sortRows(GridRow* group, const std::function<bool(const GridRow*, const GridRow*)>& less);
    bool isRowDragEnabled() const { return m_rowDrag; }
    void setRowDragEnabled(bool enabled);
    // What a drop of the selected rows at a point of the view's viewport does.
    bool acceptsDropAt(const QPoint& viewportPos) const;
    bool dropSelectedRowsAt(const QPoint& viewportPos);

    // --- column tools ---
    void bestFitColumn(const QString& columnId);
    void bestFitAllColumns();
    void autoWidth();   // spreads the visible columns over the view's width

    // --- header menu ---
    // Shown on a right click of a column header, after that column got the focus.
    void setHeaderMenu(QMenu* menu) { m_headerMenu = menu; }

    // --- layout in the settings store (section such as "Tables") ---
    void saveLayout(const QString& section) const;
    // Columns the stored layout does not know keep their place next to their
    // design neighbours; stored columns that no longer exist are ignored.
    void loadLayout(const QString& section);
    // Loads the layout from the section now and saves it there when the grid
    // is destroyed (call once the columns are built).
    void setStoredLayout(const QString& section);

signals:
    void cellEditing(GridCellChange* change);   // every keystroke of text, spin and editable lists
    void closeUp(GridCellChange* change);       // a list choice was made
    void checkToggling(GridCellChange* change); // a check cell is about to flip
    void cellChanged(GridRow* row, const QString& columnId);
    void editFinished(GridRow* row, const QString& columnId);
    void buttonClicked(GridRow* row, const QString& columnId, int buttonIndex);
    // Every mouse click on a cell, after what the click did itself (a toggle,
    // a button, an editor). Grids that handle check clicks themselves set
    // toggleOnClick off for those columns and act here; Space on such a check
    // cell arrives here too, as a left click.
    void cellClicked(GridRow* row, const QString& columnId, Qt::MouseButton button);
    void cellDoubleClicked(GridRow* row, const QString& columnId);
    void focusedRowChanged(GridRow* current, GridRow* previous);
    void focusedColumnChanged(const QString& columnId);
    void headerMenuRequested(const QString& columnId, const QPoint& globalPos);
    void headerClicked(const QString& columnId);
    void rowsMoved(const QList<GridRow*>& rows);
    void rowDragStarted();    // the user began dragging rows
    void rowDragFinished();   // the drag ended, dropped or not

private:
    friend class GridView;
    friend class GridDelegate;
    int logicalOf(const QString& columnId) const;
    GridView* editingView() const;
    bool offerChange(GridCellChange& change, void (Grid::*signal)(GridCellChange*));
    bool applyUserValue(GridRow* row, const QString& columnId, const QString& value,
                        void (Grid::*signal)(GridCellChange*));
    void keepFixedColumnsInFront(int logical, int oldVisual, int newVisual);
    void showHeaderMenu(QHeaderView* header, const QPoint& headerPos);
    GridRow* dropTarget(const QPoint& viewportPos, GridRow*& group, bool& accept) const;
    QStringList orderedWithNewColumns(const QStringList& stored) const;

    GridModel* m_model;
    GridView* m_view;
    GridDelegate* m_delegate;
    GridBandBar* m_bandBar;
    GridFrozenBand* m_frozen;
    QList<GridBand> m_bands;
    EditGuard m_editGuard;
    QPointer<QMenu> m_headerMenu;
    bool m_rowDrag = false;
    bool m_fixingOrder = false;
    QString m_layoutSection;
};
