#pragma once

#include "app/MainFormFeature.h"

#include <QString>

// The main window's ways into the extensions dialog (the Code page's
// "&Extensions" command, the custom view and edit tag buttons of the field
// settings, the pop-up commands of the dialog's settings grids) and into the
// project's global script and stylesheet lists, which extensions add to
// (Tools "S&cripts && Stylesheets").
class ExtensionCommands : public virtual MainFormFeature
{
public:
    // Gives the Code page its Extensions command and connects the Tools command.
    void setupExtensionCommands();

    // The project extensions, with OK alone.
    void ShowExtensions();
    // The custom view tag (EditTag false) or edit tag of the current field:
    // on OK stores the settings text as the field's template and the chosen
    // extension's code as its custom tag code (none for an empty text), and
    // gives the text back in Settings for the caller's row. False when there
    // is no current field or the user cancelled.
    bool EditCustomTag(bool EditTag, QString& Settings);
    // The model's code of the current field's custom edit tag (EditTag) or
    // view tag, and its writer: an empty code removes it. Nothing without a
    // current field.
    QString CustomTagCode(bool EditTag);
    void SetCustomTagCode(bool EditTag, const QString& Code);

    // The global lists in the code editor; on OK a changed list is stored.
    void dxBarBtnScriptsClick();

    void miApplyColToAllClick();
    void miApplyRowToAllClick();
};
