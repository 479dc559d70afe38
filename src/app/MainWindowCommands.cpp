#include "app/MainWindowCommands.h"

#include "app/MainForm.h"

void MainWindowCommands::setupMainWindowCommands()
{
}
