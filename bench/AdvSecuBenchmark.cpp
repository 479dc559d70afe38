// What choosing a user level costs in the advanced security dialog: the
// permission grid is rebuilt from every object's security text. Floor: the
// same grid filled with the same rows from texts at hand. Aim: 1,000 objects
// with 10 levels in under 2 times the floor.
//   build-<you>/AdvSecuBenchmark

#include "BenchSupport.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "objects/frmAdvSecu.h"
#include "platform/Grid.h"

#include <benchmark/benchmark.h>

#include <QTreeWidget>

#include <memory>
#include <utility>
#include <vector>

namespace {

void ChoosingALevelFillsThePermissionGrid(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const int levels = int(state.range(1));
    TMainForm form;
    MainForm = &form;
    TUserLevelList defaults;
    for (int l = 0; l < levels; ++l)
        defaults.append({l == 0 ? QStringLiteral("Default") : QStringLiteral("Level%1").arg(l), l});
    QList<TObjectSecurity> security;
    QList<TObjectPermission> anonymous;
    for (int o = 0; o < objects; ++o) {
        const QString name = QStringLiteral("Object%1").arg(o);
        ObjectNames->add(name, o % 10 == 9 ? 2 : 1);
        TTableSecurity text;
        text.SetSecurityAsStringList(defaults);
        security.append({name, text});
        anonymous.append({name, 8});
    }
    TfrmAdvSecu dialog(form);
    dialog.SetDefaultUserLevels(TTableSecurity::format(defaults));
    dialog.SetUserLevels(security);
    dialog.SetAnonymousUser(anonymous);
    dialog.show();
    QTreeWidgetItem* levelsNode = dialog.FindUserLevelsNode();
    int next = 2;
    dialog.TreeView1->setCurrentItem(levelsNode->child(next));
    // The rows a fill gives, as texts, for the floor.
    struct Row
    {
        QIcon image;
        std::vector<std::pair<QString, QString>> cells;
    };
    std::vector<Row> rows;
    Grid* grid = dialog.TableGrid;
    const QStringList columns = grid->columnIds();
    for (GridRow* row : grid->topLevelRows()) {
        rows.push_back({row->image(), {}});
        for (const QString& column : columns)
            rows.back().cells.emplace_back(column, row->cell(column));
    }
    BenchSupport::runAgainstFloor(
        state, 2.0,
        [&] {
            next = next + 1 < levelsNode->childCount() ? next + 1 : 2;
            dialog.TreeView1->setCurrentItem(levelsNode->child(next));
        },
        [&] {
            grid->clearRows();
            for (const Row& row : rows) {
                GridRow* added = grid->addRow();
                added->setImage(row.image);
                for (const auto& [column, text] : row.cells)
                    added->setCell(column, text);
            }
            grid->bestFitAllColumns();
        });
    state.counters["rows"] = double(rows.size());
    dialog.hide();
    MainForm = nullptr;
}

} // namespace

BENCHMARK(ChoosingALevelFillsThePermissionGrid)->Args({1000, 10})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
