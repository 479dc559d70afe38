#include "kwd/LookupReferences.h"

#include "kwd/KwdDatabase.h"
#include "kwd/KwdField.h"
#include "kwd/KwdFields.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"

namespace {

// A setting of a lookup that names a field of the lookup table, and how the
// developer knows it.
struct TLookupFieldSetting
{
    const char* property;
    const char* label;
};

const TLookupFieldSetting LookupFieldSettings[] = {
    {"LinkField", "link field"},           {"DisplayField1", "display field #1"},
    {"DisplayField2", "display field #2"}, {"DisplayField3", "display field #3"},
    {"DisplayField4", "display field #4"}, {"FilterField1", "filter field #1"},
    {"FilterField2", "filter field #2"},   {"FilterField3", "filter field #3"},
    {"FilterField4", "filter field #4"},   {"LinkOrderField", "order field"},
};

// Settings that mean nothing without the lookup table: how its options are
// ordered and filtered, and the parent lists that filter them.
const char* const LookupOnlySettings[] = {
    "LinkOrderType", "LinkFilter",   "ParentTable1", "ParentTable2", "ParentTable3", "ParentTable4",
    "ParentField1",  "ParentField2", "ParentField3", "ParentField4",
};

QString textOf(const TKwdField& field, const char* property)
{
    return field.props().value(QLatin1String(property)).toString();
}

bool looksUp(const TKwdField& field, const QString& tableName)
{
    return !field.Get_LookupTable().isEmpty() && field.Get_LookupTable().compare(tableName, Qt::CaseInsensitive) == 0;
}

// An edit tag whose choices come from a lookup or the user values: without
// either it offers nothing to choose.
bool needsChoices(const QString& editTag)
{
    return editTag == QLatin1String("SELECT") || editTag == QLatin1String("RADIO");
}

QString qualified(const TKwdTable& table, const TKwdField& field)
{
    return table.name() + QLatin1Char('.') + field.name();
}

// Why one lookup names nothing; empty when everything it names is there.
QString whyBroken(const TKwdDatabase& database, const TKwdField& field)
{
    const QString lookupName = field.Get_LookupTable();
    const auto lookup = database.findTable(lookupName);
    if (!lookup)
        return QStringLiteral("its lookup table %1 is not in the project").arg(lookupName);
    // The site quotes the names it is given: a name spelled otherwise than
    // the database spells it names nothing on a database that minds case.
    if (lookup->name() != lookupName)
        return QStringLiteral("its lookup table %1 is spelled %2 in the database").arg(lookupName, lookup->name());
    if (lookup->fields().Get_Count() == 0)
        return QString(); // not loaded yet: its fields are unknown
    for (const TLookupFieldSetting& setting : LookupFieldSettings) {
        const QString named = textOf(field, setting.property);
        if (named.isEmpty())
            continue;
        const auto target = lookup->fields().find(named);
        if (!target)
            return QStringLiteral("its %1 %2 is not a field of %3")
                .arg(QLatin1String(setting.label), named, lookup->name());
        if (target->name() != named)
            return QStringLiteral("its %1 %2 is spelled %3 in %4")
                .arg(QLatin1String(setting.label), named, target->name(), lookup->name());
    }
    return QString();
}

// Most fields have no lookup: a look at the row tells, without reading its text.
bool hasLookup(const TKwdField& field)
{
    static const int row = field.props().table().indexOf(u"LookupTable");
    return !field.props().isDefault(row) && !field.Get_LookupTable().isEmpty();
}

} // namespace

QStringList TLookupReferences::removeLookupsOn(const TKwdDatabase& database, const QString& name)
{
    QStringList lines;
    for (const auto& table : database.tables().ordered()) {
        if (table->name().compare(name, Qt::CaseInsensitive) == 0)
            continue; // leaves with it
        for (const auto& field : table->fields().all()) {
            if (!looksUp(*field, name))
                continue;
            TPropertyBag& p = field->props();
            p.set(QStringLiteral("LookupTable"), QString());
            for (const TLookupFieldSetting& setting : LookupFieldSettings)
                p.set(QLatin1String(setting.property), QString());
            for (const char* setting : LookupOnlySettings)
                p.set(QLatin1String(setting), QString());
            QString tagNote;
            const QString tag = field->Get_FieldEditTag();
            if (needsChoices(tag) && field->Get_UserValues().isEmpty()) {
                field->Set_FieldEditTag(QStringLiteral("TEXT"));
                tagNote = QStringLiteral("; edit tag %1 to TEXT").arg(tag);
            }
            lines << QStringLiteral("Lookup removed: %1 (its lookup table %2 is gone%3)")
                         .arg(qualified(*table, *field), name, tagNote);
        }
    }
    return lines;
}

QStringList TLookupReferences::followFieldRename(const TKwdDatabase& database, const QString& tableName,
                                                 const QString& oldName, const QString& newName)
{
    QStringList lines;
    for (const auto& table : database.tables().ordered()) {
        for (const auto& field : table->fields().all()) {
            if (!looksUp(*field, tableName))
                continue;
            for (const TLookupFieldSetting& setting : LookupFieldSettings) {
                const QString named = textOf(*field, setting.property);
                if (named.compare(oldName, Qt::CaseInsensitive) != 0 || named == newName)
                    continue;
                field->props().set(QLatin1String(setting.property), newName);
                lines << QStringLiteral("Lookup changed: %1 (%2 %3 to %4)")
                             .arg(qualified(*table, *field), QLatin1String(setting.label), named, newName);
            }
        }
    }
    return lines;
}

QStringList TLookupReferences::brokenLookups(const TKwdDatabase& database, bool generatedOnly)
{
    QStringList broken;
    for (const auto& table : database.tables().ordered()) {
        if (generatedOnly && !table->Get_TableGen())
            continue;
        for (const auto& field : table->fields().all()) {
            if (!hasLookup(*field))
                continue;
            const QString why = whyBroken(database, *field);
            if (!why.isEmpty())
                broken << QStringLiteral("%1 (%2)").arg(qualified(*table, *field), why);
        }
    }
    return broken;
}

QString TLookupReferences::generationRefusal(const QStringList& broken)
{
    return QStringLiteral("The lookup of these fields names what the project does not have; set each lookup again "
                          "or remove it, then generate:\n%1")
        .arg(broken.join(QLatin1Char('\n')));
}
