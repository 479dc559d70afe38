/*
 * Draws a link between lines of two boxes as a path of three straight pieces, rebuilt whenever
 * either box reports a move. The anchors come from the boxes in scene coordinates and are used as
 * the item's own, so the link has to stay at the scene's origin. Painting, labels and hit area all
 * follow from that path and its two end points.
 */
#include "platform/DiagramLink.h"

#include "platform/DiagramBox.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPathStroker>

DiagramLink::DiagramLink(DiagramBox* begin, int beginLine, DiagramBox* end, int endLine, QGraphicsItem* parent)
    : QGraphicsPathItem(parent), m_begin(begin), m_end(end), m_beginLine(beginLine), m_endLine(endLine)
{
    setFlag(ItemIsSelectable);
    setZValue(-1);  // under the boxes
    setPen(QPen(Qt::darkGray, 1.5));
    connect(begin, &DiagramBox::geometryChanged, this, &DiagramLink::updatePath);
    connect(end, &DiagramBox::geometryChanged, this, &DiagramLink::updatePath);
    // The signals tell only of later moves, so the first path is built here.
    updatePath();
}

void DiagramLink::setLabels(const QString& beginLabel, const QString& endLabel)
{
    m_beginLabel = beginLabel;
    m_endLabel = endLabel;
    update();
}

void DiagramLink::setPointTypes(DiagramPointType beginType, DiagramPointType endType)
{
    m_beginType = beginType;
    m_endType = endType;
    const auto label = [](DiagramPointType type) {
        return type == DiagramPointType::One        ? QStringLiteral("1")
               : type == DiagramPointType::Infinity ? QStringLiteral("\u221E")
                                                    : QString();
    };
    // This replaces labels set earlier; a type of None leaves its end without one.
    setLabels(label(beginType), label(endType));
}

void DiagramLink::updatePath()
{
    // The pointers turn null when a box is deleted; the link then keeps its last path.
    if (!m_begin || !m_end)
        return;
    prepareGeometryChange();
    // Leave each box on the side that faces the other; a box linked to itself
    // loops out on its right.
    const bool self = m_begin == m_end;
    // With centres at 100 and 300, the link leaves the begin box on its right and meets the end
    // box on its left. Equal centres are treated the same way.
    const bool beginRight = self || m_begin->sceneBoundingRect().center().x() <= m_end->sceneBoundingRect().center().x();
    const bool endRight = self || !beginRight;
    m_beginPoint = m_begin->lineAnchor(m_beginLine, beginRight);
    m_endPoint = m_end->lineAnchor(m_endLine, endRight);
    const qreal out = 20;
    // A stub of 20 leads straight out of each box: from a right edge at 150 to 170, and from a
    // left edge at 250 to 230. The middle piece joins the stubs.
    const QPointF a = m_beginPoint + QPointF(beginRight ? out : -out, 0);
    const QPointF b = m_endPoint + QPointF(endRight ? out : -out, 0);
    QPainterPath path(m_beginPoint);
    path.lineTo(a);
    path.lineTo(b);
    path.lineTo(m_endPoint);
    setPath(path);
}

QPointF DiagramLink::midPoint() const
{
    return path().pointAtPercent(0.5);
}

DiagramLink* DiagramLink::at(const QGraphicsScene* scene, const QPointF& scenePos)
{
    for (QGraphicsItem* item : scene->items(scenePos))
        if (item->type() == Type)
            return static_cast<DiagramLink*>(item);
    return nullptr;
}

QRectF DiagramLink::boundingRect() const
{
    // A label is 40 wide, centred on its end, and begins 16 above it, so 20 at the sides and 18 on
    // top cover it.
    return QGraphicsPathItem::boundingRect().adjusted(-20, -18, 20, 4);  // the end labels stand above the ends
}

QPainterPath DiagramLink::shape() const
{
    QPainterPathStroker stroker;
    // This gives 4 pixels on each side of the thin line, and at() finds links by this shape.
    stroker.setWidth(8);
    return stroker.createStroke(path());
}

void DiagramLink::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QPen linkPen = pen();
    if (isSelected())
        linkPen.setColor(Qt::blue);
    painter->setPen(linkPen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path());
    painter->drawText(QRectF(m_beginPoint.x() - 20, m_beginPoint.y() - 16, 40, 14), Qt::AlignCenter, m_beginLabel);
    painter->drawText(QRectF(m_endPoint.x() - 20, m_endPoint.y() - 16, 40, 14), Qt::AlignCenter, m_endLabel);
}
