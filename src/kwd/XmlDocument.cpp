#include "kwd/XmlDocument.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace {

const QString NotValid = QStringLiteral("the file is not valid XML or is incomplete (line %1, column %2: %3).");
const QString BadEncoding = QStringLiteral("Encountered incorrectly encoded content.");
const QString BadCharacter = QStringLiteral("Invalid XML character.");

// Whitespace, line ends and comments leave the whole text in one piece; the
// parser needs no more than this.
constexpr unsigned ParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute
                                | pugi::parse_eol | pugi::parse_ws_pcdata_single | pugi::parse_fragment;

bool startsWith(const QByteArray& bytes, const char* prefix, qsizetype length)
{
    return bytes.size() >= length && std::memcmp(bytes.constData(), prefix, size_t(length)) == 0;
}

// The encoding the XML declaration names; empty without one.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    if (!bytes.startsWith("<?xml"))
        return QByteArray();
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return QByteArray();
    const QByteArray declaration = bytes.left(end);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return QByteArray();
    at = declaration.indexOf('=', at);
    while (at >= 0 && ++at < declaration.size() && (declaration[at] == ' ' || declaration[at] == '\t'))
        ;
    if (at < 0 || at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return QByteArray();
    const qsizetype close = declaration.indexOf(declaration[at], at + 1);
    return close < 0 ? QByteArray() : declaration.mid(at + 1, close - at - 1);
}

// The encoding a byte order mark or the first characters show; none for UTF-8.
std::optional<QStringConverter::Encoding> markedEncoding(const QByteArray& bytes)
{
    if (startsWith(bytes, "\xFF\xFE\0\0", 4) || startsWith(bytes, "<\0\0\0", 4))
        return QStringConverter::Utf32LE;
    if (startsWith(bytes, "\0\0\xFE\xFF", 4) || startsWith(bytes, "\0\0\0<", 4))
        return QStringConverter::Utf32BE;
    if (startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "<\0", 2))
        return QStringConverter::Utf16LE;
    if (startsWith(bytes, "\xFE\xFF", 2) || startsWith(bytes, "\0<", 2))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// The document as UTF-8; false with the problem when its encoding is unknown
// or its bytes do not fit it.
bool toUtf8(const QByteArray& bytes, QByteArray& utf8, QString& problem)
{
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
        utf8 = bytes.mid(3);
        return true;
    }
    std::optional<QStringConverter::Encoding> encoding = markedEncoding(bytes);
    if (!encoding) {
        const QByteArray name = declaredEncoding(bytes);
        if (name.isEmpty() || name.compare("UTF-8", Qt::CaseInsensitive) == 0) {
            utf8 = bytes;
            return true;
        }
        encoding = QStringConverter::encodingForName(name.constData());
        if (!encoding) {
            problem = QStringLiteral("Encoding %1 is unsupported").arg(QString::fromLatin1(name));
            return false;
        }
    }
    QStringDecoder decoder(*encoding);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        problem = BadEncoding;
        return false;
    }
    utf8 = text.toUtf8();
    return true;
}

// Where the first byte is that is not well-formed UTF-8 or a character XML
// 1.0 does not allow (control characters but tab and line ends, U+FFFE,
// U+FFFF); -1 when there is none.
qsizetype firstInvalidByte(const QByteArray& text, QString& what)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n) { // eight plain printable characters at once
            quint64 word;
            std::memcpy(&word, s + i, 8);
            const quint64 high = word & 0x8080808080808080ULL;
            const quint64 control = (word - 0x2020202020202020ULL) & ~word & 0x8080808080808080ULL;
            if (!high && !control) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                what = BadCharacter;
                return i;
            }
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t smallest = 0;
        if ((c & 0xE0) == 0xC0)
            length = 2, code = c & 0x1F, smallest = 0x80;
        else if ((c & 0xF0) == 0xE0)
            length = 3, code = c & 0x0F, smallest = 0x800;
        else if ((c & 0xF8) == 0xF0)
            length = 4, code = c & 0x07, smallest = 0x10000;
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            valid = (s[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        if (!valid || code < smallest || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            what = BadEncoding;
            return i;
        }
        if (code == 0xFFFE || code == 0xFFFF) {
            what = BadCharacter;
            return i;
        }
        i += length;
    }
    return -1;
}

bool isBlank(const char* text)
{
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

// Bytes readable past the end of the parsed text, so that a name's first
// sixteen bytes can be read at once.
constexpr qsizetype Slack = 16;

// Which bytes of a word (read from memory, lowest address first) come
// before its first NUL; all of them when it holds none.
quint64 bytesBeforeNul(quint64 word)
{
    const quint64 nul = (word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL;
    if (!nul)
        return ~quint64(0);
    const int bits = __builtin_ctzll(nul) & ~7;
    return bits ? ~quint64(0) >> (64 - bits) : 0;
}

// A name's bytes mixed into one number, equal for equal names: two names of
// one element seldom share it, so only then are they compared in full. Reads
// the sixteen bytes at the name (see Slack) and beyond only for longer names.
quint64 nameKey(const char* name)
{
    quint64 head = 0;
    quint64 next = 0;
    std::memcpy(&head, name, 8);
    std::memcpy(&next, name + 8, 8);
    const quint64 headMask = bytesBeforeNul(head);
    if (headMask != ~quint64(0))
        return head & headMask;
    const quint64 nextMask = bytesBeforeNul(next);
    const quint64 key = head ^ ((next & nextMask) * 0x9E3779B97F4A7C15ULL);
    return nextMask != ~quint64(0) ? key : key + std::strlen(name + 16);
}

// The first attribute of an element whose name an earlier one of it has; null when none.
pugi::xml_attribute repeatedAttribute(const pugi::xml_node& element)
{
    pugi::xml_attribute first = element.first_attribute();
    if (!first || !first.next_attribute())
        return {};
    // Elements carry a few dozen attributes at most: comparing keys in pairs
    // costs less than hashing the names, and far less than comparing them.
    constexpr int Few = 32;
    const char* names[Few];
    quint64 keys[Few];
    int count = 0;
    for (pugi::xml_attribute a = first; a && count < Few; a = a.next_attribute(), ++count) {
        names[count] = a.name();
        keys[count] = nameKey(names[count]);
        for (int i = 0; i < count; ++i)
            if (keys[i] == keys[count] && std::strcmp(names[i], names[count]) == 0)
                return a;
    }
    if (count < Few)
        return {};
    std::unordered_set<std::string_view> seen;
    for (pugi::xml_attribute a = first; a; a = a.next_attribute())
        if (!seen.insert(a.name()).second)
            return a;
    return {};
}

// Where the second `name` attribute of the start tag at `tag` begins; `tag` when it cannot be told.
qsizetype repeatedAttributeOffset(const QByteArray& text, qsizetype tag, const char* name)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const std::string_view wanted(name);
    qsizetype i = tag;
    while (i < text.size() && !isSpace(text[i]) && text[i] != '>' && text[i] != '/') // the element's name
        ++i;
    int seen = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !isSpace(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/')
            ++i;
        if (i == start)
            break;
        if (std::string_view(text.constData() + start, size_t(i - start)) == wanted && ++seen == 2)
            return start;
        while (i < text.size() && text[i] != '"' && text[i] != '\'')
            ++i;
        if (i >= text.size())
            break;
        const qsizetype close = text.indexOf(text[i], i + 1);
        if (close < 0)
            break;
        i = close + 1;
    }
    return tag;
}

} // namespace

// The text as UTF-8 in m_text, checked for what the parser lets pass.
bool TXmlDocument::checkText(const QByteArray& bytes, QString& error)
{
    QString problem;
    if (!toUtf8(bytes, m_text, problem)) {
        error = problemAtOffset(0, problem);
        return false;
    }
    if (const qsizetype at = firstInvalidByte(m_text, problem); at >= 0) {
        error = problemAtOffset(at, problem);
        return false;
    }
    return true;
}

// Parses the text from `begin` to `end` with what lies from `gapBegin` to
// `gapEnd` left out, copied with room after its end (see Slack), in place.
bool TXmlDocument::parse(qsizetype begin, qsizetype gapBegin, qsizetype gapEnd, qsizetype end,
                         pugi::xml_parse_result& result)
{
    const qsizetype head = gapBegin - begin;
    const qsizetype size = head + end - gapEnd;
    m_base = begin;
    m_gapAt = head;
    m_gapLength = gapEnd - gapBegin;
    m_buffer = QByteArray(size + Slack, Qt::Uninitialized);
    std::memcpy(m_buffer.data(), m_text.constData() + begin, size_t(head));
    std::memcpy(m_buffer.data() + head, m_text.constData() + gapEnd, size_t(size - head));
    std::memset(m_buffer.data() + size, 0, size_t(Slack));
    m_buffer.truncate(size);
    result = m_document.load_buffer_inplace(m_buffer.data(), size_t(m_buffer.size()), ParseOptions,
                                            pugi::encoding_utf8);
    return bool(result);
}

// A fragment parse keeps what lies beside the root element, so that it can be refused here.
bool TXmlDocument::findRoot(QString& error)
{
    for (pugi::xml_node node = m_document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && !m_root) {
            m_root = node;
        } else if (node.type() == pugi::node_element) {
            error = problemAt(node, QStringLiteral("Extra content at end of document."));
            return false;
        } else if (!isBlank(node.value())) {
            error = problemAt(node, QStringLiteral("Text outside the root element."));
            return false;
        }
    }
    if (!m_root) {
        error = problemAtOffset(m_text.size(), QStringLiteral("Premature end of document."));
        return false;
    }
    return true;
}

bool TXmlDocument::load(const QByteArray& bytes, QString& error, AttributeCheck check)
{
    if (!checkText(bytes, error))
        return false;
    pugi::xml_parse_result result;
    if (!parse(0, m_text.size(), m_text.size(), m_text.size(), result)) {
        error = problemAtOffset(sourceOffset(result.offset), QString::fromLatin1(result.description()));
        return false;
    }
    if (!findRoot(error))
        return false;
    if (check == AttributeCheck::ByCaller)
        return true;
    error = repeatedAttributeWithin(m_root);
    return error.isEmpty();
}

bool TXmlDocument::loadHollow(const QByteArray& bytes, std::string_view root, std::string_view element)
{
    // The pieces are a few tables of a project each: small enough that the
    // threads reading them hold little at once, large enough that each is
    // worth a parse of its own.
    constexpr qsizetype PieceBytes = 32 * 1024;
    QString error;
    if (!checkText(bytes, error))
        return false;
    m_pieces = TXmlContentPieces::find(m_text, root, element, PieceBytes);
    pugi::xml_parse_result result;
    if (!m_pieces.found() || !parse(0, m_pieces.begin(), m_pieces.end(), m_text.size(), result) || !findRoot(error))
        return false;
    for (pugi::xml_node node = m_root.first_child(); node && !m_hollow; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && std::string_view(node.name()) == element)
            m_hollow = node;
    }
    return bool(m_hollow);
}

bool TXmlDocument::loadPiece(const TXmlDocument& whole, int index)
{
    m_text = whole.m_text;
    const qsizetype end = whole.m_pieces.pieceEnd(index);
    pugi::xml_parse_result result;
    if (!parse(whole.m_pieces.pieceBegin(index), end, end, end, result))
        return false;
    m_root = m_document;
    return true;
}

qsizetype TXmlDocument::sourceOffset(std::ptrdiff_t parsed) const
{
    const qsizetype at = std::max<qsizetype>(0, qsizetype(parsed));
    return m_base + (at >= m_gapAt ? at + m_gapLength : at);
}

// The parser keeps both of two attributes of one name, and readers would then
// see one value and save another: such a start tag is not well-formed XML.
QString TXmlDocument::repeatedAttributeIn(const pugi::xml_node& element) const
{
    const pugi::xml_attribute repeated = repeatedAttribute(element);
    if (!repeated)
        return QString();
    const qsizetype tag = sourceOffset(element.offset_debug());
    return problemAtOffset(repeatedAttributeOffset(m_text, tag, repeated.name()),
                           QStringLiteral("Attribute %1 is repeated.").arg(text(repeated.name())));
}

QString TXmlDocument::repeatedAttributeWithin(const pugi::xml_node& top) const
{
    pugi::xml_node node = top;
    while (node) {
        if (QString problem = repeatedAttributeIn(node); !problem.isEmpty())
            return problem;
        // Depth first without recursion: files may nest deeply.
        pugi::xml_node next = node.first_child();
        while (!next && node && node != top) {
            next = node.next_sibling();
            if (!next)
                node = node.parent();
        }
        node = next;
    }
    return QString();
}

QString TXmlDocument::repeatedAttributeBelow(const pugi::xml_node& element) const
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (QString problem = repeatedAttributeWithin(child); !problem.isEmpty())
            return problem;
    }
    return QString();
}

QString TXmlDocument::problemAt(const pugi::xml_node& node, const QString& what) const
{
    return problemAtOffset(sourceOffset(node.offset_debug()), what);
}

QString TXmlDocument::problemAtOffset(qsizetype offset, const QString& what) const
{
    offset = std::min(offset, m_text.size());
    const qsizetype lineStart = offset > 0 ? m_text.lastIndexOf('\n', offset - 1) + 1 : 0;
    const qsizetype line = 1 + std::count(m_text.constData(), m_text.constData() + lineStart, '\n');
    const qsizetype column = 1 + QString::fromUtf8(m_text.constData() + lineStart, offset - lineStart).size();
    return NotValid.arg(line).arg(column).arg(what);
}

bool TXmlDocument::named(const char* name, const char* expected)
{
    return std::strcmp(name, expected) == 0;
}

QString TXmlDocument::text(const char* utf8)
{
    return QString::fromUtf8(utf8, qsizetype(std::strlen(utf8)));
}

QString XmlElementText(const TXmlDocument& document, const pugi::xml_node& element, bool textOnly,
                       QString& problem)
{
    const pugi::xml_node first = element.first_child();
    // Most elements hold one piece of text or none.
    if (!first)
        return QString();
    if (!first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return TXmlDocument::text(first.value());
    QByteArray text;
    for (pugi::xml_node node = first; node; node = node.next_sibling()) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            text += node.value();
        } else if (node.type() == pugi::node_element && textOnly && problem.isEmpty()) {
            problem = document.problemAt(node, QStringLiteral("Expected character data."));
        }
    }
    return QString::fromUtf8(text);
}
