/*
 * Judges and rewrites whole SQL statements from tokens cut by the given dialect's rules instead of
 * searching the raw string, so a semicolon or keyword inside a literal or quoted name is not taken
 * for code. oneLine and withoutTrailingSemicolons work on scan, whose pieces keep blanks and
 * comments; the other checks rest on tokenize, which ends its list with an End token. That token
 * lets them look at the first token, or the one after a word, without a size check.
 */
#include "platform/SqlText.h"

namespace SqlText {

namespace {

// A line comment's text as a block comment; comment markers inside are broken
// up so the new comment ends where the old one did.
QString asBlockComment(const SqlToken& comment)
{
    QString body = comment.text.mid(comment.text.startsWith(QLatin1Char('#')) ? 1 : 2);
    body.replace(QLatin1String("*/"), QLatin1String("* /")).replace(QLatin1String("/*"), QLatin1String("/ *"));
    return QLatin1String("/* ") + body.trimmed() + QLatin1String(" */");
}

// A block comment on one line; its inner blanks do not matter.
QString flattened(const QString& comment)
{
    QString flat = comment;
    for (QChar& c : flat)
        if (c.isSpace() || c.isNull())
            c = QLatin1Char(' ');
    return flat;
}

// Index of the first token at bracket depth 0, from `from` on, for which
// `match` holds; -1 when none does.
template <typename Match>
int findTopLevel(const SqlTokens& tokens, int from, Match match)
{
    // Depth is counted from the starting token, so a bracket opened before it hides nothing.
    int depth = 0;
    for (int i = from; i < tokens.size(); ++i) {
        const SqlToken& t = tokens.at(i);
        if (t.isSymbol('('))
            ++depth;
        else if (t.isSymbol(')'))
            --depth;
        else if (depth == 0 && match(t))
            return i;
    }
    return -1;
}

}  // namespace

QString oneLine(const QString& text, const SqlSyntax& syntax)
{
    QString out;
    out.reserve(text.size());
    bool pendingBlank = false;
    const SqlTokens pieces = SqlTokenizer(syntax).scan(text);
    for (const SqlToken& piece : pieces) {
        if (piece.kind == SqlToken::Space) {
            pendingBlank = true;
            continue;
        }
        // A blank is written only when another piece follows, which drops trailing blanks; the
        // empty check drops leading ones.
        if (pendingBlank && !out.isEmpty())
            out += QLatin1Char(' ');
        pendingBlank = false;
        if (piece.isLineComment()) {
            out += asBlockComment(piece);
            pendingBlank = true;  // the line break that ended it
        } else if (piece.kind == SqlToken::Comment) {
            out += flattened(piece.text);
        } else {
            out += piece.text;
        }
    }
    return out;
}

QString withoutTrailingSemicolons(const QString& text, const SqlSyntax& syntax)
{
    SqlTokens pieces = SqlTokenizer(syntax).scan(text);
    while (!pieces.isEmpty() && (pieces.last().kind == SqlToken::Space || pieces.last().isSymbol(';')))
        pieces.removeLast();
    // Cuts the original text: in "SELECT 1 ; " the last piece left is 1 at offset 7, so 8
    // characters stay. A comment after the semicolon stops the loop, and both are kept.
    return pieces.isEmpty() ? QString() : text.left(pieces.last().offset + pieces.last().text.size());
}

bool isSelect(const QString& text, const SqlSyntax& syntax)
{
    const SqlTokens tokens = SqlTokenizer(syntax).tokenize(text);
    int i = 0;
    while (tokens.at(i).isSymbol('('))
        ++i;
    if (tokens.at(i).isWord("SELECT"))
        return true;
    if (!tokens.at(i).isWord("WITH"))
        return false;
    // The bracketed queries of the WITH list are skipped: "WITH a AS (SELECT 1) DELETE FROM t"
    // finds DELETE first and gives false.
    const int verb = findTopLevel(tokens, i + 1, [](const SqlToken& t) {
        return t.isWord("SELECT") || t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE") || t.isWord("MERGE");
    });
    return verb >= 0 && tokens.at(verb).isWord("SELECT");
}

bool isSingleStatement(const QString& text, const SqlSyntax& syntax)
{
    SqlTokens tokens = SqlTokenizer(syntax).tokenize(text);
    tokens.removeLast();  // End
    while (!tokens.isEmpty() && tokens.last().isSymbol(';'))
        tokens.removeLast();
    for (const SqlToken& t : tokens)
        if (t.isSymbol(';') || (t.kind == SqlToken::Comment && !t.unterminated && t.text.contains(QLatin1Char(';'))))
            return false;  // a second statement, or one hidden in a comment the server runs
    return true;
}

// 'a\'; b' is one literal where backslashes escape, but a literal, a semicolon and more text where
// they do not. An empty list gives true.
bool isSingleStatementInEach(const QString& text, const QVector<SqlSyntax>& syntaxes)
{
    for (const SqlSyntax& syntax : syntaxes)
        if (!isSingleStatement(text, syntax))
            return false;
    return true;
}

QString selectOfCreateView(const QString& text, const SqlSyntax& syntax)
{
    const SqlTokens tokens = SqlTokenizer(syntax).tokenize(text);
    if (!tokens.at(0).isWord("CREATE"))
        return QString();
    const int view = findTopLevel(tokens, 1, [](const SqlToken& t) { return t.isWord("VIEW"); });
    if (view < 0)
        return QString();
    // A column list after the view's name is in brackets and skipped, and a quoted name "AS" is
    // not a bare word.
    const int as = findTopLevel(tokens, view + 1, [](const SqlToken& t) { return t.isWord("AS"); });
    if (as < 0 || tokens.at(as + 1).kind == SqlToken::End)
        return QString();
    // Comments between AS and the next token are left out; later ones and a closing semicolon
    // stay.
    return text.mid(tokens.at(as + 1).offset).trimmed();
}

}  // namespace SqlText
