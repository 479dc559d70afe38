/*
 * Loads a language file and exposes the header data of its root as attribute texts. The loader
 * parses the file, has the root name checked and wraps the root element; the phrases are then
 * reached by index through the collection base. Date and version stay strings as written, with no
 * parsing here.
 */
#include "xmlbinding/lang/XMLQvlanguageType.h"

#include "xmlbinding/XMLFile.h"

// The extern declaration in the header gives this constant external linkage; a plain const would
// be private to this file.
const QString QvlanguageRootName = QStringLiteral("qv-language");

QString TXMLQvlanguageType::Get_Date() const { return AttributeText(QStringLiteral("date")); }
QString TXMLQvlanguageType::Get_Version() const { return AttributeText(QStringLiteral("version")); }
QString TXMLQvlanguageType::Get_Id() const { return AttributeText(QStringLiteral("id")); }
QString TXMLQvlanguageType::Get_Name() const { return AttributeText(QStringLiteral("name")); }
QString TXMLQvlanguageType::Get_Desc() const { return AttributeText(QStringLiteral("desc")); }
QString TXMLQvlanguageType::Get_Author() const { return AttributeText(QStringLiteral("author")); }
void TXMLQvlanguageType::Set_Date(const QString& Value) { SetAttributeText(QStringLiteral("date"), Value); }
void TXMLQvlanguageType::Set_Version(const QString& Value) { SetAttributeText(QStringLiteral("version"), Value); }
void TXMLQvlanguageType::Set_Id(const QString& Value) { SetAttributeText(QStringLiteral("id"), Value); }
void TXMLQvlanguageType::Set_Name(const QString& Value) { SetAttributeText(QStringLiteral("name"), Value); }
void TXMLQvlanguageType::Set_Desc(const QString& Value) { SetAttributeText(QStringLiteral("desc"), Value); }
void TXMLQvlanguageType::Set_Author(const QString& Value) { SetAttributeText(QStringLiteral("author"), Value); }

TXMLQvlanguageType LoadQvlanguage(const QString& FileName)
{
    // The expected root name goes to the parser, so a file of another kind fails before anything
    // is bound.
    return TXMLQvlanguageType(LoadXMLDocument(FileName, QvlanguageRootName).documentElement());
}
