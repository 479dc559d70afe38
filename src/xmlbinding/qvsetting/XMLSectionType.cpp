/*
 * Reads and writes a section's name as the "name" attribute of its element.
 */
#include "xmlbinding/qvsetting/XMLSectionType.h"

QString TXMLSectionType::Get_Name() const { return AttributeText(QStringLiteral("name")); }
void TXMLSectionType::Set_Name(const QString& Value) { SetAttributeText(QStringLiteral("name"), Value); }
