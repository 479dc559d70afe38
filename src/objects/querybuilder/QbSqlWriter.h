#pragma once

#include "objects/querybuilder/QbQuery.h"
#include "objects/querybuilder/QbTypes.h"

#include <QString>
#include <QStringList>

// Writes a query as one line of SQL: keywords in upper case, single blanks,
// literals and quoted names as they were written. Where the dialect folds
// unquoted names (PostgreSQL, Oracle) every name is written in quotes,
// folded as the server would fold it, so its meaning stays.
class QbSqlWriter
{
public:
    explicit QbSqlWriter(TqbType type) : m_type(type) {}

    QString sql(const QbQuery& query) const;
    // The same, given what run() writes for each column's expression, in
    // column order (a caller that shows them has them already).
    QString sql(const QbQuery& query, const QStringList& expressions) const;

    QString name(const SqlToken& token) const;
    QString run(const QbRun& run) const;
    // A grid row's expression with its aggregate applied.
    QString expression(const QbColumn& column) const;
    QString source(const QbSource& source) const;

private:
    QString write(const QbQuery& query, const QStringList* expressions) const;
    QString runOf(const QbQuery& query, int column, const QStringList* expressions) const;
    static QString aggregated(const QbColumn& column, const QString& run);
    QString from(const QbQuery& query) const;
    QString groupBy(const QbQuery& query, const QStringList* expressions) const;
    QString orderBy(const QbQuery& query, const QStringList* expressions) const;
    int qualifiedChainLength(const QbRun& tokens, int i) const;

    TqbType m_type;
};
