#pragma once

#include <QImage>
#include <QPalette>
#include <QProxyStyle>
#include <QRect>
#include <QVector>

#include <array>

class QAbstractScrollArea;
class QStyleOptionSlider;

// The application's style, drawing scroll bars in bands of fewer than 96
// pixel rows. The raster engine hands every fill of 96 rows or more to its
// thread pool and waits for it: a tall scroll bar repainted after each
// rebuild of a grid then costs more in waking threads (far more on a busy
// machine) than in drawing. Band by band every fill stays on the window's
// thread; the pixels are the same. The bands of the last few looks are
// kept: a grid that gains or loses a row repaints its scroll bar, whose
// parts mostly land on the same pixels as before.
class QbBandedStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Gives the view's vertical scroll bar a banded copy of the application's style.
    static void install(QAbstractScrollArea* view);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    // What a scroll bar's pixels depend on: where each part is and how it is shown.
    struct Look {
        QRect rect;
        std::array<QRect, 6> parts;
        int state;
        int subControls;
        int activeSubControls;
        int orientation;
        int direction;
        bool upsideDown;
        bool atMinimum;
        bool atMaximum;
        qint64 palette;
        qreal ratio;
        int renderHints;
        bool operator==(const Look& other) const;
    };
    struct Drawn {
        Look look;
        QVector<QImage> bands;
    };

    explicit QbBandedStyle(QStyle* base);
    Look lookOf(const QStyleOptionSlider& bar, const QPainter* painter, const QWidget* widget) const;
    QVector<QImage> drawBands(const QStyleOptionComplex* option, const QPainter* painter, const QWidget* widget) const;
    const QVector<QImage>& bandsOf(const QStyleOptionSlider& bar, const QPainter* painter, const QWidget* widget) const;
    static void layBands(QPainter* painter, const QRect& area, const QVector<QImage>& bands);

    mutable QVector<Drawn> m_drawn;  // the latest first
};
