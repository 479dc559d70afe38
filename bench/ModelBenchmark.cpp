// What the project object model costs where the program leans on it: the
// grids read every property of every row, and large databases mean large
// project files and long synchronisations. Open and save print their floors
// (a bare parse of the same file; writing its bytes with a sync), the
// memory an open takes at its peak and the heap the opened project keeps,
// each beside its file's size. Save also prints what
// its safety costs at least: replacing the file through a synced temporary
// and synced folder (replace_), and that with the history's copy written
// beside it (replace_copy_). A large save keeps its history version after it
// returns: history_ms is the wait for that version, untimed, before the floors.
//   build-<you>/ModelBenchmark --benchmark_filter=Save

#include "BenchSupport.h"

#include "kwd/CoKWD.h"
#include "kwd/KwdProject.h"
#include "kwd/KwdTable.h"
#include "kwd/ProjectFile.h"
#include "kwd/XmlDocument.h"
#include "model/KWD.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {

// A database of `tables` tables with `fields` fields each.
class GeneratedSource : public TSchemaSource
{
public:
    GeneratedSource(int tables, int fields) : m_tables(tables), m_fields(fields) {}

    bool readSchema(const TSchemaConnection&, TSchemaInfo& schema, QString&) override
    {
        schema.dbmsName = QStringLiteral("Generated");
        for (int t = 0; t < m_tables; ++t)
            schema.objects << object(QStringLiteral("Table%1").arg(t));
        return true;
    }
    bool readObject(const TSchemaConnection&, const QString& name, TSchemaObject& result, QString&) override
    {
        result = object(name);
        return true;
    }
    bool readQuery(const TSchemaConnection&, const QString&, TSchemaObject& result, QString&) override
    {
        result = object(QStringLiteral("Query"));
        return true;
    }
    bool listDatabases(const TSchemaConnection&, QStringList&, QString&) override { return true; }

private:
    TSchemaObject object(const QString& name) const
    {
        TSchemaObject o;
        o.name = name;
        o.type = QStringLiteral("TABLE");
        for (int f = 0; f < m_fields; ++f) {
            TSchemaField field;
            field.name = QStringLiteral("Field%1").arg(f);
            field.dataType = f == 0 ? 3 : 202;
            field.primaryKey = f == 0;
            field.attributes = 4;
            o.fields << field;
        }
        return o;
    }
    int m_tables;
    int m_fields;
};

_KWDPtr connectedModel(int tables, int fields)
{
    _KWDPtr root = CreateCoKWD([tables, fields] { return std::make_unique<GeneratedSource>(tables, fields); });
    root->NewProject(QStringLiteral("bench"));
    root->Connect(QStringLiteral("db"), QStringLiteral("PostgreSQL"), {}, {}, false, {}, {}, {}, {}, {}, {}, {}, {}, {},
                  {});
    return root;
}

void BM_TypedPropertyRead(benchmark::State& state)
{
    TKwdTable table(QStringLiteral("Orders"), QStringLiteral("TABLE"), std::make_shared<TChangeTracker>());
    for (auto _ : state)
        benchmark::DoNotOptimize(table.Get_TableAdd());
}
BENCHMARK(BM_TypedPropertyRead);

void BM_ByNamePropertyRead(benchmark::State& state)
{
    TKwdTable table(QStringLiteral("Orders"), QStringLiteral("TABLE"), std::make_shared<TChangeTracker>());
    const QString key = QStringLiteral("TblAdd");
    for (auto _ : state)
        benchmark::DoNotOptimize(table.GetPropertyValue(key));
}
BENCHMARK(BM_ByNamePropertyRead);

void BM_FieldGridFill(benchmark::State& state)
{
    // What filling the Fields grid asks of one table: a dozen values per field.
    _KWDPtr root = connectedModel(1, int(state.range(0)));
    _KWDFieldsPtr fields = root->Get_Project()->Get_Database()->Get_Table(QStringLiteral("Table0"))->Get_Fields();
    for (auto _ : state) {
        for (int i = 1; i <= fields->Get_Count(); ++i) {
            _KWDFieldPtr f = fields->Get_ItemByIndex(i);
            benchmark::DoNotOptimize(f->Get_FieldName());
            benchmark::DoNotOptimize(f->Get_FieldCaption());
            benchmark::DoNotOptimize(f->Get_FieldList());
            benchmark::DoNotOptimize(f->Get_FieldView());
            benchmark::DoNotOptimize(f->Get_FieldAdd());
            benchmark::DoNotOptimize(f->Get_FieldEdit());
            benchmark::DoNotOptimize(f->Get_FieldEditTag());
            benchmark::DoNotOptimize(f->Get_FieldViewTag());
            benchmark::DoNotOptimize(f->Get_FieldDataType());
            benchmark::DoNotOptimize(f->Get_FieldSize());
            benchmark::DoNotOptimize(f->Get_FieldSearch());
            benchmark::DoNotOptimize(f->Get_FieldSort());
        }
    }
    state.SetItemsProcessed(state.iterations() * fields->Get_Count());
}
BENCHMARK(BM_FieldGridFill)->Arg(20)->Arg(200);

// Floor of saving: writing the same bytes to a file and syncing it to the disk.
void writeWithSync(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        file.flush();
        ::fsync(file.handle());
    }
}

// What a save that survives a crash costs at least: the bytes synced under
// a temporary name, renamed over the file, and the folder synced.
void replaceWithSync(const QString& fileName, const QByteArray& bytes)
{
    const QString temporary = fileName + QStringLiteral(".tmp");
    writeWithSync(temporary, bytes);
    ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData());
    const int folder = ::open(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), O_RDONLY);
    ::fsync(folder);
    ::close(folder);
}

// The same with a second copy of the bytes (the history's) written and
// synced at the same time under a name of its own.
void replaceWithSyncedCopy(const QString& fileName, const QString& copyName, const QByteArray& bytes)
{
    std::thread copy([&] { replaceWithSync(copyName, bytes); });
    replaceWithSync(fileName, bytes);
    copy.join();
}

// Heap bytes in use, for what an open project holds.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

void BM_SaveProject(benchmark::State& state)
{
    _KWDPtr root = connectedModel(int(state.range(0)), int(state.range(1)));
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/bench.vxp");
    const QString floorFile = dir.path() + QStringLiteral("/floor.vxp");
    root->SaveProject(file);
    QFile saved(file);
    saved.open(QIODevice::ReadOnly);
    const QByteArray bytes = saved.readAll();
    QDir(dir.path()).mkdir(QStringLiteral("copies"));
    const QString copyFile = dir.path() + QStringLiteral("/copies/copy.vxp");
    BenchSupport::runAgainstFloor(
        state, 2.0, [&] { root->SaveProject(file); }, [&] { writeWithSync(floorFile, bytes); },
        {{"replace", [&] { replaceWithSync(floorFile, bytes); }},
         {"replace_copy", [&] { replaceWithSyncedCopy(floorFile, copyFile, bytes); }}},
        {"history", [&] { root->GetProjectHistory(file, 0); }});
    state.SetLabel(QStringLiteral("%1 tables x %2 fields").arg(state.range(0)).arg(state.range(1)).toStdString());
}
BENCHMARK(BM_SaveProject)->Args({10, 20})->Args({100, 20})->Args({1000, 30})->Unit(benchmark::kMillisecond);

// The resident memory of this process, "VmRSS" or "VmHWM" (its peak since
// the last resetPeakMemory()), in bytes; 0 where the kernel does not say.
qint64 residentBytes(const char* which)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(which))
            return line.mid(qstrlen(which) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Opens `file` in a new model and prints how much more memory the process
// held at its peak than just before (bytes). Run in a process of its own, so
// that nothing freed earlier is reused and hides part of the peak.
int printOpenPeak(const QString& file)
{
    _KWDPtr root = CreateCoKWD([] { return std::make_unique<GeneratedSource>(0, 0); });
    const qint64 before = residentBytes("VmRSS:");
    root->OpenProject(file, false);
    static_cast<TCoKWD&>(*root).waitForReplacedProjects();
    std::printf("%lld\n", static_cast<long long>(residentBytes("VmHWM:") - before));
    return 0;
}

// The peak printOpenPeak() finds for `file`, in a process of its own; 0
// when it failed.
double openPeakBytes(const QString& file)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-peak"), file});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return 0;
    return child.readAllStandardOutput().trimmed().toDouble();
}

// The cores this thread, and the threads it starts, may run on.
int coresOfThisThread()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// Keeps this thread, and the threads it starts, on the first of its cores
// for as long as it lives (when `pin`).
class OneCore
{
public:
    explicit OneCore(bool pin)
    {
        if (!pin || sched_getaffinity(0, sizeof m_saved, &m_saved) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &m_saved)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        m_pinned = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCore()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof m_saved, &m_saved);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t m_saved{};
    bool m_pinned = false;
};

// Opening beside a bare parse of the same bytes, and memory against the
// file's size: the most the process held more during the open (peak_x_file,
// aim: under 3 times) and the heap the opened project keeps afterwards
// (memory_x_file, aim: under 4 times). The figure is the time until
// OpenProject returns: a large project's objects are built on a few threads,
// so the figure depends on the cores the run had (`cores`; the third
// argument 1 runs it pinned to one core), and a large project it replaces is
// freed on a thread of its own, which the iteration waits for, untimed,
// before the floor (one thread) runs.
void BM_OpenProject(benchmark::State& state)
{
    const OneCore pinned(state.range(2) == 1);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/bench.vxp");
    connectedModel(int(state.range(0)), int(state.range(1)))->SaveProject(file);
    QFile saved(file);
    saved.open(QIODevice::ReadOnly);
    const QByteArray bytes = saved.readAll();
    double heldBytes = 0;
    {
        _KWDPtr fresh = CreateCoKWD([] { return std::make_unique<GeneratedSource>(0, 0); });
        const qint64 before = heapInUse();
        fresh->OpenProject(file, false);
        static_cast<TCoKWD&>(*fresh).waitForReplacedProjects();
        heldBytes = double(heapInUse() - before);
    }
    const double peakBytes = openPeakBytes(file);
    _KWDPtr root = CreateCoKWD([] { return std::make_unique<GeneratedSource>(0, 0); });
    BenchSupport::runAgainstFloor(
        state, 3.0, [&] { root->OpenProject(file, false); },
        [&] {
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_buffer(bytes.constData(), size_t(bytes.size())));
        },
        {}, {"free_replaced", [&] { static_cast<TCoKWD&>(*root).waitForReplacedProjects(); }});
    state.counters["cores"] = coresOfThisThread();
    state.counters["file_MB"] = double(bytes.size()) / (1024 * 1024);
    state.counters["memory_MB"] = heldBytes / (1024 * 1024);
    state.counters["memory_x_file"] = heldBytes / double(bytes.size());
    state.counters["memory_goal"] = 4.0;
    state.counters["peak_x_file"] = peakBytes / double(bytes.size());
    state.counters["peak_goal"] = 3.0;
    state.SetLabel(QStringLiteral("%1 tables x %2 fields%3")
                       .arg(state.range(0))
                       .arg(state.range(1))
                       .arg(state.range(2) == 1 ? QStringLiteral(", one core") : QString())
                       .toStdString());
}
BENCHMARK(BM_OpenProject)
    ->Args({10, 20, 0})
    ->Args({100, 20, 0})
    ->Args({1000, 30, 0})
    ->Args({1000, 30, 1})
    ->Unit(benchmark::kMillisecond);

// The floors opening stands on, over the same file as BM_OpenProject: reading
// its bytes, a bare pass of Qt's stream reader (what opening cost before),
// and the parse opening uses now.
class SavedProjectFile
{
public:
    SavedProjectFile(int tables, int fields)
    {
        connectedModel(tables, fields)->SaveProject(name());
        QFile file(name());
        if (file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
    }
    QString name() const { return m_dir.path() + QStringLiteral("/bench.vxp"); }
    const QByteArray& bytes() const { return m_bytes; }
    std::string label() const
    {
        return QStringLiteral("%1 MB").arg(double(m_bytes.size()) / (1024 * 1024), 0, 'f', 1).toStdString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_bytes;
};

void BM_ReadProjectFileBytes(benchmark::State& state)
{
    const SavedProjectFile file(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QByteArray data;
        QString error;
        benchmark::DoNotOptimize(TProjectFile::readFile(file.name(), data, error));
    }
    state.SetLabel(file.label());
}
BENCHMARK(BM_ReadProjectFileBytes)->Args({1000, 30})->Unit(benchmark::kMillisecond);

void BM_BareParseQtStreamReader(benchmark::State& state)
{
    const SavedProjectFile file(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QXmlStreamReader reader(file.bytes());
        while (!reader.atEnd())
            reader.readNext();
        benchmark::DoNotOptimize(reader.hasError());
    }
    state.SetLabel(file.label());
}
BENCHMARK(BM_BareParseQtStreamReader)->Args({1000, 30})->Unit(benchmark::kMillisecond);

void BM_BareParsePugixml(benchmark::State& state)
{
    const SavedProjectFile file(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        TXmlDocument document;
        QString error;
        benchmark::DoNotOptimize(document.load(file.bytes(), error));
    }
    state.SetLabel(file.label());
}
BENCHMARK(BM_BareParsePugixml)->Args({1000, 30})->Unit(benchmark::kMillisecond);

// Where opening's time goes, stage by stage (milliseconds per open): reading
// the file, parsing it whole with its checks, the rest of opening (the
// objects' values, names and order; a large database parsed a few tables at
// a time on a few threads as its objects are built, so that part of the
// parse counts here), and freeing them (here on this thread, where
// opening frees the project it replaces on a thread of its own).
void BM_OpenProjectStages(benchmark::State& state)
{
    const SavedProjectFile file(int(state.range(0)), int(state.range(1)));
    qint64 read = 0;
    qint64 parse = 0;
    qint64 build = 0;
    qint64 drop = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        QByteArray bytes;
        QString error;
        timer.start();
        TProjectFile::readFile(file.name(), bytes, error);
        read += timer.nsecsElapsed();
        timer.start();
        {
            TXmlDocument document;
            benchmark::DoNotOptimize(document.load(bytes, error, TXmlDocument::AttributeCheck::ByCaller));
        }
        parse += timer.nsecsElapsed();
        auto project = std::make_unique<TKwdProject>();
        timer.start();
        benchmark::DoNotOptimize(TProjectFile::fromXml(bytes, *project, error));
        build += timer.nsecsElapsed();
        timer.start();
        project.reset();
        drop += timer.nsecsElapsed();
    }
    const double perOpen = 1e6 * double(state.iterations());
    state.counters["read_ms"] = double(read) / perOpen;
    state.counters["parse_ms"] = double(parse) / perOpen;
    state.counters["objects_ms"] = double(build - parse) / perOpen;
    state.counters["drop_ms"] = double(drop) / perOpen;
    state.SetLabel(file.label());
}
BENCHMARK(BM_OpenProjectStages)->Args({1000, 30})->Unit(benchmark::kMillisecond);

// What a save spends making the project's text, the part of it that is not
// the disk's (bytes_per_second: how fast the text is made). The project is
// the one the file holds, read back.
void BM_SaveProjectText(benchmark::State& state)
{
    const SavedProjectFile file(int(state.range(0)), int(state.range(1)));
    TKwdProject project;
    QString error;
    TProjectFile::fromXml(file.bytes(), project, error);
    for (auto _ : state)
        benchmark::DoNotOptimize(TProjectFile::toXml(project));
    state.SetBytesProcessed(state.iterations() * file.bytes().size());
    state.SetLabel(file.label());
}
BENCHMARK(BM_SaveProjectText)->Args({100, 20})->Args({1000, 30})->Unit(benchmark::kMillisecond);

void BM_Synchronize(benchmark::State& state)
{
    _KWDPtr root = connectedModel(int(state.range(0)), 20);
    for (auto _ : state)
        root->Synchronize(false);
}
BENCHMARK(BM_Synchronize)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--open-peak") == 0) {
        QCoreApplication app(argc, argv);
        return printOpenPeak(QString::fromLocal8Bit(argv[2]));
    }
    return BenchSupport::runWithoutWindow(argc, argv);
}
