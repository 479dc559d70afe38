#pragma once

#include "objects/querybuilder/QbTextLines.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStyle>
#include <QStyledItemDelegate>

// Paints the plain cells of a long grid as the style does, for less: the
// style's work per cell (measuring the text three times, the check box
// drawn from gradients and paths) repeats for every visible cell whenever
// the grid is filled again. Where a cell sits in its rectangle is asked of
// the style once per cell size, a check box is drawn by the style once per
// look and then copied, and each text is laid out once and kept for the next
// fill. A cell the short way cannot show exactly (focus, icon, alignment,
// colours from the model, text that must be elided, style sheets) is left
// to the style.
class QbCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QbCellDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Places {
        QRect check;  // relative to the cell's top left
        QRect text;
    };
    struct CheckKey {
        QSize size;
        qreal ratio;
        QStyle::State state;
        qint64 palette;
        bool operator==(const CheckKey& other) const
        {
            return size == other.size && ratio == other.ratio && state == other.state && palette == other.palette;
        }
    };
    friend size_t qHash(const CheckKey& key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.size.width(), key.size.height(), key.ratio, int(key.state), key.palette);
    }

    void followStyle(QStyle* style, const QWidget* widget) const;
    static bool plain(const QStyleOptionViewItem& option);
    const Places& placesOf(const QStyleOptionViewItem& option) const;
    const QbTextLines::Line& lineOf(const QStyleOptionViewItem& option, const QRect& rect) const;
    static bool fits(const QbTextLines::Line& line, const QRect& rect);
    const QPixmap& checkOf(const QStyleOptionViewItem& option, const QSize& size, qreal ratio) const;

    mutable QPointer<QStyle> m_style;
    mutable bool m_styleSheet = false;
    mutable int m_textMargin = 0;
    mutable QHash<quint64, Places> m_places;  // by cell size and whether it has a check box
    mutable QHash<CheckKey, QPixmap> m_checks;
    mutable QbTextLines m_lines;
};
