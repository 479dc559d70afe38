/*
 * Edits lists kept as one string joined by "|": both functions split the text into unique,
 * non-empty entries, extend or filter them, and join the result again.
 */
#include "generation/ListItems.h"

#include <QStringList>

namespace {

const QChar Separator = QLatin1Char('|');

bool ContainsIgnoringCase(const QStringList& List, const QString& Entry)
{
    return List.contains(Entry, Qt::CaseInsensitive);
}

// The non-empty entries of Text in order, each once (letter case ignored).
QStringList Entries(const QString& Text)
{
    QStringList entries;
    for (const QString& entry : Text.split(Separator, Qt::SkipEmptyParts))
        if (!ContainsIgnoringCase(entries, entry))
            entries << entry;
    return entries;
}

} // namespace

QString AddListItems(const QString& List, const QString& Items)
{
    // Returning here skips the clean-up as well: "a||A" stays as it is, while with any item to add
    // it would first shrink to "a".
    if (Items.isEmpty())
        return List;
    QStringList entries = Entries(List);
    for (const QString& item : Entries(Items))
        if (!ContainsIgnoringCase(entries, item))
            entries << item;
    return entries.join(Separator);
}

QString RemoveListItems(const QString& List, const QString& Items, const QString& Kept)
{
    if (Items.isEmpty())
        return List;
    const QStringList removed = Entries(Items);
    const QStringList kept = Entries(Kept);
    QStringList entries;
    // With List "a|b|c", Items "B|c" and Kept "C", b goes and c stays: the result is "a|c".
    for (const QString& entry : Entries(List))
        if (!ContainsIgnoringCase(removed, entry) || ContainsIgnoringCase(kept, entry))
            entries << entry;
    return entries.join(Separator);
}
