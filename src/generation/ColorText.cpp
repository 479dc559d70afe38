#include "generation/ColorText.h"

namespace {

// The hexadecimal number of Digits, or -1 when a character is no hex digit.
int HexValue(QStringView Digits)
{
    int value = 0;
    for (const QChar c : Digits) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Red, green and blue from the six characters after the first.
bool ReadSixDigits(const QString& Text, QColor& Color)
{
    if (Text.size() != 7)
        return false;
    const int red = HexValue(QStringView(Text).mid(1, 2));
    const int green = HexValue(QStringView(Text).mid(3, 2));
    const int blue = HexValue(QStringView(Text).mid(5, 2));
    if (red < 0 || green < 0 || blue < 0)
        return false;
    Color = QColor(red, green, blue);
    return true;
}

} // namespace

QString ColorToHtml(qint64 Color)
{
    if (Color < 0 || Color > 0xFFFFFF)
        return QString();
    const int red = int(Color & 0xFF);
    const int green = int((Color >> 8) & 0xFF);
    const int blue = int((Color >> 16) & 0xFF);
    return ColorToHtml(QColor(red, green, blue));
}

QString ColorToHtml(const QColor& Color)
{
    if (!Color.isValid())
        return QString();
    return QStringLiteral("#%1%2%3")
        .arg(Color.red(), 2, 16, QLatin1Char('0'))
        .arg(Color.green(), 2, 16, QLatin1Char('0'))
        .arg(Color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QColor HtmlToColor(const QString& Text)
{
    QColor color;
    if (Text.size() == 4) {
        QString six(Text.at(0));
        for (int i = 1; i < 4; ++i)
            six += QString(2, Text.at(i));
        ReadSixDigits(six, color);
    } else
        ReadSixDigits(Text, color);
    return color;
}

bool TryHtmlToColor(const QString& Text, QColor& Color)
{
    return ReadSixDigits(Text, Color);
}
