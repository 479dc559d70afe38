#pragma once

#include "xmlbinding/XMLNode.h"

// "table" or "field" of a statement in the statement file: what the create
// table dialog shows (desc), the default name the user may change (name) and
// the placeholder id its name replaces in the statement (id). Both elements
// carry the same attributes; lists of this type are the "field" elements.
class TXMLSqlNameType : public TXMLNode
{
public:
    static constexpr const char* TagName = "field";
    using TXMLNode::TXMLNode;

    QString Get_Desc() const;
    QString Get_Name() const;
    QString Get_Id() const;
    void Set_Desc(const QString& Value);
    void Set_Name(const QString& Value);
    void Set_Id(const QString& Value);
};
