/*
 * Looks up the type text of a placeholder by using the database kind itself as attribute name.
 */
#include "xmlbinding/sql/XMLSqlDatatypeType.h"

QString TXMLSqlDatatypeType::Get_Id() const { return AttributeText(QStringLiteral("id")); }
void TXMLSqlDatatypeType::Set_Id(const QString& Value) { SetAttributeText(QStringLiteral("id"), Value); }

bool TXMLSqlDatatypeType::HasKind(const QString& KindKey) const
{
    // The id shares the element with the kinds, so the key "id" would count as a kind; callers
    // must pass real kind keys.
    return !KindKey.isEmpty() && HasAttribute(KindKey);
}

QString TXMLSqlDatatypeType::Get_Kind(const QString& KindKey) const
{
    return HasKind(KindKey) ? AttributeText(KindKey) : QString();
}

void TXMLSqlDatatypeType::Set_Kind(const QString& KindKey, const QString& Value)
{
    SetAttributeText(KindKey, Value);
}
