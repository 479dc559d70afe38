/*
 * Turns the generated site's files into their final form: Sass and Less sources become CSS, listed
 * scripts and stylesheets are bundled, single scripts are minified. Planning comes first: a pass
 * puts its tool into FBatch, the job number into FPlannedJobs and its follow-up action into
 * FReport; PostProcessOutputFiles then runs the jobs and plays the actions. StartThemeCompiles may
 * do part of that planning beforehand, leaving its compiles in FEarlyBatch and FEarlyCompiles
 * until a pass asks for the same input. The object must also be a ProcessRunner, a ThemePage and a
 * StyleCompilation, which Sibling reaches.
 */
#include "generation/OutputPostProcessing.h"

#include "app/DLLForm.h"
#include "app/Globals.h"
#include "app/MainHelpers.h"
#include "generation/AssetBatch.h"
#include "generation/EGenerationAborted.h"
#include "generation/ExternalTool.h"
#include "generation/GenerationLogFile.h"
#include "generation/ProcessRunner.h"
#include "generation/StyleCompilation.h"
#include "generation/ThemePage.h"
#include "model/KWD.h"
#include "platform/MessageDlgTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>

#include <optional>
#include <stdexcept>
#include <utility>

namespace {

const QString MissingThemeQuestion = QStringLiteral(
    "Missing theme settings. Do you want to continue? If yes, note that the scripts may not be displayed properly in "
    "browsers. If no, go to HTML -> Theme tab to set up a theme first, then generate the *.css files again.");

QString SettingText(const QString& Name)
{
    return ModelRoot ? ModelRoot->GetSetting(Name).toString().trimmed() : QString();
}

// Accepts "true" and "false" in any letter case, then whole numbers, where 0 is false and others
// such as 2 are true. An empty text, as SettingText gives without a model, falls back to Default.
bool SettingBool(const QString& Name, bool Default)
{
    const QString text = SettingText(Name);
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    int value = 0;
    return TryParseInteger(text, value) ? value != 0 : Default;
}

QString FileNamePart(const QString& Path)
{
    return QFileInfo(Path).fileName();
}

// A dot counts only after the last slash, so a folder name is never cut: "a.b/main" with ".css"
// gives "a.b/main.css", and "a/main.scss" gives "a/main.css".
QString WithExtension(const QString& Path, const QString& Extension)
{
    const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = Path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? Path.left(dot) : Path) + Extension;
}

// A file chosen for output under its special id; null when there is none.
_KWDOutputFilePtr SelectedFile(const _KWDOutputFiles& OtherFiles, const QString& Id)
{
    _KWDOutputFilePtr file = OtherFiles.Get_Item(QVariant(Id));
    return file && file->Get_Output() ? file : nullptr;
}

// Works on its own copy of the text and removes exact matches only, so an import written with
// other quotes or spacing stays. The result is a list of one so that callers can append it to the
// variables block.
QStringList RemovingImports(QString Text, const QStringList& Imports)
{
    for (const QString& import : Imports)
        Text.remove(import);
    return {Text};
}

// A skin name from the project names one file of the skins folder, never a
// path that leaves it.
bool IsPlainFileName(const QString& Name)
{
    return !Name.contains(QLatin1Char('/')) && !Name.contains(QLatin1Char('\\')) && Name != QLatin1String("..")
           && Name != QLatin1String(".");
}

// The features are separate bases of one combined object, so getting from one to another is a
// cross-cast, which needs dynamic_cast. It throws when the object was built without the wanted
// feature.
template <class TFeature>
TFeature& Sibling(OutputPostProcessing* self)
{
    auto* feature = dynamic_cast<TFeature*>(self);
    if (!feature)
        throw std::logic_error("the post-processing needs the runner, the theme page and the style compiler");
    return *feature;
}

} // namespace

// Keeps the list's order and repeats, as the order decides how a bundle is put together. Relative
// entries and web addresses are not absolute paths and drop out, as do files that do not exist.
QStringList OutputPostProcessing::JoinExistingFiles(const QString& List)
{
    QStringList files;
    for (const QString& entry : List.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(entry) && QFileInfo(entry).isFile())
            files << entry;
    return files;
}

void OutputPostProcessing::PostProcessOutputFiles()
{
    if (!ModelProject)
        return;
    if (const _KWDOutputFilesPtr files = ModelProject->Get_OtherFiles())
        PostProcessOutputFiles(*files);
}

void OutputPostProcessing::PostProcessOutputFiles(const _KWDOutputFiles& OtherFiles)
{
    // The answer to the theme question holds for one run, so each run may ask anew.
    FMissingThemeAnswer = 0;
    FWrittenFiles.clear();
    // Discards names left from earlier compiles, so that the log records this run's files only.
    Sibling<StyleCompilation>(this).TakeWrittenFiles();
    // Every pass is planned first, in order, with its log lines and its tool
    // queued; the tools then run side by side, and the log is written in the
    // planned order from their results, so it reads as if they ran in turn.
    // The batch of the compiles started early takes the rest of the tools.
    const std::unique_ptr<TAssetBatch> batch = FEarlyBatch ? std::move(FEarlyBatch) : std::make_unique<TAssetBatch>();
    // While FBatch is set, Log collects lines instead of writing them. The pointer is borrowed:
    // batch owns the jobs and lives until this method ends, so the actions in FReport can still
    // read their results.
    FBatch = batch.get();
    FReport.clear();
    FPlannedJobs.clear();
    bool planAborted = false;
    try {
        PlanPasses(OtherFiles);
    } catch (const EGenerationAborted&) {
        // The abort is held back until the jobs planned before it have run and their actions are
        // played; the error line that explains it is itself one of those actions.
        planAborted = true;
    }
    FBatch = nullptr;
    // Early compiles that no pass claimed are dropped here; their entries would mean nothing with
    // another batch.
    FEarlyCompiles.clear();
    const std::vector<int> jobs = std::exchange(FPlannedJobs, {});
    const auto cancelled = [] { return ModelRoot && ModelRoot->Get_Aborted(); };
    // A cancel that came before the start still finishes the first file, as
    // a cancel between files does: that file's tool is not cut short.
    if (cancelled())
        batch->Run(jobs.empty() ? std::vector<int>() : std::vector<int>{jobs.front()}, {});
    else
        batch->Run(jobs, cancelled);
    try {
        // The actions are moved out first, so FReport is already empty if one of them throws.
        const std::vector<std::function<void()>> report = std::exchange(FReport, {});
        for (const std::function<void()>& action : report)
            action();
        if (planAborted)
            throw EGenerationAborted();
    } catch (...) {
        // What was written before the abort is the generation's all the same.
        RecordWrittenFiles();
        throw;
    }
    RecordWrittenFiles();
}

void OutputPostProcessing::StartThemeCompiles()
{
    // Staged entries belong to one particular batch, so a repeated call must drop the old pair
    // before it plans a new one.
    DropThemeCompiles();
    const _KWDOutputFilesPtr files = ModelProject ? ModelProject->Get_OtherFiles() : nullptr;
    // Without theme settings nothing starts early; the question to the user is left to the real
    // run.
    if (!files || !Sibling<ThemePage>(this).EnsureThemeSettings())
        return;
    auto batch = std::make_unique<TAssetBatch>();
    FBatch = batch.get();
    FPlanningEarly = true;
    // Runs on every way out, exceptions included. Clearing FReport also throws away the log lines
    // of early planning: the real run plans the same passes again and logs them then, so no line
    // appears twice.
    const auto planned = qScopeGuard([this] {
        FBatch = nullptr;
        FPlanningEarly = false;
        FReport.clear();
        FPlannedJobs.clear();
    });
    try {
        PlanPasses(*files);
    } catch (const EGenerationAborted&) {
        // Only the passes may ask the user; what was planned so far starts.
    }
    batch->Start();
    // The bundles and minification, which wait for the script, find their
    // node started and its modules loaded.
    batch->WarmUpNode({QStringLiteral("uglify-js"), QStringLiteral("uglifycss")});
    // Handed over last, so PostProcessOutputFiles only finds a batch that has been started. It
    // takes the batch over and adds its remaining jobs to it.
    FEarlyBatch = std::move(batch);
}

void OutputPostProcessing::DropThemeCompiles()
{
    FEarlyCompiles.clear();
    FEarlyBatch.reset();
}

void OutputPostProcessing::PlanPasses(const _KWDOutputFiles& OtherFiles)
{
    // The base colours are completed before the variables block is
    // filled, so a project that never showed its preview gets them too.
    Sibling<ThemePage>(this).EnsureThemeSettings();
    // Filled once per planning and placed in front of every Sass source below. If the file is
    // missing, the error is logged and planning goes on with an empty block.
    FVariables = Sibling<StyleCompilation>(this).ResolvePlaceholders(
        ReadThemeSource(QStringLiteral("themes/variables.scss")).value_or(QString()));
    // The order of these calls is the order of the log and of the abort checks, whatever order the
    // tools finish in.
    CompileProjectStylesheet(OtherFiles);
    CompileThemeStylesheet(OtherFiles, QStringLiteral("@bootstrapcss"), QStringLiteral("themes/_bootstrap.scss"),
                           {QStringLiteral("@import \"bootstrap/variables\";")}, AppFolder + QStringLiteral("themes"));
    CompileThemeStylesheet(OtherFiles, QStringLiteral("@bootstrapthemecss"), QStringLiteral("themes/bootstrap/_theme.scss"),
                           {QStringLiteral("@import \"variables\";")}, AppFolder + QStringLiteral("themes/bootstrap"));
    // The project's own stylesheets, bundles and scripts are the
    // generation script's output: they wait for it.
    if (!FPlanningEarly)
        CompilePlainScssFiles(OtherFiles);
    CompileAdminLteStylesheet(OtherFiles);
    if (FPlanningEarly)
        return;
    // Bundling and minification read script and stylesheet files from disk, so unlike the theme
    // compiles they cannot be planned before those files are written.
    const QString scripts = ModelProject ? ModelProject->Get_GlobalScripts() : QString();
    const QString stylesheets = ModelProject ? ModelProject->Get_GlobalStylesheets() : QString();
    Bundle(OtherFiles, QStringLiteral("@bundlejs"), scripts, QStringLiteral("Bundling scripts..."));
    Bundle(OtherFiles, QStringLiteral("@bundlecss"), stylesheets, QStringLiteral("Bundling stylesheets..."));
    if (SettingBool(QStringLiteral("CompressJs"), true))
        MinifyScripts(OtherFiles);
}

// During planning the line becomes an action in FReport and so lands between the results of the
// files around it. Text and font are captured by value because the action runs after the caller
// has returned.
void OutputPostProcessing::Log(const QString& Text, TFontType Font)
{
    ProcessRunner* runner = &Sibling<ProcessRunner>(this);
    if (FBatch)
        FReport.push_back([runner, Text, Font] { runner->WriteToLog(Text, Font); });
    else
        runner->WriteToLog(Text, Font);
}

// Queues the abort check instead of making it, so that a cancel is noticed between two files of
// the report and not in the middle of planning.
void OutputPostProcessing::StepDone()
{
    ProcessRunner* runner = &Sibling<ProcessRunner>(this);
    FReport.push_back([runner] { runner->CheckGenerationAborted(); });
}

void OutputPostProcessing::QueueCompile(bool Scss, const QStringList& Source, const QString& OutputFile,
                                        const QString& SearchPath)
{
    StyleCompilation* styles = &Sibling<StyleCompilation>(this);
    const auto language = Scss ? StyleCompilation::TStyleLanguage::Scss : StyleCompilation::TStyleLanguage::Less;
    const bool compressed = SettingBool(QStringLiteral("CompressCss"), true);
    // An early compile gets no output file: its result is held under a key made of its input, and
    // a later pass supplies the path. No action is queued, as there is nothing to report yet.
    if (FPlanningEarly) {
        const auto staged = styles->PrepareStagedCompile(*FBatch, language, Source, compressed, SearchPath);
        FEarlyCompiles.emplace(staged.Key, staged);
        return;
    }
    StyleCompilation::TPreparedCompile compile;
    // The key covers language, full source, compression and search path. If a colour or the user's
    // styles changed after the early start, the source differs, the lookup fails and the file is
    // compiled afresh.
    const auto early = FEarlyCompiles.find(StyleCompilation::CompileKey(language, Source, compressed, SearchPath));
    if (early != FEarlyCompiles.end()) {
        compile = StyleCompilation::PlacedCompile(early->second, OutputFile);
        // A staged result is handed out once; a second request with the same input is prepared as
        // a new compile.
        FEarlyCompiles.erase(early);
    } else {
        compile = styles->PrepareCompile(*FBatch, language, Source, compressed, OutputFile, SearchPath);
    }
    // A negative Job means there is no tool to wait for. FinishCompile is queued all the same, so
    // that such a compile is still concluded at its place in the log.
    if (compile.Job >= 0)
        FPlannedJobs.push_back(compile.Job);
    const TAssetBatch* batch = FBatch;
    FReport.push_back([styles, batch, compile] { styles->FinishCompile(*batch, compile); });
}

// The returned number is the key to the job's result: the caller's action passes it to the batch's
// Result once the jobs have run.
int OutputPostProcessing::QueueNodeJob(const TExternalTool& Tool, const QJsonObject& Job)
{
    const int index = FBatch->AddNodeJob(Tool, Job);
    FPlannedJobs.push_back(index);
    return index;
}

std::optional<QString> OutputPostProcessing::ReadThemeSource(const QString& RelativePath)
{
    return ReadSourceFile(AppFolder + RelativePath);
}

// A missing file gives nullopt and a log line, while an empty file gives an empty string. Callers
// rely on the difference: they skip the compile only in the first case.
std::optional<QString> OutputPostProcessing::ReadSourceFile(const QString& Path)
{
    try {
        QString text;
        LoadUTF8File(Path, text);
        // The text is placed behind the variables block, where a byte order mark would end up in
        // the middle of the stylesheet.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    } catch (const EFOpenError&) {
        Log(Path + QStringLiteral(" not found."), ftError);
        return std::nullopt;
    }
}

void OutputPostProcessing::CompileProjectStylesheet(const _KWDOutputFiles& OtherFiles)
{
    const _KWDOutputFilePtr file = SelectedFile(OtherFiles, QStringLiteral("@css"));
    if (!file || SettingBool(QStringLiteral("DisableProjectStyles"), false))
        return;
    StyleCompilation& styles = Sibling<StyleCompilation>(this);
    if (Sibling<ThemePage>(this).EnsureThemeSettings()) {
        Log(QStringLiteral("Compiling ") + file->Get_FileName() + QStringLiteral("..."), ftNormal);
        if (const std::optional<QString> body = ReadThemeSource(QStringLiteral("themes/qv.scss"))) {
            // The order matters: the variables must be defined before the rules that use them, and
            // the user's styles come last so that they win over equally specific rules.
            // Placeholders are filled in the theme's text but not in the user's.
            const QStringList source{FVariables, styles.ResolvePlaceholders(*body),
                                     ModelProject ? ModelProject->Get_UserStyles() : QString()};
            QueueCompile(true, source, file->Get_OutputPath(), AppFolder + QStringLiteral("themes"));
        }
    } else {
        // Returns only if the user chose to go on, and then this file is left out; otherwise it
        // throws and the remaining passes are not planned.
        ConfirmMissingThemeSettings();
    }
    StepDone();
}

// Shared by the two Bootstrap stylesheets. The filled variables block takes the place of the
// imports named in RemovedImports; the imports that remain are looked up from LoadPath.
void OutputPostProcessing::CompileThemeStylesheet(const _KWDOutputFiles& OtherFiles, const QString& Id,
                                                  const QString& Source, const QStringList& RemovedImports,
                                                  const QString& LoadPath)
{
    const _KWDOutputFilePtr file = SelectedFile(OtherFiles, Id);
    if (!file)
        return;
    if (Sibling<ThemePage>(this).EnsureThemeSettings()) {
        const QString output = file->Get_OutputPath();
        Log(QStringLiteral("Compiling ") + FileNamePart(output) + QStringLiteral("..."), ftNormal);
        if (const std::optional<QString> body = ReadThemeSource(Source))
            QueueCompile(true, QStringList{FVariables} + RemovingImports(*body, RemovedImports), output, LoadPath);
    } else {
        ConfirmMissingThemeSettings();
    }
    StepDone();
}

// Handles the project's own Sass files. Ids starting with "@" are left to the passes that look
// them up by name, and a leading "_" marks a Sass partial, which is meant to be imported and not
// compiled alone.
void OutputPostProcessing::CompilePlainScssFiles(const _KWDOutputFiles& OtherFiles)
{
    // Positions in this collection count from 1 up to and including the count.
    for (int i = 1; i <= OtherFiles.Get_Count(); ++i) {
        const _KWDOutputFilePtr file = OtherFiles.Get_Item(i);
        if (!file || !file->Get_Output() || file->Get_Id().startsWith(QLatin1Char('@')))
            continue;
        const QString name = file->Get_FileName();
        if (!name.endsWith(QLatin1String(".scss"), Qt::CaseInsensitive) || name.startsWith(QLatin1Char('_')))
            continue;
        const QString path = file->Get_OutputPath();
        if (!QFileInfo(path).isFile()) {
            Log(path + QStringLiteral(" not found."), ftError);
        } else if (Sibling<ThemePage>(this).EnsureThemeSettings()) {
            Log(QStringLiteral("Compiling ") + name + QStringLiteral("..."), ftNormal);
            // The result goes next to its source: "css/site.scss" becomes "css/site.css". Imports
            // are searched for in that same folder.
            if (const std::optional<QString> text = ReadSourceFile(path))
                QueueCompile(true, {FVariables, *text}, WithExtension(path, QStringLiteral(".css")),
                             QFileInfo(path).absolutePath());
        } else {
            ConfirmMissingThemeSettings();
        }
        StepDone();
    }
}

// Builds one Less source from the filled variables, the main AdminLTE file and, if one is chosen,
// the skin. It uses the Less compiler, so it reads variables.less and not the Sass block in
// FVariables.
void OutputPostProcessing::CompileAdminLteStylesheet(const _KWDOutputFiles& OtherFiles)
{
    const _KWDOutputFilePtr file = SelectedFile(OtherFiles, QStringLiteral("@adminltecss"));
    if (!file)
        return;
    StyleCompilation& styles = Sibling<StyleCompilation>(this);
    if (!Sibling<ThemePage>(this).EnsureThemeSettings()) {
        ConfirmMissingThemeSettings();
        StepDone();
        return;
    }
    const QString output = file->Get_OutputPath();
    Log(QStringLiteral("Compiling ") + FileNamePart(output) + QStringLiteral("..."), ftNormal);
    const QString lessFolder = QStringLiteral("themes/adminlte/less/");
    const QString main = QFileInfo(AppFolder + lessFolder + QStringLiteral("AdminLTE.less")).isFile()
                             ? QStringLiteral("AdminLTE.less")
                             : QStringLiteral("AdminLTE-without-plugins.less");
    std::optional<QString> text = ReadThemeSource(lessFolder + main);
    // Read only if the main file was found, so a missing main file logs a single error.
    const std::optional<QString> variables = text ? ReadThemeSource(QStringLiteral("themes/variables.less")) : std::nullopt;
    if (text && variables) {
        // In Less the last definition of a variable wins, even for uses further up. An import left
        // in the main text would come after the project's variables and override them.
        text->remove(QStringLiteral("@import \"variables\";"));
        text->remove(QStringLiteral("@import (reference) \"../../bower_components/bootstrap/less/variables\";"));
        const QString skin = SettingText(QStringLiteral("ThemeSkinClass"));
        const QString skinFile = AppFolder + lessFolder + QStringLiteral("skins/") + skin + QStringLiteral(".less");
        // An empty name, "none" in any letter case, or a skin without a file means that the
        // stylesheet is built without a skin.
        if (!skin.isEmpty() && skin.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0 && IsPlainFileName(skin)
            && QFileInfo(skinFile).isFile()) {
            QString skinText = *ReadThemeSource(lessFolder + QStringLiteral("skins/") + skin + QStringLiteral(".less"));
            // The skin is joined to the main text, so its own imports go too; its variable imports
            // would override the project's values as described above.
            for (const char* import : {"@import \"../../../bower_components/bootstrap/less/mixins.less\";",
                                       "@import \"../../../bower_components/bootstrap/less/variables.less\";",
                                       "@import \"../variables.less\";", "@import \"../mixins.less\";"})
                skinText.remove(QLatin1String(import));
            // Trailing white space is cut so that exactly one line break separates the main text
            // from the skin.
            while (!text->isEmpty() && text->back().isSpace())
                text->chop(1);
            *text += QLatin1Char('\n') + skinText;
        }
        // The search path is passed without its closing slash: "themes/adminlte/less/" becomes
        // "themes/adminlte/less".
        QueueCompile(false, {styles.ResolvePlaceholders(*variables), *text}, output, AppFolder + lessFolder.chopped(1));
    }
    StepDone();
}

void OutputPostProcessing::Bundle(const _KWDOutputFiles& OtherFiles, const QString& Id, const QString& List,
                                  const QString& Line)
{
    // The inputs are checked while planning. If none of the listed files exists, the bundle is
    // skipped without a log line.
    const QStringList inputs = JoinExistingFiles(List);
    const _KWDOutputFilePtr file = SelectedFile(OtherFiles, Id);
    if (!file || inputs.isEmpty())
        return;
    Log(Line, ftNormal);
    const QString output = file->Get_OutputPath();
    const bool scripts = Id == QLatin1String("@bundlejs");
    const TExternalTool tool = scripts
                                   ? TExternalTool::NodeModule(QStringLiteral("uglifyjs"), QStringLiteral("uglify-js/bin/uglifyjs"))
                                   : TExternalTool::NodeModule(QStringLiteral("uglifycss"), QStringLiteral("uglifycss/uglifycss"));
    // Made before the job is queued, so that the folder is there when the tool writes its output.
    QDir().mkpath(QFileInfo(output).absolutePath());
    const int job = QueueNodeJob(tool, {{QStringLiteral("kind"), scripts ? QStringLiteral("uglifyjs")
                                                                               : QStringLiteral("uglifycss")},
                                              {QStringLiteral("inputs"), QJsonArray::fromStringList(inputs)},
                                              {QStringLiteral("output"), output},
                                              {QStringLiteral("mangle"), false}});
    const TAssetBatch* batch = FBatch;
    // Runs after the batch has finished, which is why it can read the result. Only a bundle that
    // succeeded is recorded as written; a failed one gets the tool's own output first and the
    // summary line after it.
    FReport.push_back([this, batch, job, tool, output] {
        const TAssetBatch::TResult& result = batch->Result(job);
        if (result.Outcome.Succeeded()) {
            FWrittenFiles << output;
            return;
        }
        ReportToolFailure(tool, result.Outcome, result.Output);
        Sibling<ProcessRunner>(this).WriteToLog(QStringLiteral("Failed to generate ") + FileNamePart(output) +
                                                    QLatin1Char('.'),
                                                ftError);
    });
    StepDone();
}

void OutputPostProcessing::MinifyScripts(const _KWDOutputFiles& OtherFiles)
{
    for (int i = 1; i <= OtherFiles.Get_Count(); ++i) {
        const _KWDOutputFilePtr file = OtherFiles.Get_Item(i);
        if (!file || !file->Get_Output() || file->Get_Id().startsWith(QLatin1Char('@')))
            continue;
        const QString name = file->Get_FileName();
        // The suffix is compared without regard to case, so "app.JS" counts as a script. Files not
        // on disk are passed over silently.
        if (QFileInfo(name).suffix().compare(QLatin1String("js"), Qt::CaseInsensitive) != 0
            || name.endsWith(QLatin1String("min.js"), Qt::CaseInsensitive) || !QFileInfo(file->Get_OutputPath()).isFile())
            continue;
        MinifyScript(*file);
        StepDone();
    }
}

// Compresses a script in place. The backup is made while planning, before this script's job can
// overwrite the file, and the queued action either records the new file or puts the old one back.
void OutputPostProcessing::MinifyScript(const _KWDOutputFile& File)
{
    Log(QStringLiteral("Compressing ") + File.Get_FileName() + QStringLiteral("..."), ftNormal);
    const QString target = QFileInfo(File.Get_OutputPath()).absolutePath() + QLatin1Char('/') + File.Get_FileName();
    if (!QFileInfo(target).isFile()) {
        Log(target + QStringLiteral(" not found."), ftError);
        return;
    }
    // "app.js" is backed up as "app.js.bak" in the same folder.
    const QString backup = WithExtension(target, QStringLiteral(".js.bak"));
    // QFile::copy refuses to overwrite, so a backup left from an earlier run has to go first.
    QFile::remove(backup);
    // Without a backup a failed run could not be undone, so the script is left uncompressed and no
    // job is queued.
    if (!QFile::copy(target, backup)) {
        Log(QStringLiteral("Failed to compress ") + FileNamePart(target) + QStringLiteral("."), ftError);
        return;
    }
    const TExternalTool tool =
        TExternalTool::NodeModule(QStringLiteral("uglifyjs"), QStringLiteral("uglify-js/bin/uglifyjs"));
    const int job = QueueNodeJob(tool, {{QStringLiteral("kind"), QStringLiteral("uglifyjs")},
                                              {QStringLiteral("inputs"), QJsonArray{target}},
                                              {QStringLiteral("output"), target},
                                              {QStringLiteral("mangle"), true}});
    const TAssetBatch* batch = FBatch;
    FReport.push_back([this, batch, job, tool, target, backup] {
        const TAssetBatch::TResult& result = batch->Result(job);
        if (result.Outcome.Succeeded()) {
            FWrittenFiles << target;
        } else {
            // The tool may have left a partial file, and the copy needs the name to be free, so
            // the target is removed before the backup is restored.
            QFile::remove(target);
            QFile::copy(backup, target);
            ReportToolFailure(tool, result.Outcome, result.Output);
            Sibling<ProcessRunner>(this).WriteToLog(QStringLiteral("Failed to compress ") + FileNamePart(target) +
                                                        QStringLiteral("."),
                                                    ftError);
        }
        QFile::remove(backup);
    });
}

// A tool that never started has no output worth showing, so one line naming it is enough. In both
// cases the caller adds the line that names the file.
void OutputPostProcessing::ReportToolFailure(const TExternalTool& Tool, const TProcessOutcome& Outcome,
                                             const QStringList& ToolOutput)
{
    ProcessRunner& runner = Sibling<ProcessRunner>(this);
    if (!Outcome.Started) {
        runner.WriteToLog(Outcome.FailureText(Tool.Name()), ftError);
        return;
    }
    // What the tool said explains the failure line that follows.
    for (const QString& line : ToolOutput)
        runner.WriteToLog(line, ftNormal);
}

void OutputPostProcessing::ConfirmMissingThemeSettings()
{
    if (FPlanningEarly)
        throw EGenerationAborted();   // the passes ask, in their turn
    // Asked once per run: after a Yes the stored answer lets the later passes continue without
    // asking again. Only No aborts; any other answer counts as going on.
    if (FMissingThemeAnswer == 0)
        FMissingThemeAnswer = ShowDLLForm(QStringLiteral("Warning - Theme Settings"), MissingThemeQuestion,
                                          QStringLiteral("Yes,No"));
    if (FMissingThemeAnswer == mrNo) {
        Log(QStringLiteral("Missing theme settings. Generation aborted by user."), ftError);
        throw EGenerationAborted();
    }
}

// Called on success and on failure alike, so that an aborted run still records what it wrote.
void OutputPostProcessing::RecordWrittenFiles()
{
    // Compiled stylesheets come first, then bundles and minified scripts: "site.css" before
    // "bundle.js". Taking the list also empties it in the compiler, even when there is no project
    // folder to log to.
    FWrittenFiles = Sibling<StyleCompilation>(this).TakeWrittenFiles() + FWrittenFiles;
    const QString folder = ModelProject ? ModelProject->Get_ProjectFolder().trimmed() : QString();
    QString error;
    // A log file that cannot be written is reported as an error line but does not make the
    // generation fail.
    if (!folder.isEmpty() && !FWrittenFiles.isEmpty() && !TGenerationLogFile::Append(folder, FWrittenFiles, error))
        Sibling<ProcessRunner>(this).WriteToLog(TGenerationLogFile::FileName(folder) + QStringLiteral(": ") + error, ftError);
    FWrittenFiles.clear();
}
