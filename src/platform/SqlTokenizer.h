#pragma once

#include <QString>
#include <QVector>

// The lexical rules of one SQL dialect: which quotes delimit names and which
// delimit literals, how a quote is escaped, which comments exist.
struct SqlSyntax
{
    bool doubleQuoteNames = true;     // "name" (false: "text" is a literal)
    bool backtickNames = false;       // `name`
    bool bracketNames = false;        // [name]
    bool backslashEscapes = false;    // 'it\'s' (MySQL)
    bool hashComments = false;        // # to the end of the line (MySQL)
    bool nestedComments = false;      // /* /* */ */ (PostgreSQL)
    bool dollarQuotes = false;        // $tag$ … $tag$ and E'…' (PostgreSQL)
    bool executableComments = false;  // /*! … */ runs as SQL (MySQL, MariaDB)
    bool dashCommentNeedsBlank = false;  // "-- " starts a comment, "--1" is minus minus one (MySQL)

    static SqlSyntax standard();      // "name", 'text'
    static SqlSyntax postgreSQL();
    static SqlSyntax mySQL();
    static SqlSyntax sqlServer();     // "name", [name]
    static SqlSyntax access();        // [name], 'text' and "text"
    static SqlSyntax anyQuotes();     // "name", `name`, [name] (SQLite and unknown sources)

    // The dialect under each server setting that changes how the server reads
    // a text (MySQL's NO_BACKSLASH_ESCAPES and ANSI_QUOTES, PostgreSQL's
    // standard_conforming_strings): a check that must hold however the
    // server is set checks them all.
    static QVector<SqlSyntax> mySQLModes();
    static QVector<SqlSyntax> postgreSQLModes();
    // Every dialect and mode, for a text whose server is not known.
    static QVector<SqlSyntax> everyDialect();
};

struct SqlToken
{
    enum Kind {
        Word,        // a bare word: keyword or unquoted name
        QuotedName,  // a name between identifier quotes, quotes included
        String,      // a literal between text quotes, quotes included
        Number,
        Symbol,      // one character of punctuation or an operator
        Comment,     // -- … , # … or /* … */, text as written
        Space,       // blanks and line breaks, only from SqlTokenizer::scan
        End
    };
    Kind kind = End;
    QString text;
    int line = 1;         // 1-based
    int column = 1;       // 1-based
    int offset = 0;       // 0-based position in the text
    bool spaceBefore = false;  // blanks or a comment stood between this token and the one before
    bool unterminated = false; // a literal, quoted name or comment that runs to the end of the text

    bool isWord(const char* upperWord) const;
    bool isSymbol(char c) const { return kind == Symbol && text.size() == 1 && text.at(0) == QLatin1Char(c); }
    bool isName() const { return kind == Word || kind == QuotedName; }
    // A line comment (-- or #), which a one-line text must not keep as such.
    bool isLineComment() const;
};

using SqlTokens = QVector<SqlToken>;

class SqlTokenizer
{
public:
    explicit SqlTokenizer(const SqlSyntax& syntax) : m_syntax(syntax) {}

    // Every piece of the text, blanks and comments included, in order; the
    // pieces joined give the text back.
    SqlTokens scan(const QString& text) const;
    // The meaningful tokens, ended by one End token: no blanks and no comments,
    // except an unterminated comment or one the server runs (/*! … */), which
    // a caller must not silently drop.
    SqlTokens tokenize(const QString& text) const;

    const SqlSyntax& syntax() const { return m_syntax; }

    // The name a quoted or bare name token stands for, quotes removed and
    // doubled quotes made single.
    static QString unquoted(const SqlToken& token);

private:
    bool isExecutable(const SqlToken& comment) const;

    SqlSyntax m_syntax;
};
