/*
 * Keeps a list of entries and a hash of folded names in step, so every change has to reach both.
 * The hash answers whether a name exists and what its kind is, while the list holds the order.
 * Once sort() has run, add and rename maintain the collation's order themselves.
 */
#include "app/ObjectNameList.h"

#include "app/NameCollation.h"

#include <QStringList>

#include <algorithm>

void ObjectNameList::add(const QString& name, int kind)
{
    const QString folded = name.toCaseFolded();
    // The first kind given for a name wins: adding "Orders" as 1 and then "ORDERS" as 2 leaves
    // kind 1.
    if (m_kinds.contains(folded))
        return;
    m_kinds.insert(folded, kind);
    const Entry entry{name, kind};
    if (!m_sorted) {
        m_entries.append(entry);
        return;
    }
    const NameCollation collation;
    const auto place = std::upper_bound(m_entries.begin(), m_entries.end(), entry,
                                        [&](const Entry& a, const Entry& b) { return collation.before(a.name, b.name); });
    m_entries.insert(place, entry);
}

void ObjectNameList::sort()
{
    m_sorted = true;
    QStringList names;
    for (const Entry& entry : std::as_const(m_entries))
        names << entry.name;
    QList<Entry> sorted;
    sorted.reserve(m_entries.size());
    for (int index : NameCollation().order(names))
        sorted << m_entries.at(index);
    m_entries = sorted;
}

int ObjectNameList::indexOf(const QString& name) const
{
    // The hash turns away absent names without a scan; a name that is present still costs a walk
    // through the list.
    if (!contains(name))
        return -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int ObjectNameList::kindOf(const QString& name) const
{
    return m_kinds.value(name.toCaseFolded(), -1);
}

bool ObjectNameList::remove(const QString& name)
{
    const int index = indexOf(name);
    if (index < 0)
        return false;
    m_entries.removeAt(index);
    m_kinds.remove(name.toCaseFolded());
    return true;
}

bool ObjectNameList::rename(const QString& oldName, const QString& newName)
{
    const int index = indexOf(oldName);
    if (index < 0)
        return false;
    m_kinds.remove(oldName.toCaseFolded());
    // The kind is read from the entry because its hash record has just been removed.
    m_kinds.insert(newName.toCaseFolded(), m_entries.at(index).kind);
    m_entries[index].name = newName;
    if (m_sorted)
        sort();
    return true;
}
