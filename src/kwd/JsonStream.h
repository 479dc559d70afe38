#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <string>
#include <vector>

// Writes one compact JSON document straight into a byte array, as it goes:
// a large project's generation job holds tens of thousands of values, and
// building it as a tree of JSON objects first cost ten times the writing.
// Commas between members and items are placed by the stream.
class TJsonStream
{
public:
    explicit TJsonStream(int reserveBytes = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member of the object being written.
    void key(QLatin1String name);
    void key(const QString& name);
    // A name already in UTF-8 (a property's name as the project file writes it).
    void key(const QByteArray& utf8Name);

    void value(const QString& text);
    void value(QLatin1String text);
    void value(bool truth);
    void value(int number);
    // A value of a model property, as QJsonValue::fromVariant() gives it.
    void value(const QVariant& variant);
    // A value already made (a small part of the document built apart).
    void value(const QJsonValue& json);

    // A member in one call.
    template <class Name, class Value>
    void member(const Name& name, const Value& v)
    {
        key(name);
        value(v);
    }

    QByteArray bytes() const { return QByteArray(m_bytes.data(), qsizetype(m_bytes.size())); }

private:
    void beforeValue();
    void text(QStringView text);
    void utf8Text(const char* text, qsizetype size);
    void utf8Key(const char* name, qsizetype size);
    void escaped(char16_t c);

    // A plain string: a byte at a time costs a call, not a copy, here.
    std::string m_bytes;
    // Per open object or array: whether it holds a member or item yet.
    std::vector<bool> m_hasItems;
    bool m_afterKey = false;
};
