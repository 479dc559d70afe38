#pragma once

#include "objects/TableSecurity.h"

#include <QStringList>

// The default user levels as the level tree shows them: no "Administrator"
// entry, and "Default" (spelt exactly so) first, added with no permissions
// when missing.
void NormalizeDefaultLevels(TUserLevelList& levels);

// Brings a security text's levels in line with the tree's levels (from
// "Default" on, in tree order): "Anonymous" and "Administrator" go, levels
// the text has keep their masks, new ones get 0, others are dropped.
void SyncLevelList(TUserLevelList& levels, const QStringList& treeLevels);

// An object's levels rebuilt on the default levels' names and order, its own
// masks kept where the names match (ignoring case), and `level` given `mask`.
TUserLevelList RebaseOnDefaultLevels(const TUserLevelList& objectLevels, const TUserLevelList& defaultLevels,
                                     const QString& level, int mask);

// The built-in level names no user level may take.
bool IsBuiltInLevelName(const QString& name);
// Level names may hold neither separator of the security texts.
bool HasLevelSeparator(const QString& name);
