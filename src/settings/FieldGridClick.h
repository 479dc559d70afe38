#pragma once

#include "model/KWDFwd.h"

#include <QString>

class GridRow;
class TMainForm;


// A left click on a check cell of the Fields grid: switches one option of
// the row's field where the field's type and updatability allow it, keeps
// the object's key-field list in step with Primary Key, and gives the
// advice a switch brings. Also the set-all of the column menu.
class FieldGridClick
{
public:
    explicit FieldGridClick(TMainForm& form);

    void CellClicked(GridRow* row, const QString& columnId);
    void SetAll(const QString& columnId, bool on);

private:
    void switchKey(const _KWDTablePtr& table, const _KWDFieldPtr& field, GridRow* row);
    void writeKey(const _KWDTablePtr& table, const _KWDFieldPtr& field, bool on);
    bool anotherKeyRow(const GridRow* row) const;
    void showKeyInTree(const _KWDTablePtr& table, const QString& fieldName, int image);
    _KWDFieldPtr fieldOf(const _KWDTablePtr& table, const GridRow* row) const;

    TMainForm& m_form;
};
