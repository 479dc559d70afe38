#pragma once

#include <QList>
#include <QString>

// Every project object's name with its kind (1 table, 2 view, 3 custom view,
// 4 report, 5 custom file, 6 linked table, 0 other). Names compare ignoring
// case; adding a name that is already there is ignored; order is kept.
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
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    // The kind of the named object, -1 when there is none.
    int kindOf(const QString& name) const;
    bool remove(const QString& name);
    // Gives the named entry a new name in its place; false when there is none.
    bool rename(const QString& oldName, const QString& newName);
    void clear() { m_entries.clear(); }
    int count() const { return m_entries.size(); }
    const Entry& at(int index) const { return m_entries.at(index); }

private:
    QList<Entry> m_entries;
};
