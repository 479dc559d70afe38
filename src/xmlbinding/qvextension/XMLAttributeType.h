#pragma once

#include "xmlbinding/XMLNode.h"

namespace qvextension {

// "Attribute" of an extension description: one setting of the project, of a
// table or of a field. It carries only attributes; a missing one reads empty.
class TXMLAttributeType : public TXMLNode
{
public:
    static constexpr const char* TagName = "Attribute";
    using TXMLNode::TXMLNode;

    QString Get_Name() const;       // key of the setting; "__" first: shown, never stored
    QString Get_Type() const;       // "BOOLEAN", "INTEGER", ... (compare in upper case)
    QString Get_Default() const;
    bool HasDefault() const;
    QString Get_Option() const;     // comma text of fixed choices
    QString Get_Category() const;   // band of table and field columns
    QString Get_Desc() const;       // caption of table and field columns
    bool HasMin() const;
    bool HasMax() const;
    // Throw std::invalid_argument naming the attribute when it is missing or
    // not a whole number.
    int Get_Min() const;
    int Get_Max() const;
};

using TXMLAttributeTypeList = TXMLCollection<TXMLAttributeType>;

} // namespace qvextension
