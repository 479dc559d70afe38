#pragma once

#include <QString>

#include <algorithm>

// The program knows objects and fields by their names ignoring case, but a
// server may hold two names that differ only in case ("order" and "ORDER").
// The one the project already knows by its exact name (on first sight the one
// read first) stands for both; its twin is left out rather than applied over
// it, which would mix their fields and never let the two compare equal.
template <typename Items, typename NameOf>
bool IsCaseTwin(const QString& knownName, const QString& readName, const Items& read, NameOf nameOf)
{
    if (knownName.isEmpty() || knownName == readName)
        return false;
    return std::any_of(read.begin(), read.end(), [&](const auto& item) { return nameOf(item) == knownName; });
}
