/*
 * Maps the four descriptive attributes of a code element to text accessors. Setters change only
 * the document in memory, and SaveXMLDocument is what writes it out. Attribute names are
 * case-sensitive, so the capitals must match the file.
 */
#include "xmlbinding/codebase/XMLCodeType.h"

QString TXMLCodeType::Get_ScriptType() const { return AttributeText(QStringLiteral("ScriptType")); }
QString TXMLCodeType::Get_CodeType() const { return AttributeText(QStringLiteral("CodeType")); }
QString TXMLCodeType::Get_Name() const { return AttributeText(QStringLiteral("Name")); }
QString TXMLCodeType::Get_Language() const { return AttributeText(QStringLiteral("Language")); }
void TXMLCodeType::Set_ScriptType(const QString& Value) { SetAttributeText(QStringLiteral("ScriptType"), Value); }
void TXMLCodeType::Set_CodeType(const QString& Value) { SetAttributeText(QStringLiteral("CodeType"), Value); }
void TXMLCodeType::Set_Name(const QString& Value) { SetAttributeText(QStringLiteral("Name"), Value); }
void TXMLCodeType::Set_Language(const QString& Value) { SetAttributeText(QStringLiteral("Language"), Value); }
