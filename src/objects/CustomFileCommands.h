#pragma once

#include "app/MainFormFeature.h"

// Custom files (reports without a source whose page the developer writes):
// "Add &File" and "&Edit File" through the settings dialog. Deleting one is
// ObjectRemoval's.
class CustomFileCommands : public virtual MainFormFeature
{
public:
    void setupCustomFileCommands();

    void dxBarBtnAddFileClick();
    // The current object is the custom file.
    void dxBarBtnEditFileClick();
};
