// What preparing a generation costs on a large project: the list of files to
// write, then the generation script and its job, over the shipped template
// package, beside its floor measured in the same iterations: unpacking the
// package into a new folder and writing the same job's bytes beside it
// (goal: under 3 times).
//   build/GenerationScriptBenchmark

#include "BenchSupport.h"

#include "kwd/CoKWD.h"
#include "kwd/TemplatePackage.h"
#include "platform/AtomicFile.h"
#include "model/KWD.h"
#include "model/KWDProject.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    const QString templateFile = large.root->Get_Project()->Get_TemplateFile();
    QByteArray jobBytes;
    {
        const QString script = large.root->CreateGenerationScript();
        QFile job(QFileInfo(script).absolutePath() + QStringLiteral("/job.json"));
        if (script.isEmpty() || !job.open(QIODevice::ReadOnly)) {
            state.SkipWithError(large.root->Get_Project()->Get_ErrorText().toStdString().c_str());
            return;
        }
        jobBytes = job.readAll();
    }
    const QString floorFolder = large.folder.filePath(QStringLiteral("floor"));
    BenchSupport::runAgainstFloor(
        state, 3.0,
        [&] {
            if (large.root->CreateGenerationScript().isEmpty())
                state.SkipWithError(large.root->Get_Project()->Get_ErrorText().toStdString().c_str());
        },
        [&] {
            QDir(floorFolder).removeRecursively();
            QString error;
            TTemplatePackage::unpack(templateFile, floorFolder + QStringLiteral("/template"),
                                     TTemplatePackage::Durability::Throwaway, error);
            AtomicFile::writeThrowaway(floorFolder + QStringLiteral("/job.json"), jobBytes, error);
        });
    state.counters["job_MB"] = double(jobBytes.size()) / (1024 * 1024);
}
BENCHMARK(BM_CreateGenerationScript)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithoutWindow(argc, argv);
}
