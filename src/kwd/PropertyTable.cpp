#include "kwd/PropertyTable.h"

void TPropertyTable::add(TPropertyDef def)
{
    const int index = size();
    m_byName.insert(def.name, index);
    m_byFoldedKey.insert(def.name.toLower(), index);
    if (!def.key.isEmpty())
        m_byFoldedKey.insert(def.key.toLower(), index);
    m_defs.push_back(std::move(def));
}

void TPropertyTable::markTransient(const QStringList& names)
{
    for (const QString& name : names) {
        const int index = indexOf(name);
        Q_ASSERT(index >= 0);
        if (index >= 0)
            m_defs[size_t(index)].transient = true;
    }
}

int TPropertyTable::indexOfKeyOrName(const QString& keyOrName) const
{
    return m_byFoldedKey.value(keyOrName.toLower(), -1);
}
