/*
 * Turns a project's objects and naming settings into lists of file entries and hands them to the
 * project's own file lists; nothing is written to disk here. refresh drives it: it updates the
 * fixed site files first, then takes the naming choices and the base name of each object, and
 * gives each table the entries objectFiles makes for it. Those entries come from a small page
 * table and the object's own options, with pageName making the names and entry joining them to a
 * folder. The functions keep no state between calls, so a changed option or setting shows up only
 * after another refresh.
 */
#include "kwd/OutputFileCatalog.h"

#include "kwd/KwdDatabase.h"
#include "kwd/KwdOutputFiles.h"
#include "kwd/KwdProject.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"
#include "kwd/SiteNames.h"

#include <QDir>
#include <QHash>

namespace {

// One row per page a table-like object can have. Adding a page means adding a row, as objectFiles
// simply walks the table.
struct Page
{
    const char* id;
    const char* suffix;
    const char* remark;
    // The option that asks for the page; null for a page that is listed whatever the options say.
    bool (TKwdTable::*enabled)() const;
};

// The pages of a table-like object, in the order they are listed.
const Page Pages[] = {
    {"list", "List", "List page", nullptr},
    {"view", "View", "View page", &TKwdTable::Get_TableView},
    {"add", "Add", "Add page", &TKwdTable::Get_TableAdd},
    {"edit", "Edit", "Edit page", &TKwdTable::Get_TableEdit},
    {"delete", "Delete", "Delete page", &TKwdTable::Get_TableDelete},
    {"search", "Search", "Search page", &TKwdTable::Get_TableSearch},
};

// Builds a name without its file ending. With object "Orders", page "List" and text "My", Prefix
// gives "MyOrdersList", Infix "OrdersMyList" and Suffix "OrdersListMy"; any other style leaves the
// text out and gives "OrdersList".
QString pageName(const QString& object, const QString& page, const TOutputFileCatalog::Naming& naming)
{
    const QString text = TSiteNames::asciiWords(naming.text);
    QString name = object + page;
    if (naming.style == QLatin1String("Prefix"))
        name = text + object + page;
    else if (naming.style == QLatin1String("Infix"))
        name = object + text + page;
    else if (naming.style == QLatin1String("Suffix"))
        name = object + page + text;
    // A page whose name starts with "_" is no page to the site: it answers 404.
    while (name.startsWith(QLatin1Char('_')))
        name.remove(0, 1);
    // Lower-casing comes last so that it also covers the added text and the page's suffix.
    return naming.lowercase ? name.toLower() : name;
}

// An empty folder means the project folder itself: the name then stands alone, as "Site.csproj",
// since joining it would give "/Site.csproj", a path from the root.
TOutputFileCatalog::Entry entry(const QString& id, const QString& folder, const QString& fileName,
                                const QString& remark, bool hasHeaderFooter)
{
    // The values follow the order of Entry's members. Several of them are strings, so swapping
    // members there would still compile and mix them up here.
    return {id, fileName, remark, hasHeaderFooter, folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName};
}

} // namespace

// Replaces characters one for one, so "a/b:c" becomes "a_b_c". Different names can therefore end
// up equal ("a/b" and "a:b"): the result is usable as a name but not unique.
QString TOutputFileCatalog::safeFileName(const QString& name)
{
    QString safe;
    for (QChar c : name.trimmed()) {
        const bool reserved = c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c);
        safe += reserved ? QLatin1Char('_') : c;
    }
    // Only the first dot is replaced, after which the loop ends: ".." becomes "_.", which no
    // longer means the parent folder.
    while (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    // A name that was empty or only white space still gives one usable character.
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

QVector<TOutputFileCatalog::Entry> TOutputFileCatalog::objectFiles(const TKwdTable& table, const Naming& naming,
                                                                   const QString& fileBase)
{
    // refresh passes a base worked out across the project; the fallback looks at this table's name
    // alone.
    const QString name = fileBase.isEmpty() ? TSiteNames::routeSafeName(table.name()) : fileBase;
    // The folder follows the lower-case choice but never carries the developer's text, which goes
    // into the file names only.
    const QString folder = QStringLiteral("Views/") + (naming.lowercase ? name.toLower() : name);
    QVector<Entry> entries;
    // A report is a single page named after the object without a page suffix, and leaves here
    // before the page table and the data model.
    if (table.type() == QLatin1String("REPORT")) {
        const bool customFile = table.Get_ReportType() == QLatin1String("custom");
        // A report page always has header and footer; a custom file has them only when its include
        // option is on.
        entries << entry(customFile ? QStringLiteral("custom") : QStringLiteral("report"), folder,
                         pageName(name, QString(), naming) + QStringLiteral(".cshtml"), customFile ? QStringLiteral("Custom file")
                                                                      : QStringLiteral("Report page"),
                         !customFile || table.Get_IncludeFiles());
        return entries;
    }
    for (const Page& page : Pages) {
        // The null test has to come first: calling through a null member pointer is undefined.
        if (!page.enabled || (table.*page.enabled)())
            entries << entry(QLatin1String(page.id), folder,
                             pageName(name, QLatin1String(page.suffix), naming) + QStringLiteral(".cshtml"),
                             QLatin1String(page.remark), true);
    }
    // With no page suffix, Infix and Suffix give the same model name, such as "OrdersMy.cs".
    // Models of all objects share one folder, so they differ by name alone.
    entries << entry(QStringLiteral("model"), QStringLiteral("Models"), pageName(name, QString(), naming) + QStringLiteral(".cs"),
                     QStringLiteral("Data model"), false);
    return entries;
}

// These names are fixed and bypass pageName, so the naming choices do not touch them and
// "_ViewImports.cshtml" and "_ViewStart.cshtml" keep the underscore ASP.NET Core looks for.
QVector<TOutputFileCatalog::Entry> TOutputFileCatalog::otherFiles()
{
    const QString css = QStringLiteral("wwwroot/css");
    const QString js = QStringLiteral("wwwroot/js");
    return {
        entry(QStringLiteral("@css"), css, QStringLiteral("vexlon.css"), QStringLiteral("Project stylesheet"), false),
        entry(QStringLiteral("@bootstrapcss"), css, QStringLiteral("bootstrap.css"), QStringLiteral("Bootstrap stylesheet"),
              false),
        entry(QStringLiteral("@bootstrapthemecss"), css, QStringLiteral("bootstrap-theme.css"),
              QStringLiteral("Bootstrap theme stylesheet"), false),
        entry(QStringLiteral("@adminltecss"), QStringLiteral("wwwroot/adminlte/css"), QStringLiteral("AdminLTE.css"),
              QStringLiteral("Admin layout stylesheet"), false),
        entry(QStringLiteral("@bundlejs"), js, QStringLiteral("vexlon-bundle.js"), QStringLiteral("Script bundle"), false),
        entry(QStringLiteral("@bundlecss"), css, QStringLiteral("vexlon-bundle.css"), QStringLiteral("Stylesheet bundle"),
              false),
        entry(QStringLiteral("layout"), QStringLiteral("Views/Shared"), QStringLiteral("_Layout.cshtml"),
              QStringLiteral("Page layout"), false),
        entry(QStringLiteral("login"), QStringLiteral("Views/Account"), QStringLiteral("Login.cshtml"),
              QStringLiteral("Login page"), true),
        entry(QStringLiteral("js"), js, QStringLiteral("vexlon.js"), QStringLiteral("Client scripts"), false),
        // The ASP.NET Core site around the pages.
        entry(QStringLiteral("csproj"), QString(), QStringLiteral("Site.csproj"), QStringLiteral("Project file"), false),
        entry(QStringLiteral("program"), QString(), QStringLiteral("Program.cs"), QStringLiteral("Start-up"), false),
        entry(QStringLiteral("appsettings"), QString(), QStringLiteral("appsettings.json"),
              QStringLiteral("Site settings"), false),
        entry(QStringLiteral("data"), QStringLiteral("Data"), QStringLiteral("Database.cs"),
              QStringLiteral("Database access"), false),
        entry(QStringLiteral("forms"), QStringLiteral("Data"), QStringLiteral("Forms.cs"),
              QStringLiteral("Add and Edit forms"), false),
        entry(QStringLiteral("values"), QStringLiteral("Data"), QStringLiteral("Values.cs"),
              QStringLiteral("Value formats"), false),
        entry(QStringLiteral("searches"), QStringLiteral("Data"), QStringLiteral("Searches.cs"),
              QStringLiteral("List searches"), false),
        entry(QStringLiteral("reports"), QStringLiteral("Data"), QStringLiteral("Reports.cs"),
              QStringLiteral("Report rows and summaries"), false),
        entry(QStringLiteral("viewimports"), QStringLiteral("Views"), QStringLiteral("_ViewImports.cshtml"),
              QStringLiteral("Page imports"), false),
        entry(QStringLiteral("viewstart"), QStringLiteral("Views"), QStringLiteral("_ViewStart.cshtml"),
              QStringLiteral("Page start"), false),
        entry(QStringLiteral("index"), QStringLiteral("Views"), QStringLiteral("Index.cshtml"),
              QStringLiteral("Home page"), true),
        // The site's own stylesheet (compiled with the theme's variables),
        // its partial and its own script (minified).
        entry(QStringLiteral("variablesscss"), css, QStringLiteral("_variables.scss"),
              QStringLiteral("Site stylesheet variables"), false),
        entry(QStringLiteral("sitescss"), css, QStringLiteral("site.scss"), QStringLiteral("Site stylesheet"), false),
        entry(QStringLiteral("sitejs"), js, QStringLiteral("site.js"), QStringLiteral("Site scripts"), false),
    };
}

QHash<QString, QString> TOutputFileCatalog::refresh(TKwdProject& project)
{
    const QString root = QDir::cleanPath(project.Get_ProjectFolder().trimmed());
    project.otherFiles().refresh(otherFiles(), root);
    // The output file extension setting serves as the text added to page names; the endings
    // .cshtml and .cs are fixed in objectFiles.
    const Naming naming{project.Get_OutputFileNameStyle(), project.Get_OutputFileExtension(),
                        project.Get_LowercaseFileNames()};
    const QHash<QString, QString> bases = TSiteNames::objectBases(project);
    if (const auto database = project.database()) {
        // A table missing from bases yields an empty string, which makes objectFiles fall back to
        // the table's route-safe name.
        for (const auto& table : database->tables().ordered())
            table->outputFiles().refresh(objectFiles(*table, naming, bases.value(table->name())), root);
    }
    return bases;
}
