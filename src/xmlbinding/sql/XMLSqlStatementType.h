#pragma once

#include "xmlbinding/XMLNode.h"
#include "xmlbinding/sql/XMLSqlNameType.h"

// "statement" of the statement file: one CREATE TABLE with its table, its
// fields in statement order and its SQL text, whose placeholders are ":" + id.
class TXMLSqlStatementType : public TXMLNode
{
public:
    static constexpr const char* TagName = "statement";
    using TXMLNode::TXMLNode;

    QString Get_Id() const;
    void Set_Id(const QString& Value);
    // The "table" element; a null binding when the statement has none.
    TXMLSqlNameType Get_Table() const;
    // The text of the "sql" element; HasSql is false when there is none.
    bool HasSql() const;
    QString Get_Sql() const;
    void Set_Sql(const QString& Value);

    int FieldCount() const;
    TXMLSqlNameType Get_Field(int Index) const;
    TXMLSqlNameType AddField();
};
