#pragma once

#include <QGraphicsObject>
#include <QHash>
#include <QPixmap>
#include <QStringList>
#include <QVector>

class QGraphicsScene;
class QStyle;
class QStyleOptionButton;

// A box of a database diagram: a caption and a list of lines (field names),
// each line optionally with a check box. The box moves by its caption; a line
// pressed and dragged is reported as a drag of that line, so the diagram can
// link it to a line of another box.
class DiagramBox : public QGraphicsObject
{
    Q_OBJECT
public:
    DiagramBox(const QString& caption, const QStringList& lines, bool checkable, QGraphicsItem* parent = nullptr);

    enum { Type = UserType + 401 };
    int type() const override { return Type; }

    QString caption() const { return m_caption; }
    // A number the owner keeps with the box (for example which copy of an object it is).
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QStringList lines() const { return m_lines; }
    bool isChecked(int line) const { return m_checked.value(line); }
    void setChecked(int line, bool checked);
    // The line whose text equals `text` ignoring case; -1 when none.
    int lineOf(const QString& text) const;

    // The line last pressed (-1 when none), as a selection within the box.
    int selectedLine() const { return m_selectedLine; }
    void setSelectedLine(int line);

    // Hit tests, in scene coordinates: the line at a point (-1 over the
    // caption or outside), and whether a point is on a line's check box.
    int lineAt(const QPointF& scenePos) const;
    bool isOnCheckBox(const QPointF& scenePos) const;
    // Where a link meets a line: the middle of its left or right edge.
    QPointF lineAnchor(int line, bool rightSide) const;
    // The middle of a line's text, in scene coordinates (for clicks and drops).
    QPointF lineCenter(int line) const;
    QPointF checkBoxCenter(int line) const;

    // The top-most box at a scene point, or null.
    static DiagramBox* at(const QGraphicsScene* scene, const QPointF& scenePos);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void lineToggled(int line, bool checked);
    // A line was dragged and released at a scene point.
    void lineDropped(int line, const QPointF& scenePos);
    void geometryChanged();
    void selectedLineChanged(int line);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    struct CheckBoxLook {
        const QStyle* style;
        QSize size;
        int state;
        int direction;
        qreal ratio;
        qint64 palette;
        bool operator==(const CheckBoxLook& other) const
        {
            return style == other.style && size == other.size && state == other.state && direction == other.direction
                && ratio == other.ratio && palette == other.palette;
        }
    };
    friend size_t qHash(const CheckBoxLook& look, size_t seed) noexcept
    {
        return qHashMulti(seed, look.size.width(), look.size.height(), look.state, look.palette);
    }

    const QPixmap& checkBoxOf(const QStyleOptionButton& box, const QPainter* painter, const QWidget* widget);
    qreal lineHeight() const;
    qreal captionHeight() const;
    QRectF lineRect(int line) const;
    QRectF lineRect(int line, qreal lineHeight) const;
    QRectF checkRect(int line) const;
    QRectF checkRect(int line, qreal lineHeight) const;

    QString m_caption;
    QStringList m_lines;
    QVector<bool> m_checked;
    bool m_checkable;
    qreal m_width;
    int m_selectedLine = -1;
    int m_tag = 0;
    int m_draggedLine = -1;
    bool m_dragging = false;
    QPointF m_pressPos;
    QGraphicsLineItem* m_dragLine = nullptr;
    QHash<CheckBoxLook, QPixmap> m_checkBoxes;  // the style's check boxes as drawn, by look
};
