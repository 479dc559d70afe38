/*
 * Shows boxes and links as items of one graphics scene and keeps lists of both in creation order.
 * Boxes and links are added and removed through the methods here, which keep scene and lists in
 * step and emit changed. Links point at their boxes, so links go before the boxes they join. A
 * line dragged inside the diagram comes back from its box as a signal, is matched to a target and
 * passed on as lineDropped, while drags from outside are answered by the drop handler.
 */
#include "platform/DbDiagram.h"

#include "platform/DiagramBox.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGraphicsScene>
#include <QMouseEvent>

#include <algorithm>

namespace {
constexpr qreal AreaSize = 1000;
constexpr int BoxesPerRow = 4;
constexpr qreal ColumnWidth = 230;
constexpr qreal RowHeight = 260;
constexpr qreal Margin = 20;
}

DbDiagram::DbDiagram(QWidget* parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(0, 0, AreaSize, AreaSize, this))
{
    setScene(m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAcceptDrops(true);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &DbDiagram::selectionChanged);
}

DbDiagram::~DbDiagram()
{
    // Links follow their boxes; take them down first.
    const QSignalBlocker quiet(m_scene);
    qDeleteAll(m_links);
    qDeleteAll(m_boxes);
}

DiagramBox* DbDiagram::addBox(const QString& caption, const QStringList& lines, int tag)
{
    auto* box = new DiagramBox(caption, lines, false);
    box->setTag(tag);
    // Places fill row by row: with five boxes placed before, the next goes to column 1, row 1, at
    // (250, 280). The count does not fall when a box is removed, so its place is not given out
    // again until clearDiagram.
    box->setPos(Margin + (m_placed % BoxesPerRow) * ColumnWidth, Margin + (m_placed / BoxesPerRow) * RowHeight);
    ++m_placed;
    m_scene->addItem(box);
    m_boxes << box;
    // The box is the sender, so the connection, and the pointer captured in it, end when the box
    // is deleted.
    connect(box, &DiagramBox::lineDropped, this,
            [this, box](int line, const QPointF& scenePos) { boxLineDropped(box, line, scenePos); });
    emit changed();
    return box;
}

DiagramLink* DbDiagram::addLink(DiagramBox* begin, int beginLine, DiagramPointType beginType, DiagramBox* end,
                                int endLine, DiagramPointType endType)
{
    auto* link = new DiagramLink(begin, beginLine, end, endLine);
    link->setPointTypes(beginType, endType);
    m_scene->addItem(link);
    m_links << link;
    emit changed();
    return link;
}

void DbDiagram::removeLink(DiagramLink* link)
{
    // A link that is not in the list is left alone and no signal is sent. Otherwise it leaves the
    // list before it is deleted, and its destructor takes it out of the scene.
    if (!m_links.removeOne(link))
        return;
    delete link;
    emit changed();
}

void DbDiagram::removeBox(DiagramBox* box)
{
    if (!m_boxes.contains(box))
        return;
    // Runs backwards because removeLink shortens the list. Each removal emits changed, so a box
    // with two links causes three signals, and during the first two the box is still listed.
    for (int i = m_links.size() - 1; i >= 0; --i) {
        DiagramLink* link = m_links.at(i);
        if (link->beginBox() == box || link->endBox() == box)
            removeLink(link);
    }
    m_boxes.removeOne(box);
    delete box;
    emit changed();
}

void DbDiagram::clearDiagram()
{
    while (!m_boxes.isEmpty())
        removeBox(m_boxes.last());
    // Links joined to listed boxes are already gone by now; this takes whatever is left.
    while (!m_links.isEmpty())
        removeLink(m_links.last());
    m_placed = 0;
}

QList<DiagramLink*> DbDiagram::linksBetween(const DiagramBox* begin, const DiagramBox* end) const
{
    QList<DiagramLink*> between;
    for (DiagramLink* link : m_links)
        if (link->beginBox() == begin && link->endBox() == end)
            between << link;
    return between;
}

DiagramBox* DbDiagram::selectedBox() const
{
    for (DiagramBox* box : m_boxes)
        if (box->isSelected())
            return box;
    return nullptr;
}

DiagramLink* DbDiagram::selectedLink() const
{
    for (DiagramLink* link : m_links)
        if (link->isSelected())
            return link;
    return nullptr;
}

void DbDiagram::selectItem(QGraphicsItem* item)
{
    // Going from one item to another reports selectionChanged twice, the first time with nothing
    // selected. Null just clears the selection.
    m_scene->clearSelection();
    if (item)
        item->setSelected(true);
}

DiagramBox* DbDiagram::boxAt(const QPoint& viewPos) const
{
    return DiagramBox::at(m_scene, mapToScene(viewPos));
}

int DbDiagram::lineAt(const DiagramBox* box, const QPoint& viewPos) const
{
    return box ? box->lineAt(mapToScene(viewPos)) : -1;
}

QPoint DbDiagram::viewPointOf(const QPointF& scenePos) const
{
    return mapFromScene(scenePos);
}

// One selection at a time: a press starts from nothing selected.
void DbDiagram::mousePressEvent(QMouseEvent* event)
{
    // Qt by itself would let a Ctrl click add to the selection.
    m_scene->clearSelection();
    QGraphicsView::mousePressEvent(event);
}

void DbDiagram::boxLineDropped(DiagramBox* box, int line, const QPointF& scenePos)
{
    DiagramBox* target = DiagramBox::at(m_scene, scenePos);
    const int targetLine = target ? target->lineAt(scenePos) : -1;
    // A drop on empty space, on the same box or on a part of a box without a line is ignored.
    if (target && target != box && targetLine >= 0)
        emit lineDropped(box, line, target, targetLine);
}

void DbDiagram::dragEnterEvent(QDragEnterEvent* event)
{
    // False only asks whether the data is welcome; dropEvent passes true to have it taken. The
    // handler sees the data but not the position, and without a handler every drag is refused.
    if (m_dropHandler && m_dropHandler(event->mimeData(), false))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DbDiagram::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_dropHandler && m_dropHandler(event->mimeData(), false))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DbDiagram::dropEvent(QDropEvent* event)
{
    if (m_dropHandler && m_dropHandler(event->mimeData(), true))
        event->acceptProposedAction();
    else
        event->ignore();
}
