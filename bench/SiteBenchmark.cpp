// What the generated site costs: the generation engine over a 1,000 × 30
// project (floor: under 1 s), and the list page of a 16,000-row SQLite table,
// first and middle page, against the same bound queries run with ADO.NET
// alone (floor: under 2×); beside it the same ratio for what the list page
// costs beyond a page that reads nothing (HTTP and the framework). Needs node and the .NET SDK; the SQLite ODBC
// driver for the site's project.
//   build/SiteBenchmark

#include "BenchSupport.h"

#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

constexpr int Rows = 16000;
constexpr int PageSize = 20;

// Runs a program to its end; its output, empty when it failed.
QString run(const QString& program, const QStringList& arguments, const QString& folder, int timeoutMs = 600000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NODE_PATH", QCoreApplication::applicationDirPath() + "/node/node_modules");
    environment.insert("DOTNET_NOLOGO", "1");
    environment.insert("DOTNET_CLI_TELEMETRY_OPTOUT", "1");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitCode() != 0)
        return {};
    const QString output = QString::fromUtf8(process.readAll());
    return output.isEmpty() ? QStringLiteral(" ") : output;
}

void BM_EngineOnALargeProject(benchmark::State& state)
{
    QTemporaryDir folder;
    const _KWDPtr root = CreateCoKWD();
    root->OpenProject(BenchSupport::projectFile(folder, 1000, 30), false);
    const _KWDProjectPtr project = root->Get_Project();
    project->Set_ProjectFolder(folder.filePath("site"));
    project->Set_TemplateFile(QCoreApplication::applicationDirPath() + "/templates/vexlon2018.zip");
    root->RefreshOutputFiles();
    for (auto _ : state) {
        state.PauseTiming();
        const QString script = root->CreateGenerationScript();
        state.ResumeTiming();
        if (script.isEmpty() || run("node", {script}, folder.path(), 120000).isEmpty()) {
            state.SkipWithError("the engine failed");
            break;
        }
    }
    state.counters["floor_ms"] = 1000;
}
BENCHMARK(BM_EngineOnALargeProject)->Unit(benchmark::kMillisecond)->Iterations(3);

// A site generated over a 16,000-row table, built and started once.
struct ListSite
{
    QTemporaryDir folder;
    QString database;
    QString base;
    QString error;
    QProcess server;

    ListSite()
    {
        database = folder.filePath("big.db");
        if (!makeDatabase() || !generate() || !start())
            return;
    }

    ~ListSite()
    {
        server.kill();
        server.waitForFinished(10000);
    }

    bool makeDatabase()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "site-bench");
        db.setDatabaseName(database);
        db.open();
        QSqlQuery query(db);
        query.exec("CREATE TABLE big (id INTEGER PRIMARY KEY, name TEXT NOT NULL, amount NUMERIC, made TEXT)");
        db.transaction();
        query.prepare("INSERT INTO big VALUES (?, ?, ?, ?)");
        for (int i = 1; i <= Rows; ++i) {
            query.addBindValue(i);
            query.addBindValue(QString("row %1").arg(i));
            query.addBindValue(i * 1.5);
            query.addBindValue("2024-01-01 10:00:00");
            query.exec();
        }
        db.commit();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("site-bench");
        return true;
    }

    bool generate()
    {
        const _KWDPtr root = CreateCoKWD();
        root->NewProject("bench");
        root->Connect("BIG", "ODBC", "", "", false, "Driver=SQLite3;Database=" + database, "", "", "", "", "", "",
                      "DIRECT", "", "");
        const _KWDProjectPtr project = root->Get_Project();
        if (!project->Get_ErrorText().isEmpty())
            return fail(project->Get_ErrorText());
        project->Get_Database()->Get_Table("big")->Set_RecPerPage(PageSize);
        project->Set_ProjectFolder(folder.filePath("site"));
        project->Set_TemplateFile(QCoreApplication::applicationDirPath() + "/templates/vexlon2018.zip");
        root->RefreshOutputFiles();
        const QString script = root->CreateGenerationScript();
        if (script.isEmpty() || run("node", {script}, folder.path()).isEmpty())
            return fail("the engine failed");
        if (run("dotnet", {"build", "-nologo", "-c", "Release"}, folder.filePath("site")).isEmpty())
            return fail("the site did not build");
        return true;
    }

    bool start()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const int port = probe.serverPort();
        probe.close();
        QFile project(folder.filePath("site/Site.csproj"));
        project.open(QIODevice::ReadOnly);
        const QString assembly =
            QRegularExpression("<AssemblyName>([^<]+)</AssemblyName>").match(QString::fromUtf8(project.readAll())).captured(1);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASPNETCORE_URLS", QString("http://127.0.0.1:%1").arg(port));
        environment.insert("Logging__LogLevel__Default", "Warning");
        server.setProcessEnvironment(environment);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.setWorkingDirectory(folder.filePath("site"));
        server.start("dotnet", {folder.filePath("site/bin/Release/net10.0/" + assembly + ".dll")});
        base = QString("http://127.0.0.1:%1").arg(port);
        for (int i = 0; i < 100; ++i) {
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
            if (!get("/").isEmpty())
                return true;
        }
        return fail("the site did not answer");
    }

    QByteArray get(const QString& path)
    {
        static QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(base + path))));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    }

    // The mean milliseconds of the same COUNT and page query, bound, with
    // ADO.NET alone on one connection, for the page at `offset`.
    double adoNetMs(int offset)
    {
        const QString tool = folder.filePath("ado");
        QDir().mkpath(tool);
        QFile csproj(tool + "/Ado.csproj");
        csproj.open(QIODevice::WriteOnly);
        csproj.write(R"(<Project Sdk="Microsoft.NET.Sdk"><PropertyGroup><OutputType>Exe</OutputType>
<TargetFramework>net10.0</TargetFramework><ImplicitUsings>enable</ImplicitUsings></PropertyGroup>
<ItemGroup><PackageReference Include="Microsoft.Data.Sqlite" Version="10.0.15" /></ItemGroup></Project>)");
        csproj.close();
        QFile program(tool + "/Program.cs");
        program.open(QIODevice::WriteOnly);
        program.write(R"(using Microsoft.Data.Sqlite;
using var connection = new SqliteConnection("Data Source=" + args[0]);
connection.Open();
var offset = long.Parse(args[1]);
double Once()
{
    var watch = System.Diagnostics.Stopwatch.StartNew();
    using (var count = connection.CreateCommand())
    {
        count.CommandText = "SELECT COUNT(*) FROM \"big\"";
        count.ExecuteScalar();
    }
    using var page = connection.CreateCommand();
    page.CommandText = "SELECT \"id\", \"name\", \"amount\", \"made\" FROM \"big\" ORDER BY \"id\" LIMIT 20 OFFSET @o";
    page.Parameters.AddWithValue("@o", offset);
    using var reader = page.ExecuteReader();
    var values = new object[reader.FieldCount];
    while (reader.Read())
        reader.GetValues(values);
    return watch.Elapsed.TotalMilliseconds;
}
for (var i = 0; i < 20; i++)
    Once();
double total = 0;
for (var i = 0; i < 200; i++)
    total += Once();
Console.WriteLine((total / 200).ToString(System.Globalization.CultureInfo.InvariantCulture));
)");
        program.close();
        const QString output = run("dotnet", {"run", "-c", "Release", "--", database, QString::number(offset)}, tool);
        return output.trimmed().split('\n').last().toDouble();
    }

    bool fail(const QString& why)
    {
        error = why;
        return false;
    }
};

ListSite* site()
{
    static std::unique_ptr<ListSite> shared(new ListSite);
    return shared.get();
}

void listPage(benchmark::State& state, int page)
{
    ListSite* s = site();
    if (!s->error.isEmpty()) {
        state.SkipWithError(s->error.toStdString().c_str());
        return;
    }
    const QString path = "/big/bigList?page=" + QString::number(page);
    for (int i = 0; i < 20; ++i)
        s->get(path);
    QElapsedTimer timer;
    qint64 pages = 0;
    timer.start();
    for (auto _ : state) {
        if (s->get(path).isEmpty()) {
            state.SkipWithError("the list page failed");
            break;
        }
        ++pages;
    }
    const double pageMs = pages ? timer.nsecsElapsed() / 1e6 / pages : 0;
    // A page that reads nothing: what HTTP and the framework cost alone.
    QElapsedTimer emptyTimer;
    emptyTimer.start();
    for (int i = 0; i < 100; ++i)
        s->get("/Account/Login");
    const double emptyMs = emptyTimer.nsecsElapsed() / 1e6 / 100;
    const double adoMs = s->adoNetMs((page - 1) * PageSize);
    state.counters["empty_page_ms"] = emptyMs;
    state.counters["ratio_beyond_empty_page"] = adoMs > 0 ? (pageMs - emptyMs) / adoMs : 0;
    state.counters["page_ms"] = pageMs;
    state.counters["ado_ms"] = adoMs;
    state.counters["ratio"] = adoMs > 0 ? pageMs / adoMs : 0;
    state.counters["floor_ratio"] = 2;
}

void BM_ListPageFirst(benchmark::State& state) { listPage(state, 1); }
void BM_ListPageMiddle(benchmark::State& state) { listPage(state, Rows / PageSize / 2); }
BENCHMARK(BM_ListPageFirst)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ListPageMiddle)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithoutWindow(argc, argv);
}
