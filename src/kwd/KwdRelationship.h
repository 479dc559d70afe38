/*
 * Splits a relationship's state between a property bag and a vector of field pairs, both tied to
 * one shared tracker.
 */
#pragma once

#include "kwd/KwdImplement.h"
#include "kwd/PropertyBag.h"
#include "model/KWDRelationship.h"

#include <utility>
#include <vector>

// One master/detail relationship with its field pairs (master field, detail field).
class TKwdRelationship : public _KWDRelationship
{
public:
    explicit TKwdRelationship(std::shared_ptr<TChangeTracker> tracker);

#define KWD_PROP KWD_IMPLEMENT_PROP
#define KWD_READ KWD_IMPLEMENT_READ
#define KWD_NPROP KWD_IMPLEMENT_NPROP
#define KWD_NAMED KWD_IMPLEMENT_NAMED
#include "model/KWDRelationship.def"
#include "model/KWDUndef.h"

    void AddFieldPair(const QString& masterField, const QString& detailField) override;
    QString Get_DetailField(int pairIndex) const override;
    int Get_FieldCount() const override { return int(m_pairs.size()); }
    QString Get_MasterField(int pairIndex) const override;

    // Indexed from 0, unlike the getters above; the reference lives no longer than this object,
    // and AddFieldPair can invalidate iterators into it.
    const std::vector<std::pair<QString, QString>>& pairs() const { return m_pairs; }
    // Direction counts: a relationship from Orders to Details does not join Details to Orders.
    // Letter case is ignored.
    bool joins(const QString& masterTable, const QString& detailTable) const;

    TPropertyBag& props() { return m_props; }
    const TPropertyBag& props() const { return m_props; }

private:
    TPropertyBag m_props;
    std::shared_ptr<TChangeTracker> m_tracker;
    std::vector<std::pair<QString, QString>> m_pairs;
};
