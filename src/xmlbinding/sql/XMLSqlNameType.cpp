/*
 * Binds a named entry to its element: description, name and id are three independent attribute
 * texts, read and written as they stand, with no check that an id is unique.
 */
#include "xmlbinding/sql/XMLSqlNameType.h"

QString TXMLSqlNameType::Get_Desc() const { return AttributeText(QStringLiteral("desc")); }
QString TXMLSqlNameType::Get_Name() const { return AttributeText(QStringLiteral("name")); }
QString TXMLSqlNameType::Get_Id() const { return AttributeText(QStringLiteral("id")); }
void TXMLSqlNameType::Set_Desc(const QString& Value) { SetAttributeText(QStringLiteral("desc"), Value); }
void TXMLSqlNameType::Set_Name(const QString& Value) { SetAttributeText(QStringLiteral("name"), Value); }
void TXMLSqlNameType::Set_Id(const QString& Value) { SetAttributeText(QStringLiteral("id"), Value); }
