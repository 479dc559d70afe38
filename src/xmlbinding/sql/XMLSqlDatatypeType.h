#pragma once

#include "xmlbinding/XMLNode.h"

// "datatype" of the statement file: a placeholder id and, per database kind,
// the type text that replaces it. The kind keys are the attribute names
// ("mysql", "oracle", "mssql", "postgresql", "access", "sqlite").
class TXMLSqlDatatypeType : public TXMLNode
{
public:
    static constexpr const char* TagName = "datatype";
    using TXMLNode::TXMLNode;

    QString Get_Id() const;
    void Set_Id(const QString& Value);
    // A kind the element names no type for: HasKind is false and Get_Kind
    // reads as the empty text.
    bool HasKind(const QString& KindKey) const;
    QString Get_Kind(const QString& KindKey) const;
    void Set_Kind(const QString& KindKey, const QString& Value);
};
