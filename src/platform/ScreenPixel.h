#pragma once

#include <QColor>
#include <QPoint>

#include <optional>

// Reading the colour of one pixel of the screen, where the window system
// lets a program do so: X11 does; Wayland and the offscreen platform do not.
namespace ScreenPixel {

bool Available();
// The colour at a point of the virtual desktop; none where the display
// cannot be read or no screen lies there.
std::optional<QColor> At(const QPoint& Global);

} // namespace ScreenPixel
