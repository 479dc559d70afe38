#pragma once

#include <QString>
#include <QStringList>

class TKwdDatabase;
class TKwdProject;
class TKwdTable;
struct TSchemaObject;
struct TSchemaInfo;

// Brings a project's copy of a database schema in line with the database, and
// tells how far the two differ. Only tables and views come from the database;
// custom views, reports, custom files and linked tables are the developer's.
class TSchemaSync
{
public:
    // Takes the database's description (product, version, quotes).
    static void applyServerInfo(TKwdDatabase& database, TKwdProject& project, const TSchemaInfo& schema);
    // Adds new objects, removes objects gone, updates fields; returns one report
    // line per change. With `onDemand` new objects come without fields (they
    // load when first needed) and only loaded objects have their fields updated.
    // Objects and fields the project cannot follow (names differing only in
    // case from one it knows, views whose columns cannot be read) are
    // reported and also listed in leftOut.
    static QStringList apply(TKwdDatabase& database, const TSchemaInfo& schema, bool onDemand,
                             QStringList* leftOut = nullptr);
    // Takes over the database's spelling of an object's name that changed
    // in letter case only (references follow); its report line, if any.
    static QStringList followRename(TKwdDatabase& database, TKwdTable& table, const TSchemaObject& object);
    // Takes over the database's kind of an object that is now a view where
    // it was a table, or the other way round; the fields keep their
    // settings. Its report line, if any.
    static QStringList followKind(TKwdTable& table, const TSchemaObject& object);
    // Brings one object's fields in line (TKwdTable::applySchema); lookups
    // naming a field whose spelling changed follow it. Report lines.
    static QStringList applyObject(TKwdDatabase& database, TKwdTable& table, const TSchemaObject& object,
                                   QStringList* leftOut);
    // Report lines of the lookups that name something the project no longer
    // has and did not before the synchronisation (it could not follow them).
    static QStringList newlyBrokenLookups(const TKwdDatabase& database, const QStringList& brokenBefore);
    // Number of objects and fields that differ.
    static int countDifferences(const TKwdDatabase& database, const TSchemaInfo& schema);
    // Writes the report to a new temporary file; its path, or empty when it
    // cannot be written.
    static QString writeReport(const QString& projectName, const QStringList& lines);

    static bool comesFromDatabase(const QString& objectType);
    // The message telling the developer what the project left out, and why.
    static QString leftOutMessage(const QStringList& leftOut);
    // Tables and views whose columns the database could not read at the
    // last synchronisation.
    static QStringList unreadableObjects(const TKwdDatabase& database);
};
