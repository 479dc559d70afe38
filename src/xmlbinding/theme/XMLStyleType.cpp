/*
 * Keeps a theme variable's identifier and value in two attributes of its element, with no copy
 * held in this class.
 */
#include "xmlbinding/theme/XMLStyleType.h"

namespace theme {

QString TXMLStyleType::Get_Id() const { return AttributeText(QStringLiteral("id")); }
QString TXMLStyleType::Get_Value() const { return AttributeText(QStringLiteral("value")); }
void TXMLStyleType::Set_Id(const QString& Value) { SetAttributeText(QStringLiteral("id"), Value); }
void TXMLStyleType::Set_Value(const QString& Value) { SetAttributeText(QStringLiteral("value"), Value); }

}
