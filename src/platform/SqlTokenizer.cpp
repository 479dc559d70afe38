/*
 * Cuts SQL text into tokens under the lexical rules of one dialect. A SqlSyntax is a set of
 * switches that the factory functions build from the defaults; SqlTokenizer keeps a copy, and scan
 * runs a short-lived Scanner whose position moves forward through the text, each step giving one
 * piece. tokenize filters those pieces down to what a parser needs and adds the End token.
 * Malformed text is not refused: a quote or block comment without its end runs to the end of the
 * text and is marked unterminated.
 */
#include "platform/SqlTokenizer.h"

SqlSyntax SqlSyntax::standard()
{
    return SqlSyntax();
}

SqlSyntax SqlSyntax::postgreSQL()
{
    SqlSyntax s;
    s.nestedComments = true;
    s.dollarQuotes = true;
    return s;
}

SqlSyntax SqlSyntax::mySQL()
{
    SqlSyntax s;
    // Double quotes delimit literals here, as MySQL reads them unless ANSI_QUOTES is set;
    // mySQLModes covers both readings.
    s.doubleQuoteNames = false;
    s.backtickNames = true;
    s.backslashEscapes = true;
    s.hashComments = true;
    s.executableComments = true;
    s.dashCommentNeedsBlank = true;
    return s;
}

SqlSyntax SqlSyntax::sqlServer()
{
    SqlSyntax s;
    s.bracketNames = true;
    return s;
}

SqlSyntax SqlSyntax::access()
{
    SqlSyntax s;
    s.doubleQuoteNames = false;
    s.bracketNames = true;
    return s;
}

SqlSyntax SqlSyntax::anyQuotes()
{
    SqlSyntax s;
    s.backtickNames = true;
    s.bracketNames = true;
    return s;
}

QVector<SqlSyntax> SqlSyntax::mySQLModes()
{
    QVector<SqlSyntax> modes;
    // Two settings with two values each give four modes. The first, with backslashes on and ANSI
    // quotes off, equals mySQL().
    for (const bool backslashes : {true, false}) {
        for (const bool ansiQuotes : {false, true}) {
            SqlSyntax s = mySQL();
            s.backslashEscapes = backslashes;
            s.doubleQuoteNames = ansiQuotes;
            modes << s;
        }
    }
    return modes;
}

QVector<SqlSyntax> SqlSyntax::postgreSQLModes()
{
    SqlSyntax legacyStrings = postgreSQL();
    // With standard_conforming_strings off, plain '…' literals take backslash escapes just as E'…'
    // does.
    legacyStrings.backslashEscapes = true;
    return {postgreSQL(), legacyStrings};
}

QVector<SqlSyntax> SqlSyntax::everyDialect()
{
    // Four MySQL modes, two PostgreSQL modes and four single dialects make ten readings.
    return mySQLModes() + postgreSQLModes() + QVector<SqlSyntax>{standard(), sqlServer(), access(), anyQuotes()};
}

bool SqlToken::isWord(const char* upperWord) const
{
    // Only a bare word can match, so a quoted name "select" is not taken for the keyword.
    return kind == Word && text.compare(QLatin1String(upperWord), Qt::CaseInsensitive) == 0;
}

bool SqlToken::isLineComment() const
{
    return kind == Comment && !text.startsWith(QLatin1String("/*"));
}

namespace {

bool isWordStart(QChar c)
{
    // Code units above 127 count as letters so that a character stored as a surrogate pair, whose
    // halves are not letters by themselves, stays within one word.
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() > 127;
}

bool isWordPart(QChar c)
{
    return isWordStart(c) || c.isDigit() || c == QLatin1Char('$');
}

// Walks the text once, cutting it into pieces.
class Scanner
{
public:
    Scanner(const QString& text, const SqlSyntax& syntax) : m_text(text), m_syntax(syntax) {}

    SqlTokens run()
    {
        SqlTokens pieces;
        // The loop ends because next() moves m_pos forward by at least one character per call.
        // Line, column and offset are stored before that call, as they describe where the token
        // starts.
        while (m_pos < m_text.size()) {
            SqlToken token;
            token.line = m_line;
            token.column = m_pos - m_lineStart + 1;
            token.offset = m_pos;
            const int start = m_pos;
            token.kind = next(token.unterminated);
            token.text = m_text.mid(start, m_pos - start);
            countLines(start);
            pieces.append(token);
        }
        return pieces;
    }

private:
    // Past the end this gives a null character, so looking ahead needs no bounds check. A null can
    // also stand in the text itself, so a loop that accepts nulls must test m_pos as well.
    QChar at(int i) const { return i < m_text.size() ? m_text.at(i) : QChar(); }

    void countLines(int from)
    {
        for (int i = from; i < m_pos; ++i)
            if (m_text.at(i) == QLatin1Char('\n') || (m_text.at(i) == QLatin1Char('\r') && at(i + 1) != QLatin1Char('\n'))) {
                ++m_line;
                m_lineStart = i + 1;
            }
    }

    SqlToken::Kind next(bool& unterminated)
    {
        // The order of the tests matters: openers of comments, literals and names come before the
        // last branch, which takes any single character left over as a Symbol. So "<=" gives two
        // Symbols, and "-1" a Symbol and a Number.
        const QChar c = at(m_pos);
        const QChar d = at(m_pos + 1);
        if (c.isSpace() || c.isNull()) {
            while (m_pos < m_text.size() && (at(m_pos).isSpace() || at(m_pos).isNull()))
                ++m_pos;
            return SqlToken::Space;
        }
        if ((c == QLatin1Char('-') && d == QLatin1Char('-') && dashCommentStarts())
            || (c == QLatin1Char('#') && m_syntax.hashComments)) {
            while (m_pos < m_text.size() && at(m_pos) != QLatin1Char('\n') && at(m_pos) != QLatin1Char('\r'))
                ++m_pos;
            return SqlToken::Comment;
        }
        if (c == QLatin1Char('/') && d == QLatin1Char('*')) {
            unterminated = !skipBlockComment();
            return SqlToken::Comment;
        }
        if (c == QLatin1Char('\'')) {
            unterminated = !skipQuoted(QLatin1Char('\''), m_syntax.backslashEscapes);
            return SqlToken::String;
        }
        if (c == QLatin1Char('"')) {
            // Backslashes escape between double quotes only where these delimit a literal; in a
            // quoted name a backslash is an ordinary character.
            unterminated = !skipQuoted(QLatin1Char('"'), !m_syntax.doubleQuoteNames && m_syntax.backslashEscapes);
            return m_syntax.doubleQuoteNames ? SqlToken::QuotedName : SqlToken::String;
        }
        if (c == QLatin1Char('`') && m_syntax.backtickNames) {
            unterminated = !skipQuoted(QLatin1Char('`'), false);
            return SqlToken::QuotedName;
        }
        if (c == QLatin1Char('[') && m_syntax.bracketNames) {
            unterminated = !skipQuoted(QLatin1Char(']'), false);
            return SqlToken::QuotedName;
        }
        // A $ inside a word does not reach this test, because the word loop takes it along: a$b$
        // is one Word.
        if (c == QLatin1Char('$') && m_syntax.dollarQuotes && dollarTagLength() > 0) {
            unterminated = !skipDollarQuoted();
            return SqlToken::String;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && d.isDigit())) {
            skipNumber();
            return SqlToken::Number;
        }
        if (isWordStart(c)) {
            // E'…' of PostgreSQL: a literal whose backslashes escape.
            if (m_syntax.dollarQuotes && (c == QLatin1Char('E') || c == QLatin1Char('e')) && d == QLatin1Char('\'')) {
                ++m_pos;
                unterminated = !skipQuoted(QLatin1Char('\''), true);
                return SqlToken::String;
            }
            while (m_pos < m_text.size() && isWordPart(at(m_pos)))
                ++m_pos;
            return SqlToken::Word;
        }
        ++m_pos;
        return SqlToken::Symbol;
    }

    // MySQL reads "--" as a comment only before a blank or a control
    // character (the end of the text included): "1 --1" is 1 - (-1).
    bool dashCommentStarts() const
    {
        if (!m_syntax.dashCommentNeedsBlank)
            return true;
        const ushort after = at(m_pos + 2).unicode();
        return after <= 0x20 || after == 0x7f;
    }

    // From an opening quote to its closing one; a doubled closing quote, and
    // with escapes a backslash and the character after it, stay inside.
    bool skipQuoted(QChar close, bool escapes)
    {
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = at(m_pos);
            if (escapes && c == QLatin1Char('\\')) {
                // This can step past the end when the backslash is the last character; the
                // assignment after the loop brings m_pos back.
                m_pos += 2;
                continue;
            }
            ++m_pos;
            if (c == close) {
                // In [a]]b] the first ] is followed by another, so both are skipped and the name
                // ends at the last one.
                if (at(m_pos) == close) {
                    ++m_pos;
                    continue;
                }
                return true;
            }
        }
        m_pos = m_text.size();
        return false;
    }

    bool skipBlockComment()
    {
        int depth = 0;
        while (m_pos < m_text.size()) {
            if (at(m_pos) == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('*') && (depth == 0 || m_syntax.nestedComments)) {
                ++depth;
                m_pos += 2;
            } else if (at(m_pos) == QLatin1Char('*') && at(m_pos + 1) == QLatin1Char('/')) {
                m_pos += 2;
                if (--depth == 0)
                    return true;
            } else {
                ++m_pos;
            }
        }
        return false;
    }

    // Length of a $tag$ opening at the current position, 0 when there is none.
    int dollarTagLength() const
    {
        int i = m_pos + 1;
        if (at(i).isDigit())
            return 0;  // $1 is a parameter
        // isWordPart accepts $, so it is excluded here to stop at the tag's end. $$ gives 2 and
        // $tag$ gives 5; without a second $ the result is 0.
        while (i < m_text.size() && isWordPart(at(i)) && at(i) != QLatin1Char('$'))
            ++i;
        return at(i) == QLatin1Char('$') ? i - m_pos + 1 : 0;
    }

    bool skipDollarQuoted()
    {
        const QString tag = m_text.mid(m_pos, dollarTagLength());
        // Only the same tag closes the literal: $a$ x $b$ y $a$ is one String with $b$ inside it.
        const int end = m_text.indexOf(tag, m_pos + tag.size());
        if (end < 0) {
            m_pos = m_text.size();
            return false;
        }
        m_pos = end + tag.size();
        return true;
    }

    void skipNumber()
    {
        while (at(m_pos).isDigit())
            ++m_pos;
        if (at(m_pos) == QLatin1Char('.')) {
            ++m_pos;
            while (at(m_pos).isDigit())
                ++m_pos;
        }
        // An e belongs to the number only when a digit follows it, directly or after a sign:
        // 1.5e-3 is one Number, while 1em is the Number 1 and the Word em.
        if ((at(m_pos) == QLatin1Char('e') || at(m_pos) == QLatin1Char('E'))
            && (at(m_pos + 1).isDigit() || ((at(m_pos + 1) == QLatin1Char('+') || at(m_pos + 1) == QLatin1Char('-')) && at(m_pos + 2).isDigit()))) {
            m_pos += 2;
            while (at(m_pos).isDigit())
                ++m_pos;
        }
    }

    // Text and syntax are held by reference and must outlive the Scanner; scan() meets this by
    // using it within a single expression.
    const QString& m_text;
    const SqlSyntax& m_syntax;
    int m_pos = 0;
    int m_line = 1;
    // Offset of the current line's first character, from which columns are counted.
    int m_lineStart = 0;
};

}  // namespace

SqlTokens SqlTokenizer::scan(const QString& text) const
{
    return Scanner(text, m_syntax).run();
}

bool SqlTokenizer::isExecutable(const SqlToken& comment) const
{
    // Where the dialect has no executable comments, both forms are ordinary comments and tokenize
    // drops them once they are terminated.
    return m_syntax.executableComments
           && (comment.text.startsWith(QLatin1String("/*!")) || comment.text.startsWith(QLatin1String("/*M!")));
}

SqlTokens SqlTokenizer::tokenize(const QString& text) const
{
    SqlTokens tokens;
    // Stays set over a run of blanks and comments until the next token that is neither takes it
    // over.
    bool space = false;
    const SqlTokens pieces = scan(text);
    for (const SqlToken& piece : pieces) {
        if (piece.kind == SqlToken::Space || piece.kind == SqlToken::Comment) {
            space = true;
            if (piece.kind == SqlToken::Comment && (piece.unterminated || isExecutable(piece))) {
                SqlToken broken = piece;  // a comment that matters: the parser reports it
                broken.spaceBefore = space;
                tokens.append(broken);
            }
            continue;
        }
        SqlToken token = piece;
        token.spaceBefore = space;
        space = false;
        tokens.append(token);
    }
    SqlToken end;
    end.kind = SqlToken::End;
    end.offset = text.size();
    if (!pieces.isEmpty()) {
        const SqlToken& last = pieces.last();
        end.line = last.line + last.text.count(QLatin1Char('\n'));
        end.column = last.text.contains(QLatin1Char('\n')) ? last.text.size() - last.text.lastIndexOf(QLatin1Char('\n'))
                                                            : last.column + last.text.size();
    }
    tokens.append(end);
    return tokens;
}

QString SqlTokenizer::unquoted(const SqlToken& token)
{
    if (token.kind != SqlToken::QuotedName || token.text.size() < 2)
        return token.text;
    // The square bracket is the one quote whose closing form differs. "a""b" gives a"b, and [a]]b]
    // gives a]b.
    const QChar open = token.text.at(0);
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    QString inner = token.text.mid(1, token.text.size() - 2);
    return inner.replace(QString(2, close), QString(close));
}
