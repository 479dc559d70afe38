#pragma once

#include "platform/GridColumn.h"

#include <QAbstractItemModel>
#include <QList>
#include <QString>

#include <memory>

class GridRow;

// The rows and columns of a Grid. Model columns are the grid's columns in
// the order they were added (their logical index); the view may show them
// in another order. Rows form a tree of group and member rows.
class GridModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // Columns.
    void addColumn(const GridColumn& column);
    int columnCountTotal() const { return m_columns.size(); }
    int logicalIndex(const QString& columnId) const;   // -1 when unknown
    const GridColumn& column(int logical) const { return m_columns.at(logical); }
    GridColumn& column(int logical) { return m_columns[logical]; }
    QString columnId(int logical) const;

    // Rows.
    // Between beginFill and endFill (nested pairs count once) rows are added
    // and cells written without a signal each; the views hear of them in one
    // model reset at the end.
    void beginFill();
    void endFill();
    GridRow* addRow(GridRow* parent, bool group);
    void removeRow(GridRow* row);
    void clearRows();
    GridRow* root() const { return m_root.get(); }
    GridRow* rowOf(const QModelIndex& index) const;
    QModelIndex indexOf(const GridRow* row, int column = 0) const;
    // Moves row to position `position` among the children of newParent (null = top level).
    void moveRow(GridRow* row, GridRow* newParent, int position);

    // Called by GridRow when code changes it.
    void rowChanged(GridRow* row, int firstColumn, int lastColumn);
    void cellChanged(GridRow* row, const QString& columnId);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

private:
    GridRow* parentOrRoot(GridRow* parent) const;
    QVariant displayData(const GridRow* row, const GridColumn& column) const;
    QVariant decorationData(const GridRow* row, int logical) const;

    QList<GridColumn> m_columns;
    std::unique_ptr<GridRow> m_root;
    int m_fillDepth = 0;
};
