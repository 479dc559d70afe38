#pragma once

#include <Qsci/qscilexersql.h>

// SQL colouring for read-only SQL views: numbers, single-quoted strings,
// block and line comments, symbols, and keywords of common SQL plus the MySQL
// dialect, matched without regard to case.
class TSqlLexer : public QsciLexerSQL
{
    Q_OBJECT
public:
    explicit TSqlLexer(QObject* parent = nullptr);

    const char* keywords(int set) const override;
    // The keyword list (lower case, separated by blanks).
    static const char* KeywordList();
};
