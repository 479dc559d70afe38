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
