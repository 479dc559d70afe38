// What preparing a generation costs on a large project: the list of files to
// write, then the generation script and its job, over the shipped template
// package.
//   build/GenerationScriptBenchmark

#include "BenchSupport.h"

#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDProject.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// A model with a 1,000 × 30 project open, its folder and the shipped package set.
struct LargeProject
{
    QTemporaryDir folder;
    _KWDPtr root = CreateCoKWD();

    LargeProject()
    {
        root->OpenProject(BenchSupport::projectFile(folder, 1000, 30), false);
        const _KWDProjectPtr project = root->Get_Project();
        project->Set_ProjectFolder(folder.filePath(QStringLiteral("site")));
        project->Set_TemplateFile(QCoreApplication::applicationDirPath() + QStringLiteral("/templates/vexlon2018.zip"));
    }
};

void BM_RefreshOutputFiles(benchmark::State& state)
{
    LargeProject large;
    for (auto _ : state)
        large.root->RefreshOutputFiles();
}
BENCHMARK(BM_RefreshOutputFiles)->Unit(benchmark::kMillisecond);

void BM_CreateGenerationScript(benchmark::State& state)
{
    LargeProject large;
    large.root->RefreshOutputFiles();
    for (auto _ : state) {
        const QString script = large.root->CreateGenerationScript();
        if (script.isEmpty()) {
            state.SkipWithError(large.root->Get_Project()->Get_ErrorText().toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(BM_CreateGenerationScript)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithoutWindow(argc, argv);
}
