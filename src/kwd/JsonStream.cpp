#include "kwd/JsonStream.h"

#include <QJsonArray>
#include <QJsonDocument>

TJsonStream::TJsonStream(int reserveBytes)
{
    m_bytes.reserve(reserveBytes);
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
    key(QString(name));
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
    m_bytes += QByteArray::number(number);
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
    m_bytes.append(wrapped.constData() + 1, wrapped.size() - 2);
}

// A JSON string: quotes, backslashes and control characters escaped, the
// rest as UTF-8.
void TJsonStream::text(QStringView string)
{
    static const char Hex[] = "0123456789abcdef";
    m_bytes += '"';
    qsizetype plainFrom = 0;
    const auto flushPlain = [&](qsizetype upTo) {
        if (upTo > plainFrom)
            m_bytes += string.mid(plainFrom, upTo - plainFrom).toUtf8();
    };
    for (qsizetype i = 0; i < string.size(); ++i) {
        const char16_t c = string.at(i).unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        flushPlain(i);
        plainFrom = i + 1;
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
    flushPlain(string.size());
    m_bytes += '"';
}
