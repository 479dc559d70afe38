/*
 * Loads the statement file and wraps its root, from which each section is looked up anew on every
 * call.
 */
#include "xmlbinding/sql/XMLSqlType.h"

#include "xmlbinding/XMLFile.h"

TXMLSqlStatementTypeList TXMLSqlType::Get_Statements() const
{
    return TXMLSqlStatementTypeList(DOMElement().firstChildElement(QStringLiteral("statements")));
}

TXMLSqlDatatypeTypeList TXMLSqlType::Get_Datatypes() const
{
    return TXMLSqlDatatypeTypeList(DOMElement().firstChildElement(QStringLiteral("datatypes")));
}

// Linear search with a case-sensitive comparison: with ids "a", "b", "a", looking for "a" returns
// index 0 and the later duplicate stays hidden.
TXMLSqlStatementType TXMLSqlType::FindStatement(const QString& Id) const
{
    const TXMLSqlStatementTypeList statements = Get_Statements();
    for (int i = 0; i < statements.Count(); ++i)
        if (statements.Get_Item(i).Get_Id() == Id)
            return statements.Get_Item(i);
    return TXMLSqlStatementType();
}

TXMLSqlType LoadSqlDocument(const QString& FileName)
{
    return TXMLSqlType(LoadXMLDocument(FileName, QString()).documentElement());
}
