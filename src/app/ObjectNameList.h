#pragma once

#include <QHash>
#include <QList>
#include <QString>

// Every project object's name with its kind (1 table, 2 view, 3 custom view,
// 4 report, 5 custom file, 6 linked table, 0 other). Names compare ignoring
// case; adding a name that is already there is ignored. Names keep the order
// they were added in until the list is first sorted; from then on it stays
// sorted (ignoring case): later names go in at their place, a renamed entry
// moves to its new place, and emptying the list keeps it sorted. Lookups by
// name go through a hash of the folded names, so that callers may ask per
// object of a large project.
class ObjectNameList
{
public:
    struct Entry
    {
        QString name;
        int kind = 0;
    };

    void add(const QString& name, int kind);
    int indexOf(const QString& name) const;
    bool contains(const QString& name) const { return m_kinds.contains(name.toCaseFolded()); }
    // The kind of the named object, -1 when there is none.
    int kindOf(const QString& name) const;
    bool remove(const QString& name);
    // Gives the named entry a new name (in its place, or at its sorted place);
    // false when there is none.
    bool rename(const QString& oldName, const QString& newName);
    void clear()
    {
        m_entries.clear();
        m_kinds.clear();
    }
    int count() const { return m_entries.size(); }
    const Entry& at(int index) const { return m_entries.at(index); }

    // Sorts the names and keeps them sorted from now on.
    void sort();
    bool isSorted() const { return m_sorted; }

private:
    QList<Entry> m_entries;
    QHash<QString, int> m_kinds; // folded name -> kind, for every entry
    bool m_sorted = false;
};
