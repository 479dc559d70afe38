#pragma once

#include <QString>

// The project's global script and stylesheet lists: file entries joined by
// "|". Their order is the order the site loads them in, so it is kept.

// List with the entries of Items appended in their order, leaving out empty
// entries and any entry the list already holds (letter case ignored); the
// list's own repeats are dropped too. List unchanged when Items is empty.
QString AddListItems(const QString& List, const QString& Items);
// List without the entries of Items (letter case ignored), except those Kept
// also names (the lists of other extensions still switched on); repeats and
// empty entries dropped. List unchanged when Items is empty.
QString RemoveListItems(const QString& List, const QString& Items, const QString& Kept = QString());
