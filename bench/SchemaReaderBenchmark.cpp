// Reading a large schema from the PostgreSQL test server (scripts/services.sh):
// 500 tables of 20 columns each, read in full.
#include "BenchSupport.h"

#include "kwd/CoKWD.h"
#include "kwd/SchemaReader.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"


#include <benchmark/benchmark.h>

namespace {

constexpr int TableCount = 500;
constexpr int ColumnCount = 20;

// The benchmark schema on the test server for as long as it lives.
class BenchSchema : public BenchSupport::PostgresSchema
{
public:
    explicit BenchSchema(benchmark::State& state) : PostgresSchema(state, QStringLiteral("bench_"))
    {
        createTables(QStringLiteral("t"), TableCount, ColumnCount);
    }
};

void ReadSchemaOf500Tables(benchmark::State& state)
{
    BenchSchema schema(state);
    if (state.error_occurred())
        return;
    int fields = 0;
    for (auto _ : state) {
        SchemaReader reader(schema.db(), schema.name());
        const QList<SchemaObject> objects = reader.readAll();
        fields = 0;
        for (const SchemaObject& object : objects)
            fields += object.Fields.size();
        benchmark::DoNotOptimize(fields);
    }
    state.counters["fields"] = fields;
}
BENCHMARK(ReadSchemaOf500Tables)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole Connect of the model: its own connection, the read, and the
// project's tables and fields built from it.
void ConnectModelTo500Tables(benchmark::State& state)
{
    BenchSchema schema(state);
    if (state.error_occurred())
        return;
    int tables = 0;
    for (auto _ : state) {
        _KWDPtr root = CreateCoKWD();
        root->NewProject(QStringLiteral("bench"));
        root->Connect(qEnvironmentVariable("VEXLON_TEST_PG_DB"), QStringLiteral("PostgreSQL"), {}, {}, false, {},
                      schema.name(), QStringLiteral("127.0.0.1"), qEnvironmentVariable("VEXLON_TEST_PG_PORT"),
                      qEnvironmentVariable("VEXLON_TEST_PG_USER"), {}, {}, QStringLiteral("DIRECT"), {}, {});
        if (!root->Get_Project()->Get_ErrorText().isEmpty()) {
            state.SkipWithError(root->Get_Project()->Get_ErrorText().toUtf8().constData());
            return;
        }
        tables = root->Get_Project()->Get_Database()->Get_TableCount();
    }
    state.counters["tables"] = tables;
}
BENCHMARK(ConnectModelTo500Tables)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv)
{
    return BenchSupport::runWithoutWindow(argc, argv);
}
