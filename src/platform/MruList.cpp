/*
 * Holds the entries in memory, newest first, and keeps them in a settings section as a count and
 * numbered items. Adding, loading and changing the capacity end in trim, which drops the oldest
 * entries. To change the stored list, update wraps load and save in one lock.
 */
#include "platform/MruList.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace {
const QString CountName = QStringLiteral("Count");

QString itemName(int index)
{
    return QStringLiteral("Item%1").arg(index);
}
}

MruList::MruList(const QString& section, int capacity, Qt::CaseSensitivity sensitivity)
    : m_section(section), m_capacity(qMax(1, capacity)), m_sensitivity(sensitivity)
{
}

void MruList::setCapacity(int capacity)
{
    m_capacity = qMax(1, capacity);
    trim();
}

void MruList::add(const QString& item)
{
    if (item.trimmed().isEmpty())
        return;
    // Removing first keeps the entry unique and lets the new spelling win where only the case
    // differs.
    remove(item);
    m_items.prepend(item);
    trim();
}

bool MruList::remove(const QString& item)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).compare(item, m_sensitivity) == 0) {
            m_items.removeAt(i);
            return true;
        }
    }
    return false;
}

void MruList::clear()
{
    m_items.clear();
}

void MruList::load()
{
    SettingsStore store;
    m_items.clear();
    // The list never saves more entries than it keeps; a damaged count must
    // not make loading read (or wait for) billions of missing entries.
    const int count = std::min(store.readInteger(m_section, CountName, 0), m_capacity);
    for (int i = 0; i < count; ++i) {
        const QString item = store.readString(m_section, itemName(i));
        if (!item.isEmpty() && !m_items.contains(item, m_sensitivity))
            m_items.append(item);
    }
    trim();
}

void MruList::save() const
{
    SettingsStore store;
    // Without the erase, numbered items beyond the end of a now shorter list would stay in the
    // section.
    store.eraseSection(m_section);
    store.writeInteger(m_section, CountName, m_items.size());
    for (int i = 0; i < m_items.size(); ++i)
        store.writeString(m_section, itemName(i), m_items.at(i));
}

bool MruList::update(const std::function<bool(MruList&)>& change)
{
    SettingsStore::UpdateLock lock;
    // Loading replaces the list in memory, so unsaved changes are lost. When the change returns
    // false, its edits stay in memory only.
    load();
    if (!change(*this))
        return false;
    save();
    return true;
}

void MruList::trim()
{
    while (m_items.size() > m_capacity)
        m_items.removeLast();
}
