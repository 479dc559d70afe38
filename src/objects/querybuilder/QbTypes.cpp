/*
 * Gathers what differs between SQL dialects in names: how they are quoted, folded and compared.
 * QbSameName and QbNameKey must follow the same folding rules, since keys stand in for comparisons
 * in lookups.
 */
#include "objects/querybuilder/QbTypes.h"

SqlSyntax QbSyntax(TqbType type)
{
    switch (type) {
    case qbAccess: return SqlSyntax::access();
    case qbMSSQL: return SqlSyntax::sqlServer();
    case qbMySQL: return SqlSyntax::mySQL();
    case qbOracle: return SqlSyntax::standard();
    case qbPostgreSQL: return SqlSyntax::postgreSQL();
    case qbSQL: break;
    }
    // qbSQL leaves the switch and ends here.
    return SqlSyntax::anyQuotes();
}

bool QbQuotesAllNames(TqbType type)
{
    return type == qbOracle || type == qbPostgreSQL;
}

QString QbQuoteName(TqbType type, const QString& name)
{
    QString open = QStringLiteral("\""), close = QStringLiteral("\"");
    if (type == qbMySQL)
        open = close = QStringLiteral("`");
    else if (type == qbMSSQL || type == qbAccess) {
        open = QStringLiteral("[");
        close = QStringLiteral("]");
    }
    QString inner = name;
    // Only the closing quote is doubled: in SQL Server a]b becomes [a]]b], while an inner [ stays
    // single.
    return open + inner.replace(close, close + close) + close;
}

QString QbFoldedName(TqbType type, const QString& word)
{
    if (type == qbOracle)
        return word.toUpper();
    if (type != qbPostgreSQL)
        return word;
    QString folded = word;  // PostgreSQL folds ASCII letters only
    // Adding 32 turns 'A' (65) into 'a' (97); a letter such as Ä keeps its case.
    for (QChar& c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return folded;
}

bool QbSameName(TqbType type, const SqlToken& a, const SqlToken& b)
{
    if (!a.isName() || !b.isName())
        return false;
    if (!QbQuotesAllNames(type))  // names compare without regard to case
        return SqlTokenizer::unquoted(a).compare(SqlTokenizer::unquoted(b), Qt::CaseInsensitive) == 0;
    // Only bare words are folded: in PostgreSQL Foo matches "foo" but not "Foo".
    const QString left = a.kind == SqlToken::Word ? QbFoldedName(type, a.text) : SqlTokenizer::unquoted(a);
    const QString right = b.kind == SqlToken::Word ? QbFoldedName(type, b.text) : SqlTokenizer::unquoted(b);
    return left == right;
}

QString QbNameKey(TqbType type, const SqlToken& name)
{
    if (!name.isName())
        return QString();
    // Case folding here matches the case-insensitive comparison in QbSameName.
    if (!QbQuotesAllNames(type))
        return SqlTokenizer::unquoted(name).toCaseFolded();
    return name.kind == SqlToken::Word ? QbFoldedName(type, name.text) : SqlTokenizer::unquoted(name);
}
