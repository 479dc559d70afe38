/*
 * Parses a view's CREATE TRIGGER statements into a record of the writes its INSTEAD OF triggers
 * take. The constructor passes each statement to read, whose results add up, so the queries answer
 * for all the triggers together.
 */
#include "kwd/SqliteViewTriggers.h"

#include "platform/SqlTokenizer.h"

SqliteViewTriggers::SqliteViewTriggers(const QStringList& createStatements)
{
    for (const QString& statement : createStatements)
        read(statement);
}

bool SqliteViewTriggers::takesUpdateOf(const QString& column) const
{
    return m_updateAny || m_updateColumns.contains(column, Qt::CaseInsensitive);
}

// CREATE TRIGGER name INSTEAD OF {INSERT | DELETE | UPDATE [OF column, ...]} ON view ...
void SqliteViewTriggers::read(const QString& statement)
{
    const SqlTokens tokens = SqlTokenizer(SqlSyntax::anyQuotes()).tokenize(statement);
    int at = 0;
    // Stops where a token still follows INSTEAD OF, since that token names the event. A statement
    // without one records nothing, and neither does a DELETE trigger.
    while (at + 2 < tokens.size() && !(tokens[at].isWord("INSTEAD") && tokens[at + 1].isWord("OF")))
        ++at;
    if (at + 2 >= tokens.size())
        return;
    const SqlToken& event = tokens[at + 2];
    if (event.isWord("INSERT")) {
        m_insert = true;
    } else if (event.isWord("UPDATE")) {
        int column = at + 3;
        if (column >= tokens.size() || !tokens[column].isWord("OF")) {
            m_updateAny = true;
            return;
        }
        // UPDATE OF a, "b" ON v records a and b, the quotes removed; the comma is skipped.
        for (++column; column < tokens.size() && !tokens[column].isWord("ON"); ++column) {
            if (tokens[column].isName())
                m_updateColumns << SqlTokenizer::unquoted(tokens[column]);
        }
    }
}
