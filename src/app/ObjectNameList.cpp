#include "app/ObjectNameList.h"

void ObjectNameList::add(const QString& name, int kind)
{
    if (!contains(name))
        m_entries.append({name, kind});
}

int ObjectNameList::indexOf(const QString& name) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int ObjectNameList::kindOf(const QString& name) const
{
    const int index = indexOf(name);
    return index < 0 ? -1 : m_entries.at(index).kind;
}

bool ObjectNameList::remove(const QString& name)
{
    const int index = indexOf(name);
    if (index < 0)
        return false;
    m_entries.removeAt(index);
    return true;
}

bool ObjectNameList::rename(const QString& oldName, const QString& newName)
{
    const int index = indexOf(oldName);
    if (index < 0)
        return false;
    m_entries[index].name = newName;
    return true;
}
