// What a generation run adds to node's own time: Generate clicked on a
// 20-table project of a SQLite database with a theme (no build, no browse),
// the file selection answered with Generate, the log window shown, from the
// click to the end of the run, beside node alone on the same generation
// script. The run's own share (checks, the .NET SDK's
// answer, the style compiles, bundles and minification) should stay under
// half a second. The asset passes are also timed alone, and a run is split
// into its steps (before the script, the script, the wait for the asset tools
// after it, the rest).

#include "BenchSupport.h"
#include "generation/GenerationRun.h"
#include "generation/ExternalTool.h"
#include "generation/frmGenerate.h"
#include "model/KWDProject.h"
#include "workspace/dmUniDac.h"
#include "xmlbinding/theme/XMLThemeType.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextEdit>
#include "generation/ProgressForm.h"
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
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

// The window a user generates from: a new project connected through the
// SQLite ODBC driver to a database of `Tables` tables of `Fields` fields, with
// the theme "ocean.xml", on the Generate page with the project folder set.
class UserWindow
{
public:
    UserWindow(benchmark::State& state, const QString& projectFolder)
    {
        if (!dmUniDac) {
            m_dataModule = std::make_unique<TdmUniDac>();
            dmUniDac = m_dataModule.get();
        }
        form = std::make_unique<TMainForm>();
        form->SuccessCloseDelayMs = 0;
        form->show();
        const QString database = m_folder.filePath(QStringLiteral("bench.db"));
        if (!createDatabase(database)) {
            state.SkipWithError("cannot create the SQLite database");
            return;
        }
        form->NewProj();
        ModelRoot->Connect(QStringLiteral("BENCH"), QStringLiteral("ODBC"), "", "", false,
                           QStringLiteral("Driver=SQLite3;Database=") + database, "", "", "", "", "", "",
                           QStringLiteral("DIRECT"), "", "");
        if (!ModelRoot->Get_Project()->Get_ErrorText().isEmpty()) {
            state.SkipWithError(ModelRoot->Get_Project()->Get_ErrorText().toUtf8().constData());
            return;
        }
        ModelProject = ModelRoot->Get_Project();
        ProjectName = QStringLiteral("bench");
        form->BrowseData();
        const TXMLThemeType theme = LoadTheme(AppFolder + QStringLiteral("themes/ocean.xml"));
        for (int i = 0; i < theme.Count(); ++i)
            ModelRoot->SetSetting(theme.Get_Style(i).Get_Id(), theme.Get_Style(i).Get_Value());
        ModelProject->Set_Theme(theme.Get_Name());
        form->dxBarBtnGenClick();
        form->TabGenerateShow();
        form->TemplateFileOpenEdit->setText(AppFolder + QStringLiteral("templates/") + TemplateZipName);
        form->BrowEditDestFolder->setText(projectFolder);
        form->chkbxBrowse->setChecked(false);
        form->chkPublish->setChecked(false);
        form->UpdateGenerateButton();
    }
    ~UserWindow()
    {
        form->FreeProgressForm();
        form.reset();
        ModelProject.reset();
        ProjectName.clear();
        if (m_dataModule) {
            dmUniDac = nullptr;
            m_dataModule.reset();
        }
    }
    UserWindow(const UserWindow&) = delete;
    UserWindow& operator=(const UserWindow&) = delete;

    // Clicks Generate and answers the file selection with Generate, as a
    // user does; returns when the run has ended.
    void clickGenerate()
    {
        QTimer answer;
        answer.setInterval(0);
        QObject::connect(&answer, &QTimer::timeout, [&answer] {
            if (auto* files = qobject_cast<TfrmGenerate*>(QApplication::activeModalWidget())) {
                if (files->isVisible()) {
                    answer.stop();
                    QTest::mouseClick(files->btnGenerate, Qt::LeftButton);
                }
            }
        });
        answer.start();
        QTest::mouseClick(form->BtnGenerate, Qt::LeftButton);
    }

    std::unique_ptr<TMainForm> form;

private:
    bool createDatabase(const QString& path) const
    {
        bool made = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-sqlite"));
            db.setDatabaseName(path);
            made = db.open();
            for (int t = 0; made && t < Tables; ++t) {
                QString columns = QStringLiteral("id INTEGER PRIMARY KEY");
                for (int f = 1; f < Fields; ++f)
                    columns += QStringLiteral(", c%1 %2").arg(f).arg(f % 2 ? QStringLiteral("TEXT") : QStringLiteral("INTEGER"));
                made = QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t%1 (%2)").arg(t).arg(columns));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-sqlite"));
        return made;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<TdmUniDac> m_dataModule;
};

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
    QTemporaryDir site;
    UserWindow window(state, site.path() + QStringLiteral("/site"));
    if (state.error_occurred())
        return;
    window.clickGenerate();   // the first run fills the SDK's answer once, as a user's first run does
    if (window.form->ProgressForm && window.form->ProgressForm->HasError) {
        state.SkipWithError("the first run failed");
        return;
    }
    double runMs = 0;
    double nodeMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        window.clickGenerate();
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
    std::printf("Generate clicked %.0f ms, node alone %.0f ms: the run adds %.0f ms (goal under %.0f ms)\n",
                runMs / runs, nodeMs / runs, (runMs - nodeMs) / runs, GoalMs);
}
BENCHMARK(BM_GenerateAddsToNodesOwnTime)->Unit(benchmark::kMillisecond)->Iterations(5);

// The asset passes alone (styles, bundles, minification), beside one bare
// node start as their floor.
void BM_AssetPassesBesideOneNodeStart(benchmark::State& state)
{
    QTemporaryDir site;
    UserWindow window(state, site.path() + QStringLiteral("/site"));
    if (state.error_occurred())
        return;
    TMainForm* form = window.form.get();
    window.clickGenerate();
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
    QTemporaryDir site;
    UserWindow window(state, site.path() + QStringLiteral("/site"));
    if (state.error_occurred())
        return;
    TNodeStepLog steps;
    window.clickGenerate();
    double before = 0, script = 0, waitAfter = 0, rest = 0, assetsStart = 0, assetsEnd = 0;
    for (auto _ : state) {
        steps.Clear();
        const qint64 origin = nowNs();
        window.clickGenerate();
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
