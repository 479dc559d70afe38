#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>

#include <functional>

// The editors behind an object's Filter, Sort and Caption: the filter editor,
// the report wizard in sort-only mode, and the multi-language property editor.
// The Tables grid's buttons and the Table page's rows both run them; the
// result goes back into the editor that asked.
class TableFilterSort : public virtual MainFormFeature
{
public:
    // Asker shows the new text where the user asked: the Tables grid's
    // focused row or the Table page's row. A failing model call ends the
    // command with the standard error box.
    using ShowEditedText = std::function<void(const QString& text)>;
    void TableFilterColumnButtonClick(const ShowEditedText& Asker);
    void TableSortColumnButtonClick(const ShowEditedText& Asker);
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
    void storeSortFields(const _KWDTablePtr& Table, const QString& SortFields);
};
