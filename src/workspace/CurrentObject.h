#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>
#include <QVector>

// The current object and field, always read from the model (it is their only
// store), and the stack of selection bookmarks that brackets work which moves
// them.
class CurrentObject : public virtual MainFormFeature
{
public:
    _KWDTablePtr GetCurrentTable() const;
    _KWDFieldPtr GetCurrentField() const;

    // Status panels: 0 the database, 1 the current object, 2 the current
    // field, 3 hints. Clear empties them all.
    void UpdateStatusBar(bool Clear);

    // Pushes the model's current (object, field). Without a current object an
    // empty pair is pushed, which the matching pop ignores; so every push has
    // exactly one pop, however brackets nest.
    void SetBookmark();
    // Pops the last pair and makes it current in the model again (only the
    // model changes; callers refresh what they show).
    void GotoBookmark();
    int BookmarkDepth() const { return m_bookmarks.size(); }
    // A project was closed: nothing of it may be restored.
    void ClearBookmarks() { m_bookmarks.clear(); }

private:
    struct Bookmark
    {
        QString table;
        QString field;
    };
    QVector<Bookmark> m_bookmarks;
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
