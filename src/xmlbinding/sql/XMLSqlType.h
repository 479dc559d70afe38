#pragma once

#include "xmlbinding/XMLNode.h"
#include "xmlbinding/sql/XMLSqlDatatypeType.h"
#include "xmlbinding/sql/XMLSqlStatementType.h"

using TXMLSqlStatementTypeList = TXMLCollection<TXMLSqlStatementType>;
using TXMLSqlDatatypeTypeList = TXMLCollection<TXMLSqlDatatypeType>;

// Document element of the statement file "src/sql.xml": the CREATE TABLE
// statements the program offers ("statements") and the data types they use
// per database kind ("datatypes"). The root's own name is not read.
class TXMLSqlType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;

    // Lists over the "statements" and "datatypes" elements; an empty list
    // when the file has no such element.
    TXMLSqlStatementTypeList Get_Statements() const;
    TXMLSqlDatatypeTypeList Get_Datatypes() const;
    // The first statement whose id is exactly Id; a null binding when none is.
    TXMLSqlStatementType FindStatement(const QString& Id) const;
};

// Loads the statement file; throws EXMLFileError naming the file when it is
// missing or not well-formed.
TXMLSqlType LoadSqlDocument(const QString& FileName);
