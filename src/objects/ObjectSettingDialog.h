#pragma once

#include <QString>

class TfrmSetting;

// The settings dialog as the custom field and custom file commands show it:
// their own small documents, a fixed dialog of 600 × 250 with a wide caption column.
namespace ObjectSettingDialog {

// Rows "FldName", "FldCaption" and "FldSQL".
QString CustomFieldDocument();
// Rows "FileName", "Caption" and the check "IncludeFiles" (ticked at first).
QString CustomFileDocument();

// Caption, help topic and size, then the rows of the document.
void Prepare(TfrmSetting& Dialog, const QString& Caption, const QString& HelpTopic, const QString& Document);

// A row's value trimmed ("" when the dialog has no such row).
QString TrimmedValue(const TfrmSetting& Dialog, const QString& RowName);

} // namespace ObjectSettingDialog
