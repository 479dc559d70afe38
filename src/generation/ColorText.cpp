/*
 * Splits a whole-number colour into its three bytes and writes them red first: 0x0080FF gives red
 * 255, green 128 and blue 0, so "#FF8000".
 */
#include "generation/ColorText.h"

QString ColorToHtml(qint64 Color)
{
    if (Color < 0 || Color > 0xFFFFFF)
        return QString();
    const int red = int(Color & 0xFF);
    const int green = int((Color >> 8) & 0xFF);
    const int blue = int((Color >> 16) & 0xFF);
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}
