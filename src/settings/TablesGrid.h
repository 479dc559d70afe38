#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QIcon>
#include <QString>
#include <Qt>

#include <functional>
#include <memory>

class Grid;
class GridRow;
class QPoint;
class QWidget;
class TableGridClick;
struct GridCellChange;

// The Tables grid: one group row per kind of project object and one member
// row per object with its page options. The model is the only store; the
// grid shows it, writes typed text through at once, and switches options by
// clicks on check cells (TableGridClick). Cells are reached by the column ids
// of TblGridIdx (settings/TableGridColumns.h).
class TablesGrid : public virtual MainFormFeature
{
public:
    TablesGrid();
    ~TablesGrid() override;

    Grid* TableGrid = nullptr;

    // Shows a text an editor produced where the user asked for it.
    using ShowEditedText = std::function<void(const QString& text)>;

    // What other features of the window do for this grid. Each is optional:
    // unset, that step is left out.
    struct Handlers
    {
        // The sort text of an object (its sort order editor's summary).
        std::function<QString(const _KWDTablePtr&)> SortOrderText;
        // False when no field of the object is marked for Multi-Update.
        std::function<bool(const _KWDTablePtr&)> HasMultiUpdateField;
        // Redraws the tree's Generate marks (one object by name, all for "").
        std::function<void(const QString& tableName)> RefreshTreeCheckMarks;
        // Shows the current object's option panel.
        std::function<void()> ShowTableOptions;
        // Moves the tree's nodes of a group into the model's order.
        std::function<void(const QString& groupCaption)> UpdateTreeViewOrder;
        // An object was loaded on demand: rebuild its tree node and row.
        // Unset, only the row is refilled.
        std::function<void(const _KWDTablePtr&, GridRow*)> TableLoaded;
        // The caption, filter and sort editors of the current object. The
        // filter and sort editors hand their new text to the editor that
        // asked: the Tables grid's focused row or the Table page's row.
        std::function<void()> EditTableCaption;
        std::function<void(const ShowEditedText& asker)> EditTableFilter;
        std::function<void(const ShowEditedText& asker)> EditTableSort;
    };
    Handlers TableGridHandlers;

    // --- rows (built by the object tree) ---
    // A group row with every set-all check cell "False".
    GridRow* AddTableGroupRow(const QString& caption, const QIcon& image = QIcon());
    GridRow* AddTableRow(GridRow* group, const QString& name, const QIcon& image = QIcon());
    // Writes a member row's cells from the object. Editable is false for
    // reports and custom files: their page options show "False".
    void FillTableRow(const _KWDTablePtr& Table, GridRow* Row, bool Editable);
    void ClearTableRows();
    // The group row of a caption and the first member row of a name (under
    // group, anywhere when null), both ignoring case; null when none.
    GridRow* FindTableGroupRow(const QString& caption) const;
    GridRow* FindTableRow(const QString& name, GridRow* group = nullptr) const;
    // The group caption a row belongs to ("Tables", "Views", ...).
    static QString GroupCaptionOf(const GridRow* row);
    // The object a member row shows; null for group rows and unknown names.
    _KWDTablePtr TableOfRow(const GridRow* row) const;

    // --- refresh and order ---
    // Shows the Tables page and refreshes every member row from the model.
    void ShowTableGrid();
    // The tool-bar button "&Tables" (dxBarBtnTables).
    void dxBarBtnTablesClick();
    void UpdateGroupRows();
    void UpdateGroupColumn(const QString& columnId);
    // Gives the objects of each group the display-order numbers they already
    // hold, in the grid's row order.
    void RenumberTables();
    // Rereads one row's cells from its object (kind rules included).
    void RefreshTableRow(GridRow* row);
    // At most one object is the default: every other object of the main
    // database is unticked, in the model and in the Default cells.
    void KeepOnlyDefault(const _KWDTablePtr& Table);

    // --- grid events ---
    void TableGridChangeNode(GridRow* Node);
    void TableGridChangeColumn(const QString& columnId);
    void TableGridEditChange(GridCellChange* change);
    void TableGridEdited(GridRow* row, const QString& columnId);
    void TableGridDblClick(GridRow* row, const QString& columnId);
    void TableGridButtonClick(GridRow* row, const QString& columnId);
    void TableGridMouseUp(GridRow* row, const QString& columnId, Qt::MouseButton button);
    void TableGridHeaderMenu(const QString& columnId, const QPoint& globalPos);
    void TableGridRowsMoved();
    // A search mode chosen in the Search column: on a group row for every
    // member (the current object stays current), else for the current object.
    void TableSearchColumnCloseUp(GridRow* row, const QString& Value);

protected:
    void setupTablesGrid(QWidget* tabTables);

private:
    void buildColumns();
    void connectGridEvents();
    bool mayEditTableCell(GridRow* row, const QString& columnId) const;
    void writeTypedText(const _KWDTablePtr& table, const QString& columnId, const QString& text);
    void refreshRowFromModel(const _KWDTablePtr& table, GridRow* row);
    void focusCurrentTableRow();
    void treeFollowsRow(GridRow* row);
    // Whether some field of the object is marked for Multi-Update.
    bool anyMultiUpdateField(const _KWDTablePtr& Table);

    std::unique_ptr<TableGridClick> m_click;
};
