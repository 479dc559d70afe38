#pragma once

#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QSize>
#include <QString>

class QStyle;
class QTableView;

// The row numbers and column captions of a long grid. A change of the row
// count has the view ask both headers for their size again: the row header
// measures up to 200 sections, the column header each caption, each by the
// style. Sections of the same label measure alike, so each label is measured
// once for as long as the font, the style and the labels stay.
class QbGridHeader : public QHeaderView
{
    Q_OBJECT
public:
    // Takes the place of the view's own header of that orientation, with its settings.
    static void install(QTableView* view, Qt::Orientation orientation);

    void setModel(QAbstractItemModel* model) override;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool event(QEvent* event) override;

private:
    QbGridHeader(Qt::Orientation orientation, QWidget* parent);

    mutable QHash<QString, QSize> m_sizes;
    mutable QFont m_measuredFont;
    mutable const QStyle* m_measuredStyle = nullptr;
};
