#include "objects/querybuilder/QbBandedStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionComplex>

namespace {

constexpr int BandRows = 64;  // the raster engine fills up to 95 rows on the calling thread

}  // namespace

QbBandedStyle::QbBandedStyle(QStyle* base) : QProxyStyle(base)
{
}

void QbBandedStyle::install(QAbstractScrollArea* view)
{
    // A style of the same kind of its own: the proxy owns its base. A style
    // the factory does not know (a style sheet's) is left as it is.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (!base)
        return;
    auto* style = new QbBandedStyle(base);
    style->setParent(view);
    view->verticalScrollBar()->setStyle(style);
}

void QbBandedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    const QRect area = option->rect;
    if (control != CC_ScrollBar || area.height() < BandRows) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn whole into an image of its own (the style may set
    // its own clip), then laid on the widget line by line.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    for (int top = area.top(); top <= area.bottom(); top += BandRows) {
        const QRect band(area.left(), top, area.width(), qMin(BandRows, area.bottom() + 1 - top));
        QImage image(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter bandPainter(&image);
        bandPainter.setRenderHints(painter->renderHints());
        bandPainter.translate(-band.topLeft());
        QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        bandPainter.end();
        painter->drawImage(band.topLeft(), image);
    }
}
