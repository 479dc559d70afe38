/*
 * Draws tree nodes with room for a state image at the left of column 0, and greys those the
 * optional test turns down. The number stored under StateImageRole steers it: 0 means no image and
 * no extra width. Painting, measuring and stateImageRect share StateWidth, so text, column width
 * and reported rectangle stay in step.
 */
#include "workspace/ObjectTreeDelegate.h"

#include "app/ImageLists.h"
#include "workspace/ObjectTree.h"

#include <QPainter>
#include <QTreeWidget>

namespace {
constexpr int StateWidth = ImageLists::ImageSize + 2;

int stateImageOf(const QModelIndex& index)
{
    return index.column() == 0 ? index.data(ObjectTree::StateImageRole).toInt() : 0;
}
} // namespace

ObjectTreeDelegate::ObjectTreeDelegate(QTreeWidget* tree)
    : QStyledItemDelegate(tree)
    , m_tree(tree)
{
}

QRect ObjectTreeDelegate::stateImageRect(QTreeWidgetItem* node) const
{
    if (!node || ObjectTree::NodeStateImage(node) == 0)
        return QRect();
    const QRect item = m_tree->visualItemRect(node);
    return QRect(item.left(), item.top(), StateWidth, item.height());
}

void ObjectTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem itemOption(option);
    QTreeWidgetItem* node = m_tree->itemFromIndex(index);
    // Only the copied drawing option loses the flag; the item's own flags stay as they are.
    if (node && m_enabledTest && !m_enabledTest(node))
        itemOption.state &= ~QStyle::State_Enabled;
    const int state = stateImageOf(index);
    if (state != 0) {
        const QRect box(option.rect.left() + 1, option.rect.top() + (option.rect.height() - ImageLists::ImageSize) / 2,
                        ImageLists::ImageSize, ImageLists::ImageSize);
        // The image is painted here, then the base class draws the rest in the rectangle shifted
        // right.
        ImageLists::stateImage(state).paint(painter, box);
        itemOption.rect.setLeft(option.rect.left() + StateWidth);
    }
    QStyledItemDelegate::paint(painter, itemOption, index);
}

QSize ObjectTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (stateImageOf(index) != 0)
        size.rwidth() += StateWidth;
    return size;
}
