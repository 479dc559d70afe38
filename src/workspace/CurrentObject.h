#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class GridRow;
class ObjectTreeDelegate;
class QAction;
class QLabel;
class QMenu;
class QTreeWidgetItem;

// The current object and field, always read from the model (it is their only
// store), the stack of selection bookmarks that brackets work which moves
// them, the object tree's reactions to the user (pages by node, Generate by
// the check-box image, context menu, hints) and the status bar.
class CurrentObject : public virtual MainFormFeature
{
public:
    CurrentObject();
    ~CurrentObject() override;

    _KWDTablePtr GetCurrentTable() const;
    _KWDFieldPtr GetCurrentField() const;

    // Status panels: 0 the database, 1 the current object, 2 the current
    // field, 3 empty. Clear empties their texts (the images stay).
    void UpdateStatusBar(bool Clear);
    // The main image number a status panel shows (-1: none).
    int StatusImage(int panel) const;

    // Pushes the model's current (object, field). Without a current object an
    // empty pair is pushed, which the matching pop ignores; so every push has
    // exactly one pop, however brackets nest.
    void SetBookmark();
    // Pops the last pair and makes it current in the model again (only the
    // model changes; callers refresh what they show).
    void GotoBookmark();
    int BookmarkDepth() const { return m_bookmarks.size(); }
    // An object was renamed: the bookmarks that name it follow it.
    void RenameBookmarks(const QString& OldName, const QString& NewName);
    // A project was closed: nothing of it may be restored.
    void ClearBookmarks() { m_bookmarks.clear(); }

    // The object's node under its group ("Custom Files" for custom files);
    // selected when Select is true. Null when none.
    QTreeWidgetItem* FindTableNode(const _KWDTablePtr& Table, bool Select);

    // While true the tree neither accepts nor handles a move to an object or
    // field node (the Fields grid is being filled or dragged).
    bool GridBusy = false;
    // The tree's "Tag" property: 0 at rest, 1 while TreeView1Changing runs,
    // 2 set by table synchronisation: the next change refreshes without loading.
    int TreeView1Tag() const;
    void SetTreeView1Tag(int tag);
    // Hot tracking of the check-box image follows the style's themes.
    bool TreeHotTracking = true;

    // Tree handlers.
    void TreeView1Changing(QTreeWidgetItem* Node, bool& AllowChange);
    void TreeView1Change(QTreeWidgetItem* Node);
    void TreeView1Click();
    QString TreeView1Hint(QTreeWidgetItem* Node);
    // False when the node is drawn greyed: a linked table whose object has an error.
    bool TreeView1CustomDrawItem(QTreeWidgetItem* Node);
    // Whether a viewport point is on a node's check-box image.
    bool IsOnStateImage(QTreeWidgetItem* node, const QPoint& pos) const;
    void TreeView1MouseMove(const QPoint& pos);
    void TreeView1MouseUp(const QPoint& pos);
    void TreeView1NodeContextMenu(QTreeWidgetItem* Node, const QPoint& globalPos);
    void Timer2Timer();
    void TreeViewPopupMenuPopup();
    // The tree was cleared: no node is hot any more.
    void ForgetHotNode() { m_hotNode = nullptr; }
    QTreeWidgetItem* HotNode() const { return m_hotNode; }

    // What the pages of other features do when the tree moves. Each is
    // optional; unset, that step is left out (the model's current object and
    // field are still set, so the status bar and dialogs follow the tree).
    struct PageHandlers
    {
        std::function<void()> ShowTableOptions;                 // Table page for the current object
        std::function<QString()> ShownTableName;                // what the Table page's name row shows
        std::function<void(const QString& name, bool)> ShowFieldGrid;   // makes the object current, fills Fields
        std::function<bool()> FieldGridHasRows;
        std::function<void()> ClearFieldGridSelection;
        std::function<bool(const QString& fieldName)> FocusFieldRow;   // FieldGridChangeNode on its row
        std::function<void(bool allColumns)> FitFieldGridColumns;
        std::function<int()> UnsupportedFieldCount;
        std::function<void(const _KWDTablePtr&)> ShowTableEvents;     // Code page tree of the object
        std::function<void(bool generate)> ShowTableGenerate;        // Table page's Generate row
        std::function<bool()> CanShowProperties;
    };
    PageHandlers ObjectPageHandlers;

    // Builds the tree's context menu, status images and event routing (the
    // object tree calls it once its delegate exists).
    void setupTreeEvents(ObjectTreeDelegate* delegate);

private:
    struct Bookmark
    {
        QString table;
        QString field;
    };

    void buildPopupActions();
    QMenu* popupMenu();
    void addPopupItems(QMenu* menu) const;
    void buildStatusImages();
    void setStatusImage(int panel, int index);
    void clearStatusPanel(int panel);
    QAction* popupAction(const char* name) const;
    void changeToObject(QTreeWidgetItem* node, bool objectNode);
    bool loadObjectOfNode(const _KWDTablePtr& table, QTreeWidgetItem* node, const QString& name);
    // The object's row of the Tables grid, under its group; null when it has none.
    GridRow* tableRowOf(const _KWDTablePtr& table) const;
    void focusFieldOfNode(const _KWDTablePtr& table, const QString& fieldName);
    void showObjectPages(const _KWDTablePtr& table, bool objectNode);
    _KWDTablePtr objectOfNode(const QTreeWidgetItem* node) const;
    bool anyInvalidNode();

    QVector<Bookmark> m_bookmarks;
    QTreeWidgetItem* m_hotNode = nullptr;
    ObjectTreeDelegate* m_treeDelegate = nullptr;
    QVector<QLabel*> m_statusImages;
    QVector<int> m_statusImageIndex;
    QPoint m_menuPos;
    QPointer<QMenu> m_filledMenu;
};

// Pushes a bookmark for its lifetime: every way out of the bracketed work,
// exceptions included, pops it.
class BookmarkGuard
{
public:
    explicit BookmarkGuard(CurrentObject& owner) : m_owner(owner) { m_owner.SetBookmark(); }
    ~BookmarkGuard() { m_owner.GotoBookmark(); }
    BookmarkGuard(const BookmarkGuard&) = delete;
    BookmarkGuard& operator=(const BookmarkGuard&) = delete;

private:
    CurrentObject& m_owner;
};
