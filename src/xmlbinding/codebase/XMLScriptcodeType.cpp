/*
 * Maps the type and description of a script level to two attributes of its element; the groups
 * below it come from the collection base.
 */
#include "xmlbinding/codebase/XMLScriptcodeType.h"

QString TXMLScriptcodeType::Get_Type() const { return AttributeText(QStringLiteral("type")); }
QString TXMLScriptcodeType::Get_Desc() const { return AttributeText(QStringLiteral("desc")); }
void TXMLScriptcodeType::Set_Type(const QString& Value) { SetAttributeText(QStringLiteral("type"), Value); }
void TXMLScriptcodeType::Set_Desc(const QString& Value) { SetAttributeText(QStringLiteral("desc"), Value); }
