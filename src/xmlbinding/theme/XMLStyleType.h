#pragma once

#include "xmlbinding/XMLNode.h"

namespace theme {

// "style" of a theme values file: the value of one theme variable.
class TXMLStyleType : public TXMLNode
{
public:
    static constexpr const char* TagName = "style";
    using TXMLNode::TXMLNode;

    QString Get_Id() const;
    QString Get_Value() const;
    void Set_Id(const QString& Value);
    void Set_Value(const QString& Value);
};

}
