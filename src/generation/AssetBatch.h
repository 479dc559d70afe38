#pragma once

#include "generation/ExternalTool.h"
#include "generation/ProcessOutcome.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QProcess;
class QTemporaryDir;

// The tool runs of one generation's asset passes, run side by side: each
// console tool (sassc) in a process of its own, and every job of a Node.js
// module (LESS, bundles, minification, right-to-left copies) together in one
// node process running vexlon-assets.js through the modules' APIs, instead
// of one node start per file.
//
// Jobs may be started early (Start returns at once; the tools run while the
// caller's event loop turns) and more added later: node takes the later jobs
// in the process it already runs. Run waits for the jobs it is given; the
// results are read afterwards, job by job. Deleting the batch ends every
// tool still running.
class TAssetBatch
{
public:
    struct TResult
    {
        TProcessOutcome Outcome;
        QStringList Output;   // what the tool said, line by line
    };

    TAssetBatch();
    ~TAssetBatch();
    TAssetBatch(const TAssetBatch&) = delete;
    TAssetBatch& operator=(const TAssetBatch&) = delete;

    // A console tool with Arguments in Folder; its index.
    int AddProgram(const TExternalTool& Tool, const QStringList& Arguments, const QString& Folder);
    // A job of vexlon-assets.js for Module (only checked for being there);
    // its index.
    int AddNodeJob(const TExternalTool& Module, const QJsonObject& Job);
    // Starts a node process of its own for the node jobs started from now
    // on, which loads Modules at once: those jobs find them loaded and do
    // not wait behind the jobs before them.
    void WarmUpNode(const QStringList& Modules);

    // Starts every job not started yet, without waiting for any.
    void Start();
    // Starts what is not started and waits for every job. Cancelled is asked
    // while the tools run; when it says yes they are all ended, and every
    // result read by this run is marked Cancelled.
    void Run(const std::function<bool()>& Cancelled);
    // The same for the jobs in Indexes only: the tools of other jobs are
    // ended unread (their jobs have not run), others not started never are.
    void Run(const std::vector<int>& Indexes, const std::function<bool()>& Cancelled);

    int Count() const { return int(FJobs.size()); }
    const TResult& Result(int Index) const { return FJobs.at(size_t(Index)).Result; }
    bool HasRun(int Index) const { return FJobs.at(size_t(Index)).Done; }

    // The script's path in the install folder.
    static QString ScriptPath();

private:
    struct TJob
    {
        bool Node = false;
        QString Program;
        QStringList Arguments;
        QString Folder;
        QJsonObject NodeJob;
        QString MissingModule;   // the module's start error, when it is not installed
        bool Started = false;
        bool Done = false;
        int Worker = -1;         // the node process that took it
        int Slot = -1;           // its place among that process's jobs
        std::unique_ptr<QProcess> Process;
        TResult Result;
    };
    // A node process running vexlon-assets.js and the jobs it took.
    struct TNodeWorker
    {
        std::unique_ptr<QTemporaryDir> Exchange;   // its results file
        std::unique_ptr<QProcess> Process;
        int Slots = 0;
    };
    void startJob(TJob& Job);
    void startWorker();
    int sendToNode(const QJsonObject& Job);
    void waitFor(const std::vector<QProcess*>& Processes, const std::function<bool()>& Cancelled, bool& WasCancelled);
    void endUnneeded(const std::vector<QProcess*>& Needed);
    std::vector<QProcess*> allProcesses() const;
    void readProgramResult(TJob& Job, bool Cancelled);
    void readNodeResults(int Worker, const std::vector<size_t>& Indexes, bool Cancelled);

    std::vector<TJob> FJobs;
    std::vector<TNodeWorker> FWorkers;   // the last takes the next node job
};
