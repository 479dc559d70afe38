/*
 * Checks how SQL text is split into tokens in each dialect, and the helpers that judge or reshape
 * whole statements. The same characters can be a name, a literal, a comment or an operator
 * depending on the SqlSyntax passed in, so each case carries its dialect. Token tests look at
 * kind, text and position. The later tests check that semicolons, spaces and keywords inside
 * literals and comments don't mislead the helpers.
 */
#include "platform/SqlText.h"
#include "platform/SqlTokenizer.h"

#include <gtest/gtest.h>

namespace {

// One text and what its first token must be. Most texts end in an x, which shows that the first
// token stops where it should, or that a leading comment was skipped.
struct TokenCase
{
    const char* dialect;
    SqlSyntax syntax;
    const char* text;
    SqlToken::Kind kind;  // of the first token
    const char* first;    // its text
    const char* name;     // what it names once unquoted (names only)
};

TEST(SqlTokenizer, ReadsEachDialectsQuotesAndComments)
{
    // A doubled closing quote stands for one quote within a name: [a]]b] names a]b. In MySQL "--"
    // starts a comment only before a space or control character, so "--1" begins with a minus
    // sign, while "--" and a tab is a comment.
    const TokenCase cases[] = {
        {"standard", SqlSyntax::standard(), "\"say \"\"hi\"\"\" x", SqlToken::QuotedName, "\"say \"\"hi\"\"\"", "say \"hi\""},
        {"MySQL", SqlSyntax::mySQL(), "`a``b` x", SqlToken::QuotedName, "`a``b`", "a`b"},
        {"MySQL", SqlSyntax::mySQL(), "\"text\" x", SqlToken::String, "\"text\"", nullptr},
        {"MySQL", SqlSyntax::mySQL(), "'it\\'s' x", SqlToken::String, "'it\\'s'", nullptr},
        {"standard", SqlSyntax::standard(), "'it''s' x", SqlToken::String, "'it''s'", nullptr},
        {"SQL Server", SqlSyntax::sqlServer(), "[a]]b] x", SqlToken::QuotedName, "[a]]b]", "a]b"},
        {"PostgreSQL", SqlSyntax::postgreSQL(), "$q$ it's; $q$ x", SqlToken::String, "$q$ it's; $q$", nullptr},
        {"PostgreSQL", SqlSyntax::postgreSQL(), "E'a\\'b' x", SqlToken::String, "E'a\\'b'", nullptr},
        {"PostgreSQL", SqlSyntax::postgreSQL(), "/* a /* b */ c */ x", SqlToken::Word, "x", nullptr},
        {"MySQL", SqlSyntax::mySQL(), "# note\nx", SqlToken::Word, "x", nullptr},
        {"standard", SqlSyntax::standard(), "-- note\n  x", SqlToken::Word, "x", nullptr},
        {"MySQL", SqlSyntax::mySQL(), "--1 x", SqlToken::Symbol, "-", nullptr},
        {"MySQL", SqlSyntax::mySQL(), "--\tnote\nx", SqlToken::Word, "x", nullptr},
        {"standard", SqlSyntax::standard(), "#x", SqlToken::Symbol, "#", nullptr},
        {"standard", SqlSyntax::standard(), "1.5e-3 x", SqlToken::Number, "1.5e-3", nullptr},
    };
    for (const TokenCase& c : cases) {
        const SqlTokens tokens = SqlTokenizer(c.syntax).tokenize(QString::fromUtf8(c.text));
        // The list closes with an End token, so even a lone x gives two. Stopping here also keeps
        // first() from being called on an empty list.
        ASSERT_GE(tokens.size(), 2) << c.dialect << ": " << c.text;
        EXPECT_EQ(tokens.first().kind, c.kind) << c.dialect << ": " << c.text;
        EXPECT_EQ(tokens.first().text, QString::fromUtf8(c.first)) << c.dialect << ": " << c.text;
        if (c.name)
            EXPECT_EQ(SqlTokenizer::unquoted(tokens.first()), QString::fromUtf8(c.name)) << c.dialect;
    }
}

TEST(SqlTokenizer, KeepsLineColumnAndOffsetOfEveryToken)
{
    const SqlTokens tokens = SqlTokenizer(SqlSyntax::standard()).tokenize("SELECT a,\r\n  'x\ny' b\n/* c */d");
    ASSERT_EQ(tokens.size(), 7);
    EXPECT_EQ(tokens.at(3).text, "'x\ny'");
    EXPECT_EQ(tokens.at(3).line, 2);
    EXPECT_EQ(tokens.at(3).column, 3);
    // Lines and columns count from 1, offsets from 0. "SELECT a," takes offsets 0 to 8, the line
    // break 9 and 10 and the indent 11 and 12, so the literal starts at 13; "\r\n" counts as one
    // line break.
    EXPECT_EQ(tokens.at(3).offset, 13);
    EXPECT_EQ(tokens.at(4).line, 3);  // the line break inside the literal counts
    EXPECT_EQ(tokens.at(4).column, 4);
    EXPECT_EQ(tokens.at(5).text, "d");
    EXPECT_EQ(tokens.at(5).line, 4);
    EXPECT_EQ(tokens.at(5).column, 8);
    EXPECT_TRUE(tokens.at(5).spaceBefore);  // the comment stood between
    EXPECT_EQ(tokens.last().kind, SqlToken::End);
}

TEST(SqlTokenizer, FlagsWhatRunsToTheEndOfTheText)
{
    for (const char* text : {"'open", "\"open", "/* open"}) {
        const SqlTokens tokens = SqlTokenizer(SqlSyntax::standard()).tokenize(text);
        // The open piece and End. A closed comment gives no token, but an unclosed one does, so
        // that there is something to carry the flag.
        ASSERT_EQ(tokens.size(), 2) << text;
        EXPECT_TRUE(tokens.first().unterminated) << text;
    }
}

struct TextCase
{
    const char* text;
    const char* oneLine;
};

TEST(SqlText, OneLineCollapsesOnlyOutsideLiteralsAndKeepsWhatFollowsALineComment)
{
    const TextCase cases[] = {
        {"select  a,\r\n\tb   from t", "select a, b from t"},
        {"select 'a  b' from t", "select 'a  b' from t"},
        {"select \"x  y\" from t", "select \"x  y\" from t"},
        {"select a from t -- note\nwhere x = 1", "select a from t /* note */ where x = 1"},
        {"select a -- a */ b /* c\nfrom t", "select a /* a * / b / * c */ from t"},
        {"  select 1  ", "select 1"},
        {"select 1 /* two\nlines */", "select 1 /* two lines */"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(SqlText::oneLine(c.text, SqlSyntax::standard()), QString::fromUtf8(c.oneLine)) << c.text;
}

TEST(SqlText, TellsSelectsAndSingleStatements)
{
    const SqlSyntax pg = SqlSyntax::postgreSQL();
    EXPECT_TRUE(SqlText::isSelect("select 1", pg));
    EXPECT_TRUE(SqlText::isSelect(" ( (SELECT 1) UNION (SELECT 2))", pg));
    // The statement after the WITH list decides: a DELETE inside the list leaves this a select,
    // while a DELETE after it, as in the next check, does not.
    EXPECT_TRUE(SqlText::isSelect("WITH x AS (DELETE FROM t RETURNING *) SELECT * FROM x", pg));
    EXPECT_FALSE(SqlText::isSelect("WITH x AS (SELECT 1) DELETE FROM t", pg));
    EXPECT_FALSE(SqlText::isSelect("-- SELECT\nUPDATE t SET a = 1", pg));
    EXPECT_FALSE(SqlText::isSelect("", pg));

    // Semicolons at the end start no further statement, and the one in the literal is only text.
    EXPECT_TRUE(SqlText::isSingleStatement("SELECT ';' FROM t;; ", pg));
    EXPECT_TRUE(SqlText::isSingleStatement("SELECT 1 -- ; not a statement", pg));
    EXPECT_TRUE(SqlText::isSingleStatement("SELECT $$;$$", pg));
    EXPECT_FALSE(SqlText::isSingleStatement("SELECT 1; DROP TABLE t", pg));
    EXPECT_FALSE(SqlText::isSingleStatement("SELECT 1 /*!; DROP TABLE t */", SqlSyntax::mySQL()));
    EXPECT_FALSE(SqlText::isSingleStatement("SELECT 'it\\'s'; DROP TABLE t", SqlSyntax::mySQL()));
    // The backslash escapes the second quote, so the literal runs on to the last one and holds the
    // semicolon. In the check before, the literal closes after the s, and the semicolon separates
    // two statements.
    EXPECT_TRUE(SqlText::isSingleStatement("SELECT 'it\\'; DROP TABLE t'", SqlSyntax::mySQL()));
}

TEST(SqlText, DropsOnlyTheSemicolonsThatEndTheText)
{
    // Blanks between and after the closing semicolons go with them.
    EXPECT_EQ(SqlText::withoutTrailingSemicolons("select a from t ; ;  ", SqlSyntax::standard()), "select a from t");
    EXPECT_EQ(SqlText::withoutTrailingSemicolons("select ';'", SqlSyntax::standard()), "select ';'");
    EXPECT_EQ(SqlText::withoutTrailingSemicolons(";", SqlSyntax::standard()), "");
}

}  // namespace
