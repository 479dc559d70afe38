/*
 * Binds one statement to its DOM element: getters look children up on each call, so they see edits
 * at once.
 */
#include "xmlbinding/sql/XMLSqlStatementType.h"

namespace {
const QString SqlTag = QStringLiteral("sql");
}

QString TXMLSqlStatementType::Get_Id() const { return AttributeText(QStringLiteral("id")); }
void TXMLSqlStatementType::Set_Id(const QString& Value) { SetAttributeText(QStringLiteral("id"), Value); }

TXMLSqlNameType TXMLSqlStatementType::Get_Table() const
{
    return TXMLSqlNameType(DOMElement().firstChildElement(QStringLiteral("table")));
}

bool TXMLSqlStatementType::HasSql() const
{
    return !DOMElement().firstChildElement(SqlTag).isNull();
}

// A missing "sql" element and an empty one both give an empty string; only HasSql tells them
// apart.
QString TXMLSqlStatementType::Get_Sql() const
{
    return DOMElement().firstChildElement(SqlTag).text();
}

void TXMLSqlStatementType::Set_Sql(const QString& Value)
{
    QDomElement sql = DOMElement().firstChildElement(SqlTag);
    // Reusing an existing element keeps repeated calls from adding a second "sql", which Get_Sql,
    // reading only the first, would never return.
    if (sql.isNull())
        sql = AddChild(SqlTag);
    TXMLNode(sql).SetText(Value);
}

int TXMLSqlStatementType::FieldCount() const
{
    return ChildCount(QString::fromLatin1(TXMLSqlNameType::TagName));
}

TXMLSqlNameType TXMLSqlStatementType::Get_Field(int Index) const
{
    return TXMLSqlNameType(ChildAt(QString::fromLatin1(TXMLSqlNameType::TagName), Index));
}

TXMLSqlNameType TXMLSqlStatementType::AddField()
{
    return TXMLSqlNameType(AddChild(QString::fromLatin1(TXMLSqlNameType::TagName)));
}
