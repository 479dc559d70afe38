/*
 * Supplies the SQL lexer with its own keyword list, which is also available without a lexer
 * object.
 */
#include "settings/SqlLexer.h"

namespace {
// Scintilla compares the lower-cased word, so the list is lower case.
const char* const Keywords =
    // common SQL
    "absolute action add all alter and any as asc authorization avg begin between by cascade case cast "
    "catalog char character check close coalesce collate column commit constraint convert count create "
    "cross current current_date current_time current_timestamp cursor date day deallocate dec decimal "
    "declare default delete desc distinct double drop else end escape except exec execute exists "
    "extract false fetch float for foreign from full function grant group having hour identity in "
    "index inner insert int integer intersect interval into is join key left like lower max min minute "
    "month natural not null nullif numeric of on only open or order outer primary procedure real "
    "references right rollback second select set smallint some sum table then time timestamp to top "
    "transaction trigger true union unique update upper user using values varchar view when where "
    "with year "
    // MySQL
    "auto_increment bigint binary blob bool boolean change charset comment database databases "
    "datetime delayed describe div enum engine explain force fulltext if ignore limit load "
    "lock longblob longtext mediumblob mediumint mediumtext modify offset optimize rename "
    "regexp replace rlike schema show signed straight_join tinyblob tinyint tinytext truncate "
    "unlock unsigned use xor year_month zerofill";
}

TSqlLexer::TSqlLexer(QObject* parent) : QsciLexerSQL(parent)
{
}

// QScintilla asks for keywords by set number. Set 1 is replaced entirely by the list above; the
// other sets keep what QsciLexerSQL defines.
const char* TSqlLexer::keywords(int set) const
{
    if (set == 1)
        return Keywords;
    return QsciLexerSQL::keywords(set);
}

// The text is a string literal, so the pointer stays valid for the whole run and must not be
// freed. Its pieces are joined without a separator, so each piece except the last needs its
// trailing blank; without it two keywords would merge into one.
const char* TSqlLexer::KeywordList()
{
    return Keywords;
}
