/*
 * Keeps lists of user levels, each a name with a permission mask, in the order of the level tree.
 * The functions hold no state: two change the list they are given, and RebaseOnDefaultLevels
 * returns a new one. A level's position matters, since UserLevelTables::migrate writes it to the
 * database as the level's id.
 */
#include "objects/UserLevelLists.h"

namespace {

void removeLevel(TUserLevelList& levels, const QString& name)
{
    // Runs from the end so that a removal does not shift entries still to be visited; duplicates
    // go too.
    for (int i = levels.size() - 1; i >= 0; --i)
        if (levels.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            levels.removeAt(i);
}

} // namespace

void NormalizeDefaultLevels(TUserLevelList& levels)
{
    removeLevel(levels, QStringLiteral("Administrator"));
    const int index = IndexOfLevel(levels, QStringLiteral("Default"));
    if (index < 0) {
        levels.prepend({QStringLiteral("Default"), 0});
        return;
    }
    // Taken out and put back in front, so the mask survives while the spelling is set.
    TUserLevelList::value_type entry = levels.takeAt(index);
    entry.Name = QStringLiteral("Default");
    levels.prepend(entry);
}

void SyncLevelList(TUserLevelList& levels, const QStringList& treeLevels)
{
    removeLevel(levels, QStringLiteral("Anonymous"));
    removeLevel(levels, QStringLiteral("Administrator"));
    // Entries before n are already placed. With A:1, B:2 and the tree B, C, B moves to 0, C:0 is
    // inserted at 1, and A, pushed to 2, is cut off below.
    int n = 0;
    for (const QString& name : treeLevels) {
        // Only entries at n or later are still unplaced; an earlier match
        // would be a second tree node of the same name.
        int index = -1;
        for (int i = n; i < levels.size() && index < 0; ++i)
            if (levels.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        if (index >= 0)
            levels.move(index, n);
        else
            levels.insert(n, {name, 0});
        ++n;
    }
    while (levels.size() > n)
        levels.removeLast();
}

TUserLevelList RebaseOnDefaultLevels(const TUserLevelList& objectLevels, const TUserLevelList& defaultLevels,
                                     const QString& level, int mask)
{
    TUserLevelList rebuilt;
    for (const TUserLevelEntry& entry : defaultLevels) {
        const int own = IndexOfLevel(objectLevels, entry.Name);
        rebuilt.append({entry.Name, own >= 0 ? objectLevels.at(own).Permit : 0});
    }
    const int index = IndexOfLevel(rebuilt, level);
    // A level missing from the default levels is not added, so its mask is dropped.
    if (index >= 0)
        rebuilt[index].Permit = mask;
    return rebuilt;
}

bool IsBuiltInLevelName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.compare(QLatin1String("Administrator"), Qt::CaseInsensitive) == 0
           || trimmed.compare(QLatin1String("Anonymous"), Qt::CaseInsensitive) == 0;
}

bool HasLevelSeparator(const QString& name)
{
    return name.contains(QLatin1Char(',')) || name.contains(QLatin1Char(';'));
}
