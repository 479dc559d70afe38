/*
 * Gives a view its own proxy style, which skips the row panel of cells that are neither selected
 * nor alternate when the base is Fusion or Windows, and passes other drawing on to the base.
 */
#include "objects/querybuilder/QbGridStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionViewItem>

QbGridStyle::QbGridStyle(QStyle* base, bool rowPanelsPlain) : QProxyStyle(base), m_rowPanelsPlain(rowPanelsPlain)
{
}

QStyle* QbGridStyle::copyOfApplicationStyle()
{
    return QStyleFactory::create(QApplication::style()->name());
}

void QbGridStyle::install(QAbstractItemView* view)
{
    // The proxy owns and deletes its base, so it needs a copy and not the shared application
    // style.
    QStyle* base = copyOfApplicationStyle();
    if (!base)
        return;
    const QString name = QApplication::style()->name();
    const bool plain = name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
    auto* style = new QbGridStyle(base, plain);
    // QWidget::setStyle takes no ownership; as its parent, the view deletes the style.
    style->setParent(view);
    view->setStyle(style);
}

void QbGridStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    if (element == PE_PanelItemViewRow && m_rowPanelsPlain) {
        const auto* cell = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (cell && !(cell->state & State_Selected) && !(cell->features & QStyleOptionViewItem::Alternate))
            return;  // nothing to fill
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
