#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>

#include <vector>

// Orders object names as the user's locale sorts them, ignoring case. Case
// is folded by the Unicode rules before the locale compares: a locale's own
// case rules (Turkish pairs I with dotless i) would part names that differ
// only in case, "ID" from "id", and put every capital I before all other i's.
class NameCollation
{
public:
    NameCollation();

    bool before(const QString& a, const QString& b) const;
    // Positions of `names` in that order; names equal but for case keep theirs.
    std::vector<int> order(const QStringList& names) const;

private:
    QCollator m_collator;
};
