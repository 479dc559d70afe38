#include "kwd/SiteNames.h"

#include "kwd/KwdDatabase.h"
#include "kwd/KwdProject.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"

#include <QSet>

#include <algorithm>

namespace {

// C#'s reserved words: the page compiler makes folders namespace segments.
const char* const CSharpKeywords =
    "abstract as base bool break byte case catch char checked class const continue decimal default delegate do "
    "double else enum event explicit extern false finally fixed float for foreach goto if implicit in int interface "
    "internal is lock long namespace new null object operator out override params private protected public readonly "
    "ref return sbyte sealed short sizeof stackalloc static string struct switch this throw true try typeof uint "
    "ulong unchecked unsafe ushort using virtual void volatile while";

// Namespaces and folders the site's own code names: the frameworks it
// imports, its own namespaces, the layout's and login's folders, and "Index",
// whose own page would answer the home page's route.
const char* const SiteNamespaces =
    "System Microsoft Npgsql MySqlConnector SQLitePCL Models Data Views Pages Shared Account Index Program Database";

// Lower case, as names are compared ignoring case.
const QSet<QString>& reservedNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> lowered;
        for (const char* list : {CSharpKeywords, SiteNamespaces})
            for (const QString& name : QString::fromLatin1(list).split(QLatin1Char(' ')))
                lowered.insert(name.toLower());
        return lowered;
    }();
    return names;
}

bool startsWithDigit(const QString& name)
{
    return !name.isEmpty() && name.at(0).isDigit();
}

bool isWordCharacter(QChar c)
{
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
}

} // namespace

QString TSiteNames::asciiWords(const QString& text)
{
    // Most names are words already, and stay as they are.
    if (std::all_of(text.cbegin(), text.cend(), isWordCharacter))
        return text;
    QString words;
    bool gap = false;
    // Plain ASCII decomposes to itself: only other names need the costly normalising.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
    for (QChar c : ascii ? text : text.normalized(QString::NormalizationForm_KD)) {
        if (c.isMark())
            continue;
        const bool kept = isWordCharacter(c);
        if (kept)
            words += c;
        else if (!gap)
            words += QLatin1Char('_');
        gap = !kept;
    }
    return words;
}

QString TSiteNames::routeSafeName(const QString& name, const QString& fallback)
{
    QString safe = asciiWords(name);
    while (safe.startsWith(QLatin1Char('_')))
        safe.remove(0, 1);
    while (safe.endsWith(QLatin1Char('_')))
        safe.chop(1);
    return safe.isEmpty() ? fallback : safe;
}

QString TSiteNames::siteNamespace(const QString& projectName)
{
    QString name = routeSafeName(projectName, QStringLiteral("Site"));
    if (startsWithDigit(name))
        name.prepend(QLatin1Char('_'));
    if (reservedNames().contains(name.toLower()))
        name += QStringLiteral("Site");
    return name;
}

QHash<QString, QString> TSiteNames::objectBases(const TKwdProject& project)
{
    QSet<QString> taken = reservedNames();
    // A folder that is the namespace's name would hide the namespace from the
    // pages in the folders beside it (the compiler puts "_" before a digit).
    QString namespaceName = siteNamespace(project.Get_ProjectName()).toLower();
    taken.insert(namespaceName);
    if (namespaceName.startsWith(QLatin1Char('_')))
        taken.insert(namespaceName.mid(1));
    QHash<QString, QString> bases;
    const auto database = project.database();
    if (!database)
        return bases;
    const qsizetype objects = qsizetype(database->tables().ordered().size());
    taken.reserve(taken.size() + objects);
    bases.reserve(objects);
    for (const auto& table : database->tables().ordered()) {
        const QString safe = routeSafeName(table->name());
        QString base = safe;
        QString lowered = base.toLower();
        for (int n = 2; taken.contains(lowered); ++n) {
            base = safe + QLatin1Char('_') + QString::number(n);
            lowered = base.toLower();
        }
        taken.insert(lowered);
        bases.insert(table->name(), base);
    }
    return bases;
}
