#include "settings/UserValues.h"

#include <QStringList>

namespace {

const QChar EntrySeparator = QLatin1Char('|');
const QChar Quote = QLatin1Char('"');
const QChar Comma = QLatin1Char(',');

QString quoted(const QString& text)
{
    QString doubled = text;
    doubled.replace(Quote, QStringLiteral("\"\""));
    return Quote + doubled + Quote;
}

// The parts of one entry: only commas separate; a part that starts (after
// blanks) with a quote runs to its closing quote, a doubled quote inside
// standing for one; text after a closing quote up to the next comma is kept.
QStringList splitEntry(const QString& entry)
{
    QStringList parts;
    int i = 0;
    const int n = int(entry.size());
    while (true) {
        while (i < n && entry.at(i) == QLatin1Char(' '))
            ++i;
        QString part;
        if (i < n && entry.at(i) == Quote) {
            ++i;
            while (i < n) {
                if (entry.at(i) == Quote) {
                    if (i + 1 < n && entry.at(i + 1) == Quote) {
                        part += Quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += entry.at(i++);
            }
            QString rest;
            while (i < n && entry.at(i) != Comma)
                rest += entry.at(i++);
            part += rest.trimmed();
        } else {
            while (i < n && entry.at(i) != Comma)
                part += entry.at(i++);
            part = part.trimmed();
        }
        parts << part;
        if (i >= n)
            break;
        ++i;   // the comma
    }
    return parts;
}

// What an entry's parts stand for; the first comma splits value from label.
TUserValue entryValue(const QString& entry)
{
    const QStringList parts = splitEntry(entry);
    if (parts.size() == 1)
        return {parts.first(), parts.first()};
    return {parts.first(), parts.mid(1).join(Comma)};
}

} // namespace

TUserValues DecodeUserValues(const QString& Text)
{
    QString text = Text.trimmed();
    text.replace(QStringLiteral("\r\n"), QString(EntrySeparator));
    text.replace(QLatin1Char('\r'), EntrySeparator);
    text.replace(QLatin1Char('\n'), EntrySeparator);
    TUserValues values;
    for (const QString& entry : text.split(EntrySeparator)) {
        if (!entry.trimmed().isEmpty())
            values << entryValue(entry);
    }
    return values;
}

QString EncodeUserValues(const TUserValues& Values)
{
    QStringList entries;
    for (const TUserValue& value : Values)
        entries << quoted(value.Value) + Comma + quoted(value.Label);
    return entries.join(EntrySeparator);
}

bool IsStorableUserValuePart(const QString& Text)
{
    return !Text.contains(EntrySeparator);
}
