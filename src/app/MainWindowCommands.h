#pragma once

#include "app/MainFormFeature.h"

// The main window's own commands: page navigation, dock panels, menu
// enabling, keyboard shortcuts, help and home page, path cleaning, window
// size limits and the activation and status timers.
class MainWindowCommands : public virtual MainFormFeature
{
protected:
    void setupMainWindowCommands();
};
