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

#include <memory>

namespace {

constexpr int CancelPollMs = 50;

QStringList OutputLines(QProcess& Process)
{
    TOutputLineSplitter splitter;
    QStringList lines = splitter.Feed(Process.readAll());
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
    outcome.Crashed = !Cancelled && Process.exitStatus() == QProcess::CrashExit;
    outcome.ExitCode = Process.exitCode();
    return outcome;
}

} // namespace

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
    job.MissingModule = Tool.MissingError();
    FJobs.push_back(job);
    return Count() - 1;
}

int TAssetBatch::AddNodeJob(const TExternalTool& Module, const QJsonObject& Job)
{
    TJob job;
    job.Node = true;
    job.NodeJob = Job;
    job.MissingModule = Module.MissingError();
    FJobs.push_back(job);
    return Count() - 1;
}

void TAssetBatch::Run(const std::function<bool()>& Cancelled)
{
    std::vector<size_t> waiting;
    for (size_t i = 0; i < FJobs.size(); ++i)
        if (!FJobs[i].Done)
            waiting.push_back(i);
    runJobs(waiting, Cancelled);
}

void TAssetBatch::RunFirstOnly(const std::function<bool()>& Cancelled)
{
    for (size_t i = 0; i < FJobs.size(); ++i)
        if (!FJobs[i].Done) {
            runJobs({i}, Cancelled);
            return;
        }
}

void TAssetBatch::runJobs(const std::vector<size_t>& Indexes, const std::function<bool()>& Cancelled)
{
    std::vector<std::pair<size_t, std::unique_ptr<QProcess>>> programs;
    std::vector<size_t> nodeJobs;
    QJsonArray nodeList;
    for (size_t index : Indexes) {
        TJob& job = FJobs[index];
        job.Done = true;
        if (!job.MissingModule.isEmpty()) {
            job.Result.Outcome.StartError = job.MissingModule;
            continue;
        }
        if (job.Node) {
            nodeJobs.push_back(index);
            nodeList.append(job.NodeJob);
            continue;
        }
        auto process = std::make_unique<QProcess>();
        PrepareChildProcess(*process, job.Program, job.Arguments, job.Folder);
        programs.emplace_back(index, std::move(process));
    }
    QTemporaryDir exchange;
    std::unique_ptr<QProcess> node;
    const QString jobsFile = exchange.filePath(QStringLiteral("jobs.json"));
    const QString resultsFile = exchange.filePath(QStringLiteral("results.json"));
    if (!nodeJobs.empty()) {
        QFile file(jobsFile);
        if (exchange.isValid() && file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(nodeList).toJson(QJsonDocument::Compact));
        node = std::make_unique<QProcess>();
        PrepareChildProcess(*node, TExternalTool::NodeProgram(), {ScriptPath(), jobsFile, resultsFile},
                            AppFolder + QStringLiteral("node"));
    }

    QList<QProcess*> running;
    for (auto& entry : programs)
        running << entry.second.get();
    if (node)
        running << node.get();
    QEventLoop loop;
    int open = 0;
    for (QProcess* process : running) {
        QObject::connect(process, &QProcess::finished, &loop, [&open, &loop] {
            if (--open == 0)
                loop.quit();
        });
        QObject::connect(process, &QProcess::errorOccurred, &loop, [&open, &loop, process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart && --open == 0)
                loop.quit();
        });
        ++open;
        process->start();
    }
    bool cancelled = false;
    QTimer poll;
    poll.setInterval(CancelPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cancelled || !Cancelled || !Cancelled())
            return;
        cancelled = true;
        for (QProcess* process : running)
            if (process->state() != QProcess::NotRunning)
                KillProcessGroup(process->processId());
    });
    if (open > 0) {
        poll.start();
        loop.exec();
    }

    for (auto& [index, process] : programs) {
        TResult& result = FJobs[index].Result;
        if (process->error() == QProcess::FailedToStart) {
            result.Outcome.StartError = process->errorString();
            continue;
        }
        result.Outcome = EndedOutcome(*process, cancelled);
        result.Output = OutputLines(*process);
    }
    if (!node)
        return;
    TResult nodeResult;
    if (node->error() == QProcess::FailedToStart) {
        nodeResult.Outcome.StartError = node->errorString();
    } else {
        nodeResult.Outcome = EndedOutcome(*node, cancelled);
        nodeResult.Output = OutputLines(*node);
    }
    QFile file(resultsFile);
    const QJsonArray results = nodeResult.Outcome.Succeeded() && file.open(QIODevice::ReadOnly)
                                   ? QJsonDocument::fromJson(file.readAll()).array()
                                   : QJsonArray();
    for (size_t i = 0; i < nodeJobs.size(); ++i) {
        TResult& result = FJobs[nodeJobs[i]].Result;
        if (results.size() != qsizetype(nodeJobs.size())) {
            // The script itself failed: every job of it did, and its words say why.
            result = nodeResult;
            if (result.Outcome.Succeeded())
                result.Outcome.ExitCode = 1;
            continue;
        }
        const QJsonObject answer = results.at(qsizetype(i)).toObject();
        result.Outcome.Started = true;
        result.Outcome.ExitCode = answer.value(QStringLiteral("ok")).toBool() ? 0 : 1;
        for (const QJsonValue& line : answer.value(QStringLiteral("lines")).toArray())
            result.Output << line.toString();
    }
}
