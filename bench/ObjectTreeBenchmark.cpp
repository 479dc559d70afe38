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

// A project file of `objects` objects of every kind (mostly tables) with
// `fields` fields each, the first the key.
QString projectFile(const QTemporaryDir& folder, int objects, int fields)
{
    QString fieldElements;
    for (int f = 0; f < fields; ++f)
        fieldElements += QStringLiteral("<Field FieldName=\"Field%1\" FieldSupported=\"True\"%2/>")
                             .arg(f)
                             .arg(f == 0 ? QStringLiteral(" FieldPrimaryKey=\"True\"") : QString());
    // One in ten objects is not a table, spread over the other kinds.
    const QStringList otherKinds = {QStringLiteral("TableType=\"VIEW\""), QStringLiteral("TableType=\"CUSTOMVIEW\""),
                                    QStringLiteral("TableType=\"REPORT\""),
                                    QStringLiteral("TableType=\"REPORT\" ReportType=\"custom\""),
                                    QStringLiteral("TableType=\"LINKTABLE\"")};
    QString tables;
    for (int t = 0; t < objects; ++t) {
        const QString kind = t % 10 == 9 ? otherKinds.at((t / 10) % otherKinds.size()) : QStringLiteral("TableType=\"TABLE\"");
        tables += QStringLiteral("<Table TableName=\"Object%1\" %2 Loaded=\"True\">%3</Table>").arg(t).arg(kind, fieldElements);
    }
    const QString path = folder.filePath(QStringLiteral("bench.vxp"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("<VexlonProject><Project ProjectName=\"bench\"/><Database DbType=\"ODBC\" DbName=\"bench\">"
                              "%1</Database></VexlonProject>")
                   .arg(tables)
                   .toUtf8());
    return path;
}

std::unique_ptr<TMainForm> openedWindow(int objects, int fields)
{
    auto form = std::make_unique<TMainForm>();
    QTemporaryDir folder;
    ModelRoot->OpenProject(projectFile(folder, objects, fields), false);
    ModelProject = ModelRoot->Get_Project();
    ProjectName = QStringLiteral("bench");
    return form;
}

void BM_BrowseData(benchmark::State& state)
{
    const auto form = openedWindow(int(state.range(0)), int(state.range(1)));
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
