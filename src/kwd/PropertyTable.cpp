/*
 * Keeps the rows of a property table and indexes them by exact name, by case-folded key or name,
 * and by the UTF-8 name used in project files. Adding a row updates the indexes together; the
 * marking calls then set flags on rows already present. Looking up a file name tries a remembered
 * successor row first and falls back to a hash probe. Adding replaces arrays that lookups read, so
 * it must be finished before other threads look anything up.
 */
#include "kwd/PropertyTable.h"

#include "kwd/JsonStream.h"

#include <algorithm>

void TPropertyTable::add(TPropertyDef def)
{
    const int index = size();
    m_byFoldedKey.insert(def.name.toLower(), index);
    // Without this test, rows that have no key would all land on one empty entry, the latest
    // replacing the one before.
    if (!def.key.isEmpty())
        m_byFoldedKey.insert(def.key.toLower(), index);
    def.xmlName = def.name.toUtf8();
    def.xmlAttribute = TXmlAttributeName(QLatin1String(def.xmlName));
    def.jsonKey = TJsonStream::keyText(def.xmlName);
    def.typeId = def.defaultValue.metaType().id();
    m_defs.push_back(std::move(def));
    // A moved QString or QByteArray keeps its characters where they are, so the views stay valid.
    m_byName.insert(QStringView(m_defs.back().name), index);
    // A slot depends on the mask, so growing places all rows again, the new one included. The size
    // stays a power of two, as the mask requires: 64 slots serve 16 rows, and the 17th (64 < 68)
    // doubles them to 128.
    if (m_byXmlName.size() < m_defs.size() * 4) {
        m_byXmlName.assign(std::max<size_t>(64, m_byXmlName.size() * 2), XmlNameSlot());
        for (int i = 0; i < size(); ++i)
            placeXmlName(i);
    } else {
        placeXmlName(index);
    }
    // Atomics cannot be moved, so the array is made anew for the larger row count and its hints
    // start over.
    m_followers = std::make_unique<std::atomic<int>[]>(m_defs.size() + 1);
    for (size_t i = 0; i <= m_defs.size(); ++i)
        m_followers[i].store(-1, std::memory_order_relaxed);
}

quint32 TPropertyTable::hashOf(const char* name)
{
    quint32 hash = 2166136261U; // FNV-1a
    for (; *name; ++name)
        hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619U;
    return hash;
}

void TPropertyTable::placeXmlName(int index)
{
    const quint32 hash = hashOf(m_defs[size_t(index)].xmlName.constData());
    const size_t mask = m_byXmlName.size() - 1;
    size_t i = hash & mask;
    while (m_byXmlName[i].index >= 0)
        i = (i + 1) & mask;
    m_byXmlName[i] = XmlNameSlot{hash, index};
}

namespace {

bool sameName(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

} // namespace

int TPropertyTable::indexOfXmlName(const char* name, int previous) const
{
    if (m_defs.empty())
        return -1;
    std::atomic<int>& follower = m_followers[previous < 0 ? m_defs.size() : size_t(previous)];
    const int guess = follower.load(std::memory_order_relaxed);
    if (guess >= 0 && sameName(m_defs[size_t(guess)].xmlName.constData(), name))
        return guess;
    const int found = lookUpXmlName(name);
    if (found >= 0)
        follower.store(found, std::memory_order_relaxed);
    return found;
}

int TPropertyTable::lookUpXmlName(const char* name) const
{
    if (m_byXmlName.empty())
        return -1;
    const quint32 hash = hashOf(name);
    const size_t mask = m_byXmlName.size() - 1;
    // Rows are never removed, so the first empty slot proves the name absent; the spare slots
    // guarantee that the probe ends.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const XmlNameSlot& slot = m_byXmlName[i];
        if (slot.index < 0)
            return -1;
        if (slot.hash == hash && sameName(m_defs[size_t(slot.index)].xmlName.constData(), name))
            return slot.index;
    }
}

void TPropertyTable::markTransient(const QStringList& names)
{
    for (const QString& name : names) {
        const int index = indexOf(name);
        // With assertions compiled out an unknown name is skipped silently, so rows must be added
        // before they are marked.
        Q_ASSERT(index >= 0);
        if (index >= 0)
            m_defs[size_t(index)].transient = true;
    }
}

void TPropertyTable::markOrdering(const QString& name)
{
    const int index = indexOf(name);
    Q_ASSERT(index >= 0);
    if (index >= 0)
        m_defs[size_t(index)].ordering = true;
}

int TPropertyTable::indexOfKeyOrName(const QString& keyOrName) const
{
    return m_byFoldedKey.value(keyOrName.toLower(), -1);
}
