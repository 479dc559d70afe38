/*
 * Keeps everything about a row in the list item itself, under roles of its own, so there is no
 * second list to hold in step with the rows. Methods that take an index reach the row through
 * itemAt, which throws for a bad index. Headings are told apart by IsGroupRole, and the setters
 * for checks and enabling leave their look alone. Icons are derived from the stored image index
 * and the image list, and are set again when either changes.
 */
#include "platform/CheckListBox.h"

#include <QStyledItemDelegate>

#include <stdexcept>

namespace {
enum Role { IsGroupRole = Qt::UserRole + 1, ObjectRole, ImageIndexRole, EnabledRole };

// Rows get the box's item height, or more when the font needs it.
class RowHeightDelegate : public QStyledItemDelegate
{
public:
    // Holds a reference, not a copy: a later change of the box's height is seen at the next size
    // request. The referenced int must therefore stay alive as long as the delegate is asked for
    // sizes.
    RowHeightDelegate(const int& height, QObject* parent) : QStyledItemDelegate(parent), m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(qMax(size.height(), m_height));
        return size;
    }

private:
    const int& m_height;
};
}

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameShape(QFrame::StyledPanel);
    setItemDelegate(new RowHeightDelegate(m_itemHeight, this));
}

int CheckListBox::AddItem(const QString& caption, bool checked, const QVariant& object)
{
    // Passing the list as parent appends the item and gives the list ownership of it.
    auto* item = new QListWidgetItem(caption, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(IsGroupRole, false);
    item->setData(ObjectRole, object);
    // An index of -1 means no image.
    item->setData(ImageIndexRole, -1);
    item->setData(EnabledRole, true);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return row(item);
}

int CheckListBox::AddGroup(const QString& caption)
{
    auto* item = new QListWidgetItem(caption, this);
    // Without the selectable and checkable flags a heading cannot be picked or ticked. It gets no
    // check state either, so no box is drawn and ItemChecked reports false for it.
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(IsGroupRole, true);
    item->setData(ImageIndexRole, -1);
    item->setData(EnabledRole, true);
    QFont bold = font();
    bold.setBold(true);
    item->setFont(bold);
    item->setBackground(palette().alternateBase());
    return row(item);
}

// QListWidget::item returns null for a negative index or one past the end; here that becomes an
// exception, so callers can use the result without a test.
QListWidgetItem* CheckListBox::itemAt(int index) const
{
    QListWidgetItem* found = item(index);
    if (!found)
        throw std::out_of_range("check list index " + std::to_string(index) + " out of range");
    return found;
}

QString CheckListBox::Caption(int index) const
{
    return itemAt(index)->text();
}

bool CheckListBox::ItemIsGroup(int index) const
{
    return itemAt(index)->data(IsGroupRole).toBool();
}

int CheckListBox::GroupIndex(int index) const
{
    // Called only for its range check, as the loop below would otherwise count up to a row that
    // does not exist.
    itemAt(index);
    int group = -1;
    // For the rows item, heading, item, heading, item the results are -1, 0, 0, 1, 1.
    for (int i = 0; i <= index; ++i)
        if (ItemIsGroup(i))
            ++group;
    return group;
}

bool CheckListBox::ItemChecked(int index) const
{
    return itemAt(index)->checkState() == Qt::Checked;
}

void CheckListBox::SetItemChecked(int index, bool checked)
{
    QListWidgetItem* target = itemAt(index);
    // Giving a heading a check state would make a check box appear on it.
    if (target->data(IsGroupRole).toBool())
        return;
    target->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool CheckListBox::ItemEnabled(int index) const
{
    return itemAt(index)->data(EnabledRole).toBool();
}

void CheckListBox::SetItemEnabled(int index, bool enabled)
{
    QListWidgetItem* target = itemAt(index);
    // The state is stored for headings too, but only items have their flags changed, so a heading
    // keeps its normal look.
    target->setData(EnabledRole, enabled);
    if (target->data(IsGroupRole).toBool())
        return;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (enabled)
        flags |= Qt::ItemIsEnabled;
    target->setFlags(flags);
}

QVariant CheckListBox::ItemObject(int index) const
{
    return itemAt(index)->data(ObjectRole);
}

void CheckListBox::SetItemObject(int index, const QVariant& object)
{
    itemAt(index)->setData(ObjectRole, object);
}

void CheckListBox::SetImages(const QList<QIcon>& images)
{
    m_images = images;
    for (int i = 0; i < count(); ++i)
        applyImage(item(i));
}

int CheckListBox::ImageIndex(int index) const
{
    return itemAt(index)->data(ImageIndexRole).toInt();
}

void CheckListBox::SetImageIndex(int index, int imageIndex)
{
    QListWidgetItem* target = itemAt(index);
    target->setData(ImageIndexRole, imageIndex);
    applyImage(target);
}

void CheckListBox::applyImage(QListWidgetItem* target)
{
    // An index outside the image list clears the icon but stays stored. With index 2 and two
    // images the row has no icon; after SetImages with three it shows the third.
    const int imageIndex = target->data(ImageIndexRole).toInt();
    const bool known = imageIndex >= 0 && imageIndex < m_images.size();
    target->setIcon(known ? m_images.at(imageIndex) : QIcon());
}

void CheckListBox::CheckAll()
{
    setAllChecked(true);
}

void CheckListBox::UncheckAll()
{
    setAllChecked(false);
}

void CheckListBox::setAllChecked(bool checked)
{
    for (int i = 0; i < count(); ++i)
        if (!ItemIsGroup(i) && ItemEnabled(i))
            SetItemChecked(i, checked);
}

void CheckListBox::SetItemHeight(int height)
{
    m_itemHeight = height;
    // A new layout asks the delegate for row sizes again, so the height must be stored first.
    doItemsLayout();
}
