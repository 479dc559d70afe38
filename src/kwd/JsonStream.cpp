#include "kwd/JsonStream.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>

TJsonStream::TJsonStream(int reserveBytes)
{
    grow(std::max(0, reserveBytes));
}

void TJsonStream::grow(qsizetype size)
{
    // Doubling keeps a document that outgrows its guess to a few copies.
    m_capacity = std::max<qsizetype>(std::max<qsizetype>(4096, m_capacity * 2), m_size + size);
    m_bytes.resize(m_capacity); // new bytes are left as they are: each is written before it is read
    m_data = m_bytes.data();
}

QByteArray TJsonStream::takeBytes()
{
    m_bytes.truncate(m_size);
    QByteArray bytes = std::move(m_bytes);
    m_bytes = QByteArray();
    m_data = nullptr;
    m_capacity = 0;
    m_size = 0;
    m_hasItems.clear();
    m_afterKey = false;
    return bytes;
}

void TJsonStream::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasItems.empty()) {
        if (m_hasItems.back())
            put(',');
        m_hasItems.back() = true;
    }
}

void TJsonStream::beginObject()
{
    beforeValue();
    put('{');
    m_hasItems.push_back(false);
}

void TJsonStream::endObject()
{
    put('}');
    m_hasItems.pop_back();
}

void TJsonStream::beginArray()
{
    beforeValue();
    put('[');
    m_hasItems.push_back(false);
}

void TJsonStream::endArray()
{
    put(']');
    m_hasItems.pop_back();
}

void TJsonStream::key(QLatin1String name)
{
    // Latin-1 is UTF-8 only where it is ASCII.
    if (std::any_of(name.data(), name.data() + name.size(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return key(QString(name));
    utf8Key(name.data(), name.size());
}

void TJsonStream::key(const QByteArray& utf8Name)
{
    utf8Key(utf8Name.constData(), utf8Name.size());
}

void TJsonStream::utf8Key(const char* name, qsizetype size)
{
    beforeValue();
    utf8Text(name, size);
    put(':');
    m_afterKey = true;
}

void TJsonStream::preparedKey(const QByteArray& keyText)
{
    beforeValue();
    put(keyText.constData(), keyText.size());
    m_afterKey = true;
}

QByteArray TJsonStream::keyText(const QByteArray& utf8Name)
{
    TJsonStream json;
    json.utf8Text(utf8Name.constData(), utf8Name.size());
    json.put(':');
    return json.takeBytes();
}

void TJsonStream::key(const QString& name)
{
    beforeValue();
    text(name);
    put(':');
    m_afterKey = true;
}

void TJsonStream::value(const QString& string)
{
    beforeValue();
    text(string);
}

void TJsonStream::value(QLatin1String string)
{
    value(QString(string));
}

void TJsonStream::value(bool truth)
{
    beforeValue();
    if (truth)
        put("true", 4);
    else
        put("false", 5);
}

void TJsonStream::value(int number)
{
    beforeValue();
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    put(digits, written.ptr - digits);
}

void TJsonStream::value(const QVariant& variant)
{
    switch (variant.metaType().id()) {
    case QMetaType::QString:
        value(*static_cast<const QString*>(variant.constData()));
        return;
    case QMetaType::Bool:
        value(variant.toBool());
        return;
    case QMetaType::Int:
        value(variant.toInt());
        return;
    default:
        value(QJsonValue::fromVariant(variant));
    }
}

void TJsonStream::value(const QJsonValue& json)
{
    beforeValue();
    // A one-item array is the smallest document any value can stand in.
    const QByteArray wrapped = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
    put(wrapped.constData() + 1, wrapped.size() - 2);
}

// A character JSON must escape: a quote, a backslash or a control
// character; at most six bytes, written from `out` on. Returns the end.
char* TJsonStream::escaped(char* out, char16_t c)
{
    static const char Hex[] = "0123456789abcdef";
    *out++ = '\\';
    switch (c) {
    case u'"': *out++ = '"'; break;
    case u'\\': *out++ = '\\'; break;
    case u'\n': *out++ = 'n'; break;
    case u'\r': *out++ = 'r'; break;
    case u'\t': *out++ = 't'; break;
    case u'\b': *out++ = 'b'; break;
    case u'\f': *out++ = 'f'; break;
    default:
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = Hex[c >> 4];
        *out++ = Hex[c & 0xf];
    }
    return out;
}

namespace {

// The most bytes one UTF-16 unit becomes: six as an escape, at most three as UTF-8.
constexpr qsizetype MostBytesPerUnit = 6;

bool isPlain(char16_t c)
{
    return c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\';
}

} // namespace

// A JSON string: quotes, backslashes and control characters escaped, the
// rest as UTF-8 (a lone surrogate as U+FFFD, as Qt writes it). Room for the
// longest outcome is made first, so each byte is one store.
void TJsonStream::text(QStringView string)
{
    char* const start = room(2 + MostBytesPerUnit * string.size());
    char* out = start;
    *out++ = '"';
    const char16_t* c = string.utf16();
    const char16_t* const end = c + string.size();
    while (c < end) {
        const char16_t u = *c++;
        if (isPlain(u)) {
            *out++ = char(u);
            continue;
        }
        if (u < 0x80) {
            out = escaped(out, u);
            continue;
        }
        char32_t point = u;
        if (QChar::isHighSurrogate(u) && c < end && QChar::isLowSurrogate(*c))
            point = QChar::surrogateToUcs4(u, *c++);
        else if (QChar::isSurrogate(u))
            point = 0xFFFD;
        if (point < 0x800) {
            *out++ = char(0xC0 | (point >> 6));
        } else if (point < 0x10000) {
            *out++ = char(0xE0 | (point >> 12));
            *out++ = char(0x80 | ((point >> 6) & 0x3F));
        } else {
            *out++ = char(0xF0 | (point >> 18));
            *out++ = char(0x80 | ((point >> 12) & 0x3F));
            *out++ = char(0x80 | ((point >> 6) & 0x3F));
        }
        *out++ = char(0x80 | (point & 0x3F));
    }
    *out++ = '"';
    m_size += out - start;
}

// The same for a text already in UTF-8: only its ASCII specials change.
void TJsonStream::utf8Text(const char* text, qsizetype size)
{
    char* const start = room(2 + MostBytesPerUnit * size);
    char* out = start;
    *out++ = '"';
    for (const char* const end = text + size; text < end; ++text) {
        const auto c = static_cast<unsigned char>(*text);
        if (c >= 0x20 && c != '"' && c != '\\')
            *out++ = char(c);
        else
            out = escaped(out, c);
    }
    *out++ = '"';
    m_size += out - start;
}
