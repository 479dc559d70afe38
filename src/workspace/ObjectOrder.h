#pragma once

#include "app/MainFormFeature.h"

// The order of the project's objects, the alphabetical sort, on-demand
// loading and the loaded-tables filter.
class ObjectOrder : public virtual MainFormFeature
{
protected:
    void setupObjectOrder();
};
