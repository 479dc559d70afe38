/*
 * Reads and writes a script's name directly as the "name" attribute of its element.
 */
#include "xmlbinding/codebase/XMLScriptType.h"

QString TXMLScriptType::Get_Name() const { return AttributeText(QStringLiteral("name")); }
void TXMLScriptType::Set_Name(const QString& Value) { SetAttributeText(QStringLiteral("name"), Value); }
