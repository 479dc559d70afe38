/*
 * Runs external programs and node script jobs side by side and collects an outcome and output
 * lines for each. Jobs are added first and addressed by the index returned; Start() launches them
 * without waiting, and Run() launches what is still missing, waits and reads the results. A
 * program job has its own process, while node jobs share a worker that takes them as lines on
 * standard input and answers in one results file. A job's slot number links it to its answer
 * there.
 */
#include "generation/AssetBatch.h"

#include "app/Globals.h"
#include "generation/OutputLineSplitter.h"
#include "generation/ProcessTools.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int CancelPollMs = 50;
// Upper limit for the wait after a kill, so a process that will not go away cannot block the
// caller for good.
constexpr int KilledChildWaitMs = 5000;

QStringList OutputLines(QProcess& Process)
{
    TOutputLineSplitter splitter;
    QStringList lines = splitter.Feed(Process.readAll());
    // Picks up a last line that has no line break at its end.
    const QString last = splitter.Finish();
    if (!last.isEmpty())
        lines << last;
    return lines;
}

TProcessOutcome EndedOutcome(QProcess& Process, bool Cancelled)
{
    TProcessOutcome outcome;
    outcome.Started = true;
    outcome.Cancelled = Cancelled;
    // A process killed on cancellation also reports CrashExit, so a crash counts only when nothing
    // was cancelled.
    outcome.Crashed = !Cancelled && Process.exitStatus() == QProcess::CrashExit;
    outcome.ExitCode = Process.exitCode();
    return outcome;
}

bool IsRunning(const QProcess* Process)
{
    return Process && Process->state() != QProcess::NotRunning;
}

// Ends the process with everything it started, and waits until it has.
void EndProcess(QProcess* Process)
{
    if (!IsRunning(Process))
        return;
    // Killing the group also reaches the children a tool has started, which killing the process
    // alone would leave running.
    KillProcessGroup(Process->processId());
    Process->waitForFinished(KilledChildWaitMs);
}

} // namespace

TAssetBatch::TAssetBatch() = default;

// Done before the members are destroyed: the QProcess destructor would kill the direct child but
// not that child's own processes.
TAssetBatch::~TAssetBatch()
{
    for (QProcess* process : allProcesses())
        EndProcess(process);
}

QString TAssetBatch::ScriptPath()
{
    return AppFolder + QStringLiteral("node/vexlon-assets.js");
}

int TAssetBatch::AddProgram(const TExternalTool& Tool, const QStringList& Arguments, const QString& Folder)
{
    TJob job;
    job.Program = Tool.Program();
    job.Arguments = Tool.LeadingArguments() + Arguments;
    job.Folder = Folder;
    // A non-empty text here makes startJob() fail the job without launching anything.
    job.MissingModule = Tool.MissingError();
    FJobs.push_back(std::move(job));
    return Count() - 1;
}

int TAssetBatch::AddNodeJob(const TExternalTool& Module, const QJsonObject& Job)
{
    TJob job;
    job.Node = true;
    job.NodeJob = Job;
    job.MissingModule = Module.MissingError();
    FJobs.push_back(std::move(job));
    return Count() - 1;
}

// Launches a worker ahead of the jobs so that node can load the modules meanwhile. The warm-up
// message takes a slot like any job, so the script must answer it too.
void TAssetBatch::WarmUpNode(const QStringList& Modules)
{
    startWorker();
    sendToNode({{QStringLiteral("kind"), QStringLiteral("warm")},
                {QStringLiteral("modules"), QJsonArray::fromStringList(Modules)}});
}

void TAssetBatch::Start()
{
    for (TJob& job : FJobs)
        if (!job.Started)
            startJob(job);
}

void TAssetBatch::startJob(TJob& Job)
{
    Job.Started = true;
    // The job is finished at once with the reason as its start error, and Run() skips it.
    if (!Job.MissingModule.isEmpty()) {
        Job.Done = true;
        Job.Result.Outcome.StartError = Job.MissingModule;
        return;
    }
    if (Job.Node) {
        if (FWorkers.empty())
            startWorker();
        // Jobs go to the newest worker, the one sendToNode() writes to; both numbers are needed
        // later to find the answer.
        Job.Worker = int(FWorkers.size()) - 1;
        Job.Slot = sendToNode(Job.NodeJob);
        return;
    }
    Job.Process = std::make_unique<QProcess>();
    PrepareChildProcess(*Job.Process, Job.Program, Job.Arguments, Job.Folder);
    Job.Process->start();
}

void TAssetBatch::startWorker()
{
    TNodeWorker worker;
    // The temporary folder belongs to the worker, so the results file stays readable until the
    // worker is destroyed.
    worker.Exchange = std::make_unique<QTemporaryDir>();
    worker.Process = std::make_unique<QProcess>();
    PrepareChildProcess(*worker.Process, TExternalTool::NodeProgram(),
                        {ScriptPath(), worker.Exchange->filePath(QStringLiteral("results.json"))},
                        AppFolder + QStringLiteral("node"));
    // The jobs come on standard input, as they are known.
    worker.Process->setStandardInputFile(QString());
    worker.Process->start();
    FWorkers.push_back(std::move(worker));
}

int TAssetBatch::sendToNode(const QJsonObject& Job)
{
    TNodeWorker& worker = FWorkers.back();
    // Compact JSON contains no line breaks, so the newline marks the end of one job. QProcess
    // buffers the text if node is not up yet.
    worker.Process->write(QJsonDocument(Job).toJson(QJsonDocument::Compact) + '\n');
    // Returns the number before counting up: after a warm-up in slot 0 the first real job gets
    // slot 1.
    return worker.Slots++;
}

std::vector<QProcess*> TAssetBatch::allProcesses() const
{
    std::vector<QProcess*> processes;
    for (const TJob& job : FJobs)
        if (job.Process)
            processes.push_back(job.Process.get());
    for (const TNodeWorker& worker : FWorkers)
        processes.push_back(worker.Process.get());
    return processes;
}

void TAssetBatch::Run(const std::function<bool()>& Cancelled)
{
    std::vector<int> all;
    for (int i = 0; i < Count(); ++i)
        all.push_back(i);
    Run(all, Cancelled);
}

void TAssetBatch::Run(const std::vector<int>& Indexes, const std::function<bool()>& Cancelled)
{
    std::vector<size_t> programs;
    std::vector<std::vector<size_t>> nodeJobs;
    for (int index : Indexes) {
        TJob& job = FJobs.at(size_t(index));
        if (!job.Started)
            startJob(job);
        // Done covers failed starts and jobs read by an earlier Run(), whose results stay as they
        // are.
        if (job.Done)
            continue;
        if (job.Node) {
            // startJob() may just have added a worker, so the list grows to match before it is
            // indexed.
            nodeJobs.resize(FWorkers.size());
            nodeJobs[size_t(job.Worker)].push_back(size_t(index));
        } else {
            programs.push_back(size_t(index));
        }
    }
    std::vector<QProcess*> needed;
    for (size_t index : programs)
        needed.push_back(FJobs[index].Process.get());
    for (size_t worker = 0; worker < nodeJobs.size(); ++worker) {
        if (nodeJobs[worker].empty())
            continue;
        needed.push_back(FWorkers[worker].Process.get());
        // node ends once it has answered every job it was given.
        FWorkers[worker].Process->closeWriteChannel();
    }
    // Ends processes this call does not wait for, including jobs launched by Start() but left out
    // of Indexes and warmed-up workers that got no wanted job.
    endUnneeded(needed);
    bool cancelled = false;
    // Results are read after all needed processes have ended, so one cancellation flag applies to
    // each of them.
    waitFor(needed, Cancelled, cancelled);
    for (size_t index : programs)
        readProgramResult(FJobs[index], cancelled);
    for (size_t worker = 0; worker < nodeJobs.size(); ++worker)
        readNodeResults(int(worker), nodeJobs[worker], cancelled);
}

void TAssetBatch::endUnneeded(const std::vector<QProcess*>& Needed)
{
    for (QProcess* process : allProcesses())
        if (std::find(Needed.begin(), Needed.end(), process) == Needed.end())
            EndProcess(process);
}

void TAssetBatch::waitFor(const std::vector<QProcess*>& Processes, const std::function<bool()>& Cancelled,
                          bool& WasCancelled)
{
    // A process that failed to start is not running either, so it counts as ended; one still
    // starting does not.
    const auto allEnded = [&Processes] { return std::none_of(Processes.begin(), Processes.end(), IsRunning); };
    if (allEnded())
        return;
    QEventLoop loop;
    const auto quitOnceAllEnded = [&loop, &allEnded] {
        if (allEnded())
            loop.quit();
    };
    for (QProcess* process : Processes) {
        QObject::connect(process, &QProcess::finished, &loop, quitOnceAllEnded);
        // A failed start emits errorOccurred but not finished, so without this connection the loop
        // could wait forever. With the loop as context, the connections end with it and the
        // captured locals are not used later.
        QObject::connect(process, &QProcess::errorOccurred, &loop, quitOnceAllEnded);
    }
    QTimer poll;
    poll.setInterval(CancelPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // After the first yes the callback is not asked again; an empty callback means the wait
        // cannot be cancelled.
        if (WasCancelled || !Cancelled || !Cancelled())
            return;
        WasCancelled = true;
        // Only sends the kill. The loop ends through the finished signals, so the processes have
        // really stopped when waitFor() returns.
        for (QProcess* process : allProcesses())
            if (IsRunning(process))
                KillProcessGroup(process->processId());
    });
    poll.start();
    // A tool may have ended between the check above and the connections.
    QTimer::singleShot(0, &loop, quitOnceAllEnded);
    loop.exec();
}

void TAssetBatch::readProgramResult(TJob& Job, bool Cancelled)
{
    Job.Done = true;
    QProcess& process = *Job.Process;
    // Without a started process there is no exit code or output to read, just the error text.
    if (process.error() == QProcess::FailedToStart) {
        Job.Result.Outcome.StartError = process.errorString();
        return;
    }
    Job.Result.Outcome = EndedOutcome(process, Cancelled);
    Job.Result.Output = OutputLines(process);
}

void TAssetBatch::readNodeResults(int Worker, const std::vector<size_t>& Indexes, bool Cancelled)
{
    if (Indexes.empty())
        return;
    const TNodeWorker& worker = FWorkers.at(size_t(Worker));
    QProcess& node = *worker.Process;
    TResult nodeResult;
    if (node.error() == QProcess::FailedToStart) {
        nodeResult.Outcome.StartError = node.errorString();
    } else {
        nodeResult.Outcome = EndedOutcome(node, Cancelled);
        nodeResult.Output = OutputLines(node);
    }
    QFile file(worker.Exchange->filePath(QStringLiteral("results.json")));
    // The file is read only after a successful exit; otherwise the empty array leads to the
    // failure branch below.
    const QJsonArray results = nodeResult.Outcome.Succeeded() && file.open(QIODevice::ReadOnly)
                                   ? QJsonDocument::fromJson(file.readAll()).array()
                                   : QJsonArray();
    for (size_t index : Indexes) {
        TJob& job = FJobs[index];
        job.Done = true;
        // Slots includes warm-ups: one warm-up and two jobs need three answers. With any other
        // number the slots cannot be matched to answers.
        if (results.size() != worker.Slots) {
            // The script itself failed: every job of it did, and its words say why.
            job.Result = nodeResult;
            // node may exit with 0 and still leave an incomplete results file; code 1 keeps such a
            // job from passing as a success.
            if (job.Result.Outcome.Succeeded())
                job.Result.Outcome.ExitCode = 1;
            continue;
        }
        const QJsonObject answer = results.at(job.Slot).toObject();
        job.Result.Outcome.Started = true;
        // A missing "ok", or one that is not a boolean, reads as false and so fails the job.
        job.Result.Outcome.ExitCode = answer.value(QStringLiteral("ok")).toBool() ? 0 : 1;
        for (const QJsonValue& line : answer.value(QStringLiteral("lines")).toArray())
            job.Result.Output << line.toString();
    }
}
