/*
 * Draws a captioned box of text lines in a graphics scene and turns mouse input on it into
 * signals. One layout, derived from the application font's height, serves painting, hit tests and
 * link anchors alike: the caption on top, then lines of equal height. A press decides what
 * follows: a check box toggles at once, a line starts a drag, and the rest goes to the base class,
 * which moves the box. The dragged line is remembered from press to release, where the drop is
 * reported.
 */
#include "platform/DiagramBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGraphicsItem>
#include <QTransform>

#include <cmath>

namespace {
constexpr qreal Padding = 4;
constexpr qreal CheckSize = 13;
constexpr qreal CaptionExtra = 2;  // the caption is that much taller than a line
constexpr int MaxCheckBoxLooks = 64;
}

DiagramBox::DiagramBox(const QString& caption, const QStringList& lines, bool checkable, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_caption(caption), m_lines(lines), m_checked(lines.size(), false), m_checkable(checkable)
{
    // The extended option tells paint() which part is exposed: a long box draws only the lines in view.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemUsesExtendedStyleOption);
    const QFontMetrics metrics(QApplication::font());
    // A checkable line needs 29 pixels beside its text: three paddings of 4, the box of 13 and one
    // more padding. A text of 100 thus asks for 129, and no box gets narrower than 120.
    qreal width = metrics.horizontalAdvance(caption) + 2 * Padding;
    for (const QString& line : lines)
        width = qMax(width, metrics.horizontalAdvance(line) + 3 * Padding + (checkable ? CheckSize + Padding : 0));
    m_width = qMax<qreal>(width, 120);
}

// The style's check box in that state, drawn once per look: the style builds
// each from gradients and paths, and a long box shows dozens.
const QPixmap& DiagramBox::checkBoxOf(const QStyleOptionButton& box, const QPainter* painter, const QWidget* widget)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QStyle* style = QApplication::style();
    // The position is left out of the key, so lines in the same state share one pixmap. The hash
    // skips style, direction and ratio, but the comparison covers them, so such looks collide
    // without being mixed up.
    const CheckBoxLook look{style, box.rect.size(), int(box.state), int(box.direction), ratio, box.palette.cacheKey()};
    auto found = m_checkBoxes.constFind(look);
    if (found != m_checkBoxes.constEnd())
        return *found;
    // Emptying comes before the insert, so the reference returned below is still valid. The next
    // call may clear or grow the hash, so a caller must use the pixmap at once, as paint() does.
    if (m_checkBoxes.size() >= MaxCheckBoxLooks)
        m_checkBoxes.clear();
    // The pixmap is sized in device pixels: at a ratio of 2 a check box of 13 by 13 gets 26 by 26,
    // and still draws as 13 by 13.
    QPixmap pixmap(box.rect.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter boxPainter(&pixmap);
    QStyleOptionButton at = box;
    at.rect.moveTo(0, 0);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &at, &boxPainter, widget);
    boxPainter.end();
    return *m_checkBoxes.insert(look, pixmap);
}

qreal DiagramBox::lineHeight() const
{
    return QFontMetrics(QApplication::font()).height() + 4;
}

qreal DiagramBox::captionHeight() const
{
    return lineHeight() + CaptionExtra;
}

QRectF DiagramBox::boundingRect() const
{
    // With a line height of 20 and 5 lines this is 22 for the caption, 100 for the lines and 4
    // below them: 126.
    return QRectF(0, 0, m_width, captionHeight() + lineHeight() * m_lines.size() + Padding);
}

QRectF DiagramBox::lineRect(int line) const
{
    return lineRect(line, lineHeight());
}

// Measuring the font costs more than the rest: a paint measures it once for all lines.
QRectF DiagramBox::lineRect(int line, qreal lineHeight) const
{
    return QRectF(0, lineHeight + CaptionExtra + line * lineHeight, m_width, lineHeight);
}

QRectF DiagramBox::checkRect(int line) const
{
    return checkRect(line, lineHeight());
}

QRectF DiagramBox::checkRect(int line, qreal lineHeight) const
{
    const QRectF r = lineRect(line, lineHeight);
    return QRectF(Padding, r.center().y() - CheckSize / 2, CheckSize, CheckSize);
}

void DiagramBox::setChecked(int line, bool checked)
{
    // An index out of range or an unchanged mark does nothing. A change made here repaints the
    // line but emits no lineToggled; that signal comes from a mouse press.
    if (line < 0 || line >= m_checked.size() || m_checked.at(line) == checked)
        return;
    m_checked[line] = checked;
    update(lineRect(line));
}

void DiagramBox::setSelectedLine(int line)
{
    // The early return keeps a repeated choice from emitting the signal again. The line shows as
    // highlighted only while the box itself is selected.
    if (line == m_selectedLine)
        return;
    m_selectedLine = line;
    update();
    emit selectedLineChanged(line);
}

int DiagramBox::lineOf(const QString& text) const
{
    // Of lines that differ only in case, the first is found.
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DiagramBox::lineAt(const QPointF& scenePos) const
{
    const QPointF p = mapFromScene(scenePos);
    if (!boundingRect().contains(p) || p.y() < captionHeight())
        return -1;
    const int line = int((p.y() - captionHeight()) / lineHeight());
    // A point in the padding under the last line divides to the number of lines, which is no line.
    return line < m_lines.size() ? line : -1;
}

bool DiagramBox::isOnCheckBox(const QPointF& scenePos) const
{
    const int line = lineAt(scenePos);
    // The target is 2 pixels larger on each side than the drawn box. The line is found first, so
    // this margin never reaches into a neighbouring line.
    return m_checkable && line >= 0 && checkRect(line).adjusted(-2, -2, 2, 2).contains(mapFromScene(scenePos));
}

QPointF DiagramBox::lineAnchor(int line, bool rightSide) const
{
    // A line out of range, such as -1, anchors at the middle of the caption's edge.
    const QRectF r = line >= 0 && line < m_lines.size() ? lineRect(line) : QRectF(0, 0, m_width, captionHeight());
    return mapToScene(QPointF(rightSide ? r.right() : r.left(), r.center().y()));
}

QPointF DiagramBox::lineCenter(int line) const
{
    return mapToScene(lineRect(line).center());
}

QPointF DiagramBox::checkBoxCenter(int line) const
{
    return mapToScene(checkRect(line).center());
}

DiagramBox* DiagramBox::at(const QGraphicsScene* scene, const QPointF& scenePos)
{
    // The scene lists items from the top down, so the first match is the top-most box, and links
    // or drag lines above it are passed over. The type check is what makes the cast valid.
    for (QGraphicsItem* item : scene->items(scenePos))
        if (item->type() == Type)
            return static_cast<DiagramBox*>(item);
    return nullptr;
}

void DiagramBox::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    const QRectF all = boundingRect();
    painter->setPen(QPen(isSelected() ? palette.color(QPalette::Highlight) : palette.color(QPalette::Mid), isSelected() ? 2 : 1));
    painter->setBrush(palette.color(QPalette::Base));
    painter->drawRect(all);
    const qreal height = lineHeight();
    // The caption's text stays inside its rectangle: a repaint of some lines leaves it be.
    const QRectF caption(0, 0, m_width, height + CaptionExtra);
    if (caption.intersects(option->exposedRect)) {
        painter->fillRect(caption.adjusted(1, 1, -1, 0), palette.color(QPalette::Button));
        painter->setPen(palette.color(QPalette::ButtonText));
        painter->drawText(caption.adjusted(Padding, 0, -Padding, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
    }
    // A check box drawn once is copied where the painter moves by whole pixels alone.
    const QTransform& transform = painter->worldTransform();
    // Transform types are ordered from none over translation to scaling and beyond. An offset of
    // 10 copies the pixmap; an offset of 10.5 or a zoom would blur it, so the style then draws the
    // box directly.
    const bool copiesCheckBoxes = transform.type() <= QTransform::TxTranslate
        && std::floor(transform.dx()) == transform.dx() && std::floor(transform.dy()) == transform.dy();
    for (int i = 0; i < m_lines.size(); ++i) {
        const QRectF line = lineRect(i, height);
        if (!line.intersects(option->exposedRect))
            continue;
        QRectF text = line.adjusted(Padding, 0, -Padding, 0);
        if (m_checkable) {
            QStyleOptionButton box;
            box.rect = checkRect(i, height).toRect();
            box.state = QStyle::State_Enabled | (m_checked.at(i) ? QStyle::State_On : QStyle::State_Off);
            if (copiesCheckBoxes)
                painter->drawPixmap(box.rect.topLeft(), checkBoxOf(box, painter, widget));
            else
                QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
            // The text starts at 21: padding 4, check box 13, padding 4.
            text.setLeft(text.left() + CheckSize + Padding);
        }
        if (i == m_selectedLine && isSelected()) {
            painter->fillRect(line.adjusted(1, 0, -1, 0), palette.color(QPalette::Highlight));
            painter->setPen(palette.color(QPalette::HighlightedText));
        } else {
            painter->setPen(palette.color(QPalette::Text));
        }
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, m_lines.at(i));
    }
}

void DiagramBox::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_draggedLine = -1;
    m_dragging = false;
    if (event->button() == Qt::LeftButton) {
        const int line = lineAt(event->scenePos());
        if (line >= 0 && isOnCheckBox(event->scenePos())) {
            // The mark flips before the signal, so a receiver that calls isChecked() gets the new
            // state.
            m_checked[line] = !m_checked.at(line);
            update();
            emit lineToggled(line, m_checked.at(line));
            event->accept();
            return;
        }
        if (line >= 0) {  // a field line: a drag to link it, not a move
            // The base class does not see this press, so it starts no move, and the box has to
            // select itself.
            setSelectedLine(line);
            m_draggedLine = line;
            m_pressPos = event->scenePos();
            setSelected(true);
            event->accept();
            return;
        }
    }
    QGraphicsObject::mousePressEvent(event);
}

void DiagramBox::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_draggedLine < 0) {
        QGraphicsObject::mouseMoveEvent(event);
        return;
    }
    // The distance is across plus down: with a start distance of 10, a move of 6 and 4 is enough.
    // Once begun, the drag stays on even if the mouse comes back.
    if (!m_dragging && (event->scenePos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_dragging = true;
    if (m_dragging && scene()) {
        // The dashed line is made on the first move of a drag and reused until the release deletes
        // it. It belongs to the scene, so its ends are scene points.
        if (!m_dragLine) {
            m_dragLine = scene()->addLine(QLineF(), QPen(Qt::DashLine));
            m_dragLine->setZValue(10);
        }
        m_dragLine->setLine(QLineF(lineAnchor(m_draggedLine, true), event->scenePos()));
    }
}

void DiagramBox::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // The drag state is copied and reset before the signal goes out, so a receiver finds the box
    // at rest. A click without a drag emits nothing here.
    const int line = m_draggedLine;
    const bool dropped = m_dragging;
    m_draggedLine = -1;
    m_dragging = false;
    delete m_dragLine;
    m_dragLine = nullptr;
    if (line < 0) {
        QGraphicsObject::mouseReleaseEvent(event);
        return;
    }
    if (dropped)
        emit lineDropped(line, event->scenePos());
}

QVariant DiagramBox::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // This change arrives only because of ItemSendsGeometryChanges, and after the move, so links
    // that follow the signal read the new position.
    if (change == ItemPositionHasChanged)
        emit geometryChanged();
    return QGraphicsObject::itemChange(change, value);
}
