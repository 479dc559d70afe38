/*
 * Loads a snippet file and gives access to its two kinds of data. Short facts such as name and
 * version are attributes of the root and can be set; the description and both code texts are child
 * elements and can only be read.
 */
#include "xmlbinding/qvcode/XMLQvcodeType.h"

#include "xmlbinding/XMLFile.h"

const QString QvcodeRootName = QStringLiteral("qv-code");

namespace {
QString ChildText(const QDomElement& Element, const char* Tag)
{
    // Looks at direct children only and takes the first with this tag. A missing child gives a
    // null element, whose text is empty, so callers cannot tell it from an empty one.
    return Element.firstChildElement(QString::fromLatin1(Tag)).text();
}
}

QString TXMLQvcodeType::Get_Name() const { return AttributeText(QStringLiteral("name")); }
QString TXMLQvcodeType::Get_Version() const { return AttributeText(QStringLiteral("version")); }
QString TXMLQvcodeType::Get_Type() const { return AttributeText(QStringLiteral("type")); }
QString TXMLQvcodeType::Get_For() const { return AttributeText(QStringLiteral("for")); }
QString TXMLQvcodeType::Get_Author() const { return AttributeText(QStringLiteral("author")); }
void TXMLQvcodeType::Set_Name(const QString& Value) { SetAttributeText(QStringLiteral("name"), Value); }
void TXMLQvcodeType::Set_Version(const QString& Value) { SetAttributeText(QStringLiteral("version"), Value); }
void TXMLQvcodeType::Set_Type(const QString& Value) { SetAttributeText(QStringLiteral("type"), Value); }
void TXMLQvcodeType::Set_For(const QString& Value) { SetAttributeText(QStringLiteral("for"), Value); }
void TXMLQvcodeType::Set_Author(const QString& Value) { SetAttributeText(QStringLiteral("author"), Value); }

QString TXMLQvcodeType::Get_Description() const { return ChildText(DOMElement(), "description"); }
QString TXMLQvcodeType::Get_Code() const { return ChildText(DOMElement(), "code"); }
QString TXMLQvcodeType::Get_Globalcode() const { return ChildText(DOMElement(), "globalcode"); }

TXMLQvcodeType LoadQvcodeDocument(const QString& FileName)
{
    // The root name is checked during loading, so the binding itself needs no test.
    return TXMLQvcodeType(LoadXMLDocument(FileName, QvcodeRootName).documentElement());
}
