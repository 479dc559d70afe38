#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariant>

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

    const QByteArray& bytes() const { return m_bytes; }

private:
    void beforeValue();
    void text(QStringView text);

    QByteArray m_bytes;
    // Per open object or array: whether it holds a member or item yet.
    std::vector<bool> m_hasItems;
    bool m_afterKey = false;
};
