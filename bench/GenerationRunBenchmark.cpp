// What a generation run adds to node's own time: Generate on a 20-table
// project (no build, no browse) from start to return, beside node alone on
// the same generation script. The run's own share (checks, the .NET SDK's
// answer, the style compiles, bundles and minification) should stay under
// half a second. The asset passes are also timed alone, and a run is split
// into its steps (before the script, the script, the wait for the asset tools
// after it, the rest).

#include "BenchSupport.h"
#include "generation/GenerationRun.h"
#include "generation/ExternalTool.h"
#include "model/KWDProject.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextEdit>
#include "generation/ProgressForm.h"
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

// Where a run's time goes: node is run through a wrapper that notes when
// each node process starts and ends (the generation script's and the asset
// passes'), so the run splits into the steps before the script, the script,
// the wait for the asset tools after it and the rest.
class TNodeStepLog
{
public:
    TNodeStepLog()
    {
        const QString realNode = QStandardPaths::findExecutable(QStringLiteral("node"));
        FLog = FFolder.filePath(QStringLiteral("steps.txt"));
        QFile wrapper(FFolder.filePath(QStringLiteral("node")));
        wrapper.open(QIODevice::WriteOnly);
        wrapper.write(("#!/bin/sh\n"
                       "echo \"$(date +%s%N) start $*\" >> '" + FLog + "'\n"
                       "'" + realNode + "' \"$@\"\n"
                       "code=$?\n"
                       "echo \"$(date +%s%N) end $*\" >> '" + FLog + "'\n"
                       "exit $code\n").toUtf8());
        wrapper.close();
        wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FSavedNodeFolder = NodeFolder;
        NodeFolder = FFolder.path();
    }
    ~TNodeStepLog() { NodeFolder = FSavedNodeFolder; }
    TNodeStepLog(const TNodeStepLog&) = delete;
    TNodeStepLog& operator=(const TNodeStepLog&) = delete;

    void Clear() { QFile::remove(FLog); }

    // When node last started or ended (Event "start" or "end") on a command
    // line holding Script, in ms after Origin (ns since the epoch); -1 when
    // it did not.
    double At(const QString& Event, const QString& Script, qint64 Origin) const
    {
        QFile file(FLog);
        double at = -1;
        if (!file.open(QIODevice::ReadOnly))
            return at;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() > 2 && parts[1] == Event.toUtf8() && line.contains(Script.toUtf8()))
                at = double(parts[0].toLongLong() - Origin) / 1e6;
        }
        return at;
    }

private:
    QTemporaryDir FFolder;
    QString FLog;
    QString FSavedNodeFolder;
};

qint64 nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void BM_GenerateStepByStep(benchmark::State& state)
{
    auto form = BenchSupport::openedWindow(Tables, Fields);
    QTemporaryDir site;
    prepareWindow(*form, site.path() + QStringLiteral("/site"));
    TNodeStepLog steps;
    form->RunGeneration(nullptr);
    double before = 0, script = 0, waitAfter = 0, rest = 0, assetsStart = 0, assetsEnd = 0;
    for (auto _ : state) {
        steps.Clear();
        const qint64 origin = nowNs();
        form->RunGeneration(nullptr);
        const double total = double(nowNs() - origin) / 1e6;
        const double scriptStart = steps.At(QStringLiteral("start"), QStringLiteral("generate.js"), origin);
        const double scriptEnd = steps.At(QStringLiteral("end"), QStringLiteral("generate.js"), origin);
        const double assetsEnded = steps.At(QStringLiteral("end"), QStringLiteral("vexlon-assets.js"), origin);
        before += scriptStart;
        script += scriptEnd - scriptStart;
        waitAfter += std::max(0.0, assetsEnded - scriptEnd);
        rest += total - std::max(scriptEnd, assetsEnded);
        assetsStart += steps.At(QStringLiteral("start"), QStringLiteral("vexlon-assets.js"), origin);
        assetsEnd += assetsEnded;
    }
    const double runs = double(state.iterations());
    state.counters["before_script_ms"] = before / runs;
    state.counters["script_ms"] = script / runs;
    state.counters["asset_wait_after_script_ms"] = waitAfter / runs;
    state.counters["rest_ms"] = rest / runs;
    std::printf("checks and script writing %.0f ms, script %.0f ms, asset node %.0f-%.0f ms after the click "
                "(waited for %.0f ms after the script), the rest %.0f ms\n",
                before / runs, script / runs, assetsStart / runs, assetsEnd / runs, waitAfter / runs, rest / runs);
}
BENCHMARK(BM_GenerateStepByStep)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithWindow(argc, argv);
}
