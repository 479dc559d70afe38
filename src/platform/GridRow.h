#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

class GridModel;

// One row of a Grid: a group row (a parent whose check cells summarise its
// members) or a member row. Cells are addressed by column id and hold text.
// A row keeps its identity when it is moved, so a GridRow* stays valid until
// the row is removed.
class GridRow
{
public:
    ~GridRow();
    GridRow(const GridRow&) = delete;
    GridRow& operator=(const GridRow&) = delete;

    QString cell(const QString& columnId) const { return m_cells.value(columnId); }
    // Writes a cell from code; no edit signal is emitted.
    void setCell(const QString& columnId, const QString& text);

    bool isGroup() const { return m_group; }
    GridRow* parentRow() const;           // null for a top-level row
    const QList<GridRow*>& childRows() const { return m_children; }
    int indexInParent() const;
    int level() const;                    // 0 for top-level rows

    // Why the user's last value of a cell was not stored (empty when it was):
    // the cell shows a warning sign with the problem as its hint.
    QString problem(const QString& columnId) const { return m_problems.value(columnId); }
    void setProblem(const QString& columnId, const QString& problem);

    QIcon image() const { return m_image; }
    void setImage(const QIcon& image);

    // Free data of the owner (for example an object's key).
    QVariant userData() const { return m_userData; }
    void setUserData(const QVariant& data) { m_userData = data; }

private:
    friend class GridModel;
    GridRow(GridModel* model, GridRow* parent, bool group);

    GridModel* m_model;
    GridRow* m_parent;
    QList<GridRow*> m_children;
    QHash<QString, QString> m_cells;
    QHash<QString, QString> m_problems;
    bool m_group;
    QIcon m_image;
    QVariant m_userData;
    mutable int m_indexHint = 0;
};
