/*
 * Defines the storage behind the shared globals, fills the two fixed tables at start-up and resets
 * the strings, tables, model pointers and code base at program end.
 */
#include "app/Globals.h"

TMainForm* MainForm = nullptr;
_KWDPtr ModelRoot;
_KWDProjectPtr ModelProject;
QString ProjectName;
QString ProjectFileName;
QString DatabaseName;
QString AppFolder;
QString ProgramFolder;
QString NodeFolder;
QString TemplateVersion;
QString TemplateZipName;
QString TemplateBaseUrl;
ObjectNameList* ObjectNames = nullptr;
// Zero-initialised: each switch is false until start-up code sets it.
std::array<bool, ShowAgainMessageCount + 1> ShowAgainFlags{};
TqvMessageBoxDlg* qvMessageBoxDlg = nullptr;
QString PartialCheckText;
TValidationTypes ValidationTypes;
std::array<QString, DateFormatCount> DateFormatNames;
WebPreview* PreviewBrowser = nullptr;
QStringList* PreviewPage = nullptr;
QStringList* ThemeScss = nullptr;
QDomDocument CodeBase;
// The header's extern declaration gives this constant external linkage, which a namespace-scope
// const lacks by default.
const QString EmptyWideStr;

void FillDateFormatNames()
{
    DateFormatNames = {"Default", "DateTime", "Date", "Time(AM/PM)", "Time", "Ymd", "mdY", "dmY", "",
                       "YmdHis", "mdYHis", "dmYHis", "ymd", "mdy", "dmy", "ymdHis", "mdyHis", "dmyHis"};
}

void FillValidationTypes()
{
    ValidationTypes.Codes = {"", "INTEGER", "FLOAT", "RANGE", "DATE", "", "", "TIME",
                             "CREDITCARD", "GUID", "USPHONE", "USZIP", "EMAIL", "USSSN", "REGEX"};
    // Slots pair with Codes by position: "EMAIL" and "Email" both stand at 12. Moving an entry in
    // one table alone would show the wrong name.
    ValidationTypes.Names = {"(None)", "Integer", "Float", "Range", "Date", "", "", "Time",
                             "Credit Card", "GUID", "US Phone Number", "US Zip Code", "Email", "US SSN",
                             "Regular Expression"};
}

void FinalizeMainGlobals()
{
    // The objects that the main form allocates, such as ObjectNames, are freed in its
    // FormDestroy().
    ModelRoot.reset();
    ModelProject.reset();
    ProjectName.clear();
    ProjectFileName.clear();
    DatabaseName.clear();
    ValidationTypes = {};
    CodeBase = QDomDocument();
    DateFormatNames = {};
    TemplateVersion.clear();
    AppFolder.clear();
    ProgramFolder.clear();
    NodeFolder.clear();
    TemplateZipName.clear();
    TemplateBaseUrl.clear();
}
