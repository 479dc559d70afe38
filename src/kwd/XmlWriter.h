#pragma once

#include "kwd/XmlAttributeName.h"

#include <QByteArray>
#include <QLatin1String>
#include <QStringView>

#include <functional>
#include <vector>

// Writes an indented UTF-8 XML document straight into memory. The text is the
// one project files have always had (QXmlStreamWriter with auto-formatting:
// declaration, four spaces per level, empty elements closed with "/>",
// whitespace in attribute values as character references), written about ten
// times faster, which matters for projects of thousands of tables.
// Element and attribute names are given as written; texts are escaped.
class TXmlWriter
{
public:
    // Starts the document with its declaration; room is made at once for
    // the expected size, which spares copies of a large document as it grows.
    explicit TXmlWriter(qsizetype expectedBytes = 0);

    // Hands the text on as it grows, a few hundred kilobytes of whole
    // elements at a time and the rest on finish, so that it can be written
    // out while it is made. The document is kept all the same.
    void setOutput(std::function<void(const char* data, qsizetype size)> output);

    void writeStartElement(QLatin1String name);
    void writeAttribute(QLatin1String name, QStringView value);
    // Values that are plain ASCII already (numbers, "True"), written as they are.
    void writeAsciiAttribute(QLatin1String name, QLatin1String value);
    // The same for names made ready: a text, a whole number, or a truth value
    // as project files write it ("True", "False").
    void writeAttribute(const TXmlAttributeName& name, QStringView value);
    void writeNumberAttribute(const TXmlAttributeName& name, qint64 value);
    void writeTruthAttribute(const TXmlAttributeName& name, bool value);
    // Writes the attribute when its value is printable ASCII that needs no
    // reference, as most values are, in one pass; false, writing nothing,
    // when it holds anything else.
    bool writePlainAttribute(const TXmlAttributeName& name, QStringView value);
    void writeCharacters(QStringView text);
    void writeEndElement();

    // Closes what is open and hands over the document; empty when a text held
    // a character XML 1.0 cannot carry (a control character, U+FFFE, U+FFFF
    // or half of a surrogate pair), so that no half document is ever saved.
    QByteArray finish();
    bool hasError() const { return m_error; }

private:
    // Room for `bytes` more bytes; returns where they go. Called for every
    // piece of the text, so the common case is inline.
    char* reserve(qsizetype bytes)
    {
        if (m_used + bytes > m_capacity)
            grow(m_used + bytes);
        return m_buffer + m_used;
    }
    void grow(qsizetype needed);
    // Writes ` name="` with room for valueBytes more; returns where the value goes.
    char* startAttribute(QLatin1String name, qsizetype valueBytes);
    char* startAttribute(const TXmlAttributeName& name, qsizetype valueBytes);
    // Ends an attribute whose value ends before `end`.
    void endAttribute(char* end)
    {
        *end++ = '"';
        m_used = end - m_buffer;
    }
    void append(QLatin1String text);
    void appendEscaped(QStringView text, bool inAttribute);
    void indent(qsizetype level);
    // Ends a start tag still open; true when the element got text before.
    bool closeStartTag(bool withContent);

    void handOver();

    QByteArray m_data;
    char* m_buffer = nullptr; // m_data's bytes, never shared while written
    qsizetype m_capacity = 0; // m_data's size
    qsizetype m_used = 0;
    std::function<void(const char*, qsizetype)> m_output;
    qsizetype m_handedOver = 0; // bytes given to m_output
    std::vector<QLatin1String> m_open; // names of the open elements
    bool m_inStartTag = false;
    bool m_lastWasStartTag = false;
    bool m_wroteContent = false;
    bool m_error = false;
};
