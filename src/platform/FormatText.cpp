/*
 * Expands a message template from left to right, copying plain text and replacing each directive
 * with its formatted argument. run() finds the percent signs, directive() decides between
 * expanding and keeping the text, and parseAndFormat() reads one directive and picks its argument.
 * Two cursors are shared by these methods: m_pos in the template and m_next in the arguments.
 * Inserted text goes straight to the output and is not scanned again.
 */
#include "platform/FormatText.h"

#include <QLocale>

#include <optional>

namespace {
struct Directive
{
    bool leftAlign = false;
    // For width and precision, -1 stands for "not given"; a negative value taken through '*' has
    // the same effect.
    int width = -1;
    int precision = -1;
    QChar type;
};

class Formatter
{
public:
    Formatter(const QString& format, const QVariantList& args) : m_format(format), m_args(args) {}

    QString run()
    {
        QString out;
        int pos = 0;
        while (pos < m_format.size()) {
            const int percent = int(m_format.indexOf(QLatin1Char('%'), pos));
            if (percent < 0) {
                out += m_format.mid(pos);
                break;
            }
            out += m_format.mid(pos, percent - pos);
            // The returned position is beyond the percent sign, so the loop moves on even after a
            // malformed directive.
            pos = directive(percent, out);
        }
        return out;
    }

private:
    // Expands the directive at start into out; returns the position after it.
    int directive(int start, QString& out)
    {
        if (start + 1 < m_format.size() && m_format[start + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            return start + 2;
        }
        m_pos = start + 1;
        // A '*' or an index may move m_next before the directive turns out to be unusable. Putting
        // it back lets the next directive use those arguments.
        const int savedNext = m_next;
        std::optional<QString> text = parseAndFormat();
        if (text) {
            out += *text;
            return m_pos;
        }
        // Unusable: keep the directive's own text, move on after it.
        m_next = savedNext;
        const int end = directiveEnd(start + 1);
        out += m_format.mid(start, end - start);
        return end;
    }

    // Finds where an unusable directive ends: past the digits and punctuation a directive may
    // hold, then past one type character. "%5.q" is kept whole, and a template ending in "%5"
    // stops at its end.
    int directiveEnd(int pos) const
    {
        while (pos < m_format.size() && QStringLiteral("0123456789:-.*").contains(m_format[pos]))
            ++pos;
        return pos < m_format.size() ? pos + 1 : pos;
    }

    std::optional<QString> parseAndFormat()
    {
        Directive d;
        std::optional<int> number = readNumber();
        // The first number is an index only when a colon follows it; otherwise it is the width.
        if (m_pos < m_format.size() && m_format[m_pos] == QLatin1Char(':')) {
            if (!number)
                return std::nullopt;
            // The index also moves the cursor for what follows: with the arguments a, b and c,
            // "%1:s %s" gives "b c".
            m_next = *number;
            ++m_pos;
            number = readNumber();
        }
        if (!number && m_pos < m_format.size() && m_format[m_pos] == QLatin1Char('-')) {
            d.leftAlign = true;
            ++m_pos;
            number = readNumber();
        }
        if (number)
            d.width = *number;
        if (m_pos < m_format.size() && m_format[m_pos] == QLatin1Char('.')) {
            ++m_pos;
            std::optional<int> precision = readNumber();
            // A point must be followed by a precision, so "%.d" is kept as text.
            if (!precision)
                return std::nullopt;
            d.precision = *precision;
        }
        if (m_pos >= m_format.size())
            return std::nullopt;
        d.type = m_format[m_pos++].toLower();
        // Covers an index past the end as well as a list that has run out.
        if (m_next < 0 || m_next >= m_args.size())
            return std::nullopt;
        std::optional<QString> text = formatArgument(d, m_args[m_next]);
        if (!text)
            return std::nullopt;
        // Advanced only after the argument was formatted, so a refused one stays available.
        ++m_next;
        return pad(*text, d);
    }

    // Digits, or '*' taking a whole number from the arguments.
    std::optional<int> readNumber()
    {
        if (m_pos < m_format.size() && m_format[m_pos] == QLatin1Char('*')) {
            ++m_pos;
            if (m_next >= m_args.size())
                return std::nullopt;
            bool ok = false;
            const int value = m_args[m_next].toInt(&ok);
            if (!ok)
                return std::nullopt;
            // The number taken for '*' is used up, so the value to format is the argument after
            // it: "%*d" with 5 and 42 gives 42 in a width of 5.
            ++m_next;
            return value;
        }
        int start = m_pos;
        while (m_pos < m_format.size() && m_format[m_pos].isDigit())
            ++m_pos;
        if (start == m_pos)
            return std::nullopt;
        return m_format.mid(start, m_pos - start).toInt();
    }

    static std::optional<QString> formatArgument(const Directive& d, const QVariant& arg)
    {
        const char type = d.type.toLatin1();
        if (type == 's') {
            const QString text = arg.toString();
            // For text the precision is a maximum length: "%.3s" turns "abcdef" into "abc".
            return d.precision >= 0 ? text.left(d.precision) : text;
        }
        if (type == 'd' || type == 'u' || type == 'x' || type == 'p')
            return formatWhole(d, arg);
        if (type == 'f' || type == 'e' || type == 'g' || type == 'n' || type == 'm')
            return formatReal(d, arg);
        return std::nullopt;
    }

    // Looks at the stored type and not at whether the value converts, so the text "5" and the real
    // number 5.0 are both refused for whole-number directives.
    static bool isWhole(const QVariant& arg)
    {
        switch (arg.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
            return true;
        default:
            return false;
        }
    }

    static std::optional<QString> formatWhole(const Directive& d, const QVariant& arg)
    {
        if (!isWhole(arg))
            return std::nullopt;
        const char type = d.type.toLatin1();
        QString digits;
        bool negative = false;
        if (type == 'x' || type == 'p') {
            // A negative number shows its 64-bit two's complement form: -1 gives sixteen F digits.
            digits = QString::number(arg.toULongLong(), 16).toUpper();
        } else if (type == 'u') {
            digits = QString::number(arg.toULongLong());
        } else {
            const qlonglong value = arg.toLongLong();
            negative = value < 0;
            // The sign is taken off the text and put back after the zeros, so "%.4d" with -7 gives
            // "-0007". Working on the text also avoids negating the smallest 64-bit value, which
            // would overflow.
            digits = QString::number(value).remove(QLatin1Char('-'));
        }
        const int minDigits = type == 'p' ? 16 : d.precision;
        if (minDigits > digits.size())
            digits = QString(minDigits - digits.size(), QLatin1Char('0')) + digits;
        return negative ? QLatin1Char('-') + digits : digits;
    }

    static std::optional<QString> formatReal(const Directive& d, const QVariant& arg)
    {
        bool ok = false;
        const double value = arg.toDouble(&ok);
        if (!ok || arg.typeId() == QMetaType::QString)
            return std::nullopt;
        switch (d.type.toLatin1()) {
        case 'f': return QString::number(value, 'f', d.precision < 0 ? 2 : d.precision);
        // Here the precision counts significant digits, one more than the decimals Qt expects:
        // 1234.5 with precision 3 gives "1.23E+03". A precision of 0 is raised to 1 to keep the
        // decimals from going below zero.
        case 'e': return QString::number(value, 'E', (d.precision < 0 ? 15 : qMax(d.precision, 1)) - 1);
        case 'g': return QString::number(value, 'g', d.precision < 0 ? 15 : d.precision);
        default: break;
        }
        QLocale grouped = QLocale::c();
        // Qt's C locale leaves out group separators by default. Resetting the options brings them
        // back, so 1234567.891 gives "1,234,567.89" whatever the system's locale.
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        return grouped.toString(value, 'f', d.precision < 0 ? 2 : d.precision);
    }

    static QString pad(const QString& text, const Directive& d)
    {
        // A width never shortens text, and a negative one pads nothing.
        if (d.width <= text.size())
            return text;
        return d.leftAlign ? text.leftJustified(d.width) : text.rightJustified(d.width);
    }

    // Held by reference, so the template and the arguments must outlive the Formatter.
    const QString& m_format;
    const QVariantList& m_args;
    int m_pos = 0;
    int m_next = 0;
};
}

QString FormatText(const QString& Format, const QVariantList& Args)
{
    return Formatter(Format, Args).run();
}
