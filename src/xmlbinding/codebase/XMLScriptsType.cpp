/*
 * Maps a script group's target and key to the attributes "for" and "id"; the scripts themselves
 * come from the collection base.
 */
#include "xmlbinding/codebase/XMLScriptsType.h"

QString TXMLScriptsType::Get_For() const { return AttributeText(QStringLiteral("for")); }
QString TXMLScriptsType::Get_Id() const { return AttributeText(QStringLiteral("id")); }
void TXMLScriptsType::Set_For(const QString& Value) { SetAttributeText(QStringLiteral("for"), Value); }
void TXMLScriptsType::Set_Id(const QString& Value) { SetAttributeText(QStringLiteral("id"), Value); }
