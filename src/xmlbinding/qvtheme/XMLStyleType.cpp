/*
 * Binds one theme variable to its element. Name, id, type and options are plain attribute texts;
 * the limits and the default are whole numbers, converted by the integer accessors of the base
 * class. Nothing here compares the default with the limits or the type, so callers must do that
 * themselves.
 */
#include "xmlbinding/qvtheme/XMLStyleType.h"

namespace qvtheme {

QString TXMLStyleType::Get_Name() const { return AttributeText(QStringLiteral("name")); }
QString TXMLStyleType::Get_Id() const { return AttributeText(QStringLiteral("id")); }
QString TXMLStyleType::Get_Type() const { return AttributeText(QStringLiteral("type")); }
QString TXMLStyleType::Get_Options() const { return AttributeText(QStringLiteral("options")); }
// Presence is asked apart from the value, so a limit of 0 can be told from no limit. The default
// has no such test.
bool TXMLStyleType::HasMin() const { return HasAttribute(QStringLiteral("min")); }
bool TXMLStyleType::HasMax() const { return HasAttribute(QStringLiteral("max")); }
int TXMLStyleType::Get_Min() const { return AttributeInt(QStringLiteral("min")); }
int TXMLStyleType::Get_Max() const { return AttributeInt(QStringLiteral("max")); }
int TXMLStyleType::Get_Default() const { return AttributeInt(QStringLiteral("default")); }

void TXMLStyleType::Set_Name(const QString& Value) { SetAttributeText(QStringLiteral("name"), Value); }
void TXMLStyleType::Set_Id(const QString& Value) { SetAttributeText(QStringLiteral("id"), Value); }
void TXMLStyleType::Set_Type(const QString& Value) { SetAttributeText(QStringLiteral("type"), Value); }
void TXMLStyleType::Set_Options(const QString& Value) { SetAttributeText(QStringLiteral("options"), Value); }
// Takes whole numbers only, unlike the limits of a settings file, which are doubles.
void TXMLStyleType::Set_Min(int Value) { SetAttributeInt(QStringLiteral("min"), Value); }
void TXMLStyleType::Set_Max(int Value) { SetAttributeInt(QStringLiteral("max"), Value); }
void TXMLStyleType::Set_Default(int Value) { SetAttributeInt(QStringLiteral("default"), Value); }

}
