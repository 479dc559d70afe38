#pragma once

#include <QByteArray>
#include <QLatin1String>

// An attribute's name made ready once for the writer, for names written
// many times (the rows of the property tables): ` name="` is kept padded to
// whole blocks, which are copied without measuring the name again.
class TXmlAttributeName
{
public:
    TXmlAttributeName() = default;
    explicit TXmlAttributeName(QLatin1String name);

    QLatin1String name() const { return QLatin1String(m_start.constData() + 1, m_size - 3); }

private:
    friend class TXmlWriter;
    static constexpr qsizetype Block = 16;

    QByteArray m_start;   // ` name="` and zeros up to a whole block
    qsizetype m_size = 0; // of ` name="`
};
