#pragma once

#include "objects/querybuilder/QbQuery.h"
#include "objects/querybuilder/QbTypes.h"

#include <QString>

// Reads the SELECT statements the builder can show:
//   SELECT [DISTINCT] items FROM source {, source | join source ON condition}
//   [WHERE …] [GROUP BY …] [HAVING …] [ORDER BY …]
// where a source is [schema.]name [[AS] alias] and a join is INNER JOIN, LEFT
// [OUTER] JOIN, RIGHT [OUTER] JOIN or CROSS JOIN (left-deep joins may stand in
// parentheses, as Access writes them). Expressions and conditions are kept
// token for token. Anything else (UNION, WITH, derived tables, USING, LIMIT, a
// second statement) is refused with the place where reading stopped.
class QbParser
{
public:
    explicit QbParser(TqbType type) : m_type(type) {}

    // True and the query on success; false and the error otherwise.
    bool parse(const QString& sql, QbQuery& query, TParserError& error) const;

private:
    TqbType m_type;
};
