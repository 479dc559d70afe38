#pragma once

#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QPixmap>
#include <QSize>
#include <QString>

class QStyle;
class QTableView;

// The row numbers and column captions of a long grid. A change of the row
// count has the view ask both headers for their size again: the row header
// measures up to 200 sections, the column header each caption, each by the
// style. Sections of the same label measure alike, so each label is measured
// once for as long as the font, the style and the labels stay. A section is
// drawn by the style once per look (label, size, state, place among the
// others) and then copied: the row numbers are repainted whenever rows come
// or go.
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
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    bool copiesSections(const QPainter* painter) const;
    struct SectionLook {
        int section;
        int orientation;
        int direction;
        QString text;
        QSize size;
        int state;
        int position;
        int selectedPosition;
        int sortIndicator;
        int textAlignment;
        int iconAlignment;
        int textElideMode;
        bool dragTarget;
        qint64 icon;
        qint64 palette;
        QFont font;
        qreal ratio;
        bool operator==(const SectionLook& other) const;
    };
    friend size_t qHash(const SectionLook& look, size_t seed) noexcept
    {
        return qHashMulti(seed, look.section, look.text, look.size.width(), look.size.height(), look.state,
                          look.position, look.selectedPosition);
    }

    QbGridHeader(Qt::Orientation orientation, QWidget* parent);

    void clearSizes() const;

    mutable QHash<QString, QSize> m_sizes;
    mutable QHash<int, QSize> m_numberSizes;  // labels that are numbers, by number
    mutable QFont m_measuredFont;
    mutable const QStyle* m_measuredStyle = nullptr;
    mutable QHash<SectionLook, QPixmap> m_sections;
    mutable const QStyle* m_drawnStyle = nullptr;
};
