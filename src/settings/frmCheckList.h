#pragma once

#include <QDialog>

class CheckListBox;
class QDialogButtonBox;
class QListWidget;
class QMenu;
class QTabWidget;

// Generic picker whose content the caller supplies: a check list (the
// default page) or a plain list. The caller sets the caption, fills ItemList
// (or switches pcList to tsList and fills ItemList2), calls Execute and reads
// the ticks or the selected line back after OK.
class TfrmCheckList : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCheckList(QWidget* parent = nullptr);
    ~TfrmCheckList() override;

    QTabWidget* pcList = nullptr;
    QWidget* tsCheckList = nullptr;
    CheckListBox* ItemList = nullptr;
    QWidget* tsList = nullptr;
    QListWidget* ItemList2 = nullptr;
    QDialogButtonBox* DlgButtons = nullptr;
    QMenu* CheckListPopupMenu = nullptr;

    // Shows the dialog modally; true exactly when it was closed with OK.
    bool Execute();

    // Plain-list mode: the first selected line, -1 when none is selected.
    int SelectedLine() const;

    // The pop-up commands: tick or clear every entry of the open check list
    // stored in frmCheckList; nothing when none is stored.
    static void miSelectAllClick();
    static void miUnselectAllClick();

    void FormCreate();
    void ItemListContextPopup(const QPoint& pos);

private:
    void buildPages();
    void buildButtons();
    void buildPopupMenu();
};

// The open check list whose pop-up commands are live; callers that want them
// store their dialog here while it is open (see OpenCheckList).
extern TfrmCheckList* frmCheckList;

// Stores a dialog in frmCheckList for its lifetime and clears it on every
// way out, exceptions included.
class OpenCheckList
{
public:
    explicit OpenCheckList(TfrmCheckList* dialog) { frmCheckList = dialog; }
    ~OpenCheckList() { frmCheckList = nullptr; }
    OpenCheckList(const OpenCheckList&) = delete;
    OpenCheckList& operator=(const OpenCheckList&) = delete;
};
