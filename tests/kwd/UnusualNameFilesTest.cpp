// Objects whose names become the same file name once made safe ("a/b" and
// "a_b", "a?b" with lower-case file names) each get files of their own, so a
// generation never writes one object's pages over another's. Whatever the
// database calls an object or a field, the site gets unique valid C# names,
// route-safe unique folders and files, and builds without a warning.

#include "support/EveryPageOn.h"
#include "FakeSchemaSource.h"
#include "NodeRun.h"
#include "support/GenerationWindow.h"
#include "kwd/CoKWD.h"
#include "kwd/KwdProject.h"
#include "kwd/SiteNames.h"
#include "kwd/TemplatePackage.h"
#include "model/KWD.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(UnusualNameFiles, ObjectsWhoseSafeNamesMeetGetFilesOfTheirOwn)
{
    FakeDatabase db;
    db.setObjects({FakeDatabase::object("a_b", {"id:3"}), FakeDatabase::object("a/b", {"id:3"}),
                   FakeDatabase::object("A?b", {"id:3"}), FakeDatabase::object("a_b_2", {"id:3"}),
                   FakeDatabase::object("other", {"id:3"})});
    _KWDPtr root = CreateCoKWD(db.factory());
    root->NewProject("names");
    root->Connect("db", "PostgreSQL", "", "", false, "", "", "", "", "", "", "", "", "", "");
    const _KWDProjectPtr project = root->Get_Project();
    ASSERT_EQ(project->Get_ErrorText(), "");
    project->Set_ProjectFolder("/srv/sites/names/");
    for (const bool lowercase : {false, true}) {
        SCOPED_TRACE(lowercase ? "lower-case file names" : "file names as they are");
        project->Set_LowercaseFileNames(lowercase);
        root->RefreshOutputFiles();
        QSet<QString> paths;
        int files = 0;
        const _KWDTablesPtr tables = project->Get_Database()->Get_Tables();
        for (int t = 1; t <= tables->Get_Count(); ++t) {
            const _KWDOutputFilesPtr outputs = tables->Get_Item(t)->Get_OutputFiles();
            for (int i = 1; i <= outputs->Get_Count(); ++i, ++files)
                paths.insert(outputs->Get_Item(i)->Get_OutputPath().toLower());
        }
        EXPECT_GT(files, 0);
        EXPECT_EQ(paths.size(), files) << "two objects share an output file";
    }
    const _KWDTablePtr plain = project->Get_Database()->Get_Table("other");
    project->Set_LowercaseFileNames(false);
    root->RefreshOutputFiles();
    EXPECT_EQ(plain->Get_OutputFiles()->Get_Item(QString("list"))->Get_OutputPath(),
              "/srv/sites/names/Views/other/otherList.cshtml")
        << "a name nobody shares keeps its files";
}

// The site's namespace is the project name's readable part, and no object's
// folder takes it (the pages beside that folder would lose the namespace).
TEST(UnusualNameFiles, TheNamespaceIsReadableAndNoFolderTakesIt)
{
    struct Case
    {
        QString projectName;
        QString siteNamespace;
        QString folderOfATableNamedSo;
    };
    const Case cases[] = {
        {"my shop", "my_shop", "my_shop_2"},  {"1st shop", "_1st_shop", "1st_shop_2"},
        {"System", "SystemSite", "System_2"}, {"class", "classSite", "class_2"},
        {"顧客", "Site", "Item"},             {"Größe", "Gro_e", "Gro_e_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.projectName.toStdString());
        EXPECT_EQ(TSiteNames::siteNamespace(c.projectName), c.siteNamespace);
        FakeDatabase db;
        db.setObjects({FakeDatabase::object(c.projectName, {"id:3"})});
        _KWDPtr root = CreateCoKWD(db.factory());
        root->NewProject(c.projectName);
        root->Connect("db", "PostgreSQL", "", "", false, "", "", "", "", "", "", "", "", "", "");
        const auto project = std::dynamic_pointer_cast<TKwdProject>(root->Get_Project());
        EXPECT_EQ(TSiteNames::objectBases(*project).value(c.projectName), c.folderOfATableNamedSo);
    }
}

namespace {

// Names a database may give, each a way the site's names once broke: "-"
// beside "_" and blanks (the same identifier), quotes, "{" (a route pattern),
// line and paragraph separators (a line break to C#), accents and other
// scripts, case, C# keywords, folders and namespaces of the site's own, the
// project's name, a leading "_" (no page) and a leading digit.
const QStringList OddNames = {
    "a-b", "A_B", "a b", "x\"y'z", "{curly}", QString("line") + QChar(0x2028) + "sep",
    QString("para") + QChar(0x2029) + "sep", QString("next") + QChar(0x85) + "line", "Größe", "顧客", "class", "var", "Index", "Shared", "Account",
    "Models", "Data", "Views", "project1", "_under", "2019 sales", "Equals", "User"};

// The same odd names as fields, each object holding all of them.
QStringList oddFields()
{
    QStringList fields{"id:3"};
    for (const QString& name : {QString("a-b"), QString("A_B"), QString("class"), QString("{f}"),
                                QString("x") + QChar(0x2028) + "y", QString("Größe"), QString("Equals"),
                                QString("GetType"), QString("project1"), QString("2nd")})
        fields << name + ":202";
    return fields;
}

const QRegularExpression Identifier("^[A-Za-z_][A-Za-z0-9_]*$");
// A folder or file name a route takes as it stands, that is a page (no "_"
// first) and that the page compiler's names keep apart.
const QRegularExpression RouteSafeName("^[A-Za-z0-9][A-Za-z0-9_]*(\\.[a-z]+)?$");

const QSet<QString> CSharpKeywords = {"abstract", "as", "base", "bool", "class", "default", "event", "namespace",
                                      "new", "object", "operator", "string", "this", "var", "void"};

QString readText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool writeText(const QString& file, const QString& text)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

// A project "project1" over a database of odd names, every page on.
class OddNamesSite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("node").isEmpty())
            GTEST_SKIP() << "Node.js is not installed";
        QVector<TSchemaObject> objects;
        for (const QString& name : OddNames)
            objects << FakeDatabase::object(name, oddFields());
        db.setObjects(objects);
        root = CreateCoKWD(db.factory());
        root->NewProject("project1");
        root->Connect("oddnames", "PostgreSQL", "", "", false, "", "", "127.0.0.1", "5432", "odd", "", "", "", "", "");
        project = root->Get_Project();
        ASSERT_EQ(project->Get_ErrorText(), "");
        site = dir.path() + "/site";
        project->Set_ProjectFolder(site);
        const _KWDTablesPtr tables = project->Get_Database()->Get_Tables();
        ASSERT_EQ(tables->Get_Count(), OddNames.size());
        for (int t = 1; t <= tables->Get_Count(); ++t)
            turnOnEveryPage(tables->Get_Item(t));
        root->RefreshOutputFiles();
    }

    // Writes the project's files from the package; the engine's output.
    QString generate(const QString& package)
    {
        project->Set_TemplateFile(package);
        const QString script = root->CreateGenerationScript();
        EXPECT_EQ(project->Get_ErrorText(), "");
        int exitCode = -1;
        const QString output = runNodeWithModules({script}, exitCode);
        EXPECT_EQ(exitCode, 0) << qPrintable(output);
        EXPECT_FALSE(output.contains("Error")) << qPrintable(output);
        return output;
    }

    // The output path of every object's files, below the project folder.
    QStringList objectFilePaths() const
    {
        QStringList paths;
        const _KWDTablesPtr tables = project->Get_Database()->Get_Tables();
        for (int t = 1; t <= tables->Get_Count(); ++t) {
            const _KWDOutputFilesPtr outputs = tables->Get_Item(t)->Get_OutputFiles();
            for (int i = 1; i <= outputs->Get_Count(); ++i)
                paths << QDir(site).relativeFilePath(outputs->Get_Item(i)->Get_OutputPath());
        }
        return paths;
    }

    FakeDatabase db;
    _KWDPtr root;
    _KWDProjectPtr project;
    QTemporaryDir dir;
    QString site;
};

// Names that must not be a class: the namespace would resolve to it, or the
// site's own code means something else by it.
bool isReservedClassName(const QString& name, const QString& namespaceName)
{
    static const QSet<QString> siteNames = {"models", "data", "views", "shared", "account", "index", "user"};
    return name.compare(namespaceName, Qt::CaseInsensitive) == 0 || siteNames.contains(name.toLower())
        || CSharpKeywords.contains(name.toLower());
}

} // namespace

TEST_F(OddNamesSite, EveryObjectAndFieldGetsAUniqueIdentifierAndARouteSafeFolder)
{
    // A package that writes out the names the engine derives.
    const QString source = dir.path() + "/package";
    ASSERT_TRUE(writeText(source + "/table/list.tmpl", "{{ClassName}}\t{{FolderName}}\t{{ListUrl}}\t{{ViewPage}}\n"
                                                      "{{#fields}}{{PropertyName}}\n{{/fields}}"));
    ASSERT_TRUE(writeText(source + "/project/index.tmpl", "{{Namespace}}"));
    QString error;
    ASSERT_TRUE(TTemplatePackage::create(source, dir.path() + "/names.zip", "1.0.0.0", error)) << qPrintable(error);
    generate(dir.path() + "/names.zip");

    const QString namespaceName = readText(site + "/Views/Index.cshtml");
    EXPECT_TRUE(Identifier.match(namespaceName).hasMatch()) << qPrintable(namespaceName);

    QSet<QString> folders;
    QSet<QString> classes;
    int objects = 0;
    const QStringList paths = objectFilePaths();
    QSet<QString> lowerPaths;
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        lowerPaths << path.toLower();
        for (const QString& part : path.split('/'))
            EXPECT_TRUE(RouteSafeName.match(part).hasMatch()) << qPrintable(part);
        if (!path.endsWith("List.cshtml"))
            continue;
        ++objects;
        const QStringList lines = readText(site + "/" + path).split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        const QStringList names = lines.first().split('\t');
        ASSERT_EQ(names.size(), 4);
        const QString className = names[0];
        const QString folder = names[1];
        EXPECT_TRUE(Identifier.match(className).hasMatch()) << qPrintable(className);
        EXPECT_FALSE(isReservedClassName(className, namespaceName)) << qPrintable(className);
        classes << className.toLower();
        EXPECT_EQ(path.section('/', 1, 1), folder);
        EXPECT_FALSE(QSet<QString>({"shared", "account", "index"}).contains(folder.toLower())) << qPrintable(folder);
        folders << folder.toLower();
        EXPECT_EQ(names[2], "~/" + path.section('/', 1).chopped(QString(".cshtml").size()))
            << "the list address is its file's path";
        EXPECT_EQ(names[3], "/" + folder + "/" + QFileInfo(path).fileName().replace("List.cshtml", "View"));

        QSet<QString> properties;
        for (const QString& property : lines.mid(1)) {
            EXPECT_TRUE(Identifier.match(property).hasMatch()) << qPrintable(property);
            EXPECT_FALSE(CSharpKeywords.contains(property.toLower())) << qPrintable(property);
            EXPECT_NE(property.toLower(), className.toLower()) << "a member named as its class";
            EXPECT_FALSE(property == "Equals" || property == "GetType") << "a member hiding an inherited one";
            properties << property.toLower();
        }
        EXPECT_EQ(properties.size(), oddFields().size()) << "two fields share a property";
    }
    EXPECT_EQ(objects, OddNames.size());
    EXPECT_EQ(folders.size(), objects) << "two objects share a folder";
    EXPECT_EQ(classes.size(), objects) << "two objects share a class";
    EXPECT_EQ(lowerPaths.size(), paths.size()) << "two files differ only in case";
    EXPECT_TRUE(folders.contains("grosse") || folders.contains("groe") || folders.contains("gro_e"))
        << "accents go, the readable part stays";
    EXPECT_TRUE(folders.contains("line_sep")) << "a line separator is no line break in a name";
    EXPECT_TRUE(folders.contains("item")) << "a name with nothing readable gets a plain one";
}

// One real build of a site over all the odd names, with the shipped package:
// a name clash, a route pattern in a path or a class named like the project
// fails it, and a warning (two pages of one generated name) shows in it.
TEST_F(OddNamesSite, TheSiteBuildsWithoutAWarning)
{
    if (QStandardPaths::findExecutable("dotnet").isEmpty())
        GTEST_SKIP() << "the .NET SDK is not installed";
    generate(QCoreApplication::applicationDirPath() + "/templates/vexlon2018.zip");
    QString output;
    EXPECT_TRUE(DotnetBuild(site, output)) << qPrintable(output);
    EXPECT_TRUE(output.contains(" 0 Warning(s)")) << qPrintable(output);
    EXPECT_TRUE(output.contains(" 0 Error(s)")) << qPrintable(output);
}
