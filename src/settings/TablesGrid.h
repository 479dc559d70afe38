#pragma once

#include "app/MainFormFeature.h"

class QWidget;

// The Tables grid: one row per project object with its page options.
class TablesGrid : public virtual MainFormFeature
{
protected:
    void setupTablesGrid(QWidget* tabTables);
};
