#pragma once

#include "platform/DiagramLink.h"

#include <QGraphicsView>
#include <QList>
#include <QPointF>
#include <QStringList>

#include <functional>

class DiagramBox;
class QGraphicsScene;
class QMimeData;

// A database diagram: boxes with ordered field lines, joined by links from a
// line of one box to a line of another, on a fixed drawing area. Boxes and
// links are kept in the order they were made. One item is selected at a
// time: a box (with one of its lines) or a link. Dragging a line of a box
// onto a line of another box reports lineDropped; the owner decides whether
// a link is made. Drops from outside go to the owner's drop handler.
class DbDiagram : public QGraphicsView
{
    Q_OBJECT
public:
    explicit DbDiagram(QWidget* parent = nullptr);
    ~DbDiagram() override;

    // A box at the next free default place.
    DiagramBox* addBox(const QString& caption, const QStringList& lines, int tag = 0);
    DiagramLink* addLink(DiagramBox* begin, int beginLine, DiagramPointType beginType, DiagramBox* end, int endLine,
                         DiagramPointType endType);
    // Removes a box with every link that begins or ends at it (last link first).
    void removeBox(DiagramBox* box);
    void removeLink(DiagramLink* link);
    void clearDiagram();

    QList<DiagramBox*> boxes() const { return m_boxes; }
    QList<DiagramLink*> links() const { return m_links; }
    // Links between two boxes in that direction, in link order.
    QList<DiagramLink*> linksBetween(const DiagramBox* begin, const DiagramBox* end) const;

    DiagramBox* selectedBox() const;
    DiagramLink* selectedLink() const;
    void selectItem(QGraphicsItem* item);

    // Hit tests in viewport coordinates.
    DiagramBox* boxAt(const QPoint& viewPos) const;
    int lineAt(const DiagramBox* box, const QPoint& viewPos) const;
    QPoint viewPointOf(const QPointF& scenePos) const;

    // Drops from other widgets: asked on every move (accept or not) and on the drop.
    using DropHandler = std::function<bool(const QMimeData* data, bool drop)>;
    void setDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }

signals:
    // Boxes or links were added or removed.
    void changed();
    void selectionChanged();
    // A line of `from` was dragged and let go over line `toLine` of `to`.
    void lineDropped(DiagramBox* from, int fromLine, DiagramBox* to, int toLine);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void boxLineDropped(DiagramBox* box, int line, const QPointF& scenePos);

    QGraphicsScene* m_scene;
    QList<DiagramBox*> m_boxes;
    QList<DiagramLink*> m_links;
    DropHandler m_dropHandler;
    int m_placed = 0;
};
