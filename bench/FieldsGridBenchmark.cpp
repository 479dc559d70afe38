// What the Fields grid costs: refilling it when the tree moves from one
// object to another of a large project, and filling one very wide object.
// Aims: 1,000 objects of 30 fields refill in under 30 ms per move; an object
// of 1,000 fields fills in under 300 ms.
//   build-<you>/FieldsGridBenchmark

#include "BenchSupport.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "platform/Grid.h"
#include "workspace/ObjectTree.h"

#include <benchmark/benchmark.h>

#include <QTreeWidget>

namespace {

QTreeWidgetItem* objectNode(TMainForm& form, const QString& name)
{
    QTreeWidgetItem* database = form.TreeView1->topLevelItem(0);
    QTreeWidgetItem* tables = database ? FindTreeNode(form.TreeView1, database, QStringLiteral("Tables"), false) : nullptr;
    return tables ? FindTreeNode(form.TreeView1, tables, name, false) : nullptr;
}

void BM_TreeMoveRefillsFields(benchmark::State& state)
{
    const auto form = BenchSupport::openedWindow(int(state.range(0)), int(state.range(1)));
    form->BrowseData();
    QTreeWidgetItem* first = objectNode(*form, QStringLiteral("Object0"));
    QTreeWidgetItem* second = objectNode(*form, QStringLiteral("Object1"));
    if (!first || !second) {
        state.SkipWithError("the objects have no tree nodes");
        return;
    }
    bool toFirst = false;
    for (auto _ : state) {
        form->TreeView1->setCurrentItem(toFirst ? first : second);
        toFirst = !toFirst;
    }
    state.counters["rows"] = double(form->FieldGrid->topLevelRows().size());
}
BENCHMARK(BM_TreeMoveRefillsFields)->Args({1000, 30})->Unit(benchmark::kMillisecond);

void BM_FillWideObject(benchmark::State& state)
{
    const auto form = BenchSupport::openedWindow(1, int(state.range(0)));
    form->BrowseData();
    for (auto _ : state)
        form->ShowFieldGrid(QStringLiteral("Object0"), true);
    state.counters["rows"] = double(form->FieldGrid->topLevelRows().size());
}
BENCHMARK(BM_FillWideObject)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
