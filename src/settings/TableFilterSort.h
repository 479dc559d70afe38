#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>

#include <functional>

class VerticalGridRow;

// The editors behind an object's Filter, Sort and Caption: the filter editor,
// the report wizard in sort-only mode, and the multi-language property editor.
// The Tables grid's buttons and the Table page's rows both run them; the
// result goes back into the editor that asked.
class TableFilterSort : public virtual MainFormFeature
{
public:
    // Sender: the Table page's row whose button asked (it takes the result),
    // or null for the Tables grid (its focused row's cell takes it).
    void TableFilterColumnButtonClick(VerticalGridRow* Sender);
    void TableSortColumnButtonClick(VerticalGridRow* Sender);
    // The caption editor: the property editor with kind 1 ("Table Captions").
    void TableCaptionColumnButtonClick();

    // Field data types never offered for sorting (binary ones).
    static bool IsSortableType(int DataType);

    struct Handlers
    {
        // Opens the multi-language property editor for a property kind.
        std::function<void(int propertyKind)> ShowPropertyEditor;
    };
    Handlers TableEditorHandlers;

protected:
    void setupTableFilterSort();

private:
    void showResult(VerticalGridRow* Sender, const QString& columnId, const QString& Text);
    void storeSortFields(const _KWDTablePtr& Table, const QString& SortFields);
};
