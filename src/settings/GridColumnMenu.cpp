/*
 * Fills the shared column menu and sends its commands to the grid it was opened on. The menu's
 * "Tag" property is read afresh when the menu is about to show and again on each click, so whoever
 * opens the menu must set it first. The Tables grid is taken from the main form, while the Fields
 * grid is reached only through GridColumnMenuHandlers, where an unset handler turns the command
 * into a no-op.
 */
#include "settings/GridColumnMenu.h"

#include "app/MainForm.h"
#include "platform/Grid.h"

#include <QAction>
#include <QMenu>

namespace {
const int FieldGridTag = 1;
const int TablesGridTag = 2;
// Leads to the same grid as FieldGridTag, but leaves the set-all items and "Best fit column"
// disabled.
const int FieldGridCellTag = 3;

// The menu owns the new action; the object name lets it be looked up apart from its caption.
QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}
}

void GridColumnMenu::setupGridColumnMenu()
{
    // FieldGridPopupMenu must exist before this runs. The menu is also the context object of the
    // connections, so they end when it is destroyed.
    TMainForm* f = form();
    QMenu* menu = f->FieldGridPopupMenu;
    FieldGridSelectall = addItem(menu, "FieldGridSelectall", QStringLiteral("&Select all"));
    FieldGridUnselectall = addItem(menu, "FieldGridUnselectall", QStringLiteral("&Unselect all"));
    menu->addSeparator();
    Bestfit1 = addItem(menu, "Bestfit1", QStringLiteral("&Best fit column"));
    Bestfit2 = addItem(menu, "Bestfit2", QStringLiteral("Best &fit all columns"));
    dxBarBtnAutoWidth = addItem(menu, "dxBarBtnAutoWidth", QStringLiteral("&Auto width"));
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { FieldGridPopupMenuPopup(); });
    QObject::connect(FieldGridSelectall, &QAction::triggered, menu, [this] { FieldGridSetAll(true); });
    QObject::connect(FieldGridUnselectall, &QAction::triggered, menu, [this] { FieldGridSetAll(false); });
    QObject::connect(Bestfit1, &QAction::triggered, menu, [this] { Bestfit1Click(); });
    QObject::connect(Bestfit2, &QAction::triggered, menu, [this] { Bestfit2Click(); });
    QObject::connect(dxBarBtnAutoWidth, &QAction::triggered, menu, [this] { dxBarBtnAutoWidthClick(); });
}

int GridColumnMenu::popupTag() const
{
    const QMenu* menu = form()->FieldGridPopupMenu;
    // Without a menu or a "Tag" property the result is 0, which matches no grid.
    return menu ? menu->property("Tag").toInt() : 0;
}

Grid* GridColumnMenu::GetPopupGrid() const
{
    const int tag = popupTag();
    if (tag == TablesGridTag)
        return form()->TableGrid;
    if ((tag == FieldGridTag || tag == FieldGridCellTag) && GridColumnMenuHandlers.FieldGrid)
        return GridColumnMenuHandlers.FieldGrid();
    return nullptr;
}

void GridColumnMenu::FieldGridPopupMenuPopup()
{
    const int tag = popupTag();
    // The handler is asked only for FieldGridTag, since the set-all commands apply to a focused
    // check column of the Fields grid.
    const bool checkColumn = tag == FieldGridTag && GridColumnMenuHandlers.FocusedFieldColumnIsCheck
                          && GridColumnMenuHandlers.FocusedFieldColumnIsCheck();
    FieldGridSelectall->setEnabled(checkColumn);
    FieldGridUnselectall->setEnabled(checkColumn);
    Bestfit1->setEnabled(tag != FieldGridCellTag);
}

void GridColumnMenu::FieldGridSetAll(bool ABool)
{
    // The tag is tested again here because this method is public and can be called without the
    // menu having set the items' state.
    if (popupTag() == FieldGridTag && GridColumnMenuHandlers.SetAllFieldColumn)
        GridColumnMenuHandlers.SetAllFieldColumn(ABool);
}

void GridColumnMenu::Bestfit1Click()
{
    Grid* grid = GetPopupGrid();
    if (!grid)
        return;
    // The column the menu was opened on, also when no row holds the focus.
    QString column = grid->focusedColumn();
    if (column.isEmpty())
        column = form()->FieldGridPopupMenu->property("Column").toString();
    if (!column.isEmpty())
        grid->bestFitColumn(column);
}

void GridColumnMenu::Bestfit2Click()
{
    if (Grid* grid = GetPopupGrid())
        grid->bestFitAllColumns();
}

void GridColumnMenu::dxBarBtnAutoWidthClick()
{
    if (Grid* grid = GetPopupGrid())
        grid->autoWidth();
}
