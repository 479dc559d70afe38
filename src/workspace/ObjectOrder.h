#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

class QAction;
class QTreeWidgetItem;

// The order of the project's objects, the alphabetical sort, on-demand
// loading and the loaded-tables filter.
class ObjectOrder : public virtual MainFormFeature
{
public:
    // View menu check button and Tools menu button; found by object name when
    // the window's command set made them, else made here.
    QAction* dxBarBtnShowLoadedTablesOnly = nullptr;
    QAction* dxBarBtnSortTables = nullptr;

    // The filter counts only while the project loads its tables on demand.
    bool IsShowLoadedTablesOnly() const;
    // True unless the filter is on and the named table is not loaded yet.
    // Loads nothing.
    bool IsLoaded(const QString& ATableName) const;
    // The object names that pass IsLoaded, in ObjectNames' order, each
    // followed by a carriage return and line feed.
    QString LoadedTables() const;
    // The names of the objects of the given kinds that pass IsLoaded, in
    // ObjectNames' order.
    QStringList LoadedObjectNames(std::initializer_list<int> Kinds) const;
    // Reads one object's fields from the database under the hourglass; the
    // caller reads the project's error text and reports a failure.
    void LoadTableOnDemand(const QString& TableName);

    // Puts the nodes of a group ("Tables", ...) or, with "FIELD", the field
    // nodes of the selected object, in the model's order.
    void UpdateTreeViewOrder(const QString& AType);
    void dxBarBtnSortTablesClick();
    void dxBarBtnShowLoadedTablesOnlyClick();

    // Positions of `names` in alphabetical order as the user's locale sorts,
    // ignoring case; names equal but for case keep their order.
    static std::vector<int> AlphabeticalOrder(const QStringList& names);
    // The object type a group caption holds; empty when none.
    static QString ObjectTypeOfGroup(const QString& caption);

protected:
    void setupObjectOrder();

private:
    void orderGroupNodes(const QString& caption);
    QTreeWidgetItem* orderFieldNodes();
    void selectCurrentFieldNode(QTreeWidgetItem* objectNode);
    void selectAfterFilterChange(const _KWDTablePtr& previous);
};
