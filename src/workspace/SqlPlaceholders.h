#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The placeholders of a statement text (":" followed by an id) and their
// replacements, applied in one pass from left to right. At each ":" the
// longest id that ends where the name ends (no letter, digit or "_" follows)
// is replaced; inserted text is never scanned again, so a name that itself
// looks like a placeholder goes in as it is. Anything else stays unchanged,
// such as ":SchemaName" that a caller replaces itself.
class TSqlPlaceholders
{
public:
    // An id given twice keeps its first replacement; an empty id is ignored.
    void Add(const QString& Id, const QString& Replacement);
    bool Contains(const QString& Id) const;
    QString Apply(const QString& Text) const;

private:
    // The entry whose id matches at Text[Position] (just after a ":"), or -1.
    int MatchAt(const QString& Text, int Position) const;

    QList<QPair<QString, QString>> FEntries;
};
