#pragma once

// Process-wide globals of the main unit. Strings start empty, pointers null;
// they live from start-up to program end.

#include "app/ObjectNameList.h"
#include "model/KWDFwd.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <array>

class TMainForm;
class TqvMessageBoxDlg;
class WebPreview;

extern TMainForm* MainForm;
extern _KWDPtr ModelRoot;
extern _KWDProjectPtr ModelProject;

// A project is open exactly when ProjectName is not empty.
extern QString ProjectName;
extern QString ProjectFileName;     // empty while the project was never saved
extern QString DatabaseName;        // display name of the connected database
extern QString AppFolder;           // install folder, always ending with "/"
extern QString ProgramFolder;       // folder of the program's executable, always ending with "/"
extern QString NodeFolder;          // folder holding node, without trailing "/"
extern QString TemplateVersion;     // "2018.1.0"
extern QString TemplateZipName;     // "vexlon2018.zip"
extern QString TemplateBaseUrl;     // base address of the template update service

extern ObjectNameList* ObjectNames;

// Show-again switches of the numbered messages 1..49 (index 0 unused); all
// True at start-up and never stored.
constexpr int ShowAgainMessageCount = 49;
extern std::array<bool, ShowAgainMessageCount + 1> ShowAgainFlags;
extern TqvMessageBoxDlg* qvMessageBoxDlg;

// What a Tables-grid group row shows when only some members are set.
extern QString PartialCheckText;

constexpr int ValidationTypeCount = 15;
// The two parallel tables of validation types: the code stored in the model
// and the name shown for it, slot by slot.
struct TValidationTypes
{
    std::array<QString, ValidationTypeCount> Codes;
    std::array<QString, ValidationTypeCount> Names;
};
extern TValidationTypes ValidationTypes;
constexpr int DateFormatCount = 18;
extern std::array<QString, DateFormatCount> DateFormatNames;

extern WebPreview* PreviewBrowser;   // the HTML page's theme preview
extern QStringList* PreviewPage;    // lines of themes/preview/qv.htm
extern QStringList* ThemeScss;      // themes/variables.scss and themes/qv.scss
extern QDomDocument CodeBase;       // the loaded code-base document

// A value for model calls that take no value.
extern const QString EmptyWideStr;

// Fill the fixed tables (creation steps of the main window).
void FillDateFormatNames();
void FillValidationTypes();
// Clears every global (program end).
void FinalizeMainGlobals();
