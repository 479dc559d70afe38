#include "workspace/ObjectOrder.h"

#include "app/MainForm.h"

void ObjectOrder::setupObjectOrder()
{
}
