#pragma once

#include <QString>

// Words the builder treats as SQL keywords rather than names: it writes them
// in upper case, never quotes them, and never takes one for an alias or a
// table name. The list joins the reserved words of the dialects and the
// words that stand for a value without parentheses (CURRENT_DATE, USER).
bool QbIsKeyword(const QString& word);
