/*
 * Replaces registered ids that follow a colon: Add fills the entry list, then Apply walks the
 * text, asks MatchAt at each colon and appends either the replacement or the character itself.
 */
#include "workspace/SqlPlaceholders.h"

namespace {
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
}

void TSqlPlaceholders::Add(const QString& Id, const QString& Replacement)
{
    // Keeping empty ids out also lets MatchAt call back() on an id, which needs at least one
    // character.
    if (Id.isEmpty() || Contains(Id))
        return;
    FEntries.append({Id, Replacement});
}

bool TSqlPlaceholders::Contains(const QString& Id) const
{
    for (const auto& entry : FEntries)
        if (entry.first == Id)
            return true;
    return false;
}

int TSqlPlaceholders::MatchAt(const QString& Text, int Position) const
{
    int best = -1;
    for (int i = 0; i < FEntries.size(); ++i) {
        const QString& id = FEntries.at(i).first;
        if (best >= 0 && id.size() <= FEntries.at(best).first.size())
            continue;
        if (QStringView(Text).mid(Position).startsWith(id) == false)
            continue;
        const int end = Position + int(id.size());
        // The boundary counts only when the id itself ends in a name character: "Tab" is refused
        // in ":Table", but "Tab]" matches whatever follows.
        if (end < Text.size() && IsNameChar(Text.at(end)) && IsNameChar(id.back()))
            continue;
        best = i;
    }
    return best;
}

QString TSqlPlaceholders::Apply(const QString& Text) const
{
    QString result;
    result.reserve(Text.size());
    int i = 0;
    while (i < Text.size()) {
        const QChar c = Text.at(i);
        const int match = c == QLatin1Char(':') ? MatchAt(Text, i + 1) : -1;
        if (match < 0) {
            result += c;
            ++i;
            continue;
        }
        result += FEntries.at(match).second;
        // Steps over the colon and the id: for ":Tab," with id "Tab", i goes from 0 to 4, the
        // comma.
        i += 1 + int(FEntries.at(match).first.size());
    }
    return result;
}
