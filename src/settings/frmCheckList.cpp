/*
 * Builds a fixed-size modal picker with two pages, a check list and a plain list, in a tab widget
 * whose tab bar is hidden, so the caller's code and not the user decides which page shows. The
 * constructor makes the widgets, lays them out and ends on the check-list page. Ticks and
 * selection live in the list widgets themselves. The pop-up commands are static and reach a dialog
 * through the global frmCheckList.
 */
#include "settings/frmCheckList.h"

#include "app/MainHelpers.h"
#include "platform/CheckListBox.h"
#include "settings/DialogParts.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmCheckList* frmCheckList = nullptr;

namespace {
const int ClientWidth = 394;
const int ClientHeight = 426;
const int CheckItemHeight = 17;
}

// The build steps come first because the layout takes pcList and DlgButtons, and FormCreate needs
// the finished pages.
TfrmCheckList::TfrmCheckList(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmCheckList");
    buildPages();
    buildButtons();
    buildPopupMenu();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcList, 1);
    layout->addWidget(DlgButtons);
    // A dialog border: the size is fixed.
    setFixedSize(ScaleDpi(ClientWidth), ScaleDpi(ClientHeight));
    FormCreate();
}

TfrmCheckList::~TfrmCheckList()
{
    // A caller that forgot to clear the global must not leave the pop-up
    // commands pointing at a freed dialog.
    if (frmCheckList == this)
        frmCheckList = nullptr;
}

void TfrmCheckList::buildPages()
{
    pcList = new QTabWidget(this);
    pcList->setObjectName("pcList");

    ItemList = new CheckListBox;
    ItemList->setObjectName("ItemList");
    ItemList->SetItemHeight(ScaleDpi(CheckItemHeight));
    ItemList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ItemList, &QWidget::customContextMenuRequested, this, &TfrmCheckList::ItemListContextPopup);
    tsCheckList = PanelAround(ItemList, "tsCheckList");
    pcList->addTab(tsCheckList, "tsCheckList");

    ItemList2 = new QListWidget;
    ItemList2->setObjectName("ItemList2");
    ItemList2->setSelectionMode(QAbstractItemView::SingleSelection);
    tsList = PanelAround(ItemList2, "tsList");
    pcList->addTab(tsList, "tsList");
}

void TfrmCheckList::buildButtons()
{
    DlgButtons = CreateDlgButtons(this);
}

void TfrmCheckList::buildPopupMenu()
{
    CheckListPopupMenu = new QMenu(this);
    CheckListPopupMenu->setObjectName("CheckListPopupMenu");
    QAction* selectAll = CheckListPopupMenu->addAction("&Select All");
    selectAll->setObjectName("miSelectAll");
    // The lambda captures nothing: the command acts on whichever dialog the global holds at the
    // click, not necessarily on the one owning this menu.
    connect(selectAll, &QAction::triggered, this, [] { miSelectAllClick(); });
    QAction* unselectAll = CheckListPopupMenu->addAction("&Unselect All");
    unselectAll->setObjectName("miUnselectAll");
    connect(unselectAll, &QAction::triggered, this, [] { miUnselectAllClick(); });
}

void TfrmCheckList::FormCreate()
{
    pcList->tabBar()->hide();
    pcList->setDocumentMode(true);
    pcList->setCurrentWidget(tsCheckList);
}

bool TfrmCheckList::Execute()
{
    CentreOnMainForm(this);
    return exec() == QDialog::Accepted;
}

int TfrmCheckList::SelectedLine() const
{
    // Asks for selection rather than the current row, because a Qt list can have a current row
    // that is not selected.
    for (int i = 0; i < ItemList2->count(); ++i)
        if (ItemList2->item(i)->isSelected())
            return i;
    return -1;
}

void TfrmCheckList::ItemListContextPopup(const QPoint& pos)
{
    // A scroll area reports this position in viewport coordinates, so the viewport must do the
    // mapping.
    CheckListPopupMenu->popup(ItemList->viewport()->mapToGlobal(pos));
}

void TfrmCheckList::miSelectAllClick()
{
    if (frmCheckList)
        frmCheckList->ItemList->CheckAll();
}

void TfrmCheckList::miUnselectAllClick()
{
    if (frmCheckList)
        frmCheckList->ItemList->UncheckAll();
}
