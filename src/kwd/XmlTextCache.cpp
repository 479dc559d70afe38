#include "kwd/XmlTextCache.h"

#include "kwd/XmlText.h"

#include <cstring>

namespace {

// Long texts (SQL, scripts) seldom repeat; they are converted as they come.
constexpr std::size_t LongestShared = 256;
// Beyond this many distinct texts the cache stops growing: its table stays
// small beside the project, and what is not shared is converted as before.
constexpr std::size_t MostShared = std::size_t(1) << 16;

// U+E000, which starts every escape, in UTF-8.
bool holdsEscape(const char* utf8, std::size_t length)
{
    const char* end = utf8 + length;
    for (const char* at = utf8; (at = static_cast<const char*>(std::memchr(at, 0xEE, std::size_t(end - at))));
         ++at) {
        if (end - at >= 3 && at[1] == '\x80' && at[2] == '\x80')
            return true;
    }
    return false;
}

} // namespace

TXmlTextCache::TXmlTextCache() : m_slots(1024) {}

QString TXmlTextCache::convert(const char* utf8, std::size_t length)
{
    const QString text = QString::fromUtf8(utf8, qsizetype(length));
    return holdsEscape(utf8, length) ? XmlRestoredText(text) : text;
}

const QString& TXmlTextCache::restored(const char* utf8)
{
    static const QString none;
    if (!*utf8)
        return none;
    // FNV-1a, measuring the text on the way.
    std::uint32_t hash = 2166136261U;
    std::size_t length = 0;
    for (; utf8[length] && length <= LongestShared; ++length)
        hash = (hash ^ static_cast<unsigned char>(utf8[length])) * 16777619U;
    if (length > LongestShared || (m_used >= MostShared && !find(utf8, length, hash))) {
        m_unshared = convert(utf8, length + std::strlen(utf8 + length));
        return m_unshared;
    }
    // Grown before a text is added, so that the slot returned stays where it is.
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    Slot& slot = *place(utf8, length, hash);
    if (!slot.key) {
        slot = Slot{utf8, std::uint32_t(length), hash, convert(utf8, length)};
        ++m_used;
    }
    return slot.value;
}

TXmlTextCache::Slot* TXmlTextCache::place(const char* utf8, std::size_t length, std::uint32_t hash)
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (!slot.key || (slot.hash == hash && slot.length == length && std::memcmp(slot.key, utf8, length) == 0))
            return &slot;
    }
}

bool TXmlTextCache::find(const char* utf8, std::size_t length, std::uint32_t hash)
{
    return place(utf8, length, hash)->key != nullptr;
}

void TXmlTextCache::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (Slot& slot : old) {
        if (!slot.key)
            continue;
        std::size_t i = std::size_t(slot.hash) & mask;
        while (m_slots[i].key)
            i = (i + 1) & mask;
        m_slots[i] = std::move(slot);
    }
}
