#pragma once

#include "objects/querybuilder/QbTypes.h"
#include "platform/SqlTokenizer.h"

#include <QString>
#include <QVector>

// A run of tokens as the user wrote it: an expression, a condition, a list.
using QbRun = SqlTokens;

enum class QbJoinType { Comma, Inner, Left, Right, Cross };
enum class QbSortType { Asc, Desc };

// One object of the FROM clause and how it joins the ones before it.
struct QbSource
{
    SqlToken schema;   // kind End when absent
    SqlToken name;
    SqlToken alias;    // kind End when absent
    QbJoinType join = QbJoinType::Comma;  // the first source's join is ignored
    QbRun condition;   // ON …, empty for comma and cross joins

    // The name the query refers to the source by: its alias, else its name.
    const SqlToken& reference() const { return alias.kind == SqlToken::End ? name : alias; }
};

// One row of the column grid: an output column, or an expression that is
// only sorted or grouped by.
struct QbColumn
{
    QbRun expression;
    SqlToken alias;             // kind End when absent
    bool output = true;
    QString aggregate;          // COUNT, SUM, AVG, MIN, MAX or empty
    bool grouping = false;
    int sortOrder = 0;          // 1, 2, … position in ORDER BY; 0: not sorted
    QbSortType sort = QbSortType::Asc;
};

// A SELECT statement as the builder holds it.
struct QbQuery
{
    bool distinct = false;
    QVector<QbSource> sources;
    QVector<QbColumn> columns;
    QbRun where;
    QbRun having;

    bool isEmpty() const { return sources.isEmpty() && columns.isEmpty(); }
    // The source a qualifier names (by alias, else by name); -1 when none.
    int sourceIndexOf(const SqlToken& reference, TqbType type) const;
};

// A token run from text (no End token); empty text gives an empty run.
QbRun QbRunOf(const QString& text, const SqlSyntax& syntax);
// Two runs of the same tokens, spacing aside and bare words compared
// without regard to case.
bool QbSameRun(const QbRun& a, const QbRun& b);
