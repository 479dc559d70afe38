#pragma once

#include "objects/querybuilder/QbQuery.h"
#include "objects/querybuilder/QbTypes.h"

#include <QString>

// Writes a query as one line of SQL: keywords in upper case, single blanks,
// literals and quoted names as they were written. Where the dialect folds
// unquoted names (PostgreSQL, Oracle) every name is written in quotes,
// folded as the server would fold it, so its meaning stays.
class QbSqlWriter
{
public:
    explicit QbSqlWriter(TqbType type) : m_type(type) {}

    QString sql(const QbQuery& query) const;

    QString name(const SqlToken& token) const;
    QString run(const QbRun& run) const;
    // A grid row's expression with its aggregate applied.
    QString expression(const QbColumn& column) const;
    QString source(const QbSource& source) const;

private:
    QString from(const QbQuery& query) const;
    QString groupBy(const QbQuery& query) const;
    QString orderBy(const QbQuery& query) const;
    int qualifiedChainLength(const QbRun& tokens, int i) const;

    TqbType m_type;
};
