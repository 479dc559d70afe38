#pragma once

#include "app/MainFormFeature.h"

#include <QString>

class TfrmSetting;

// The two commands that change many field settings at once, both on the
// settings dialog: "Set field properties..." writes the ticked rows of the
// field settings template (src/field.xml) to every selected field of the
// Fields grid; "Copy Field Settings" copies the settings of fields of one
// table to fields of another, row by row as the developer pairs them.
class FieldSettingsCommands : public virtual MainFormFeature
{
public:
    void dxBarBtnSetFieldPropClick();
    void dxBarBtnCopyFieldSettingsClick();

    // The field settings template of the install folder.
    static QString FieldTemplateFile();

protected:
    void setupFieldSettingsCommands();

private:
    // Writes the dialog's ticked rows to the selected fields of the current
    // table; an error text when nothing (or, after a model error, nothing
    // that stays) was written.
    QString ApplyFieldProperties(const TfrmSetting& Dialog);
    void CopyFieldSettingsOf(const TfrmSetting& Dialog);
};
