#pragma once

#include "xmlbinding/XMLNode.h"

// "Code" of the code base: the default code of one script in one language;
// the element's text is the code.
class TXMLCodeType : public TXMLNode
{
public:
    static constexpr const char* TagName = "Code";
    using TXMLNode::TXMLNode;

    QString Get_ScriptType() const;
    QString Get_CodeType() const;
    QString Get_Name() const;
    QString Get_Language() const;
    void Set_ScriptType(const QString& Value);
    void Set_CodeType(const QString& Value);
    void Set_Name(const QString& Value);
    void Set_Language(const QString& Value);
};
