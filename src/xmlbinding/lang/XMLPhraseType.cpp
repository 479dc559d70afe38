/*
 * Binds one phrase to its element: key, text and client flag are plain attribute texts. The flag
 * passes through unparsed, so a caller that needs its meaning must interpret the string itself.
 */
#include "xmlbinding/lang/XMLPhraseType.h"

QString TXMLPhraseType::Get_Id() const { return AttributeText(QStringLiteral("id")); }
QString TXMLPhraseType::Get_Value() const { return AttributeText(QStringLiteral("value")); }
QString TXMLPhraseType::Get_Client() const { return AttributeText(QStringLiteral("client")); }
void TXMLPhraseType::Set_Id(const QString& Value) { SetAttributeText(QStringLiteral("id"), Value); }
void TXMLPhraseType::Set_Value(const QString& Value) { SetAttributeText(QStringLiteral("value"), Value); }
void TXMLPhraseType::Set_Client(const QString& Value) { SetAttributeText(QStringLiteral("client"), Value); }
