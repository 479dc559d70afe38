/*
 * Turns field names into list items and back by plain text replacement, and reads an item by
 * splitting it at its first equals sign.
 */
#include "objects/ListItemEscape.h"

QString EncodeListItem(const QString& Text)
{
    return QString(Text).replace(QLatin1Char('='), QLatin1String("&#61;")).replace(QLatin1Char(','), QLatin1String("&#44;"));
}

QString DecodeListItem(const QString& Text)
{
    return QString(Text).replace(QLatin1String("&#61;"), QLatin1String("=")).replace(QLatin1String("&#44;"), QLatin1String(","));
}

QString ListItemName(const QString& Item)
{
    const int equals = Item.indexOf(QLatin1Char('='));
    return equals < 0 ? Item : Item.left(equals);
}

QString ListItemValue(const QString& Item)
{
    const int equals = Item.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : Item.mid(equals + 1);
}

QString MakeListItem(const QString& FieldName, int Value)
{
    // The name is encoded first, so the sign added here is the item's first: "A=B" and 3 give
    // "A&#61;B=3".
    return EncodeListItem(FieldName) + QLatin1Char('=') + QString::number(Value);
}

bool ListNamesField(const QStringList& Items, const QString& FieldName, Qt::CaseSensitivity cs)
{
    // Each item is split before decoding; a decoded equals sign would cut the name short.
    for (const QString& item : Items)
        if (DecodeListItem(ListItemName(item)).compare(FieldName, cs) == 0)
            return true;
    return false;
}
