/*
 * Converts between a list and its comma text. The readers share one position, passed by reference:
 * each starts at its item and leaves the position just behind it, and CommaTextToList then steps
 * over blanks and at most one comma.
 */
#include "platform/CommaText.h"

namespace {
bool IsBlank(const QString& Text, int Pos)
{
    return Pos < Text.size() && Text.at(Pos) > QChar(0) && Text.at(Pos) <= QChar(' ');
}

void SkipBlanks(const QString& Text, int& Pos)
{
    while (IsBlank(Text, Pos))
        ++Pos;
}

// From the opening quote to after the closing one (or the end of the text).
QString ReadQuotedItem(const QString& Text, int& Pos)
{
    QString item;
    for (++Pos; Pos < Text.size(); ++Pos) {
        // A doubled quote moves on to its second quote, which is added as text; a single one ends
        // the item with Pos behind it. So "a""b" gives a"b.
        if (Text.at(Pos) == QLatin1Char('"')) {
            const bool doubled = Pos + 1 < Text.size() && Text.at(Pos + 1) == QLatin1Char('"');
            ++Pos;
            if (!doubled)
                break;
        }
        item += Text.at(Pos);
    }
    return item;
}

// Up to the next blank or comma.
QString ReadPlainItem(const QString& Text, int& Pos)
{
    const int start = Pos;
    while (Pos < Text.size() && Text.at(Pos) > QChar(' ') && Text.at(Pos) != QLatin1Char(','))
        ++Pos;
    return Text.mid(start, Pos - start);
}
}

QStringList CommaTextToList(const QString& Source)
{
    // Without a NUL, indexOf gives -1 and left(-1) keeps the whole text. The cut also keeps the
    // loop moving, as neither the blank skipper nor the plain reader steps over a NUL.
    const QString Text = Source.left(Source.indexOf(QChar(0)));
    QStringList items;
    int pos = 0;
    SkipBlanks(Text, pos);
    while (pos < Text.size()) {
        items << (Text.at(pos) == QLatin1Char('"') ? ReadQuotedItem(Text, pos) : ReadPlainItem(Text, pos));
        SkipBlanks(Text, pos);
        if (pos < Text.size() && Text.at(pos) == QLatin1Char(',')) {
            ++pos;
            // Here "a," gives a and an empty item. In "a,,b" the middle item comes from the plain
            // reader, which stops at once on the second comma.
            if (pos == Text.size())
                items << QString();
            SkipBlanks(Text, pos);
        }
    }
    return items;
}

QString ListToCommaText(const QStringList& Items, QChar Separator)
{
    // A lone empty item must not read back as an empty list.
    if (Items.size() == 1 && Items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    for (const QString& item : Items) {
        bool needsQuotes = item.contains(Separator) || item.contains(QLatin1Char('"'));
        for (QChar c : item)
            needsQuotes = needsQuotes || c.unicode() <= 32;
        // The items a, b c and d"e become a,"b c","d""e".
        if (needsQuotes)
            parts << QLatin1Char('"') + QString(item).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        else
            parts << item;
    }
    return parts.join(Separator);
}
