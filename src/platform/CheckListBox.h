#pragma once

#include <QIcon>
#include <QList>
#include <QListWidget>
#include <QVariant>

// A list of check items under optional group headings. Each item carries a
// check mark, an enabled state, an image index into the box's image list and
// an attached object. Headings have no check mark; the items after a heading
// belong to its group. Indexes count headings and items alike, in list order.
class CheckListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CheckListBox(QWidget* parent = nullptr);

    // Adds an item at the end; returns its index.
    int AddItem(const QString& caption, bool checked = false, const QVariant& object = QVariant());
    // Starts a group: a heading row; the items added next belong to it.
    int AddGroup(const QString& caption);

    int Count() const { return count(); }
    QString Caption(int index) const;
    bool ItemIsGroup(int index) const;
    // 0-based number of the group the row belongs to (a heading belongs to its
    // own group); -1 for items before the first heading.
    int GroupIndex(int index) const;

    bool ItemChecked(int index) const;
    void SetItemChecked(int index, bool checked);
    // A disabled item shows its check mark but the user cannot change it.
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);
    QVariant ItemObject(int index) const;
    void SetItemObject(int index, const QVariant& object);

    // The icons that image indexes refer to.
    void SetImages(const QList<QIcon>& images);
    int ImageIndex(int index) const;
    void SetImageIndex(int index, int imageIndex);

    // Ticks or clears every enabled item of every group; headings and
    // disabled items keep their state, as the user could not change them
    // one by one either.
    void CheckAll();
    void UncheckAll();

    // Height of every row in pixels (never below the font's line height).
    void SetItemHeight(int height);
    int ItemHeight() const { return m_itemHeight; }

private:
    QListWidgetItem* itemAt(int index) const;
    void setAllChecked(bool checked);
    void applyImage(QListWidgetItem* item);

    QList<QIcon> m_images;
    int m_itemHeight = 17;
};
