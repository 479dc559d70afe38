#pragma once

#include "xmlbinding/XMLNode.h"

// Root "qv-code" of a code snippet file of the code repository: one snippet
// with its code and the global code it needs.
class TXMLQvcodeType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;

    QString Get_Name() const;
    QString Get_Version() const;
    QString Get_Type() const;
    QString Get_For() const;
    QString Get_Author() const;
    void Set_Name(const QString& Value);
    void Set_Version(const QString& Value);
    void Set_Type(const QString& Value);
    void Set_For(const QString& Value);
    void Set_Author(const QString& Value);

    // Texts of the child elements; a missing element reads as empty.
    QString Get_Description() const;
    QString Get_Code() const;
    QString Get_Globalcode() const;
};

// The root element name of a snippet file.
extern const QString QvcodeRootName;

// Loads a snippet file; throws EXMLFileError naming the file when it is
// missing, not well-formed or its root is not "qv-code".
TXMLQvcodeType LoadQvcodeDocument(const QString& FileName);
