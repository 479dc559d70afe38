#pragma once

#include "app/MainFormFeature.h"

#include <QString>

class PopupEdit;
class QEvent;
class QKeyEvent;
class QPoint;
class QTreeWidget;
class QWidget;

// The lists that popup edits of the window show as their drop-down part,
// and the handlers they share: moving the mouse over a list selects the
// item under the pointer, releasing a button or pressing Enter accepts the
// selected item, Esc closes the drop-down without accepting.
//
// The charset list LMDListBox1 serves the hidden code page field of the
// site options and the charset field of the HTML page. Its items hold the
// three parts of a CharsetList entry, joined by tab characters.
class PopupLists : public virtual MainFormFeature
{
public:
    PopupLists();
    ~PopupLists() override;
    PopupLists(const PopupLists&) = delete;
    PopupLists& operator=(const PopupLists&) = delete;

    // Builds the charset list on the hidden page Holder (tsInvisible).
    void setupPopupLists(QWidget* holder);

    QTreeWidget* LMDListBox1 = nullptr;

    // Gives List the behaviour of a popup list: tracking the pointer and the
    // shared key and mouse handlers below.
    void SharePopupListHandlers(QTreeWidget* List);
    // Shows List as the drop-down of Edit. Each opening selects the first
    // item ("(None)") when nothing is selected and places the drop-down
    // with PlacePopupForm; the edit's closeUp handler reads the choice.
    void AttachPopupList(PopupEdit* Edit, QTreeWidget* List);
    // The drop-down's top-left corner 2 pixels left of and above the edit's
    // bottom-left corner, so its frame covers the edit's lower border.
    static void PlacePopupForm(PopupEdit* Edit);

    // Closes the drop-down that holds AControl, accepting the choice when
    // AAccept is true; does nothing when AControl is not in a drop-down.
    void ClosePopupForm(QWidget* AControl, bool AAccept);

    void LMDListBox1KeyDown(QTreeWidget* Sender, QKeyEvent* Key);
    void LMDListBox1MouseMove(QTreeWidget* Sender, const QPoint& Position);
    void LMDListBox1MouseUp(QTreeWidget* Sender);
    void LMDListBox1Click() {}

    // The selected item of List as its parts joined by tabs; empty when none.
    static QString SelectedItemText(const QTreeWidget* List);
    // Part 0, 1 or 2 of the selected item of List; empty when none.
    static QString SelectedItemPart(const QTreeWidget* List, int Part);

private:
    class ListEvents;
    bool listEvent(QTreeWidget* list, QEvent* event);
};
