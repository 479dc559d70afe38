// What the file selection dialog of a generation run costs to fill for a
// large project: every object with its files, their pictures and ticks.
// Aim: 1,000 objects with 7 files each in under 300 ms.
//   build-<you>/FileSelectionBenchmark

#include "BenchSupport.h"

#include "app/MainForm.h"
#include "generation/frmGenerate.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"

#include <benchmark/benchmark.h>

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

void BM_FillFileSelection(benchmark::State& state)
{
    const auto form = BenchSupport::openedWindow(int(state.range(0)), 10);
    // Every page on: a table writes seven files.
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    for (int i = 1; i <= database->Get_Tables()->Get_Count(); ++i) {
        const _KWDTablePtr table = database->Get_Table(i);
        table->Set_TableView(true);
        table->Set_TableAdd(true);
        table->Set_TableEdit(true);
        table->Set_TableDelete(true);
        table->Set_TableSearch(true);
    }
    ModelRoot->RefreshOutputFiles();
    int rows = 0;
    for (auto _ : state) {
        TfrmGenerate dialog(*form, form.get());
        dialog.show();   // the first show fills the tree
        state.PauseTiming();
        rows = 0;
        for (QTreeWidgetItemIterator it(dialog.tlGenerate); *it; ++it)
            ++rows;
        dialog.hide();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_FillFileSelection)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
