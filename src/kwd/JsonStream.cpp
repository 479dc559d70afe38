#include "kwd/JsonStream.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <string>

TJsonStream::TJsonStream(int reserveBytes)
{
    m_bytes.reserve(size_t(std::max(0, reserveBytes)));
}

void TJsonStream::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasItems.empty()) {
        if (m_hasItems.back())
            m_bytes += ',';
        m_hasItems.back() = true;
    }
}

void TJsonStream::beginObject()
{
    beforeValue();
    m_bytes += '{';
    m_hasItems.push_back(false);
}

void TJsonStream::endObject()
{
    m_bytes += '}';
    m_hasItems.pop_back();
}

void TJsonStream::beginArray()
{
    beforeValue();
    m_bytes += '[';
    m_hasItems.push_back(false);
}

void TJsonStream::endArray()
{
    m_bytes += ']';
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
    m_bytes += ':';
    m_afterKey = true;
}

void TJsonStream::key(const QString& name)
{
    beforeValue();
    text(name);
    m_bytes += ':';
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
    m_bytes += truth ? "true" : "false";
}

void TJsonStream::value(int number)
{
    beforeValue();
    m_bytes += std::to_string(number);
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
    m_bytes.append(wrapped.constData() + 1, size_t(wrapped.size() - 2));
}

// A character JSON must escape: a quote, a backslash or a control character.
void TJsonStream::escaped(char16_t c)
{
    static const char Hex[] = "0123456789abcdef";
    switch (c) {
    case u'"': m_bytes += "\\\""; break;
    case u'\\': m_bytes += "\\\\"; break;
    case u'\n': m_bytes += "\\n"; break;
    case u'\r': m_bytes += "\\r"; break;
    case u'\t': m_bytes += "\\t"; break;
    case u'\b': m_bytes += "\\b"; break;
    case u'\f': m_bytes += "\\f"; break;
    default:
        m_bytes += "\\u00";
        m_bytes += Hex[c >> 4];
        m_bytes += Hex[c & 0xf];
    }
}

namespace {

bool isPlain(char16_t c)
{
    return c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\';
}

} // namespace

// A JSON string: quotes, backslashes and control characters escaped, the
// rest as UTF-8 (a lone surrogate as U+FFFD, as Qt writes it). Runs of plain
// ASCII, most of a job, are copied a run at a time.
void TJsonStream::text(QStringView string)
{
    m_bytes += '"';
    const char16_t* c = string.utf16();
    const char16_t* const end = c + string.size();
    while (c < end) {
        const char16_t* run = c;
        while (run < end && isPlain(*run))
            ++run;
        if (run > c) {
            const size_t at = m_bytes.size();
            m_bytes.resize(at + size_t(run - c));
            char* out = &m_bytes[at];
            for (; c < run; ++c)
                *out++ = char(*c);
            continue;
        }
        const char16_t u = *c++;
        if (u < 0x80) {
            escaped(u);
            continue;
        }
        char32_t point = u;
        if (QChar::isHighSurrogate(u) && c < end && QChar::isLowSurrogate(*c))
            point = QChar::surrogateToUcs4(u, *c++);
        else if (QChar::isSurrogate(u))
            point = 0xFFFD;
        if (point < 0x800) {
            m_bytes += char(0xC0 | (point >> 6));
        } else if (point < 0x10000) {
            m_bytes += char(0xE0 | (point >> 12));
            m_bytes += char(0x80 | ((point >> 6) & 0x3F));
        } else {
            m_bytes += char(0xF0 | (point >> 18));
            m_bytes += char(0x80 | ((point >> 12) & 0x3F));
            m_bytes += char(0x80 | ((point >> 6) & 0x3F));
        }
        m_bytes += char(0x80 | (point & 0x3F));
    }
    m_bytes += '"';
}

// The same for a text already in UTF-8: only its ASCII specials change.
void TJsonStream::utf8Text(const char* text, qsizetype size)
{
    m_bytes += '"';
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        m_bytes.append(text + plainFrom, size_t(i - plainFrom));
        escaped(c);
        plainFrom = i + 1;
    }
    m_bytes.append(text + plainFrom, size_t(size - plainFrom));
    m_bytes += '"';
}
