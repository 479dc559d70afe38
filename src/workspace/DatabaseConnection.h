#pragma once

#include "app/MainFormFeature.h"

// The project's connection to its database: removing the loaded database
// (connecting arrives with the Database page).
class DatabaseConnection : public virtual MainFormFeature
{
public:
    // Drops the loaded database from the model; unless the program is closing,
    // also empties the tree and the grids and the database-dependent controls.
    void RemoveDB(bool CloseApp);
};
