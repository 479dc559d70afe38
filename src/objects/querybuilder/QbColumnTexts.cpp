/*
 * Keeps one run and one text per column, by position, and has the writer redo only the entries
 * whose run differs.
 */
#include "objects/querybuilder/QbColumnTexts.h"

#include "objects/querybuilder/QbSqlWriter.h"

const QStringList& QbColumnTexts::of(const QVector<QbColumn>& columns, TqbType type)
{
    if (type != m_type) {
        m_type = type;
        m_runs.clear();
        m_texts.clear();
    }
    const QbSqlWriter writer(type);
    m_runs.resize(columns.size());
    m_texts.resize(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const QbRun& run = columns.at(i).expression;
        QbRun& written = m_runs[i];
        // Comparing address and size is enough because m_runs holds on to the written data, so its
        // address can't be reused for another run.
        if (written.constData() == run.constData() && written.size() == run.size())
            continue;
        written = run;  // shared, so a later change to the column's run copies it away
        m_texts[i] = writer.run(run);
    }
    return m_texts;
}
