#pragma once

#include "xmlbinding/XMLNode.h"

// "script" of the code base: one script place, the leaf of the Code page tree.
class TXMLScriptType : public TXMLNode
{
public:
    static constexpr const char* TagName = "script";
    using TXMLNode::TXMLNode;

    QString Get_Name() const;
    void Set_Name(const QString& Value);
};
