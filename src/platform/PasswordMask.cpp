/*
 * Masks passwords in two ways: masked looks for a known password and replaces it where the
 * characters on both sides, or the ends of the text, mark it as a value; withoutPasswordValues
 * needs no password and goes by the key before the "=".
 */
#include "platform/PasswordMask.h"

#include <QRegularExpression>

namespace PasswordMask {

namespace {

bool opensValue(QChar c)
{
    return c.isSpace() || QStringLiteral("=\"'{(`[:,").contains(c);
}

bool closesValue(QChar c)
{
    return c.isSpace() || QStringLiteral(";\"'})`],.").contains(c);
}

} // namespace

QString masked(const QString& text, const QString& password, const QString& mask)
{
    if (password.isEmpty())
        return text;
    QString result;
    int from = 0;
    for (int at = text.indexOf(password); at >= 0; at = text.indexOf(password, at + 1)) {
        // Hits that begin inside a stretch already masked are passed over, so nothing is replaced
        // twice.
        if (at < from)
            continue;
        const int end = at + int(password.size());
        const bool standsAlone = (at == 0 || opensValue(text.at(at - 1)))
            && (end == text.size() || closesValue(text.at(end)));
        if (!standsAlone)
            continue;
        result += text.mid(from, at - from) + mask;
        from = end;
    }
    return result + text.mid(from);
}

QString withoutPasswordValues(const QString& text, const QString& mask)
{
    // A braced value runs to its closing brace, a plain one to the next ";".
    static const QRegularExpression pair(
        QStringLiteral("((?:^|[;\\s])(?:PWD|[^;=]*password[^;=]*)\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}?|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    // The key and its "=" stay: with the default mask "PWD={a}};b};UID=x" becomes "PWD=***;UID=x".
    result.replace(pair, QStringLiteral("\\1") + mask);
    return result;
}

} // namespace PasswordMask
