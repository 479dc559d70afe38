/*
 * Turns a list of settings into one line of JSON and renames old keys in such a line.
 * WriteSettingsText joins the pairs, and each value passes through JsonValue, which picks the
 * notation from the setting's kind and hands numbers to JsonNumber and text to JsonString. The
 * functions keep no state, so calls can come in any order. WithAddressKeys works on the finished
 * text without parsing it, and so depends on the compact form written here.
 */
#include "generation/ExtensionSettingsText.h"

#include "generation/ColorText.h"

#include <QColor>

#include <cmath>

QString JsonString(const QString& Text)
{
    QString result;
    result.reserve(Text.size() + 2);
    result += QLatin1Char('"');
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case '"': result += QLatin1String("\\\""); break;
        case '\\': result += QLatin1String("\\\\"); break;
        case '\b': result += QLatin1String("\\b"); break;
        case '\f': result += QLatin1String("\\f"); break;
        case '\n': result += QLatin1String("\\n"); break;
        case '\r': result += QLatin1String("\\r"); break;
        case '\t': result += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                result += c;
        }
    }
    result += QLatin1Char('"');
    return result;
}

QString JsonNumber(double Value)
{
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(Value))
        return QStringLiteral("null");
    if (Value == 0)
        return QStringLiteral("0");
    // Rounded to 15 significant digits first: the exponent is the rounded one's.
    const QString scientific = QString::number(std::fabs(Value), 'e', 14);   // d.dddddddddddddde±XX
    // Everything below is pure text work on the digits and the exponent: 1500 gives the digits
    // "15" and exponent 3.
    const int ePos = scientific.indexOf(QLatin1Char('e'));
    const int exponent = scientific.mid(ePos + 1).toInt();
    QString digits = scientific.left(ePos).remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const QString sign = Value < 0 ? QStringLiteral("-") : QString();
    // 999999999999999.9 rounds up to 1.00000000000000e+15, so it has exponent 15 here and comes
    // out as 1E15.
    if (exponent < -5 || exponent >= 15) {
        QString mantissa = digits.left(1);
        if (digits.size() > 1)
            mantissa += QLatin1Char('.') + digits.mid(1);
        return sign + mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    // 0.00001234 has exponent -5 and digits "1234": four zeros go between the point and the
    // digits.
    if (exponent < 0)
        return sign + QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    // Whole numbers get back the zeros chopped above: "15" with exponent 3 needs 3 + 1 - 2 = 2 of
    // them, giving 1500.
    if (digits.size() <= exponent + 1)
        return sign + digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    // 12.5 has digits "125" and exponent 1, so the point goes after the second digit.
    return sign + digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
}

namespace {

QString JsonValue(const TSettingPair& Pair)
{
    const QVariant& value = Pair.Value;
    // Tested before the kind, so that an unset Boolean or Integer is written as null and not as
    // false or 0.
    if (!value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return QStringLiteral("null");
    switch (Pair.Kind) {
    case TExtSettingKind::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case TExtSettingKind::Integer:
        return QString::number(value.toLongLong());
    case TExtSettingKind::Number:
        return JsonNumber(value.toDouble());
    case TExtSettingKind::Color: {
        const QColor color = value.typeId() == QMetaType::QColor ? value.value<QColor>() : HtmlToColor(value.toString());
        // Text that gives no valid colour is kept as it stands.
        return color.isValid() ? JsonString(ColorToHtml(color)) : JsonString(value.toString());
    }
    default:
        return JsonString(value.toString());
    }
}

// A setting called "id" or "name" would repeat a key that WriteSettingsText has already put in
// front. The comparison is case-sensitive.
bool IsWritten(const QString& Name)
{
    return !Name.startsWith(QLatin1String("__")) && Name != QLatin1String("id") && Name != QLatin1String("name");
}

} // namespace

QString WriteSettingsText(const QString& Id, const QString& Name, const QVector<TSettingPair>& Settings)
{
    QStringList pairs{JsonString(QStringLiteral("id")) + QLatin1Char(':') + JsonString(Id),
                      JsonString(QStringLiteral("name")) + QLatin1Char(':') + JsonString(Name)};
    for (const TSettingPair& pair : Settings)
        if (IsWritten(pair.Name))
            pairs << JsonString(pair.Name) + QLatin1Char(':') + JsonValue(pair);
    return QLatin1Char('{') + pairs.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString WithAddressKeys(const QString& Settings)
{
    QString renamed = Settings;
    // The closing quote and colon are part of the pattern, so this leaves "location_field" alone.
    // Inside a string value the quotes are escaped, so the pattern does not match there.
    renamed.replace(QLatin1String("\"location\":"), QLatin1String("\"address\":"));
    renamed.replace(QLatin1String("\"location_field\":"), QLatin1String("\"address_field\":"));
    return renamed;
}
