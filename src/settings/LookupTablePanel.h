#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>

class QAction;
class QToolBar;
class VerticalGrid;
class VerticalGridRow;

// The Lookup Table panel: the vertical grid vgLookupTable with the lookup
// settings of the current field (which table, link and display fields,
// parent/filter groups, order, filter and the lookup options). Every edit is
// written to the field at once; the drop-down choices are rebuilt whenever a
// row gets the focus, so new tables, fields and relationships show up. While
// a lookup filter is set, "Allow sort/search" and "Text input for search"
// show greyed and empty (they stay editable).
class LookupTablePanel : public virtual MainFormFeature
{
public:
    LookupTablePanel();
    ~LookupTablePanel() override;

    VerticalGrid* vgLookupTable = nullptr;
    QToolBar* LookupTableBar = nullptr;
    QAction* dxBarBtnLookupAdvanced = nullptr;   // "Child lookup fields..."

    // Fills every row from the current field.
    void ShowLookupTable();
    // "Child lookup fields..." is enabled exactly when the field has a lookup
    // table, a link field and a first display field.
    void UpdateChildFieldsButton(const _KWDFieldPtr& Field);

    // The options with side effects; Value is the row's text ("True" ...).
    void SetAllowAdd(const QString& Value);
    void SetAllowSort(const QString& Value);
    void SetAllowSearch(const QString& Value);

    // Grid events.
    void vgLookupTableItemChanged(VerticalGridRow* Row);
    void vgLookupTableEditValueChanged(VerticalGridRow* Row);

protected:
    void setupLookupTablePanel();

private:
    void rowButtonClicked(VerticalGridRow* row, int buttonIndex);
    void greySearchRows(bool greyed, const _KWDFieldPtr& field);
    bool showsParentTables(const _KWDTablePtr& table) const;
    QStringList lookupTableChoices() const;
    QStringList parentTableChoices() const;
    QStringList fieldChoices(const QString& tableName, bool linkable);
};
