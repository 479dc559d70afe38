#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>
#include <Qt>

#include <functional>
#include <memory>

class FieldGridClick;
class Grid;
class GridRow;
class QAction;
class QPoint;
class QWidget;
struct GridCellChange;

// The Fields grid: one row per supported field of the current object with
// its field-level options; fields the model does not support are listed
// read-only in UnSupFieldGrid. The model is the only store: typed text is
// written through at once, lists from their close-ups, check cells by clicks
// (FieldGridClick). Cells are reached by the column ids of FGridIdx
// (settings/FieldGridColumns.h), rows by field name.
class FieldsGrid : public virtual MainFormFeature
{
public:
    FieldsGrid();
    ~FieldsGrid() override;

    Grid* FieldGrid = nullptr;
    Grid* UnSupFieldGrid = nullptr;
    // Items of FieldGridMultiSelectPopupMenu.
    QAction* dxBarBtnSetFieldProp = nullptr;
    QAction* dxBarBtnDeleteCustomFields = nullptr;
    QAction* dxBarBtnEditACustomField = nullptr;

    // What other features do for this grid. Each is optional: unset, that
    // step is left out (and a command that needs it stays disabled).
    struct Handlers
    {
        // The tag tool bars and panels follow the focused row's Edit Tag and
        // View Tag cells.
        std::function<void()> ShowFieldTags;
        // A tag was chosen in the grid: the tool bar of its kind follows.
        std::function<void(const QString& tag)> ShowTag;
        // The Edit Tag column's choice (Value, "" for none): decides Accept
        // and, when accepted, stores the tag ("NO" for none) and shows it.
        // Unset, the Edit Tag column is read-only.
        std::function<void(QString& Value, bool& Accept)> TagColumnCloseUp;
        // The multi-language editor on field captions (2) or titles (3).
        std::function<void(int propertyKind)> ShowPropertyEditor;
        // The commands of the multi-selection menu.
        std::function<void()> SetFieldProperties;
        std::function<void()> DeleteCustomFields;
        std::function<void()> EditCustomField;
    };
    Handlers FieldGridHandlers;

    // --- rows ---
    // Makes TableName the model's current object and fills both grids from
    // its fields: Rebuild clears them and adds a row per field; otherwise
    // each field's row (found by name) is rewritten and a field without a
    // row is skipped.
    void ShowFieldGrid(const QString& TableName, bool Rebuild);
    void ClearFieldRows();
    // The row of a field, ignoring case; null when none.
    GridRow* FindFieldRow(const QString& fieldName) const;
    // Focuses the first row whose field name equals fieldName exactly and
    // makes its field current; false when there is none.
    bool FocusFieldRow(const QString& fieldName);

    // --- focus ---
    void FieldGridChangeNode(GridRow* Node);
    void FieldGridChangeColumn(const QString& columnId);

    // --- clicks and menus ---
    void FieldGridMouseUp(GridRow* row, const QString& columnId, Qt::MouseButton button);
    void FieldGridHeaderMenu(const QString& columnId, const QPoint& globalPos);
    // Sets the focused check column of every row where it applies (the
    // column menu's "&Select all" and "&Unselect all").
    void SetAllInFocusedColumn(bool on);
    bool FocusedFieldColumnTakesSetAll() const;
    void FieldGridMultiSelectPopupMenuPopup();

    // --- editing ---
    void FieldGridEditChange(GridCellChange* change);
    void FieldGridCloseUp(GridCellChange* change);
    void FieldGridEdited(GridRow* row, const QString& columnId);
    void FieldGridButtonClick(GridRow* row, const QString& columnId);
    // The operator choices of both search operator columns for the field.
    void LoadSearchOperators(const _KWDFieldPtr& Field);
    // The Auto-Update Value choices: empty, then the user setting
    // "AutoUpdateValues" of "Settings\General" as a comma text.
    void LoadAutoUpdateValues();
    // After a change of the field's operator choices (its lookup's "Allow
    // sort/search"): rebuilds the lists and, when the focused row shows the
    // field, keeps each operator cell on its old operator while the list
    // still offers it, else sets the cell and the field to "=".
    void CorrectSearchOperators(const _KWDFieldPtr& Field, const QString& OldOpr1, const QString& OldOpr2);
    // Rewrites every row's Edit Tag cell from its field ("NO" shows empty).
    void RefreshEditTagCells();

    // --- order ---
    // A click on the Page No. header sorts the rows by page once, fields of
    // one page in their present order, and numbers the fields anew.
    void FieldGridColumnClick(const QString& columnId);
    // Gives the fields order numbers 1..n in grid order, then the
    // unsupported fields n+1 ... in their order.
    void RenumberFields();
    void FieldGridRowsMoved();

    // --- key-field list of an object (comma text, names ignoring case) ---
    static void AddKeyField(const _KWDTablePtr& Table, const QString& FieldName);
    static void RemoveKeyField(const _KWDTablePtr& Table, const QString& FieldName);
    static bool HasKeyFields(const _KWDTablePtr& Table);

protected:
    void setupFieldsGrid(QWidget* tabFields, QWidget* tabUnsupFields);

private:
    void buildColumns();
    void buildUnsupportedGrid(QWidget* tabUnsupFields);
    void buildMultiSelectMenu();
    void connectGridEvents();
    void fillObjectPageHandlers();
    bool mayEditFieldCell(GridRow* row, const QString& columnId) const;
    void fillFieldRow(GridRow* row, const _KWDTablePtr& table, const _KWDFieldPtr& field, bool mySQL);
    void fillCheckCells(GridRow* row, const _KWDFieldPtr& field, bool mySQL);
    void fillUnsupportedRow(GridRow* row, const _KWDFieldPtr& field);
    void fitColumns(bool allColumns);
    // The focused column, or the one the column menu was opened on.
    QString menuColumn() const;
    void treeFollowsField(const _KWDTablePtr& table, const QString& fieldName);
    _KWDFieldPtr fieldOfRow(const GridRow* row) const;
    void writeTypedText(const _KWDFieldPtr& field, const QString& columnId, const QString& text);

    std::unique_ptr<FieldGridClick> m_click;
    bool m_sorting = false;
};
