// What the generated site costs: the generation engine over a 1,000 × 30
// project beside its floor (reading the job and the templates and writing
// the same bytes to the same files, measured in the same iterations), and the list page of a 16,000-row SQLite table,
// first and middle page, against the same bound queries run with ADO.NET
// alone on one connection (floor: under 2×), measured in batches between the
// page's fetches so that a busy machine slows both alike; beside it the home
// page, which goes through the same layout and reads nothing (what HTTP and
// the framework cost alone), and the list page's cost beyond it. Pages are
// fetched by a plain blocking keep-alive HTTP/1.1 client, so that the figure
// is the server's; the Qt client's figure is printed beside it. Means and medians: on a busy machine
// the medians are the steadier. Needs node and the .NET SDK; the SQLite ODBC
// driver for the site's project. Build it in a Release folder:
//   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target SiteBenchmark
//   build-rel/SiteBenchmark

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
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Rows = 16000;
constexpr int PageSize = 20;
// The server's code reaches its optimised tier only after its methods were
// called often and a quiet spell passed, compiled on a background thread:
// seconds on a busy machine. Warm-up runs in rounds of requests for at least
// that long.
constexpr int WarmUpBatch = 500;
constexpr int WarmUpRounds = 100;
constexpr qint64 WarmUpLeastMs = 10000;
constexpr int InterleavedBatch = 100;
constexpr int QtClientRequests = 100;

// A blocking HTTP/1.1 client on one keep-alive connection to 127.0.0.1: a
// request costs a write and a read or two, nothing of its own worth measuring.
class KeepAliveClient
{
public:
    explicit KeepAliveClient(int port) : m_port(port) {}
    ~KeepAliveClient() { disconnect(); }
    KeepAliveClient(const KeepAliveClient&) = delete;
    KeepAliveClient& operator=(const KeepAliveClient&) = delete;

    // The body of a 200 answer, else empty (the connection is then dropped).
    QByteArray get(const QByteArray& path)
    {
        QByteArray body;
        if (!connected() || !send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") || !receive(body))
            disconnect();
        return body;
    }

private:
    bool connected()
    {
        if (m_socket >= 0)
            return true;
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(m_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return true;
        disconnect();
        return false;
    }

    void disconnect()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
        m_buffer.clear();
    }

    bool send(const QByteArray& request)
    {
        for (qsizetype sent = 0; sent < request.size();) {
            const ssize_t n = ::send(m_socket, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    bool fill()
    {
        char chunk[65536];
        const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        m_buffer.append(chunk, n);
        return true;
    }

    bool line(QByteArray& text)
    {
        qsizetype end;
        while ((end = m_buffer.indexOf("\r\n")) < 0)
            if (!fill())
                return false;
        text = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        return true;
    }

    bool take(qsizetype size, QByteArray& body)
    {
        while (m_buffer.size() < size)
            if (!fill())
                return false;
        body.append(m_buffer.constData(), size);
        m_buffer.remove(0, size);
        return true;
    }

    // Status line, headers, then the body by its length or its chunks.
    bool receive(QByteArray& body)
    {
        QByteArray text;
        if (!line(text))
            return false;
        const bool ok = text.startsWith("HTTP/1.1 200");
        qsizetype length = -1;
        bool chunked = false;
        while (line(text) && !text.isEmpty()) {
            const QByteArray header = text.toLower();
            if (header.startsWith("content-length:"))
                length = header.mid(15).trimmed().toLongLong();
            else if (header.startsWith("transfer-encoding:") && header.contains("chunked"))
                chunked = true;
        }
        if (chunked) {
            for (;;) {
                if (!line(text))
                    return false;
                const qsizetype size = text.split(';').first().trimmed().toLongLong(nullptr, 16);
                if (size == 0)
                    return line(text) && ok;
                if (!take(size, body) || !line(text))
                    return false;
            }
        }
        if (length < 0 || !take(length, body))
            return false;
        return ok;
    }

    int m_port;
    int m_socket = -1;
    QByteArray m_buffer;
};

// Milliseconds of each of `count` fetches of `path`; empty when one failed.
std::vector<double> timedFetches(KeepAliveClient& client, const QByteArray& path, int count)
{
    std::vector<double> times;
    times.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (client.get(path).isEmpty())
            return {};
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return times;
}

double mean(const std::vector<double>& values)
{
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Fetches the pages in rounds, each with a round of `alsoEachRound`, for at
// least WarmUpLeastMs and then until a round's median time no longer falls:
// the server's code has then settled in its optimised tier. False when a
// fetch or `alsoEachRound` failed.
bool warmUp(KeepAliveClient& client, const QList<QByteArray>& paths, const std::function<bool()>& alsoEachRound)
{
    double best = std::numeric_limits<double>::max();
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < WarmUpRounds; ++round) {
        double total = 0;
        for (const QByteArray& path : paths) {
            const std::vector<double> times = timedFetches(client, path, WarmUpBatch);
            if (times.empty())
                return false;
            total += median(times);
        }
        if (!alsoEachRound())
            return false;
        if (timer.elapsed() >= WarmUpLeastMs && total > best * 0.97)
            return true;
        best = std::min(best, total);
    }
    return true;
}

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

// The list page's COUNT and page queries, bound, through ADO.NET alone on one
// open connection: a program of its own, asked for batches of runs between
// the site's fetches, so that a busy machine slows the floor and the figure
// alike.
class AdoFloor
{
public:
    ~AdoFloor()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    // Builds and starts the program over the database; false when it failed.
    bool start(const QString& folder, const QString& database)
    {
        QDir().mkpath(folder);
        QFile csproj(folder + "/Ado.csproj");
        csproj.open(QIODevice::WriteOnly);
        csproj.write(R"(<Project Sdk="Microsoft.NET.Sdk"><PropertyGroup><OutputType>Exe</OutputType>
<TargetFramework>net10.0</TargetFramework><ImplicitUsings>enable</ImplicitUsings><AssemblyName>Ado</AssemblyName></PropertyGroup>
<ItemGroup><PackageReference Include="Microsoft.Data.Sqlite" Version="10.0.15" /></ItemGroup></Project>)");
        csproj.close();
        QFile program(folder + "/Program.cs");
        program.open(QIODevice::WriteOnly);
        program.write(R"(using Microsoft.Data.Sqlite;
using System.Globalization;
using var connection = new SqliteConnection("Data Source=" + args[0]);
connection.Open();
double Once(long offset)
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
// Each line "<offset> <runs>" answers with the milliseconds of each run.
string? line;
while ((line = Console.ReadLine()) != null)
{
    var asked = line.Split(' ');
    var offset = long.Parse(asked[0], CultureInfo.InvariantCulture);
    var times = new string[int.Parse(asked[1], CultureInfo.InvariantCulture)];
    for (var i = 0; i < times.Length; i++)
        times[i] = Once(offset).ToString(CultureInfo.InvariantCulture);
    Console.WriteLine(string.Join(' ', times));
}
)");
        program.close();
        if (run("dotnet", {"build", "-nologo", "-c", "Release"}, folder).isEmpty())
            return false;
        m_process.setWorkingDirectory(folder);
        m_process.start("dotnet", {folder + "/bin/Release/net10.0/Ado.dll", database});
        return m_process.waitForStarted();
    }

    // The milliseconds of each of `runs` runs for the page at `offset`; empty when it failed.
    std::vector<double> batch(int offset, int runs)
    {
        m_process.write(QByteArray::number(offset) + ' ' + QByteArray::number(runs) + '\n');
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60000))
                return {};
        std::vector<double> times;
        for (const QByteArray& figure : m_process.readLine().trimmed().split(' '))
            times.push_back(figure.toDouble());
        return times;
    }

private:
    QProcess m_process;
};

// The least a run of the engine can cost, in node as the engine runs: read
// and parse the job, read each template it names, and write the bytes the
// engine wrote to the same files, each through a temporary and a rename. The
// bytes come from one file read at the start (`blob`, with `index` listing
// each file's path and range).
const char* const EngineFloorScript = R"JS('use strict';
const fs = require('fs'), path = require('path');
const [jobFile, blobFile, indexFile] = process.argv.slice(2);
const job = JSON.parse(fs.readFileSync(jobFile, 'utf8'));
for (const name of new Set(job.files.map((f) => f.template))) {
  try { fs.readFileSync(path.join(job.templateFolder, name), 'utf8'); } catch (e) { /* not in the package */ }
}
const blob = fs.readFileSync(blobFile);
const made = new Set();
for (const [file, start, end] of JSON.parse(fs.readFileSync(indexFile, 'utf8'))) {
  const folder = path.dirname(file);
  if (!made.has(folder)) fs.mkdirSync(folder, { recursive: true }), made.add(folder);
  fs.writeFileSync(file + '.tmp', blob.subarray(start, end));
  fs.renameSync(file + '.tmp', file);
}
)JS";

// What the engine wrote under `folder`, as the floor's blob and index.
bool snapshotOutputs(const QString& folder, const QString& blobFile, const QString& indexFile)
{
    QFile blob(blobFile);
    if (!blob.open(QIODevice::WriteOnly))
        return false;
    QJsonArray index;
    qint64 offset = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        blob.write(bytes);
        index.append(QJsonArray{file.fileName(), offset, offset + bytes.size()});
        offset += bytes.size();
    }
    QFile list(indexFile);
    return index.size() > 0 && list.open(QIODevice::WriteOnly) &&
           list.write(QJsonDocument(index).toJson(QJsonDocument::Compact)) > 0;
}

// A job for the next run, with a copy kept for the floor (the engine deletes
// the job it reads); the script's path, empty when the model failed.
QString freshJob(const _KWDPtr& root, const QString& jobCopy)
{
    const QString script = root->CreateGenerationScript();
    const QString job = QFileInfo(script).absolutePath() + "/job.json";
    QFile::remove(jobCopy);
    return !script.isEmpty() && QFile::copy(job, jobCopy) ? script : QString();
}

// The engine over 1,000 tables x 30 fields, each run into an empty project
// folder, beside its floor run the same way in the same iterations.
void BM_EngineOnALargeProject(benchmark::State& state)
{
    QTemporaryDir folder;
    const _KWDPtr root = CreateCoKWD();
    root->OpenProject(BenchSupport::projectFile(folder, 1000, 30), false);
    const _KWDProjectPtr project = root->Get_Project();
    const QString site = folder.filePath("site");
    project->Set_ProjectFolder(site);
    project->Set_TemplateFile(QCoreApplication::applicationDirPath() + "/templates/vexlon2018.zip");
    root->RefreshOutputFiles();
    const QString jobCopy = folder.filePath("job-copy.json");
    const QString floorScript = folder.filePath("floor.js");
    const QString blob = folder.filePath("outputs.bin");
    const QString index = folder.filePath("outputs.json");
    QFile scriptFile(floorScript);
    if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(EngineFloorScript) <= 0) {
        state.SkipWithError("cannot write the floor's script");
        return;
    }
    scriptFile.close();
    // One run to learn what the engine writes.
    const QString first = freshJob(root, jobCopy);
    if (first.isEmpty() || run("node", {first}, folder.path(), 120000).isEmpty() || !snapshotOutputs(site, blob, index)) {
        state.SkipWithError("the engine failed");
        return;
    }
    qint64 engineNs = 0;
    qint64 floorNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(site).removeRecursively();
        const QString script = freshJob(root, jobCopy);
        state.ResumeTiming();
        timer.start();
        const bool engineRan = !script.isEmpty() && !run("node", {script}, folder.path(), 120000).isEmpty();
        engineNs += timer.nsecsElapsed();
        if (!engineRan) {
            state.SkipWithError("the engine failed");
            break;
        }
        state.PauseTiming();
        QDir(site).removeRecursively();
        timer.start();
        const bool floorRan = !run("node", {floorScript, jobCopy, blob, index}, folder.path(), 120000).isEmpty();
        floorNs += timer.nsecsElapsed();
        state.ResumeTiming();
        if (!floorRan) {
            state.SkipWithError("the floor's script failed");
            break;
        }
    }
    const double floorMs = double(floorNs) / 1e6 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double engineMs = double(engineNs) / 1e6 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = floorMs > 0 ? engineMs / floorMs : 0.0;
    state.counters["output_MB"] = double(QFileInfo(blob).size()) / (1024 * 1024);
    std::printf("engine %.0f ms, its floor (job read, templates read, the same bytes written) %.0f ms\n", engineMs,
                floorMs);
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
    std::unique_ptr<KeepAliveClient> client;
    AdoFloor ado;

    ListSite()
    {
        database = folder.filePath("big.db");
        if (!makeDatabase() || !generate() || !start())
            return;
        if (!ado.start(folder.filePath("ado"), database))
            fail("the ADO.NET floor did not build");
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
        client = std::make_unique<KeepAliveClient>(port);
        for (int i = 0; i < 100; ++i) {
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
            if (!client->get("/").isEmpty())
                return true;
        }
        return fail("the site did not answer");
    }

    // The same page through Qt's network stack and an event loop per request,
    // as a browser-like client would fetch it.
    QByteArray qtGet(const QString& path)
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
    const QByteArray path = "/big/bigList?page=" + QByteArray::number(page);
    const QByteArray emptyPage = "/";
    // A small static file: what HTTP and the connection cost with no page at all.
    const QByteArray staticFile = "/js/site.js";
    const int offset = (page - 1) * PageSize;
    KeepAliveClient& client = *s->client;
    if (!warmUp(client, {path, emptyPage, staticFile}, [&] { return !s->ado.batch(offset, WarmUpBatch).empty(); })) {
        state.SkipWithError("the list page or its floor failed");
        return;
    }
    // The floor runs the queries once per request, as the page does: from
    // idle, not hot in a loop (the loop's figure is printed beside it). The
    // floor, the empty page and the static file are measured in batches
    // between the page's, so that a busy machine slows them all alike.
    std::vector<double> pageTimes;
    std::vector<double> adoTimes;
    std::vector<double> emptyTimes;
    std::vector<double> fileTimes;
    std::vector<double> adoLoopTimes;
    pageTimes.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        if (pageTimes.size() % InterleavedBatch == 0) {
            state.PauseTiming();
            const std::vector<double> empty = timedFetches(client, emptyPage, InterleavedBatch);
            const std::vector<double> file = timedFetches(client, staticFile, InterleavedBatch);
            for (int i = 0; i < InterleavedBatch; ++i) {
                const std::vector<double> once = s->ado.batch(offset, 1);
                adoTimes.insert(adoTimes.end(), once.begin(), once.end());
            }
            const std::vector<double> loop = s->ado.batch(offset, InterleavedBatch);
            state.ResumeTiming();
            if (empty.empty() || file.empty() || loop.empty() || adoTimes.size() != pageTimes.size() + InterleavedBatch) {
                state.SkipWithError("the empty page, the static file or the floor failed");
                break;
            }
            emptyTimes.insert(emptyTimes.end(), empty.begin(), empty.end());
            fileTimes.insert(fileTimes.end(), file.begin(), file.end());
            adoLoopTimes.insert(adoLoopTimes.end(), loop.begin(), loop.end());
        }
        const auto start = std::chrono::steady_clock::now();
        if (client.get(path).isEmpty()) {
            state.SkipWithError("the list page failed");
            break;
        }
        pageTimes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (state.error_occurred())
        return;
    QElapsedTimer qtTimer;
    qtTimer.start();
    for (int i = 0; i < QtClientRequests; ++i)
        s->qtGet(QString::fromLatin1(path));
    const double qtMs = qtTimer.nsecsElapsed() / 1e6 / QtClientRequests;
    const double adoMs = mean(adoTimes);
    const double adoMedianMs = median(adoTimes);
    const double pageMs = mean(pageTimes);
    const double pageMedianMs = median(pageTimes);
    const double emptyMedianMs = median(emptyTimes);
    const double adoLoopMedianMs = median(adoLoopTimes);
    state.counters["page_ms"] = pageMs;
    state.counters["page_median_ms"] = pageMedianMs;
    state.counters["empty_page_ms"] = mean(emptyTimes);
    state.counters["empty_page_median_ms"] = emptyMedianMs;
    const double fileMedianMs = median(fileTimes);
    state.counters["static_file_median_ms"] = fileMedianMs;
    // The least ratio a served page could reach: the queries plus HTTP alone.
    state.counters["ratio_http_alone"] = adoMedianMs > 0 ? (fileMedianMs + adoMedianMs) / adoMedianMs : 0;
    state.counters["ado_ms"] = adoMs;
    state.counters["ado_median_ms"] = adoMedianMs;
    state.counters["ado_loop_median_ms"] = adoLoopMedianMs;
    state.counters["qt_client_page_ms"] = qtMs;
    state.counters["ratio"] = adoMs > 0 ? pageMs / adoMs : 0;
    state.counters["ratio_median"] = adoMedianMs > 0 ? pageMedianMs / adoMedianMs : 0;
    state.counters["ratio_to_loop_median"] = adoLoopMedianMs > 0 ? pageMedianMs / adoLoopMedianMs : 0;
    state.counters["ratio_beyond_empty_page"] = adoMedianMs > 0 ? (pageMedianMs - emptyMedianMs) / adoMedianMs : 0;
    state.counters["floor_ratio"] = 2;
}

void BM_ListPageFirst(benchmark::State& state) { listPage(state, 1); }
void BM_ListPageMiddle(benchmark::State& state) { listPage(state, Rows / PageSize / 2); }
BENCHMARK(BM_ListPageFirst)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_ListPageMiddle)->Unit(benchmark::kMillisecond)->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithoutWindow(argc, argv);
}
