// What a rebuild of the object tree and the Tables grid costs for a large
// database: BrowseData after connecting or opening a project. Floor: a plain
// tree widget and a plain model/view of the same rows and columns, filled
// with the same texts. Aim: under 1.5 times the floor.
//   build-<you>/ObjectTreeBenchmark

#include "BenchSupport.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "platform/Grid.h"
#include "platform/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

void BM_BrowseData(benchmark::State& state)
{
    const auto form = BenchSupport::openedWindow(int(state.range(0)), int(state.range(1)));
    form->BrowseData();
    // The texts the fill gives: every tree node (its parent's place before
    // it), and the grid rows by column.
    QList<QPair<int, QString>> nodes;
    const std::function<void(QTreeWidgetItem*, int)> collect = [&](QTreeWidgetItem* item, int parent) {
        nodes.append({parent, item->text(0)});
        const int place = int(nodes.size()) - 1;
        for (int i = 0; i < item->childCount(); ++i)
            collect(item->child(i), place);
    };
    for (int i = 0; i < form->TreeView1->topLevelItemCount(); ++i)
        collect(form->TreeView1->topLevelItem(i), -1);
    const QStringList columns = form->TableGrid->columnIds();
    QList<QStringList> rows;
    for (GridRow* row : form->TableGrid->allRows()) {
        rows.append(QStringList());
        for (const QString& column : columns)
            rows.last() << row->cell(column);
    }
    QTreeWidget plainTree;
    QTreeView plainView;
    QStandardItemModel plainModel;
    plainView.setModel(&plainModel);
    BenchSupport::runAgainstFloor(
        state, 1.5, [&] { form->BrowseData(); },
        [&] {
            plainTree.clear();
            QList<QTreeWidgetItem*> made;
            for (const auto& [parent, text] : nodes)
                made << (parent < 0 ? new QTreeWidgetItem(&plainTree, {text}) : new QTreeWidgetItem(made.at(parent), {text}));
            BenchSupport::fillPlainModel(plainModel, int(columns.size()), rows);
        });
    state.counters["nodes"] = double(nodes.size());
    state.counters["grid_rows"] = double(rows.size());
}
BENCHMARK(BM_BrowseData)->Args({100, 10})->Args({1000, 10})->Args({1000, 30})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
