// Our own template package (templates/vexlon2018.zip, packed at build time)
// and the generation engine (the "vexlon" node module) together.

#include "support/EveryPageOn.h"
#include "FakeSchemaSource.h"
#include "NodeRun.h"
#include "support/GeneratedFiles.h"
#include "kwd/CoKWD.h"
#include "kwd/GenerationJob.h"
#include "kwd/KwdTable.h"
#include "kwd/OutputFileCatalog.h"
#include "kwd/TemplatePackage.h"
#include "model/KWD.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// The path starts from the test program's folder and not from the working directory, so the tests
// find the package wherever they are started.
QString shippedPackage()
{
    return QCoreApplication::applicationDirPath() + "/templates/vexlon2018.zip";
}

// A file that is missing or cannot be opened reads as empty text. A check that some text is absent
// passes on such a file too, so pair it with one that expects text to be present, as the
// appsettings.json checks do.
QString readText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The ids of the files an object of the given kind can have, every page on.
QSet<QString> pageIds(const QString& type, const QString& reportType = QString())
{
    // The table stands alone, with a change tracker of its own and no database behind it. The
    // report type and the five options are set before the catalog is asked, since objectFiles
    // works from the table it is handed.
    auto table = std::make_shared<TKwdTable>("T", type, std::make_shared<TChangeTracker>());
    table->Set_ReportType(reportType);
    for (const char* option : {"TableView", "TableAdd", "TableEdit", "TableDelete", "TableSearch"})
        table->props().set(option, true);
    // A set, so an id the catalog lists twice counts once and the results of two calls can be
    // joined with +.
    QSet<QString> ids;
    for (const auto& entry : TOutputFileCatalog::objectFiles(*table, {}))
        ids << entry.id;
    return ids;
}

} // namespace

TEST(ShippedTemplate, ThePackageCarriesItsVersionAndATemplateForEveryCatalogFile)
{
    // This stops the test at once: with no package, each check below would fail for the same
    // reason.
    ASSERT_TRUE(QFile::exists(shippedPackage())) << "built by the vexlon_template_zip target";
    EXPECT_EQ(TTemplatePackage::comment(shippedPackage()), "2018.1.0.0");

    QTemporaryDir folder;
    QString error;
    ASSERT_TRUE(TTemplatePackage::extract(shippedPackage(), folder.path(), error)) << qPrintable(error);
    // EXPECT and not ASSERT inside, so a single run names each missing template instead of ending
    // at the first.
    const auto expectTemplate = [&](const QString& type, const QString& id) {
        const QString name = TGenerationJob::templateOf(type, id);
        EXPECT_TRUE(QFile::exists(folder.path() + "/" + name)) << qPrintable(name);
    };
    for (const QString& id : pageIds("TABLE"))
        expectTemplate("TABLE", id);
    // The catalog is asked once without a report type and once for "custom", and the two answers
    // are joined. An id found in both is checked once.
    for (const QString& id : pageIds("REPORT") + pageIds("REPORT", "custom"))
        expectTemplate("REPORT", id);
    int plainFiles = 0;
    for (const auto& entry : TOutputFileCatalog::otherFiles()) {
        // Entries whose id starts with '@' are neither looked up as templates nor counted in
        // plainFiles.
        if (entry.id.startsWith('@'))
            continue;
        // These files belong to no object, so the type passed to templateOf is empty.
        expectTemplate(QString(), entry.id);
        ++plainFiles;
    }
    // A lower bound, because the loop above would also pass if the catalog returned nothing or
    // only '@' entries.
    EXPECT_GE(plainFiles, 10);
}

TEST(ShippedTemplate, PackingKeepsTheOldPackageWhenTheNewOneCannotBeWritten)
{
    QTemporaryDir folder;
    const QString zip = folder.path() + "/t.zip";
    // The source has a subfolder, so the package is made from a nested file and not just from
    // files at the top.
    QDir().mkpath(folder.path() + "/src/a");
    QFile file(folder.path() + "/src/a/x.tmpl");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    QString error;
    ASSERT_TRUE(TTemplatePackage::create(folder.path() + "/src", zip, "1.2.3.4", error)) << qPrintable(error);
    EXPECT_EQ(TTemplatePackage::comment(zip), "1.2.3.4");

    // The new package cannot be written (its temporary name is taken by a folder).
    ASSERT_TRUE(QDir().mkpath(zip + ".part/blocked"));
    // The inner folder "blocked" keeps t.zip.part from being empty, so the name can neither be
    // opened as a file nor cleared by a plain remove. The version passed here differs from the
    // first one, which lets the comment read back below tell which package is at the path.
    EXPECT_FALSE(TTemplatePackage::create(folder.path() + "/src", zip, "9.9.9.9", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TTemplatePackage::comment(zip), "1.2.3.4") << "the old package stays";
}

// Each test gets a fresh project over a fake database and a temporary folder of its own. The first
// test generates through the project; the others use only the folder and runHandJob, which starts
// the same engine without going through the project.
class ShippedTemplateRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests need no check of
        // their own.
        if (QStandardPaths::findExecutable("node").isEmpty())
            GTEST_SKIP() << "Node.js is not installed";
        // The names are awkward ones: "class" is a C# keyword, "a b" and "a_b" would fall together
        // if a blank simply became an underscore, and the second object has quotes and angle
        // brackets that need escaping in code and are unfit for a file name.
        db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202", "class:202", "a b:3", "a_b:3"}),
                       FakeDatabase::object("Order \"Items\" <x>", {"ItemID:3", "Price@Net:131"}),
                       FakeDatabase::object("Skipped", {"ID:3"})});
        root = CreateCoKWD(db.factory());
        root->NewProject("my shop");
        // The password is a text that occurs nowhere else in the setup, so finding it in the
        // engine's output or in a generated file can only mean that it leaked from here.
        root->Connect("shopdb", "PostgreSQL", "", "", false, "", "", "127.0.0.1", "5432", "shop", "secret-pw", "", "",
                      "", "");
        project = root->Get_Project();
        project->Set_ProjectFolder(dir.path() + "/site");
        project->Set_TemplateFile(shippedPackage());
        project->Set_HtmlTitle("Shop & Co");
        // The table stays in the database and is only switched off, so the test can check that the
        // flag alone keeps its views from being written.
        project->Get_Database()->Get_Table("Skipped")->Set_TableGen(false);
        for (const char* name : {"Orders", "Order \"Items\" <x>"})
            turnOnEveryPage(project->Get_Database()->Get_Table(name));
        // Comes last, when the project folder, the template, the page options and the flag of
        // "Skipped" all have their final values.
        root->RefreshOutputFiles();
    }

    // Runs the engine on a job written by hand: the file "project/x.tmpl"
    // ("text") to each output path, with "site" as the project folder.
    QString runHandJob(const QStringList& outputPaths, int& exitCode)
    {
        QDir().mkpath(dir.path() + "/t/project");
        QFile templ(dir.path() + "/t/project/x.tmpl");
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a QString does not allow.
        EXPECT_TRUE(templ.open(QIODevice::WriteOnly));
        templ.write("text");
        templ.close();
        QJsonArray files;
        for (const QString& path : outputPaths)
            files.append(QJsonObject{{"fileName", QFileInfo(path).fileName()}, {"outputPath", path},
                                     {"template", "project/x.tmpl"}, {"object", ""}});
        // The project, settings and objects stay empty: the template is the plain word "text" and
        // each file names no object. The project folder is always "site", whatever the output
        // paths say, and this is what lets a test ask for paths outside it.
        const QJsonObject job{{"templateFolder", dir.path() + "/t"}, {"projectFolder", dir.path() + "/site"},
                              {"project", QJsonObject{}}, {"settings", QJsonObject{}}, {"objects", QJsonArray{}},
                              {"files", files}};
        const QString jobFile = dir.path() + "/job.json";
        QFile out(jobFile);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(job).toJson());
        out.close();
        // With -e there is no script path in the arguments, so process.argv[1] is already the job
        // file. The engine's printed text is returned and its exit code goes into exitCode.
        return runNodeWithModules({"-e", "require('vexlon').run(process.argv[1])", jobFile}, exitCode);
    }

    // Declared before root, and so destroyed after it, because root is created from this
    // database's factory.
    FakeDatabase db;
    _KWDPtr root;
    _KWDProjectPtr project;
    QTemporaryDir dir;
};

TEST_F(ShippedTemplateRun, EveryFileIsWrittenFromTheShippedPackageAndTheJobIsDeleted)
{
    const QString script = root->CreateGenerationScript();
    // A failed generation shows up in the project's error text, so this is checked before the
    // script's path is used.
    ASSERT_EQ(project->Get_ErrorText(), "");
    const QString job = QFileInfo(script).absolutePath() + "/job.json";
    ASSERT_TRUE(QFile::exists(job));
    // Only the read bits of the group and of others are masked out and must be clear; the owner's
    // bits may be anything.
    EXPECT_EQ(QFile::permissions(job) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions())
        << "the job holds the connection values";
    EXPECT_TRUE(readText(script).contains("require('vexlon')"));

    // Starts at -1, so a run that never sets it cannot pass for a success. The tests that expect 1
    // start from 0 for the same reason.
    int exitCode = -1;
    const QString output = runNodeWithModules({script}, exitCode);
    EXPECT_EQ(exitCode, 0) << qPrintable(output);
    // The printed text is searched as well as the exit code, so a file passed over in a run that
    // still ends with 0 would be noticed.
    EXPECT_FALSE(output.contains("skipped")) << qPrintable(output);
    EXPECT_FALSE(output.contains("Error")) << qPrintable(output);
    EXPECT_FALSE(output.contains("secret-pw"));
    EXPECT_FALSE(QFile::exists(job)) << "the engine deletes the job once read";

    const QString site = dir.path() + "/site";
    // The pages read their table's description from its model at run time.
    const QString list = readText(site + "/Views/Orders/OrdersList.cshtml");
    // The project name "my shop" appears as my_shop, since a C# namespace cannot hold a blank. The
    // root namespace in Site.csproj, checked further down, has to be the same.
    EXPECT_TRUE(list.contains("@model global::my_shop.Models.OrdersListModel")) << qPrintable(list);
    const QString model = readText(site + "/Models/Orders.cs");
    // The model keeps the database's own spelling in these strings, whatever the C# members are
    // called. Finding both "a b" and "a_b" shows that neither column took the place of the other.
    for (const char* field : {R"(Name = "Customer")", R"(Name = "class")", R"(Name = "a b")", R"(Name = "a_b")"})
        EXPECT_TRUE(model.contains(field)) << field << qPrintable(model);
    EXPECT_TRUE(model.contains(R"(Name = "Orders")")) << qPrintable(model);
    EXPECT_TRUE(model.contains(R"(ListUrl = "~/Orders/OrdersList")")) << qPrintable(model);
    // In the file name of Order "Items" <x>, the characters between two words come out as one
    // underscore and the closing bracket leaves nothing, which gives Order_Items_x.
    const QString odd = readText(site + "/Models/Order_Items_x.cs");
    // Inside a C# string only the quotes need a backslash; the angle brackets stay as they are.
    EXPECT_TRUE(odd.contains(R"(Caption = "Order \"Items\" <x>")")) << qPrintable(odd);
    EXPECT_TRUE(odd.contains(R"(Name = "Price@Net")")) << qPrintable(odd);
    // The title "Shop & Co" lands in HTML here, so its ampersand has to be written as an entity.
    EXPECT_TRUE(readText(site + "/Views/Shared/_Layout.cshtml").contains(">Shop &amp; Co</a>"));
    EXPECT_TRUE(readText(site + "/Views/Index.cshtml").contains("href=\"@Url.Content(\"~/Orders/OrdersList\")\""));
    EXPECT_FALSE(QFile::exists(site + "/Views/Skipped")) << "not marked for generation";

    const QString settings = readText(site + "/appsettings.json");
    EXPECT_TRUE(settings.contains("Host=127.0.0.1;Port=5432;Database=shopdb;Username=shop")) << qPrintable(settings);
    EXPECT_FALSE(settings.contains("secret-pw")) << "no generated file holds the password";
    EXPECT_TRUE(readText(site + "/Site.csproj").contains("<RootNamespace>my_shop</RootNamespace>"));

    // The log lists exactly the files written.
    const GeneratedFiles files(site);
    // Equality works in both directions: a file written but not logged fails, and so does a logged
    // file that is not on disk.
    EXPECT_EQ(files.logged, files.onDisk);
}

// The engine, given a job by hand: an output path that leaves the project
// folder fails its file, writes nothing there, and the run ends with 1.
TEST_F(ShippedTemplateRun, TheEngineRefusesOutputPathsOutsideTheProjectFolder)
{
    QDir().mkpath(dir.path() + "/site");
    int exitCode = 0;
    // The first path climbs out with "..", the second is a neighbour of the project folder and the
    // third is the project folder itself, which is no place for a file. Only the fourth lies
    // inside, hence the count of three refusals below.
    const QString output = runHandJob({dir.path() + "/site/../outside.txt", dir.path() + "/elsewhere.txt",
                                       dir.path() + "/site", dir.path() + "/site/inside.txt"},
                                      exitCode);
    EXPECT_EQ(exitCode, 1) << qPrintable(output);
    EXPECT_EQ(output.count("lies outside the project folder"), 3) << qPrintable(output);
    EXPECT_FALSE(QFile::exists(dir.path() + "/outside.txt"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/elsewhere.txt"));
    // The good path is the last in the job, so its content shows that the run goes on after
    // refused files.
    EXPECT_EQ(readText(dir.path() + "/site/inside.txt"), "text");
    // The job is deleted after a run with failures too, not only after a clean one.
    EXPECT_FALSE(QFile::exists(dir.path() + "/job.json"));
}

// Symbolic links inside the project folder lead nowhere outside it: a path
// through a linked folder or onto a linked file is refused, while the project
// folder reached through a link of its own is still the project folder.
TEST_F(ShippedTemplateRun, TheEngineFollowsNoSymbolicLinkOutOfTheProjectFolder)
{
    const QString site = dir.path() + "/site";
    const QString outside = dir.path() + "/outside";
    QDir().mkpath(site);
    QDir().mkpath(outside);
    QFile kept(outside + "/kept.txt");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();
    ASSERT_TRUE(QFile::link(outside, site + "/linked"));
    ASSERT_TRUE(QFile::link(outside + "/kept.txt", site + "/kept-link.txt"));
    // The target never.txt does not exist; a symbolic link can be made all the same. A write
    // through it would create the file outside, which the listing at the end would show.
    ASSERT_TRUE(QFile::link(outside + "/never.txt", site + "/dangling.txt"));
    // This link leads the other way, from outside into the project folder. The job still names
    // "site" as its project folder, so the engine has to see that both paths mean the same place.
    ASSERT_TRUE(QFile::link(site, dir.path() + "/alias"));

    struct Case
    {
        QString outputPath;
        bool written;
    };
    // In the second case the folders below the link do not exist yet, so the path cannot be
    // resolved as a whole and the link has to be noticed higher up.
    const Case cases[] = {
        {site + "/linked/escaped.txt", false},
        {site + "/linked/new/deeper/escaped.txt", false},
        {site + "/kept-link.txt", false},
        {site + "/dangling.txt", true}, // the link itself is replaced, nothing lands outside
        {dir.path() + "/alias/through-alias.txt", true},
        {site + "/new/inside.txt", true},
    };
    QStringList paths;
    for (const Case& c : cases)
        paths << c.outputPath;
    int exitCode = 0;
    const QString output = runHandJob(paths, exitCode);
    // One refused file is enough for exit code 1, although half of the six files are written.
    EXPECT_EQ(exitCode, 1) << qPrintable(output);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputPath.toStdString());
        // Checks both directions: a refused path must be named in the output, and a written one
        // must not be. The message has to give the path as the job spelled it, not as the links
        // resolve.
        EXPECT_EQ(output.contains(c.outputPath + " lies outside the project folder"), !c.written) << qPrintable(output);
        if (c.written)
            EXPECT_EQ(readText(c.outputPath), "text");
    }
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"kept.txt"}));
    EXPECT_EQ(readText(outside + "/kept.txt"), "kept");
}

// A link planted where the engine used to put its temporary file (the
// output's name with ".vexlon-tmp" added) must not receive the output: every
// temporary is a fresh file created by the engine, and only the output's
// own name is replaced. The generation log is written the same way.
TEST_F(ShippedTemplateRun, TheEngineWritesThroughNoLinkPlantedAtATemporaryName)
{
    const QString site = dir.path() + "/site";
    const QString outside = dir.path() + "/outside";
    QDir().mkpath(site + "/Models");
    QDir().mkpath(outside);
    // Both files hold a known word, so a write through either link would show as changed content.
    // Each file is closed at the end of its round, before the engine starts.
    for (const char* name : {"victim.cs", "victim.log"}) {
        QFile victim(outside + "/" + name);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("victim");
    }
    // This link must survive the run: the listing at the end expects it beside Plain.cs, so the
    // engine may neither write through it nor remove it.
    ASSERT_TRUE(QFile::link(outside + "/victim.cs", site + "/Models/Plain.cs.vexlon-tmp"));
    ASSERT_TRUE(QFile::link(outside + "/victim.log", site + "/Vexlon.log.vexlon-tmp"));
    // The log already exists, so the engine rewrites it rather than making it.
    QFile log(site + "/Vexlon.log");
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("earlier.txt\n");
    log.close();

    int exitCode = -1;
    const QString output = runHandJob({site + "/Models/Plain.cs"}, exitCode);
    EXPECT_EQ(exitCode, 0) << qPrintable(output);
    EXPECT_EQ(readText(outside + "/victim.cs"), "victim");
    EXPECT_EQ(readText(outside + "/victim.log"), "victim");
    EXPECT_EQ(readText(site + "/Models/Plain.cs"), "text");
    // Content alone would not prove this, since reading through a link gives the same text.
    EXPECT_FALSE(QFileInfo(site + "/Models/Plain.cs").isSymLink());
    EXPECT_TRUE(readText(site + "/Vexlon.log").contains("Plain.cs"));
    // Nothing of the engine's own is left beside the outputs.
    EXPECT_EQ(QDir(site + "/Models").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
              QStringList({"Plain.cs", "Plain.cs.vexlon-tmp"}));
}

// The asset passes (LESS, script and style bundles, minified scripts, the
// right-to-left copy) write their outputs as the engine writes its files: an
// output whose name is a link to a file elsewhere becomes a file of its own,
// and the file the link named keeps its content.
TEST(AssetPasses, AnOutputThatIsALinkIsReplacedAndNeverWrittenThrough)
{
    if (QStandardPaths::findExecutable("node").isEmpty())
        GTEST_SKIP() << "Node.js is not installed";
    QTemporaryDir dir;
    const QString site = dir.path() + "/site";
    const QString outside = dir.path() + "/outside";
    QDir().mkpath(site);
    QDir().mkpath(outside);
    // A lambda without a return value, as ASSERT_TRUE needs. A failed open leaves the lambda only,
    // not the test. The file is closed, and its data written out, when the lambda ends.
    const auto writeText = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    writeText(site + "/a.js", "function add(first, second) { return first + second; }\n");
    writeText(site + "/a.css", "body { margin-left: 1px; }\n");
    writeText(site + "/a.less", "@w: 2px; p { padding-left: @w; }\n");
    struct Case
    {
        const char* output;
        QJsonObject job;
        const char* written; // a part of what the output must hold
    };
    // Each expected part shows that the pass did its work: the LESS variable is replaced by 2px,
    // the style bundle loses the blank after the colon, and the flip turns margin-left into
    // margin-right. With mangling on, the parameters may be renamed, so only the function's name
    // is looked for.
    const Case cases[] = {
        {"less.css", {{"kind", "less"}, {"source", site + "/a.less"}}, "padding-left: 2px"},
        {"bundle.js", {{"kind", "uglifyjs"}, {"inputs", QJsonArray{site + "/a.js"}}, {"mangle", true}}, "function add("},
        {"bundle.css", {{"kind", "uglifycss"}, {"inputs", QJsonArray{site + "/a.css"}}}, "margin-left:1px"},
        {"a-rtl.css", {{"kind", "flip"}, {"input", site + "/a.css"}}, "margin-right"},
    };
    QByteArray jobs;
    for (const Case& c : cases) {
        const QString victim = outside + "/" + c.output;
        writeText(victim, "victim");
        ASSERT_TRUE(QFile::link(victim, site + "/" + c.output));
        // A copy, because the cases are const and the output path is only added here.
        QJsonObject job = c.job;
        job["output"] = site + "/" + c.output;
        // Compact JSON has no line breaks of its own, so the newline marks where one job ends and
        // the next begins.
        jobs += QJsonDocument(job).toJson(QJsonDocument::Compact) + '\n';
    }
    QProcess node;
    // Error text joins the normal output, so the message of the exit code check below holds both.
    node.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the script find its modules in the folder beside the test program; the rest of the
    // environment is kept.
    environment.insert("NODE_PATH", QCoreApplication::applicationDirPath() + "/node/node_modules");
    node.setProcessEnvironment(environment);
    const QString results = dir.path() + "/results.json";
    node.start(QStandardPaths::findExecutable("node"),
               {QCoreApplication::applicationDirPath() + "/node/vexlon-assets.js", results});
    ASSERT_TRUE(node.waitForStarted(10000));
    node.write(jobs);
    // Closing the input tells the script that no more jobs follow. Without it, a script that reads
    // to the end would wait until the time limit below.
    node.closeWriteChannel();
    ASSERT_TRUE(node.waitForFinished(30000));
    EXPECT_EQ(node.exitCode(), 0) << node.readAll().constData();
    const QString answers = readText(results);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const QString output = site + "/" + c.output;
        EXPECT_EQ(readText(outside + "/" + c.output), "victim");
        EXPECT_FALSE(QFileInfo(output).isSymLink());
        EXPECT_TRUE(readText(output).contains(c.written)) << qPrintable(readText(output)) << qPrintable(answers);
    }
    // Three sources and four outputs. Replacing a link keeps the number the same, and hidden
    // entries are counted because a temporary file's name may begin with a dot.
    EXPECT_EQ(QDir(site).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3 + 4)
        << "no temporary is left behind";
}
