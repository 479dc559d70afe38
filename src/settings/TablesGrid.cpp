#include "settings/TablesGrid.h"

#include "app/MainForm.h"

void TablesGrid::setupTablesGrid(QWidget* tabTables)
{
    Q_UNUSED(tabTables);
}
