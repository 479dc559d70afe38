#pragma once

#include <QString>
#include <QStringList>

class TKwdDatabase;

// A field's lookup names another object of the project and fields of it
// (link, display, filter and order fields). When the database drops or
// renames what a lookup names, the lookup follows where it can and the
// developer is told where it cannot: a lookup that names nothing would make
// the site's pages fail.
class TLookupReferences
{
public:
    // Takes the whole lookup out of every field that looks up the object
    // `name`, which is leaving the project; a selection list or radio group
    // that had no other choices becomes a text box. One report line per field.
    static QStringList removeLookupsOn(const TKwdDatabase& database, const QString& name);
    // Lookups on `tableName` take a field's new spelling where they named it
    // by its old one. One report line per setting changed.
    static QStringList followFieldRename(const TKwdDatabase& database, const QString& tableName,
                                         const QString& oldName, const QString& newName);
    // Lookups that name an object the project lacks or a field their lookup
    // table lacks, as "object.field (why)"; with `generatedOnly` only those of
    // objects marked for generation. Fields of objects not loaded yet are not
    // known, so their lookups are taken as they stand.
    static QStringList brokenLookups(const TKwdDatabase& database, bool generatedOnly);
    // The message refusing generation while lookups are broken.
    static QString generationRefusal(const QStringList& broken);
};
