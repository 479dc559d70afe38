#pragma once

#include "xmlbinding/qvextension/XMLProjectType.h"
#include "xmlbinding/XMLNode.h"

// Root "qv-extension" of an extension description: what the extension is,
// the site assets it brings and the settings it offers. Names are
// case-sensitive; a missing attribute or element reads as the empty text.
// The program reads these documents and never writes them.
class TXMLQvextensionType : public TXMLNode
{
public:
    static const QString RootName;   // "qv-extension"
    using TXMLNode::TXMLNode;

    // True when the bound element is a "qv-extension" root.
    bool IsExtension() const { return DOMElement().tagName() == RootName; }

    QString Get_Id() const { return AttributeText(QStringLiteral("id")); }
    QString Get_Name() const { return AttributeText(QStringLiteral("name")); }
    QString Get_Version() const { return AttributeText(QStringLiteral("version")); }
    QString Get_Type() const { return AttributeText(QStringLiteral("type")); }
    QString Get_Author() const { return AttributeText(QStringLiteral("author")); }
    QString Get_Description() const { return ChildText(QStringLiteral("description")); }
    QString Get_File() const { return ChildText(QStringLiteral("file")); }
    QString Get_Script() const { return ChildText(QStringLiteral("script")); }
    QString Get_Stylesheet() const { return ChildText(QStringLiteral("stylesheet")); }
    QString Get_Code() const { return ChildText(QStringLiteral("Code")); }
    qvextension::TXMLProjectType Get_Project() const;

private:
    QString ChildText(const QString& TagName) const { return FirstChild(TagName).text(); }
};

// Parses a description file and binds its root, whatever its name (ask
// IsExtension). Throws EXMLFileError naming the file when it is missing,
// cannot be read or is not well-formed.
TXMLQvextensionType LoadQvextension(const QString& FileName);
