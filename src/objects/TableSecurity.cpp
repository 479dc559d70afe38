/*
 * Converts between the stored security text of one object and a list of user levels with their
 * permission masks. Reading splits the text twice with the same quote-aware splitter, first at
 * semicolons into entries and then at commas into parts, and undoes the quoting of each name.
 * Writing quotes the names again and numbers the entries by position. The text is the sole stored
 * form, so each list is parsed afresh from it.
 */
#include "objects/TableSecurity.h"

#include <QStringList>

void TTableSecurity::SetSecurityAsString(const QString& text)
{
    m_text = text.isEmpty() ? emptyText() : text;
}

TUserLevelList TTableSecurity::SecurityAsStringList() const
{
    return parse(m_text, m_objectName);
}

QString TTableSecurity::emptyText()
{
    return QStringLiteral("0,\"Default\",0");
}

// Walks the text once and remembers which quote character is open, so that only the same character
// closes it. With a semicolon as separator, 0,"A;B",8;1,"C",0 gives 0,"A;B",8 and 1,"C",0. A
// doubled quote closes and reopens at once, so it needs no case of its own.
QStringList TTableSecurity::split(const QString& text, QChar separator)
{
    QStringList segments;
    QString current;
    QChar openQuote;   // null outside quotes
    bool atStart = true;
    auto finish = [&]() {
        if (!current.isEmpty())
            segments << current;
        current.clear();
        atStart = true;
    };
    for (const QChar c : text) {
        if (openQuote.isNull()) {
            if (c == separator || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                finish();
                continue;
            }
            if (atStart && (c == QLatin1Char(' ') || c == QLatin1Char('\t')))
                continue;
            if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                openQuote = c;
        } else if (c == openQuote) {
            openQuote = QChar();
        }
        atStart = false;
        current += c;
    }
    finish();
    return segments;
}

QString TTableSecurity::dequote(const QString& text)
{
    if (!text.startsWith(QLatin1Char('"')))
        return text;
    QString name;
    for (int i = 1; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('"')) {
            name += text.at(i);
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            name += QLatin1Char('"');
            ++i;
            continue;
        }
        break;   // the closing quote
    }
    return name;
}

QString TTableSecurity::quote(const QString& name)
{
    QString doubled = name;
    doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

TUserLevelList TTableSecurity::parse(const QString& text, const QString& objectName)
{
    auto fail = [&](const QString& why) {
        const QString where = objectName.isEmpty() ? QString() : QStringLiteral(" of \"%1\"").arg(objectName);
        throw ESecurityTextError(QStringLiteral("The security text%1 cannot be read (%2): ").arg(where, why) + text);
    };
    TUserLevelList entries;
    for (const QString& entry : split(text, QLatin1Char(';'))) {
        const QStringList parts = split(entry, QLatin1Char(','));
        // Empty parts were dropped by split, so 0,,8 counts as two parts and fails, while a name
        // written as "" still counts.
        if (parts.size() < 3)
            fail(QStringLiteral("an entry has fewer than three parts"));
        bool ok = false;
        const int mask = parts.at(2).trimmed().toInt(&ok);
        if (!ok)
            fail(QStringLiteral("the mask \"%1\" is not a whole number").arg(parts.at(2)));
        // The index in the first part is not read; the place in the list replaces it, so a lone
        // 5,"A",8 is written by format as 0,"A",8.
        entries.append({dequote(parts.at(1)), mask});
    }
    return entries;
}

QString TTableSecurity::format(const TUserLevelList& entries)
{
    QStringList items;
    for (int i = 0; i < entries.size(); ++i)
        items << QString::number(i) + QLatin1Char(',') + quote(entries.at(i).Name) + QLatin1Char(',')
                     + QString::number(entries.at(i).Permit);
    return items.join(QLatin1Char(';'));
}

int IndexOfLevel(const TUserLevelList& entries, const QString& name)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
