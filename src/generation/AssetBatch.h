#pragma once

#include "generation/ExternalTool.h"
#include "generation/ProcessOutcome.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The tool runs of one generation's asset passes, run side by side: each
// console tool (sassc) in a process of its own, and every job of a Node.js
// module (LESS, bundles, minification, right-to-left copies) together in one
// node process running vexlon-assets.js through the modules' APIs, instead
// of one node start per file. Run returns when all have ended; the results
// are read afterwards, job by job, in the order they were added.
class TAssetBatch
{
public:
    struct TResult
    {
        TProcessOutcome Outcome;
        QStringList Output;   // what the tool said, line by line
    };

    // A console tool with Arguments in Folder; its index.
    int AddProgram(const TExternalTool& Tool, const QStringList& Arguments, const QString& Folder);
    // A job of vexlon-assets.js for Module (only checked for being there);
    // its index.
    int AddNodeJob(const TExternalTool& Module, const QJsonObject& Job);

    // Runs everything added since the last run. Cancelled is asked while the
    // tools run; when it says yes they are all ended, marked Cancelled.
    void Run(const std::function<bool()>& Cancelled);
    // Runs nothing but the first job not yet run (a run cancelled before it
    // began still finishes the file it was on).
    void RunFirstOnly(const std::function<bool()>& Cancelled);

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
        bool Done = false;
        TResult Result;
    };
    void runJobs(const std::vector<size_t>& Indexes, const std::function<bool()>& Cancelled);

    std::vector<TJob> FJobs;
};
