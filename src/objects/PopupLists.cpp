/*
 * Fills the charset list and gives popup lists their common key and mouse behaviour. Events reach
 * a ListEvents filter on the list and its viewport, go on to listEvent, and from there to the
 * handler that selects an item or closes the drop-down. A list needs both SharePopupListHandlers
 * for this behaviour and AttachPopupList to be tied to an edit. The choice is then read from the
 * list's selection, which stays after closing.
 */
#include "objects/PopupLists.h"

#include "objects/CharsetList.h"
#include "platform/PopupEdit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {
// Column 0 keeps the whole entry text under this role; SelectedItemText falls back to the columns
// for items without it.
const int ItemTextRole = Qt::UserRole;
}

// Routes the events of a popup list and of its viewport to the shared handlers.
class PopupLists::ListEvents : public QObject
{
public:
    ListEvents(PopupLists* owner, QTreeWidget* list) : QObject(list), m_owner(owner), m_list(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Keys come to the list, the pointer to its viewport (not its header).
        const bool fromViewport = watched == m_list->viewport();
        // Both sides equal means the wrong source: a key press from the viewport (true, true) or a
        // mouse event from the list itself (false, false). Such events go on untouched, so none is
        // handled twice.
        if (fromViewport == (event->type() == QEvent::KeyPress))
            return false;
        return m_owner->listEvent(m_list, event);
    }

private:
    PopupLists* m_owner;
    QTreeWidget* m_list;
};

PopupLists::PopupLists() = default;
PopupLists::~PopupLists() = default;

void PopupLists::setupPopupLists(QWidget* holder)
{
    LMDListBox1 = new QTreeWidget(holder);
    LMDListBox1->setObjectName(QStringLiteral("LMDListBox1"));
    LMDListBox1->setColumnCount(3);
    LMDListBox1->setHeaderLabels({QStringLiteral("Charset Name"), QStringLiteral("Charset"), QStringLiteral("CodePage")});
    const int widths[] = {130, 80, 100};
    for (int column = 0; column < 3; ++column)
        LMDListBox1->header()->resizeSection(column, widths[column]);
    for (const TCharsetEntry& entry : CharsetList::Entries()) {
        auto* item = new QTreeWidgetItem(LMDListBox1, {entry.Name, entry.Charset, entry.CodePage});
        item->setData(0, ItemTextRole, CharsetList::ItemText(entry));
    }
    // The column widths add up to 310, and 24 more make the minimum width 334 pixels.
    LMDListBox1->setMinimumSize(130 + 80 + 100 + 24, 240);
    LMDListBox1->hide();
    SharePopupListHandlers(LMDListBox1);
}

void PopupLists::SharePopupListHandlers(QTreeWidget* List)
{
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, moves arrive only while a button is held, and hovering would select
    // nothing.
    List->setMouseTracking(true);
    List->viewport()->setMouseTracking(true);
    auto* events = new ListEvents(this, List);
    List->installEventFilter(events);
    List->viewport()->installEventFilter(events);
}

bool PopupLists::listEvent(QTreeWidget* list, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Other keys go on to the tree, so the arrows still move the selection. Esc and Enter are
        // consumed, even when Enter finds nothing selected and the list stays open.
        if (key->key() != Qt::Key_Escape && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        LMDListBox1KeyDown(list, key);
        return true;
    }
    case QEvent::MouseMove:
        // The position is relative to the viewport, as itemAt expects. The move is not consumed,
        // so the tree still handles it.
        LMDListBox1MouseMove(list, static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    case QEvent::MouseButtonRelease:
        LMDListBox1MouseUp(list);
        return true;
    default:
        return false;
    }
}

void PopupLists::AttachPopupList(PopupEdit* Edit, QTreeWidget* List)
{
    Edit->setPopupControl(List);
    // The edit is the context, so the connection ends with it; the list is captured as a plain
    // pointer and must live as long. An earlier selection is kept on reopening.
    QObject::connect(Edit, &PopupEdit::popup, Edit, [Edit, List] {
        if (List->selectedItems().isEmpty() && List->topLevelItemCount() > 0)
            List->setCurrentItem(List->topLevelItem(0));
        PlacePopupForm(Edit);
    });
}

// An edit 20 pixels high at (100, 200) on the screen has its bottom-left corner at (100, 220), so
// the drop-down goes to (98, 218).
void PopupLists::PlacePopupForm(PopupEdit* Edit)
{
    // Placed on every opening, not only the first: the window may have moved since.
    Edit->popupForm()->move(Edit->mapToGlobal(QPoint(0, Edit->height())) - QPoint(2, 2));
}

// The form is found as the control's top-level window; a null control or another kind of window
// fails the cast and nothing closes.
void PopupLists::ClosePopupForm(QWidget* AControl, bool AAccept)
{
    if (auto* form = qobject_cast<PopupForm*>(AControl ? AControl->window() : nullptr))
        form->closePopup(AAccept);
}

void PopupLists::LMDListBox1KeyDown(QTreeWidget* Sender, QKeyEvent* Key)
{
    if (Key->key() == Qt::Key_Escape)
        ClosePopupForm(Sender, false);
    else if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) && !Sender->selectedItems().isEmpty())
        ClosePopupForm(Sender, true);
}

// Over the empty space below the items there is no item, and the last selection stays.
void PopupLists::LMDListBox1MouseMove(QTreeWidget* Sender, const QPoint& Position)
{
    if (QTreeWidgetItem* item = Sender->itemAt(Position))
        Sender->setCurrentItem(item);
}

// Accepts the selected item wherever in the viewport the button is released; with no selection the
// list stays open.
void PopupLists::LMDListBox1MouseUp(QTreeWidget* Sender)
{
    if (!Sender->selectedItems().isEmpty())
        ClosePopupForm(Sender, true);
}

QString PopupLists::SelectedItemText(const QTreeWidget* List)
{
    const QList<QTreeWidgetItem*> selected = List->selectedItems();
    if (selected.isEmpty())
        return QString();
    const QVariant text = selected.first()->data(0, ItemTextRole);
    if (text.isValid())
        return text.toString();
    // Columns "A", "B" and "C" become one text with a tab between each, the same form as a stored
    // charset entry, so SelectedItemPart can split either.
    QStringList parts;
    for (int column = 0; column < List->columnCount(); ++column)
        parts << selected.first()->text(column);
    return parts.join(QLatin1Char('\t'));
}

QString PopupLists::SelectedItemPart(const QTreeWidget* List, int Part)
{
    return CharsetList::ItemPart(SelectedItemText(List), Part);
}
