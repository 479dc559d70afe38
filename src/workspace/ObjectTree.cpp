#include "workspace/ObjectTree.h"

#include "app/MainForm.h"

void ObjectTree::setupObjectTree()
{
}

void ObjectTree::BrowseData()
{
}
