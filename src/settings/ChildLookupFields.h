#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QStringList>

class TfrmChildField;

// "Child lookup fields...": the children of the current lookup field (fields
// of the same table naming it in one of their parent slots), edited together
// in TfrmChildField. OK writes each listed child's lookup settings and
// attaches it to the parent (the slot naming it, else the first free one);
// a child no longer listed is detached from its slot and, when no parent is
// left, loses its child flag.
class ChildLookupFields : public virtual MainFormFeature
{
public:
    void dxBarBtnLookupAdvancedClick();

private:
    void loadChildren(TfrmChildField& dialog, const _KWDTablePtr& table, const QString& parent, QStringList& children);
    void writeChildren(const TfrmChildField& dialog, const _KWDTablePtr& table, const QString& parent,
                       QStringList& formerChildren);
};
