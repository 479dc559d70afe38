/*
 * Turns the row lists of the *.def files into property tables. The macros expand each row to an
 * add call on a local variable that must be called table, which is why each list is included
 * inside a lambda that declares one. The lambda runs once, on the first call of its function, and
 * callers arriving meanwhile on other threads wait for it. Afterwards they all share the same
 * constant table.
 */
#include "kwd/PropertyTables.h"

#include <QString>
#include <QVariant>

// T fixes the declared type, whatever the literal D is: a 0 given with T = bool makes a bool row.
// That type later decides how a bag stores the value.
#define KWD_PROP(T, N, D, K) table.add({QStringLiteral(#N), QStringLiteral(K), QVariant::fromValue<T>(D), TPropertyAccess::ReadWrite});
#define KWD_READ(T, N, D) table.add({QStringLiteral(#N), QString(), QVariant::fromValue<T>(D), TPropertyAccess::ReadOnly});
// The default is false, but the last flag lets the row hold Null, so isScalar() is false and bags
// keep it as a variant.
#define KWD_NPROP(N, K) table.add({QStringLiteral(#N), QStringLiteral(K), QVariant(false), TPropertyAccess::ReadWrite, false, true});
// K serves as the row's name, so exact and case-ignoring lookups both find it without a separate
// key.
#define KWD_NAMED(T, K, D) table.add({QStringLiteral(K), QString(), QVariant::fromValue<T>(D), TPropertyAccess::NamedOnly});

// Each function builds its table on first use; the model's running state
// (error texts, the object's load state) is never written to project files.
const TPropertyTable& ProjectPropertyTable()
{
    static const TPropertyTable instance = [] {
        TPropertyTable table;
#include "model/KWDProject.def"
        // Has to follow the include, since marking looks up rows that are already there.
        table.markTransient({QStringLiteral("ErrorText"), QStringLiteral("OpenErrorText"),
                             QStringLiteral("SyncReportFile"), QStringLiteral("ProgressWindowHandle"),
                             QStringLiteral("WarningText")});
        return table;
    }();
    return instance;
}

const TPropertyTable& DatabasePropertyTable()
{
    static const TPropertyTable instance = [] {
        TPropertyTable table;
#include "model/KWDDatabase.def"
        return table;
    }();
    return instance;
}

const TPropertyTable& LinkDatabasePropertyTable()
{
    static const TPropertyTable instance = [] {
        TPropertyTable table;
#include "model/KWDLinkDatabase.def"
        return table;
    }();
    return instance;
}

const TPropertyTable& TablePropertyTable()
{
    static const TPropertyTable instance = [] {
        TPropertyTable table;
#include "model/KWDTable.def"
        table.markTransient({QStringLiteral("ErrorText"), QStringLiteral("GenerateMessage"),
                             QStringLiteral("SelectedOutput")});
        // A renamed row in the list must be renamed here too, or it loses its ordering flag.
        table.markOrdering(QStringLiteral("DisplayOrder"));
        return table;
    }();
    return instance;
}

const TPropertyTable& FieldPropertyTable()
{
    static const TPropertyTable instance = [] {
        TPropertyTable table;
#include "model/KWDField.def"
        table.markOrdering(QStringLiteral("FieldOrder"));
        return table;
    }();
    return instance;
}

const TPropertyTable& MenuItemPropertyTable()
{
    static const TPropertyTable instance = [] {
        TPropertyTable table;
#include "model/KWDMenuItem.def"
        return table;
    }();
    return instance;
}

const TPropertyTable& RelationshipPropertyTable()
{
    static const TPropertyTable instance = [] {
        // A row's index is its position in the list, so moving lines also changes the order in
        // which bags keep and write values.
        TPropertyTable table;
#include "model/KWDRelationship.def"
        return table;
    }();
    return instance;
}

const TPropertyTable& ExtensionPropertyTable()
{
    static const TPropertyTable instance = [] {
        TPropertyTable table;
#include "model/KWDExtension.def"
        return table;
    }();
    return instance;
}

const TPropertyTable& OutputFilePropertyTable()
{
    static const TPropertyTable instance = [] {
        TPropertyTable table;
#include "model/KWDOutputFile.def"
        return table;
    }();
    return instance;
}

const TPropertyTable& HistoryItemPropertyTable()
{
    static const TPropertyTable instance = [] {
        TPropertyTable table;
#include "model/KWDHistoryItem.def"
        return table;
    }();
    return instance;
}

const TPropertyTable& CustomScriptPropertyTable()
{
    static const TPropertyTable instance = [] {
        TPropertyTable table;
#include "model/KWDCustomScript.def"
        return table;
    }();
    // Bags hold a plain pointer to their table; static storage keeps it valid until the program
    // exits.
    return instance;
}
