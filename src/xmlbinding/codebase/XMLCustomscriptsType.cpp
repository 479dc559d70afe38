/*
 * Gives text access to the attributes of one script group, whose items come from the collection
 * base. A missing attribute and an empty one both read as empty text; HasAttribute tells them
 * apart.
 */
#include "xmlbinding/codebase/XMLCustomscriptsType.h"

QString TXMLCustomscriptsType::Get_Type() const { return AttributeText(QStringLiteral("type")); }
QString TXMLCustomscriptsType::Get_Desc() const { return AttributeText(QStringLiteral("desc")); }
QString TXMLCustomscriptsType::Get_Id() const { return AttributeText(QStringLiteral("id")); }
void TXMLCustomscriptsType::Set_Type(const QString& Value) { SetAttributeText(QStringLiteral("type"), Value); }
void TXMLCustomscriptsType::Set_Desc(const QString& Value) { SetAttributeText(QStringLiteral("desc"), Value); }
void TXMLCustomscriptsType::Set_Id(const QString& Value) { SetAttributeText(QStringLiteral("id"), Value); }
