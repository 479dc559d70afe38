#pragma once

#include <QString>

// A modal colour picker placed by its caller: it opens with its top-left
// corner at (ScreenLeft, ScreenTop) in screen coordinates, or, where the
// screen ends below, above that point by its own height plus OffsetY (the
// height of what it was opened for).
// Execute starts from HtmlColor when that is not empty and returns the
// chosen colour as "#RRGGBB" after OK, HtmlColor unchanged otherwise.
class ColorPicker
{
public:
    virtual ~ColorPicker() = default;

    virtual QString Execute(const QString& HtmlColor) = 0;
    // The picker's fixed width in pixels, which callers align it by.
    virtual int Width() const = 0;

    int ScreenLeft = 0;
    int ScreenTop = 0;
    int OffsetY = 0;
};
