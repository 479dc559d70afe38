#pragma once

#include "xmlbinding/XMLNode.h"
#include "xmlbinding/qvextension/XMLTableType.h"

namespace qvextension {

// "Database" of a description's "Project": holds the first "Table".
class TXMLDatabaseType : public TXMLNode
{
public:
    static constexpr const char* TagName = "Database";
    using TXMLNode::TXMLNode;

    TXMLTableType Get_Table() const { return TXMLTableType(FirstChild(QString::fromLatin1(TXMLTableType::TagName))); }
};

} // namespace qvextension
