/*
 * Lists the code snippets found as XML files in one folder and hands the chosen one to a callback.
 * Each show of the window, and each change through SetMode, runs LoadCode, which reads the files,
 * keeps those written for the current mode and rebuilds the tree under one group per type. A
 * snippet row stores its ID, which is its index in FSnippets; this is how CurrentSnippet gets from
 * the tree to the data. A change of the current row refreshes the three text pages, and the add
 * button or a double click passes the code on.
 */
#include "generation/frmCodeRepository.h"

#include "app/Globals.h"
#include "app/MainHelpers.h"
#include "platform/FormPlacement.h"
#include "platform/HourglassCursor.h"
#include "xmlbinding/qvcode/XMLQvcodeType.h"

#include <QHideEvent>
#include <QMap>
#include <QShowEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString PlacementKey = QStringLiteral("CodeRepositoryForm");
const int VersionLength = 20;
const int SnippetRole = Qt::UserRole + 1;   // the row's ID; group rows have none
// The order has to match the header labels and the cell texts in FillList. ColumnCount must stay
// last, as it serves as their number.
enum Column { NameColumn, VersionColumn, TypeColumn, AuthorColumn, FileColumn, ColumnCount };

QPlainTextEdit* Memo(QTabWidget* Pages, const char* Name, const QString& Caption)
{
    auto* memo = new QPlainTextEdit(Pages);
    memo->setObjectName(QString::fromLatin1(Name));
    memo->setReadOnly(true);
    Pages->addTab(memo, Caption);
    return memo;
}
}

// Loads nothing yet. The first show does that, so a mode set with SetModeQuietly before it costs
// no extra load.
TfrmCodeRepository::TfrmCodeRepository(QWidget* Parent, AddHandler OnAdd)
    : QDialog(Parent, Qt::Window)
    , FOnAdd(std::move(OnAdd))
{
    setObjectName(QStringLiteral("frmCodeRepository"));
    setWindowTitle(QStringLiteral("Code Repository"));
    setModal(false);
    resize(720, 560);
    BuildControls();
    FormPlacement::Restore(this, PlacementKey);
}

void TfrmCodeRepository::BuildControls()
{
    auto* splitter = new QSplitter(Qt::Vertical, this);
    dgExt = new QTreeWidget(splitter);
    dgExt->setObjectName(QStringLiteral("dgExt"));
    dgExt->setColumnCount(ColumnCount);
    dgExt->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Version"), QStringLiteral("Type"),
                            QStringLiteral("Author"), QStringLiteral("File")});
    QFont headerFont = dgExt->header()->font();
    // pointSize is -1 for a font sized in pixels; such a font is left as it is.
    if (headerFont.pointSize() > 0)
        headerFont.setPointSize(ScaleDpi(headerFont.pointSize()));
    dgExt->header()->setFont(headerFont);
    dgExt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgExt->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgExt->setRootIsDecorated(true);

    pcCode = new QTabWidget(splitter);
    pcCode->setObjectName(QStringLiteral("pcCode"));
    mmDescription = Memo(pcCode, "mmDescription", QStringLiteral("Description"));
    mmCode = Memo(pcCode, "mmCode", QStringLiteral("Code"));
    mmGlobalCode = Memo(pcCode, "mmGlobalCode", QStringLiteral("Global Code"));
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);

    btnOK = new QPushButton(QStringLiteral("Add to Editor"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setFixedWidth(100);
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("Close"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { DialogButtonsClickOk(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { DialogButtonsClickCancel(); });
    connect(dgExt, &QTreeWidget::currentItemChanged, this, [this] { CurrentRowChanged(); });
    connect(dgExt, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Group rows carry no ID, so a double click on one adds nothing.
        if (item && item->data(0, SnippetRole).isValid())
            DialogButtonsClickOk();
    });
}

QString TfrmCodeRepository::ModeName(int Mode)
{
    static const QString names[] = {QStringLiteral("Server"), QStringLiteral("Client"), QStringLiteral("Template")};
    // The cast turns a negative mode into a very large number, so one comparison refuses both -1
    // and 3.
    return unsigned(Mode) <= TemplateMode ? names[Mode] : QString();
}

void TfrmCodeRepository::SetMode(int Mode)
{
    if (unsigned(Mode) > TemplateMode || Mode == FMode)
        return;
    FMode = Mode;
    LoadCode();
}

void TfrmCodeRepository::LoadCode()
{
    HourglassCursor hourglass;
    btnOK->setEnabled(false);
    btnCancel->setEnabled(false);
    // Runs on every way out, an exception included, so the buttons do not stay disabled after a
    // failed load.
    const auto enable = qScopeGuard([this] {
        btnOK->setEnabled(true);
        btnCancel->setEnabled(true);
    });
    ++FLoadCount;
    // From here on a pointer that CurrentSnippet gave out earlier is no longer valid.
    FSnippets.clear();
    const QDir folder(AppFolder + QStringLiteral("code"));
    // Sorting by file name fixes the order of the IDs and of the rows within a group.
    for (const QString& name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        ReadSnippet(name);
    FillList();
}

void TfrmCodeRepository::ReadSnippet(const QString& FileName)
{
    // A file that cannot be read, is not XML or is no snippet is left out
    // without a word: the folder may hold anything.
    try {
        const TXMLQvcodeType snippet = LoadQvcodeDocument(AppFolder + QStringLiteral("code/") + FileName);
        // The mode is compared without regard to case, so "server" fits the mode "Server".
        if (snippet.Get_For().compare(ModeName(FMode), Qt::CaseInsensitive) != 0)
            return;
        TSnippet row;
        row.Name = snippet.Get_Name();
        row.Version = snippet.Get_Version().left(VersionLength);
        row.Type = snippet.Get_Type();
        row.Author = snippet.Get_Author();
        row.Description = snippet.Get_Description().trimmed();
        row.File = FileName;
        // The index the snippet is about to get: with two snippets in the list the ID is 2. Files
        // left out use up no ID, so IDs and indexes stay equal.
        row.ID = int(FSnippets.size());
        row.Code = snippet.Get_Code();
        row.GlobalCode = snippet.Get_Globalcode();
        FSnippets.append(row);
    } catch (const std::exception&) {
    }
}

void TfrmCodeRepository::FillList()
{
    dgExt->setUpdatesEnabled(false);
    dgExt->clear();
    QMap<QString, QTreeWidgetItem*> groups;   // grouped by type, groups in type order
    QStringList types;
    for (const TSnippet& snippet : std::as_const(FSnippets))
        if (!types.contains(snippet.Type))
            types << snippet.Type;
    // Types that differ in case count as two above but are equal in this sort, so "Form" and
    // "form" give two groups next to each other.
    std::sort(types.begin(), types.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& type : std::as_const(types)) {
        auto* group = new QTreeWidgetItem(dgExt, {type});
        group->setFirstColumnSpanned(true);
        groups.insert(type, group);
    }
    for (const TSnippet& snippet : std::as_const(FSnippets)) {
        auto* row = new QTreeWidgetItem(groups.value(snippet.Type),
                                        {snippet.Name, snippet.Version, snippet.Type, snippet.Author, snippet.File});
        row->setData(0, SnippetRole, snippet.ID);
    }
    dgExt->expandAll();
    // Done after expanding, since rows inside closed groups would not count towards the width.
    for (int c = 0; c < ColumnCount; ++c)
        dgExt->resizeColumnToContents(c);
    dgExt->setUpdatesEnabled(true);
    // A group is made from the type of some snippet, so the first group has at least one child. An
    // empty list gives null.
    QTreeWidgetItem* first = dgExt->topLevelItemCount() ? dgExt->topLevelItem(0)->child(0) : nullptr;
    dgExt->setCurrentItem(first);
    // Called directly as well, because the signal comes when the current item changes. With an
    // empty list the pages must still be cleared and the Global Code tab hidden.
    CurrentRowChanged();
}

// The result points into FSnippets and holds until the next LoadCode; use it at once and do not
// store it.
const TfrmCodeRepository::TSnippet* TfrmCodeRepository::CurrentSnippet() const
{
    const QTreeWidgetItem* item = dgExt->currentItem();
    if (!item || !item->data(0, SnippetRole).isValid())
        return nullptr;
    const int id = item->data(0, SnippetRole).toInt();
    return id >= 0 && id < FSnippets.size() ? &FSnippets[id] : nullptr;
}

// Takes the first row whose name matches exactly, case included; group rows are not compared.
// Without a match the current row stays.
bool TfrmCodeRepository::SelectSnippet(const QString& Name)
{
    for (int g = 0; g < dgExt->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = dgExt->topLevelItem(g);
        for (int r = 0; r < group->childCount(); ++r)
            if (group->child(r)->text(NameColumn) == Name) {
                dgExt->setCurrentItem(group->child(r));
                return true;
            }
    }
    return false;
}

void TfrmCodeRepository::CurrentRowChanged()
{
    const TSnippet* snippet = CurrentSnippet();
    mmDescription->setPlainText(snippet ? snippet->Description : QString());
    mmCode->setPlainText(snippet ? snippet->Code : QString());
    mmGlobalCode->setPlainText(snippet ? snippet->GlobalCode : QString());
    const bool globalCode = snippet && !snippet->GlobalCode.trimmed().isEmpty();
    const int globalTab = pcCode->indexOf(mmGlobalCode);
    // Moves to Code before the tab is hidden, so that the next page is not left to Qt's choice.
    if (!globalCode && pcCode->currentIndex() == globalTab)
        pcCode->setCurrentWidget(mmCode);
    pcCode->setTabVisible(globalTab, globalCode);
}

// Does not close the window, so several snippets can be added in turn. On a group row, or without
// a handler, nothing happens.
void TfrmCodeRepository::DialogButtonsClickOk()
{
    const TSnippet* snippet = CurrentSnippet();
    if (snippet && FOnAdd)
        FOnAdd(snippet->Code, snippet->GlobalCode);
}

void TfrmCodeRepository::DialogButtonsClickCancel()
{
    reject();
}

void TfrmCodeRepository::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A spontaneous show comes from the window system, such as a restore from minimized, and keeps
    // the list and the current row. A show by the program reads the folder anew.
    if (!Event->spontaneous())
        LoadCode();
}

void TfrmCodeRepository::hideEvent(QHideEvent* Event)
{
    // Closing only hides the window (Close, Esc and the frame's button alike).
    FormPlacement::Save(this, PlacementKey);
    QDialog::hideEvent(Event);
}
