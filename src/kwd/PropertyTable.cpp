#include "kwd/PropertyTable.h"

void TPropertyTable::add(TPropertyDef def)
{
    const int index = size();
    m_byFoldedKey.insert(def.name.toLower(), index);
    if (!def.key.isEmpty())
        m_byFoldedKey.insert(def.key.toLower(), index);
    def.xmlName = def.name.toUtf8();
    m_defs.push_back(std::move(def));
    // A moved QString or QByteArray keeps its characters where they are, so the views stay valid.
    m_byName.insert(QStringView(m_defs.back().name), index);
    m_byXmlName.emplace(std::string_view(m_defs.back().xmlName.constData(), size_t(m_defs.back().xmlName.size())),
                        index);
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
