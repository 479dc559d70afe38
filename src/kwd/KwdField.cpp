#include "kwd/KwdField.h"

#include "kwd/PropertyTables.h"
#include "kwd/SchemaSource.h"

TKwdField::TKwdField(std::shared_ptr<TChangeTracker> tracker)
    : m_props(FieldPropertyTable(), std::move(tracker))
{
}

void TKwdField::applySchema(const TSchemaField& schema)
{
    m_props.set(QStringLiteral("FieldName"), schema.name);
    m_props.set(QStringLiteral("FieldDataType"), schema.dataType);
    m_props.set(QStringLiteral("FieldNativeType"), schema.nativeType);
    m_props.set(QStringLiteral("FieldTypeName"), schema.typeName);
    m_props.set(QStringLiteral("FieldSize"), schema.size);
    m_props.set(QStringLiteral("FieldAttributes"), schema.attributes);
    m_props.set(QStringLiteral("FieldNotNull"), schema.notNull);
    m_props.set(QStringLiteral("FieldSupported"), schema.supported);
    m_props.set(QStringLiteral("FieldExpression"), schema.expression);
    m_props.set(QStringLiteral("PlaceholderName"), schema.name);
}

bool TKwdField::differsFrom(const TSchemaField& schema) const
{
    return Get_FieldDataType() != schema.dataType || Get_FieldNativeType() != schema.nativeType
        || Get_FieldSize() != schema.size || Get_FieldNotNull() != schema.notNull
        || Get_FieldTypeName() != schema.typeName;
}
