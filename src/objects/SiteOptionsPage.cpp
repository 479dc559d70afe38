/*
 * Builds the controls of the site-wide option tabs, fills them from the open project and writes
 * changes back. setupSiteOptionsPage creates the widgets first and connects them afterwards; from
 * then on, TabASPShow reloads the controls whenever the tab comes to the front. Most signals stay
 * live during loading, so setting a control can run its change handler and write to the project;
 * two check boxes are loaded with their signals blocked. Plain check boxes go through tables of
 * member pointers, some controls have handlers of their own, and others call hooks in
 * SiteOptionsSeams.
 */
#include "objects/SiteOptionsPage.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "objects/OptionControls.h"
#include "platform/CloseUpComboBox.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/PopupEdit.h"
#include "platform/WholeNumberBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

using namespace OptionControls;

namespace {
const QString RelativeToWebRoot = QStringLiteral("(relative to wwwroot)");

using BoolSetter = void (_KWDProject::*)(bool);
using BoolGetter = bool (_KWDProject::*)() const;

// A check box that writes its property as it stands, ticked True.
struct PlainBox
{
    // Pointers to members let one constant table serve the page and the project: the box is looked
    // up through the page object, and the setter is called on whichever project is open at the
    // time.
    QCheckBox* SiteOptionsPage::*box;
    BoolSetter write;
};

// chkExportPdfGlobal is not listed, since its own handler stores the value and also shows a
// message; listing it here as well would store each change twice. A box added here is only
// written, so one of the load methods must also read it.
const PlainBox PlainBoxes[] = {
    {&SiteOptionsPage::chkServerSideValidate, &_KWDProject::Set_ServerSideValidation},
    {&SiteOptionsPage::chkClientSideValidate, &_KWDProject::Set_ClientSideValidation},
    {&SiteOptionsPage::chkPageLinkAtTopGlobal, &_KWDProject::Set_PagingAtTop},
    {&SiteOptionsPage::chkPageLinkAtBottomGlobal, &_KWDProject::Set_PagingAtBottom},
    {&SiteOptionsPage::chkViewPaging, &_KWDProject::Set_ViewPagePaging},
    {&SiteOptionsPage::chkEditPaging, &_KWDProject::Set_EditPagePaging},
    {&SiteOptionsPage::chkMultipleDelGlobal, &_KWDProject::Set_MultipleDelete},
    {&SiteOptionsPage::chkLinkOnLeftGlobal, &_KWDProject::Set_LinksOnLeft},
    {&SiteOptionsPage::chkLinkButton, &_KWDProject::Set_UseButtonsAsLinks},
    {&SiteOptionsPage::chkListOptionBtnDropdown, &_KWDProject::Set_LinksButtonDropdown},
    {&SiteOptionsPage::chkPagerBtnDropdown, &_KWDProject::Set_PagingButtonDropdown},
    {&SiteOptionsPage::chkExportPrintGlobal, &_KWDProject::Set_ExportPrint},
    {&SiteOptionsPage::chkExportHTMLGlobal, &_KWDProject::Set_ExportHtml},
    {&SiteOptionsPage::chkExportWordGlobal, &_KWDProject::Set_ExportWord},
    {&SiteOptionsPage::chkExportExcelGlobal, &_KWDProject::Set_ExportExcel},
    {&SiteOptionsPage::chkExportXmlGlobal, &_KWDProject::Set_ExportXml},
    {&SiteOptionsPage::chkExportCsvGlobal, &_KWDProject::Set_ExportCsv},
    {&SiteOptionsPage::chkExportEmailGlobal, &_KWDProject::Set_ExportEmail},
    {&SiteOptionsPage::chkExportBtnDropdown, &_KWDProject::Set_ExportButtonDropdown},
    {&SiteOptionsPage::chkViewExport, &_KWDProject::Set_ViewPageExport},
    {&SiteOptionsPage::chkListExport, &_KWDProject::Set_ListPageExport},
};

// Check boxes of the page options loaded one after another, in this order.
struct LoadedBox
{
    QCheckBox* SiteOptionsPage::*box;
    BoolGetter read;
};

// Every box here is also in PlainBoxes, so a load that flips one writes the same value back. The
// remaining plain boxes are set one by one in the load methods.
const LoadedBox PagingAndExportBoxes[] = {
    {&SiteOptionsPage::chkMultipleDelGlobal, &_KWDProject::Get_MultipleDelete},
    {&SiteOptionsPage::chkLinkOnLeftGlobal, &_KWDProject::Get_LinksOnLeft},
    {&SiteOptionsPage::chkLinkButton, &_KWDProject::Get_UseButtonsAsLinks},
    {&SiteOptionsPage::chkListOptionBtnDropdown, &_KWDProject::Get_LinksButtonDropdown},
    {&SiteOptionsPage::chkExportPrintGlobal, &_KWDProject::Get_ExportPrint},
    {&SiteOptionsPage::chkExportCsvGlobal, &_KWDProject::Get_ExportCsv},
    {&SiteOptionsPage::chkExportHTMLGlobal, &_KWDProject::Get_ExportHtml},
    {&SiteOptionsPage::chkExportExcelGlobal, &_KWDProject::Get_ExportExcel},
    {&SiteOptionsPage::chkExportWordGlobal, &_KWDProject::Get_ExportWord},
    {&SiteOptionsPage::chkExportXmlGlobal, &_KWDProject::Get_ExportXml},
    {&SiteOptionsPage::chkExportEmailGlobal, &_KWDProject::Get_ExportEmail},
    {&SiteOptionsPage::chkExportBtnDropdown, &_KWDProject::Get_ExportButtonDropdown},
    {&SiteOptionsPage::chkPagerBtnDropdown, &_KWDProject::Get_PagingButtonDropdown},
};

// Stored names in the order of the items of cbExportType: index 1 is "Current page" and stands for
// PAGE. Items, names and the limit of 3 in the two conversion functions must change together.
const char* const ExportTypes[] = {"ALL", "PAGE", "SELECTED"};

QCheckBox* checkBox(const QString& caption, const char* name)
{
    return Named(new QCheckBox(caption), name);
}

QComboBox* listBox(const QStringList& items, const char* name)
{
    auto* box = Named(new QComboBox, name);
    box->addItems(items);
    // Filling an empty combo box selects its first item; the index is set back to -1 so that
    // nothing looks chosen before the project is loaded.
    box->setCurrentIndex(-1);
    return box;
}

QToolButton* ellipsisButton(const char* name)
{
    auto* button = Named(new QToolButton, name);
    button->setText(QStringLiteral("..."));
    return button;
}

QGroupBox* addGroup(QWidget* page, const QString& title, const char* name)
{
    auto* group = Named(new QGroupBox(title, page), name);
    new QVBoxLayout(group);
    page->layout()->addWidget(group);
    return group;
}

// The item of Box at Index, or none when Index names no item.
void selectIndex(QComboBox* box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}
}

SiteOptionsPage::SiteOptionsPage() = default;
SiteOptionsPage::~SiteOptionsPage() = default;

// ---------------------------------------------------------------- building

void SiteOptionsPage::setupSiteOptionsPage()
{
    // Both connect steps use the control members, which are set by the two build steps, so
    // building has to come first.
    TMainForm* mainForm = form();
    buildGeneralOptions(mainForm->TabASPGeneralOptions);
    buildPageOptions(mainForm->TabListPageGlobalOptions);
    connectHandlers();
    connectSeams();
    QTabWidget* pages = mainForm->PageControl2;
    QWidget* tab = mainForm->TabASP;
    // The signal comes for a switch to any tab, so the handler checks that this one is now in
    // front. Using the tab as context ends the connection when the tab is destroyed.
    QObject::connect(pages, &QTabWidget::currentChanged, tab, [this, pages, tab] {
        if (pages->currentWidget() == tab)
            RunHandler([this] { TabASPShow(); });
    });
}

// Fills the tab from top to bottom: the hidden code page group, the general rows, then the inner
// tab control. The page needs a QVBoxLayout, as the last line casts to it to add the stretch.
void SiteOptionsPage::buildGeneralOptions(QWidget* page)
{
    // The code page is set through the charset of the HTML page; its group
    // stays hidden, yet the field still loads and writes.
    lcgASPGeneralOptions = Named(new QWidget(page), "lcgASPGeneralOptions");
    CbBxCodePage = Named(new PopupEdit, "CbBxCodePage");
    AddRow(AddRows(lcgASPGeneralOptions), QStringLiteral("Codepage"), CbBxCodePage);
    page->layout()->addWidget(lcgASPGeneralOptions);
    lcgASPGeneralOptions->hide();
    // The popup works with LMDListBox1, and CbBxCodePageCloseUp takes the chosen code page from
    // the same list.
    form()->AttachPopupList(CbBxCodePage, form()->LMDListBox1);

    QFormLayout* rows = AddRows(page);
    ChkBxNoCache = checkBox(QStringLiteral("No cache"), "ChkBxNoCache");
    rows->addRow(ChkBxNoCache);
    chkMultiLang = checkBox(QStringLiteral("Multi-language"), "chkMultiLang");
    rows->addRow(chkMultiLang);
    cbDefLang = Named(new DropDownComboBox, "cbDefLang");
    cbDefLang->setEditable(false);
    cbDefLangButton = ellipsisButton("cbDefLangButton");
    cbDefLangButton->setToolTip(QStringLiteral("Languages"));
    AddRow(rows, QStringLiteral("Default language"), cbDefLang, cbDefLangButton);

    pcGeneralOptions = Named(new QTabWidget(page), "pcGeneralOptions");
    page->layout()->addWidget(pcGeneralOptions);
    // The table holds the addresses of the page members, so the loop can store each new widget in
    // its member. The captions array runs parallel by index and must keep the same order and
    // length.
    const std::pair<QWidget** , const char*> subPages[] = {
        {&tsFileUpload, "tsFileUpload"}, {&tsAuditTrail, "tsAuditTrail"}, {&tsValidation, "tsValidation"}};
    const QString captions[] = {QStringLiteral("File Upload"), QStringLiteral("Audit Trail"), QStringLiteral("Validation")};
    for (int i = 0; i < 3; ++i) {
        *subPages[i].first = Named(new QWidget(pcGeneralOptions), subPages[i].second);
        new QVBoxLayout(*subPages[i].first);
        pcGeneralOptions->addTab(*subPages[i].first, captions[i]);
    }
    pcGeneralOptions->setCurrentWidget(tsFileUpload);
    buildAuditTrailPage(tsAuditTrail);
    buildValidationPage(tsValidation);
    static_cast<QVBoxLayout*>(page->layout())->addStretch();
}

void SiteOptionsPage::buildAuditTrailPage(QWidget* page)
{
    QFormLayout* rows = AddRows(page);
    edAuditTrailFolder = Named(new QLineEdit, "edAuditTrailFolder");
    // Mouse tracking makes move events arrive with no button pressed, which the mouse move seam in
    // connectSeams relies on.
    edAuditTrailFolder->setMouseTracking(true);
    lbAuditTrailFolderHint = HintLabel(RelativeToWebRoot, "lbAuditTrailFolderHint");
    AddRow(rows, QStringLiteral("Log file folder"), edAuditTrailFolder, lbAuditTrailFolderHint);
    // labelForField wants the widget that fills the row. With a hint beside it, the edit sits
    // inside a container, so its parent is passed and not the edit itself.
    lbAuditTrailFolder = qobject_cast<QLabel*>(rows->labelForField(edAuditTrailFolder->parentWidget()));
    lbAuditTrailFolder->setObjectName(QStringLiteral("lbAuditTrailFolder"));
    chkLogInOutAuditTrail = checkBox(QStringLiteral("Track login/logout activities"), "chkLogInOutAuditTrail");
    rows->addRow(chkLogInOutAuditTrail);
    chkAuditTrailToDb = checkBox(QStringLiteral("Use database table"), "chkAuditTrailToDb");
    rows->addRow(chkAuditTrailToDb);
    cbAuditTrailTable = Named(new DropDownComboBox, "cbAuditTrailTable");
    cbAuditTrailTableButton = ellipsisButton("cbAuditTrailTableButton");
    cbAuditTrailTableButton->setToolTip(QStringLiteral("Field Names (Audit Trail Table)"));
    auto* tableRow = new QWidget;
    auto* tableLayout = new QHBoxLayout(tableRow);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(cbAuditTrailTable, 1);
    tableLayout->addWidget(cbAuditTrailTableButton);
    btnCreateAuditTrailTable = Named(new QPushButton(QStringLiteral("Create &Table")), "btnCreateAuditTrailTable");
    tableLayout->addWidget(btnCreateAuditTrailTable);
    rows->addRow(tableRow);
}

void SiteOptionsPage::buildValidationPage(QWidget* page)
{
    QFormLayout* rows = AddRows(page);
    chkServerSideValidate = checkBox(QStringLiteral("Server-side"), "chkServerSideValidate");
    rows->addRow(chkServerSideValidate);
    chkClientSideValidate = checkBox(QStringLiteral("Client-side (JavaScript)"), "chkClientSideValidate");
    rows->addRow(chkClientSideValidate);
}

void SiteOptionsPage::buildPageOptions(QWidget* tab)
{
    // The longest page: it scrolls in a small window.
    auto* scroll = Named(new QScrollArea(tab), "sbListPageGlobalOptions");
    // The inner page follows the size of the scroll area; without this it would keep its own size
    // and not fill the width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    new QVBoxLayout(page);
    scroll->setWidget(page);
    tab->layout()->addWidget(scroll);
    QFormLayout* rows = AddRows(page);
    edRecPerPageGlobal = Named(new QSpinBox, "edRecPerPageGlobal");
    // The lowest value is -1, so a stored -5 can only be shown as -1; loadPageOptions deals with
    // that case.
    edRecPerPageGlobal->setRange(-1, INT_MAX);
    AddRow(rows, QStringLiteral("Records per page"), edRecPerPageGlobal);
    edPageSizesGlobal = Named(new QLineEdit, "edPageSizesGlobal");
    AddRow(rows, QStringLiteral("Selectable page sizes"), edPageSizesGlobal,
           HintLabel(QStringLiteral("(comma separated values, e.g. 10,20,50,ALL)")));
    edRecPerRowGlobal = listBox({"0", "1", "2", "3", "4", "6", "12"}, "edRecPerRowGlobal");
    // The list only offers some counts; another number such as 5 may be typed, and NoInsert keeps
    // typed text from being added to the list.
    edRecPerRowGlobal->setEditable(true);
    edRecPerRowGlobal->setInsertPolicy(QComboBox::NoInsert);
    AddRow(rows, QStringLiteral("Multi-Column"), edRecPerRowGlobal, new QLabel(QStringLiteral("records per row")));
    // The project stores the position in this list, None being 0 and Multiple column 2, so the
    // order of the items is part of the stored format.
    cbSortTypeGlobal = listBox({"None", "Single column", "Multiple column"}, "cbSortTypeGlobal");
    AddRow(rows, QStringLiteral("Sort type"), cbSortTypeGlobal);
    // Here the caption itself is stored, so renaming an item would leave projects with the old
    // name without a match.
    cbMultiPageType = listBox({"Tabs", "Pills", "Accordion"}, "cbMultiPageType");
    AddRow(rows, QStringLiteral("Multi-Page type"), cbMultiPageType);
    buildPagingGroup(page);
    buildLinkGroup(page);
    buildExportGroup(page);
    static_cast<QVBoxLayout*>(page->layout())->addStretch();
}

void SiteOptionsPage::buildPagingGroup(QWidget* page)
{
    QGroupBox* group = addGroup(page, QStringLiteral("Paging"), "gbPagingGlobal");
    QFormLayout* rows = AddRows(group);
    chkPageLinkAtTopGlobal = checkBox(QStringLiteral("Paging section at top"), "chkPageLinkAtTopGlobal");
    chkPageLinkAtBottomGlobal = checkBox(QStringLiteral("Paging section at bottom"), "chkPageLinkAtBottomGlobal");
    chkViewPaging = checkBox(QStringLiteral("Paging section in View page"), "chkViewPaging");
    chkEditPaging = checkBox(QStringLiteral("Paging section in Edit page"), "chkEditPaging");
    for (QCheckBox* box : {chkPageLinkAtTopGlobal, chkPageLinkAtBottomGlobal, chkViewPaging, chkEditPaging})
        rows->addRow(box);
    // Stored as position plus one: NumericPage is 1 and NextPrev is 2.
    cbPagerStyleGlobal = listBox({"NumericPage", "NextPrev"}, "cbPagerStyleGlobal");
    AddRow(rows, QStringLiteral("Paging section style"), cbPagerStyleGlobal);
    chkPagerBtnDropdown = checkBox(QStringLiteral("Use button dropdown in paging section"), "chkPagerBtnDropdown");
    rows->addRow(chkPagerBtnDropdown);
}

void SiteOptionsPage::buildLinkGroup(QWidget* page)
{
    QGroupBox* group = addGroup(page, QStringLiteral("Links"), "gbLinksGlobal");
    QFormLayout* rows = AddRows(group);
    chkMultipleDelGlobal = checkBox(QStringLiteral("Multiple delete"), "chkMultipleDelGlobal");
    chkLinkOnLeftGlobal = checkBox(QStringLiteral("Links on left side"), "chkLinkOnLeftGlobal");
    chkLinkButton = checkBox(QStringLiteral("Use buttons as links"), "chkLinkButton");
    chkListOptionBtnDropdown = checkBox(QStringLiteral("Use button dropdown for links"), "chkListOptionBtnDropdown");
    for (QCheckBox* box : {chkMultipleDelGlobal, chkLinkOnLeftGlobal, chkLinkButton, chkListOptionBtnDropdown})
        rows->addRow(box);
}

void SiteOptionsPage::buildExportGroup(QWidget* page)
{
    QGroupBox* group = addGroup(page, QStringLiteral("Export"), "gbExportGlobal");
    auto* formats = new QWidget(group);
    auto* formatRow = new QHBoxLayout(formats);
    formatRow->setContentsMargins(0, 0, 0, 0);
    const std::pair<QCheckBox** , std::pair<const char*, const char*>> boxes[] = {
        {&chkExportPrintGlobal, {"Print", "chkExportPrintGlobal"}}, {&chkExportCsvGlobal, {"CSV", "chkExportCsvGlobal"}},
        {&chkExportHTMLGlobal, {"HTML", "chkExportHTMLGlobal"}}, {&chkExportExcelGlobal, {"Excel", "chkExportExcelGlobal"}},
        {&chkExportWordGlobal, {"Word", "chkExportWordGlobal"}}, {&chkExportXmlGlobal, {"XML", "chkExportXmlGlobal"}},
        {&chkExportEmailGlobal, {"Email", "chkExportEmailGlobal"}}, {&chkExportPdfGlobal, {"PDF", "chkExportPdfGlobal"}}};
    for (const auto& [box, text] : boxes) {
        *box = checkBox(QString::fromLatin1(text.first), text.second);
        formatRow->addWidget(*box);
    }
    formatRow->addStretch();
    group->layout()->addWidget(formats);
    QFormLayout* rows = AddRows(group);
    chkExportBtnDropdown = checkBox(QStringLiteral("Use button dropdown"), "chkExportBtnDropdown");
    rows->addRow(chkExportBtnDropdown);
    cbExportType = Named(new CloseUpComboBox, "cbExportType");
    // The order must match ExportTypes, and cbExportTypeCloseUp compares the caption "Selected
    // records" word for word.
    cbExportType->addItems({"All pages", "Current page", "Selected records"});
    cbExportType->setCurrentIndex(-1);
    AddRow(rows, QStringLiteral("Export type"), cbExportType);
    chkViewExport = checkBox(QStringLiteral("Enable export in View page"), "chkViewExport");
    chkListExport = checkBox(QStringLiteral("Enable export in List page"), "chkListExport");
    rows->addRow(chkViewExport);
    rows->addRow(chkListExport);
}

// ---------------------------------------------------------------- wiring

void SiteOptionsPage::connectHandlers()
{
    // A text that is no code page marks the box and is refused on leaving.
    m_codePageBox = new WholeNumberBox(
        CbBxCodePage, {[](const QString& text) { return CodePageProblem(text); },
                       [this](const QString&) { RunProjectHandler([this] { CbBxCodePageChange(); }); },
                       [] { return HasModelProject() ? CodePageText(ModelProject->Get_CodePage()) : QString(); },
                       QStringLiteral("codepage")});
    QObject::connect(CbBxCodePage, &PopupEdit::closeUp, CbBxCodePage,
                     [this](bool accepted) { RunHandler([this, accepted] { CbBxCodePageCloseUp(accepted); }); });
    OnChange(ChkBxNoCache, &QCheckBox::toggled, [this] { ChkBxNoCacheChange(); });
    OnChange(edRecPerPageGlobal, &QSpinBox::valueChanged, [this] { edRecPerPageGlobalChange(); });
    OnChange(edPageSizesGlobal, &QLineEdit::textChanged, [this] { edPageSizesGlobalChange(); });
    // The text signal also reports typed numbers, which an index signal would miss when they are
    // not in the list.
    OnChange(edRecPerRowGlobal, &QComboBox::currentTextChanged, [this] { edRecPerRowGlobalChange(); });
    OnChange(cbSortTypeGlobal, &QComboBox::currentIndexChanged, [this] { cbSortTypeGlobalChange(); });
    OnChange(cbPagerStyleGlobal, &QComboBox::currentIndexChanged, [this] { cbPagerStyleGlobalChange(); });
    OnChange(cbMultiPageType, &QComboBox::currentTextChanged, [this] { cbMultiPageTypeChange(); });
    OnChange(chkExportPdfGlobal, &QCheckBox::toggled, [this] { chkExportPdfGlobalClick(); });
    OnChange(cbExportType, &QComboBox::currentIndexChanged, [this] { cbExportTypeChange(); });
    // The choice is stored on change, but the message about selected records waits for the list to
    // close, so loading a project does not bring it up.
    OnChange(cbExportType, &CloseUpComboBox::closeUp, [this] { cbExportTypeCloseUp(); });
    connectPlainBoxes();
}

void SiteOptionsPage::connectPlainBoxes()
{
    for (const PlainBox& plain : PlainBoxes) {
        QCheckBox* box = this->*plain.box;
        // The setter is copied into the lambda, which outlives the loop variable. The project is
        // looked up at each toggle, so a project opened later is the one written, and with none
        // open nothing is stored.
        const BoolSetter write = plain.write;
        QObject::connect(box, &QCheckBox::toggled, box, [write](bool ticked) {
            RunHandler([write, ticked] {
                if (ModelProject)
                    (ModelProject.get()->*write)(ticked);
            });
        });
    }
}

void SiteOptionsPage::connectSeams()
{
    // Each seam is looked up when its control acts, so a feature may fill it after start-up.
    auto seam = [this](std::function<void()> TSiteOptionsSeams::*hook) {
        return [this, hook] {
            if (const std::function<void()>& handler = SiteOptionsSeams.*hook)
                RunHandler(handler);
        };
    };
    using S = TSiteOptionsSeams;
    QObject::connect(chkMultiLang, &QCheckBox::toggled, chkMultiLang, seam(&S::MultiLanguageChange));
    QObject::connect(cbDefLang, &QComboBox::currentIndexChanged, cbDefLang, seam(&S::DefaultLanguageChange));
    QObject::connect(cbDefLangButton, &QToolButton::clicked, cbDefLangButton, seam(&S::DefaultLanguageButtonClick));
    QObject::connect(edAuditTrailFolder, &QLineEdit::textChanged, edAuditTrailFolder, seam(&S::AuditTrailFolderChange));
    QObject::connect(chkLogInOutAuditTrail, &QCheckBox::toggled, chkLogInOutAuditTrail,
                     seam(&S::AuditTrailLoginLogoutChange));
    QObject::connect(chkAuditTrailToDb, &QCheckBox::toggled, chkAuditTrailToDb, seam(&S::AuditTrailToDbChange));
    QObject::connect(cbAuditTrailTable, &DropDownComboBox::dropDown, cbAuditTrailTable,
                     seam(&S::AuditTrailTableDropDown));
    QObject::connect(cbAuditTrailTable, &QComboBox::currentTextChanged, cbAuditTrailTable,
                     seam(&S::AuditTrailTableChange));
    QObject::connect(cbAuditTrailTableButton, &QToolButton::clicked, cbAuditTrailTableButton,
                     seam(&S::AuditTrailTableButtonClick));
    QObject::connect(btnCreateAuditTrailTable, &QPushButton::clicked, btnCreateAuditTrailTable,
                     seam(&S::CreateAuditTrailTableClick));
    QObject::connect(cbDefLang, &DropDownComboBox::dropDown, cbDefLang, seam(&S::DefaultLanguageDropDown));
    // QLineEdit has no signal for mouse moves, and editingFinished also comes on Enter, so both
    // are caught as events.
    OnEvent(edAuditTrailFolder, QEvent::MouseMove, seam(&S::AuditTrailFolderMouseMove));
    OnEvent(edAuditTrailFolder, QEvent::FocusOut, seam(&S::AuditTrailFolderExit));
}

// ---------------------------------------------------------------- loading

void SiteOptionsPage::TabASPShow()
{
    // The load methods dereference ModelProject without a test of their own, so this check has to
    // come first. Without a project the controls loaded here keep what they last showed.
    if (!ModelProject)
        return;
    loadGeneralOptions();
    form()->LoadFileUploadOptions();
    loadPageOptions();
    loadAuditTrailOptions();
    form()->LoadEmailOptions();
}

void SiteOptionsPage::loadGeneralOptions()
{
    const _KWDProject& project = *ModelProject;
    m_codePageBox->Load(CodePageText(project.Get_CodePage()));
    ChkBxNoCache->setChecked(!project.Get_UseCache());
    {
        // Loading must not run MultiLanguageChange as if the user had ticked the box. The block
        // ends with this scope, before the seam below refreshes the default language.
        const QSignalBlocker quiet(chkMultiLang);
        chkMultiLang->setChecked(project.Get_MultiLanguage());
    }
    if (SiteOptionsSeams.RefreshDefaultLanguage)
        SiteOptionsSeams.RefreshDefaultLanguage();
    edAuditTrailFolder->setText(project.Get_AuditTrailFolder());
    chkServerSideValidate->setChecked(project.Get_ServerSideValidation());
    chkClientSideValidate->setChecked(project.Get_ClientSideValidation());
}

void SiteOptionsPage::loadPageOptions()
{
    const _KWDProject& project = *ModelProject;
    // setValue keeps the number inside the range of the box: 20 shows as 20, -5 as -1. A change of
    // the shown value runs edRecPerPageGlobalChange; if the box stood at -1 already, no signal
    // comes.
    edRecPerPageGlobal->setValue(project.Get_RecordsPerPage());
    // Setting the value the spin box already shows writes nothing, so a
    // stored value it cannot show is written as shown here.
    if (project.Get_RecordsPerPage() < 1)
        edRecPerPageGlobalChange();
    // When this changes the text, the change handler runs too and takes the spaces out of what is
    // stored: "10, 20" is shown as it is but goes back to the project as "10,20".
    edPageSizesGlobal->setText(project.Get_SelectablePageSizes());
    edRecPerRowGlobal->setEditText(QString::number(project.Get_RecordsPerRow()));
    selectIndex(cbSortTypeGlobal, project.Get_SortType());
    chkViewPaging->setChecked(project.Get_ViewPagePaging());
    chkPageLinkAtTopGlobal->setChecked(project.Get_PagingAtTop());
    // The stored style counts from 1, the list from 0: 2 selects NextPrev. A stored 0 gives -1,
    // which selects nothing.
    selectIndex(cbPagerStyleGlobal, project.Get_PagerStyle() - 1);
    for (const LoadedBox& loaded : PagingAndExportBoxes)
        (this->*loaded.box)->setChecked((project.*loaded.read)());
    {
        // chkExportPdfGlobalClick shows a message whenever the box gets ticked, so merely opening
        // the tab for a project with PDF export must not reach it.
        const QSignalBlocker quiet(chkExportPdfGlobal);
        chkExportPdfGlobal->setChecked(project.Get_ExportPdf());
    }
    cbExportType->setCurrentIndex(IndexOfExportType(project.Get_ExportType()));
}

void SiteOptionsPage::loadAuditTrailOptions()
{
    const _KWDProject& project = *ModelProject;
    chkLogInOutAuditTrail->setChecked(project.Get_AuditTrailLoginLogout());
    chkPageLinkAtBottomGlobal->setChecked(project.Get_PagingAtBottom());
    chkViewPaging->setChecked(project.Get_ViewPagePaging());
    chkEditPaging->setChecked(project.Get_EditPagePaging());
    // MatchFixedString ignores case, so a stored "tabs" selects Tabs. An unknown type gives -1 and
    // leaves the box without a choice.
    cbMultiPageType->setCurrentIndex(cbMultiPageType->findText(project.Get_MultiPageType(), Qt::MatchFixedString));
    chkViewExport->setChecked(project.Get_ViewPageExport());
    chkListExport->setChecked(project.Get_ListPageExport());
    chkAuditTrailToDb->setChecked(project.Get_AuditTrailToDatabase());
    cbAuditTrailTable->setEditText(project.Get_AuditTrailTable());
    // setChecked sends no signal when the box already had that state, so the seam is called
    // directly. By now the table name is in place too, which it is not yet when the toggle above
    // fires.
    if (SiteOptionsSeams.AuditTrailToDbChange)
        SiteOptionsSeams.AuditTrailToDbChange();
}

// ---------------------------------------------------------------- handlers

QString SiteOptionsPage::CodePageText(int CodePage)
{
    // Below 1 means no code page: 0 gives an empty box, and CbBxCodePageChange turns an empty box
    // back into 0. 1252 gives "1252".
    return CodePage < 1 ? QString() : QString::number(CodePage);
}

// Returns the text of the problem, with an empty string meaning none. An empty box passes, as it
// stands for no code page; " 1252 " passes because the spaces are trimmed, while "12a" is refused.
// The parsed number itself is not needed here.
QString SiteOptionsPage::CodePageProblem(const QString& Text)
{
    int codePage = 0;
    const QString text = Text.trimmed();
    return text.isEmpty() || TryParseInteger(text, codePage) ? QString()
                                                             : QStringLiteral("Codepage is not a valid number.");
}

// Stores what the box holds after a change. Empty text stores 0; text that does not parse writes
// nothing, so the last good code page stays in the project.
void SiteOptionsPage::CbBxCodePageChange()
{
    const QString text = CbBxCodePage->text().trimmed();
    if (text.isEmpty()) {
        ModelProject->Set_CodePage(0);
        // Two typed spaces count as empty, so the box is cleared as well; a box that is already
        // empty needs no clearing.
        if (!CbBxCodePage->text().isEmpty())
            CbBxCodePage->clear();
        return;
    }
    int codePage = 0;
    if (TryParseInteger(text, codePage))
        ModelProject->Set_CodePage(codePage);
}

void SiteOptionsPage::CbBxCodePageCloseUp(bool Accepted)
{
    // A chosen row gives its code page ("(None)": none); the text change stores it.
    if (Accepted)
        CbBxCodePage->setText(form()->SelectedItemPart(form()->LMDListBox1, 2));
}

// The box says the opposite of the property: ticked stores UseCache as False, and
// loadGeneralOptions turns it round in the same way.
void SiteOptionsPage::ChkBxNoCacheChange()
{
    ModelProject->Set_UseCache(!ChkBxNoCache->isChecked());
}

void SiteOptionsPage::edRecPerPageGlobalChange()
{
    ModelProject->Set_RecordsPerPage(edRecPerPageGlobal->value());
}

// Only the stored copy loses its spaces. Rewriting the box while the user types would move the
// cursor.
void SiteOptionsPage::edPageSizesGlobalChange()
{
    QString sizes = edPageSizesGlobal->text();
    sizes.remove(QLatin1Char(' '));
    ModelProject->Set_SelectablePageSizes(sizes);
}

// Empty or half-typed text that is no number stores 0, so the project does not keep an old count
// the box no longer shows.
void SiteOptionsPage::edRecPerRowGlobalChange()
{
    int perRow = 0;
    if (!TryParseInteger(edRecPerRowGlobal->currentText(), perRow))
        perRow = 0;
    ModelProject->Set_RecordsPerRow(perRow);
}

void SiteOptionsPage::cbSortTypeGlobalChange()
{
    ModelProject->Set_SortType(cbSortTypeGlobal->currentIndex());
}

// Undoes the shift made in loadPageOptions: NextPrev at index 1 stores 2, and no selection stores
// 0.
void SiteOptionsPage::cbPagerStyleGlobalChange()
{
    ModelProject->Set_PagerStyle(cbPagerStyleGlobal->currentIndex() + 1);
}

void SiteOptionsPage::cbMultiPageTypeChange()
{
    ModelProject->Set_MultiPageType(cbMultiPageType->currentText());
}

// Runs on a toggle by the user, in either direction. The state is read once before the message, so
// the value stored is the one the message was about; unticking stores without a message.
void SiteOptionsPage::chkExportPdfGlobalClick()
{
    const bool ticked = chkExportPdfGlobal->isChecked();
    if (ticked)
        form()->ShowNumberedMessage(41);
    ModelProject->Set_ExportPdf(ticked);
}

void SiteOptionsPage::cbExportTypeChange()
{
    ModelProject->Set_ExportType(ExportTypeOfIndex(cbExportType->currentIndex()));
}

void SiteOptionsPage::cbExportTypeCloseUp()
{
    if (cbExportType->currentText() == QLatin1String("Selected records"))
        form()->ShowNumberedMessage(40, {}, 1);
}

// An index outside 0 to 2, such as -1 for no selection, gives an empty type.
QString SiteOptionsPage::ExportTypeOfIndex(int Index)
{
    return Index >= 0 && Index < 3 ? QString::fromLatin1(ExportTypes[Index]) : QString();
}

// The reverse of ExportTypeOfIndex. The match minds case, so "PAGE" gives 1 but "page" gives -1,
// which leaves the list without a selection.
int SiteOptionsPage::IndexOfExportType(const QString& ExportType)
{
    for (int i = 0; i < 3; ++i)
        if (ExportType == QLatin1String(ExportTypes[i]))
            return i;
    return -1;
}
