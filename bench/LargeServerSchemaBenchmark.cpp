// A day's steps of the model on a large schema of the PostgreSQL test server
// (scripts/services.sh): 2,000 tables of 40 columns and five of 500 columns.
// Connect, Synchronize without changes, Synchronize after 100 tables were
// altered, Save, Close and Open; each step's time is a counter in ms.
//   eval "$(scripts/services.sh start)"; build-<you>/LargeServerSchemaBenchmark

#include "BenchSupport.h"

#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

namespace {

constexpr int Tables = 2000;
constexpr int Columns = 40;
constexpr int WideTables = 5;
constexpr int WideColumns = 500;
constexpr int AlteredTables = 100;

// The large schema on the test server, with the tables a day's work alters.
class ServerSchema : public BenchSupport::PostgresSchema
{
public:
    explicit ServerSchema(benchmark::State& state) : PostgresSchema(state, QStringLiteral("large_"))
    {
        createTables(QStringLiteral("t"), Tables, Columns);
        createTables(QStringLiteral("wide"), WideTables, WideColumns);
    }
    // Adds a column to the first `count` tables and drops one of their columns.
    void alter(int count)
    {
        exec(QStringLiteral("DO $$ BEGIN FOR i IN 1..%1 LOOP EXECUTE format('ALTER TABLE %2.t%s ADD COLUMN added "
                            "integer, DROP COLUMN c1', i); END LOOP; END $$")
                 .arg(count)
                 .arg(name()));
    }
};

double millisecondsOf(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

void LargeSchemaDay(benchmark::State& state)
{
    ServerSchema schema(state);
    if (state.error_occurred())
        return;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("large.vxp"));
    for (auto _ : state) {
        _KWDPtr root = CreateCoKWD();
        root->NewProject(QStringLiteral("large"));
        state.counters["connect_ms"] = millisecondsOf([&] {
            root->Connect(qEnvironmentVariable("VEXLON_TEST_PG_DB"), QStringLiteral("PostgreSQL"), {}, {}, false, {},
                          schema.name(), QStringLiteral("127.0.0.1"), qEnvironmentVariable("VEXLON_TEST_PG_PORT"),
                          qEnvironmentVariable("VEXLON_TEST_PG_USER"), {}, {}, QStringLiteral("DIRECT"), {}, {});
        });
        if (!root->Get_Project()->Get_ErrorText().isEmpty()) {
            state.SkipWithError(root->Get_Project()->Get_ErrorText().toUtf8().constData());
            return;
        }
        state.counters["tables"] = root->Get_Project()->Get_Database()->Get_TableCount();
        state.counters["sync_unchanged_ms"] = millisecondsOf([&] { root->Synchronize(false); });
        schema.alter(AlteredTables);
        state.counters["sync_altered_ms"] = millisecondsOf([&] { root->Synchronize(false); });
        state.counters["save_ms"] = millisecondsOf([&] { root->SaveProject(file); });
        state.counters["close_ms"] = millisecondsOf([&] { root->CloseProject(); });
        state.counters["open_ms"] = millisecondsOf([&] { root->OpenProject(file, false); });
    }
}
BENCHMARK(LargeSchemaDay)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithoutWindow(argc, argv);
}
