#pragma once

#include <QColor>
#include <QString>

// Colour texts of the theme files, the theme grid, the extension settings
// grids and the settings dialogs: "#" and six upper-case hexadecimal digits,
// red, green, blue ("#RRGGBB").

// A colour value as the theme files and settings keep a whole number: blue in
// the high byte, then green, red in the low byte. Written as "#" and six
// upper-case hexadecimal digits, red first ("#RRGGBB"); empty for a number
// outside 0..0xFFFFFF, which names no plain colour.
QString ColorToHtml(qint64 Color);
// The colour as "#RRGGBB"; empty for no colour (an invalid QColor).
QString ColorToHtml(const QColor& Color);

// Reads "#rrggbb" or "#rgb" (each digit doubled: "#f80" is "#FF8800"); the
// first character is not looked at. Anything else gives no colour (an
// invalid QColor).
QColor HtmlToColor(const QString& Text);
// Reads the six-digit form only; on failure returns false and leaves Color
// as it was.
bool TryHtmlToColor(const QString& Text, QColor& Color);
