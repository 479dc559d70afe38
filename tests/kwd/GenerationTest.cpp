// The model writes a generation script for the project's template package;
// Node.js runs it and the selected files appear in the project folder.

#include "FakeSchemaSource.h"
#include "NodeRun.h"
#include "kwd/CoKWD.h"
#include "kwd/GenerationJob.h"
#include "kwd/KwdProject.h"
#include "model/KWD.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QThread>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <zip.h>

namespace {

// Writes a zip archive with the given entries (path -> content).
bool writeZip(const QString& file, const std::map<std::string, std::string>& entries)
{
    // ZIP_TRUNCATE drops what an earlier archive of that name held, so a second call replaces the
    // package instead of adding to it.
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto& [name, content] : entries) {
        // The last argument 0 leaves the memory with the caller. libzip reads it only when the
        // archive is closed, so the source must point into entries, which the reference binding
        // ensures, and not into a copy that ends with the loop step.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            // The archive takes over a source only when adding succeeds, so after a failure it is
            // still ours to free. zip_source_free accepts the null of a source that could not be
            // made.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // The entries are written to disk here, so this result decides whether the package exists.
    return zip_close(archive) == 0;
}

// A file that can't be opened reads as empty, so comparing with expected text also fails for a
// missing file. Where absence itself is the point, the tests ask QFile::exists.
QString readText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A project "shop" on a fake database with two tables, where just Orders is generated. Everything
// written to disk goes below one temporary folder that disappears with the fixture. Tests write
// the template package themselves, then ask for the script and, where the outcome depends on the
// engine, run it.
class GenerationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first field of each table becomes its key, which is why the list template later
        // marks OrderID and not Customer.
        db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202"}),
                       FakeDatabase::object("Customers", {"CustomerID:202"})});
        root = CreateCoKWD(db.factory());
        // The prefix keeps the error flag in the plain text: "E " for an error line, "N " for any
        // other, which the tests check with startsWith.
        root->SetLogSink([this](const QString& line, bool isError) { log << (isError ? "E " : "N ") + line; });
        root->NewProject("shop");
        root->Connect("shopdb", "PostgreSQL", "", "", false, "", "", "", "", "", "", "", "", "", "");
        project = root->Get_Project();
        // Neither path exists yet. A test that needs the package calls templates() before it asks
        // for a script.
        project->Set_ProjectFolder(dir.path() + "/site");
        project->Set_TemplateFile(dir.path() + "/templates.zip");
        project->Set_HtmlTitle("My Shop");
        root->SetSetting("KestrelPort", "5001");
        // With Customers switched off, the pages expected below are those of Orders and of the
        // project itself. It stays in the project, so lookups and relationships can still name it.
        project->Get_Database()->Get_Table("Customers")->Set_TableGen(false);
    }

    // Writes to the path the project was given in SetUp, replacing the package of an earlier call.
    bool templates(const std::map<std::string, std::string>& entries)
    {
        return writeZip(dir.path() + "/templates.zip", entries);
    }

    // Runs the script with Node.js; its output, or a skip when Node.js is missing.
    QString runNode(const QString& script, int& exitCode) { return runNodeWithModules({script}, exitCode); }

    // GTEST_SKIP returns from the function it stands in, so each test asks this and skips for
    // itself instead of leaving it to a helper.
    static bool hasNode() { return !QStandardPaths::findExecutable("node").isEmpty(); }

    // Declared before root and therefore destroyed after it: the factory's sources point to this
    // object without owning it.
    FakeDatabase db;
    _KWDPtr root;
    _KWDProjectPtr project;
    QTemporaryDir dir;
    QStringList log;
};

} // namespace

// Covers the whole way from model to files: templates are packed, the script is created and run,
// and the results are read back from the project folder. A second run then shows what changes when
// all files are generated.
TEST_F(GenerationTest, TheScriptFillsTheTemplatesOfTheSelectedFiles)
{
    if (!hasNode())
        GTEST_SKIP() << "Node.js is not installed";
    // The three templates use a loop over fields, a condition inside it, values of the object, the
    // project and the settings, and a negated condition that holds because MultiLanguage is not
    // set.
    ASSERT_TRUE(templates({{"table/list.tmpl", "List of {{TableName}} for {{ProjectName}}\n"
                                               "{{#fields}}- {{FieldName}}{{#if FieldPrimaryKey}} (key){{/if}}\n{{/fields}}"},
                           {"table/view.tmpl", "one {{TableName}}"},
                           {"project/layout.tmpl", "<title>{{HtmlTitle}}</title> on port {{KestrelPort}}"
                                                   "{{#unless MultiLanguage}}, one language{{/unless}}"}}));
    _KWDTablePtr orders = project->Get_Database()->Get_Table("Orders");
    orders->Set_TableView(true);
    orders->Set_TableSearch(true); // the package has no search template
    // The output files are refreshed after the two pages are turned on and before one of them is
    // deselected by its file id.
    root->RefreshOutputFiles();
    orders->Set_OutputSettings("view=0");

    const QString script = root->CreateGenerationScript();
    // Checked before the file, so that when no script comes back the failure shows the reason.
    ASSERT_EQ(project->Get_ErrorText(), "");
    ASSERT_TRUE(QFile::exists(script));
    EXPECT_TRUE(log.last().startsWith("N Generation script written"));

    // Starts at a failing value, so a run that leaves it unset can't pass for a success.
    int exitCode = -1;
    const QString output = runNode(script, exitCode);
    EXPECT_EQ(exitCode, 0) << qPrintable(output);
    const QString site = dir.path() + "/site";
    // The loop runs once for each field: OrderID is the key and gets " (key)", Customer is not and
    // gets only its line. The line break belongs to the loop body, so the text ends with one.
    EXPECT_EQ(readText(site + "/Views/Orders/OrdersList.cshtml"),
              "List of Orders for shop\n- OrderID (key)\n- Customer\n");
    // The port is the "5001" stored with SetSetting in SetUp, so settings reach the templates
    // beside the project's own properties.
    EXPECT_EQ(readText(site + "/Views/Shared/_Layout.cshtml"), "<title>My Shop</title> on port 5001, one language");
    EXPECT_FALSE(QFile::exists(site + "/Views/Customers/CustomersList.cshtml")) << "not marked for generation";
    EXPECT_TRUE(output.contains("\x1b[32m")) << "progress reaches the log window's bar";
    EXPECT_FALSE(QFile::exists(site + "/Views/Orders/OrdersView.cshtml")) << "a deselected file is not written";
    // A page without a template is passed over with a message. It is no error: the exit code above
    // is 0 and no "Error:" line appears below.
    EXPECT_TRUE(output.contains("OrdersSearch.cshtml skipped: the template package has no table/search.tmpl"));
    EXPECT_FALSE(output.contains("Error:")) << qPrintable(output);

    // The log holds one full path per line. Empty parts are skipped so the final line break adds
    // no entry, and contains() on the list matches whole lines, not parts of them.
    const QStringList logged = readText(site + "/Vexlon.log").split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(logged.contains(site + "/Views/Orders/OrdersList.cshtml"));
    EXPECT_TRUE(logged.contains(site + "/Views/Shared/_Layout.cshtml"));

    // Generating all files writes the deselected one too, and adds to the list.
    root->SetSetting("GenAll", true);
    // The setting is read when a script is created, so the first script can't be run again for
    // this; a new one is needed.
    const QString again = root->CreateGenerationScript();
    runNode(again, exitCode);
    EXPECT_EQ(readText(site + "/Views/Orders/OrdersView.cshtml"), "one Orders");
    // The second run writes OrdersList again, yet its path stands in the list once: known paths
    // are not repeated.
    EXPECT_EQ(readText(site + "/Vexlon.log").split('\n', Qt::SkipEmptyParts).count(site + "/Views/Orders/OrdersList.cshtml"),
              1);
}

// The error belongs to the run and not to the creation of the script: the package unpacks and the
// script is written, and only Node.js finds the open section.
TEST_F(GenerationTest, ABrokenTemplateFailsItsFileWithAnErrorLine)
{
    if (!hasNode())
        GTEST_SKIP() << "Node.js is not installed";
    ASSERT_TRUE(templates({{"table/list.tmpl", "{{#fields}}never closed"}}));
    const QString script = root->CreateGenerationScript();
    ASSERT_FALSE(script.isEmpty());
    // Starts at 0, the opposite of the other tests, so that the check for a failure holds only if
    // the run really reports one.
    int exitCode = 0;
    const QString output = runNode(script, exitCode);
    EXPECT_NE(exitCode, 0);
    // The line names the output file and the section that was left open, so a user can find the
    // template.
    EXPECT_TRUE(output.contains("Error: OrdersList.cshtml: unclosed {{#fields}}")) << qPrintable(output);
}

// One bad entry refuses the whole package: the good table/list.tmpl beside it doesn't save the
// script. Node.js is not needed, as the refusal comes before there is anything to run.
TEST_F(GenerationTest, APackageEntryOutsideItsFolderIsRefused)
{
    ASSERT_TRUE(templates({{"table/list.tmpl", "x"}, {"../../escaped.tmpl", "evil"}}));
    EXPECT_TRUE(root->CreateGenerationScript().isEmpty());
    EXPECT_TRUE(project->Get_ErrorText().contains("outside its folder"));
    EXPECT_TRUE(log.last().startsWith("E "));
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/escaped.tmpl"));
}

// Each step removes one reason for refusal or adds another: first no package, then a package but
// no usable folder, then both in place. No script is run, so the test works without Node.js.
TEST_F(GenerationTest, WhatIsMissingIsToldAndNoScriptIsReturned)
{
    EXPECT_TRUE(root->CreateGenerationScript().isEmpty()) << "no template package yet";
    EXPECT_TRUE(project->Get_ErrorText().contains("templates.zip"));
    ASSERT_TRUE(templates({{"table/list.tmpl", "x"}}));
    // A folder name of blanks counts as no folder.
    project->Set_ProjectFolder("  ");
    EXPECT_TRUE(root->CreateGenerationScript().isEmpty());
    EXPECT_EQ(project->Get_ErrorText(), "No project folder is set.");
    // Set while everything else is in order, so the result shows that an old abort doesn't stop
    // the next generation.
    root->Set_Aborted(true);
    project->Set_ProjectFolder(dir.path() + "/site");
    EXPECT_FALSE(root->CreateGenerationScript().isEmpty());
    EXPECT_FALSE(root->Get_Aborted()) << "a new script clears the abort flag";
}

// The package unpacks on a thread of its own: the log hears its progress on
// the window's thread (a percentage marker the log window's bar takes), and a
// Cancel ends it with no script and no error (the run says it was cancelled).
TEST_F(GenerationTest, UnpackingReportsProgressOnTheWindowThreadAndACancelEndsItWithoutAnError)
{
    // The second entry has 64 * 1024 = 65536 bytes, against a single byte in the first.
    ASSERT_TRUE(templates({{"table/list.tmpl", "x"}, {"project/layout.tmpl", std::string(64 * 1024, 'y')}}));
    QStringList markers;
    bool onWindowThread = true;
    // Takes the place of the fixture's sink, so log receives nothing from here on; the test looks
    // at its own lists instead.
    root->SetLogSink([&](const QString& line, bool) {
        if (!line.startsWith("\x1b[32m"))
            return;
        markers << line;
        // Joined with the earlier result, so one marker on another thread stays recorded however
        // many correct ones follow. The thread the application object lives in counts as the
        // window's thread.
        onWindowThread = onWindowThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    ASSERT_FALSE(root->CreateGenerationScript().isEmpty()) << project->Get_ErrorText().toStdString();
    ASSERT_FALSE(markers.isEmpty());
    // The last marker must be the full percentage, closed by the code that resets the colour.
    EXPECT_EQ(markers.last(), "\x1b[32m100%\x1b[0m");
    EXPECT_TRUE(onWindowThread);

    QStringList lines;
    // The first sink is replaced too, so this run adds nothing to markers.
    root->SetLogSink([&](const QString& line, bool) {
        lines << line;
        // The flag has to be set from inside the running call: one set beforehand would be cleared
        // when the new script starts.
        if (line.startsWith("Unpacking template"))
            root->Set_Aborted(true); // the user's Cancel as the unpacking starts
    });
    // A cancelled run and a failed one both return no script; the empty error text is what tells
    // them apart.
    EXPECT_TRUE(root->CreateGenerationScript().isEmpty());
    EXPECT_EQ(project->Get_ErrorText(), "");
    EXPECT_EQ(lines.filter("Generation script written").size(), 0) << lines.join('\n').toStdString();
}

// A lookup that names an object or a field the project does not have would
// make the site's pages fail: generation is refused and names the field.
TEST_F(GenerationTest, AFieldWhoseLookupNamesNothingIsRefusedByName)
{
    ASSERT_TRUE(templates({{"table/list.tmpl", "x"}}));
    // Orders is the table marked for generation, so a bad lookup on its field matters.
    const _KWDFieldPtr customer = project->Get_Database()->Get_Table("Orders")->Get_Fields()->Get_Item("Customer");
    customer->Set_FieldEditTag("SELECT");
    // One lookup, given by the names of its table, link field and display field, and the words its
    // refusal has to contain.
    struct Case
    {
        const char* lookupTable;
        const char* linkField;
        const char* displayField;
        const char* refusal; // empty: generated
    };
    // In turn: a table that isn't there, a display field that isn't there, a link field and a
    // table that differ only in case, and a correct lookup. Names are compared exactly, so
    // "customerid" is refused although CustomerID exists, and the message gives the right
    // spelling.
    const Case cases[] = {
        {"Suppliers", "SupplierID", "SupplierID", "Orders.Customer (its lookup table Suppliers is not in the project)"},
        {"Customers", "CustomerID", "Name", "Orders.Customer (its display field #1 Name is not a field of Customers)"},
        {"Customers", "customerid", "CustomerID",
         "Orders.Customer (its link field customerid is spelled CustomerID in Customers)"},
        {"customers", "CustomerID", "CustomerID",
         "Orders.Customer (its lookup table customers is spelled Customers in the database)"},
        {"Customers", "CustomerID", "CustomerID", ""},
    };
    // All cases use the same field and set all three names, so nothing remains from the case
    // before. As the correct lookup comes last, it also shows that earlier refusals leave no
    // trace.
    for (const Case& c : cases) {
        customer->Set_LookupTable(c.lookupTable);
        customer->Set_LinkField(c.linkField);
        customer->Set_DisplayField1(c.displayField);
        const QString script = root->CreateGenerationScript();
        const QString error = project->Get_ErrorText();
        // The correct case has to leave the loop step here, because the checks below expect no
        // script.
        if (QString(c.refusal).isEmpty()) {
            EXPECT_FALSE(script.isEmpty()) << error.toStdString();
            continue;
        }
        EXPECT_TRUE(script.isEmpty()) << c.refusal;
        EXPECT_TRUE(error.contains(c.refusal)) << error.toStdString();
        EXPECT_TRUE(log.last().startsWith("E ")) << "the log says why";
    }

    // An object not marked for generation makes no pages to fail.
    project->Get_Database()->Get_Table("Customers")->Get_Fields()->Get_Item("CustomerID")->Set_LookupTable("Gone");
    // The last case left Orders.Customer with a correct lookup, so the unknown table Gone is the
    // one thing that could cause a refusal, and Customers is switched off in SetUp.
    EXPECT_FALSE(root->CreateGenerationScript().isEmpty()) << project->Get_ErrorText().toStdString();
}

// Tables and custom views share the folder "table", reports have their own, and an empty type
// means a file of the project. The file id becomes the template's name unchanged.
TEST(GenerationJob, TemplatesAreNamedByObjectKindAndFileId)
{
    EXPECT_EQ(TGenerationJob::templateOf("TABLE", "list"), "table/list.tmpl");
    EXPECT_EQ(TGenerationJob::templateOf("CUSTOMVIEW", "edit"), "table/edit.tmpl");
    EXPECT_EQ(TGenerationJob::templateOf("REPORT", "custom"), "report/custom.tmpl");
    EXPECT_EQ(TGenerationJob::templateOf("", "login"), "project/login.tmpl");
}

// What the pages need beyond the objects: relationships with their field
// pairs, the menu as the menu editor's tree shows it, the client scripts that
// hold code and the stylesheets, all under the model's property names.
TEST_F(GenerationTest, TheJobCarriesRelationshipsTheMenuTreeAndClientScripts)
{
    // The master comes first and the detail second. The pair below follows the same order:
    // CustomerID belongs to Customers, Customer to Orders.
    ASSERT_TRUE(project->AddRelationship("Customers", "Orders"));
    project->FindRelationship("Customers", "Orders")->AddFieldPair("CustomerID", "Customer");
    project->FindRelationship("Customers", "Orders")->Set_CascadeDelete(true);

    struct Item
    {
        int id;
        QString text;
        int parentId;
        int displayOrder;
    };
    // The items are given out of order. At the top, 10, 20 and 30 give Home, Sales, Orphan; below
    // Sales, 1 and 2 give Customers, Orders. Orphan names parent 99, which doesn't exist, and is
    // kept at the top. Loop A and Loop B are each other's parent, so no path from the top reaches
    // them.
    const Item items[] = {{1, "Sales", 0, 20},  {2, "Orders", 1, 2},   {3, "Home", 0, 10},  {4, "Customers", 1, 1},
                          {5, "Orphan", 99, 30}, {6, "Loop A", 7, 40}, {7, "Loop B", 6, 50}};
    for (const Item& item : items)
        project->AddMenuItem(item.id, item.text, item.parentId, item.id == 1, "", "", 8, "", item.text, item.id == 3,
                             item.parentId == 1 ? 1 : 0, true, item.displayOrder, "");

    struct Script
    {
        QStringList keys;
        QString code;
    };
    // Two of these must reach the job. The third holds only white space and the fourth is a server
    // event, so both test what is left out.
    const Script scripts[] = {
        {{"Client", "Global", "Startup Script", "JavaScript", "HeaderFooter", "", ""}, "start();"},
        {{"Client", "Table", "Form_CustomValidate", "JavaScript", "Add", "Orders", ""}, "return true;"},
        {{"Client", "Global", "Global Code", "JavaScript", "HeaderFooter", "", ""}, "  \n "},
        {{"Server", "Global", "Page_Loading", "C#", "HeaderFooter", "", ""}, "Log();"},
    };
    for (const Script& script : scripts) {
        // The same seven keys add the script and find it again, so the code is set on the one just
        // added.
        const QStringList& k = script.keys;
        ASSERT_TRUE(project->AddCustomScript(k[0], k[1], k[2], k[3], k[4], k[5], k[6]));
        project->GetCustomScript(k[0], k[1], k[2], k[3], k[4], k[5], k[6])->Set_Code(script.code);
    }
    // Two bars separate the files: this text gives js/a.js and js/b.js as two entries of the job.
    project->Set_GlobalScripts("js/a.js||js/b.js");
    project->Set_GlobalStylesheets("css/x.css");
    project->Set_UserStyles("body { color: red; }");

    // The job is built directly, without a package or a script, so Node.js isn't needed. build()
    // takes the concrete project class, hence the cast from the interface the fixture holds.
    const QJsonObject job =
        TGenerationJob::build(*std::dynamic_pointer_cast<TKwdProject>(project), dir.path() + "/t", false);

    const QJsonArray relationships = job["relationships"].toArray();
    // Must hold before the elements are read by index below.
    ASSERT_EQ(relationships.size(), 1);
    EXPECT_EQ(relationships[0]["MasterTable"], "Customers");
    EXPECT_EQ(relationships[0]["DetailTable"], "Orders");
    EXPECT_EQ(relationships[0]["CascadeDelete"], true);
    EXPECT_EQ(relationships[0]["Fields"].toArray(),
              QJsonArray({QJsonObject{{"MasterField", "CustomerID"}, {"DetailField", "Customer"}}}));

    QStringList menu;
    for (const auto& item : job["menuItems"].toArray())
        menu << item.toObject()["Text"].toString();
    // The list is flat, with each parent directly before its children: Sales, then Customers and
    // Orders, then the next top item.
    EXPECT_EQ(menu, QStringList({"Home", "Sales", "Customers", "Orders", "Orphan"}))
        << "siblings by display order, children under their parent, a parent cycle left out";
    const QJsonObject home = job["menuItems"].toArray().at(0).toObject();
    // Only the presence of these names is checked, so an empty or zero value passes; a template
    // that reads one of them relies on the name being there.
    for (const char* name : {"Id", "ParentId", "Level", "Text", "Url", "Source", "IsGroup", "Show", "DisplayOrder",
                             "ExtUrl", "CustomUrl", "Security", "Anonymous", "IconClass"})
        EXPECT_TRUE(home.contains(name)) << name;
    EXPECT_EQ(home["CustomUrl"], true);
    // The item at index 3 is Orders, whose parent is Sales with the id 1.
    EXPECT_EQ(job["menuItems"].toArray().at(3).toObject()["ParentId"], 1);

    // Builds an entry with all seven names, the unused ones empty. JSON objects are equal only
    // when their names match too, so an entry that left out an empty value would fail the
    // comparison.
    const auto entry = [](const char* level, const char* table, const char* page, const char* name, const char* kind,
                          const char* path, const char* code) {
        return QJsonObject{{"Level", level}, {"TableName", table}, {"Page", page}, {"Name", name},
                           {"Kind", kind},   {"Path", path},       {"Code", code}};
    };
    // Global entries come before those of a table, and the startup code before the script files.
    // The kind follows from the event: "Startup Script" gives Startup, "Form_CustomValidate" gives
    // Validate.
    EXPECT_EQ(job["clientScripts"].toArray(),
              QJsonArray({entry("Global", "", "HeaderFooter", "Startup Script", "Startup", "", "start();"),
                          entry("Global", "", "", "", "File", "js/a.js", ""),
                          entry("Global", "", "", "", "File", "js/b.js", ""),
                          entry("Table", "Orders", "Add", "Form_CustomValidate", "Validate", "", "return true;")}))
        << "server events and blank scripts stay out";
    // The project's own style text comes before the linked stylesheet file.
    EXPECT_EQ(job["stylesheets"].toArray(),
              QJsonArray({entry("Global", "", "", "", "Css", "", "body { color: red; }"),
                          entry("Global", "", "", "", "File", "css/x.css", "")}));
}

// The engine names what menu items and relationships refer to as the classes
// and pages call it: a menu item leads to its object's page (nowhere when the
// object is not generated), a custom item where the user said, a group title
// nowhere; a relationship's fields get their property names.
TEST(GenerationEngine, MenuItemsAndRelationshipsGetTheNamesOfTheirObjects)
{
    if (QStandardPaths::findExecutable("node").isEmpty())
        GTEST_SKIP() << "Node.js is not installed";
    const QString views = "/srv/site/Views/";
    // A minimal object with one page and one field. The page path is present even when the object
    // is not generated, so an empty link can only come from TableGen.
    const auto object = [&](const char* name, bool generated, const QString& pageId, const QString& page,
                            const char* field) {
        return QJsonObject{{"TableName", name},
                           {"FileBase", name},
                           {"TableGen", generated},
                           {"PagePaths", QJsonObject{{pageId, views + name + "/" + page + ".cshtml"}}},
                           {"fields", QJsonArray{QJsonObject{{"FieldName", field}}}}};
    };
    const auto item = [](const char* text, const char* url, bool group, bool customUrl) {
        return QJsonObject{{"Text", text}, {"Url", url}, {"IsGroup", group}, {"CustomUrl", customUrl}, {"Source", ""}};
    };
    // The field names hold a space and a hyphen, neither of which may stand in a property name.
    const QJsonObject job{
        {"projectFolder", "/srv/site"},
        {"site", QJsonObject{}},
        {"project", QJsonObject{{"ProjectName", "shop"}}},
        {"objects", QJsonArray{object("Customers", true, "list", "CustomersList", "Customer ID"),
                               object("Orders", false, "list", "OrdersList", "customer-id"),
                               object("Sales", true, "report", "Sales", "Total")}},
        {"relationships", QJsonArray{QJsonObject{
                              {"MasterTable", "Customers"},
                              {"DetailTable", "Orders"},
                              {"Fields", QJsonArray{QJsonObject{{"MasterField", "Customer ID"},
                                                                {"DetailField", "customer-id"}}}}}}},
        {"menuItems", QJsonArray{item("Shop", "", true, false), item("Customers", "Customers", false, false),
                                 item("Orders", "Orders", false, false), item("Sales", "Sales", false, false),
                                 item("Help", "https://example.org/help", false, true)}}};
    int exitCode = -1;
    // With -e, Node.js puts the first extra argument at process.argv[1], so the job travels as
    // data and needs no quoting inside the JavaScript. derive() adds its names to the job it is
    // given, and that same object is printed.
    const QString output = runNodeWithModules(
        {"-e", "const job = JSON.parse(process.argv[1]); require('vexlon/names').derive(job);"
               "console.log(JSON.stringify(job));",
         QString::fromUtf8(QJsonDocument(job).toJson(QJsonDocument::Compact))},
        exitCode);
    // The output is JSON only after a successful run, so the test stops here before parsing
    // anything else.
    ASSERT_EQ(exitCode, 0) << qPrintable(output);
    const QJsonObject derived = QJsonDocument::fromJson(output.toUtf8()).object();
    QStringList hrefs;
    for (const auto& menuItem : derived["menuItems"].toArray())
        hrefs << menuItem.toObject()["Href"].toString();
    // For Customers, "/srv/site/Views/Customers/CustomersList.cshtml" loses the views folder and
    // the extension and becomes "~/Customers/CustomersList". Shop is a group and Orders is not
    // generated, so both are empty; the address of Help is kept as typed.
    EXPECT_EQ(hrefs, QStringList({"", "~/Customers/CustomersList", "", "~/Sales/Sales", "https://example.org/help"}));
    const QJsonObject relationship = derived["relationships"].toArray().at(0).toObject();
    EXPECT_EQ(relationship["MasterClassName"], "Customers");
    EXPECT_EQ(relationship["DetailClassName"], "Orders");
    const QJsonObject pair = relationship["Fields"].toArray().at(0).toObject();
    // Each character a name can't hold becomes an underscore, and upper and lower case stay as
    // they were: "Customer ID" gives Customer_ID, "customer-id" gives customer_id.
    EXPECT_EQ(pair["MasterPropertyName"], "Customer_ID");
    EXPECT_EQ(pair["DetailPropertyName"], "customer_id");
    // The report's page comes from the same kind of path, but here without the leading "~" of a
    // menu link.
    EXPECT_EQ(derived["objects"].toArray().at(2).toObject()["ReportPage"], "/Sales/Sales");
}

namespace {
// Runs the engine's naming and page values over a job; prints, as JSON, what
// the JavaScript expression `shown` makes of the described job.
QString describeJob(const QJsonObject& job, const QString& shown, int& exitCode)
{
    // derive() runs before describe() on the same job object. The expression in shown is pasted
    // into the program as code, while the job is passed as an argument.
    return runNodeWithModules({"-e", "const job = JSON.parse(process.argv[1]); require('vexlon/names').derive(job);"
                                     "require('vexlon/pagevalues').describe(job);"
                                     "console.log(JSON.stringify(" + shown + "));",
                               QString::fromUtf8(QJsonDocument(job).toJson(QJsonDocument::Compact))},
                              exitCode);
}
} // namespace

// The site's menu follows the project's items, and every generated object
// that no item names is still on it after them: typing an item of one's own
// never takes the tables off the menu. An object's hidden item keeps it off;
// an item of an object the site has no page for leads nowhere and goes.
TEST(GenerationEngine, TheMenuKeepsEveryObjectNoItemNamesAfterTheItems)
{
    if (QStandardPaths::findExecutable("node").isEmpty())
        GTEST_SKIP() << "Node.js is not installed";
    const auto object = [](const char* name, bool generated) {
        return QJsonObject{{"TableName", name}, {"FileBase", name}, {"TableGen", generated},
                           {"fields", QJsonArray{QJsonObject{{"FieldName", "id"}}}}};
    };
    // Two objects get a list page; archive gets none and is not generated either, so it must stay
    // off the menu in all cases.
    QJsonArray files;
    for (const char* name : {"customers", "orders"})
        files.append(QJsonObject{{"id", "list"}, {"object", name},
                                 {"outputPath", QString("/srv/site/Views/%1/%1List.cshtml").arg(name)}});
    // Each item stands at the top, and its order is its id times 100, so the items appear in the
    // order of their ids.
    const auto item = [](int id, const char* text, const char* url, bool customUrl, bool show = true) {
        return QJsonObject{{"Id", id}, {"Text", text}, {"Url", url}, {"CustomUrl", customUrl}, {"Show", show},
                           {"Source", ""}, {"ParentId", -1}, {"DisplayOrder", id * 100}};
    };
    // In the last case customers appears once, under the item's own text. The hidden item for
    // orders keeps that object from being added after the items, and Ghost is dropped because no
    // object has its name. Help stays, as its address needs no object.
    const struct {
        const char* name;
        QJsonArray items;
        QStringList menu;
    } cases[] = {
        {"no items", {}, {"customers=~/customers/customersList", "orders=~/orders/ordersList"}},
        {"a typed item only",
         {item(1, "Help", "https://help.example/", true)},
         {"Help=https://help.example/", "customers=~/customers/customersList", "orders=~/orders/ordersList"}},
        {"an object's item, a hidden one, a typed one and one of an object that is gone",
         {item(1, "Our customers", "customers", false), item(2, "Orders", "orders", false, false),
          item(3, "Help", "https://help.example/", true), item(4, "Ghost", "ghost", false)},
         {"Our customers=~/customers/customersList", "Help=https://help.example/"}},
    };
    for (const auto& c : cases) {
        const QJsonObject job{{"projectFolder", "/srv/site"},
                              {"site", QJsonObject{}},
                              {"project", QJsonObject{{"ProjectName", "shop"}}},
                              {"files", files},
                              {"objects", QJsonArray{object("customers", true), object("orders", true),
                                                     object("archive", false)}},
                              {"menuItems", c.items}};
        int exitCode = -1;
        // Turns each menu entry into "text=address", so one list of strings checks the names, the
        // links and their order together.
        const QString output = describeJob(job, "job.project.Menu.map((m) => m.Text + '=' + m.Url)", exitCode);
        ASSERT_EQ(exitCode, 0) << qPrintable(output);
        QStringList menu;
        for (const auto& entry : QJsonDocument::fromJson(output.toUtf8()).array())
            menu << entry.toString();
        EXPECT_EQ(menu, c.menu) << c.name;
    }
}

// A master's View shows a detail table only when that table is generated, has
// its model class and is set to show as a detail; a relationship joins by all
// its field pairs, two masters may share one detail table, and one master
// joined to a detail twice tells the two apart by the joining fields.
TEST(GenerationEngine, AMasterShowsTheGeneratedDetailTablesByAllTheirFieldPairs)
{
    if (QStandardPaths::findExecutable("node").isEmpty())
        GTEST_SKIP() << "Node.js is not installed";
    // A field given without "=" gets an empty caption, as section() finds no second part.
    const auto object = [](const char* name, bool generated, bool asDetail, const QStringList& fields) {
        QJsonArray fieldArray;
        for (const QString& field : fields)   // "name" or "name=caption"
            fieldArray.append(QJsonObject{{"FieldName", field.section('=', 0, 0)},
                                          {"FieldCaption", field.section('=', 1)}});
        return QJsonObject{{"TableName", name}, {"FileBase", name}, {"TableGen", generated},
                           {"TableDetailView", asDetail}, {"fields", fieldArray}};
    };
    // "customer_id>billed_to" joins the master's customer_id to the detail's billed_to; several
    // pairs make a joint key.
    const auto relationship = [](const char* master, const char* detail, const QStringList& pairs) {
        QJsonArray fields;
        for (const QString& pair : pairs)
            fields.append(QJsonObject{{"MasterField", pair.section('>', 0, 0)}, {"DetailField", pair.section('>', 1)}});
        return QJsonObject{{"MasterTable", master}, {"DetailTable", detail}, {"Fields", fields}};
    };
    // unwritten is left out on purpose: it is generated and set to show as a detail, but has no
    // model class.
    QJsonArray files;
    for (const char* name : {"customers", "orders", "lines", "notes", "archive", "hidden"})
        files.append(QJsonObject{{"id", "model"}, {"object", name}, {"outputPath", QString("/srv/site/Models/%1.cs").arg(name)}});
    // The last four relationships each fail for one reason: archive is not generated, hidden is
    // not set to show as a detail, unwritten has no model file, and the join to lines names a
    // field that lines doesn't have. The first four must all be shown.
    const QJsonObject job{
        {"projectFolder", "/srv/site"},
        {"site", QJsonObject{}},
        {"project", QJsonObject{{"ProjectName", "shop"}}},
        {"files", files},
        {"objects", QJsonArray{object("customers", true, false, {"customer_id"}),
                               object("orders", true, true, {"order_id", "billed_to", "shipped_to=Ships to"}),
                               object("lines", true, true, {"order_id", "line_no"}),
                               object("notes", true, true, {"order_id", "line_no", "note"}),
                               object("archive", false, true, {"order_id"}),
                               object("hidden", true, false, {"order_id"}),
                               object("unwritten", true, true, {"order_id"})}},
        {"relationships", QJsonArray{relationship("lines", "notes", {"order_id>order_id", "line_no>line_no"}),
                                     relationship("orders", "notes", {"order_id>order_id"}),
                                     relationship("customers", "orders", {"customer_id>billed_to"}),
                                     relationship("customers", "orders", {"customer_id>shipped_to"}),
                                     relationship("orders", "archive", {"order_id>order_id"}),
                                     relationship("orders", "hidden", {"order_id>order_id"}),
                                     relationship("orders", "unwritten", {"order_id>order_id"}),
                                     relationship("orders", "lines", {"order_id>no_such_field"})}}};
    int exitCode = -1;
    const QString output = describeJob(job, "job.objects.map((o) => [o.TableName, o.Details])", exitCode);
    ASSERT_EQ(exitCode, 0) << qPrintable(output);
    // A master gets an entry only when it has a detail, since the key is created inside the inner
    // loop. An object without details is therefore absent from the map and not there with an empty
    // list.
    QMap<QString, QStringList> shown;
    for (const auto& entry : QJsonDocument::fromJson(output.toUtf8()).array()) {
        for (const auto& value : entry.toArray().at(1).toArray()) {
            const QJsonObject detail = value.toObject();
            shown[entry.toArray().at(0).toString()]
                << detail["DetailCaption"].toString() + " of " + detail["DetailClassName"].toString() + ": " +
                    detail["MasterFieldList"].toString() + " = " + detail["DetailFieldList"].toString();
        }
    }
    // customers reaches orders twice, so each caption adds the joining field: its caption "Ships
    // to" where it has one, otherwise its name billed_to. notes appears under two masters, but
    // once for each, and keeps its plain name. The join from lines lists both its fields, in the
    // order of the pairs.
    EXPECT_EQ(shown, (QMap<QString, QStringList>{
                         {"customers", {R"(orders (billed_to) of orders: "customer_id" = "billed_to")",
                                        R"(orders (Ships to) of orders: "customer_id" = "shipped_to")"}},
                         {"lines", {R"(notes of notes: "order_id", "line_no" = "order_id", "line_no")"}},
                         {"orders", {R"(notes of notes: "order_id" = "order_id")"}}}))
        << qPrintable(output);
}
