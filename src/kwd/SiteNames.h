#pragma once

#include <QHash>
#include <QString>

class TKwdProject;

// The names the generated site's files, folders and namespace go by, whatever
// the database and the project call things. The page compiler turns every
// folder below Views into a namespace segment and every page path into a
// generated name compared ignoring case, and routes take file names as they
// stand: so names hold ASCII letters, digits and "_" only, never start with
// "_" (no page) and never meet a C# keyword, the site's namespace or a name
// the site's own code uses, ignoring case. The engine derives class names
// from the same bases, so an object's files and classes go by one name.
class TSiteNames
{
public:
    // `text` in ASCII letters, digits and "_": accents dropped, every run of
    // other characters one "_".
    static QString asciiWords(const QString& text);
    // The readable part of a name, never starting or ending with "_";
    // `fallback` when nothing readable is left.
    static QString routeSafeName(const QString& name, const QString& fallback = QStringLiteral("Item"));
    // The site's root namespace (and assembly name) for a project name: its
    // readable part, "_" first when it starts with a digit, "Site" appended
    // when it would be a keyword or a namespace the site uses ("System").
    static QString siteNamespace(const QString& projectName);
    // Each object's name in its file and folder names, by object name: its
    // route-safe name, numbered ("a_b_2") where another object, a keyword,
    // the namespace or a folder of the site's own ("Shared") has it.
    static QHash<QString, QString> objectBases(const TKwdProject& project);
};
