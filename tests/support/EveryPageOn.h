#pragma once

#include "model/KWD.h"

// Turns on every page an object can have beside its list.
inline void turnOnEveryPage(const _KWDTablePtr& table)
{
    table->Set_TableView(true);
    table->Set_TableAdd(true);
    table->Set_TableEdit(true);
    table->Set_TableDelete(true);
    table->Set_TableSearch(true);
}

// Takes back the pages Connect turns on for the objects it brings in, so an
// object has its list page only, as in a project file that names no pages.
inline void listPagesOnly(const _KWDDatabasePtr& database)
{
    for (int i = 1; i <= database->Get_Tables()->Get_Count(); ++i) {
        const _KWDTablePtr table = database->Get_Tables()->Get_Item(i);
        table->Set_TableView(false);
        table->Set_TableAdd(false);
        table->Set_TableEdit(false);
        table->Set_TableDelete(false);
    }
}
