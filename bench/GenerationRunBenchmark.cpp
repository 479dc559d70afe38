// What a generation run adds to node's own time: Generate on a 20-table
// project (no build, no browse) from start to return, beside node alone on
// the same generation script. The run's own share (checks, the .NET SDK's
// answer, the style compiles, bundles and minification) should stay under
// half a second. The asset passes are also timed alone.

#include "BenchSupport.h"
#include "generation/GenerationRun.h"
#include "generation/ExternalTool.h"
#include "model/KWDProject.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextEdit>
#include "generation/ProgressForm.h"
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int Tables = 20;
constexpr int Fields = 10;
constexpr double GoalMs = 500;

// CPU time of the ended children so far: on a busy machine the work the
// tools do shows here better than in wall time.
double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void prepareWindow(TMainForm& form, const QString& folder)
{
    form.TemplateFileOpenEdit->setText(AppFolder + QStringLiteral("templates/") + TemplateZipName);
    form.BrowEditDestFolder->setText(folder);
    form.chkbxBrowse->setChecked(false);
    form.chkPublish->setChecked(false);
    form.SuccessCloseDelayMs = 0;
}

// node alone on the script the model writes for the same project.
double nodeAloneMs()
{
    const QString script = ModelRoot->CreateGenerationScript();
    QProcess node;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), TExternalTool::NodeModulesFolder());
    node.setProcessEnvironment(environment);
    node.setWorkingDirectory(AppFolder + QStringLiteral("node"));
    node.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    node.start(TExternalTool::NodeProgram(), {script});
    node.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_GenerateAddsToNodesOwnTime(benchmark::State& state)
{
    auto form = BenchSupport::openedWindow(Tables, Fields);
    QTemporaryDir site;
    prepareWindow(*form, site.path() + QStringLiteral("/site"));
    form->RunGeneration(nullptr);   // the first run fills the SDK's answer once, as a user's first run does
    double runMs = 0;
    double nodeMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        form->RunGeneration(nullptr);
        runMs += double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        nodeMs += nodeAloneMs();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["run_ms"] = runMs / runs;
    state.counters["node_alone_ms"] = nodeMs / runs;
    state.counters["added_ms"] = (runMs - nodeMs) / runs;
    state.counters["goal_added_ms"] = GoalMs;
    std::printf("run %.0f ms, node alone %.0f ms: the run adds %.0f ms (goal under %.0f ms)\n", runMs / runs,
                nodeMs / runs, (runMs - nodeMs) / runs, GoalMs);
}
BENCHMARK(BM_GenerateAddsToNodesOwnTime)->Unit(benchmark::kMillisecond)->Iterations(5);

// The asset passes alone (styles, bundles, minification), beside one bare
// node start as their floor.
void BM_AssetPassesBesideOneNodeStart(benchmark::State& state)
{
    auto form = BenchSupport::openedWindow(Tables, Fields);
    QTemporaryDir site;
    prepareWindow(*form, site.path() + QStringLiteral("/site"));
    form->RunGeneration(nullptr);
    form->ShowProgressForm();
    double passesMs = 0;
    double nodeMs = 0;
    double toolsCpuMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = childrenCpuMs();
        form->PostProcessOutputFiles();
        passesMs += double(timer.nsecsElapsed()) / 1e6;
        toolsCpuMs += childrenCpuMs() - cpuBefore;
        state.PauseTiming();
        timer.restart();
        QProcess::execute(TExternalTool::NodeProgram(), {QStringLiteral("-e"), QString()});
        nodeMs += double(timer.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    if (qEnvironmentVariableIsSet("VEXLON_BENCH_SHOW_LOG"))
        std::printf("%s\n", qPrintable(form->ProgressForm->Memo1->toPlainText()));
    form->FreeProgressForm();
    const double runs = double(state.iterations());
    state.counters["passes_ms"] = passesMs / runs;
    state.counters["node_start_ms"] = nodeMs / runs;
    state.counters["tools_cpu_ms"] = toolsCpuMs / runs;
    std::printf("asset passes %.0f ms (their tools' CPU %.0f ms), one node start %.0f ms (ratio %.1f)\n",
                passesMs / runs, toolsCpuMs / runs, nodeMs / runs, passesMs / nodeMs);
}
BENCHMARK(BM_AssetPassesBesideOneNodeStart)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
