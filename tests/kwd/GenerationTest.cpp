// The model writes a generation script for the project's template package;
// Node.js runs it and the selected files appear in the project folder.

#include "FakeSchemaSource.h"
#include "NodeRun.h"
#include "kwd/CoKWD.h"
#include "kwd/GenerationJob.h"
#include "model/KWD.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <zip.h>

namespace {

// Writes a zip archive with the given entries (path -> content).
bool writeZip(const QString& file, const std::map<std::string, std::string>& entries)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

QString readText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class GenerationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202"}),
                       FakeDatabase::object("Customers", {"CustomerID:202"})});
        root = CreateCoKWD(db.factory());
        root->SetLogSink([this](const QString& line, bool isError) { log << (isError ? "E " : "N ") + line; });
        root->NewProject("shop");
        root->Connect("shopdb", "PostgreSQL", "", "", false, "", "", "", "", "", "", "", "", "", "");
        project = root->Get_Project();
        project->Set_ProjectFolder(dir.path() + "/site");
        project->Set_TemplateFile(dir.path() + "/templates.zip");
        project->Set_HtmlTitle("My Shop");
        root->SetSetting("KestrelPort", "5001");
        project->Get_Database()->Get_Table("Customers")->Set_TableGen(false);
    }

    bool templates(const std::map<std::string, std::string>& entries)
    {
        return writeZip(dir.path() + "/templates.zip", entries);
    }

    // Runs the script with Node.js; its output, or a skip when Node.js is missing.
    QString runNode(const QString& script, int& exitCode) { return runNodeWithModules({script}, exitCode); }

    static bool hasNode() { return !QStandardPaths::findExecutable("node").isEmpty(); }

    FakeDatabase db;
    _KWDPtr root;
    _KWDProjectPtr project;
    QTemporaryDir dir;
    QStringList log;
};

} // namespace

TEST_F(GenerationTest, TheScriptFillsTheTemplatesOfTheSelectedFiles)
{
    if (!hasNode())
        GTEST_SKIP() << "Node.js is not installed";
    ASSERT_TRUE(templates({{"table/list.tmpl", "List of {{TableName}} for {{ProjectName}}\n"
                                               "{{#fields}}- {{FieldName}}{{#if FieldPrimaryKey}} (key){{/if}}\n{{/fields}}"},
                           {"table/view.tmpl", "one {{TableName}}"},
                           {"project/layout.tmpl", "<title>{{HtmlTitle}}</title> on port {{KestrelPort}}"
                                                   "{{#unless MultiLanguage}}, one language{{/unless}}"}}));
    _KWDTablePtr orders = project->Get_Database()->Get_Table("Orders");
    orders->Set_TableView(true);
    orders->Set_TableSearch(true); // the package has no search template
    root->RefreshOutputFiles();
    orders->Set_OutputSettings("view=0");

    const QString script = root->CreateGenerationScript();
    ASSERT_EQ(project->Get_ErrorText(), "");
    ASSERT_TRUE(QFile::exists(script));
    EXPECT_TRUE(log.last().startsWith("N Generation script written"));

    int exitCode = -1;
    const QString output = runNode(script, exitCode);
    EXPECT_EQ(exitCode, 0) << qPrintable(output);
    const QString site = dir.path() + "/site";
    EXPECT_EQ(readText(site + "/Views/Orders/OrdersList.cshtml"),
              "List of Orders for shop\n- OrderID (key)\n- Customer\n");
    EXPECT_EQ(readText(site + "/Views/Shared/_Layout.cshtml"), "<title>My Shop</title> on port 5001, one language");
    EXPECT_FALSE(QFile::exists(site + "/Views/Customers/CustomersList.cshtml")) << "not marked for generation";
    EXPECT_TRUE(output.contains("\x1b[32m")) << "progress reaches the log window's bar";
    EXPECT_FALSE(QFile::exists(site + "/Views/Orders/OrdersView.cshtml")) << "a deselected file is not written";
    EXPECT_TRUE(output.contains("OrdersSearch.cshtml skipped: the template package has no table/search.tmpl"));
    EXPECT_FALSE(output.contains("Error:")) << qPrintable(output);

    const QStringList logged = readText(site + "/Vexlon.log").split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(logged.contains(site + "/Views/Orders/OrdersList.cshtml"));
    EXPECT_TRUE(logged.contains(site + "/Views/Shared/_Layout.cshtml"));

    // Generating all files writes the deselected one too, and adds to the list.
    root->SetSetting("GenAll", true);
    const QString again = root->CreateGenerationScript();
    runNode(again, exitCode);
    EXPECT_EQ(readText(site + "/Views/Orders/OrdersView.cshtml"), "one Orders");
    EXPECT_EQ(readText(site + "/Vexlon.log").split('\n', Qt::SkipEmptyParts).count(site + "/Views/Orders/OrdersList.cshtml"),
              1);
}

TEST_F(GenerationTest, ABrokenTemplateFailsItsFileWithAnErrorLine)
{
    if (!hasNode())
        GTEST_SKIP() << "Node.js is not installed";
    ASSERT_TRUE(templates({{"table/list.tmpl", "{{#fields}}never closed"}}));
    const QString script = root->CreateGenerationScript();
    ASSERT_FALSE(script.isEmpty());
    int exitCode = 0;
    const QString output = runNode(script, exitCode);
    EXPECT_NE(exitCode, 0);
    EXPECT_TRUE(output.contains("Error: OrdersList.cshtml: unclosed {{#fields}}")) << qPrintable(output);
}

TEST_F(GenerationTest, APackageEntryOutsideItsFolderIsRefused)
{
    ASSERT_TRUE(templates({{"table/list.tmpl", "x"}, {"../../escaped.tmpl", "evil"}}));
    EXPECT_TRUE(root->CreateGenerationScript().isEmpty());
    EXPECT_TRUE(project->Get_ErrorText().contains("outside its folder"));
    EXPECT_TRUE(log.last().startsWith("E "));
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/escaped.tmpl"));
}

TEST_F(GenerationTest, WhatIsMissingIsToldAndNoScriptIsReturned)
{
    EXPECT_TRUE(root->CreateGenerationScript().isEmpty()) << "no template package yet";
    EXPECT_TRUE(project->Get_ErrorText().contains("templates.zip"));
    ASSERT_TRUE(templates({{"table/list.tmpl", "x"}}));
    project->Set_ProjectFolder("  ");
    EXPECT_TRUE(root->CreateGenerationScript().isEmpty());
    EXPECT_EQ(project->Get_ErrorText(), "No project folder is set.");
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
    ASSERT_TRUE(templates({{"table/list.tmpl", "x"}, {"project/layout.tmpl", std::string(64 * 1024, 'y')}}));
    QStringList markers;
    bool onWindowThread = true;
    root->SetLogSink([&](const QString& line, bool) {
        if (!line.startsWith("\x1b[32m"))
            return;
        markers << line;
        onWindowThread = onWindowThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    ASSERT_FALSE(root->CreateGenerationScript().isEmpty()) << project->Get_ErrorText().toStdString();
    ASSERT_FALSE(markers.isEmpty());
    EXPECT_EQ(markers.last(), "\x1b[32m100%\x1b[0m");
    EXPECT_TRUE(onWindowThread);

    QStringList lines;
    root->SetLogSink([&](const QString& line, bool) {
        lines << line;
        if (line.startsWith("Unpacking template"))
            root->Set_Aborted(true); // the user's Cancel as the unpacking starts
    });
    EXPECT_TRUE(root->CreateGenerationScript().isEmpty());
    EXPECT_EQ(project->Get_ErrorText(), "");
    EXPECT_EQ(lines.filter("Generation script written").size(), 0) << lines.join('\n').toStdString();
}

TEST(GenerationJob, TemplatesAreNamedByObjectKindAndFileId)
{
    EXPECT_EQ(TGenerationJob::templateOf("TABLE", "list"), "table/list.tmpl");
    EXPECT_EQ(TGenerationJob::templateOf("CUSTOMVIEW", "edit"), "table/edit.tmpl");
    EXPECT_EQ(TGenerationJob::templateOf("REPORT", "custom"), "report/custom.tmpl");
    EXPECT_EQ(TGenerationJob::templateOf("", "login"), "project/login.tmpl");
}
