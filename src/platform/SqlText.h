#pragma once

#include "platform/SqlTokenizer.h"

#include <QString>

// Whole-statement text helpers that respect literals, quoted names and
// comments of the dialect.
namespace SqlText {

// The text on one line: line breaks, tabs and runs of blanks outside
// literals, quoted names and comments become one blank; a line comment
// becomes a block comment (so what followed it on later lines stays code);
// leading and trailing blanks go.
QString oneLine(const QString& text, const SqlSyntax& syntax);

// The text without the semicolons (and blanks) that end it.
QString withoutTrailingSemicolons(const QString& text, const SqlSyntax& syntax);

// True for a query that returns rows: SELECT, WITH … SELECT, or either in
// parentheses.
bool isSelect(const QString& text, const SqlSyntax& syntax);

// True when the text holds at most one statement: no semicolon outside
// literals and comments once the ones that end it are dropped.
bool isSingleStatement(const QString& text, const SqlSyntax& syntax);
// True when every one of the dialects reads the text as at most one statement.
bool isSingleStatementInEach(const QString& text, const QVector<SqlSyntax>& syntaxes);

// The SELECT of a "CREATE … VIEW name … AS select" text, empty when the text
// is not of that form.
QString selectOfCreateView(const QString& text, const SqlSyntax& syntax);

}  // namespace SqlText
