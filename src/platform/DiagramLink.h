#pragma once

#include <QGraphicsPathItem>
#include <QPointer>

class DiagramBox;

// What an end of a link stands for: nothing said, one row, or many rows.
enum class DiagramPointType
{
    None,
    One,
    Infinity
};

// A link of a database diagram from a line of one box to a line of another
// (or the same) box, following both boxes when they move. Each end may carry
// a short label ("1", "∞", "*"). The hit area is a few pixels around the path.
class DiagramLink : public QObject, public QGraphicsPathItem
{
    Q_OBJECT
public:
    DiagramLink(DiagramBox* begin, int beginLine, DiagramBox* end, int endLine, QGraphicsItem* parent = nullptr);

    enum { Type = UserType + 402 };
    int type() const override { return Type; }

    DiagramBox* beginBox() const { return m_begin; }
    DiagramBox* endBox() const { return m_end; }
    int beginLine() const { return m_beginLine; }
    int endLine() const { return m_endLine; }
    void setLabels(const QString& beginLabel, const QString& endLabel);
    QString beginLabel() const { return m_beginLabel; }
    QString endLabel() const { return m_endLabel; }
    // The ends' point types; setting them labels the ends "1" and "∞".
    void setPointTypes(DiagramPointType beginType, DiagramPointType endType);
    DiagramPointType beginPointType() const { return m_beginType; }
    DiagramPointType endPointType() const { return m_endType; }
    // One-to-many: "1" at the begin, "∞" at the end.
    bool isOneToMany() const { return m_beginType == DiagramPointType::One && m_endType == DiagramPointType::Infinity; }

    // A point on the link (its middle), in scene coordinates, for clicks.
    QPointF midPoint() const;
    // The top-most link at a scene point, or null.
    static DiagramLink* at(const QGraphicsScene* scene, const QPointF& scenePos);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

public slots:
    void updatePath();

private:
    QPointer<DiagramBox> m_begin;
    QPointer<DiagramBox> m_end;
    int m_beginLine;
    int m_endLine;
    QString m_beginLabel;
    QString m_endLabel;
    DiagramPointType m_beginType = DiagramPointType::None;
    DiagramPointType m_endType = DiagramPointType::None;
    QPointF m_beginPoint;
    QPointF m_endPoint;
};
