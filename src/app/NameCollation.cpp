/*
 * Compares names by the locale's collation after folding their case, one pair at a time or as a
 * list of positions that leaves the given names untouched.
 */
#include "app/NameCollation.h"

#include <algorithm>
#include <numeric>

NameCollation::NameCollation()
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

bool NameCollation::before(const QString& a, const QString& b) const
{
    return m_collator.compare(a.toCaseFolded(), b.toCaseFolded()) < 0;
}

std::vector<int> NameCollation::order(const QStringList& names) const
{
    std::vector<int> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), 0);
    QStringList folded;
    folded.reserve(names.size());
    // Folding once here spares the sort from folding in each comparison; {"b", "A", "a"} yields
    // {1, 2, 0}.
    for (const QString& name : names)
        folded << name.toCaseFolded();
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return m_collator.compare(folded.at(a), folded.at(b)) < 0; });
    return order;
}
