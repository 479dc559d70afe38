#pragma once

#include "app/MainFormFeature.h"

#include <QString>

#include <functional>

class CloseUpComboBox;
class DropDownComboBox;
class PopupEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class WholeNumberBox;
class QToolButton;
class QWidget;

// What the language and audit-trail features do with their controls on the
// site options page. Those features set these; one left empty does nothing.
struct TSiteOptionsSeams
{
    std::function<void()> MultiLanguageChange;        // "Multi-language" ticked or unticked (not while loading)
    std::function<void()> RefreshDefaultLanguage;     // refill "Default language"; run on every show of the tab
    std::function<void()> DefaultLanguageDropDown;    // "Default language" about to open
    std::function<void()> DefaultLanguageChange;      // another default language chosen
    std::function<void()> DefaultLanguageButtonClick; // the button beside "Default language"
    std::function<void()> AuditTrailFolderChange;     // "Log file folder" text changed
    std::function<void()> AuditTrailFolderExit;       // focus left "Log file folder"
    std::function<void()> AuditTrailFolderMouseMove;  // pointer over "Log file folder"
    std::function<void()> AuditTrailLoginLogoutChange;
    std::function<void()> AuditTrailToDbChange;       // "Use database table"; also run once by every show
    std::function<void()> AuditTrailTableDropDown;
    std::function<void()> AuditTrailTableChange;
    std::function<void()> AuditTrailTableButtonClick;
    std::function<void()> CreateAuditTrailTableClick;
};

// The site options tab TabASP ("ASP.NET"): project-wide options of the
// generated site on the pages "General Options" (with the inner pages "File
// Upload", "Audit Trail" and "Validation"), "Page Options (Global)" and
// "Email Settings". Every control mirrors one property of the open project:
// TabASPShow reads them all when the tab comes to the front, and each
// control writes its property the moment it changes, also when loading sets
// it. Only "Multi-language" and "PDF" stay quiet while loading, so showing
// the tab never shows their messages.
//
// The upload and e-mail controls belong to UploadEmailOptions; the language
// and audit-trail handlers to their own features, through SiteOptionsSeams.
class SiteOptionsPage : public virtual MainFormFeature
{
public:
    SiteOptionsPage();
    ~SiteOptionsPage() override;
    SiteOptionsPage(const SiteOptionsPage&) = delete;
    SiteOptionsPage& operator=(const SiteOptionsPage&) = delete;

    // Builds the general and list-page options on the window's pages and
    // loads them whenever TabASP comes to the front.
    void setupSiteOptionsPage();

    // Loads every control of the tab from the open project.
    void TabASPShow();

    TSiteOptionsSeams SiteOptionsSeams;

    // "General Options"
    QWidget* lcgASPGeneralOptions = nullptr;   // hidden group of the code page
    PopupEdit* CbBxCodePage = nullptr;
    QCheckBox* ChkBxNoCache = nullptr;
    QCheckBox* chkMultiLang = nullptr;
    DropDownComboBox* cbDefLang = nullptr;
    QToolButton* cbDefLangButton = nullptr;
    QTabWidget* pcGeneralOptions = nullptr;
    QWidget* tsFileUpload = nullptr;
    QWidget* tsAuditTrail = nullptr;
    QWidget* tsValidation = nullptr;
    QLabel* lbAuditTrailFolder = nullptr;
    QLineEdit* edAuditTrailFolder = nullptr;
    QLabel* lbAuditTrailFolderHint = nullptr;
    QCheckBox* chkLogInOutAuditTrail = nullptr;
    QCheckBox* chkAuditTrailToDb = nullptr;
    DropDownComboBox* cbAuditTrailTable = nullptr;
    QToolButton* cbAuditTrailTableButton = nullptr;
    QPushButton* btnCreateAuditTrailTable = nullptr;
    QCheckBox* chkServerSideValidate = nullptr;
    QCheckBox* chkClientSideValidate = nullptr;

    // "Page Options (Global)"
    QSpinBox* edRecPerPageGlobal = nullptr;
    QLineEdit* edPageSizesGlobal = nullptr;
    QComboBox* edRecPerRowGlobal = nullptr;
    QComboBox* cbSortTypeGlobal = nullptr;
    QCheckBox* chkPageLinkAtTopGlobal = nullptr;
    QCheckBox* chkPageLinkAtBottomGlobal = nullptr;
    QCheckBox* chkViewPaging = nullptr;
    QCheckBox* chkEditPaging = nullptr;
    QComboBox* cbPagerStyleGlobal = nullptr;
    QCheckBox* chkPagerBtnDropdown = nullptr;
    QCheckBox* chkMultipleDelGlobal = nullptr;
    QCheckBox* chkLinkOnLeftGlobal = nullptr;
    QCheckBox* chkLinkButton = nullptr;
    QCheckBox* chkListOptionBtnDropdown = nullptr;
    QComboBox* cbMultiPageType = nullptr;
    QCheckBox* chkExportPrintGlobal = nullptr;
    QCheckBox* chkExportCsvGlobal = nullptr;
    QCheckBox* chkExportHTMLGlobal = nullptr;
    QCheckBox* chkExportExcelGlobal = nullptr;
    QCheckBox* chkExportWordGlobal = nullptr;
    QCheckBox* chkExportXmlGlobal = nullptr;
    QCheckBox* chkExportEmailGlobal = nullptr;
    QCheckBox* chkExportPdfGlobal = nullptr;
    QCheckBox* chkExportBtnDropdown = nullptr;
    CloseUpComboBox* cbExportType = nullptr;
    QCheckBox* chkViewExport = nullptr;
    QCheckBox* chkListExport = nullptr;

    // Handlers with conversions or messages; the plain check boxes write
    // their property directly.
    // The code page's text (none: empty) and why a text is none (empty when it is one).
    static QString CodePageText(int CodePage);
    static QString CodePageProblem(const QString& Text);
    void CbBxCodePageChange();
    void CbBxCodePageCloseUp(bool Accepted);
    void ChkBxNoCacheChange();
    void edRecPerPageGlobalChange();
    void edPageSizesGlobalChange();
    void edRecPerRowGlobalChange();
    void cbSortTypeGlobalChange();
    void cbPagerStyleGlobalChange();
    void cbMultiPageTypeChange();
    void chkExportPdfGlobalClick();
    void cbExportTypeChange();
    void cbExportTypeCloseUp();

    // The model's export type of item Index of "Export type", and back (-1: none).
    static QString ExportTypeOfIndex(int Index);
    static int IndexOfExportType(const QString& ExportType);

private:
    void buildGeneralOptions(QWidget* page);
    void buildAuditTrailPage(QWidget* page);
    void buildValidationPage(QWidget* page);
    void buildPageOptions(QWidget* tab);
    void buildPagingGroup(QWidget* page);
    void buildLinkGroup(QWidget* page);
    void buildExportGroup(QWidget* page);
    void connectHandlers();
    void connectSeams();
    void connectPlainBoxes();
    void loadGeneralOptions();
    void loadPageOptions();
    void loadAuditTrailOptions();

    WholeNumberBox* m_codePageBox = nullptr;   // owned by its field
};
