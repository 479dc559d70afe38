#pragma once

#include "app/MainTypes.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// A statement with the values bound to its placeholders (?).
struct TBoundStatement
{
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The statements that create, replace, drop and read database views, per
// database kind. Names come quoted (q(N)); view texts and names that go into
// a query as values are bound, never written into the text.
namespace ViewStatements {

QString Create(const QString& QuotedName, const QString& SQL);
// The statements that replace a view, in order: Oracle replaces in place;
// PostgreSQL and Access drop and create (the caller wraps them in one
// transaction); the others alter.
QStringList Alter(TdbType Kind, const QString& QuotedName, const QString& SQL);
// True where Alter's statements must run in one transaction.
bool AlterNeedsTransaction(TdbType Kind);
QString Drop(const QString& QuotedName);

// The query that reads a view's definition (its second column); empty for
// kinds without one (Access, SQL Server Compact, ODBC, other).
struct ShowContext
{
    QString DbName;
    QString DbSchema;
    QString DbmsName;
    int ServerVersion = 0;  // PostgreSQL: e.g. 90600
};
TBoundStatement Show(TdbType Kind, const QString& Name, const QString& QuotedName, const ShowContext& Context);

// A comma-separated schema setting as a list: parts trimmed, empty parts dropped.
QStringList SchemaList(const QString& DbSchema);

}  // namespace ViewStatements
