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
// the database starts or stops taking values for it.
void decideAddAndEdit(TKwdField& field, const TSchemaField& schema)
{
    const bool updatable = TKwdField::isUpdatable(schema.attributes);
    field.Set_FieldAdd(schema.supported && updatable);
    field.Set_FieldEdit(schema.supported && updatable);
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

bool sameNames(QStringList a, QStringList b)
{
    for (QString& name : a)
        name = name.toLower();
    for (QString& name : b)
        name = name.toLower();
    a.sort();
    b.sort();
    return a == b;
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
    return TKwdField::isUpdatable(schema.attributes) ? QStringLiteral("now updatable")
                                                     : QStringLiteral("now read-only");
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
QStringList TKwdTable::knownDatabaseKey(bool databaseNamesKey) const
{
    QStringList marked;
    QStringList flagged;
    for (const auto& field : m_fields->all()) {
        if (field->isDatabaseKey())
            marked << field->name();
        if (field->Get_FieldPrimaryKey())
            flagged << field->name();
    }
    if (!marked.isEmpty() || !databaseNamesKey)
        return marked;
    return flagged;
}

QStringList TKwdTable::applySchema(const TSchemaObject& schema)
{
    QStringList changes;
    QStringList skipped;
    const QStringList databaseKey = databaseKeyOf(schema);
    const QStringList knownKey = knownDatabaseKey(!databaseKey.isEmpty());
    const bool hadFields = m_fields->Get_Count() > 0;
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
            continue;
        }
        if (!field) {
            field = addField(schemaField.name);
            applyInitialSettings(*field, schemaField);
            changes << QStringLiteral("Field added: %1.%2").arg(name(), schemaField.name);
        } else {
            changes << fieldChanges(*field, schemaField);
        }
        field->applySchema(schemaField);
    }
    m_fields->renumber();
    const QString keyChange = applyKey(databaseKey, knownKey);
    if (hadFields && !keyChange.isEmpty())
        changes << keyChange;
    // A linked table keeps the name of its source in the other database there.
    if (type() != QLatin1String("LINKTABLE"))
        m_props.set(QStringLiteral("SchemaName"), schema.schemaName);
    if (type() == QLatin1String("VIEW") && !schema.viewSql.isEmpty())
        Set_ViewSQL(schema.viewSql);
    m_props.set(QStringLiteral("Loaded"), true);
    return changes + skipped;
}

// Report lines of a kept field the database describes anew: a name now
// spelled otherwise, another type, size or nullability, and whether the
// database still takes values for it (then Add and Edit are decided again,
// as for a new field).
QStringList TKwdTable::fieldChanges(TKwdField& field, const TSchemaField& schema)
{
    QStringList lines;
    if (field.name() != schema.name)
        lines << QStringLiteral("Field renamed: %1.%2 to %3").arg(name(), field.name(), schema.name);
    const bool updatability = field.updatabilityDiffers(schema);
    if (updatability) {
        decideAddAndEdit(field, schema);
        lines << QStringLiteral("Field changed: %1.%2 (%3)").arg(name(), schema.name, updatabilityNote(schema));
    } else if (field.differsFrom(schema)) {
        lines << QStringLiteral("Field changed: %1.%2").arg(name(), schema.name);
    }
    return lines;
}

// The database's key decides when it changed; otherwise the developer's
// key stays (also where the database names none: views, tables without a
// primary key), less the fields that are gone. Returns the report line of a
// changed key, or empty.
QString TKwdTable::applyKey(const QStringList& databaseKey, const QStringList& knownKey)
{
    const QString before = Get_KeyFields();
    if (sameNames(databaseKey, knownKey)) {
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
    Set_KeyFields(JoinDelimitedText(databaseKey, QLatin1Char(',')));
    for (const auto& field : m_fields->all())
        field->Set_FieldPrimaryKey(databaseKey.contains(field->name(), Qt::CaseInsensitive));
    return QStringLiteral("Key changed: %1 (%2 to %3)")
        .arg(name(), keyText(SplitDelimitedText(before, QLatin1Char(','))), keyText(databaseKey));
}

int TKwdTable::countDifferences(const TSchemaObject& schema) const
{
    int differences = 0;
    // A name whose letter case changed names another table for the database.
    if (type() != QLatin1String("LINKTABLE") && !schema.name.isEmpty() && schema.name != name())
        ++differences;
    for (const TSchemaField& schemaField : schema.fields) {
        const auto field = m_fields->find(schemaField.name);
        if (isTwinOf(field, schemaField, schema))
            continue;
        if (!field || field->differsFrom(schemaField) || field->updatabilityDiffers(schemaField)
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
    if (!m_fields->all().empty() && !sameNames(databaseKey, knownDatabaseKey(!databaseKey.isEmpty())))
        ++differences;
    return differences;
}
