#include "kwd/PropertyTable.h"

void TPropertyTable::add(TPropertyDef def)
{
    const int index = size();
    m_byFoldedKey.insert(def.name.toLower(), index);
    if (!def.key.isEmpty())
        m_byFoldedKey.insert(def.key.toLower(), index);
    m_defs.push_back(std::move(def));
    // A moved QString keeps its characters where they are, so the view stays valid.
    m_byName.insert(QStringView(m_defs.back().name), index);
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
