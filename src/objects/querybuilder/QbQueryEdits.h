#pragma once

#include "objects/querybuilder/QbMetadata.h"
#include "objects/querybuilder/QbQuery.h"
#include "objects/querybuilder/QbTypes.h"

#include <QString>
#include <QVector>

// A join line of the diagram: one equality `a.x = b.y` of the ON condition
// of source `source`, between field `beginField` of source `beginSource` and
// field `endField` of source `endSource`.
struct QbLink
{
    int source = -1;       // the source whose condition holds the equality
    int term = -1;         // its position among the condition's AND terms
    int beginSource = -1;
    QString beginField;
    int endSource = -1;
    QString endField;
};

// The changes the diagram and the grid make to a query. Names of fields come
// as the metadata spells them.
class QbQueryEdits
{
public:
    QbQueryEdits(TqbType type, const TQbMetadata& metadata, QbQuery& query) : m_type(type), m_metadata(metadata), m_query(query) {}

    // The metadata object a source names, or null.
    const QbMetaObject* objectOf(int source) const;
    // The join lines the ON conditions hold.
    QVector<QbLink> links() const;

    // Adds an object at the end of the FROM clause (an alias when its name is
    // taken) and joins it by the relations between it and the objects there.
    int addObject(const QbMetaObject& object);
    void removeSource(int source);
    // Joins two fields: the later source joins the earlier with this equality.
    void link(int sourceA, const QString& fieldA, int sourceB, const QString& fieldB);
    void removeLink(const QbLink& link);
    void setJoin(int source, QbJoinType join);

    // Whether an output column is exactly this field, and ticking or
    // unticking it.
    bool isOutput(int source, const QString& field) const;
    // isOutput of every field of every source's object at once (per source,
    // in field order; empty for a source without an object).
    QVector<QVector<bool>> outputFields() const;
    void setOutput(int source, const QString& field, bool output);

private:
    bool sameObjectName(const QString& a, const QString& b) const;
    QbRun fieldRun(int source, const QString& field) const;
    bool refersTo(const QbRun& run, int source, const QString& field) const;
    QVector<QbRun> terms(const QbRun& condition) const;
    QbRun joined(const QVector<QbRun>& terms) const;
    int chainStart(int source) const;
    int chainEnd(int source) const;
    int moveChainAfter(int chainFirst, int after);

    TqbType m_type;
    const TQbMetadata& m_metadata;
    QbQuery& m_query;
};
