#pragma once

#include "app/MainFormFeature.h"

#include <QString>
#include <QStringList>

#include "generation/AssetBatch.h"
#include "generation/FontType.h"
#include "generation/StyleCompilation.h"

#include <QJsonObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TExternalTool;
struct TProcessOutcome;
class _KWDOutputFile;
class _KWDOutputFiles;

// What a generation does with the project folder once the generation script
// has run: it compiles the theme stylesheets ("@css", "@bootstrapcss",
// "@bootstrapthemecss", the project's own .scss files, "@adminltecss"),
// bundles the global scripts and stylesheets ("@bundlejs", "@bundlecss") and
// minifies the plain script files in place, in that order, writing progress
// and failures to the log window. Cancel is honoured between files. The files
// written are added to the project folder's "Vexlon.log".
class OutputPostProcessing : public virtual MainFormFeature
{
public:
    // The passes over the project's other files (the run's step after the
    // generation script). Throws EGenerationAborted when the user cancelled
    // or declined to go on without theme settings.
    void PostProcessOutputFiles();
    // The same over the given list of other files.
    void PostProcessOutputFiles(const _KWDOutputFiles& OtherFiles);

    // Starts the theme stylesheet compiles, which read nothing the
    // generation script writes, to run while it does: the passes take a
    // result whose source is still what they would compile, and compile
    // anew otherwise. Nothing starts while theme settings are missing (the
    // passes ask about that first).
    void StartThemeCompiles();
    // Ends the compiles started early that no passes took (a run that stops
    // before them).
    void DropThemeCompiles();

    // Asks once per run whether to go on without theme settings; No writes
    // "Missing theme settings. Generation aborted by user." and throws
    // EGenerationAborted.
    void ConfirmMissingThemeSettings();

    // The entries of a "|"-separated list that are absolute paths of existing
    // files, in order, one argument each.
    static QStringList JoinExistingFiles(const QString& List);

private:
    void PlanPasses(const _KWDOutputFiles& OtherFiles);
    // A log line in its place among the passes' results (at once outside a run of the passes).
    void Log(const QString& Text, TFontType Font);
    // The end of one pass: the run stops there when the user cancelled.
    void StepDone();
    void QueueCompile(bool Scss, const QStringList& Source, const QString& OutputFile, const QString& SearchPath);
    int QueueNodeJob(const TExternalTool& Tool, const QJsonObject& Job);
    void CompileThemeStylesheet(const _KWDOutputFiles& OtherFiles, const QString& Id, const QString& Source,
                                const QStringList& RemovedImports, const QString& LoadPath);
    void CompileProjectStylesheet(const _KWDOutputFiles& OtherFiles);
    void CompilePlainScssFiles(const _KWDOutputFiles& OtherFiles);
    void CompileAdminLteStylesheet(const _KWDOutputFiles& OtherFiles);
    void Bundle(const _KWDOutputFiles& OtherFiles, const QString& Id, const QString& List, const QString& Line);
    void MinifyScripts(const _KWDOutputFiles& OtherFiles);
    void MinifyScript(const _KWDOutputFile& File);
    void RecordWrittenFiles();
    // The text of a theme source below AppFolder; a red line when it is missing.
    std::optional<QString> ReadThemeSource(const QString& RelativePath);
    // The text of a source file (UTF-8, CR LF); a red line when it cannot be read.
    std::optional<QString> ReadSourceFile(const QString& Path);
    void ReportToolFailure(const TExternalTool& Tool, const TProcessOutcome& Outcome, const QStringList& ToolOutput);

    QString FVariables;            // the SCSS variables block of this run
    int FMissingThemeAnswer = 0;   // the answer of this run, 0 before any
    QStringList FWrittenFiles;
    TAssetBatch* FBatch = nullptr;               // the tools of the passes being planned
    std::vector<int> FPlannedJobs;               // their jobs in the batch, in order
    std::vector<std::function<void()>> FReport;  // the planned log, replayed after the tools ran
    // The theme compiles started before the passes, by what they compile.
    std::unique_ptr<TAssetBatch> FEarlyBatch;
    std::multimap<QString, StyleCompilation::TPreparedCompile> FEarlyCompiles;
    bool FPlanningEarly = false;
};
