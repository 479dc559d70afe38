/*
 * Joins a master and a detail table through pairs of fields. AddFieldPair adds both sides
 * together, and the same pairIndex given to Get_MasterField and Get_DetailField names the two
 * halves of one pair.
 */
#pragma once

#include "model/KWDFwd.h"
#include "model/KWDDeclare.h"

#include <QString>
#include <QVariant>

// One master/detail relationship.
class _KWDRelationship
{
public:
    virtual ~_KWDRelationship() = default;

#define KWD_PROP KWD_DECLARE_PROP
#define KWD_READ KWD_DECLARE_READ
#define KWD_NPROP KWD_DECLARE_NPROP
#define KWD_NAMED KWD_DECLARE_NAMED
#include "model/KWDRelationship.def"
#include "model/KWDUndef.h"

    virtual void AddFieldPair(const QString& masterField, const QString& detailField) = 0;
    virtual QString Get_DetailField(int pairIndex) const = 0;
    virtual int Get_FieldCount() const = 0;
    virtual QString Get_MasterField(int pairIndex) const = 0;
};
