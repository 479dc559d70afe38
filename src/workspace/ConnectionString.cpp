/*
 * Turns the text into a list of pairs in one pass from left to right, then answers lookups from
 * that list. The constructor cuts each key at its "=" and hands the position to readValue, which
 * moves it to the ";" that ends the pair. Order and duplicates are kept, so a lookup scans from
 * the front and the first match wins. The static forms parse their text anew on each call and keep
 * nothing.
 */
#include "workspace/ConnectionString.h"

namespace {

// A null character means that the given one opens no enclosure.
QChar closingOf(QChar opening)
{
    if (opening == QLatin1Char('{'))
        return QLatin1Char('}');
    if (opening == QLatin1Char('"') || opening == QLatin1Char('\''))
        return opening;
    return QChar();
}

// Reads a value from position i up to its ";" (or the end) and leaves i on
// that ";". An enclosed value runs to its unescaped closing character.
ConnectionString::Pair readValue(const QString& text, int& i)
{
    ConnectionString::Pair pair;
    const int start = i;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const QChar closing = i < text.size() ? closingOf(text.at(i)) : QChar();
    if (!closing.isNull()) {
        int j = i + 1;
        QString inner;
        bool closed = false;
        while (j < text.size()) {
            // A doubled closing character adds one to the value and the scan goes on: "{a}}b}"
            // gives "a}b", and only the last brace closes.
            if (text.at(j) == closing) {
                if (j + 1 < text.size() && text.at(j + 1) == closing) {
                    inner += closing;
                    j += 2;
                    continue;
                }
                closed = true;
                ++j;
                break;
            }
            inner += text.at(j++);
        }
        int k = j;
        while (k < text.size() && text.at(k).isSpace())
            ++k;
        // The enclosure counts only when nothing but blanks stands between it and the ";" or the
        // end. "{a}b" therefore falls through and is kept whole as a plain value, braces included.
        if (closed && (k >= text.size() || text.at(k) == QLatin1Char(';'))) {
            pair.value = inner;
            pair.raw = text.mid(start, k - start);
            i = k;
            return pair;
        }
    }
    // A plain value (or an enclosure that does not end the pair) runs to the next ";".
    int end = text.indexOf(QLatin1Char(';'), start);
    if (end < 0)
        end = text.size();
    pair.raw = text.mid(start, end - start);
    // Blanks around a plain value stay in it; only keys are trimmed.
    pair.value = pair.raw;
    i = end;
    return pair;
}

const QStringList& extraKeys()
{
    static const QStringList keys = {
        QStringLiteral("charset"),           QStringLiteral("OSAuthent"),        QStringLiteral("Integrated Security"),
        QStringLiteral("Packet Size"),       QStringLiteral("MarsConn"),         QStringLiteral("Encrypt"),
        QStringLiteral("AttachDbFilename"),  QStringLiteral("Failover Partner"), QStringLiteral("Network Library"),
    };
    return keys;
}

} // namespace

ConnectionString::ConnectionString(const QString& text)
{
    int i = 0;
    while (i < text.size()) {
        const int equals = text.indexOf(QLatin1Char('='), i);
        const int semicolon = text.indexOf(QLatin1Char(';'), i);
        // The next "=" may belong to a later pair: in "abc;PWD=x" the ";" comes first, so "abc" is
        // passed over and reading resumes at "PWD".
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            // A part without "=" names no key; skip it.
            if (semicolon < 0)
                break;
            i = semicolon + 1;
            continue;
        }
        const QString key = text.mid(i, equals - i).trimmed();
        i = equals + 1;
        Pair pair = readValue(text, i);
        pair.key = key;
        // A pair such as "=x" is still read to its end, so that the position moves on, but is not
        // stored.
        if (!key.isEmpty())
            m_pairs.append(pair);
        ++i; // past the ";"
    }
}

int ConnectionString::indexOf(const QString& key) const
{
    for (int i = 0; i < m_pairs.size(); ++i)
        if (m_pairs.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ConnectionString::firstOf(const QStringList& keys) const
{
    for (int i = 0; i < m_pairs.size(); ++i)
        if (keys.contains(m_pairs.at(i).key, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString ConnectionString::value(const QString& key) const
{
    const int i = indexOf(key);
    return i < 0 ? QString() : m_pairs.at(i).value;
}

QString ConnectionString::Value(const QString& text, const QString& key)
{
    return ConnectionString(text).value(key);
}

bool ConnectionString::HasExtraKeys(const QString& text)
{
    const ConnectionString connection(text);
    // A key that is present with an empty value does not count.
    for (const QString& key : extraKeys())
        if (!connection.value(key).isEmpty())
            return true;
    return false;
}

QString ConnectionString::DatabaseName(const QString& text)
{
    const ConnectionString connection(text);
    const int i = connection.firstOf(
        {QStringLiteral("Data Source"), QStringLiteral("Initial Catalog"), QStringLiteral("Database")});
    return i < 0 ? QString() : connection.pairs().at(i).value;
}

bool ConnectionString::IsPasswordKey(const QString& key)
{
    // "PWD" must be the whole key, while "Password" may stand anywhere in it.
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
        || key.contains(QLatin1String("Password"), Qt::CaseInsensitive);
}

QString ConnectionString::WithoutPasswords(const QString& text)
{
    // Rebuilt from the pairs, so a password holding ";" inside braces or
    // quotes goes as a whole.
    const ConnectionString connection(text);
    QStringList parts;
    // The raw text keeps the enclosures of the other values: "PWD={a;b};Server={x;y}" becomes
    // "PWD=;Server={x;y}".
    for (const Pair& pair : connection.pairs())
        parts << pair.key + QLatin1Char('=') + (IsPasswordKey(pair.key) ? QString() : pair.raw);
    return parts.join(QLatin1Char(';'));
}
