// What the multi-language property editor costs on a large project: loading
// "Field Captions" of 1,000 objects of 30 fields in three languages (90,000
// cells), and writing all of them back.
// Floor of loading: a plain model/view of the same rows and columns, filled
// with the same texts. Aims: loading under 1.5 times its floor, saving under 2 s.
//   build-<you>/CaptionEditorBenchmark

#include "BenchSupport.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWDProject.h"
#include "platform/Grid.h"
#include "settings/frmCaptions.h"

#include <benchmark/benchmark.h>

#include <QStandardItemModel>
#include <QTreeView>

namespace {

const int FieldCaptions = 2;

std::unique_ptr<TMainForm> multiLingualWindow(int objects, int fields)
{
    auto form = BenchSupport::openedWindow(objects, fields);
    MainForm = form.get();
    ModelProject->Set_MultiLanguage(true);
    ModelProject->Set_LanguageFiles(QStringLiteral("english.xml,french.xml,german.xml"));
    return form;
}

void BM_LoadFieldCaptions(benchmark::State& state)
{
    const auto form = multiLingualWindow(int(state.range(0)), int(state.range(1)));
    TfrmCaptions editor(form.get());
    editor.LoadProperty(FieldCaptions);
    const QStringList columns = editor.CaptionGrid->columnIds();
    QList<QStringList> rows;
    for (GridRow* row : editor.CaptionGrid->allRows()) {
        rows.append(QStringList());
        for (const QString& column : columns)
            rows.last() << row->cell(column);
    }
    QTreeView plainView;
    QStandardItemModel plainModel;
    plainView.setModel(&plainModel);
    BenchSupport::runAgainstFloor(
        state, 1.5, [&] { editor.LoadProperty(FieldCaptions); },
        [&] {
            BenchSupport::fillPlainModel(plainModel, int(columns.size()), rows);
        });
    state.counters["rows"] = double(rows.size());
    state.counters["languages"] = double(editor.SL2.size());
    MainForm = nullptr;
}
BENCHMARK(BM_LoadFieldCaptions)->Args({1000, 30})->Unit(benchmark::kMillisecond);

void BM_SaveFieldCaptions(benchmark::State& state)
{
    const auto form = multiLingualWindow(int(state.range(0)), int(state.range(1)));
    TfrmCaptions editor(form.get());
    editor.LoadProperty(FieldCaptions);
    for (auto _ : state)
        editor.WriteProperty(FieldCaptions);
    state.counters["rows"] = double(editor.CaptionGrid->allRows().size());
    MainForm = nullptr;
}
BENCHMARK(BM_SaveFieldCaptions)->Args({1000, 30})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
