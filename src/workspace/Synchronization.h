#pragma once

#include "app/MainFormFeature.h"

// Synchronising the project with its changed database: as a whole, per
// object, or automatically.
class Synchronization : public virtual MainFormFeature
{
protected:
    void setupSynchronization();
};
