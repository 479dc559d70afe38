/*
 * Each paint works out the band spans afresh from the view's header, then draws each as a header
 * section with its caption cut to fit. Nothing is cached here, so the bar shows a column move,
 * resize or scroll only once it is repainted.
 */
#include "platform/GridBandBar.h"

#include "platform/Grid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTreeView>

GridBandBar::GridBandBar(Grid* grid) : QWidget(grid), m_grid(grid)
{
    // The fixed vertical policy makes the height from sizeHint binding in a layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridBandBar::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 8);
}

QList<GridBandBar::Span> GridBandBar::spans() const
{
    QList<Span> result;
    const QTreeView* view = m_grid->view();
    const QHeaderView* header = view->header();
    const int offset = view->viewport()->geometry().left();
    // The fixed band never scrolls; the others scroll and slip under it.
    const int frozenRight = offset + m_grid->frozenWidth() - 1;
    for (const QString& id : m_grid->visibleColumnIds()) {
        const int logical = header->logicalIndex(m_grid->visualIndex(id));
        const bool fixed = !m_grid->column(id).movable;
        // Fixed columns use the unscrolled position, others the scrolled one; offset turns both
        // into bar coordinates.
        int left = (fixed ? header->sectionPosition(logical) : header->sectionViewportPosition(logical)) + offset;
        const int right = left + header->sectionSize(logical) - 1;
        if (!fixed) {
            // With offset 0 and frozenWidth 100, frozenRight is 99: a scrolled column at 80..143
            // starts at 100, and one ending at 99 is dropped.
            if (right <= frozenRight)
                continue;
            left = qMax(left, frozenRight + 1);
        }
        const QString band = m_grid->column(id).bandId;
        // Only the last span can grow, so bands in the order A, A, B, A give three spans.
        if (!result.isEmpty() && result.last().bandId == band)
            result.last().right = right;
        else
            result.append({band, left, right});
    }
    return result;
}

void GridBandBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const Span& span : spans()) {
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = QRect(span.left, 0, span.right - span.left + 1, height());
        option.textAlignment = Qt::AlignCenter;
        option.text = shownCaption(span);
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
}

QString GridBandBar::shownCaption(const Span& span) const
{
    QString caption;
    for (const GridBand& band : m_grid->bands())
        if (band.id == span.bandId)
            caption = band.caption;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // Edges are inclusive, hence the + 1; a span narrower than both margins goes negative and is
    // held at 0 below.
    const int room = span.right - span.left + 1 - 2 * margin;
    return fontMetrics().elidedText(caption, Qt::ElideRight, qMax(0, room));
}
