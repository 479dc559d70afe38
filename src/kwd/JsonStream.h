#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <cstring>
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
    // A name made ready once by keyText(): written as it stands.
    void preparedKey(const QByteArray& keyText);
    // A name as preparedKey() takes it: quoted, escaped, with its colon.
    static QByteArray keyText(const QByteArray& utf8Name);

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

    // The document written; the stream is empty after it.
    QByteArray takeBytes();

private:
    void beforeValue();
    void text(QStringView text);
    void utf8Text(const char* text, qsizetype size);
    void utf8Key(const char* name, qsizetype size);
    static char* escaped(char* out, char16_t c);

    // Room for `size` more bytes: the buffer grows seldom, and a byte
    // written is a store, not a call.
    char* room(qsizetype size)
    {
        if (m_size + size > m_capacity)
            grow(size);
        return m_data + m_size;
    }
    void grow(qsizetype size);
    void put(char c) { room(1)[0] = c, ++m_size; }
    void put(const char* bytes, qsizetype size)
    {
        std::memcpy(room(size), bytes, size_t(size));
        m_size += size;
    }

    // Its whole size is room; the document is its first m_size bytes.
    QByteArray m_bytes;
    char* m_data = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
    // Per open object or array: whether it holds a member or item yet.
    std::vector<char> m_hasItems;
    bool m_afterKey = false;
};
