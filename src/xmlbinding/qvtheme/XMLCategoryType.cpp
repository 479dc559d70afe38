/*
 * Reads and writes a category's caption as the "name" attribute of its element.
 */
#include "xmlbinding/qvtheme/XMLCategoryType.h"

QString TXMLCategoryType::Get_Name() const { return AttributeText(QStringLiteral("name")); }
void TXMLCategoryType::Set_Name(const QString& Value) { SetAttributeText(QStringLiteral("name"), Value); }
