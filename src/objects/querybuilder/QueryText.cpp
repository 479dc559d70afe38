/*
 * Both functions flatten the text to one line using the database type's syntax, then trim that
 * result: trailing semicolons in one, a view's heading in the other.
 */
#include "objects/querybuilder/QueryText.h"

#include "platform/SqlText.h"

QString NormalizeQuerySQL(const QString& S, TqbType type)
{
    const SqlSyntax syntax = QbSyntax(type);
    return SqlText::withoutTrailingSemicolons(SqlText::oneLine(S, syntax), syntax);
}

QString ExtractViewSelect(const QString& S, TqbType type)
{
    const SqlSyntax syntax = QbSyntax(type);
    const QString text = SqlText::oneLine(S, syntax);
    const QString select = SqlText::selectOfCreateView(text, syntax);
    // An empty select falls back to the whole one-line text, so the caller does not lose the
    // definition.
    return select.isEmpty() ? text : select;
}
