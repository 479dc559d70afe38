/*
 * Fills a zeroed buffer front to back, leaving the padding outside m_size.
 */
#include "kwd/XmlAttributeName.h"

#include <cstring>

TXmlAttributeName::TXmlAttributeName(QLatin1String name) : m_size(name.size() + 3)
{
    // Rounds up: a 14-byte name needs 17 bytes and gets 32.
    m_start = QByteArray((m_size + Block - 1) / Block * Block, '\0');
    char* p = m_start.data();
    *p++ = ' ';
    std::memcpy(p, name.data(), size_t(name.size()));
    p += name.size();
    *p++ = '=';
    *p = '"';
}
