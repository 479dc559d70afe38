#pragma once

#include "app/MainFormFeature.h"

#include <functional>

class Grid;
class QAction;

// The column menu shared by the Tables grid and the Fields grid
// (FieldGridPopupMenu): "&Select all" and "&Unselect all" for the Fields
// grid's check columns, then the column tools. Its "Tag" property tells which
// grid opened it: 1 (or 3) the Fields grid, 2 the Tables grid.
class GridColumnMenu : public virtual MainFormFeature
{
public:
    QAction* FieldGridSelectall = nullptr;
    QAction* FieldGridUnselectall = nullptr;
    QAction* Bestfit1 = nullptr;
    QAction* Bestfit2 = nullptr;
    QAction* dxBarBtnAutoWidth = nullptr;

    // The Fields grid fills these when it exists: the grid itself, and its
    // set-all over the focused check column.
    struct Handlers
    {
        std::function<Grid*()> FieldGrid;
        std::function<void(bool)> SetAllFieldColumn;
        std::function<bool()> FocusedFieldColumnIsCheck;
    } GridColumnMenuHandlers;

    // The grid the menu was opened on; none for an unknown tag.
    Grid* GetPopupGrid() const;
    void FieldGridPopupMenuPopup();
    void FieldGridSetAll(bool ABool);
    void Bestfit1Click();
    void Bestfit2Click();
    void dxBarBtnAutoWidthClick();

protected:
    void setupGridColumnMenu();

private:
    int popupTag() const;
};
