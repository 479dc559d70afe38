#pragma once

#include "objects/querybuilder/QbQuery.h"
#include "objects/querybuilder/QbTypes.h"

#include <QStringList>
#include <QVector>

// What the writer makes of each column's expression, kept while the
// expression is the same: the grid shows these texts and the SQL text is
// built from them, so each rebuild writes every expression once. An
// expression counts as the same while it shares its data with the one
// written: a run changed in any way since has been copied away from it.
class QbColumnTexts
{
public:
    // The text of every column's expression, written where it changed.
    const QStringList& of(const QVector<QbColumn>& columns, TqbType type);

private:
    TqbType m_type = qbSQL;
    QVector<QbRun> m_runs;
    QStringList m_texts;
};
