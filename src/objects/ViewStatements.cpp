/*
 * Composes the SQL that creates, replaces, drops and reads back database views, worded by database
 * kind. The functions run nothing: they hand back text, with bound values where the query has
 * placeholders, and the caller executes it. Replacement is built from the drop and create texts
 * for the kinds named by AlterNeedsTransaction, and the PostgreSQL read query gets its schema
 * filter from SchemaList.
 */
#include "objects/ViewStatements.h"

namespace ViewStatements {

QString Create(const QString& QuotedName, const QString& SQL)
{
    return QStringLiteral("CREATE VIEW ") + QuotedName + QStringLiteral(" AS ") + SQL;
}

QStringList Alter(TdbType Kind, const QString& QuotedName, const QString& SQL)
{
    if (Kind == dbOracle)
        return {QStringLiteral("CREATE OR REPLACE VIEW ") + QuotedName + QStringLiteral(" AS ") + SQL};
    // Testing the same predicate that callers use keeps the two-statement case and the transaction
    // in step. Without a transaction, a create that failed after the drop would leave no view at
    // all.
    if (AlterNeedsTransaction(Kind))
        return {Drop(QuotedName), Create(QuotedName, SQL)};
    return {QStringLiteral("ALTER VIEW ") + QuotedName + QStringLiteral(" AS ") + SQL};
}

bool AlterNeedsTransaction(TdbType Kind)
{
    return Kind == dbPostgreSQL || Kind == dbAccess;
}

QString Drop(const QString& QuotedName)
{
    return QStringLiteral("DROP VIEW ") + QuotedName;
}

QStringList SchemaList(const QString& DbSchema)
{
    QStringList parts;
    // For example " a, ,b " gives "a" and "b". A setting of only commas and blanks gives an empty
    // list, which Show takes as no schema filter.
    for (const QString& part : DbSchema.split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts;
}

TBoundStatement Show(TdbType Kind, const QString& Name, const QString& QuotedName, const ShowContext& Context)
{
    TBoundStatement s;
    switch (Kind) {
    case dbMySQL:
        s.sql = QStringLiteral("SHOW CREATE VIEW ") + QuotedName;
        break;
    case dbPostgreSQL: {
        s.sql = QStringLiteral("SELECT viewname, definition FROM pg_views WHERE viewname = ?");
        s.values << Name;
        if (Context.ServerVersion >= 70300)
            s.sql += QStringLiteral(" AND schemaname NOT IN ('pg_catalog','information_schema')");
        const QStringList schemas = SchemaList(Context.DbSchema);
        if (!schemas.isEmpty()) {
            QStringList marks;
            // Each turn adds one mark and one value, after the view name bound above, so values
            // stay in placeholder order: schemas a and b give IN (?,?) with Name, a, b.
            for (const QString& schema : schemas) {
                marks << QStringLiteral("?");
                s.values << schema;
            }
            s.sql += QStringLiteral(" AND schemaname IN (") + marks.join(QLatin1Char(',')) + QStringLiteral(") ");
        }
        break;
    }
    case dbMSSQL:
        s.sql = QStringLiteral("SELECT TABLE_NAME, VIEW_DEFINITION FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_CATALOG = ? AND TABLE_NAME = ?");
        s.values << Context.DbName << Name;
        if (Context.DbmsName.contains(QLatin1String("2005")) && !Context.DbSchema.isEmpty()) {
            s.sql += QStringLiteral(" AND TABLE_SCHEMA = ?");
            s.values << Context.DbSchema;
        }
        break;
    case dbOracle:
        s.sql = QStringLiteral("SELECT VIEW_NAME, TEXT FROM ALL_VIEWS WHERE VIEW_NAME = ?");
        s.values << Name;
        if (!Context.DbSchema.isEmpty()) {
            s.sql += QStringLiteral(" AND OWNER = ?");
            s.values << Context.DbSchema;
        }
        break;
    default:
        break;  // no query: Access (no views rowset here), SQL Server Compact, ODBC, other
    }
    return s;
}

}  // namespace ViewStatements
