#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// Draws an object node's check-box state image in front of its picture, and
// nodes the tree reports as disabled greyed (they stay selectable).
class ObjectTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ObjectTreeDelegate(QTreeWidget* tree);

    // Asked before a node is drawn: false draws it greyed.
    using EnabledTest = std::function<bool(QTreeWidgetItem*)>;
    void setEnabledTest(EnabledTest test) { m_enabledTest = std::move(test); }

    // Where a node's state image is drawn (empty without one), in viewport coordinates.
    QRect stateImageRect(QTreeWidgetItem* node) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QTreeWidget* m_tree;
    EnabledTest m_enabledTest;
};
