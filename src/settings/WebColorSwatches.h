#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>

#include <functional>

// The swatch panel of the web colour picker: rows of 10-pixel swatches on
// black, 11 pixels apart; the swatch under the mouse is outlined in white.
class WebColorSwatches : public QWidget
{
public:
    explicit WebColorSwatches(QWidget* Parent = nullptr);

    void SetColors(const QVector<QColor>& Colors, int Rows);
    const QVector<QColor>& Colors() const { return FColors; }
    // The swatch at a point of the panel; -1 between or outside swatches.
    int SwatchAt(const QPoint& Pos) const;
    QPoint SwatchCenter(int Index) const;

    std::function<void(const QColor&)> OnHover;
    std::function<void(const QColor&)> OnChoose;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    QVector<QColor> FColors;
    int FRows = 0;
    int FHot = -1;
};
