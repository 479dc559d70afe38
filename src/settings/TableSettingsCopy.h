#pragma once

#include "app/MainFormFeature.h"

#include <QString>

// Copy Table Settings: the settings dialog's two table rows choose a source
// and a target among the loaded objects, the model copies every table-level
// setting, and the target's tree node and Tables grid row are refreshed.
class TableSettingsCopy : public virtual MainFormFeature
{
public:
    void dxBarBtnCopyTableSettingsClick();

protected:
    void setupTableSettingsCopy();

private:
    void RefreshCopiedObject(const QString& Target);
};
