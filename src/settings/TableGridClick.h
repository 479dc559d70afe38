#pragma once

#include "model/KWDFwd.h"

#include <QString>

class GridRow;
class TMainForm;

// A left click on a Tables-grid cell: switches an option of one object
// (member row) or of every object of a group (group row), keeps linked
// options in step, refuses options that do not apply to reports and custom
// files, loads a table first when tables are loaded on demand, keeps
// "Default" to one object, and gives the advice a switched-on option needs.
class TableGridClick
{
public:
    explicit TableGridClick(TMainForm& form);

    void CellClicked(GridRow* row, const QString& columnId);

private:
    bool refusedForKind(const QString& group, const QString& columnId);
    void setAll(GridRow* group, const QString& columnId);
    void setAllMembers(GridRow* group, const QString& columnId, bool on);
    void switchMember(GridRow* row, const QString& columnId);
    bool loadOnDemand(_KWDTablePtr& table, GridRow* row);
    void switchCheck(const _KWDTablePtr& table, GridRow* row, const QString& columnId);
    void switchDefault(const _KWDTablePtr& table, GridRow* row);
    void writeOption(const _KWDTablePtr& table, GridRow* row, const QString& columnId, bool on);
    void adviseMember(const _KWDTablePtr& table, const QString& columnId);
    void adviseGroup(const QString& group, const QString& columnId);
    void adviseSetting(const QString& columnId);

    _KWDTablesPtr tables() const;
    _KWDTablePtr makeCurrent(const QString& name);
    void restoreCurrent(const QString& name);

    TMainForm& m_form;
};
