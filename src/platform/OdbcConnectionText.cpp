/*
 * Reads a connection string twice in the constructor and keeps both readings. The first walks the
 * text with one index: the key is cut at the next "=", readValue moves the index to the end of the
 * value, and the loop goes on from there. The second splits at every ";" without regard to braces
 * and keeps the pieces that have a key. For "A={x;B=1}" the first gives one attribute with the
 * value "x;B=1", the second the pieces "A={x" and "B=1}".
 */
#include "platform/OdbcConnectionText.h"

namespace {

bool isSkipped(QChar c)
{
    return c.isSpace() || c == QLatin1Char(';');
}

// The value from position i (just past "="); leaves i past its ";".
void readValue(const QString& text, int& i, OdbcConnectionText::Attribute& attribute)
{
    if (i < text.size() && text.at(i) == QLatin1Char('{')) {
        attribute.braced = true;
        ++i;
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('}')) {
                // Two closing braces stand for one: "{a}}b}" gives "a}b". Without a single one the
                // value runs to the end of the text.
                if (i + 1 < text.size() && text.at(i + 1) == c) {
                    attribute.value += c;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            attribute.value += c;
            ++i;
        }
        // Whatever stands between the closing brace and the ";" is not part of the value.
        while (i < text.size() && text.at(i) != QLatin1Char(';'))
            ++i;
        return;
    }
    const int end = text.indexOf(QLatin1Char(';'), i);
    const int stop = end < 0 ? int(text.size()) : end;
    attribute.value = text.mid(i, stop - i);
    // i stays on the ";", which the caller skips before it reads the next key.
    i = stop;
}

} // namespace

OdbcConnectionText::OdbcConnectionText(const QString& text)
{
    int i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSkipped(text.at(i)))
            ++i;
        const int start = i;
        const int equals = text.indexOf(QLatin1Char('='), i);
        // A rest without "=" ends the reading and gives no attribute.
        if (i >= text.size() || equals < 0)
            break;
        Attribute attribute;
        attribute.key = text.mid(start, equals - start).trimmed();
        i = equals + 1;
        readValue(text, i, attribute);
        attribute.written = text.mid(start, i - start).trimmed();
        m_attributes << attribute;
    }
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        if (!keyOf(piece).isEmpty())
            m_pieces << piece.trimmed();
    }
}

bool OdbcConnectionText::needsBraces(const QString& value)
{
    static const QString special = QStringLiteral(";{}=\"'");
    for (QChar c : value) {
        if (special.contains(c))
            return true;
    }
    return !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
}

QString OdbcConnectionText::keyOf(const QString& piece)
{
    const int equals = piece.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : piece.left(equals).trimmed();
}
