#pragma once

#include "app/MainFormFeature.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TfrmSetting;
class VerticalGrid;

// Locale Settings edits one locale file of the generated site (a JSON
// object described by src/locale.xml); Advanced Settings edits the user's
// program options ("General" rows, kept in the settings store) and project
// settings by name (other rows, kept in the open project), as the settings
// document says.
class CustomSettingsCommands : public virtual MainFormFeature
{
public:
    void dxBarBtnLocaleClick();
    void dxBarBtnCustomSettingsClick();

    // What follows a stored "General" row of the same id; the features that
    // own those choices fill these in (unset, nothing follows).
    struct AdvancedFollowUps
    {
        std::function<void()> CustomValidationFunctions;   // reload the validation choices
        std::function<void()> AutoUpdateValues;            // reload the auto-update choices
    };
    AdvancedFollowUps AdvancedSettingsFollowUps;

    // The rows of a locale dialog from a locale file's bytes. False when the
    // text is JSON whose top level is no object; text that is no JSON at all
    // leaves the rows as they are.
    static bool ApplyLocaleJson(VerticalGrid* Grid, const QByteArray& Json);
    // The compact JSON object of every editor row, in row order: null for an
    // empty row, 1/0 for checks, numbers for whole-number rows, else text.
    // Empty when the grid has no editor row.
    static QByteArray LocaleJson(const VerticalGrid* Grid);

protected:
    void setupCustomSettingsCommands();

private:
    bool storeAdvancedSettings(const TfrmSetting& Dialog);
    void checkNodeFolder(const QString& Folder);
};
