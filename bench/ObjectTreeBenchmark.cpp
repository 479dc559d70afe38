// What a rebuild of the object tree and the Tables grid costs for a large
// database: BrowseData after connecting or opening a project. Aim: 1,000
// tables in under 300 ms.
//   build-<you>/ObjectTreeBenchmark

#include "BenchSupport.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "platform/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

void BM_BrowseData(benchmark::State& state)
{
    const auto form = BenchSupport::openedWindow(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        form->BrowseData();
    state.counters["nodes"] = double(ObjectNames->count());
}
BENCHMARK(BM_BrowseData)->Args({100, 10})->Args({1000, 10})->Args({1000, 30})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
