#include "kwd/KwdTable.h"

#include "kwd/CaseTwins.h"
#include "kwd/DelimitedText.h"
#include "kwd/KwdField.h"
#include "kwd/KwdFields.h"
#include "kwd/KwdOutputFiles.h"
#include "kwd/PropertyTables.h"
#include "kwd/SchemaSource.h"

#include <algorithm>

namespace {

const QString PageCaptionKey = QStringLiteral("TblPageCaption");

// Add and Edit as the database allows them: on a new field, and again when
// the database starts or stops taking values for it (a view's column may be
// taken by one statement only).
void decideAddAndEdit(TKwdField& field, const TSchemaField& schema)
{
    const bool updatable = TKwdField::isUpdatable(schema.attributes);
    field.Set_FieldAdd(schema.supported && updatable && !schema.insertRefused);
    field.Set_FieldEdit(schema.supported && updatable && !schema.updateRefused);
}

// Initial settings of a field the database just reported.
void applyInitialSettings(TKwdField& field, const TSchemaField& schema)
{
    field.Set_FieldPrimaryKey(schema.primaryKey);
    field.Set_FieldList(schema.supported);
    field.Set_FieldView(schema.supported);
    field.Set_FieldExport(schema.supported);
    decideAddAndEdit(field, schema);
    field.Set_FieldEditTag(QStringLiteral("TEXT"));
    field.Set_FieldViewTag(QStringLiteral("FORMATTED TEXT"));
}

bool isTwinOf(const std::shared_ptr<TKwdField>& field, const TSchemaField& read, const TSchemaObject& schema)
{
    return field && IsCaseTwin(field->name(), read.name, schema.fields, [](const TSchemaField& f) { return f.name; });
}

// The database's key in its own order (not the columns' order), less
// columns the database keeps hidden (MariaDB adds a system-versioned table's
// row end to its key).
QStringList databaseKeyOf(const TSchemaObject& schema)
{
    QStringList keys;
    if (!schema.primaryKeys.isEmpty()) {
        for (const QString& key : schema.primaryKeys) {
            if (std::any_of(schema.fields.begin(), schema.fields.end(),
                            [&](const TSchemaField& f) { return f.name == key; }))
                keys << key;
        }
        return keys;
    }
    for (const TSchemaField& field : schema.fields) {
        if (field.primaryKey)
            keys << field.name;
    }
    return keys;
}

QStringList lowered(QStringList names)
{
    for (QString& name : names)
        name = name.toLower();
    return names;
}

bool sameNames(QStringList a, QStringList b)
{
    a = lowered(a);
    b = lowered(b);
    a.sort();
    b.sort();
    return a == b;
}

// A key's order is part of it (it orders the records a key addresses);
// projects written before the order was kept compare as sets once.
bool sameKey(const QStringList& databaseKey, const TKnownKey& known)
{
    return known.ordered ? lowered(databaseKey) == lowered(known.names) : sameNames(databaseKey, known.names);
}

QString keyText(const QStringList& keys)
{
    return keys.isEmpty() ? QStringLiteral("none") : keys.join(QLatin1Char(','));
}

// The entries of a key-field list that still name a field, spelled as the
// field is now; the list as it stands when nothing changed.
QString keyFieldsStillThere(const QString& keyFields, const TKwdFields& fields)
{
    const QStringList keys = SplitDelimitedText(keyFields, QLatin1Char(','));
    QStringList kept;
    for (const QString& key : keys) {
        if (const auto field = fields.find(key))
            kept << field->name();
    }
    return kept == keys ? keyFields : JoinDelimitedText(kept, QLatin1Char(','));
}

// What tells a field's updatability now, for the report.
QString updatabilityNote(const TSchemaField& schema)
{
    if (schema.autoIncrement)
        return QStringLiteral("now auto-increment");
    if (schema.generated)
        return QStringLiteral("now generated");
    if (!TKwdField::isUpdatable(schema.attributes))
        return QStringLiteral("now read-only");
    if (schema.insertRefused)
        return QStringLiteral("now updatable on Edit only");
    return schema.updateRefused ? QStringLiteral("now updatable on Add only") : QStringLiteral("now updatable");
}

// What tells a field's database default now, for the report; empty when
// that did not change.
QString defaultNote(const TKwdField& field, const TSchemaField& schema)
{
    if (field.Get_FieldDbDefault() == schema.hasDefault)
        return QString();
    return schema.hasDefault ? QStringLiteral(" (now with a database default)")
                             : QStringLiteral(" (no database default now)");
}

} // namespace

TKwdTable::TKwdTable(const QString& name, const QString& type, std::shared_ptr<TChangeTracker> tracker)
    : m_tracker(tracker),
      m_props(TablePropertyTable(), tracker),
      m_fields(std::make_shared<TKwdFields>()),
      m_outputFiles(std::make_shared<TKwdOutputFiles>(tracker))
{
    m_props.set(QStringLiteral("TableName"), name);
    m_props.set(QStringLiteral("TableType"), type);
    const int keyFields = m_props.table().indexOf(QStringLiteral("KeyFields"));
    const int outputSettings = m_props.table().indexOf(QStringLiteral("OutputSettings"));
    m_props.setOnChanged([this, keyFields, outputSettings](int index) {
        if (index == keyFields)
            refreshGenerateMessage();
        else if (index == outputSettings)
            applyOutputSettings();
    });
    refreshGenerateMessage();
}

void TKwdTable::refreshGenerateMessage()
{
    const bool needsKey = type() == QLatin1String("TABLE") || type() == QLatin1String("VIEW")
        || type() == QLatin1String("LINKTABLE");
    const QString message = needsKey && Get_KeyFields().trimmed().isEmpty()
        ? QStringLiteral("'%1' has no key fields: the view, edit and delete pages, which address one record, "
                         "cannot be generated for it.")
              .arg(name())
        : QString();
    m_props.set(QStringLiteral("GenerateMessage"), message);
}

void TKwdTable::applyOutputSettings()
{
    m_outputFiles->applySelection(Get_OutputSettings());
    m_props.set(QStringLiteral("SelectedOutput"), m_outputFiles->selectedIds());
}

_KWDFieldsPtr TKwdTable::Get_Fields() const
{
    return m_fields;
}

_KWDOutputFilesPtr TKwdTable::Get_OutputFiles() const
{
    return m_outputFiles;
}

QVariant TKwdTable::GetPropertyValue(const QString& key)
{
    bool isPage = false;
    const int page = key.startsWith(PageCaptionKey, Qt::CaseInsensitive)
        ? key.mid(PageCaptionKey.size()).toInt(&isPage) : 0;
    if (isPage && page >= 1) // pages count from 1; other numbers are unknown keys
        return pageCaption(page);
    return m_props.valueByName(key);
}

void TKwdTable::SetPropertyValue(const QString& key, const QVariant& value)
{
    bool isPage = false;
    const int page = key.startsWith(PageCaptionKey, Qt::CaseInsensitive)
        ? key.mid(PageCaptionKey.size()).toInt(&isPage) : 0;
    if (isPage && page >= 1)
        setPageCaption(page, value.toString());
    else
        m_props.setByName(key, value);
}

QString TKwdTable::pageCaption(int page) const
{
    const QStringList labels = SplitDelimitedText(Get_TablePageCaption(), QLatin1Char('|'));
    return page >= 1 && page <= labels.size() ? labels[page - 1] : QString();
}

void TKwdTable::setPageCaption(int page, const QString& text)
{
    if (page < 1)
        return;
    QStringList labels = SplitDelimitedText(Get_TablePageCaption(), QLatin1Char('|'));
    while (labels.size() < page)
        labels << QString();
    labels[page - 1] = text;
    Set_TablePageCaption(JoinDelimitedText(labels, QLatin1Char('|')));
}

std::shared_ptr<TKwdField> TKwdTable::addField(const QString& name)
{
    auto field = std::make_shared<TKwdField>(m_tracker);
    field->setName(name);
    m_fields->append(field);
    field->Set_FieldOrder(m_fields->Get_Count());
    return field;
}

// The database's key as the project last read it: the fields marked as
// such. Projects written before that mark was kept know it by the fields'
// key flags, used only where the database names a key (a view's key is
// always the developer's).
TKnownKey TKwdTable::knownDatabaseKey(bool databaseNamesKey) const
{
    const QStringList stored = SplitDelimitedText(Get_DatabaseKeyFields(), QLatin1Char(','));
    QStringList marked;
    QStringList flagged;
    for (const auto& field : m_fields->all()) {
        if (field->isDatabaseKey())
            marked << field->name();
        if (field->Get_FieldPrimaryKey())
            flagged << field->name();
    }
    if (!stored.isEmpty() && sameNames(stored, marked))
        return {stored, true};
    if (!marked.isEmpty() || !databaseNamesKey)
        return {marked, false};
    return {flagged, false};
}

QStringList TKwdTable::applySchema(const TSchemaObject& schema, QStringList* leftOut)
{
    QStringList changes;
    QStringList skipped;
    if (!schema.readError.isEmpty()) {
        const QString line = unreadableLine(schema.readError);
        if (leftOut)
            *leftOut << line;
        return {line};
    }
    const QStringList databaseKey = databaseKeyOf(schema);
    const TKnownKey knownKey = knownDatabaseKey(!databaseKey.isEmpty());
    const bool hadFields = m_fields->Get_Count() > 0;
    const bool defaultsKnown = dbDefaultsKnown();
    QStringList added;
    const auto kept = m_fields->all();
    for (const auto& field : kept) {
        const bool stillThere = std::any_of(schema.fields.begin(), schema.fields.end(), [&](const TSchemaField& s) {
            return s.name.compare(field->name(), Qt::CaseInsensitive) == 0;
        });
        if (!stillThere && field->Get_FieldSQL().isEmpty()) {
            m_fields->remove(field->name());
            changes << QStringLiteral("Field removed: %1.%2").arg(name(), field->name());
        }
    }
    for (const TSchemaField& schemaField : schema.fields) {
        auto field = m_fields->find(schemaField.name);
        if (isTwinOf(field, schemaField, schema)) {
            skipped << QStringLiteral("Field skipped: %1.%2 (its name differs from %3 only in case)")
                           .arg(name(), schemaField.name, field->name());
            m_leftOutFields.insert(schemaField.name);
            continue;
        }
        if (!field) {
            field = addField(schemaField.name);
            applyInitialSettings(*field, schemaField);
            added << schemaField.name;
            changes << QStringLiteral("Field added: %1.%2").arg(name(), schemaField.name);
        } else {
            changes << fieldChanges(*field, schemaField, defaultsKnown);
        }
        field->applySchema(schemaField, defaultsKnown);
    }
    placeNewFields(schema, added);
    const QString keyChange = applyKey(databaseKey, knownKey);
    if (hadFields && !keyChange.isEmpty())
        changes << keyChange;
    // A linked table keeps the name of its source in the other database there.
    if (type() != QLatin1String("LINKTABLE"))
        m_props.set(QStringLiteral("SchemaName"), schema.schemaName);
    if (type() == QLatin1String("VIEW") && !schema.viewSql.isEmpty())
        Set_ViewSQL(schema.viewSql);
    if (type() == QLatin1String("VIEW") || type() == QLatin1String("TABLE"))
        m_props.set(QStringLiteral("ErrorText"), QString());
    m_props.set(QStringLiteral("Loaded"), true);
    m_props.learn(QStringLiteral("DbDefaultsKnown"), true);
    if (leftOut)
        *leftOut << skipped;
    return changes + skipped;
}

// The database could not say which columns the object has now: its fields
// and their settings stay as they are, and the object says why.
QString TKwdTable::unreadableLine(const QString& reason)
{
    m_props.set(QStringLiteral("ErrorText"), reason);
    return QStringLiteral("Not synchronized: %1 (its columns cannot be read: %2)").arg(name(), reason);
}

// Fields new to the project go where the database has them: after the
// kept field the database puts before them, wherever the developer moved
// that one; the developer's order of the others stays.
void TKwdTable::placeNewFields(const TSchemaObject& schema, const QStringList& added)
{
    if (added.isEmpty()) {
        m_fields->renumber();
        return;
    }
    std::vector<std::shared_ptr<TKwdField>> order;
    for (const auto& field : m_fields->all()) {
        if (!added.contains(field->name()))
            order.push_back(field);
    }
    // New fields wait for the next kept field the database reads, then go
    // after the kept one read before them; those after every kept field
    // (columns added at the table's end) go to the end.
    std::vector<std::shared_ptr<TKwdField>> waiting;
    std::size_t next = 0;
    for (const TSchemaField& schemaField : schema.fields) {
        const auto field = m_fields->find(schemaField.name);
        if (!field)
            continue;
        if (added.contains(field->name())) {
            waiting.push_back(field);
            continue;
        }
        const auto kept = std::find(order.begin(), order.end(), field);
        if (kept == order.end())
            continue;
        order.insert(order.begin() + std::ptrdiff_t(next), waiting.begin(), waiting.end());
        waiting.clear();
        next = std::size_t(std::find(order.begin(), order.end(), field) - order.begin()) + 1;
    }
    order.insert(order.end(), waiting.begin(), waiting.end());
    int number = 0;
    for (const auto& field : order)
        field->Set_FieldOrder(++number);
    m_fields->renumber();
}

// Report lines of a kept field the database describes anew: a name now
// spelled otherwise, another type, size or nullability, and whether the
// database still takes values for it (then Add and Edit are decided again,
// as for a new field).
QStringList TKwdTable::fieldChanges(TKwdField& field, const TSchemaField& schema, bool defaultKnown)
{
    QStringList lines;
    if (field.name() != schema.name)
        lines << QStringLiteral("Field renamed: %1.%2 to %3").arg(name(), field.name(), schema.name);
    const bool updatability = field.updatabilityDiffers(schema);
    if (updatability) {
        decideAddAndEdit(field, schema);
        lines << QStringLiteral("Field changed: %1.%2 (%3)").arg(name(), schema.name, updatabilityNote(schema));
    } else if (field.differsFrom(schema, defaultKnown)) {
        lines << QStringLiteral("Field changed: %1.%2").arg(name(), schema.name)
                     + (defaultKnown ? defaultNote(field, schema) : QString());
    }
    return lines;
}

// The database's key decides when it changed; otherwise the developer's
// key stays (also where the database names none: views, tables without a
// primary key), less the fields that are gone. Returns the report line of a
// changed key, or empty.
QString TKwdTable::applyKey(const QStringList& databaseKey, const TKnownKey& knownKey)
{
    const QString before = Get_KeyFields();
    m_props.set(QStringLiteral("DatabaseKeyFields"), JoinDelimitedText(databaseKey, QLatin1Char(',')));
    if (sameKey(databaseKey, knownKey)) {
        if (!databaseKey.isEmpty() && before.trimmed().isEmpty())
            Set_KeyFields(JoinDelimitedText(databaseKey, QLatin1Char(',')));
        else
            Set_KeyFields(keyFieldsStillThere(before, *m_fields));
        return QString();
    }
    if (databaseKey.isEmpty()) {
        Set_KeyFields(keyFieldsStillThere(before, *m_fields));
        return QStringLiteral("Key changed: %1 (the database declares no key now; the project keeps %2)")
            .arg(name(), keyText(SplitDelimitedText(Get_KeyFields(), QLatin1Char(','))));
    }
    const QStringList own = SplitDelimitedText(before, QLatin1Char(','));
    if (sameNames(databaseKey, knownKey.names) && !own.isEmpty() && lowered(own) != lowered(knownKey.names)) {
        return QStringLiteral("Key order changed: %1 (%2 to %3; the project keeps its own key %4)")
            .arg(name(), keyText(knownKey.names), keyText(databaseKey), keyText(own));
    }
    Set_KeyFields(JoinDelimitedText(databaseKey, QLatin1Char(',')));
    for (const auto& field : m_fields->all())
        field->Set_FieldPrimaryKey(databaseKey.contains(field->name(), Qt::CaseInsensitive));
    return QStringLiteral("Key changed: %1 (%2 to %3)")
        .arg(name(), keyText(SplitDelimitedText(before, QLatin1Char(','))), keyText(databaseKey));
}

int TKwdTable::countDifferences(const TSchemaObject& schema) const
{
    if (!schema.readError.isEmpty())
        return 1; // what it holds now is unknown; synchronising says why
    int differences = 0;
    const bool defaultsKnown = dbDefaultsKnown();
    // A name whose letter case changed names another table for the database.
    if (type() != QLatin1String("LINKTABLE") && !schema.name.isEmpty() && schema.name != name())
        ++differences;
    if (kindDiffers(schema))
        ++differences;
    for (const TSchemaField& schemaField : schema.fields) {
        const auto field = m_fields->find(schemaField.name);
        if (isTwinOf(field, schemaField, schema)) {
            differences += m_leftOutFields.contains(schemaField.name) ? 0 : 1; // new, not yet told
            continue;
        }
        if (!field || field->differsFrom(schemaField, defaultsKnown) || field->updatabilityDiffers(schemaField)
            || field->name() != schemaField.name)
            ++differences;
    }
    for (const auto& field : m_fields->all()) {
        const bool inDatabase = std::any_of(schema.fields.begin(), schema.fields.end(), [&](const TSchemaField& s) {
            return s.name.compare(field->name(), Qt::CaseInsensitive) == 0;
        });
        if (!inDatabase && field->Get_FieldSQL().isEmpty())
            ++differences;
    }
    const QStringList databaseKey = databaseKeyOf(schema);
    if (!m_fields->all().empty() && !sameKey(databaseKey, knownDatabaseKey(!databaseKey.isEmpty())))
        ++differences;
    return differences;
}

// Whether the fields' database defaults were read into the project: always
// since they are kept, marked so in the file; files written while only the
// fields kept them tell it by a field that has one.
bool TKwdTable::dbDefaultsKnown() const
{
    const auto& fields = m_fields->all();
    return Get_DbDefaultsKnown()
        || std::any_of(fields.begin(), fields.end(), [](const auto& field) { return field->Get_FieldDbDefault(); });
}

bool TKwdTable::kindDiffers(const TSchemaObject& schema) const
{
    const auto fromDatabase = [](const QString& kind) {
        return kind == QLatin1String("TABLE") || kind == QLatin1String("VIEW");
    };
    return fromDatabase(type()) && fromDatabase(schema.type) && type() != schema.type;
}
