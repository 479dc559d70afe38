/*
 * Splits a text in one forward scan, where the helpers take a position and return the next one to
 * read, and leaves joining to the comma text writer.
 */
#include "kwd/DelimitedText.h"

#include "platform/CommaText.h"

namespace {

bool isBreak(QChar c, QChar separator)
{
    return c == separator || c.unicode() <= 32;
}

// Reads one quoted entry starting at the opening quote; returns the position after it.
int readQuoted(const QString& text, int pos, QString& entry)
{
    ++pos;
    while (pos < text.size()) {
        if (text[pos] == QLatin1Char('"')) {
            if (pos + 1 < text.size() && text[pos + 1] == QLatin1Char('"')) {
                entry += QLatin1Char('"');
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        entry += text[pos++];
    }
    // Without a closing quote the entry runs to the end of the text.
    return pos;
}

} // namespace

QStringList SplitDelimitedText(const QString& text, QChar separator)
{
    QStringList entries;
    const int size = text.size();
    const auto skipBlanks = [&](int pos) {
        // The separator may itself be a blank: stopping at it keeps the empty entry between two
        // tabs when tab separates.
        while (pos < size && text[pos].unicode() <= 32 && text[pos] != separator)
            ++pos;
        return pos;
    };
    int pos = skipBlanks(0);
    while (pos < size) {
        QString entry;
        if (text[pos] == QLatin1Char('"'))
            pos = readQuoted(text, pos, entry);
        else
            while (pos < size && !isBreak(text[pos], separator))
                entry += text[pos++];
        // An unquoted entry is empty only when pos is on a separator, which is consumed below, so
        // the loop advances: a,,b gives a, an empty entry and b.
        entries << entry;
        pos = skipBlanks(pos);
        if (pos < size && text[pos] == separator) {
            if (pos + 1 == size)
                entries << QString(); // a trailing separator ends with an empty entry
            pos = skipBlanks(pos + 1);
        }
    }
    return entries;
}

QString JoinDelimitedText(const QStringList& entries, QChar separator)
{
    return ListToCommaText(entries, separator);
}
