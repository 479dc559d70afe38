/*
 * Draws a tall scroll bar into a stack of images and lays these on the widget one below the other.
 * A paint call first sorts out what isn't banded, then describes the bar as a Look and searches
 * the kept list for it; a miss has the base style draw the bar once per band. The list is changed
 * from const paint methods and is ordered by last use, so the look unused for longest is dropped
 * first. Drawing and laying must step by the same BandRows, or the bands would overlap or leave
 * gaps.
 */
#include "objects/querybuilder/QbBandedStyle.h"

#include "objects/querybuilder/QbGridStyle.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionComplex>
#include <QStyleOptionSlider>

namespace {

// Also the least height that is banded: a bar of 63 rows goes straight to the base style.
constexpr int BandRows = 64;  // the raster engine fills up to 95 rows on the calling thread
constexpr int KeptLooks = 4;

qreal ratioOf(const QPainter* painter)
{
    return painter->device() ? painter->device()->devicePixelRatio() : 1.0;
}

}  // namespace

QbBandedStyle::QbBandedStyle(QStyle* base) : QProxyStyle(base)
{
}

void QbBandedStyle::install(QAbstractScrollArea* view)
{
    // Without a copy the scroll bar simply keeps the style it has.
    QStyle* base = QbGridStyle::copyOfApplicationStyle();
    if (!base)
        return;
    auto* style = new QbBandedStyle(base);
    // A widget doesn't own the style set on it, so the view is made the owner and deletes it in
    // the end.
    style->setParent(view);
    view->verticalScrollBar()->setStyle(style);
}

// A field added to Look has to be compared here as well, or bands drawn for another look would be
// taken for this one.
bool QbBandedStyle::Look::operator==(const Look& other) const
{
    return rect == other.rect && parts == other.parts && state == other.state && subControls == other.subControls
        && activeSubControls == other.activeSubControls && orientation == other.orientation
        && direction == other.direction && upsideDown == other.upsideDown && atMinimum == other.atMinimum
        && atMaximum == other.atMaximum && palette == other.palette && ratio == other.ratio
        && renderHints == other.renderHints;
}

void QbBandedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    const QRect area = option->rect;
    if (control != CC_ScrollBar || area.height() < BandRows) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A scroll bar that animates by itself (a transient one) is drawn afresh every time.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!bar || styleHint(SH_ScrollBar_Transient, option, widget))
        layBands(painter, area, drawBands(option, painter, widget));
    else
        layBands(painter, area, bandsOf(*bar, painter, widget));
}

void QbBandedStyle::layBands(QPainter* painter, const QRect& area, const QVector<QImage>& bands)
{
    // Positions are in logical pixels; each image carries its device pixel ratio, so the step
    // stays 64 on a scaled screen too.
    int top = area.top();
    for (const QImage& band : bands) {
        painter->drawImage(QPoint(area.left(), top), band);
        top += BandRows;
    }
}

// The bands of a look drawn before, or drawn now.
const QVector<QImage>& QbBandedStyle::bandsOf(const QStyleOptionSlider& bar, const QPainter* painter,
                                              const QWidget* widget) const
{
    const Look look = lookOf(bar, painter, widget);
    for (int i = 0; i < m_drawn.size(); ++i)
        if (m_drawn.at(i).look == look) {
            // A hit moves to the front, which keeps it from being the next one removed.
            m_drawn.move(i, 0);
            return m_drawn.first().bands;
        }
    if (m_drawn.size() >= KeptLooks)
        m_drawn.removeLast();
    // The reference returned points into the list, so it holds only until the next call that
    // moves, adds or removes an entry.
    m_drawn.prepend({look, drawBands(&bar, painter, widget)});
    return m_drawn.first().bands;
}

// Where the parts are stands for the range, the value and the page step:
// the same places look the same.
QbBandedStyle::Look QbBandedStyle::lookOf(const QStyleOptionSlider& bar, const QPainter* painter,
                                          const QWidget* widget) const
{
    Look look;
    look.rect = bar.rect;
    const SubControl parts[] = {SC_ScrollBarGroove,  SC_ScrollBarSlider,  SC_ScrollBarAddLine,
                                SC_ScrollBarSubLine, SC_ScrollBarAddPage, SC_ScrollBarSubPage};
    for (size_t i = 0; i < look.parts.size(); ++i)
        look.parts[i] = subControlRect(CC_ScrollBar, &bar, parts[i], widget);
    look.state = int(bar.state);
    look.subControls = int(bar.subControls);
    look.activeSubControls = int(bar.activeSubControls);
    look.orientation = int(bar.orientation);
    look.direction = int(bar.direction);
    look.upsideDown = bar.upsideDown;
    // The value itself isn't kept, only whether it is at an end: in a range of 0 to 100, values 40
    // and 41 can share a look if the parts land on the same pixels, but 0 and 1 can't.
    look.atMinimum = bar.sliderValue <= bar.minimum;
    look.atMaximum = bar.sliderValue >= bar.maximum;
    look.palette = bar.palette.cacheKey();
    look.ratio = ratioOf(painter);
    look.renderHints = int(painter->renderHints());
    return look;
}

// Each band is drawn whole into an image of its own (the style may set its
// own clip), to be laid on the widget line by line.
QVector<QImage> QbBandedStyle::drawBands(const QStyleOptionComplex* option, const QPainter* painter,
                                         const QWidget* widget) const
{
    const QRect area = option->rect;
    const qreal ratio = ratioOf(painter);
    QVector<QImage> bands;
    for (int top = area.top(); top <= area.bottom(); top += BandRows) {
        // The last band takes what is left. For a bar of 150 rows from 0, bottom() is 149 and the
        // tops are 0, 64 and 128, so the heights are 64, 64 and 149 + 1 - 128 = 22.
        const QRect band(area.left(), top, area.width(), qMin(BandRows, area.bottom() + 1 - top));
        // The image is sized in device pixels: a band of 15 by 64 at ratio 2 needs 30 by 128.
        QImage image(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter bandPainter(&image);
        bandPainter.setRenderHints(painter->renderHints());
        // The style is given the whole bar each time. The shift puts this band's corner at the
        // image's origin, and the image's edges cut off the rest.
        bandPainter.translate(-band.topLeft());
        QProxyStyle::drawComplexControl(CC_ScrollBar, option, &bandPainter, widget);
        bandPainter.end();
        bands << image;
    }
    return bands;
}
