#pragma once

#include "xmlbinding/XMLNode.h"
#include "xmlbinding/qvextension/XMLAttributeType.h"

namespace qvextension {

// An element of an extension description that holds a list of settings
// ("Attribute" children) and an optional condition "cond": the base of
// "Table", "Chart" and "Field".
class TXMLSettingListType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;

    QString Get_Cond() const { return AttributeText(QStringLiteral("cond")); }
    // The list itself is the element: its "Attribute" children in order.
    TXMLAttributeTypeList Get_Attribute() const { return TXMLAttributeTypeList(DOMElement()); }
};

} // namespace qvextension
