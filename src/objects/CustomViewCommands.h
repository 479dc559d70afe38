#pragma once

#include "app/MainFormFeature.h"

#include <QString>

// "Add Custom &View" (with the suggestion to make a database view instead)
// and "Edit &Custom View" / "Alte&r View" on the selected node, through the
// query builder dialog.
class CustomViewCommands : public virtual MainFormFeature
{
public:
    void setupCustomViewCommands();

    void dxBarBtnAddCustomViewClick();
    void dxBarBtnEditCustomViewClick();

    // Whether Add Custom View suggests a database view: while message 42 is
    // on, for MySQL only above server version 50000 (a version that is no
    // number counts as 0), for every other kind always.
    static bool SuggestsDatabaseView(bool IsMySql, const QString& ServerVersion);
};
