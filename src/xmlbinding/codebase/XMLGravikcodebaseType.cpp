/*
 * Opens a code base file and exposes its root element. LoadCodeBaseDocument parses the file,
 * checks the root name and wraps the root; from there the two list getters lead to the groups and
 * the code entries.
 */
#include "xmlbinding/codebase/XMLGravikcodebaseType.h"

#include "xmlbinding/XMLFile.h"

// Must equal the root tag exactly, including case, or loading throws EXMLFileError.
const QString CodeBaseRootName = QStringLiteral("vexlon.codebase");

QString TXMLGravikcodebaseType::Get_Date() const { return AttributeText(QStringLiteral("date")); }
QString TXMLGravikcodebaseType::Get_Version() const { return AttributeText(QStringLiteral("version")); }
QString TXMLGravikcodebaseType::Get_Desc() const { return AttributeText(QStringLiteral("desc")); }
QString TXMLGravikcodebaseType::Get_Author() const { return AttributeText(QStringLiteral("author")); }
void TXMLGravikcodebaseType::Set_Date(const QString& Value) { SetAttributeText(QStringLiteral("date"), Value); }
void TXMLGravikcodebaseType::Set_Version(const QString& Value) { SetAttributeText(QStringLiteral("version"), Value); }
void TXMLGravikcodebaseType::Set_Desc(const QString& Value) { SetAttributeText(QStringLiteral("desc"), Value); }
void TXMLGravikcodebaseType::Set_Author(const QString& Value) { SetAttributeText(QStringLiteral("author"), Value); }

// The list wraps the root itself, not a container element. Get_Code wraps the same root, so both
// lists can share one parent, and edits through either change this document.
TXMLCustomscriptsTypeList TXMLGravikcodebaseType::Get_Customscripts() const
{
    return TXMLCustomscriptsTypeList(DOMElement());
}

TXMLCodeTypeList TXMLGravikcodebaseType::Get_Code() const
{
    return TXMLCodeTypeList(DOMElement());
}

TXMLGravikcodebaseType LoadCodeBaseDocument(const QString& FileName)
{
    // The loaded document is a temporary here; the binding takes its own reference through
    // ownerDocument, so the tree outlives this statement.
    return TXMLGravikcodebaseType(LoadXMLDocument(FileName, CodeBaseRootName).documentElement());
}
