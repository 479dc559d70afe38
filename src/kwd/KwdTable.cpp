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

// Initial settings of a field the database just reported.
void applyInitialSettings(TKwdField& field, const TSchemaField& schema)
{
    const bool updatable = (schema.attributes & (4 | 8)) != 0;
    field.Set_FieldPrimaryKey(schema.primaryKey);
    field.Set_FieldList(schema.supported);
    field.Set_FieldView(schema.supported);
    field.Set_FieldExport(schema.supported);
    field.Set_FieldAdd(schema.supported && updatable);
    field.Set_FieldEdit(schema.supported && updatable);
    field.Set_FieldEditTag(QStringLiteral("TEXT"));
    field.Set_FieldViewTag(QStringLiteral("FORMATTED TEXT"));
}

bool isTwinOf(const std::shared_ptr<TKwdField>& field, const TSchemaField& read, const TSchemaObject& schema)
{
    return field && IsCaseTwin(field->name(), read.name, schema.fields, [](const TSchemaField& f) { return f.name; });
}

QString keyFieldsOf(const TSchemaObject& schema)
{
    QStringList keys;
    for (const TSchemaField& field : schema.fields) {
        if (field.primaryKey)
            keys << field.name;
    }
    return JoinDelimitedText(keys, QLatin1Char(','));
}

// The entries of a key-field list that still name a field; the list as it
// stands when all do.
QString keyFieldsStillThere(const QString& keyFields, const TKwdFields& fields)
{
    const QStringList keys = SplitDelimitedText(keyFields, QLatin1Char(','));
    QStringList kept;
    for (const QString& key : keys) {
        if (fields.find(key))
            kept << key;
    }
    return kept.size() == keys.size() ? keyFields : JoinDelimitedText(kept, QLatin1Char(','));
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

QStringList TKwdTable::applySchema(const TSchemaObject& schema)
{
    QStringList changes;
    QStringList skipped;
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
        } else if (field->differsFrom(schemaField)) {
            changes << QStringLiteral("Field changed: %1.%2").arg(name(), schemaField.name);
        }
        field->applySchema(schemaField);
    }
    m_fields->renumber();
    // The database's key decides; where it names none (views, tables without
    // a primary key) the developer's key stays, less the fields that are gone.
    const QString databaseKeys = keyFieldsOf(schema);
    if (!databaseKeys.isEmpty() && (Get_KeyFields().isEmpty() || !changes.isEmpty()))
        Set_KeyFields(databaseKeys);
    else if (databaseKeys.isEmpty() && !Get_KeyFields().isEmpty())
        Set_KeyFields(keyFieldsStillThere(Get_KeyFields(), *m_fields));
    // A linked table keeps the name of its source in the other database there.
    if (type() != QLatin1String("LINKTABLE"))
        m_props.set(QStringLiteral("SchemaName"), schema.schemaName);
    if (type() == QLatin1String("VIEW") && !schema.viewSql.isEmpty())
        Set_ViewSQL(schema.viewSql);
    m_props.set(QStringLiteral("Loaded"), true);
    return changes + skipped;
}

int TKwdTable::countDifferences(const TSchemaObject& schema) const
{
    int differences = 0;
    for (const TSchemaField& schemaField : schema.fields) {
        const auto field = m_fields->find(schemaField.name);
        if (isTwinOf(field, schemaField, schema))
            continue;
        if (!field || field->differsFrom(schemaField))
            ++differences;
    }
    for (const auto& field : m_fields->all()) {
        const bool inDatabase = std::any_of(schema.fields.begin(), schema.fields.end(), [&](const TSchemaField& s) {
            return s.name.compare(field->name(), Qt::CaseInsensitive) == 0;
        });
        if (!inDatabase && field->Get_FieldSQL().isEmpty())
            ++differences;
    }
    return differences;
}
