/*
 * Builds the document in one growing byte buffer. Each write first reserves the most room it could
 * need, fills it through a raw pointer and then moves m_used, so bytes past m_used are scratch
 * that the next write covers. Flags carry the layout from call to call, such as whether the last
 * start tag still lacks its closing bracket, which is how an element without content can end in
 * "/>". Attributes have to follow writeStartElement directly, since their writers do not check
 * that a start tag is open. A character XML cannot carry sets m_error while writing goes on, and
 * finish then returns an empty array.
 */
#include "kwd/XmlWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

const QLatin1String Declaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QLatin1String Indent("    ");

// How much text gathers before it is handed on to the output.
constexpr qsizetype OutputStepBytes = 256 * 1024;

// The longest text one UTF-16 unit becomes: "&quot;".
constexpr qsizetype MaxBytesPerUnit = 6;

// What a character reference or entity replaces, or null when the unit is written as it is.
const char* replacementOf(char16_t c, bool inAttribute)
{
    // Tab, line feed and carriage return become references in attribute values only: an XML reader
    // turns them into spaces there when they stand literally.
    switch (c) {
    case u'<': return "&lt;";
    case u'>': return "&gt;";
    case u'&': return "&amp;";
    case u'"': return "&quot;";
    case u'\t': return inAttribute ? "&#9;" : nullptr;
    case u'\n': return inAttribute ? "&#10;" : nullptr;
    case u'\r': return inAttribute ? "&#13;" : nullptr;
    default: return nullptr;
    }
}

// Printable ASCII written as it stands, in attribute values and texts alike.
constexpr bool isPlainAscii(char16_t c)
{
    return c >= 0x20 && c < 0x80 && c != u'<' && c != u'>' && c != u'&' && c != u'"';
}

// The same as a table, for values checked unit by unit.
struct PlainAsciiTable
{
    constexpr PlainAsciiTable()
    {
        // Only units below 0x80 have an entry, so a reader of the table must test the range first.
        for (char16_t c = 0; c < 0x80; ++c)
            units[c] = isPlainAscii(c);
    }
    bool units[0x80] = {};
};
constexpr PlainAsciiTable PlainAscii;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

} // namespace

TXmlWriter::TXmlWriter(qsizetype expectedBytes)
{
    grow(expectedBytes);
    // No line break follows: the root element's own indent(0) starts with one.
    append(Declaration);
}

void TXmlWriter::setOutput(std::function<void(const char*, qsizetype)> output)
{
    m_output = std::move(output);
}

void TXmlWriter::handOver()
{
    // The pointer is good only during the call, as later growth may move the bytes.
    m_output(m_data.constData() + m_handedOver, m_used - m_handedOver);
    m_handedOver = m_used;
}

void TXmlWriter::grow(qsizetype needed)
{
    // At least doubling keeps the copying of a long document proportional to its length. An empty
    // buffer asked for 100 bytes gets 4096.
    m_data.resize(std::max(needed, m_data.size() * 2 + 4096));
    // Resizing may move the bytes, so a pointer got from reserve earlier is stale after this.
    m_buffer = m_data.data();
    m_capacity = m_data.size();
}

void TXmlWriter::append(QLatin1String text)
{
    std::memcpy(reserve(text.size()), text.data(), size_t(text.size()));
    m_used += text.size();
}

void TXmlWriter::indent(qsizetype level)
{
    // Level 2 takes 9 bytes: the line break and two times four spaces.
    char* p = reserve(1 + level * Indent.size());
    *p++ = '\n';
    for (qsizetype i = 0; i < level; ++i, p += Indent.size())
        std::memcpy(p, Indent.data(), size_t(Indent.size()));
    m_used = p - m_buffer;
}

bool TXmlWriter::closeStartTag(bool withContent)
{
    // Read before it is overwritten: the caller needs to know about the text before this call, the
    // next caller about this one.
    const bool hadContent = m_wroteContent;
    m_wroteContent = withContent;
    if (m_inStartTag) {
        append(QLatin1String(">"));
        m_inStartTag = false;
    }
    return hadContent;
}

void TXmlWriter::writeStartElement(QLatin1String name)
{
    // Text just before keeps the element on its line.
    if (!closeStartTag(false))
        indent(qsizetype(m_open.size()));
    append(QLatin1String("<"));
    append(name);
    // Pushed after indenting, so the root stands at level 0 and its children at level 1. Only a
    // view is kept: the name's characters must last until the element is closed.
    m_open.push_back(name);
    m_inStartTag = m_lastWasStartTag = true;
}

// The four extra bytes are the space, the equals sign and both quotes. m_used stays put, so the
// attribute counts as written only once the caller moves it.
char* TXmlWriter::startAttribute(QLatin1String name, qsizetype valueBytes)
{
    // One reservation for the whole attribute: most are a few dozen bytes.
    char* p = reserve(name.size() + valueBytes + 4);
    *p++ = ' ';
    std::memcpy(p, name.data(), size_t(name.size()));
    p += name.size();
    *p++ = '=';
    *p++ = '"';
    return p;
}

char* TXmlWriter::startAttribute(const TXmlAttributeName& name, qsizetype valueBytes)
{
    // Whole blocks, the padding included: the value overwrites what is past the name.
    const qsizetype blocks = name.m_start.size();
    char* p = reserve(blocks + valueBytes + 1);
    const char* from = name.m_start.constData();
    // Copies of a constant size can be inlined. The stored size must be a multiple of Block, or
    // the last copy would read past its end.
    for (qsizetype i = 0; i < blocks; i += TXmlAttributeName::Block)
        std::memcpy(p + i, from + i, TXmlAttributeName::Block);
    return p + name.m_size;
}

void TXmlWriter::writeAttribute(const TXmlAttributeName& name, QStringView value)
{
    if (writePlainAttribute(name, value))
        return;
    // Starts again at the same m_used, over whatever the plain attempt left there.
    m_used = startAttribute(name, value.size() * MaxBytesPerUnit) - m_buffer;
    appendEscaped(value, true);
    endAttribute(reserve(1));
}

bool TXmlWriter::writePlainAttribute(const TXmlAttributeName& name, QStringView value)
{
    char* p = startAttribute(name, value.size());
    const char16_t* c = value.utf16();
    const char16_t* end = c + value.size();
    for (; c != end; ++c) {
        if (*c >= 0x80 || !PlainAscii.units[*c])
            return false; // m_used has not moved: nothing was written
        *p++ = char(*c);
    }
    endAttribute(p);
    return true;
}

void TXmlWriter::writeNumberAttribute(const TXmlAttributeName& name, qint64 value)
{
    constexpr qsizetype MaxDigits = 20; // "-9223372036854775808"
    char* p = startAttribute(name, MaxDigits);
    // Cannot fail, as 20 characters hold any qint64; ptr is the place after the last digit.
    endAttribute(std::to_chars(p, p + MaxDigits, value).ptr);
}

void TXmlWriter::writeTruthAttribute(const TXmlAttributeName& name, bool value)
{
    // Eight bytes whatever the word: the quote goes after it.
    static const char True[8] = "True";
    static const char False[8] = "False";
    char* p = startAttribute(name, sizeof True);
    std::memcpy(p, value ? True : False, sizeof True);
    // The zero bytes copied behind the word are overwritten by the quote or lie past m_used.
    endAttribute(p + (value ? 4 : 5));
}

void TXmlWriter::writeAttribute(QLatin1String name, QStringView value)
{
    const char* valueAt = startAttribute(name, value.size() * MaxBytesPerUnit);
    m_used = valueAt - m_buffer;
    appendEscaped(value, true);
    *reserve(1) = '"';
    ++m_used;
}

void TXmlWriter::writeAsciiAttribute(QLatin1String name, QLatin1String value)
{
    // Nothing is escaped or checked here: a quote, "<" or "&" in the value would break the
    // document.
    char* p = startAttribute(name, value.size());
    std::memcpy(p, value.data(), size_t(value.size()));
    p += value.size();
    *p++ = '"';
    m_used = p - m_buffer;
}

void TXmlWriter::writeCharacters(QStringView text)
{
    // Remembering the text keeps the next tag from starting a new line, which would add white
    // space to the text.
    closeStartTag(true);
    appendEscaped(text, false);
}

void TXmlWriter::writeEndElement()
{
    if (m_open.empty())
        return;
    if (m_inStartTag) {
        append(QLatin1String("/>"));
        m_inStartTag = m_lastWasStartTag = false;
    } else {
        // The element itself is still in m_open, hence one less: with two open, the end tag gets
        // four spaces, as its start tag did.
        if (!closeStartTag(false) && !m_lastWasStartTag)
            indent(qsizetype(m_open.size()) - 1);
        m_lastWasStartTag = false;
        append(QLatin1String("</"));
        append(m_open.back());
        append(QLatin1String(">"));
    }
    m_open.pop_back();
    // Tested only after an end tag, so a portion never stops inside a tag or a value.
    if (m_output && m_used - m_handedOver >= OutputStepBytes)
        handOver();
}

QByteArray TXmlWriter::finish()
{
    while (!m_open.empty())
        writeEndElement();
    append(QLatin1String("\n"));
    if (m_error)
        return QByteArray();
    if (m_output)
        handOver();
    m_data.truncate(m_used);
    return m_data;
}

void TXmlWriter::appendEscaped(QStringView text, bool inAttribute)
{
    // Six bytes for each unit cover the worst case, so the loop needs no further checks: other
    // units take at most three bytes, and a surrogate pair four for its two.
    char* p = reserve(text.size() * MaxBytesPerUnit);
    const char16_t* c = text.utf16();
    const char16_t* end = c + text.size();
    for (; c != end; ++c) {
        const char16_t unit = *c;
        // Most text is printable ASCII that needs no reference.
        if (isPlainAscii(unit)) {
            *p++ = char(unit);
            continue;
        }
        if (unit < 0x80) {
            if (const char* replacement = replacementOf(unit, inAttribute)) {
                const size_t length = std::strlen(replacement);
                std::memcpy(p, replacement, length);
                p += length;
            } else if (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') {
                // The unit is dropped and the loop goes on; the error stays set for good.
                m_error = true;
            } else {
                *p++ = char(unit);
            }
        } else if (unit < 0x800) {
            *p++ = char(0xC0 | (unit >> 6));
            *p++ = char(0x80 | (unit & 0x3F));
        } else if (isHighSurrogate(unit) && c + 1 != end && isLowSurrogate(c[1])) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F
            // 98 80.
            const char32_t code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(c[1]) - 0xDC00);
            ++c;
            *p++ = char(0xF0 | (code >> 18));
            *p++ = char(0x80 | ((code >> 12) & 0x3F));
            *p++ = char(0x80 | ((code >> 6) & 0x3F));
            *p++ = char(0x80 | (code & 0x3F));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit) || unit == 0xFFFE || unit == 0xFFFF) {
            m_error = true;
        } else {
            *p++ = char(0xE0 | (unit >> 12));
            *p++ = char(0x80 | ((unit >> 6) & 0x3F));
            *p++ = char(0x80 | (unit & 0x3F));
        }
    }
    m_used = p - m_buffer;
}
