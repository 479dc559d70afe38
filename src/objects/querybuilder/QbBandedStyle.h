#pragma once

#include <QProxyStyle>

class QAbstractScrollArea;

// The application's style, drawing scroll bars in bands of fewer than 96
// pixel rows. The raster engine hands every fill of 96 rows or more to its
// thread pool and waits for it: a tall scroll bar repainted after each
// rebuild of a grid then costs more in waking threads (far more on a busy
// machine) than in drawing. Band by band every fill stays on the window's
// thread; the pixels are the same.
class QbBandedStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Gives the view's vertical scroll bar a banded copy of the application's style.
    static void install(QAbstractScrollArea* view);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    explicit QbBandedStyle(QStyle* base);
};
