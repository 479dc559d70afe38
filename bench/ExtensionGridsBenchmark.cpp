// What entering an extension's settings page costs on a large project: the
// table and field grids filled from the model, one row per table and per
// field. Aim: the Fields view of 1,000 tables of 30 fields in under 1 s.
//   build-<you>/ExtensionGridsBenchmark

#include "BenchSupport.h"

#include "generation/ExtensionList.h"
#include "generation/ExtensionSettingsPage.h"
#include "platform/Grid.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// A description with project, table and field settings of several kinds.
TExtensionRow Description(const QTemporaryDir& Folder)
{
    TExtensionRow row;
    row.ID = QStringLiteral("bench");
    row.Name = QStringLiteral("Bench");
    row.Type = QStringLiteral("Bench");
    row.XmlFile = Folder.filePath(QStringLiteral("bench.xml"));
    QFile file(row.XmlFile);
    file.open(QIODevice::WriteOnly);
    file.write(R"(<qv-extension id="bench" name="Bench" type="Bench"><Project>
<Attribute name="zoom" type="INTEGER" default="10"/>
<Database><Table><Attribute name="show" type="BOOLEAN"/><Attribute name="width" type="INTEGER" default="400" category="Size"/>
<Field><Attribute name="use" type="BOOLEAN"/><Attribute name="colour" type="COLOR" default="#336699" category="Look"/>
<Attribute name="size" type="INTEGER" min="1" max="99"/><Attribute name="label"/></Field>
</Table></Database></Project></qv-extension>)");
    return row;
}

void BM_EnterExtensionSettings(benchmark::State& state)
{
    const auto form = BenchSupport::openedWindow(int(state.range(0)), int(state.range(1)));
    QTemporaryDir folder;
    const TExtensionRow row = Description(folder);
    QTabWidget tabs;
    ExtensionSettingsPage page(&tabs, false);
    for (auto _ : state)
        page.Enter(row, QString());
    state.counters["fieldRows"] = double(page.dgFld->allRows().size());
}
BENCHMARK(BM_EnterExtensionSettings)->Args({100, 30})->Args({1000, 30})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
