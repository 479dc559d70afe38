#pragma once

#include "app/MainFormFeature.h"

// Opens the multi-language property editor on a property kind (1 to 19):
// the menu command, the caption buttons of the grids, table page and field
// panels, and the menu editor all come here. With multi-language off the
// user is shown why and taken to the option instead.
class CaptionEditorCommands : public virtual MainFormFeature
{
public:
    void ShowPropertyEditor(int AId);

protected:
    void setupCaptionEditorCommands();

private:
    void showMultiLanguageOption();
};
