#pragma once

#include <QString>

// A colour value as the theme files and settings keep a whole number: blue in
// the high byte, then green, red in the low byte. Written as "#" and six
// upper-case hexadecimal digits, red first ("#RRGGBB"); empty for a number
// outside 0..0xFFFFFF, which names no plain colour.
QString ColorToHtml(qint64 Color);
