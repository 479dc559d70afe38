/*
 * Keeps a relationship's field pairs in the order added, duplicates included, and matches it by
 * its two table names.
 */
#include "kwd/KwdRelationship.h"

#include "kwd/PropertyTables.h"

TKwdRelationship::TKwdRelationship(std::shared_ptr<TChangeTracker> tracker)
    : m_props(RelationshipPropertyTable(), tracker), m_tracker(tracker)
{
}

void TKwdRelationship::AddFieldPair(const QString& masterField, const QString& detailField)
{
    m_pairs.emplace_back(masterField, detailField);
    // The pairs live outside the property bag, so their change is reported here.
    if (m_tracker)
        m_tracker->markModified();
}

QString TKwdRelationship::Get_MasterField(int pairIndex) const
{
    // Pairs count from 1: with two pairs, 2 reads m_pairs[1], while 0 or 3 gives an empty string.
    return pairIndex >= 1 && pairIndex <= Get_FieldCount() ? m_pairs[size_t(pairIndex - 1)].first : QString();
}

QString TKwdRelationship::Get_DetailField(int pairIndex) const
{
    return pairIndex >= 1 && pairIndex <= Get_FieldCount() ? m_pairs[size_t(pairIndex - 1)].second : QString();
}

bool TKwdRelationship::joins(const QString& masterTable, const QString& detailTable) const
{
    return Get_MasterTable().compare(masterTable, Qt::CaseInsensitive) == 0
        && Get_DetailTable().compare(detailTable, Qt::CaseInsensitive) == 0;
}
