/*
 * Collects the settings of a report on four tabs: source and fields, grouping levels, sort order
 * and summary values. The F members are the working state and the controls show it only while
 * their page is active: leaving a page or pressing OK stores it, and entering one fills it anew.
 * Because of that order, fields dropped on the first page have vanished from grouping, sorting and
 * summaries before the next page is filled. The lists travel as comma texts of name and number
 * items, where the number packs the order, the summary flag or the chosen functions. Two setters
 * reduce the dialog to sorting or grouping alone, and then the checks of name, source and fields
 * are left out.
 */
#include "objects/frmRptWiz.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/ListItemEscape.h"
#include "platform/CommaText.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// These texts are also the toggle state: btnSortFieldOrder1Click compares the button's text with
// this constant, so texts must be set through SetOrder.
const QString Ascending = QStringLiteral("ascending");
const QString Descending = QStringLiteral("descending");
// Dynamic property of an order button that holds 1 for ascending or 2 for descending; storing a
// page reads this, not the text.
const char* const OrderProperty = "order";
// Holds a field's data type in the two field lists, but the plain table name in the items of
// edTableName.
constexpr int DataTypeRole = Qt::UserRole;
// Holds the source's kind number in edTableName, from which edTableNameChange rebuilds the suffix
// it has to cut off.
constexpr int KindRole = Qt::UserRole + 1;

// Kind texts by the object-name list's kind numbers; only tables, views,
// custom views and linked tables are offered as sources.
QString KindText(int kind)
{
    // The array is indexed by kind, so its order must match the numbers SourceKind returns:
    // "LINKTABLE" gives 6, and texts[6] is "Linked Table". Numbers outside 0 to 6 give an empty
    // text.
    static const char* const texts[] = {"", "Table", "View", "Custom View", "Report", "Custom File", "Linked Table"};
    return kind >= 0 && kind <= 6 ? QString::fromLatin1(texts[kind]) : QString();
}

// A 0 means that the table is not offered as a source. The comparison is exact, including case.
int SourceKind(const QString& tableType)
{
    if (tableType == QLatin1String("TABLE"))
        return 1;
    if (tableType == QLatin1String("VIEW"))
        return 2;
    if (tableType == QLatin1String("CUSTOMVIEW"))
        return 3;
    if (tableType == QLatin1String("LINKTABLE"))
        return 6;
    return 0;
}

// The summary columns and the value each one stands for when ticked.
const std::array<std::pair<const char*, int>, 4> SummaryColumns = {{{"Sum", 1}, {"Avg", 2}, {"Min", 4}, {"Max", 8}}};

// A missing or unreadable number comes out as 0, which the pages read as no summary and no
// functions.
int ItemValue(const QString& item)
{
    return ListItemValue(item).trimmed().toInt();
}

// Names inside items are stored encoded, so comparisons with field names have to go through here
// and not use the raw item text.
QString ItemField(const QString& item)
{
    return DecodeListItem(ListItemName(item));
}

// The caller picks the case rule, and it should agree with the rule of the lookup that follows, so
// that a name accepted here is also found in the combo box.
bool ListHasName(const TRptFieldList& fields, const QString& name, Qt::CaseSensitivity cs)
{
    for (const TRptField& field : fields)
        if (field.Name.compare(name, cs) == 0)
            return true;
    return false;
}

void LoadList(QListWidget* list, const TRptFieldList& fields)
{
    list->clear();
    for (const TRptField& field : fields) {
        auto* item = new QListWidgetItem(field.Name, list);
        // The data type is kept on the item itself, so it moves along when the item changes lists
        // and ReadList can return it.
        item->setData(DataTypeRole, field.DataType);
    }
}

TRptFieldList ReadList(const QListWidget* list)
{
    TRptFieldList fields;
    // The order of the rows becomes the order of the fields, which is how reordering and moving in
    // the lists reaches the stored settings.
    for (int i = 0; i < list->count(); ++i)
        fields.append({list->item(i)->text(), list->item(i)->data(DataTypeRole).toInt()});
    return fields;
}

void FillFieldChoices(QComboBox* box, const TRptFieldList& fields)
{
    box->clear();
    // Row 0 is the empty choice and stands for "no field": storing skips it, and the Delete key
    // returns to it.
    box->addItem(QString());
    for (const TRptField& field : fields)
        box->addItem(field.Name);
    box->setCurrentIndex(0);
}

int OrderOf(const QPushButton* button)
{
    // Anything other than 2, including a property that was never set, counts as ascending.
    return button->property(OrderProperty).toInt() == 2 ? 2 : 1;
}

void SetOrder(QPushButton* button, int order)
{
    // Property, text and icon change together here, so what the user sees and what gets stored
    // cannot drift apart.
    const bool descending = order == 2;
    button->setProperty(OrderProperty, descending ? 2 : 1);
    button->setText(descending ? Descending : Ascending);
    button->setIcon(QApplication::style()->standardIcon(descending ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
}

QPushButton* OrderButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    // Gives a new button its property, text and icon at once, so it has a valid order before any
    // page is filled.
    SetOrder(button, 1);
    return button;
}

// A field choice of a grouping or sort row; its first item is empty.
QComboBox* NewFieldChoice(QWidget* parent, const QString& name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(200);
    return box;
}

} // namespace

TfrmRptWiz::TfrmRptWiz(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRptWiz"));
    setWindowTitle(QStringLiteral("Report"));
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    buildGeneralPage();
    buildGroupingPage();
    buildSortOrderPage();
    buildSummaryPage();
    buildButtons();
    // Connected after the pages are built, because adding the first tab already changes the
    // current page.
    connect(PageControl, &QTabWidget::currentChanged, this, &TfrmRptWiz::PageControlChange);
    resize(492, 398);
    setSizeGripEnabled(false);
}

TfrmRptWiz::~TfrmRptWiz() = default;

// ---------------------------------------------------------------- building

void TfrmRptWiz::buildGeneralPage()
{
    // Created without a parent, since addTab makes the tab widget its owner; the other pages are
    // built the same way.
    tsGeneral = new QWidget;
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    PageControl->addTab(tsGeneral, QStringLiteral("General"));
    auto* grid = new QGridLayout(tsGeneral);
    grid->addWidget(new QLabel(QStringLiteral("Table"), tsGeneral), 0, 0);
    edTableName = new QComboBox(tsGeneral);
    edTableName->setObjectName(QStringLiteral("edTableName"));
    edTableName->setMaxVisibleItems(12);
    grid->addWidget(edTableName, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Report name"), tsGeneral), 1, 0);
    edReportName = new QLineEdit(tsGeneral);
    edReportName->setObjectName(QStringLiteral("edReportName"));
    grid->addWidget(edReportName, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Available fields"), tsGeneral), 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Selected fields"), tsGeneral), 2, 3);
    SrcList = new QListWidget(tsGeneral);
    SrcList->setObjectName(QStringLiteral("SrcList"));
    DstList = new QListWidget(tsGeneral);
    DstList->setObjectName(QStringLiteral("DstList"));
    for (QListWidget* list : {SrcList, DstList}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(list, &QListWidget::itemSelectionChanged, this, &TfrmRptWiz::UpdateButtons);
    }
    // Only the available list gets the filter, so Ctrl+Up and Ctrl+Down reorder that list and not
    // the selected one.
    SrcList->installEventFilter(this);
    grid->addWidget(SrcList, 3, 0, 1, 2);
    grid->addWidget(DstList, 3, 3);
    auto* buttons = new QVBoxLayout;
    // Holds the addresses of the member pointers, so the loop below can create the four buttons
    // and store them in their members, with object name and caption side by side.
    const std::pair<QPushButton**, std::pair<const char*, const char*>> moves[] = {
        {&IncBtn, {"IncBtn", ">"}}, {&IncAllBtn, {"IncAllBtn", ">>"}},
        {&ExclBtn, {"ExclBtn", "<"}}, {&ExclAllBtn, {"ExclAllBtn", "<<"}}};
    buttons->addStretch();
    for (const auto& [button, names] : moves) {
        *button = new QPushButton(QString::fromLatin1(names.second), tsGeneral);
        (*button)->setObjectName(QString::fromLatin1(names.first));
        (*button)->setAutoDefault(false);
        buttons->addWidget(*button);
    }
    buttons->addStretch();
    grid->addLayout(buttons, 3, 2);
    connect(IncBtn, &QPushButton::clicked, this, &TfrmRptWiz::IncBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TfrmRptWiz::IncAllBtnClick);
    connect(ExclBtn, &QPushButton::clicked, this, &TfrmRptWiz::ExclBtnClick);
    connect(ExclAllBtn, &QPushButton::clicked, this, &TfrmRptWiz::ExclAllBtnClick);
    // Uses activated, which fires for the user's choice only. With currentIndexChanged, filling
    // the box in fillTableList would run the handler and could reset the report's settings.
    connect(edTableName, qOverload<int>(&QComboBox::activated), this, &TfrmRptWiz::edTableNameChange);
    // textEdited likewise stays silent when tsGeneralShow sets the text from code.
    connect(edReportName, &QLineEdit::textEdited, this, &TfrmRptWiz::edReportNameChange);
}

void TfrmRptWiz::buildGroupingPage()
{
    tsGrouping = new QWidget;
    tsGrouping->setObjectName(QStringLiteral("tsGrouping"));
    PageControl->addTab(tsGrouping, QStringLiteral("Grouping Levels"));
    auto* grid = new QGridLayout(tsGrouping);
    lbGroupingLevels = new QLabel(QStringLiteral("You can add up to %1 grouping levels:").arg(QStringLiteral("6")), tsGrouping);
    lbGroupingLevels->setObjectName(QStringLiteral("lbGroupingLevels"));
    grid->addWidget(lbGroupingLevels, 0, 0, 1, 3);
    for (int i = 0; i < LevelCount; ++i) {
        // Object names count from 1 while the arrays count from 0, so edGpFld[0] is called
        // edGpFld1.
        const QString number = QString::number(i + 1);
        edGpFld[i] = NewFieldChoice(tsGrouping, QStringLiteral("edGpFld") + number);
        edGpFld[i]->installEventFilter(this);
        btnGrpFldOrder[i] = OrderButton(tsGrouping);
        btnGrpFldOrder[i]->setObjectName(QStringLiteral("btnGrpFldOrder") + number);
        chkGpFldSummary[i] = new QCheckBox(QStringLiteral("Show summary"), tsGrouping);
        chkGpFldSummary[i]->setObjectName(QStringLiteral("chkGpFldSummary") + number);
        grid->addWidget(edGpFld[i], i + 1, 0);
        grid->addWidget(btnGrpFldOrder[i], i + 1, 1);
        grid->addWidget(chkGpFldSummary[i], i + 1, 2);
        // The lambda needs its own copy of the pointer, because the loop variable has moved on by
        // the time the button is clicked.
        QPushButton* order = btnGrpFldOrder[i];
        connect(order, &QPushButton::clicked, this, [this, order] { btnSortFieldOrder1Click(order); });
        // Field and tick both decide whether the summary tab has a purpose, so a change of either
        // one re-evaluates it.
        connect(edGpFld[i], qOverload<int>(&QComboBox::currentIndexChanged), this, &TfrmRptWiz::updateSummaryTab);
        connect(chkGpFldSummary[i], &QCheckBox::toggled, this, &TfrmRptWiz::updateSummaryTab);
    }
    // The empty row below the last level takes up the spare height and keeps the rows together at
    // the top.
    grid->setRowStretch(LevelCount + 1, 1);
}

void TfrmRptWiz::buildSortOrderPage()
{
    tsSortOrder = new QWidget;
    tsSortOrder->setObjectName(QStringLiteral("tsSortOrder"));
    PageControl->addTab(tsSortOrder, QStringLiteral("Sort Order"));
    auto* grid = new QGridLayout(tsSortOrder);
    auto* label = new QLabel(
        QStringLiteral("You can sort records by up to 6 fields, in either ascending or descending order:"), tsSortOrder);
    label->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, 2);
    for (int i = 0; i < LevelCount; ++i) {
        const QString number = QString::number(i + 1);
        edSortField[i] = NewFieldChoice(tsSortOrder, QStringLiteral("edSortField") + number);
        edSortField[i]->installEventFilter(this);
        btnSortFieldOrder[i] = OrderButton(tsSortOrder);
        btnSortFieldOrder[i]->setObjectName(QStringLiteral("btnSortFieldOrder") + number);
        grid->addWidget(edSortField[i], i + 1, 0);
        grid->addWidget(btnSortFieldOrder[i], i + 1, 1);
        // Copied for the lambda as on the grouping page; both pages share one click handler, which
        // gets the button passed in.
        QPushButton* order = btnSortFieldOrder[i];
        connect(order, &QPushButton::clicked, this, [this, order] { btnSortFieldOrder1Click(order); });
    }
    grid->setRowStretch(LevelCount + 1, 1);
}

void TfrmRptWiz::buildSummaryPage()
{
    tsSummary = new QWidget;
    tsSummary->setObjectName(QStringLiteral("tsSummary"));
    PageControl->addTab(tsSummary, QStringLiteral("Summary Values"));
    auto* layout = new QVBoxLayout(tsSummary);
    tlSummary = new QTableWidget(0, 5, tsSummary);
    tlSummary->setObjectName(QStringLiteral("tlSummary"));
    QStringList headers{QStringLiteral("Field")};
    // The headers come from SummaryColumns, so table column n belongs to entry n - 1; column 0 is
    // the field name.
    for (const auto& column : SummaryColumns)
        headers << QString::fromLatin1(column.first);
    tlSummary->setHorizontalHeaderLabels(headers);
    tlSummary->verticalHeader()->hide();
    tlSummary->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tlSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(tlSummary);
    // itemChanged also fires for changes made by code. Without the m_filling test, the first item
    // inserted by tsSummaryShow would rebuild FSummaryFields from a half-filled table and lose the
    // ticks about to be restored.
    connect(tlSummary, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling)
            rebuildSummaryFields();
    });
    auto* show = new QGroupBox(QStringLiteral("Show:"), tsSummary);
    show->setObjectName(QStringLiteral("rgDetailSummary"));
    auto* choices = new QHBoxLayout(show);
    // The two buttons exclude each other because they share the group box as parent.
    rbDetailAndSummary = new QRadioButton(QStringLiteral("Detail and summary"), show);
    rbDetailAndSummary->setObjectName(QStringLiteral("rbDetailAndSummary"));
    rbSummaryOnly = new QRadioButton(QStringLiteral("Summary only"), show);
    rbSummaryOnly->setObjectName(QStringLiteral("rbSummaryOnly"));
    choices->addWidget(rbDetailAndSummary);
    choices->addWidget(rbSummaryOnly);
    layout->addWidget(show);
    chkGrandSummary = new QCheckBox(QStringLiteral("Show grand summary"), tsSummary);
    chkGrandSummary->setObjectName(QStringLiteral("chkGrandSummary"));
    chkPageSummary = new QCheckBox(QStringLiteral("Show page summary"), tsSummary);
    chkPageSummary->setObjectName(QStringLiteral("chkPageSummary"));
    chkPageSummary->hide();
    layout->addWidget(chkGrandSummary);
    layout->addWidget(chkPageSummary);
}

void TfrmRptWiz::buildButtons()
{
    DialogBtns = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    DialogBtns->setObjectName(QStringLiteral("DialogBtns"));
    // Kept in a member because SetSortOnly hides the button.
    btnHelp = DialogBtns->addButton(QDialogButtonBox::Help);
    btnHelp->setText(QStringLiteral("Help"));
    layout()->addWidget(DialogBtns);
    connect(DialogBtns, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DialogBtns, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] {
        if (MainForm)
            MainForm->OpenHelpFile(QStringLiteral("reportsetup.htm"));
    });
}

// ---------------------------------------------------------------- properties

QString TfrmRptWiz::GroupFields() const
{
    // Returns what was stored last, not what the controls show; after OK the two agree, because
    // FormCloseQuery stores the active page first. The number of an item is the order times 256,
    // plus 1 for a summary.
    return ListToCommaText(FGroupFields);
}

void TfrmRptWiz::SetGroupFields(const QString& Text)
{
    // Touches no control. The list is shown when its page is next filled, so it should be set
    // before the dialog opens.
    FGroupFields = CommaTextToList(Text);
}

QString TfrmRptWiz::SortFields() const
{
    return ListToCommaText(FSortFields);
}

void TfrmRptWiz::SetSortFields(const QString& Text)
{
    // The number of a sort item is 1 for ascending; on showing, any other number is taken as
    // descending.
    FSortFields = CommaTextToList(Text);
}

QString TfrmRptWiz::SummaryFields() const
{
    return ListToCommaText(FSummaryFields);
}

void TfrmRptWiz::SetSummaryFields(const QString& Text)
{
    // The number of a summary item is the sum of the values of its ticked columns, so 5 means Sum
    // (1) and Min (4).
    FSummaryFields = CommaTextToList(Text);
}

// To be called before the dialog is shown: FormShow reads the flag and then leaves this title
// alone. With both mode flags off it replaces the title by the report's.
void TfrmRptWiz::SetSortOnly(bool Value)
{
    setWindowTitle(QStringLiteral("Sort"));
    FSortOnly = Value;
    if (Value)
        PageControl->setCurrentWidget(tsSortOrder);
    // With the tab bar hidden the user cannot leave the sort page, which therefore stays the one
    // page that is filled and stored.
    PageControl->tabBar()->setVisible(!Value);
    btnHelp->setVisible(!Value);
}

void TfrmRptWiz::SetGroupLevelOnly(bool Value)
{
    setWindowTitle(QStringLiteral("Grouping Levels"));
    FGroupLevelOnly = Value;
    if (Value) {
        // Chosen before the tab bar disappears, as the user has no means of switching afterwards.
        PageControl->setCurrentWidget(tsGrouping);
        PageControl->tabBar()->setVisible(false);
    }
}

bool TfrmRptWiz::Execute()
{
    // True only when OK got past FormCloseQuery; the properties then hold the checked settings.
    return exec() == QDialog::Accepted;
}

// Decides by data type code whether a field gets a row on the summary page. A code missing from
// this list means that the field cannot be summed up there.
bool TfrmRptWiz::IsSummableType(int DataType)
{
    static const int types[] = {2, 3, 4, 5, 6, 14, 16, 17, 18, 19, 20, 21, 131, 139};
    return std::find(std::begin(types), std::end(types), DataType) != std::end(types);
}

// ---------------------------------------------------------------- showing and closing

void TfrmRptWiz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Filling the page then would overwrite entries that have not been stored yet.
    if (!event->spontaneous())
        FormShow();
}

void TfrmRptWiz::FormShow()
{
    // Remembered so that a report keeping its name is not reported as a duplicate of itself.
    m_shownReportName = FReportName;
    if (!FSortOnly && !FGroupLevelOnly)
        setWindowTitle(QStringLiteral("Report - ") + FReportName);
    // Any grouping level is enough to start with; once the user changes a grouping row,
    // updateSummaryTab decides.
    PageControl->setTabVisible(PageControl->indexOf(tsSummary), !FGroupFields.isEmpty());
    // Without a parent there is nothing for Qt to centre the dialog on, so it is placed over the
    // main form by hand.
    if (MainForm && !parentWidget())
        move(MainForm->geometry().center() - rect().center());
    // The first page has to be filled explicitly, because PageControlChange ignores page changes
    // made while the dialog is hidden, such as those of the mode setters.
    m_activePage = PageControl->currentWidget();
    showPage(m_activePage);
    // Without a source it starts at the name: the text is selected so that typing replaces it.
    if (!FSortOnly && !FGroupLevelOnly && m_activePage == tsGeneral && FTableName.isEmpty()) {
        edReportName->selectAll();
        edReportName->setFocus();
    }
}

void TfrmRptWiz::done(int result)
{
    // A failed check returns before the base call, which leaves the dialog running. Cancel skips
    // the checks, and with them the storing of the active page.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(result);
}

bool TfrmRptWiz::FormCloseQuery()
{
    // Must come first: entries on the active page exist only in its controls until now, and the
    // checks below look at the F members.
    storePage(m_activePage);
    // Applies in every mode, whereas the checks after the next test need the General page and so
    // concern the full dialog only.
    if (refuseRepeatedField())
        return false;
    if (FSortOnly || FGroupLevelOnly)
        return true;
    // Returns false in each case, so a check can report and refuse in one statement. Changing the
    // page stores the one being left and refills General from the F members; the focus is set
    // last, after the message box has closed.
    const auto stayOnGeneral = [this](QWidget* focus, const QString& text, bool error) {
        PageControl->setCurrentWidget(tsGeneral);
        if (error)
            Dialogs::ShowError(text);
        else
            Dialogs::ShowWarning(text);
        if (focus && focus->isEnabled())
            focus->setFocus();
        return false;
    };
    // Blanks around a name are no part of it; a name of blanks is none.
    FReportName = FReportName.trimmed();
    if (FReportName.isEmpty())
        return stayOnGeneral(edReportName, QStringLiteral("Please enter report name."), false);
    // The name list is consulted only for a name that differs from the one at opening, and then
    // ignores case.
    if (FReportName != m_shownReportName && FTableList.contains(FReportName, Qt::CaseInsensitive))
        return stayOnGeneral(edReportName, QLatin1Char('"') + FReportName + QStringLiteral("\" already exists."), true);
    if (FTableName.isEmpty())
        return stayOnGeneral(edTableName, QStringLiteral("Please select table or view."), false);
    // Current whichever page is active: General was stored either just above or when the user left
    // it.
    if (FSelectedFields.isEmpty())
        return stayOnGeneral(SrcList, QStringLiteral("Please select fields."), false);
    return true;
}

// Callers store a grouping level and a sort position on the field itself, so a
// field chosen twice would overwrite one of them and leave a gap.
bool TfrmRptWiz::refuseRepeatedField()
{
    const std::pair<const QStringList*, std::pair<QWidget*, const char*>> lists[] = {
        {&FGroupFields, {tsGrouping, "grouping level"}}, {&FSortFields, {tsSortOrder, "sort line"}}};
    for (const auto& [items, where] : lists) {
        // Starts empty for each list, so a field may be both a grouping level and a sort line as
        // far as this check goes; only repeats within one list are refused.
        QStringList seen;
        for (const QString& item : *items) {
            const QString name = ItemField(item);
            if (seen.contains(name, Qt::CaseInsensitive)) {
                // Brings up the page with the repetition first, so the user sees it behind the
                // message.
                PageControl->setCurrentWidget(where.first);
                Dialogs::ShowWarning(QStringLiteral("\"%1\" is chosen in more than one %2.")
                                         .arg(name, QString::fromLatin1(where.second)));
                return true;
            }
            seen << name;
        }
    }
    return false;
}

// ---------------------------------------------------------------- pages

// Leaving a page stores its values; the page shown then reads them.
void TfrmRptWiz::PageControlChange(int index)
{
    QWidget* page = PageControl->widget(index);
    // While hidden there is nothing to store, as FormShow fills the first page. The second test
    // ignores a signal for the page that is already active.
    if (!isVisible() || page == m_activePage)
        return;
    // The order matters: the new page is filled from what the old one stores. If Region is removed
    // on General, storeGeneral drops its grouping item before tsGroupingShow reads the list.
    storePage(m_activePage);
    m_activePage = page;
    showPage(page);
}

void TfrmRptWiz::showPage(QWidget* page)
{
    // Fills the controls from the F members; null or an unknown page does nothing, and storePage
    // treats them alike.
    if (page == tsGeneral)
        tsGeneralShow();
    else if (page == tsGrouping)
        tsGroupingShow();
    else if (page == tsSortOrder)
        tsSortOrderShow();
    else if (page == tsSummary)
        tsSummaryShow();
}

void TfrmRptWiz::storePage(QWidget* page)
{
    // The counterpart of showPage. The summary branch stores the options only, because the ticks
    // are written to FSummaryFields as they change.
    if (page == tsGeneral)
        storeGeneral();
    else if (page == tsGrouping)
        storeGrouping();
    else if (page == tsSortOrder)
        storeSortOrder();
    else if (page == tsSummary)
        storeSummaryOptions();
}

void TfrmRptWiz::tsGeneralShow()
{
    edReportName->setText(FReportName);
    fillTableList();
    LoadList(SrcList, FAvailableFields);
    LoadList(DstList, FSelectedFields);
    // Comes last, since the states of the move buttons depend on the rows just loaded.
    UpdateButtons();
}

void TfrmRptWiz::fillTableList()
{
    edTableName->clear();
    // Choosing this blank item means "no source" and clears the settings through
    // edTableNameChange.
    edTableName->addItem(QString());
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    if (database) {
        // Made only when there is a main form, and kept for the whole walk through the tables.
        std::optional<BookmarkGuard> bookmark;
        if (MainForm)
            bookmark.emplace(*MainForm);
        // The collection counts from 1, so the upper bound is included.
        for (int i = 1; i <= database->Get_TableCount(); ++i) {
            const _KWDTablePtr table = database->Get_Table(QVariant(i));
            const int kind = table ? SourceKind(table->Get_TableType()) : 0;
            // Passes over kinds that are no source, tables that are not loaded and tables with an
            // error text.
            if (!kind || !table->Get_Loaded() || !table->Get_ErrorText().isEmpty())
                continue;
            edTableName->addItem(table->Get_TableName() + QStringLiteral(" (") + KindText(kind) + QLatin1Char(')'));
            edTableName->setItemData(edTableName->count() - 1, kind, KindRole);
            // The plain name is stored beside the display text, so "Orders (Table)" can be found
            // again as "Orders".
            edTableName->setItemData(edTableName->count() - 1, table->Get_TableName(), DataTypeRole);
        }
    }
    // The search starts behind the blank item. If FTableName is empty or not offered, -1 remains
    // and the box shows no choice.
    int selected = -1;
    for (int i = 1; i < edTableName->count() && selected < 0; ++i)
        if (edTableName->itemData(i, DataTypeRole).toString().compare(FTableName, Qt::CaseInsensitive) == 0)
            selected = i;
    edTableName->setCurrentIndex(selected);
}

void TfrmRptWiz::edTableNameChange(int index)
{
    // Rebuilds the suffix that fillTableList appended, so "Orders (Table)" is cut to "Orders" and
    // brackets belonging to the name itself survive. The blank item gives " ()", which its empty
    // text does not end with, so its name stays empty.
    const QString suffix = QStringLiteral(" (") + KindText(edTableName->itemData(index, KindRole).toInt()) + QLatin1Char(')');
    QString name = edTableName->itemText(index);
    if (name.endsWith(suffix))
        name.chop(suffix.size());
    if (name.isEmpty()) {
        resetSource();
        return;
    }
    int listed = -1;
    for (int i = 0; i < FTableList.size() && listed < 0; ++i)
        if (FTableList.at(i).compare(name, Qt::CaseInsensitive) == 0)
            listed = i;
    // Picking the current source again changes nothing, so fields, groups and sorting survive. A
    // name missing from FTableList is not taken over either.
    if (name == FTableName || listed < 0)
        return;
    // Has to run before the assignment, because it clears FTableName as well.
    resetSource();
    // Takes the spelling of FTableList, which was searched without regard to case.
    FTableName = FTableList.at(listed);
    loadSourceFields();
    if (SrcList->count() > 0)
        SrcList->setCurrentRow(0);
    UpdateButtons();
}

// Everything that depends on the source goes, since its field names would mean nothing in another
// table. The report name stays, and both summary options return to on.
void TfrmRptWiz::resetSource()
{
    FTableName.clear();
    FAvailableFields.clear();
    FSelectedFields.clear();
    FSortFields.clear();
    FGroupFields.clear();
    FSummaryFields.clear();
    SrcList->clear();
    DstList->clear();
    FShowDetailSummary = true;
    FShowGrandSummary = true;
    UpdateButtons();
}

// Appends to FAvailableFields without emptying it, so resetSource must have run before. Without a
// database or table the list simply stays empty.
void TfrmRptWiz::loadSourceFields()
{
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    if (database) {
        std::optional<BookmarkGuard> bookmark;
        if (MainForm)
            bookmark.emplace(*MainForm);
        const _KWDTablePtr table = database->Get_Table(QVariant(FTableName));
        const _KWDFieldsPtr fields = table ? table->Get_Fields() : nullptr;
        // Fields count from 1 as well; the loop condition also covers a missing collection.
        for (int i = 1; fields && i <= fields->Get_Count(); ++i)
            if (const _KWDFieldPtr field = fields->Get_Item(QVariant(i)))
                FAvailableFields.append({field->Get_FieldName(), field->Get_FieldDataType()});
    }
    LoadList(SrcList, FAvailableFields);
}

void TfrmRptWiz::edReportNameChange(const QString& text)
{
    // Taken over at every keystroke, blanks included, so that the title follows the typing;
    // trimming waits for FormCloseQuery.
    FReportName = text;
    if (!FSortOnly && !FGroupLevelOnly)
        setWindowTitle(QStringLiteral("Report - ") + text);
}

void TfrmRptWiz::storeGeneral()
{
    FAvailableFields = ReadList(SrcList);
    FSelectedFields = ReadList(DstList);
    // Drops grouping, sort and summary items whose field is no longer selected. With Region and
    // City grouped and Region moved back, only the City item is kept, in its old order and with
    // its number.
    for (QStringList* items : {&FGroupFields, &FSortFields, &FSummaryFields}) {
        QStringList kept;
        for (const QString& item : *items)
            if (ListHasName(FSelectedFields, ItemField(item), Qt::CaseInsensitive))
                kept << item;
        *items = kept;
    }
}

void TfrmRptWiz::tsGroupingShow()
{
    // Setting fields and ticks from code fires the same signals as the user does. The flag keeps
    // updateSummaryTab from judging a half-filled page, and the scope guard resets it however the
    // method ends.
    m_filling = true;
    const auto filled = qScopeGuard([this] { m_filling = false; });
    for (int i = 0; i < LevelCount; ++i) {
        FillFieldChoices(edGpFld[i], FSelectedFields);
        SetOrder(btnGrpFldOrder[i], 1);
        chkGpFldSummary[i]->setChecked(false);
    }
    // Counted apart from the items: an item that is skipped takes up no row, so the levels shown
    // have no gaps.
    int row = 0;
    for (const QString& item : FGroupFields) {
        if (row >= LevelCount)
            break;
        const QString name = ItemField(item);
        if (!ListHasName(FSelectedFields, name, Qt::CaseInsensitive))
            continue;
        const int value = ItemValue(item);
        edGpFld[row]->setCurrentIndex(edGpFld[row]->findText(name, Qt::MatchFixedString));
        // The high byte holds the order and the low byte the summary flag: 513 is 2 * 256 + 1,
        // descending with summary, and 256 is ascending without.
        SetOrder(btnGrpFldOrder[row], ((value >> 8) & 0xFF) == 2 ? 2 : 1);
        chkGpFldSummary[row]->setChecked((value & 0xFF) != 0);
        ++row;
    }
}

void TfrmRptWiz::storeGrouping()
{
    FGroupFields.clear();
    for (int i = 0; i < LevelCount; ++i) {
        const QString name = edGpFld[i]->currentText();
        // Empty rows are skipped, so the levels close up: fields in rows 1 and 3 become levels 1
        // and 2. A descending level with summary is stored as 513.
        if (!name.isEmpty())
            FGroupFields << MakeListItem(name, OrderOf(btnGrpFldOrder[i]) * 256 + (chkGpFldSummary[i]->isChecked() ? 1 : 0));
    }
}

void TfrmRptWiz::updateSummaryTab()
{
    if (m_filling)
        return;
    bool summary = false;
    // A tick counts only in a row that also has a field; one such row is enough to show the tab.
    for (int i = 0; i < LevelCount; ++i)
        summary = summary || (!edGpFld[i]->currentText().isEmpty() && chkGpFldSummary[i]->isChecked());
    PageControl->setTabVisible(PageControl->indexOf(tsSummary), summary);
}

bool TfrmRptWiz::isGroupField(const QString& name) const
{
    // Looks at the stored levels, so it gives the right answer on other pages only because leaving
    // the grouping page stores it first.
    for (const QString& item : FGroupFields)
        if (ItemField(item) == name)
            return true;
    return false;
}

TRptFieldList TfrmRptWiz::offeredSortFields() const
{
    // Keeps the order of the selected fields and leaves out those that already serve as grouping
    // levels.
    TRptFieldList offered;
    for (const TRptField& field : FSelectedFields)
        if (!isGroupField(field.Name))
            offered << field;
    return offered;
}

void TfrmRptWiz::tsSortOrderShow()
{
    const TRptFieldList offered = offeredSortFields();
    for (int i = 0; i < LevelCount; ++i) {
        // Offered fields can change between visits, so the choices are rebuilt and the rows reset
        // before the stored items are put back.
        FillFieldChoices(edSortField[i], offered);
        SetOrder(btnSortFieldOrder[i], 1);
    }
    int row = 0;
    for (const QString& item : FSortFields) {
        if (row >= LevelCount)
            break;
        const QString name = ItemField(item);
        // A field that has become a grouping level since is passed over here, and storing the page
        // then drops its sort item for good.
        if (!ListHasName(offered, name, Qt::CaseSensitive))
            continue;
        // Matches case just as the check above does, so the lookup finds the row that was
        // accepted.
        edSortField[row]->setCurrentIndex(edSortField[row]->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        SetOrder(btnSortFieldOrder[row], ItemValue(item) == 1 ? 1 : 2);
        ++row;
    }
}

void TfrmRptWiz::storeSortOrder()
{
    // The list is rebuilt from the rows from top to bottom, and empty ones are left out; the
    // position in the list is the position in the sort.
    FSortFields.clear();
    for (int i = 0; i < LevelCount; ++i) {
        const QString name = edSortField[i]->currentText();
        if (!name.isEmpty())
            FSortFields << MakeListItem(name, OrderOf(btnSortFieldOrder[i]));
    }
}

void TfrmRptWiz::btnSortFieldOrder1Click(QPushButton* button)
{
    // Serves both the grouping and the sort page. The new order reaches the stored items when the
    // page is stored.
    SetOrder(button, button->text() == Ascending ? 2 : 1);
}

void TfrmRptWiz::tsSummaryShow()
{
    // Holds back the itemChanged handler while rows are inserted and ticked; the guard lifts it on
    // leaving, so the user's ticks count again.
    m_filling = true;
    const auto filled = qScopeGuard([this] { m_filling = false; });
    tlSummary->setRowCount(0);
    for (const TRptField& field : FSelectedFields) {
        // Only fields that are not grouped and have a summable type get a row.
        if (isGroupField(field.Name) || !IsSummableType(field.DataType))
            continue;
        const int row = tlSummary->rowCount();
        tlSummary->insertRow(row);
        auto* name = new QTableWidgetItem(field.Name);
        // Leaves out the editable and checkable flags, as this cell only names the field and is
        // read back by rebuildSummaryFields.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tlSummary->setItem(row, 0, name);
        for (int column = 1; column <= int(SummaryColumns.size()); ++column) {
            auto* tick = new QTableWidgetItem;
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Needed even for an empty tick: Qt draws no check box for an item until it has a
            // check state.
            tick->setCheckState(Qt::Unchecked);
            tlSummary->setItem(row, column, tick);
        }
    }
    for (const QString& item : FSummaryFields) {
        const QString name = ItemField(item);
        // Each column tests its own bit: a mask of 9 ticks Sum (1) and Max (8) and leaves Avg (2)
        // and Min (4) empty.
        const int mask = ItemValue(item);
        for (int row = 0; row < tlSummary->rowCount(); ++row) {
            if (tlSummary->item(row, 0)->text() != name)
                continue;
            for (int column = 1; column <= int(SummaryColumns.size()); ++column)
                tlSummary->item(row, column)->setCheckState(mask & SummaryColumns[size_t(column - 1)].second ? Qt::Checked
                                                                                                        : Qt::Unchecked);
            break;
        }
    }
    rbDetailAndSummary->setChecked(FShowDetailSummary);
    // Both calls are needed: Qt does not let the checked button of an exclusive group be unchecked
    // directly, so switching to summary only takes effect when this second button is checked.
    rbSummaryOnly->setChecked(!FShowDetailSummary);
    chkGrandSummary->setChecked(FShowGrandSummary);
}

void TfrmRptWiz::rebuildSummaryFields()
{
    // Runs after every tick the user changes and builds the list from the whole table, so
    // FSummaryFields is up to date without leaving the page.
    FSummaryFields.clear();
    for (int row = 0; row < tlSummary->rowCount(); ++row) {
        int mask = 0;
        for (int column = 1; column <= int(SummaryColumns.size()); ++column)
            if (tlSummary->item(row, column) && tlSummary->item(row, column)->checkState() == Qt::Checked)
                mask += SummaryColumns[size_t(column - 1)].second;
        // A field without ticks gets no item at all, rather than one with 0.
        if (mask > 0)
            FSummaryFields << MakeListItem(tlSummary->item(row, 0)->text(), mask);
    }
}

void TfrmRptWiz::storeSummaryOptions()
{
    FShowDetailSummary = rbDetailAndSummary->isChecked();
    FShowGrandSummary = chkGrandSummary->isChecked();
}

// ---------------------------------------------------------------- moving fields

void TfrmRptWiz::moveItems(QListWidget* from, QListWidget* to, bool all)
{
    // Collected before anything is moved, because taking an item out shifts the rows behind it and
    // would make the loop skip some.
    QList<QListWidgetItem*> moving;
    for (int i = 0; i < from->count(); ++i)
        if (all || from->item(i)->isSelected())
            moving << from->item(i);
    // takeItem releases the item and addItem gives it to the other list, so the same object with
    // its data type moves across. It goes to the end, in the order of the source list.
    for (QListWidgetItem* item : moving)
        to->addItem(from->takeItem(from->row(item)));
    UpdateButtons();
}

void TfrmRptWiz::IncBtnClick()
{
    moveItems(SrcList, DstList, false);
}

void TfrmRptWiz::IncAllBtnClick()
{
    moveItems(SrcList, DstList, true);
}

void TfrmRptWiz::ExclBtnClick()
{
    moveItems(DstList, SrcList, false);
}

void TfrmRptWiz::ExclAllBtnClick()
{
    moveItems(DstList, SrcList, true);
}

void TfrmRptWiz::UpdateButtons()
{
    // The single-step buttons need a selection, the others just a row. Every change of rows or
    // selection has to end up here, or the buttons would show an old state.
    IncBtn->setEnabled(SrcList->count() > 0 && !SrcList->selectedItems().isEmpty());
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExclBtn->setEnabled(DstList->count() > 0 && !DstList->selectedItems().isEmpty());
    ExclAllBtn->setEnabled(DstList->count() > 0);
}

void TfrmRptWiz::moveFocusedItem(QListWidget* list, int step)
{
    const int row = list->currentRow();
    const int target = row + step;
    // Does nothing without a current row or beyond either end, so the first row does not wrap
    // round to the last.
    if (row < 0 || target < 0 || target >= list->count())
        return;
    QListWidgetItem* item = list->takeItem(row);
    // The target stays valid after the removal: moving row 2 of 4 down leaves three rows, and
    // inserting at 3 appends.
    list->insertItem(target, item);
    // The current row follows the item, so that pressing the key again moves the same field
    // further.
    list->setCurrentRow(target);
}

// Ctrl+Up/Down reorder the Available list; Delete empties a field choice.
bool TfrmRptWiz::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The modifiers must be exactly Ctrl; plain arrow keys and other combinations go on to the
    // list as usual.
    if (watched == SrcList && key->modifiers() == Qt::ControlModifier
        && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        if (!SrcList->isSortingEnabled())
            moveFocusedItem(SrcList, key->key() == Qt::Key_Up ? -1 : 1);
        // Swallowed even when nothing moved, so that the list does not also act on the key with
        // its own navigation.
        return true;
    }
    if (auto* box = qobject_cast<QComboBox*>(watched); box && key->key() == Qt::Key_Delete) {
        // Row 0 is the empty choice. On the grouping page this change also runs updateSummaryTab,
        // so clearing the last summarised level hides the summary tab.
        box->setCurrentIndex(0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
