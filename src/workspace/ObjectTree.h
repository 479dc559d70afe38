#pragma once

#include "app/MainFormFeature.h"

// The object tree: the database, its object groups, objects and fields, and
// the table list built with it.
class ObjectTree : public virtual MainFormFeature
{
public:
    // Rebuilds the tree and the Tables grid from the model's databases.
    void BrowseData();

protected:
    void setupObjectTree();
};
