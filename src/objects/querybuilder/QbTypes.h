#pragma once

#include "platform/SqlTokenizer.h"

#include <QString>

// The SQL dialect the builder reads and writes.
enum TqbType { qbAccess, qbMSSQL, qbMySQL, qbOracle, qbPostgreSQL, qbSQL };

// What the query builder dialog edits.
enum TqbMode { qbView, qbCustomView, qbSQLEditor };

// Where and why a statement could not be read. LineNo and LinePos are 1-based,
// SelStart is the 0-based position in the text; -1 when unknown.
struct TParserError
{
    QString ErrMsg;
    QString Token;
    int LineNo = -1;
    int LinePos = -1;
    int SelStart = -1;

    bool isEmpty() const { return ErrMsg.isEmpty(); }
};

// The lexical rules of a dialect.
SqlSyntax QbSyntax(TqbType type);
// True where the server folds unquoted names and the builder therefore
// writes every name in quotes, folded as the server would.
bool QbQuotesAllNames(TqbType type);
// A name in the dialect's identifier quotes, inner closing quotes doubled.
QString QbQuoteName(TqbType type, const QString& name);
// The name an unquoted word stands for on the server (PostgreSQL lower case,
// Oracle upper case, elsewhere as written).
QString QbFoldedName(TqbType type, const QString& word);
// Whether two name tokens name the same object in the dialect.
bool QbSameName(TqbType type, const SqlToken& a, const SqlToken& b);
// A name token as a key: two name tokens have equal keys exactly when
// QbSameName holds for them. Null for a token that is not a name.
QString QbNameKey(TqbType type, const SqlToken& name);
