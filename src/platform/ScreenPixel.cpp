/*
 * Reads a pixel's colour by grabbing a one-by-one image of the screen under the point, and returns
 * no value when a step fails.
 */
#include "platform/ScreenPixel.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

namespace ScreenPixel {

bool Available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

std::optional<QColor> At(const QPoint& Global)
{
    if (!Available())
        return std::nullopt;
    QScreen* screen = QGuiApplication::screenAt(Global);
    if (!screen)
        return std::nullopt;
    // The grab counts from the screen's own corner: with a screen starting at x 1920, global x
    // 2000 becomes 80.
    const QPoint local = Global - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (pixel.isNull())
        return std::nullopt;
    return pixel.pixelColor(0, 0);
}

} // namespace ScreenPixel
