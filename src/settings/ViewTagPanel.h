#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>

class VerticalGridRow;

// The View Tag panel: the vertical grid vgViewTag with how the current field
// shows on list and view pages, as formatted text (DIV) or as an image (IMG),
// each with a hyperlink, a tooltip and a custom view tag. Rows come from one
// table (ViewTagRows); every edit is written to the field at once. The view
// "Custom attributes" row moves under DIV or IMG as the panel loads.
class ViewTagPanel : public virtual MainFormFeature
{
public:
    ViewTagPanel();
    ~ViewTagPanel() override;

    // The loaders, one per View Tag.
    void TabFmtTextShow();
    void TabImageShow();
    // Sets the Format row and shows the rows that depend on it.
    void ShowFormatRows(const QString& Format);
    // The index of a named date format in DateFormatNames; 0 ("Default") for
    // a name no slot holds, the empty name included.
    static int GetDateFormatIndex(const QString& Name);

    // Grid events.
    void vgViewTagEditValueChanged(VerticalGridRow* Row);
    void vgViewTagItemChanged(VerticalGridRow* Row);
    void vgViewTagEdited(VerticalGridRow* Row);

protected:
    void setupViewTagPanel();

private:
    void beginLoad();
    void endLoad(VerticalGridRow* focus);
    void showRows(std::initializer_list<const QString*> names);
    void loadRow(VerticalGridRow* row, const _KWDFieldPtr& field);
    void showFormatDependents(const QString& format);
    void writeWholeNumber(VerticalGridRow* row, const _KWDFieldPtr& field);
    void rowButtonClicked(VerticalGridRow* row, int index);
};
