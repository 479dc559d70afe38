/*
 * Copies a database's description of a field into the property bag and tells whether a newly read
 * description differs from the kept one. applySchema() stores what differsFrom(),
 * updatabilityDiffers() and isDatabaseKey() later read back, so a comparison has to run before the
 * new schema is applied.
 */
#include "kwd/KwdField.h"

#include "kwd/AdoDataType.h"
#include "kwd/PropertyTables.h"
#include "kwd/SchemaSource.h"

TKwdField::TKwdField(std::shared_ptr<TChangeTracker> tracker)
    : m_props(FieldPropertyTable(), std::move(tracker))
{
}

void TKwdField::applySchema(const TSchemaField& schema, bool defaultKnown)
{
    m_props.set(QStringLiteral("FieldName"), schema.name);
    m_props.set(QStringLiteral("FieldDataType"), schema.dataType);
    m_props.set(QStringLiteral("FieldNativeType"), schema.nativeType);
    m_props.set(QStringLiteral("FieldTypeName"), schema.typeName);
    m_props.set(QStringLiteral("FieldSize"), schema.size);
    // The database's key is kept with the attributes (ADO's key-column bit),
    // apart from the key the developer chooses, so that a change of either
    // can be told from the other.
    const int keyBit = schema.primaryKey ? adFldKeyColumn : 0;
    // The incoming key bit is dropped first, so primaryKey alone decides it; isDatabaseKey() reads
    // this bit.
    m_props.set(QStringLiteral("FieldAttributes"), (schema.attributes & ~adFldKeyColumn) | keyBit);
    m_props.set(QStringLiteral("FieldNotNull"), schema.notNull);
    if (defaultKnown)
        m_props.set(QStringLiteral("FieldDbDefault"), schema.hasDefault);
    else
        m_props.learn(QStringLiteral("FieldDbDefault"), schema.hasDefault);
    m_props.set(QStringLiteral("FieldEditOnly"), isEditOnly(schema));
    m_props.set(QStringLiteral("FieldSupported"), schema.supported);
    m_props.set(QStringLiteral("FieldExpression"), schema.expression);
    m_props.set(QStringLiteral("PlaceholderName"), schema.name);
}

// Compares the description only; a change in whether values are accepted is left to
// updatabilityDiffers(). An unknown default is skipped rather than counted as a difference.
bool TKwdField::differsFrom(const TSchemaField& schema, bool defaultKnown) const
{
    return Get_FieldDataType() != schema.dataType || Get_FieldNativeType() != schema.nativeType
        || Get_FieldSize() != schema.size || Get_FieldNotNull() != schema.notNull
        || Get_FieldTypeName() != schema.typeName || (defaultKnown && Get_FieldDbDefault() != schema.hasDefault);
}

bool TKwdField::isUpdatable(int attributes)
{
    // Either bit is enough, so a field whose updatability is unknown counts as updatable.
    return (attributes & (adFldUpdatable | adFldUnknownUpdatable)) != 0;
}

bool TKwdField::isEditOnly(const TSchemaField& schema)
{
    // An updatable column with inserts refused and updates accepted gives true; with both refused
    // it gives false.
    return isUpdatable(schema.attributes) && schema.insertRefused && !schema.updateRefused;
}

bool TKwdField::updatabilityDiffers(const TSchemaField& schema) const
{
    return isUpdatable(Get_FieldAttributes()) != isUpdatable(schema.attributes)
        || Get_FieldEditOnly() != isEditOnly(schema);
}

bool TKwdField::isDatabaseKey() const
{
    return (Get_FieldAttributes() & adFldKeyColumn) != 0;
}
